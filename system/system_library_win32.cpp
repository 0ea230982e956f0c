/*
 * Looks up functions of DLLs and loads each DLL only from the folders named in the call, never the
 * working folder. LoadFromFolders first reuses a module that is already loaded. Otherwise it asks
 * LoadLibraryExA for a search limited by flags. Only when the system rejects those flags does it
 * build full paths by hand. The two entry points differ only in whether the executable's folder is
 * searched before the system folder.
 */
#include "system/system_library_win32.h"

#include <cstring>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif
#ifndef LOAD_LIBRARY_SEARCH_APPLICATION_DIR
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#endif

namespace {

// The module from the folders the flags name; systems without the search flags fall back to the
// executable's folder (when asked) and then the full path into the system folder.
HMODULE LoadFromFolders(const char* library, bool program_folder) {
    // GetModuleHandleA takes no new reference, so a module that is already loaded is returned
    // without loading it again.
    HMODULE module = GetModuleHandleA(library);
    if (module) return module;
    DWORD flags = LOAD_LIBRARY_SEARCH_SYSTEM32 | (program_folder ? LOAD_LIBRARY_SEARCH_APPLICATION_DIR : 0);
    module = LoadLibraryExA(library, nullptr, flags);
    // ERROR_INVALID_PARAMETER is the failure that leads to the hand-built paths below; any other
    // failure is returned as it is.
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    char path[MAX_PATH];
    if (program_folder) {
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        // GetModuleFileNameA returns MAX_PATH when it truncated the path, so only a shorter length
        // is used, and the name is cut after the last backslash.
        char* slash = length > 0 && length < MAX_PATH ? strrchr(path, '\\') : nullptr;
        if (slash && (slash - path) + 1 + lstrlenA(library) < MAX_PATH) {
            slash[1] = '\0';
            lstrcatA(path, library);
            // The full path is loaded only when a file exists there; otherwise the search goes on
            // to the system folder.
            if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) module = LoadLibraryA(path);
            if (module) return module;
        }
    }
    // The length excludes the terminator, so the check leaves room for the backslash, the library
    // name and the terminator.
    UINT system_length = GetSystemDirectoryA(path, MAX_PATH);
    if (system_length > 0 && system_length + 1 + lstrlenA(library) < MAX_PATH) {
        lstrcatA(path, "\\");
        lstrcatA(path, library);
        module = LoadLibraryA(path);
    }
    return module;
}

}  // namespace

FARPROC OVI_SystemLibraryFunction(const char* library, const char* function) {
    HMODULE module = LoadFromFolders(library, false);
    return module ? GetProcAddress(module, function) : nullptr;
}

FARPROC OVI_ProgramOrSystemLibraryFunction(const char* library, const char* function) {
    HMODULE module = LoadFromFolders(library, true);
    return module ? GetProcAddress(module, function) : nullptr;
}

/*
 * Looks up a function in a system DLL. It reuses a module already in the process or loads one from
 * the system folder only, and falls back to a full system path where LoadLibraryExA rejects the
 * search flag.
 */
#include "platform/win32/system_library_win32.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

FARPROC OVI_SystemLibraryFunction(const char* library, const char* function) {
    HMODULE module = GetModuleHandleA(library);
    if (!module) module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
        // Systems without the search flag: the full path into the system folder instead.
        char path[MAX_PATH];
        UINT length = GetSystemDirectoryA(path, MAX_PATH);
        if (length > 0 && length + 1 + lstrlenA(library) < MAX_PATH) {
            lstrcatA(path, "\\");
            lstrcatA(path, library);
            module = LoadLibraryA(path);
        }
    }
    return module ? GetProcAddress(module, function) : nullptr;
}

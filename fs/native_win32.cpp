// Win32 side of the file system: the known folders of the shell and the plain file operations.
#include "fs/native.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

namespace {

// Turns the platform's backslashes into the "/" separators the rest of the file system expects.
std::string WithSlashes(const char* path) {
    std::string text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The reverse conversion, applied to every path before it reaches a Win32 call.
std::string WithBackslashes(const char* path) {
    std::string text = path;
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string KnownFolder(int csidl) {
    char path[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE has the shell create the folder when it is missing; a failure gives "",
    // meaning unknown.
    if (FAILED(SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return std::string();
    }
    return WithSlashes(path);
}

// Every "/.." removes itself and the component before it.
std::string RemoveParentSteps(std::string path) {
    // "C:/a/b/../c": "/.." is found at 6, the slash before it at 4, and bytes 4 to 8 are erased,
    // giving "C:/a/c". A leading "/.." erases only itself: "/../x" becomes "/x".
    for (size_t at = path.find("/.."); at != std::string::npos; at = path.find("/..")) {
        size_t before = at == 0 ? std::string::npos : path.rfind('/', at - 1);
        size_t start = before == std::string::npos ? 0 : before;
        path.erase(start, at + 3 - start);
    }
    return path;
}

}  // namespace

void OVI_FindPlatformFolders(ovPlatformFolders* out) {
    out->app_data = KnownFolder(CSIDL_APPDATA);
    char module[512] = {};
    // The zeroed buffer and the limit of 511 leave room for a terminator; the returned length is
    // the number of characters written.
    DWORD length = GetModuleFileNameA(nullptr, module, 511);
    std::string path(module, length < 512 ? length : 511);
    // The path still has backslashes here; the conversion happens on the next lines.
    size_t slash = path.rfind('\\');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    out->executable = RemoveParentSteps(WithSlashes(path.c_str()));
    out->documents = KnownFolder(CSIDL_PERSONAL);
}

bool OVI_NativeMakeDirectory(const char* path) {
    std::string native = WithBackslashes(path);
    if (CreateDirectoryA(native.c_str(), nullptr) || CreateDirectoryA(native.c_str(), nullptr)) return true;
    // When creation fails, an existing directory still counts as success, but an existing file
    // does not.
    DWORD attributes = GetFileAttributesA(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool OVI_NativeRemoveDirectory(const char* path) { return RemoveDirectoryA(WithBackslashes(path).c_str()) != 0; }

bool OVI_NativeDeleteFile(const char* path) { return DeleteFileA(WithBackslashes(path).c_str()) != 0; }

bool OVI_NativePathExists(const char* path) {
    return GetFileAttributesA(WithBackslashes(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OVI_ListNativeFolder(const char* path, std::vector<ovNativeDirectoryEntry>* out) {
    out->clear();
    // "*.*" matches every name, including those without a dot.
    std::string pattern = WithBackslashes(path) + "\\*.*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    // do-while, because FindFirstFileA already filled in the first entry; a continue jumps to the
    // condition, so FindNextFileA still runs for skipped entries.
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        out->push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Byte order, case-sensitive, the same as on POSIX.
    std::sort(out->begin(), out->end(),
              [](const ovNativeDirectoryEntry& a, const ovNativeDirectoryEntry& b) { return a.name < b.name; });
    return true;
}

intptr_t OVI_NativeOpenForReadsAt(const char* path) {
    // The same sharing as the C library's fopen: others may still read and write the file.
    HANDLE file = CreateFileA(WithBackslashes(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure maps to -1 so callers test one value on both platforms.
    return file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(file);
}

int32_t OVI_NativeReadAt(intptr_t file, void* buffer, int32_t bytes, uint64_t offset) {
    int32_t done = 0;
    while (done < bytes) {
        // An offset in OVERLAPPED reads there on a synchronous handle, whatever its file pointer is.
        uint64_t at = offset + static_cast<uint64_t>(done);
        // Zeroed, with no event; the 64-bit offset is split into two halves, so 0x100000010 gives
        // Offset 0x10 and OffsetHigh 1.
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD read = 0;
        // Short reads repeat at the next offset until `bytes` are done, the call fails, or zero
        // bytes come back.
        if (!ReadFile(reinterpret_cast<HANDLE>(file), static_cast<char*>(buffer) + done, static_cast<DWORD>(bytes - done),
                      &read, &where) ||
            read == 0) {
            break;  // ERROR_HANDLE_EOF at the end of the file, or a real error
        }
        done += static_cast<int32_t>(read);
    }
    return done;
}

void OVI_NativeCloseReadsAt(intptr_t file) {
    // Skips the -1 returned when opening failed.
    if (file != -1) CloseHandle(reinterpret_cast<HANDLE>(file));
}

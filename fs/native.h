// The operating system's side of the file system: where the platform keeps application data, the
// executable and documents, and the plain directory and file operations. One implementation per
// platform (native_win32.cpp, native_posix.cpp). Paths use "/" separators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ovPlatformFolders {
    std::string app_data;    // roaming application data of the current user; "" when unknown
    std::string executable;  // folder of the running executable, normalised
    std::string documents;   // the user's documents; "" when unknown
};

void OVI_FindPlatformFolders(ovPlatformFolders* out);

// One directory level; true when it exists afterwards.
bool OVI_NativeMakeDirectory(const char* path);
// An empty directory; true when it was removed.
bool OVI_NativeRemoveDirectory(const char* path);
bool OVI_NativeDeleteFile(const char* path);
bool OVI_NativePathExists(const char* path);

struct ovNativeDirectoryEntry {
    std::string name;
    bool is_directory;
};
// The entries of a folder ("." and ".." left out), sorted by name; false when it cannot be listed.
bool OVI_ListNativeFolder(const char* path, std::vector<ovNativeDirectoryEntry>* out);

// A file opened for reads at explicit offsets (the package files). Several threads may read through
// one such file at once: there is no shared position. -1 when the file cannot be opened.
intptr_t OVI_NativeOpenForReadsAt(const char* path);
// Up to `bytes` bytes from `offset`; fewer only at the end of the file (or on a read error).
int32_t OVI_NativeReadAt(intptr_t file, void* buffer, int32_t bytes, uint64_t offset);
void OVI_NativeCloseReadsAt(intptr_t file);

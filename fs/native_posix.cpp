// POSIX side of the file system (host build). Application data follows the XDG base directories:
// $XDG_DATA_HOME or ~/.local/share; documents are $XDG_DOCUMENTS_DIR or ~/Documents; res:// is the
// executable's folder, as on Windows.
#include "fs/native.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "system/system.h"

namespace {

// HOME counts only when it is absolute; unset, empty or relative gives "", which
// FolderFromEnvironment turns into "unknown".
std::string HomeFolder() {
    const char* home = sys::Environment("HOME");
    return home && home[0] == '/' ? std::string(home) : std::string();
}

// An absolute folder from the environment, or the fallback under the home folder.
std::string FolderFromEnvironment(const char* variable, const char* under_home) {
    // Only an absolute value is taken. A relative XDG value is ignored, as the base directory
    // rules require, and the folder under home is used instead.
    const char* value = sys::Environment(variable);
    std::string folder;
    if (value && value[0] == '/') {
        folder = value;
    } else {
        std::string home = HomeFolder();
        // With neither an absolute variable nor a home folder the result is "", which
        // ovPlatformFolders treats as unknown.
        if (home.empty()) return std::string();
        folder = home + "/" + under_home;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes were trimmed above except for a lone root, so "/home/u/" comes back as
    // "/home/u" and MakeEveryLevel never sees an empty last component.
    return folder;
}

// Creates each prefix that ends just before a '/' and then the whole path, starting at 1 so the
// root "/" is never made. "/a/b" makes "/a", then "/a/b", and stops at the first level that fails.
bool MakeEveryLevel(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            if (!OVI_NativeMakeDirectory(folder.substr(0, i).c_str())) return false;
        }
    }
    return true;
}

}  // namespace

void OVI_FindPlatformFolders(ovPlatformFolders* out) {
    out->app_data = FolderFromEnvironment("XDG_DATA_HOME", ".local/share");
    // A folder whose levels cannot all be made is cleared, so a non-empty app_data is always an
    // existing directory.
    if (!out->app_data.empty() && !MakeEveryLevel(out->app_data)) out->app_data.clear();

    char buffer[512];
    // readlink does not add a terminator, so the length it returns builds the string; -1 on
    // failure leaves executable "".
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    out->executable.clear();
    if (length > 0) {
        std::string path(buffer, static_cast<size_t>(length));
        size_t slash = path.rfind('/');
        // Drops the executable's own name: "/opt/game/run" gives "/opt/game".
        out->executable = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }

    out->documents = FolderFromEnvironment("XDG_DOCUMENTS_DIR", "Documents");
    if (!out->documents.empty() && !MakeEveryLevel(out->documents)) out->documents.clear();
}

bool OVI_NativeMakeDirectory(const char* path) {
    // An existing path counts as success only when it is a directory; an existing file with that
    // name fails.
    if (mkdir(path, 0755) == 0) return true;
    struct stat info;
    return errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool OVI_NativeRemoveDirectory(const char* path) { return rmdir(path) == 0; }

bool OVI_NativeDeleteFile(const char* path) {
    struct stat info;
    // lstat looks at a symbolic link itself, so a link is unlinked without touching its target,
    // and directories are refused.
    if (lstat(path, &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return unlink(path) == 0;
}

bool OVI_NativePathExists(const char* path) {
    struct stat info;
    // lstat, so a dangling symbolic link still counts as existing.
    return lstat(path, &info) == 0;
}

bool OVI_ListNativeFolder(const char* path, std::vector<ovNativeDirectoryEntry>* out) {
    out->clear();
    DIR* folder = opendir(path);
    if (!folder) return false;
    // stat follows links, so a link to a folder is listed as a directory; entries whose stat fails
    // are skipped.
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string full = std::string(path) + "/" + name;
        struct stat info;
        if (stat(full.c_str(), &info) != 0) continue;
        out->push_back({name, S_ISDIR(info.st_mode)});
    }
    closedir(folder);
    // std::string compares bytes, so the order is case-sensitive: "B" sorts before "a".
    std::sort(out->begin(), out->end(),
              [](const ovNativeDirectoryEntry& a, const ovNativeDirectoryEntry& b) { return a.name < b.name; });
    return true;
}

intptr_t OVI_NativeOpenForReadsAt(const char* path) {
    int file;
    do {
        // Retried while a signal interrupts the call; O_CLOEXEC keeps the descriptor out of
        // programs started through exec.
        file = open(path, O_RDONLY | O_CLOEXEC);
    } while (file < 0 && errno == EINTR);
    return file;
}

int32_t OVI_NativeReadAt(intptr_t file, void* buffer, int32_t bytes, uint64_t offset) {
    int32_t done = 0;
    while (done < bytes) {
        // pread leaves the descriptor's position alone, which lets several threads read one
        // descriptor at once; the loop continues after short reads at the next offset.
        ssize_t read = pread(static_cast<int>(file), static_cast<char*>(buffer) + done, static_cast<size_t>(bytes - done),
                             static_cast<off_t>(offset + static_cast<uint64_t>(done)));
        if (read < 0 && errno == EINTR) continue;
        // 0 means end of file and a negative result any other error; either way the bytes read so
        // far are returned.
        if (read <= 0) break;
        done += static_cast<int32_t>(read);
    }
    return done;
}

void OVI_NativeCloseReadsAt(intptr_t file) {
    // Ignores the -1 of a failed open.
    if (file >= 0) close(static_cast<int>(file));
}

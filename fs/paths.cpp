// Static paths: prefixes, the native folder table and the conversions in both directions, the
// file-name rule, and the set-up of the user folders at start.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "fs/fs.h"
#include "fs/native.h"
#include "threads/threads.h"

namespace {

constexpr size_t kFolderLength = 259;

struct ovPrefix {
    const char* name;
    int32_t folder;        // index into the native folder table, or -1 for a literal
    const char* literal;
};

const ovPrefix kPrefixes[] = {
    {"res", OV_FOLDER_RES, nullptr},     {"user", OV_FOLDER_USER, nullptr}, {"docs", OV_FOLDER_DOCS, nullptr},
    {"logs", OV_FOLDER_LOGS, nullptr},   {"cache", OV_FOLDER_CACHE, nullptr}, {"ugc", OV_FOLDER_UGC, nullptr},
    {"http", -1, "http"},                {"ms-appdata", -1, "ms-appdata"},
};

const char* const kFolderPrefixes[OV_NATIVE_FOLDER_COUNT] = {"user", "res", "docs", "logs", "cache", "ugc"};

std::string native_folders[OV_NATIVE_FOLDER_COUNT];
ovPlatformFolders platform_folders;

const ovPrefix* FindPrefix(const char* name, size_t length) {
    for (const ovPrefix& prefix : kPrefixes) {
        if (strlen(prefix.name) == length && memcmp(prefix.name, name, length) == 0) return &prefix;
    }
    return nullptr;
}

char* CopyText(const std::string& text) {
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// True when any component (between "/" or "\" separators) is "..": such a path would leave the
// prefix's folder.
bool HasParentStep(const char* path) {
    const char* component = path;
    for (const char* c = path;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (c - component == 2 && component[0] == '.' && component[1] == '.') return true;
            if (*c == '\0') return false;
            component = c + 1;
        }
    }
}

std::string Cut(std::string text) {
    if (text.size() > kFolderLength) text.resize(kFolderLength);
    return text;
}

bool AllowedNameCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == '@' || c == ' ' || c == '(' || c == ')';
}

// Windows opens its devices for these names in any folder and with any extension ("nul.txt",
// "COM1.sav"): a write "succeeds" into the device and the data is gone.
bool IsDeviceName(const char* component, size_t length) {
    size_t base = 0;
    while (base < length && component[base] != '.') ++base;
    while (base > 0 && component[base - 1] == ' ') --base;  // Windows drops trailing spaces too
    char lower[5] = {0};
    if (base < 3 || base > 4) return false;
    for (size_t i = 0; i < base; ++i) lower[i] = static_cast<char>(tolower(static_cast<unsigned char>(component[i])));
    if (base == 3) return !strcmp(lower, "con") || !strcmp(lower, "prn") || !strcmp(lower, "aux") || !strcmp(lower, "nul");
    return (!strncmp(lower, "com", 3) || !strncmp(lower, "lpt", 3)) && lower[3] >= '1' && lower[3] <= '9';
}

bool HasDeviceComponent(const char* path) {
    const char* component = path;
    for (const char* c = path;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (IsDeviceName(component, static_cast<size_t>(c - component))) return true;
            if (*c == '\0') return false;
            component = c + 1;
        }
    }
}

}  // namespace

int32_t OVI_PrefixLength(const char* name) {
    if (!name) return -1;
    const char* separator = strstr(name, "://");
    return separator ? static_cast<int32_t>(separator - name) : -1;
}

bool OVI_IsValidPrefix(const char* prefix) {
    if (!prefix) return false;
    size_t length = strlen(prefix);
    return length <= 15 && FindPrefix(prefix, length) != nullptr;
}

bool OVI_IsValidFileName(const char* name) {
    if (!name || name[0] == '/') return false;
    const char* colon = strchr(name, ':');
    if (colon) {
        size_t length = static_cast<size_t>(colon - name);
        if (length >= 16 || !FindPrefix(name, length)) return false;
    }
    if (strstr(name, "..")) return false;
    const char* separator = strstr(name, "://");
    const char* path = separator ? separator + 3 : name;
    for (const char* c = path; *c; ++c) {
        if (!AllowedNameCharacter(static_cast<unsigned char>(*c))) return false;
    }
    return !HasDeviceComponent(path);
}

char* OVI_ConvertStaticPathToNativeOSPath(const char* static_path) {
    int32_t length = OVI_PrefixLength(static_path);
    if (length < 0 || length > 16) return nullptr;
    const ovPrefix* prefix = FindPrefix(static_path, static_cast<size_t>(length));
    if (!prefix) return nullptr;
    const char* rest = static_path + length + 3;
    // A folder that is not known (ugc:// before it is set, a platform folder that was not found)
    // must not turn into "/" + rest at the root of the file system; neither may ".." leave the folder.
    const std::string& folder = prefix->folder >= 0 ? native_folders[prefix->folder] : std::string(prefix->literal);
    if (folder.empty() || HasParentStep(rest)) return nullptr;
    std::string native = folder + "/" + rest;
    if (native.size() > OV_MAX_NATIVE_PATH) return nullptr;
    return CopyText(native);
}

char* OVI_ConvertNativeOSPathToStaticPath(const char* native_path) {
    if (!native_path) return nullptr;
    for (int32_t i = 0; i < OV_NATIVE_FOLDER_COUNT; ++i) {
        const std::string& folder = native_folders[i];
        if (folder.empty() || strncmp(native_path, folder.c_str(), folder.size()) != 0) continue;
        // The folder must end at a separator: "/games/x2/a" is not inside "/games/x".
        const char* rest = native_path + folder.size();
        if (*rest != '\0' && *rest != '/' && *rest != '\\') continue;
        if (*rest) ++rest;
        std::string result = std::string(kFolderPrefixes[i]) + "://" + rest;
        if (result.size() > OV_MAX_NATIVE_PATH) result.resize(OV_MAX_NATIVE_PATH);
        return CopyText(result);
    }
    return nullptr;
}

const char* OVI_NativeFolder(int32_t folder) {
    return folder >= 0 && folder < OV_NATIVE_FOLDER_COUNT ? native_folders[folder].c_str() : "";
}

void OVI_SetNativeFolder(int32_t folder, const char* native_path) {
    if (folder < 0 || folder >= OV_NATIVE_FOLDER_COUNT) return;
    std::string path = native_path ? native_path : "";
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    native_folders[folder] = Cut(path);
}

bool OVI_CreateNativeDirectories(const char* native_path) {
    if (!native_path || !native_path[0]) return false;
    std::string path = native_path;
    if (path.back() != '/') path += '/';
    // A cut path would create a different directory than the one asked for.
    if (path.size() > 259) return false;
    ovScopedLock lock(OV_LOCK_CREATE_DIR);
    bool made = true;
    for (size_t i = 5; i < path.size(); ++i) {
        if (path[i] == '/') made = OVI_NativeMakeDirectory(path.substr(0, i).c_str());
    }
    return made;
}

// Finds the platform folders once.
void OVI_FindFileSystemFolders() { OVI_FindPlatformFolders(&platform_folders); }

void OVI_SetUpUserFolders(bool with_cache_folder) {
    const char* developer = ovEngine.developer_folder[0] ? ovEngine.developer_folder : "Vostel";
    const char* program = ovEngine.program_folder[0] ? ovEngine.program_folder : "unknown";
    // Without application data there is no user folder (and no logs or cache under it): the prefixes
    // then refuse to convert instead of pointing at the root of the file system.
    std::string user;
    if (!platform_folders.app_data.empty()) user = Cut(platform_folders.app_data + "/" + developer + "/" + program);
    native_folders[OV_FOLDER_USER] = user;
    native_folders[OV_FOLDER_RES] = Cut(platform_folders.executable);
    native_folders[OV_FOLDER_LOGS] = user.empty() ? std::string() : Cut(user + "/logs");
    native_folders[OV_FOLDER_DOCS] = !platform_folders.documents.empty() ? Cut(platform_folders.documents)
                                : user.empty()                ? std::string()
                                                              : Cut(user + "/documents");
    native_folders[OV_FOLDER_CACHE] = user.empty() ? std::string() : Cut(user + "/cache");
    if (!with_cache_folder || user.empty()) return;

    OVI_NativeMakeDirectory((platform_folders.app_data + "/" + developer).c_str());
    OVI_NativeMakeDirectory(user.c_str());
    if (ov) ov->LogLevel(OV_LOG_SYSTEM, "Creating Directory: '%s'...", "cache://");
    OVI_CreateNativeDirectories(native_folders[OV_FOLDER_CACHE].c_str());
}

bool OVI_NativePathOf(const char* path, char* out, size_t size) {
    if (!path || !out || size == 0) return false;
    char* native = OVI_ConvertStaticPathToNativeOSPath(path);
    if (!native) return false;
    const size_t length = std::strlen(native);
    const bool fits = length < size;
    if (fits) std::memcpy(out, native, length + 1);
    free(native);
    return fits;
}

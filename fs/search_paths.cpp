// The prioritised search-path list, the manifest name of each added path, and the lookup of a
// relative name through the list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "fs/native.h"
#include "threads/threads.h"

namespace {

// The normalised path, its trailing "/" included, may be at most 511 characters; a longer one is
// refused rather than cut.
constexpr size_t kSearchPathLength = 511;
// OVI_LocateInSearchPaths returns a pointer into one of these 32 slots, so a returned name stays
// valid only until 32 later lookups have reused its slot.
constexpr int32_t kResultRingSize = 32;
constexpr size_t kResultLength = 260;

// Heap texts so that a pointer handed out by GetSearchPath stays put while the list changes
// around it. Guarded by GET_PATH: loader threads read the list while the main thread edits it.
std::vector<char*> search_paths;
// Null until OVI_SetManifestLoader is called; while it is null, adding a path loads no manifest.
ovManifestLoader manifest_loader = nullptr;
char results[kResultRingSize][kResultLength];
int32_t next_result = 0;

bool HasSearchablePrefix(const char* path) {
    return strncmp(path, "res://", 6) == 0 || strncmp(path, "ugc://", 6) == 0 || strncmp(path, "docs://", 7) == 0;
}

// Backslashes become "/" and the path ends with "/". False when it would not fit.
bool NormaliseSearchPath(const char* path, std::string* out) {
    std::string text = path;
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    if (text.empty() || text.back() != '/') text += '/';
    if (text.size() > kSearchPathLength) return false;
    *out = text;
    return true;
}

// "docs://mods/sky/" gives "docs://manifest-mods-sky.xml"; "res://" has no manifest.
void LoadManifestOf(const std::string& path) {
    if (path == "res://" || !manifest_loader) return;
    std::string base = path.substr(0, path.size() - 1) + ".xml";
    size_t separator = base.find("://");
    std::string rest = base.substr(separator + 3);
    for (char& c : rest) {
        if (c == '/') c = '-';
    }
    std::string manifest = base.substr(0, separator) + "://manifest-" + rest;
    manifest_loader(manifest.c_str());
}

}  // namespace

void OVI_SetManifestLoader(ovManifestLoader loader) { manifest_loader = loader; }

// The texts are copied under the lock, so callers can walk the list without holding GET_PATH and
// without pointers that a later removal frees.
std::vector<std::string> OVI_SearchPathSnapshot() {
    ovScopedLock lock(OV_LOCK_GET_PATH);
    return std::vector<std::string>(search_paths.begin(), search_paths.end());
}

void OVI_ReportNotFound(const char* name, const char* tried) {
    if (!name) return;
    std::string places;
    if (const char* prefix_end = strstr(name, "://")) {
        places.assign(name, static_cast<size_t>(prefix_end + 3 - name));
    } else {
        for (const std::string& path : OVI_SearchPathSnapshot()) places += (places.empty() ? "" : ", ") + path;
    }
    ov->LogLevel(OV_LOG_WARNING, "not found: '%s'%s (searched %s)", name, tried ? tried : "",
                 places.empty() ? "no search paths" : places.c_str());
}

void OVI_ClearSearchPaths() {
    ovScopedLock lock(OV_LOCK_GET_PATH);
    for (char* path : search_paths) free(path);
    search_paths.clear();
}

void OV_CALL OV_AddSearchPath(const char* path, bool in_front) {
    if (!path) return;
    if (!HasSearchablePrefix(path)) {
        ov->ShowPopup(OV_LOG_WARNING, "ov->AddSearchPath ('%s'): path name needs to start with prefix such as res://.",
                      path);
        return;
    }
    std::string normalised;
    if (!NormaliseSearchPath(path, &normalised)) {
        ov->LogLevel(OV_LOG_WARNING, "ov->AddSearchPath: path name longer than %d characters ignored.",
                     static_cast<int>(kSearchPathLength));
        return;
    }
    // The copy is made before the lock is taken; if strdup fails, the list is left unchanged.
    char* copy = strdup(normalised.c_str());
    if (!copy) return;
    {
        ovScopedLock lock(OV_LOCK_GET_PATH);
        // An equal entry is removed before the insert, so re-adding a path moves it to the front
        // or back instead of listing it twice.
        for (size_t i = 0; i < search_paths.size(); ++i) {
            if (normalised == search_paths[i]) {
                ov->LogLevel(OV_LOG_WARNING, "Duplicate search path, removing the old one: '%s'", search_paths[i]);
                free(search_paths[i]);
                search_paths.erase(search_paths.begin() + static_cast<ptrdiff_t>(i));
                break;
            }
        }
        ov->Log("Adding search path '%s'.", normalised.c_str());
        // The count is taken after any duplicate is removed and before the insert, so the popup
        // appears once more than 128 paths are already registered.
        int32_t count = static_cast<int32_t>(search_paths.size());
        if (count > 128) ov->ShowPopup(OV_LOG_WARNING, "%d search paths registered. Seems very high!", count);
        if (in_front) {
            search_paths.insert(search_paths.begin(), copy);
        } else {
            search_paths.push_back(copy);
        }
        for (size_t i = 0; i < search_paths.size(); ++i) {
            ov->Log("Search path priority #%d: '%s'.", static_cast<int>(i + 1), search_paths[i]);
        }
    }
    // The manifest is loaded after the lock is released, so the loader does not run while GET_PATH
    // is held.
    LoadManifestOf(normalised);
}

void OV_CALL OV_RemoveSearchPath(const char* path) {
    if (!path || !path[0]) return;
    std::string normalised;
    if (!NormaliseSearchPath(path, &normalised)) return;
    ovScopedLock lock(OV_LOCK_GET_PATH);
    for (size_t i = 0; i < search_paths.size(); ++i) {
        if (normalised != search_paths[i]) continue;
        free(search_paths[i]);
        search_paths.erase(search_paths.begin() + static_cast<ptrdiff_t>(i));
        // This index counts from 0, while the priority list logged when adding counts from 1.
        ov->Log("Removing search path #%d: '%s'", static_cast<int>(i), path);
        return;
    }
}

const char* OV_CALL OV_GetSearchPath(int32_t index) {
    ovScopedLock lock(OV_LOCK_GET_PATH);
    if (index < 0 || static_cast<size_t>(index) >= search_paths.size()) return nullptr;
    // The pointer is still owned by the list and is freed when its entry is removed or the list is
    // cleared.
    return search_paths[static_cast<size_t>(index)];
}

int32_t OV_CALL OV_GetSearchPathCount(void) {
    ovScopedLock lock(OV_LOCK_GET_PATH);
    return static_cast<int32_t>(search_paths.size());
}

const char* OVI_LocateInSearchPaths(const char* name, bool existing_only) {
    if (!name) return nullptr;
    ovScopedLock lock(OV_LOCK_GET_PATH);
    char* result = results[next_result];
    // The ring advances on every call, including calls that find nothing.
    next_result = (next_result + 1) % kResultRingSize;
    for (const char* path : search_paths) {
        int length = snprintf(result, kResultLength, "%s%s", path, name);
        // When search path and name together do not fit in 259 characters, that search path is
        // skipped, not cut.
        if (length < 0 || static_cast<size_t>(length) >= kResultLength) continue;
        // Readable files are checked first, in priority order, so the first search path that holds
        // the name wins.
        if (ovFile* file = OVI_OpenFileObject(result, "rb")) {
            file->Close();
            return result;
        }
        if (existing_only) continue;
        // Probe by creating the file, but never over one that exists and merely could not be read:
        // "wb" would empty it and the clean-up would delete it.
        char* native = OVI_ConvertStaticPathToNativeOSPath(result);
        // A path that cannot be converted counts as existing, so it is skipped and never probed.
        bool exists = !native || OVI_NativePathExists(native);
        free(native);
        if (exists) continue;
        // Creating and deleting the file shows that the folder is writable; the name returned is
        // where a new file would go.
        if (ovFile* file = OVI_OpenFileObject(result, "wb")) {
            file->Close();
            OV_DeleteFile(result);
            return result;
        }
    }
    return nullptr;
}

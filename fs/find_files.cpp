// OVFS_FindFiles: lists files by pattern in res:// and docs:// folders, or in a relative folder
// through every search path (package entries and loose files), each name once.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "fs/native.h"


namespace {

// Names longer than this are dropped by Collect rather than cut.
constexpr size_t kMaxListedName = 259;

struct ovFileCollector {
    std::vector<std::string> patterns;
    bool recursive;
    // Collects every match from every source, duplicates included. OV_OVFS_FindFiles removes the
    // duplicates afterwards.
    std::vector<std::string> names;
};

bool MatchesAny(const ovFileCollector& collector, const char* name) {
    // Patterns are matched against the bare file name only, never against its folders.
    for (const std::string& pattern : collector.patterns) {
        if (OVI_MatchFilePattern(name, pattern.c_str())) return true;
    }
    return false;
}

void Collect(ovFileCollector* collector, std::string name) {
    // Relative listings build names as "" + "/" + name, so "/a.png" becomes "a.png". "./ui/a.png"
    // becomes "ui/a.png".
    if (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    while (!name.empty() && name[0] == '/') name.erase(0, 1);
    // A cut name would name some other file: leave it out.
    if (name.size() > kMaxListedName) return;
    collector->names.push_back(std::move(name));
}

void WalkNativeFolder(ovFileCollector* collector, const std::string& native, const std::string& static_folder) {
    std::vector<ovNativeDirectoryEntry> entries;
    // A folder that cannot be listed contributes nothing and is not an error.
    if (!OVI_ListNativeFolder(native.c_str(), &entries)) return;
    for (const ovNativeDirectoryEntry& entry : entries) {
        if (entry.is_directory) {
            // Folders whose names start with '.' are never entered, which covers "." and "..".
            // Other folders are entered only in recursive mode.
            if (entry.name[0] != '.' && collector->recursive) {
                WalkNativeFolder(collector, native + "/" + entry.name, static_folder + "/" + entry.name);
            }
        } else if (MatchesAny(*collector, entry.name.c_str())) {
            Collect(collector, static_folder + "/" + entry.name);
        }
    }
}

// Files are found under the native path but listed under listed_as, so results keep the caller's
// static form.
void WalkStaticFolder(ovFileCollector* collector, const std::string& static_path, const std::string& listed_as) {
    char* native = OVI_ConvertStaticPathToNativeOSPath(static_path.c_str());
    if (!native) return;
    std::string folder = native;
    free(native);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    WalkNativeFolder(collector, folder, listed_as);
}

// Entries of the package a search path maps to that lie in the directory (a relative folder).
void WalkPackage(ovFileCollector* collector, const std::string& search_path, const std::string& directory) {
    std::string package_name, inside;
    // A search path that maps to no package, or whose package does not mount, adds nothing.
    if (!OVI_MapToPackage(search_path.c_str(), &package_name, &inside)) return;
    std::vector<std::string> entries;
    if (!OVI_PackageEntryNames(package_name.c_str(), &entries)) return;
    // A search path deeper than the package's folder ("res://data/maps/") looks inside it.
    std::string wanted = inside + directory;
    // With inside "" and directory "ui", wanted is "ui" and skip is 3. The entry "ui/a.png" passes
    // with rest "a.png", while "uix/a.png" fails the '/' check below. With wanted "maps/", skip is
    // 5.
    size_t skip = wanted.empty() || wanted.back() == '/' ? wanted.size() : wanted.size() + 1;
    for (const std::string& entry : entries) {
        if (entry.size() <= skip || entry.compare(0, wanted.size(), wanted) != 0) continue;
        if (skip > wanted.size() && entry[wanted.size()] != '/') continue;
        const char* rest = entry.c_str() + skip;
        // In non-recursive mode, entries in subfolders of the directory are skipped.
        if (!collector->recursive && strchr(rest, '/')) continue;
        const char* file_name = strrchr(rest, '/');
        if (!MatchesAny(*collector, file_name ? file_name + 1 : rest)) continue;
        // The inside part is removed, so with inside "maps/" the entry "maps/ui/a.png" lists as
        // "ui/a.png", relative to the search path like loose files.
        Collect(collector, entry.substr(inside.size()));
    }
}

// "*.png;;*.jpg" gives two patterns. Empty pieces, and pieces over 511 characters, are dropped.
std::vector<std::string> SplitPatterns(const char* patterns) {
    std::vector<std::string> list;
    std::string current;
    for (const char* c = patterns;; ++c) {
        if (*c == ';' || *c == '\0') {
            if (!current.empty() && current.size() <= 511) list.push_back(current);
            current.clear();
            if (*c == '\0') break;
        } else {
            current += *c;
        }
    }
    return list;
}

// Case-sensitive; '*' is the only wildcard. On a mismatch after a star, the star absorbs one more
// character and matching resumes: "a*c" against "abbc" retries until the final "c" lines up.
bool WildcardMatch(const char* name, const char* pattern) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

}  // namespace

bool OVI_MatchFilePattern(const char* name, const char* pattern) {
    if (!name || !pattern) return false;
    // These two match every name, including names with no dot.
    if (strcmp(pattern, "*") == 0 || strcmp(pattern, "*.*") == 0) return true;
    if (strncmp(pattern, "*.", 2) == 0) {
        // For "*.png", ending is 4 (".png"). The name must be longer than that, so "a.png" matches
        // but ".png" alone does not.
        size_t ending = strlen(pattern) - 1;
        size_t length = strlen(name);
        return length > ending && strcmp(name + length - ending, pattern + 1) == 0;
    }
    return WildcardMatch(name, pattern);
}

ovFileList* OV_CALL OV_OVFS_FindFiles(const char* directory, const char* patterns, bool recursive) {
    // A zeroed list is returned even for null or refused arguments, so callers always free it with
    // OV_FreeDirectoryList. It is null only if calloc fails.
    auto* list = static_cast<ovFileList*>(calloc(1, sizeof(ovFileList)));
    if (!list || !directory || !patterns) return list;
    int32_t prefix = OVI_PrefixLength(directory);
    // A prefix longer than 16 characters is treated as no prefix.
    if (prefix > 16) prefix = -1;
    std::string prefix_text = prefix >= 0 ? std::string(directory, static_cast<size_t>(prefix)) : std::string();
    // No prefix, or a prefix of 0 or 1 characters, is listed through the search paths.
    bool relative = prefix <= 1;
    if (!relative && prefix_text != "res" && prefix_text != "docs") {
        ov->ShowPopup(OV_LOG_WARNING,
                      "OVFS_FindFiles should be passed only res:// or docs:// paths or paths without prefix. "
                      "'%s://' not permitted. Returning 0 files.",
                      prefix_text.c_str());
        return list;
    }
    ovFileCollector collector;
    collector.patterns = SplitPatterns(patterns);
    collector.recursive = recursive;
    std::string folder = directory;
    if (relative) {
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        // Each search path adds its package entries, then its loose files. The same name from both
        // is kept once, below.
        for (const std::string& search_path : OVI_SearchPathSnapshot()) {
            WalkPackage(&collector, search_path, folder);
            WalkStaticFolder(&collector, search_path + folder, folder);
        }
    } else {
        while (folder.size() > static_cast<size_t>(prefix) + 3 && folder.back() == '/') folder.pop_back();
        WalkStaticFolder(&collector, folder, folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder);
    }

    std::unordered_set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& name : collector.names) {
        // The first occurrence is kept, so earlier search paths and package entries decide the
        // order.
        if (seen.insert(name).second) unique.push_back(std::move(name));
    }
    if (unique.empty()) return list;
    list->names = static_cast<char**>(calloc(unique.size(), sizeof(char*)));
    if (!list->names) return list;
    for (const std::string& name : unique) {
        char* copy = strdup(name.c_str());
        // count grows only for names that were copied, so a failed strdup leaves no gap.
        if (copy) list->names[list->count++] = copy;
    }
    return list;
}

void OV_CALL OV_FreeDirectoryList(ovFileList* list) {
    if (!list) return;
    // Each name is freed, then the array, then the list itself.
    for (int32_t i = 0; i < list->count; ++i) free(list->names[i]);
    free(list->names);
    free(list);
}

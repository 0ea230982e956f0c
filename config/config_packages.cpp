// Package lists with their conditions, the two mounting passes, the graphics-package choice,
// feature tokens and the manifest registry.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "data/text_fields.h"

void OVI_LoadExtensionModules();  // extension modules (services)
void OVI_ApplyOrientationAndParameterOverride();  // display modes

namespace {

// Entries past the 32nd are ignored without a warning by the add, remove and graphics passes
// alike.
constexpr int32_t kMaxListEntries = 32;

// "res://" + name, with every ".pak" removed (packages are named without their extension).
std::string PackageSearchPath(const char* name) {
    std::string path = name;
    for (size_t at = path.find(".pak"); at != std::string::npos; at = path.find(".pak")) path.erase(at, 4);
    return "res://" + path;
}

void AddPackage(const char* name, bool priority) {
    // The name is still mounted after the warning, with the extension stripped.
    if (strstr(name, ".pak")) {
        ov->LogLevel(OV_LOG_WARNING, "Adding search path with .pak extension! Remove it from '%s'", name);
    }
    ov->AddSearchPath(PackageSearchPath(name).c_str(), priority);
}

// Reads "WxH"; "*" on either side is a wildcard (reported as -1).
void ParseSize(const char* text, int32_t* width, int32_t* height) {
    *width = text[0] == '*' ? -1 : atoi(text);
    // Without an "x" the height is 0, not a wildcard: "1280" reads as 1280 by 0, while "1280x*"
    // reads as 1280 by -1.
    const char* x = strchr(text, 'x');
    *height = !x ? 0 : x[1] == '*' ? -1 : atoi(x + 1);
}

// A negative wanted side matches anything; '>' means at least, '<' at most, any other sign
// equality. Example: value 1920 with wanted 1280 and '>' holds, with wanted 2000 it fails.
bool Compare(int32_t value, int32_t wanted, char comparison) {
    if (wanted < 0) return true;
    if (comparison == '>') return value >= wanted;
    if (comparison == '<') return value <= wanted;
    return value == wanted;
}

}  // namespace

bool OVI_PackageConditionHolds(const char* condition) {
    if (!condition) return false;
    const ovParameters& parameters = ovEngine.active_descriptor->parameters;
    // "resolution" must be tested before "res", which is also its prefix.
    if (strncmp(condition, "resolution", 10) == 0) {
        const char* size = condition + 10;
        if (*size == '=') ++size;
        int32_t width = 0;
        int32_t height = 0;
        ParseSize(size, &width, &height);
        // Either orientation matches: "resolution=720x1280" holds on a 1280x720 descriptor.
        return (width == parameters.width && height == parameters.height) ||
               (width == parameters.height && height == parameters.width);
    }
    // Forms are "res==WxH", "res>=WxH", "res<=WxH", "res=WxH" and "resWxH", the last two meaning
    // equality. Example: "res>=1280x*" on 1920x1080 holds, since 1920 >= 1280 and the height is a
    // wildcard.
    if (strncmp(condition, "res", 3) == 0) {
        const char* size = condition + 3;
        char comparison = '=';
        if (strncmp(size, "==", 2) == 0) {
            size += 2;
        } else if (strncmp(size, ">=", 2) == 0 || strncmp(size, "<=", 2) == 0) {
            comparison = size[0];
            size += 2;
        } else if (*size == '>' || *size == '<') {
            ov->LogLevel(OV_LOG_WARNING, "prog.xml: res comparison needs to be ==, >=, or <=. '%s' is not supported.",
                         condition);
            // A lone ">" or "<" warns but still acts as ">=" or "<=".
            comparison = *size++;
        } else if (*size == '=') {
            ++size;
        }
        int32_t width = 0;
        int32_t height = 0;
        ParseSize(size, &width, &height);
        return Compare(parameters.width, width, comparison) && Compare(parameters.height, height, comparison);
    }
    if (strncmp(condition, "feature=", 8) == 0) return ov->HasFeature(condition + 8);
    // Any other condition holds only when it starts with "open"; unknown words and null fail, so
    // their packages are never mounted.
    return strncmp(condition, "open", 4) == 0;
}

void OVI_AddPackageList(const char* list, bool priority) {
    if (!list) return;
    int32_t count = OVI_TextFieldCount(list, ',');
    for (int32_t i = 0; i < count && i < kMaxListEntries; ++i) {
        char entry[kTextFieldSize];
        if (!OVI_GetTextField(list, ',', i, entry)) continue;  // an over-long entry counts as missing
        if (entry[0] != '@') {
            // Unconditional names of one character or none are skipped.
            if (strlen(entry) > 1) AddPackage(entry, priority);
            continue;
        }
        // The first colon splits condition from name, so a condition cannot contain ":":
        // "@res>=1280x720:gfx-hd" tests "res>=1280x720" and mounts "gfx-hd".
        char* colon = strchr(entry, ':');
        if (!colon) continue;
        *colon = '\0';
        const char* name = colon + 1;
        if (strlen(name) > 1 && OVI_PackageConditionHolds(entry + 1)) AddPackage(name, priority);
    }
}

void OVI_RemovePackageList(const char* list) {
    if (!list) return;
    for (int32_t i = 0; i < kMaxListEntries && i < OVI_TextFieldCount(list, ','); ++i) {
        char entry[kTextFieldSize];
        if (!OVI_GetTextField(list, ',', i, entry)) continue;
        const char* name = entry;
        // The condition is not evaluated here: a conditional entry is unmounted whether or not it
        // was mounted.
        if (entry[0] == '@') {
            const char* colon = strchr(entry, ':');
            if (!colon) continue;
            name = colon + 1;
        }
        // Removed under the same name it was added with.
        if (name[0]) ov->RemoveSearchPath(PackageSearchPath(name).c_str());
    }
}

void OVI_ChooseGraphicsPackage() {
    const char* list = ovConfig.gfx_packages;
    if (!list) return;
    int32_t count = OVI_TextFieldCount(list, ',');
    // Every listed graphics package is unmounted first, so each call leaves at most one of them
    // mounted.
    if (count > kMaxListEntries) count = kMaxListEntries;
    for (int32_t i = 0; i < count; ++i) {
        const char* entry = OVI_TextField(list, ',', i);
        if (entry && entry[0]) ov->RemoveSearchPath(PackageSearchPath(entry).c_str());
    }
    const ovParameters& parameters = ovEngine.active_descriptor->parameters;
    int32_t height = parameters.height;
    int32_t best = parameters.reference_height;
    char chosen[kTextFieldSize] = "";
    for (int32_t i = 0; i < count; ++i) {
        char entry[kTextFieldSize];
        if (!OVI_GetTextField(list, ',', i, entry)) continue;
        // Only the number after the first "-" or "_" counts, else the whole entry: "gfx-720" and
        // "720" give 720, while "gfx_hd" and "data-gfx-720" give 0 and are skipped.
        const char* number = strpbrk(entry, "-_");
        int32_t value = atoi(number ? number + 1 : entry);
        if (value <= 0) continue;
        // An entry wins only when strictly nearer the height than the best so far, which starts at
        // the reference height; ties keep the earlier entry. Example: height 1080, reference 720,
        // list "gfx-480,gfx-1080": 480 is 600 away against 360, 1080 is 0 away and is chosen. When
        // none beats the reference height, nothing is mounted.
        if (abs(value - height) < abs(height - best)) {
            best = value;
            memcpy(chosen, entry, sizeof chosen);
        }
    }
    if (chosen[0]) AddPackage(chosen, true);
}

// The main packages stay mounted; the addon packages are unmounted again once the extension
// modules have loaded.
void OVI_FirstPackagePass() {
    OVI_AddPackageList(ovConfig.packages, true);
    OVI_AddPackageList(ovConfig.addon_packages, true);
    OVI_LoadExtensionModules();
    OVI_RemovePackageList(ovConfig.addon_packages);
}

void OVI_AddPackages() {
    ov->LogLevel(OV_LOG_SYSTEM, "Adding packages...");
    OVI_AddPackageList(ovConfig.packages, true);
    OVI_AddPackageList(ovConfig.addon_packages, true);
    OVI_AddPackageList(ovConfig.sfx_package, true);
    OVI_AddPackageList(ovConfig.music_package, true);
    OVI_AddPackageList(ovConfig.developer_packages, false);
    OVI_ChooseGraphicsPackage();
    OVI_ApplyOrientationAndParameterOverride();
    ov->AddSearchPath("res://", true);
}

// ---- Features ------------------------------------------------------------------------------------

bool OVI_IsFeatureOf(const char* features, const char* name) {
    if (!features || !name || !name[0]) return false;
    size_t length = strlen(name);
    // Each hit is checked for token borders and the search resumes one character on, so "XFOO,FOO"
    // still finds "FOO" at its second place, while "FOOD" never matches "FOO".
    for (const char* at = strstr(features, name); at; at = strstr(at + 1, name)) {
        bool start = at == features || at[-1] == ' ' || at[-1] == ',' || at[-1] == ';';
        char after = at[length];
        if (start && (after == '\0' || after == ' ' || after == ',' || after == ';')) return true;
    }
    return false;
}

bool OV_CALL OV_HasFeature(const char* feature) {
    // The application's features are searched before the variant's; a token in either suffices.
    return OVI_IsFeatureOf(ovConfig.application_features, feature) || OVI_IsFeatureOf(ovConfig.variant_features, feature);
}

// ---- Manifests -----------------------------------------------------------------------------------

void OVI_AddManifest(const char* name) {
    if (!name) return;
    for (int32_t i = 0; i < ovConfig.manifest_count; ++i) {
        // Names compare exactly, so the same file under another spelling registers twice.
        if (strcmp(ovConfig.manifest_names[i], name) == 0) return;
    }
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return;
    ov->CloseFile(file);
    ovDatabase* database = OVI_GetDatabase(name);
    // Only the first array of the database is kept, and it stays the database's: a reset frees the
    // pointer table, not the arrays.
    if (!database || database->array_count < 1) return;
    if (ovConfig.manifest_count == ovConfig.manifest_capacity) {
        // Both tables grow together, first to 8 slots and then doubling; the capacity is raised
        // only once both reallocations succeed.
        int32_t grown = ovConfig.manifest_capacity ? ovConfig.manifest_capacity * 2 : 8;
        char** names = static_cast<char**>(realloc(ovConfig.manifest_names, static_cast<size_t>(grown) * sizeof(char*)));
        if (!names) return;
        ovConfig.manifest_names = names;
        ovDataArray** arrays =
            static_cast<ovDataArray**>(realloc(ovConfig.manifest_arrays, static_cast<size_t>(grown) * sizeof(ovDataArray*)));
        if (!arrays) return;
        ovConfig.manifest_arrays = arrays;
        ovConfig.manifest_capacity = grown;
    }
    size_t length = strlen(name);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (!copy) return;
    memcpy(copy, name, length + 1);
    ovConfig.manifest_names[ovConfig.manifest_count] = copy;
    ovConfig.manifest_arrays[ovConfig.manifest_count] = database->arrays[0];
    ++ovConfig.manifest_count;
    ov->Log("Added manifest '%s'.", name);
}

namespace {
ovDataNode* FindInManifests(const char* name) {
    // The first manifest in registration order that lists the name wins.
    for (int32_t i = 0; i < ovConfig.manifest_count; ++i) {
        ovDataNode* node = OVI_FindNode(ovConfig.manifest_arrays[i], name);
        if (node) return node;
    }
    return nullptr;
}
}  // namespace

ovDataNode* OVI_FindResourceNode(const char* name) {
    if (!name) return nullptr;
    ovDataNode* node = FindInManifests(name);
    if (node) return node;
    const char* slash = strrchr(name, '/');
    // Only the last path segment is tested for a dot: "ui.v2/button" still tries
    // "ui.v2/button.png", while an unlisted "logo.png" gives null at once.
    if (strchr(slash ? slash : name, '.')) return nullptr;
    // Extensions are tried in this order and the first one listed in a manifest wins.
    for (const char* extension : {".png", ".jpg", ".tga", ".bms"}) {
        std::string candidate = std::string(name) + extension;
        node = FindInManifests(candidate.c_str());
        if (node) return node;
    }
    return nullptr;
}

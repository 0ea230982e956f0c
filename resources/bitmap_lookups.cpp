// The bitmap code's look-ups in the resource manifests.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "data/data_manager.h"
#include "fs/fs.h"
#include "resources/bitmap_services.h"

// Fills out from the resource node's w, h and pack_mode parameters. A missing parameter leaves its
// has-flag false and its value 0 or empty, and pack_mode is cut to the field's size. When no node
// exists, out is left untouched.
bool OVI_FindManifestEntry(const char* name, ovManifestEntry* out) {
    if (!name || !out) return false;
    const ovDataNode* node = OVI_FindResourceNode(name);
    if (!node) return false;
    std::memset(out, 0, sizeof *out);
    const char* width = OVI_GetParameter(node, "w");
    const char* height = OVI_GetParameter(node, "h");
    const char* pack_mode = OVI_GetParameter(node, "pack_mode");
    out->has_width = width != nullptr;
    out->has_height = height != nullptr;
    out->width = width ? std::atoi(width) : 0;
    out->height = height ? std::atoi(height) : 0;
    if (pack_mode) std::snprintf(out->pack_mode, sizeof out->pack_mode, "%s", pack_mode);
    return true;
}

// Finding and loading a bitmap's source: extension probing, URLs, sequences and numbered images,
// then the manifest entry that may give another drawing size and pad mode.
#include "resources/bitmap_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "fs/fs.h"
#include "image/image_loader.h"
#include "resources/bitmap_sequence.h"
#include "resources/bitmap_services.h"

namespace {

const char* const kProbedExtensions[4] = {".png", ".jpg", ".tga", ".bms"};

bool HasExtension(const char* name) {
    const char* slash = std::strrchr(name, '/');
    const char* dot = std::strrchr(name, '.');
    // Only a dot after the last slash counts, so "dir.v2/icon" has no extension.
    return dot && (!slash || dot > slash);
}

bool EndsWith(const char* text, const char* ending) {
    size_t length = std::strlen(text), ending_length = std::strlen(ending);
    return length >= ending_length && std::strcmp(text + length - ending_length, ending) == 0;
}

void SetSourceName(ovBitmap* bitmap, const char* file) {
    free(bitmap->source_name);
    bitmap->source_name = strdup(file);
}

// The file to read for the bitmap; null after the popup when no candidate opens.
const char* ResolveSource(ovBitmap* bitmap) {
    const char* name = bitmap->name;
    // Names with an extension and URLs are used as they are, without an existence check here.
    if (HasExtension(name) || std::strncmp(name, "http://", 7) == 0) return name;
    char candidate[1024];
    for (const char* extension : kProbedExtensions) {
        std::snprintf(candidate, sizeof candidate, "%s%s", name, extension);
        if (OVI_FileExists(candidate)) {
            SetSourceName(bitmap, candidate);
            // The result points into source_name, which the bitmap owns.
            return bitmap->source_name;
        }
    }
    OVI_ReportNotFound(name, " as .png, .jpg, .tga or .bms");
    ov->ShowPopup(OV_LOG_WARNING,
                  "Unable to load bitmap '%s' without extension. Tried all image formats but found no source files.",
                  name);
    return nullptr;
}

}  // namespace

void OVI_ApplyManifestEntry(ovBitmap* bitmap, const char* name) {
    // Pixel sizes are recorded even when no manifest entry exists.
    bitmap->pixel_width = bitmap->width;
    bitmap->pixel_height = bitmap->height;
    ovManifestEntry entry{};
    if (!name || !OVI_FindManifestEntry(name, &entry)) return;
    // An entry missing a dimension sets that dimension to 32. An unrecognised pack mode is logged
    // but leaves pad_mode unchanged.
    bitmap->width = entry.has_width ? entry.width : 32;
    bitmap->height = entry.has_height ? entry.height : 32;
    if (entry.pack_mode[0]) {
        ov->Log("Using pack mode '%s'\n", entry.pack_mode);
        if (std::strcmp(entry.pack_mode, "NO_PADDING") == 0) bitmap->pad_mode = OV_NO_PADDING;
        if (std::strcmp(entry.pack_mode, "PAD_EXPAND") == 0) bitmap->pad_mode = OV_PAD_EXPAND;
        if (std::strcmp(entry.pack_mode, "PAD_TRANSPARENT") == 0) bitmap->pad_mode = OV_PAD_TRANSPARENT;
    }
}

bool OVI_LoadBitmapFromSource(ovBitmap* bitmap) {
    // Only records in the not-loaded state whose name does not start with '!' are loaded.
    if (!bitmap || !bitmap->name || bitmap->name[0] == '!' || bitmap->state != OV_BITMAP_STATE_NOT_LOADED) return false;
    bitmap->state = OV_BITMAP_STATE_LOADING;
    if (bitmap->pixels) {
        ov->LogLevel(OV_LOG_WARNING, "Bitmap '%s' has existing pixel data. Freeing it.\n", bitmap->name);
        OVI_GetImageLoader()->FreeImagePixels(bitmap);
    }
    bitmap->frame_rate = 30.0f;
    const char* file = ResolveSource(bitmap);
    bool loaded = false;
    bool sequence = false;
    if (file) {
        if (std::strncmp(file, "http://", 7) == 0) {
            loaded = OVI_LoadBitmapHTTP(bitmap, file);
        } else if (EndsWith(file, ".bms")) {
            sequence = true;
            loaded = OVI_LoadBitmapSequence(bitmap);
        } else if (std::strchr(file, '*')) {
            sequence = true;
            loaded = OVI_LoadNumberedBitmaps(bitmap, file);
        } else {
            loaded = OVI_GetImageLoader()->LoadImage(bitmap, file);
        }
    }
    // The state becomes ready on failure as well, so a failed bitmap is not loaded again through
    // this function.
    bitmap->state = OV_BITMAP_STATE_READY;
    if (!loaded) {
        // Not-found is reported only for a local single-image file that does not exist. Sequences
        // and URLs report their own failures.
        if (file && std::strncmp(file, "http://", 7) != 0 && !sequence && !OVI_FileExists(file)) OVI_ReportNotFound(file, nullptr);
        ov->ShowPopup(OV_LOG_WARNING, "Unable to load bitmap '%s'.\n", bitmap->name);
        return false;
    }
    // A sequence with frames marks each frame ready and applies the sequence manifest. A sequence
    // without frames takes the single-entry path.
    if (sequence && bitmap->frames) {
        for (int32_t i = 0; i < bitmap->frame_count; ++i) bitmap->frames[i].state = OV_BITMAP_STATE_READY;
        OVI_ApplySequenceManifest(bitmap, file);
    } else {
        OVI_ApplyManifestEntry(bitmap, bitmap->name);
    }
    return true;
}

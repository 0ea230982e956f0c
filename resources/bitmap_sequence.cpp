// Bitmap sequences: frame selection, repeated-frame removal, numbered source images, and the
// conversion of numbered images into a sequence file on the first load of a ".bms" name.
#include "resources/bitmap_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "fs/fs.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "resources/bitmap_services.h"
#include "resources/bitmap_source.h"
#include "resources/upload_queue.h"

namespace {

// Frees each frame's own nested frames, pixels and names, then the array, and leaves frames null
// and frame_count 0. The sequence's pixels pointer is not touched here, so callers clear it first
// when it points into a frame.
void FreeFrameArray(ovBitmap* sequence) {
    if (!sequence->frames) return;
    for (int32_t i = 0; i < sequence->frame_count; ++i) {
        ovBitmap* frame = &sequence->frames[i];
        // Clearing the frame's atlas pointer first means the nested call frees no atlas through
        // this frame. It only drops the frame's own frames and zeroes its hardware record.
        frame->atlas = nullptr;
        OVI_FreeBitmapFramesAndAtlas(frame);
        free(frame->pixels);
        free(frame->name);
        free(frame->source_name);
    }
    free(sequence->frames);
    sequence->frames = nullptr;
    sequence->frame_count = 0;
}

// Releases the GPU data and pixels of the current frames and the frame array itself.
void ReleaseFrames(ovBitmap* sequence) {
    if (!sequence->frames) return;
    // GPU data is released while the frame array still exists. The frame pixels are then freed and
    // nulled, so the free in FreeFrameArray gets null.
    OVI_FreeBitmapGpuData(sequence);
    for (int32_t i = 0; i < sequence->frame_count; ++i) {
        free(sequence->frames[i].pixels);
        sequence->frames[i].pixels = nullptr;
    }
    // This pointed at one of the frame buffers just freed.
    sequence->pixels = nullptr;
    FreeFrameArray(sequence);
}

}  // namespace

void OVI_SelectBitmapFrame(ovBitmap* sequence, int32_t index) {
    if (!sequence || sequence->frame_count <= 0 || !sequence->frames) return;
    // Negative indices select frame 0, and larger ones wrap. With 4 frames, index 6 selects frame
    // 2.
    if (index < 0) index = 0;
    const ovBitmap* frame = &sequence->frames[index % sequence->frame_count];
    sequence->width = frame->width;
    sequence->height = frame->height;
    if (OVI_HasBitmapFlags(frame, OV_BITMAP_FLAG_ALPHA)) {
        OVI_SetBitmapFlags(sequence, OV_BITMAP_FLAG_ALPHA);
    } else {
        OVI_ClearBitmapFlags(sequence, OV_BITMAP_FLAG_ALPHA);
    }
    // The sequence borrows the frame's pixels and a copy of its hardware record. It does not own
    // them.
    sequence->pixels = frame->pixels;
    sequence->hardware = frame->hardware;
}

void OVI_FreeBitmapFramesAndAtlas(ovBitmap* bitmap) {
    if (!bitmap) return;
    if (bitmap->frames) {
        // The sequence's pixel pointer refers to one of the frames.
        if (bitmap->pixels) {
            for (int32_t i = 0; i < bitmap->frame_count; ++i) {
                if (bitmap->frames[i].pixels == bitmap->pixels) bitmap->pixels = nullptr;
            }
        }
        FreeFrameArray(bitmap);
    }
    bitmap->frame_count = 0;
    // The hardware record copied from a frame by OVI_SelectBitmapFrame is zeroed along with the
    // frames.
    std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
    if (bitmap->atlas) {
        free(bitmap->atlas->pixels);
        free(bitmap->atlas->name);
        free(bitmap->atlas->source_name);
        free(bitmap->atlas);
        bitmap->atlas = nullptr;
    }
}

void OVI_OptimizeBitmapSequence(ovBitmap* sequence) {
    if (!sequence || !sequence->frames) return;
    ov->Log("Optimizing sequence '%s'...", sequence->name ? sequence->name : "");
    double saved = 0;
    const float tolerance = 3.0f / 255.0f;
    // Frames are visited from the last down to 1. Each is compared with earlier frames starting at
    // frame 0, so the first match is the earliest similar frame. A frame marked here may still be
    // the target of a later frame's duplicate_of.
    for (int32_t i = sequence->frame_count - 1; i >= 1; --i) {
        ovBitmap* frame = &sequence->frames[i];
        if (!frame->pixels) continue;
        for (int32_t k = 0; k < i; ++k) {
            ovBitmap* earlier = &sequence->frames[k];
            if (!earlier->pixels) continue;
            if (BitmapPixelsMatch(frame, earlier, tolerance)) {
                ov->Log("Frames #%.4d and #%.4d match.", i, k);
                frame->duplicate_of = earlier;
                // Only counted, not freed. At 4 bytes per pixel, a 256 x 128 frame adds 131072
                // bytes, which is 0.125MB.
                saved += static_cast<double>(frame->width) * frame->height * 4;
                break;
            }
        }
    }
    if (saved > 0) {
        ov->Log("Saved %.2fMB by removing similar frames from sequence %s.", saved / 1024 / 1024,
                sequence->name ? sequence->name : "");
    }
}

bool OVI_LoadNumberedBitmaps(ovBitmap* sequence, const char* pattern) {
    if (!sequence || !pattern) return false;
    const char* star = std::strchr(pattern, '*');
    if (!star) return false;
    const std::string prefix(pattern, static_cast<size_t>(star - pattern));
    const std::string suffix(star + 1);
    // The star becomes a four-digit number. "walk_*.png" with 7 gives "walk_0007.png".
    auto numbered = [&](int32_t n) {
        char number[16];
        std::snprintf(number, sizeof number, "%.4d", n);
        return prefix + number + suffix;
    };

    // Gaps before the first file are unlimited. After it, more than 5 consecutive missing numbers
    // end the scan, and once one gap has been bridged the limit is 100. For files 3, 4 and 10,
    // numbers 5 to 9 make 5 misses (not over 5), so 10 is counted and the limit becomes 100.
    int32_t count = 0, first = -1, missing = 0, tolerance = 5;
    for (int32_t n = 0; n <= 999; ++n) {
        if (OVI_FileExists(numbered(n).c_str())) {
            if (first < 0) first = n;
            if (missing > 0) tolerance = 100;
            missing = 0;
            ++count;
        } else if (first >= 0 && ++missing > tolerance) {
            break;
        }
    }

    // Existing frames are released even when no numbered file exists.
    ReleaseFrames(sequence);
    if (count > 0) {
        sequence->frames = static_cast<ovBitmap*>(calloc(static_cast<size_t>(count), sizeof(ovBitmap)));
        // A failed allocation is handled like finding no files: no frames and the warning popup.
        if (!sequence->frames) count = 0;
    }
    int32_t loaded = 0;
    ImageLoaderImp* loader = OVI_GetImageLoader();
    // This second pass starts at the first number found and stops once count frames have loaded. A
    // file that existed in the scan but fails to load is skipped, so loaded can end below count.
    for (int32_t n = first; count > 0 && n <= 999 && loaded < count; ++n) {
        ovBitmap* frame = &sequence->frames[loaded];
        std::memset(frame, 0, sizeof *frame);
        const std::string file = numbered(n);
        if (!OVI_FileExists(file.c_str()) || !loader->LoadImage(frame, file.c_str())) continue;
        frame->name = strdup(file.c_str());
        // Kind 1, as given to pool records by OVI_InitBitmapRecord.
        frame->resource_kind = 1;
        frame->frame_number = n;
        frame->frame_rate = 30.0f;
        frame->state = sequence->state;
        ++loaded;
    }
    // The frame count describes the frames actually present.
    sequence->frame_count = loaded;
    if (loaded == 0) {
        free(sequence->frames);
        sequence->frames = nullptr;
    }
    if (count == 0) ov->ShowPopup(OV_LOG_WARNING, "Bitmap files '%s' not found.", pattern);
    OVI_SelectBitmapFrame(sequence, 0);
    // Returns true whenever the pattern has a star, even when no frame loaded.
    return true;
}

bool OVI_LoadBitmapSequence(ovBitmap* sequence) {
    if (!sequence || !sequence->name) return false;
    // The sequence file is tried first. Numbered images are the fallback.
    const char* file = sequence->source_name ? sequence->source_name : sequence->name;
    if (OVI_LoadBitmapSequenceFile(sequence, file)) {
        OVI_SelectBitmapFrame(sequence, 0);
        sequence->state = OV_BITMAP_STATE_READY;
        return true;
    }
    const size_t length = std::strlen(file);
    if (length < 4) return false;
    // The last four characters (the ".bms") are dropped to form the base name.
    const std::string base(file, length - 4);
    const char* const separators[3] = {"-", "_", ""};
    const char* const extensions[3] = {"png", "jpg", "tga"};
    const int32_t last = ovEngine.developer_mode ? 120 : 20;
    std::string pattern;
    // For each number, every separator and extension is tried before the next number.
    // "anim/fire.bms" with "anim/fire_0002.png" present gives the pattern "anim/fire_*.png".
    for (int32_t n = 0; n <= last && pattern.empty(); ++n) {
        for (const char* separator : separators) {
            for (const char* extension : extensions) {
                char candidate[1100];
                std::snprintf(candidate, sizeof candidate, "%s%s%.4d.%s", base.c_str(), separator, n, extension);
                if (OVI_FileExists(candidate)) {
                    pattern = base + separator + "*." + extension;
                    break;
                }
            }
            if (!pattern.empty()) break;
        }
    }
    if (pattern.empty()) return false;
    // The result is not checked. The sequence is marked ready whatever was loaded.
    OVI_LoadNumberedBitmaps(sequence, pattern.c_str());
    sequence->state = OV_BITMAP_STATE_READY;

    // Repeated frames are marked before the sequence is saved.
    OVI_OptimizeBitmapSequence(sequence);
    char target[1024] = "";
    const std::string data_name = std::string("res://data/") + file;
    // The frames built from the images stay usable when the file cannot be written; the failure is
    // reported, never passed over in silence.
    if (!OVI_NativePathOf(data_name.c_str(), target, sizeof target)) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to save bitmap sequence '%s' to file '%s'", sequence->name,
                      data_name.c_str());
        return true;
    }
    const char* slash = std::strrchr(target, '/');
    if (slash) OVI_CreateNativeDirectories(std::string(target, static_cast<size_t>(slash - target)).c_str());
    if (!OVI_SaveBitmapSequence(sequence, target)) return true;
    // Read back what was written, so that the sequence is the atlas and frame table only. When the
    // file cannot be read back under its name, the frames built from the images stay.
    ovBitmap read_back;
    std::memset(&read_back, 0, sizeof read_back);
    // The name is borrowed from the sequence, and OVI_FreeBitmapFramesAndAtlas does not free it.
    read_back.name = sequence->name;
    if (!OVI_LoadBitmapSequenceFile(&read_back, file)) {
        OVI_FreeBitmapFramesAndAtlas(&read_back);
        return true;
    }
    // The image frames are dropped: the borrowed pixels pointer first, then the frame array, then
    // the atlas and hardware record.
    sequence->pixels = nullptr;
    FreeFrameArray(sequence);
    OVI_FreeBitmapFramesAndAtlas(sequence);
    // The frames and atlas read back now belong to the sequence. read_back is not freed
    // afterwards.
    sequence->frames = read_back.frames;
    sequence->frame_count = read_back.frame_count;
    sequence->atlas = read_back.atlas;
    OVI_SelectBitmapFrame(sequence, 0);
    return true;
}

void OVI_ApplySequenceManifest(ovBitmap* sequence, const char* loaded_name) {
    if (!sequence || !sequence->frames || sequence->frame_count <= 0) return;
    const size_t length = loaded_name ? std::strlen(loaded_name) : 0;
    // Only names ending in "bms" count as loaded from a sequence file.
    const bool from_file = length > 3 && std::strcmp(loaded_name + length - 3, "bms") == 0;
    if (from_file) {
        ovManifestEntry entry{};
        if (OVI_FindManifestEntry(sequence->name, &entry) &&
            sequence->frames[0].height > 0) {
            // Every frame is scaled by one ratio taken from frame 0's height, with 32 when the
            // entry has no height. Entry height 64 with frame 0 at 128 turns a 200 x 128 frame
            // into 100 x 64, keeping 200 x 128 as pixel sizes. Results are truncated.
            const int32_t h = entry.has_height ? entry.height : 32;
            const double scale = static_cast<double>(h) / sequence->frames[0].height;
            for (int32_t i = 0; i < sequence->frame_count; ++i) {
                ovBitmap* frame = &sequence->frames[i];
                frame->pixel_width = frame->width;
                frame->pixel_height = frame->height;
                frame->width = static_cast<int32_t>(frame->width * scale);
                frame->height = static_cast<int32_t>(frame->height * scale);
            }
        } else {
            // Without an entry, frame 0 is not selected again.
            return;
        }
    } else {
        for (int32_t i = 0; i < sequence->frame_count; ++i) {
            ovBitmap* frame = &sequence->frames[i];
            // Numbered frames each look up their own entry by their file name.
            OVI_ApplyManifestEntry(frame, frame->name);
        }
    }
    // Selected again so the sequence's width and height reflect the new drawing sizes.
    OVI_SelectBitmapFrame(sequence, 0);
}

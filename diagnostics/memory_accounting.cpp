// Memory estimates from the bitmap, font and sound records, and the resource listing in the log.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "diagnostics/diagnostics.h"
#include "font/font.h"
#include "resources/bitmap_registry.h"

namespace {

// Bytes at four per pixel, or zero when either side is zero or negative. Widening to 64 bits
// before the multiply keeps large sizes exact: 4096x4096 gives 67,108,864 and 16384x16384 gives
// 1,073,741,824.
int64_t Area(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<int64_t>(width) * height * 4;
}

// Byte counts of one bitmap: system is its pixel buffer, gpu is the texture, and image is the
// pixel region. The texture size is carried along only for the listing.
struct ovBitmapCost {
    int64_t system, gpu, image;
    int32_t texture_width, texture_height;
};

// A sequence with an atlas costs its atlas; one without costs its own sizes once per frame.
ovBitmapCost BitmapCost(const ovBitmap* bitmap) {
    ovBitmapCost cost = {};
    if (bitmap->pixels) cost.system = Area(bitmap->width, bitmap->height);
    // With frames and an atlas, the hardware figures come from the atlas and count once. With
    // frames and no atlas, the bitmap's own texture counts frame_count times, so 8 frames on a
    // 64x64 texture give 8 * 16,384 = 131,072 gpu bytes.
    const ovBitmap* source = bitmap->frame_count > 0 && bitmap->atlas ? bitmap->atlas : bitmap;
    int64_t copies = bitmap->frame_count > 0 && !bitmap->atlas ? bitmap->frame_count : 1;
    bool loaded = source->hardware.loaded != 0;
    // A sequence whose own hardware record is not marked loaded still counts as loaded when its
    // first frame is.
    if (!loaded && bitmap->frame_count > 0 && bitmap->frames) loaded = bitmap->frames[0].hardware.loaded != 0;
    // The texture size is filled in even when nothing is loaded, so the listing can show it while
    // gpu and image stay zero.
    cost.texture_width = source->hardware.texture_width;
    cost.texture_height = source->hardware.texture_height;
    if (loaded) {
        cost.gpu = Area(source->hardware.texture_width, source->hardware.texture_height) * copies;
        cost.image = Area(source->pixel_width, source->pixel_height) * copies;
    }
    return cost;
}

struct ovFontCost {
    int64_t system, gpu, image;
};

// A font costs only its atlas. System is counted while the atlas keeps pixels, and image and gpu
// only while its texture is loaded. Image uses the atlas size and gpu the texture size.
ovFontCost FontCost(const ovFont* font) {
    ovFontCost cost = {};
    const ovBitmap& atlas = font->atlas;
    if (atlas.pixels) cost.system = Area(atlas.width, atlas.height);
    if (atlas.hardware.loaded) {
        cost.image = Area(atlas.width, atlas.height);
        cost.gpu = Area(atlas.hardware.texture_width, atlas.hardware.texture_height);
    }
    return cost;
}

// A negative length or one above kLargestCountedSound keeps a sound out of every total; the
// listing reports such sounds as music.
bool CountedSound(const ovSound* sound) { return sound->length >= 0 && sound->length <= kLargestCountedSound; }

// Clamps to 0..INT32_MAX for the int key states; for example 3,221,225,472 bytes becomes
// 2,147,483,647.
int32_t Saturate(int64_t bytes) {
    if (bytes > INT32_MAX) return INT32_MAX;
    return bytes < 0 ? 0 : static_cast<int32_t>(bytes);
}

double Kilobytes(int64_t bytes) { return static_cast<double>(bytes) / 1024.0; }

// One row of the memory-hog ranking; kind points at one of the literals "GFX", "SND" or "FNT".
struct ovUsageEntry {
    std::string name;
    const char* kind;
    int64_t bytes;
    int32_t width, height;
};

}  // namespace

// Walks the used bitmap records, every font slot and the used sound records, skipping null and
// unnamed entries, with the same rules the listing uses.
ovMemoryEstimate OVI_EstimateMemory() {
    ovMemoryEstimate estimate = {};
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        const ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap || !bitmap->name) continue;
        ovBitmapCost cost = BitmapCost(bitmap);
        estimate.system += cost.system;
        estimate.gpu += cost.gpu;
        estimate.image += cost.image;
    }
    for (int32_t i = 0; i < OV_FONT_SLOTS; ++i) {
        const ovFont* font = OVI_FontSlot(i);
        if (!font || !font->name) continue;
        ovFontCost cost = FontCost(font);
        estimate.system += cost.system;
        estimate.gpu += cost.gpu;
        estimate.image += cost.image;
    }
    for (int32_t i = 0; i < OVI_SoundPoolUsed(); ++i) {
        const ovSound* sound = OVI_SoundPoolRecord(i);
        if (sound && sound->name && CountedSound(sound)) estimate.sound += sound->length;
    }
    // Image bytes are not added to total; total is only system, gpu and sound.
    estimate.total = estimate.system + estimate.gpu + estimate.sound;
    return estimate;
}

void OVI_RefreshMemUsageEstimates() {
    ovMemoryEstimate estimate = OVI_EstimateMemory();
    // These key states are what the memory graph and its legend read back.
    ov->SetKeyState(OV_MEMORY_SYSTEM, Saturate(estimate.system));
    ov->SetKeyState(OV_MEMORY_GPU, Saturate(estimate.gpu));
    ov->SetKeyState(OV_MEMORY_IMAGE, Saturate(estimate.image));
    ov->SetKeyState(OV_MEMORY_SOUND, Saturate(estimate.sound));
    ov->SetKeyState(OV_MEMORY_TOTAL, Saturate(estimate.total));
}

void OVI_ListResourceUsage() {
    std::vector<ovUsageEntry> entries;
    int64_t bitmap_bytes = 0, sound_bytes = 0, font_bytes = 0;
    ov->LogLevel(OV_LOG_SYSTEM, "Listing Resource Usage.");

    ov->LogLevel(OV_LOG_SYSTEM, "\nBitmaps:");
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        const ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap || !bitmap->name) continue;
        ovBitmapCost cost = BitmapCost(bitmap);
        // The sysmem column appears only when the bitmap keeps a pixel buffer.
        if (cost.system > 0) {
            ov->Log("Bitmap #%.3d %dx%d '%s' refc=%d sysmem=%.1fKB gpumem=%.1fKB texture=%dx%d", i, bitmap->width,
                    bitmap->height, bitmap->name, bitmap->reference_count, Kilobytes(cost.system),
                    Kilobytes(cost.gpu), cost.texture_width, cost.texture_height);
        } else {
            ov->Log("Bitmap #%.3d %dx%d '%s' refc=%d gpumem=%.1fKB  texture=%dx%d", i, bitmap->width, bitmap->height,
                    bitmap->name, bitmap->reference_count, Kilobytes(cost.gpu), cost.texture_width,
                    cost.texture_height);
        }
        bitmap_bytes += cost.system + cost.gpu;
        // Ranking bytes are system plus gpu; image bytes are not part of them.
        entries.push_back({bitmap->name, "GFX", cost.system + cost.gpu, bitmap->width, bitmap->height});
    }

    ov->LogLevel(OV_LOG_SYSTEM, "\nSounds:");
    for (int32_t i = 0; i < OVI_SoundPoolUsed(); ++i) {
        const ovSound* sound = OVI_SoundPoolRecord(i);
        if (!sound || !sound->name) continue;
        int64_t bytes = 0;
        if (CountedSound(sound)) {
            bytes = sound->length;
            ov->Log("Sound #%.3d '%s' sysmem=%.1fKB", i, sound->name, Kilobytes(bytes));
        } else {
            ov->Log("Assuming Sound #%.3d '%s' is music and not counting its memory", i, sound->name);
        }
        sound_bytes += bytes;
        // Uncounted sounds still get a ranking row with zero bytes, which places them after
        // anything larger.
        entries.push_back({sound->name, "SND", bytes, 0, 0});
    }

    ov->LogLevel(OV_LOG_SYSTEM, "\nFonts:");
    for (int32_t i = 0; i < OV_FONT_SLOTS; ++i) {
        const ovFont* font = OVI_FontSlot(i);
        if (!font || !font->name) continue;
        ovFontCost cost = FontCost(font);
        if (cost.system > 0) {
            ov->Log("Font #%.3d '%s' sysmem=%.1fKB gpumem=%.1fKB ", i, font->name, Kilobytes(cost.system),
                    Kilobytes(cost.gpu));
        } else {
            ov->Log("Font #%.3d '%s' gpumem=%.1fKB ", i, font->name, Kilobytes(cost.gpu));
        }
        font_bytes += cost.system + cost.gpu;
        entries.push_back({font->name, "FNT", cost.system + cost.gpu, font->atlas.width, font->atlas.height});
    }

    ov->LogLevel(OV_LOG_SYSTEM, "Total %.1fKB allocated for bitmaps in (system+gpu) memory.", Kilobytes(bitmap_bytes));
    ov->LogLevel(OV_LOG_SYSTEM, "Total %.1fKB allocated for sounds in system memory.", Kilobytes(sound_bytes));
    ov->LogLevel(OV_LOG_SYSTEM, "Total %.1fKB allocated for fonts in (system+gpu) memory.", Kilobytes(font_bytes));
    ov->LogLevel(OV_LOG_SYSTEM, "Total %.1fKB allocated for all resources.",
                 Kilobytes(bitmap_bytes + sound_bytes + font_bytes));
    ov->LogLevel(OV_LOG_SYSTEM, "ORVEK state size is %.1fKB.", 320.0);

    // stable_sort keeps equal-sized entries in listing order: bitmaps, then sounds, then fonts.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ovUsageEntry& a, const ovUsageEntry& b) { return a.bytes > b.bytes; });
    // At most 50 rows: 12 entries print "TOP12", 80 entries print "TOP50".
    int32_t shown = static_cast<int32_t>(std::min<size_t>(entries.size(), 50));
    ov->Log("TOP%d Memory Hogs", shown);
    for (int32_t rank = 0; rank < shown; ++rank) {
        const ovUsageEntry& entry = entries[rank];
        // Sound rows carry 0x0 and so take the line without a size.
        if (entry.width > 0 || entry.height > 0) {
            ov->Log("#%.3d %s %.0fKB %dx%d %s", rank + 1, entry.kind, Kilobytes(entry.bytes), entry.width, entry.height,
                    entry.name.c_str());
        } else {
            ov->Log("#%.3d %s %.0fKB %s", rank + 1, entry.kind, Kilobytes(entry.bytes), entry.name.c_str());
        }
    }
}

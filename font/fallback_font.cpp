// The global TrueType fallback font: one face kept open for the run, rendering characters a bitmap
// font lacks at that font's size. Rendered glyphs are cached per font and dropped with the font.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "font/font.h"
#include "image/image_loader.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"
#include "resources/upload_queue.h"
#include "system/system.h"

namespace {

// One cache per font that has asked for a fallback glyph, created on first use and found by linear
// search. It owns its glyphs, which FreeGlyph releases when the cache is dropped or the fallback
// shuts down.
struct FallbackCache {
    ovFont* font;
    std::vector<ovFontGlyph*> glyphs;
    int32_t shift;  // rows added to every glyph's offset to reach the font's own baseline
};

// The single open face. FreeType reads the face from the memory buffer passed to
// FT_New_Memory_Face, so `data` must stay allocated until the face is done. `available` becomes
// true only after the charmap selection succeeds.
struct FallbackFont {
    bool available = false;
    std::vector<FallbackCache> caches;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    char file_name[32] = {0};
    uint8_t* data = nullptr;
    size_t size = 0;
};

FallbackFont fallback_font;

// The texture is released first, while hardware.loaded still says the renderer holds one. The
// pixel, name and kerning buffers go with free. The glyph itself goes with delete, matching the
// new in RenderGlyph.
void FreeGlyph(ovFontGlyph* glyph) {
    if (glyph->image.hardware.loaded) OVI_CallRendererToFreeBitmap(&glyph->image.hardware);
    free(glyph->image.pixels);
    free(glyph->image.name);
    free(glyph->kerning);
    delete glyph;
}

void SetPixelSize(float size) {
    long pixels = std::lround(size);
    if (pixels < 1) pixels = 1;
    if (pixels > 65535) pixels = 65535;
    FT_Error error = FT_Set_Pixel_Sizes(fallback_font.face, static_cast<FT_UInt>(pixels), static_cast<FT_UInt>(pixels));
    if (error) ov->LogLevel(OV_LOG_WARNING, "GenerateGlobalFontGlyph::FT_Set_Pixel_Sizes error %d", error);
    FT_Set_Transform(fallback_font.face, nullptr, nullptr);
}

// Generation lifts every glyph of a font so that the tallest one starts two rows down, while this
// face places a glyph by its own top. A letter that sits on the baseline, in the font and rendered
// here, tells how far apart the two baselines are, so that borrowed glyphs line up with the font's.
int32_t BaselineShift(const ovFont* font) {
    // The references are tried in order. The first one that the font has with a non-empty image,
    // and that this face renders with rows, decides the shift.
    for (uint32_t reference : {uint32_t('H'), uint32_t('x'), uint32_t('0')}) {
        const ovFontGlyph* own = nullptr;
        for (int32_t i = 0; i < font->glyph_count && !own; ++i) {
            if (font->glyphs[i].code == reference && font->glyphs[i].image.height > 0) own = &font->glyphs[i];
        }
        if (!own) continue;
        SetPixelSize(static_cast<float>(font->size));
        if (FT_Load_Char(fallback_font.face, reference, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = fallback_font.face->glyph;
        if (slot->bitmap.rows == 0) continue;
        // For example, with size 20, bitmap_top 14 and 14 rows, rendered_bottom is 20. An own
        // glyph with y_offset 4 and height 14 ends at 18, so the shift is -2. Since 2*2 <= 20, -2
        // is kept.
        const int32_t rendered_bottom = font->size - slot->bitmap_top + static_cast<int32_t>(slot->bitmap.rows);
        const int32_t own_bottom = own->y_offset + own->image.height;
        const int32_t shift = own_bottom - rendered_bottom;
        // A reference that disagrees by more than half the size is not the same letter shape.
        return 2 * std::abs(shift) <= font->size ? shift : 0;
    }
    // No reference letter was usable, so borrowed glyphs are placed by the face's own top alone.
    return 0;
}

// Always returns a new glyph. When loading fails, the glyph is returned empty (value-initialized,
// with its code set). The caller caches it like any other, so the same code is not rendered again.
ovFontGlyph* RenderGlyph(uint32_t code, float size, int32_t shift) {
    ov->LogLevel(OV_LOG_INFO, "Adding glyph unicode %d.", static_cast<int>(code));
    SetPixelSize(size);
    FT_Error error;
    auto* glyph = new ovFontGlyph();
    glyph->code = code;
    error = FT_Load_Char(fallback_font.face, code, FT_LOAD_RENDER);
    if (error) {
        ov->LogLevel(OV_LOG_WARNING, "GenerateGlobalFontGlyph::FT_Load_Char unicode %d error %d", static_cast<int>(code),
                     error);
        return glyph;
    }
    const FT_GlyphSlot slot = fallback_font.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t width = static_cast<int32_t>(bitmap.width), height = static_cast<int32_t>(bitmap.rows);
    // Only 8-bit gray bitmaps are copied. An empty bitmap, or one in another mode, leaves the
    // glyph without pixels, but it still gets an offset and an advance.
    if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && OVI_AllocateGlyphPixels(glyph, width, height)) {
        for (int32_t row = 0; row < height; ++row) {
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            uint8_t* target = glyph->image.pixels + static_cast<size_t>(row) * width * 4;
            for (int32_t x = 0; x < width; ++x) {
                // Coverage is scaled by 1.5 and capped: 100 becomes 150, and 200 becomes 255.
                const int32_t alpha = static_cast<int32_t>(source[x] * 1.5f);
                target[x * 4] = target[x * 4 + 1] = target[x * 4 + 2] = 255;
                target[x * 4 + 3] = static_cast<uint8_t>(alpha > 255 ? 255 : alpha);
            }
        }
    }
    // With size 20, bitmap_top 14 and shift -2, the y_offset is 20 - 14 - 2 = 4.
    glyph->y_offset = static_cast<int16_t>(static_cast<int32_t>(size - static_cast<float>(slot->bitmap_top)) + shift);
    const bool wide_stop = code == 0x3002 || code == 0xFF0C;
    // For a glyph 10 wide at size 20, the advance is 10 + 0 + 1 = 11, because 0.5 truncates to 0.
    // For U+3002 or U+FF0C, it is 10 + 8 + 1 = 19.
    glyph->advance = static_cast<int16_t>(glyph->image.width + static_cast<int32_t>((wide_stop ? 0.4f : 0.025f) * size) + 1);
    return glyph;
}

// Uploading happens only with pixels, a renderer implementation, and on the renderer thread.
// Otherwise the glyph stays without a texture until OVI_ReuploadFallbackTextures finds it not
// loaded.
void Upload(ovFontGlyph* glyph) {
    if (!glyph->image.pixels || !ovRender.implementation || !OVI_OnRendererThread()) return;
    if (!glyph->image.name) glyph->image.name = strdup("fallback glyph");
    OVI_CallRendererToLoadBitmap(&glyph->image);
    glyph->image.state = glyph->image.hardware.loaded ? OV_BITMAP_STATE_READY : OV_BITMAP_STATE_NOT_LOADED;
}

}  // namespace

bool OVI_FallbackFontAvailable() { return fallback_font.available; }

// Shuts down any earlier face first, so a second call replaces the face and drops every font's
// cache. The name is cut to 31 characters.
bool OVI_InitFallbackFontFromMemory(const char* name, const uint8_t* data, size_t size) {
    OVI_ShutdownFallbackFont();
    const uint32_t start = sys::Milliseconds();
    std::snprintf(fallback_font.file_name, sizeof fallback_font.file_name, "%s", name ? name : "");
    FT_Error error = FT_Init_FreeType(&fallback_font.library);
    if (error) {
        // Without a library there is nothing to open a face with: the fallback stays unavailable.
        ov->LogLevel(OV_LOG_WARNING, "InitializeGlobalFont::FT_Init_FreeType error %d", error);
        fallback_font.library = nullptr;
        return false;
    }
    // The bytes are copied, so the caller may free its own buffer afterwards, as
    // OVI_CreateFallbackFont does. Allocating at least one byte keeps the pointer non-null when
    // size is 0.
    fallback_font.data = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (!fallback_font.data) return false;
    std::memcpy(fallback_font.data, data, size);
    fallback_font.size = size;
    error = FT_New_Memory_Face(fallback_font.library, fallback_font.data, static_cast<FT_Long>(size), 0, &fallback_font.face);
    if (error) {
        ov->LogLevel(OV_LOG_WARNING, "InitializeGlobalFont::FT_New_Face error %d. Does the font file and path '%s' exist?",
                     error, fallback_font.file_name);
        // The handle is cleared before shutdown so that FT_Done_Face is not called on a face that
        // failed to open.
        fallback_font.face = nullptr;
        OVI_ShutdownFallbackFont();
        return false;
    }
    error = FT_Select_Charmap(fallback_font.face, FT_ENCODING_UNICODE);
    if (error) {
        ov->LogLevel(OV_LOG_WARNING, "InitializeGlobalFont::FT_Select_Charmap error %d", error);
        OVI_ShutdownFallbackFont();
        return false;
    }
    ov->Log("TrueType font '%s' rendering initialized. (%d msecs)", fallback_font.file_name,
            static_cast<int>(sys::Milliseconds() - start));
    fallback_font.available = true;
    return true;
}

// Glyph textures and memory are freed first, then the face before its library, and the bytes only
// after the face that reads them. Every release is guarded or uses free, so calling this with
// nothing open is harmless.
void OVI_ShutdownFallbackFont() {
    for (FallbackCache& cache : fallback_font.caches) {
        for (ovFontGlyph* glyph : cache.glyphs) FreeGlyph(glyph);
    }
    fallback_font.caches.clear();
    if (fallback_font.face) FT_Done_Face(fallback_font.face);
    if (fallback_font.library) FT_Done_FreeType(fallback_font.library);
    free(fallback_font.data);
    fallback_font.face = nullptr;
    fallback_font.library = nullptr;
    fallback_font.data = nullptr;
    fallback_font.size = 0;
    fallback_font.available = false;
}

// Returns null only when the fallback is unavailable or the font is null; otherwise it returns a
// glyph, possibly an empty one. The cache pointer is taken right after push_back, before any other
// insertion could move the vector's elements.
ovFontGlyph* OVI_FallbackGlyph(ovFont* font, uint32_t code) {
    if (!fallback_font.available || !font) return nullptr;
    FallbackCache* cache = nullptr;
    for (FallbackCache& candidate : fallback_font.caches) {
        if (candidate.font == font) cache = &candidate;
    }
    if (!cache) {
        fallback_font.caches.push_back(FallbackCache{font, {}, BaselineShift(font)});
        cache = &fallback_font.caches.back();
    }
    // Codes are matched linearly. A miss renders the glyph at the font's size with the cache's
    // shift, uploads it and stores it.
    for (ovFontGlyph* glyph : cache->glyphs) {
        if (glyph->code == code) return glyph;
    }
    ovFontGlyph* glyph = RenderGlyph(code, static_cast<float>(font->size), cache->shift);
    Upload(glyph);
    cache->glyphs.push_back(glyph);
    return glyph;
}

// At most one cache matches, because OVI_FallbackGlyph adds one only when none is found, so the
// loop returns after the first match.
void OVI_DropFallbackCache(ovFont* font) {
    for (size_t i = 0; i < fallback_font.caches.size(); ++i) {
        if (fallback_font.caches[i].font != font) continue;
        for (ovFontGlyph* glyph : fallback_font.caches[i].glyphs) FreeGlyph(glyph);
        fallback_font.caches.erase(fallback_font.caches.begin() + static_cast<ptrdiff_t>(i));
        return;
    }
}

// Returns 0 both for a font without a cache and for an empty one.
int32_t OVI_FallbackCacheSize(const ovFont* font) {
    for (const FallbackCache& cache : fallback_font.caches) {
        if (cache.font == font) return static_cast<int32_t>(cache.glyphs.size());
    }
    return 0;
}

// Only textures are released; pixels stay, so OVI_ReuploadFallbackTextures can create the textures
// again.
void OVI_FreeFallbackTextures() {
    for (FallbackCache& cache : fallback_font.caches) {
        for (ovFontGlyph* glyph : cache.glyphs) {
            if (glyph->image.hardware.loaded) OVI_CallRendererToFreeBitmap(&glyph->image.hardware);
        }
    }
}

void OVI_ReuploadFallbackTextures() {
    for (FallbackCache& cache : fallback_font.caches) {
        for (ovFontGlyph* glyph : cache.glyphs) {
            if (!glyph->image.hardware.loaded) Upload(glyph);
        }
    }
}

// Tries global.ttf, then fonts/global.ttf. If neither can be read, it returns quietly and the
// fallback stays unavailable. The read buffer is freed because initialization keeps its own copy.
void OVI_CreateFallbackFont() {
    const char* name = "global.ttf";
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!OVI_ReadWholeFile(name, &data, &size)) {
        name = "fonts/global.ttf";
        if (!OVI_ReadWholeFile(name, &data, &size)) return;
    }
    OVI_InitFallbackFontFromMemory(name, data, size);
    free(data);
}

// Renderer stop and start: every font atlas and fallback glyph gives its texture back, and gets a
// new one once the renderer runs again.
void OVI_FreeFontGpuResources() { OVI_FreeFontTextures(); }
void OVI_RestoreFontGpuResources() { OVI_RecreateFontTextures(); }

// The font registry: 32 slots found by name, reference counted, loaded from .mft files (or generated
// from a source definition and saved first), each with one atlas texture.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "data/data_manager.h"
#include "font/font.h"
#include "fs/fs.h"
#include "image/image_loader.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"
#include "resources/bitmap_services.h"
#include "resources/upload_queue.h"
#include "threads/threads.h"

namespace {

// Fixed table of font slots. A slot is in use while its name is non-null, and only the first
// fonts_used entries have ever been handed out, so every scan stops there.
ovFont fonts[OV_FONT_SLOTS];
// Grows by one only when a new font takes the slot just past the last one. Released slots below it
// are reused first, and it never shrinks except in OVI_ResetFontRegistry.
int32_t fonts_used = 0;
// OV_SaveFont calls this to move the finished temporary file over the target.
// OVI_SetFontReplaceFile swaps it, and passing null restores the default.
ovFontReplaceFile replace_file = OVI_DefaultReplaceFile;

const char* NameOf(const ovFont* font) { return font && font->name ? font->name : "(null)"; }
// Names beginning with '!' are never reference counted in either direction: CountReference and
// OV_ReleaseFont both return early for them.
bool Permanent(const char* name) { return name && name[0] == '!'; }

// Adds one reference when a lookup finds an existing font. A font first created by GetFont already
// carries its single GetFont reference, so later GetFont calls on it add nothing. A LoadFont call
// always adds one, and GetFont on a font created by LoadFont adds one each time.
void CountReference(ovFont* font, bool from_get_font) {
    if (Permanent(font->name)) return;
    if (from_get_font && (font->flags & OV_FONT_FLAG_FROM_GETFONT)) return;
    ++font->reference_count;
    if (ovEngine.flags.print_reference_count_changes) {
        if (from_get_font) {
            ov->Log("'%s' ref count++ (GetFont): now %d", font->name, font->reference_count);
        } else {
            ov->Log("'%s' ref count++: now %d", font->name, font->reference_count);
        }
    }
}

// The size override from the resource manifests: a node for the font's name with a height of 2 or
// more rescales size, line height and baseline.
void ApplySizeOverride(ovFont* font) {
    // scale is reset first, so a font with no override, or with a size below 2, reports 1.0.
    // Example: size 16 with a manifest height of 24 gives scale 1.5, line height 20 becomes 30,
    // and baseline 13 becomes 19, truncated from 19.5.
    font->scale = 1.0f;
    ovManifestEntry entry;
    if (font->size < 2 || !OVI_FindManifestEntry(font->name, &entry) || !entry.has_height || entry.height < 2) return;
    const float scale = static_cast<float>(entry.height) / static_cast<float>(font->size);
    font->size = entry.height;
    font->scale = scale;
    font->line_height = static_cast<int32_t>(static_cast<float>(font->line_height) * scale);
    font->baseline = static_cast<int32_t>(static_cast<float>(font->baseline) * scale);
}

// The whole file is read into one buffer, parsed, and freed whether or not parsing succeeded. A
// missing file logs and fails without touching the font.
bool ReadFontFile(ovFont* font, const char* file) {
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!OVI_ReadWholeFile(file, &data, &size)) {
        ov->Log("(not found)");
        return false;
    }
    bool read = OVI_ReadFontFromMemory(font, data, size);
    free(data);
    return read;
}

// For a .mft name the loop runs at most twice. It first tries to read the file; if that fails, it
// generates from source, saves, and loops to read the saved copy, and a second read failure fails
// for good. A name containing "!NONE" succeeds with the empty glyph table already in place.
bool LoadFontFile(ovFont* font) {
    const char* name = font->name;
    bool generated = false;
    for (;;) {
        if (std::strstr(name, "!NONE")) return true;
        if (std::strstr(name, ".mft")) {
            if (!ReadFontFile(font, name)) {
                // Only a failed read of a file generated earlier in this same call ends the load.
                // A first failure falls through to generation.
                if (generated) return false;
            } else {
                ApplySizeOverride(font);
                ov->Log("Font size %dpx.", font->size);
                return true;
            }
        }
        // Generation runs at most once per call. Failing it, or arriving here after a generated
        // file could not be read back, ends the load.
        if (generated || !OVI_GenerateFontFromSource(font, 1.0f)) {
            ov->Log("Failed: bad or unfound font file '%s'", name);
            return false;
        }
        generated = true;
        if (!std::strstr(name, ".mft")) {
            // Only .mft names are read back; other names keep the generated glyphs.
            ApplySizeOverride(font);
            return true;
        }
        // A bare name has no folder to be written to: the search paths say where it would go (and
        // where the read that follows finds it).
        const char* target = OVI_LocateInSearchPaths(name, false);
        // When the save succeeds the loop runs again and reads the saved file, so the glyphs in
        // memory then come from the stored form.
        if (!OV_SaveFont(font, target ? target : name)) {
            // The generated glyphs are complete even when they could not be stored.
            ApplySizeOverride(font);
            ov->Log("Font size %dpx.", font->size);
            return true;
        }
    }
}

// Returns an existing font with the same name, comparing the hash first and then the text, or
// fills a free slot and loads it. A load failure only shows a popup: the slot stays registered and
// is returned, possibly with empty glyphs.
ovFont* FindOrLoad(const char* name, bool from_get_font) {
    if (!name) return nullptr;
    // The lock is held through the load: another thread asking for the same name waits until the
    // font is complete instead of receiving a half-loaded record.
    ovScopedLock lock(OV_LOCK_GET_FONT);
    const int32_t hash = OVI_FontNameHash(name);
    for (int32_t i = 0; i < fonts_used; ++i) {
        ovFont* font = &fonts[i];
        if (font->name && font->name_hash == hash && std::strcmp(font->name, name) == 0) {
            CountReference(font, from_get_font);
            return font;
        }
    }
    // Takes the lowest released slot below fonts_used, or else the slot just past it. With all
    // OV_FONT_SLOTS slots named, the request fails.
    int32_t index = 0;
    while (index < fonts_used && fonts[index].name) ++index;
    if (index >= OV_FONT_SLOTS) {
        ov->ShowPopup(OV_LOG_WARNING, "Out of free fonts.");
        return nullptr;
    }
    if (index == fonts_used) ++fonts_used;
    ovFont* font = &fonts[index];
    // The slot is cleared completely. A released slot already had its glyph array and atlas freed
    // and its pointers nulled by OVI_FONTS_ReleaseFont.
    std::memset(font, 0, sizeof *font);
    font->name = strdup(name);
    // A failed name copy leaves the slot with a null name, so the next search counts it as free.
    if (!font->name) return nullptr;
    font->name_hash = hash;
    font->resource_kind = 3;
    font->slot_index = index;
    // The new font starts with one reference for this caller, whichever entry point was used.
    font->reference_count = 1;
    font->scale = 1.0f;
    if (from_get_font) font->flags |= OV_FONT_FLAG_FROM_GETFONT;
    if (ovEngine.flags.print_reference_count_changes) {
        ov->Log(from_get_font ? "'%s' ref count = 1 (GetFont)" : "'%s' ref count = 1", name);
    }
    ov->Log(from_get_font ? "..caching font '%s'" : "..caching font '%s' ", name);
    font->cache_mode = OV_CACHE_GPU;
    // 256 empty glyphs with codes 0 to 255 are in place before loading, so a "!NONE" font or a
    // failed load still has an 8-bit table.
    OVI_ResetFontGlyphs(font, 256);
    if (!LoadFontFile(font)) ov->ShowPopup(OV_LOG_WARNING, "Unable to load font '%s'.", name);
    // GetFont rebuilds the atlas by calling OV_RecreateFontAtlas directly; LoadFont goes through
    // the ov table entry instead.
    if (from_get_font) {
        OV_RecreateFontAtlas(font);
    } else {
        ov->RecreateFontAtlas(font);
    }
    return font;
}

// Every glyph with pixels draws from the font's single atlas texture, and its hardware fields are
// copies of the atlas's. This must therefore run again whenever the atlas texture is loaded, freed
// or replaced. Glyphs without pixels are left as they are.
void GiveGlyphsAtlasTexture(ovFont* font) {
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        ovBitmapHardwareData& hardware = font->glyphs[i].image.hardware;
        if (!font->glyphs[i].image.pixels) continue;
        hardware.texture = font->atlas.hardware.texture;
        hardware.texture_width = font->atlas.hardware.texture_width;
        hardware.texture_height = font->atlas.hardware.texture_height;
        hardware.loaded = font->atlas.hardware.loaded;
        // The draw calls take only ready bitmaps with a texture.
        font->glyphs[i].image.state = hardware.loaded ? OV_BITMAP_STATE_READY : OV_BITMAP_STATE_NOT_LOADED;
    }
}

// Uploads a packed atlas on the renderer thread and hands its texture to the glyphs.
void UploadAtlas(ovFont* font) {
    // Runs either directly from OV_RecreateFontAtlas on the renderer thread or as the uploader the
    // queue calls. A released font (null name) or one with nothing packed is skipped.
    if (!font || !font->name || !font->atlas.pixels) return;
    // Any earlier texture is freed before the new one is loaded, so a re-upload does not hold two
    // textures for one font.
    if (font->atlas.hardware.loaded) OVI_CallRendererToFreeBitmap(&font->atlas.hardware);
    OVI_CallRendererToLoadBitmap(&font->atlas);
    GiveGlyphsAtlasTexture(font);
}

// GPU memory is freed on the renderer thread; from any other thread the release is queued instead.
// The CPU-side pixels and names are freed here at once, and the zeroed atlas is what UploadAtlas
// and later FreeAtlas calls test.
void FreeAtlas(ovFont* font) {
    if (font->atlas.hardware.loaded || font->atlas.hardware.texture) {
        if (OVI_OnRendererThread()) {
            OVI_CallRendererToFreeBitmap(&font->atlas.hardware);
        } else {
            OVI_QueueBitmapHardwareDataRelease(&font->atlas);
        }
    }
    free(font->atlas.pixels);
    free(font->atlas.name);
    free(font->atlas.source_name);
    std::memset(&font->atlas, 0, sizeof font->atlas);
}

// Runs only for an 8-bit, 256-glyph table. Each lowercase letter without pixels gets a full copy
// of its uppercase glyph, e.g. 'a' (97) from 'A' (65). The lowercase glyph keeps its own kerning
// row, filled from the uppercase row, and every glyph's kerning toward the lowercase letter is set
// to its kerning toward the uppercase one.
void CopyUppercaseToLowercase(ovFont* font) {
    if (font->utf8 || font->glyph_count != 256) return;
    for (int32_t lower = 'a'; lower <= 'z'; ++lower) {
        const int32_t upper = lower - 32;
        ovFontGlyph* target = &font->glyphs[lower];
        const ovFontGlyph* source = &font->glyphs[upper];
        if (target->image.pixels || !source->image.pixels) continue;
        // The struct copy below overwrites the kerning pointer. The target's own row is saved
        // first so it is neither lost nor shared with the source.
        int8_t* own_kerning = target->kerning;
        free(target->image.pixels);
        *target = *source;
        target->code = static_cast<uint32_t>(lower);
        // The lowercase glyph shares the uppercase pixels through its own copy, so each glyph owns
        // what it frees.
        const size_t bytes = static_cast<size_t>(source->image.pixel_width) * source->image.pixel_height * 4;
        target->image.pixels = static_cast<uint8_t*>(malloc(bytes));
        if (target->image.pixels) {
            std::memcpy(target->image.pixels, source->image.pixels, bytes);
        } else {
            target->image.width = target->image.height = target->image.pixel_width = target->image.pixel_height = 0;
        }
        // The copied name pointer would belong to the source glyph, so the lowercase glyph gets
        // none.
        target->image.name = nullptr;
        target->kerning = own_kerning;
        if (target->kerning && source->kerning) std::memcpy(target->kerning, source->kerning, 256);
        for (int32_t i = 0; i < 256; ++i) {
            if (font->glyphs[i].kerning) font->glyphs[i].kerning[lower] = font->glyphs[i].kerning[upper];
        }
    }
}

// Writes in pieces of at most 1 MiB (1 << 20 bytes) and stops at the first short write; for
// example, 2.5 MiB takes three writes. Once the file is open it is closed on every path.
bool WriteAll(const char* file_name, const std::vector<uint8_t>& bytes) {
    ovFileHandle* file = ov->OpenFile(file_name, "wb");
    if (!file) return false;
    size_t at = 0;
    bool ok = true;
    while (ok && at < bytes.size()) {
        const size_t chunk = bytes.size() - at > (1u << 20) ? (1u << 20) : bytes.size() - at;
        ok = ov->WriteFile(bytes.data() + at, static_cast<int32_t>(chunk), file) == static_cast<int32_t>(chunk);
        at += chunk;
    }
    ov->CloseFile(file);
    return ok;
}

}  // namespace

// ---- Glyph arrays ----------------------------------------------------------------------------------

void OVI_FreeGlyphArray(ovFontGlyph* glyphs, int32_t count) {
    // Frees each glyph's kerning row and pixels, then the array itself. A null array is accepted,
    // and count must be the array's length.
    if (!glyphs) return;
    for (int32_t i = 0; i < count; ++i) {
        free(glyphs[i].kerning);
        free(glyphs[i].image.pixels);
    }
    free(glyphs);
}

// Sets codes_ascending only when the codes strictly increase. Any repeat or drop clears it, so
// OVI_FindGlyph scans instead of searching by halves. Zero or one glyph counts as ascending.
void OVI_UpdateGlyphOrder(ovFont* font) {
    font->codes_ascending = 1;
    for (int32_t i = 1; i < font->glyph_count; ++i) {
        if (font->glyphs[i - 1].code >= font->glyphs[i].code) {
            font->codes_ascending = 0;
            return;
        }
    }
}

// Frees the old table first; a count of 0 or less leaves the font with no glyphs and succeeds. New
// glyphs are zeroed and numbered 0 to count-1, which the 8-bit direct lookup in OVI_FindGlyph
// relies on.
bool OVI_ResetFontGlyphs(ovFont* font, int32_t count) {
    font->codes_ascending = 0;  // callers may change the codes; they call OVI_UpdateGlyphOrder
    OVI_FreeGlyphArray(font->glyphs, font->glyph_count);
    font->glyphs = nullptr;
    font->glyph_count = 0;
    if (count <= 0) return true;
    font->glyphs = static_cast<ovFontGlyph*>(calloc(static_cast<size_t>(count), sizeof(ovFontGlyph)));
    if (!font->glyphs) return false;
    font->glyph_count = count;
    for (int32_t i = 0; i < count; ++i) font->glyphs[i].code = static_cast<uint32_t>(i);
    return true;
}

bool OVI_AllocateGlyphPixels(ovFontGlyph* glyph, int32_t width, int32_t height, bool zeroed) {
    // The old pixels are freed and the size cleared before any check, so a failed call leaves an
    // empty glyph rather than stale dimensions.
    free(glyph->image.pixels);
    glyph->image.pixels = nullptr;
    glyph->image.width = glyph->image.pixel_width = 0;
    glyph->image.height = glyph->image.pixel_height = 0;
    if (width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    // Example: 65535 x 65535 x 4 is about 17.2 GB, which is past the size_t range of a 32-bit
    // build but not of a 64-bit one.
    if (bytes > static_cast<size_t>(-1)) return false;  // more than a 32-bit process can address
    glyph->image.pixels = static_cast<uint8_t*>(zeroed ? calloc(static_cast<size_t>(bytes), 1) : malloc(static_cast<size_t>(bytes)));
    if (!glyph->image.pixels) return false;
    glyph->image.width = glyph->image.pixel_width = width;
    glyph->image.height = glyph->image.pixel_height = height;
    glyph->image.flags |= OV_BITMAP_FLAG_ALPHA;
    return true;
}

void OVI_SetFontReplaceFile(ovFontReplaceFile function) {
    replace_file = function ? function : OVI_DefaultReplaceFile;
}

// ---- Registry --------------------------------------------------------------------------------------

int32_t OVI_FontNameHash(const char* name) {
    // Multiply-by-37 hash over the bytes, wrapping at 32 bits; for example, "ab" gives 97 * 37 +
    // 98 = 3687. Equal hashes still need the string compare in FindOrLoad.
    uint32_t hash = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) hash = hash * 37u + *c;
    return static_cast<int32_t>(hash);
}

// Returns null outside 0 to OV_FONT_SLOTS-1. Slots past fonts_used and released slots are returned
// as well, with a null name.
ovFont* OVI_FontSlot(int32_t index) { return index >= 0 && index < OV_FONT_SLOTS ? &fonts[index] : nullptr; }

// Tears the font down whatever its reference count, and takes no lock itself; OV_ReleaseFont and
// OVI_ResetFontRegistry call it while holding OV_LOCK_GET_FONT. The queued upload and fallback
// cache are dropped while the font is still intact, and the null name at the end marks the slot
// free for FindOrLoad.
void OVI_FONTS_ReleaseFont(ovFont* font) {
    if (!font) {
        ov->ShowPopup(OV_LOG_WARNING, "Trying to release null font in OVI_FONTS_ReleaseFont.");
        return;
    }
    ov->LogLevel(OV_LOG_INFO, "Releasing font '%s'...", NameOf(font));
    OVI_RemoveQueuedFont(font);
    OVI_DropFallbackCache(font);
    FreeAtlas(font);
    OVI_FreeGlyphArray(font->glyphs, font->glyph_count);
    font->glyphs = nullptr;
    font->glyph_count = 0;
    free(font->name);
    font->name = nullptr;
}

void OVI_ResetFontRegistry() {
    ovScopedLock lock(OV_LOCK_GET_FONT);
    // Released slots below fonts_used are zeroed too, so the whole used range is cleared before
    // fonts_used returns to 0.
    for (int32_t i = 0; i < fonts_used; ++i) {
        if (fonts[i].name) OVI_FONTS_ReleaseFont(&fonts[i]);
        std::memset(&fonts[i], 0, sizeof fonts[i]);
    }
    fonts_used = 0;
}

ovFontGlyph* OVI_FindGlyph(ovFont* font, uint32_t code) {
    if (!font) return nullptr;
    // Fast path for 8-bit fonts, where glyph i normally has code i. The code is still checked
    // because a loaded file may store other codes.
    if (!font->utf8 && font->glyph_count == 256 && code < 256 && font->glyphs[code].code == code) {
        return &font->glyphs[code];
    }
    if (font->codes_ascending) {
        // Strictly ascending codes: the one match a scan would find is where the search by halves ends.
        int32_t low = 0, high = font->glyph_count;
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (font->glyphs[middle].code < code) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low < font->glyph_count && font->glyphs[low].code == code) return &font->glyphs[low];
    } else {
        for (int32_t i = 0; i < font->glyph_count; ++i) {
            if (font->glyphs[i].code == code) return &font->glyphs[i];
        }
    }
    // A miss goes to the fallback font when one is available; only without one is the popup shown
    // and null returned. The character itself is printed only for codes 32 to 127.
    if (OVI_FallbackFontAvailable()) return OVI_FallbackGlyph(font, code);
    ov->ShowPopup(OV_LOG_WARNING, "Font '%s' Missing unicode %d (0x%x) ('%c')", NameOf(font), static_cast<int>(code),
                  code, static_cast<int>(code < 128 && code >= 32 ? code : '?'));
    return nullptr;
}

void OVI_FreeFontTextures() {
    for (int32_t i = 0; i < fonts_used; ++i) {
        ovFont* font = &fonts[i];
        // Fonts without a loaded atlas are skipped. For the others, the glyphs take the atlas's
        // hardware fields again as the free left them, so they do not keep the old texture values.
        if (!font->name || !font->atlas.hardware.loaded) continue;
        OVI_CallRendererToFreeBitmap(&font->atlas.hardware);
        GiveGlyphsAtlasTexture(font);
    }
    OVI_FreeFallbackTextures();
}

void OVI_RecreateFontTextures() {
    for (int32_t i = 0; i < fonts_used; ++i) {
        // Rebuilds each named font's atlas from its glyph pixels, which stay in memory while only
        // the textures are freed.
        if (fonts[i].name) OV_RecreateFontAtlas(&fonts[i]);
    }
    OVI_ReuploadFallbackTextures();
}

// ---- API slots -------------------------------------------------------------------------------------

ovFont* OV_CALL OV_GetFont(const char* name) { return FindOrLoad(name, true); }

// Differs from OV_GetFont only in reference counting and in how the atlas is rebuilt after a new
// load.
ovFont* OV_CALL OV_LoadFont(const char* name) { return FindOrLoad(name, false); }

// Packs, in table order, up to OV_FONT_ATLAS_GLYPH_LIMIT glyphs that have pixels into a new atlas;
// the rest are counted, warned about and left out. Returns true even when nothing was packed or
// packing failed, and false only for a null or released font or a size below 1.
bool OV_CALL OV_RecreateFontAtlas(ovFont* font) {
    if (!font || !font->name || font->size < 1) return false;
    std::vector<ovBitmap*> images;
    int32_t with_pixels = 0;
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        ovBitmap* image = &font->glyphs[i].image;
        if (!image->pixels || image->width < 1 || image->height < 1) continue;
        ++with_pixels;
        if (static_cast<int32_t>(images.size()) < OV_FONT_ATLAS_GLYPH_LIMIT) images.push_back(image);
    }
    if (with_pixels > OV_FONT_ATLAS_GLYPH_LIMIT) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "OVI_RecreateFontAtlas too many glyphs (%d) in font '%s' for bitmap buffer. Ignoring some of them.",
                      with_pixels, font->name);
    }
    // The queue's uploader is registered once, on the first atlas build, before this function
    // queues any font.
    static bool uploader_set = false;
    if (!uploader_set) {
        OVI_SetFontPageUploader(UploadAtlas);
        uploader_set = true;
    }
    // The old atlas is freed whether or not the new packing succeeds, so a failed pack leaves the
    // font with no atlas.
    FreeAtlas(font);
    if (!images.empty() && OVI_PackBitmaps(&font->atlas, images.data(), static_cast<int32_t>(images.size()))) {
        font->atlas.state = OV_BITMAP_STATE_NOT_LOADED;
        // Off the renderer thread the font is queued for UploadAtlas. Queueing a font that is
        // already queued is refused and only logged.
        if (OVI_OnRendererThread()) {
            if (ovRender.implementation) UploadAtlas(font);
        } else if (!OVI_QueueFontUpload(font)) {
            ov->LogLevel(OV_LOG_WARNING, "Font '%s' already exists in upload queue, not adding twice.", font->name);
        }
    }
    // Runs on every rebuild, but copies only into lowercase glyphs that still have no pixels, so
    // once they are filled, later calls leave them as they are.
    CopyUppercaseToLowercase(font);
    return true;
}

// The lock is taken before the name test, so a concurrent load or release cannot change the slot
// mid-check. With reference counting off, the font is torn down at once. With it on, reaching zero
// only logs hibernation and keeps the font loaded, and a count below zero is clamped to 0 with a
// warning.
void OV_CALL OV_ReleaseFont(ovFont* font) {
    if (!font) {
        ov->ShowPopup(OV_LOG_WARNING, "Trying to release a null font.");
        return;
    }
    ovScopedLock lock(OV_LOCK_GET_FONT);
    if (!font->name) return;
    if (!ovEngine.flags.reference_counting) {
        OVI_FONTS_ReleaseFont(font);
        return;
    }
    if (Permanent(font->name)) return;
    --font->reference_count;
    if (ovEngine.flags.print_reference_count_changes) {
        ov->Log("ReleaseFont '%s' ref count--: now %d", font->name, font->reference_count);
    }
    if ((font->flags & OV_FONT_FLAG_FROM_GETFONT) && font->reference_count == 0) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "Releasing font '%s' too many times: ref counting will get messed up. NOTE: font has been "
                      "accessed using GetFont which increses ref count by 1 once.",
                      font->name);
    }
    if (font->reference_count < 0) {
        font->reference_count = 0;
        ov->ShowPopup(OV_LOG_WARNING, "Font '%s' reference count less than zero.", font->name);
    }
    if (font->reference_count == 0) ov->Log("Hibernating Font '%s'..", font->name);
}

// Saves in version 6 form through OVI_WriteFontToMemory; for example, "fonts/a.mft" is first
// written as "fonts/a.mft.tmp". On failure the temporary file is deleted if the platform provides
// DeleteFile.
bool OV_CALL OV_SaveFont(ovFont* font, const char* path) {
    if (!font || !path) return false;
    ov->Log("..saving font '%s'..", path);
    // Written beside the target and moved over it only when complete: a failed write never leaves a
    // damaged font behind.
    const std::string temporary = std::string(path) + ".tmp";
    const std::vector<uint8_t> bytes = OVI_WriteFontToMemory(font);
    bool saved = WriteAll(temporary.c_str(), bytes) && replace_file(temporary.c_str(), path);
    if (!saved) {
        if (ov->DeleteFile) ov->DeleteFile(temporary.c_str());
        ov->ShowPopup(OV_LOG_WARNING, "Failed to save font '%s'", path);
        return false;
    }
    return true;
}

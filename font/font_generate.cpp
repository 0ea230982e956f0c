// Font generation from a source definition (the font's name + ".xml"): TrueType rendering through
// FreeType for 8-bit and UTF-8 character sets, spacing, automatic kerning and the colour effect.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/engine.h"
#include "data/data_manager.h"
#include "font/font.h"
#include "font/text_layout.h"
#include "image/image_loader.h"

namespace {

const char* Setting(const ovDataArray* settings, const char* node, const char* name) {
    return settings ? OVI_GetNodeParameter(settings, node, name) : nullptr;
}

float ParseScale(const char* text) {
    if (!text) return 1.0f;
    const char* slash = std::strchr(text, '/');
    if (slash) {
        const double denominator = std::atof(slash + 1);
        return denominator != 0.0 ? static_cast<float>(std::atof(text) / denominator) : 0.0f;
    }
    return static_cast<float>(std::atof(text));
}

std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
}

bool ParseHexColor(const char* text, float rgba[4]) {
    if (!text) return false;
    ovTextLayout* scratch = nullptr;
    (void)scratch;
    if (*text == '#') ++text;
    const size_t length = std::strlen(text);
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    for (int pair = 0; pair < 4; ++pair) {
        const char high = static_cast<size_t>(pair * 2) < length ? text[pair * 2] : '0';
        const char low = static_cast<size_t>(pair * 2 + 1) < length ? text[pair * 2 + 1] : '0';
        rgba[pair] = static_cast<float>(digit(high) * 16 + digit(low)) / 255.0f;
    }
    if (length < 8) rgba[3] = 1.0f;
    return true;
}

// Marks the code points of the translation file and the always-present ASCII set.
void BuildUtf8CharacterSet(ovFont* font, const char* strings_file, const ovDatabase* source) {
    std::vector<uint8_t> marked(65536, 0);
    if (strings_file) {
        const ovDatabase* strings = OVI_GetDatabase(strings_file);
        const ovDataArray* array = strings ? OVI_FindArray(strings, "STRINGS") : nullptr;
        for (int32_t n = 0; array && n < array->node_count; ++n) {
            const ovDataNode* node = array->nodes[n];
            const char* from = OVI_GetParameter(node, "from");
            if (!from) from = OVI_GetParameter(node, "id");
            if (!from) {
                ov->ShowPopup(OV_LOG_WARNING, "XML '%s' array 'STRINGS' doesn't contain nodes with id and to parameters.",
                              strings_file);
                continue;
            }
            for (const unsigned char* c = reinterpret_cast<const unsigned char*>(from); *c; ++c) marked[*c] = 1;
            const char* to = OVI_GetParameter(node, "to");
            if (!to) continue;
            std::vector<uint32_t> codes(std::strlen(to) + 1);
            const int32_t count = OVI_DecodeUtf8(to, static_cast<int32_t>(std::strlen(to)), codes.data(),
                                                 static_cast<int32_t>(codes.size()));
            for (int32_t i = 0; i < count; ++i) {
                if (codes[i] >= 65536) {
                    ov->ShowPopup(OV_LOG_WARNING, "UTF32 %d out of range in OVI_CreateFontGlyphsArrayFromStrings in translation '%s'",
                                  static_cast<int>(codes[i]), to);
                    continue;
                }
                marked[codes[i]] = 1;
            }
        }
    }
    for (uint32_t c = 32; c <= 122; ++c) {
        if (c != 37 && c != 58 && c != 59 && c != 64 && c != 96) marked[c] = 1;
    }
    const ovDataArray* additional = source ? OVI_FindArray(source, "additional_utf_characters") : nullptr;
    for (int32_t n = 0; additional && n < additional->node_count; ++n) {
        const char* id = additional->nodes[n]->id;
        if (!id || !id[0]) continue;
        uint32_t code = 0;
        if (OVI_DecodeUtf8(id, static_cast<int32_t>(std::strlen(id)), &code, 1) != 1) continue;
        // The same range check as the translated texts: the table has 65536 entries.
        if (code >= 65536) {
            ov->ShowPopup(OV_LOG_WARNING, "UTF32 %d out of range in OVI_CreateFontGlyphsArrayFromStrings in translation '%s'",
                          static_cast<int>(code), id);
            continue;
        }
        marked[code] = 1;
    }
    int32_t count = 0;
    for (uint8_t m : marked) count += m;
    OVI_ResetFontGlyphs(font, count);
    int32_t at = 0;
    for (uint32_t c = 0; c < 65536; ++c) {
        if (marked[c]) font->glyphs[at++].code = c;
    }
    font->utf8 = 1;
}

// Pixels are R, G, B, A bytes: the colour is the low three bytes of each little-endian word, alpha
// the high byte.
constexpr uint32_t kColourBits = 0x00FFFFFFu;

// Whether every pixel's colour is white, whatever its alpha.
bool AllColoursWhite(const uint8_t* pixels, size_t count) {
    size_t p = 0;
    uint32_t all = 0xFFFFFFFFu;
#if defined(__SSE2__)
    __m128i words = _mm_set1_epi32(-1);
    for (; p + 4 <= count; p += 4) {
        words = _mm_and_si128(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + p * 4)));
    }
    words = _mm_and_si128(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2)));
    words = _mm_and_si128(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(2, 3, 0, 1)));
    all = static_cast<uint32_t>(_mm_cvtsi128_si32(words));
#endif
    for (; p < count; ++p) {
        uint32_t word;
        std::memcpy(&word, pixels + p * 4, 4);
        all &= word;
    }
    return (all & kColourBits) == kColourBits;
}

// Alpha of 4 or less becomes 0: such faint edges only blur the glyph.
void ClearFaintAlpha(uint8_t* pixels, size_t count) {
    size_t p = 0;
#if defined(__SSE2__)
    const __m128i faint = _mm_set1_epi32(4), colour = _mm_set1_epi32(static_cast<int32_t>(kColourBits));
    for (; p + 4 <= count; p += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(pixels + p * 4);
        const __m128i words = _mm_loadu_si128(at);
        const __m128i kept = _mm_or_si128(_mm_cmpgt_epi32(_mm_srli_epi32(words, 24), faint), colour);
        _mm_storeu_si128(at, _mm_and_si128(words, kept));
    }
#endif
    for (; p < count; ++p) {
        uint32_t word;
        std::memcpy(&word, pixels + p * 4, 4);
        word &= (word >> 24) <= 4 ? kColourBits : 0xFFFFFFFFu;
        std::memcpy(pixels + p * 4, &word, 4);
    }
}

void FillTransparentColor(ovFontGlyph* glyph) {
    uint8_t* pixels = glyph->image.pixels;
    if (!pixels) return;
    // Rendered TrueType glyphs are white everywhere: filling would change nothing.
    const size_t count = static_cast<size_t>(glyph->image.pixel_width) * glyph->image.pixel_height;
    if (!AllColoursWhite(pixels, count)) OVI_BleedTransparentPixels(pixels, glyph->image.pixel_width, glyph->image.pixel_height);
}

// FreeType coverage as white R, G, B, A pixels whose alpha is the coverage times 1.5, rounded down
// and at most 255.
void CoverageToWhitePixels(const uint8_t* coverage, uint8_t* pixels, int32_t count) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi8(-1), low_bits = _mm_set1_epi8(0x7F);
    auto sixteen = [&](int32_t at) {
        const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + at));
        // value * 1.5 rounded down is value + value / 2; the saturating add stops at 255.
        const __m128i alpha = _mm_adds_epu8(value, _mm_and_si128(_mm_srli_epi16(value, 1), low_bits));
        const __m128i low = _mm_unpacklo_epi8(white, alpha), high = _mm_unpackhi_epi8(white, alpha);
        __m128i* out = reinterpret_cast<__m128i*>(pixels + static_cast<size_t>(at) * 4);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(white, low));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(white, low));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(white, high));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(white, high));
    };
    if (count >= 16) {
        for (; x + 16 <= count; x += 16) sixteen(x);
        // The last pixels once more, overlapping the block before: the same bytes again.
        if (x < count) sixteen(count - 16);
        return;
    }
#endif
    for (; x < count; ++x) {
        const uint32_t alpha = coverage[x] + (coverage[x] >> 1u);
        const uint32_t word = kColourBits | ((alpha > 255 ? 255u : alpha) << 24);
        std::memcpy(pixels + static_cast<size_t>(x) * 4, &word, 4);
    }
}

void ApplyEffect(ovFont* font, const ovDataNode* node) {
    float top[4] = {1, 0, 0, 1}, bottom[4] = {0, 0, 1, 1};
    ParseHexColor(OVI_GetParameter(node, "color_top"), top);
    ParseHexColor(OVI_GetParameter(node, "color_bottom"), bottom);
    const bool memory_bgra = OVI_PixelByteOrder() == 1;
    if (font->size <= 0) return;
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        if (!glyph.image.pixels) continue;
        for (int32_t row = 0; row < glyph.image.height; ++row) {
            const float c = static_cast<float>(row + glyph.y_offset) / static_cast<float>(font->size);
            const float d = 1.0f - c;
            uint8_t rgb[3];
            for (int k = 0; k < 3; ++k) {
                float value = (d * bottom[k] + c * top[k]) * 255.0f;
                value = value < 0 ? 0 : (value > 255 ? 255 : value);
                rgb[k] = static_cast<uint8_t>(value);
            }
            uint8_t* p = glyph.image.pixels + static_cast<size_t>(row) * glyph.image.pixel_width * 4;
            // Written in the engine's in-memory byte order so the colours stay right on every renderer.
            for (int32_t x = 0; x < glyph.image.width; ++x, p += 4) {
                p[0] = memory_bgra ? rgb[2] : rgb[0];
                p[1] = rgb[1];
                p[2] = memory_bgra ? rgb[0] : rgb[2];
            }
        }
    }
}

// Glyphs side by side on a sheet: columns with a visible pixel form blocks, a glyph spans one or more
// blocks. Fills the font's glyphs from the `glyphs` nodes; false (with its report) when the sheet
// and the list disagree.
bool ExtractSheetGlyphs(ovFont* font, ovBitmap* sheet, const ovDataArray* nodes, int32_t scaled_spacing, float caller_scale) {
    const char* name = font->name ? font->name : "unknown";
    const int32_t width = sheet->pixel_width, height = sheet->pixel_height;
    OVI_BleedTransparentPixels(sheet->pixels, width, height);
    auto alpha = [&](int32_t x, int32_t y) { return sheet->pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
    int32_t first_row = -1, last_row = -1;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (alpha(x, y) > 0) {
                if (first_row < 0) first_row = y;
                last_row = y;
                break;
            }
        }
    }
    if (first_row < 0) {
        ov->ShowPopup(OV_LOG_WARNING, "No pixels found in font '%s' input bitmap.", name);
        return false;
    }
    std::vector<uint8_t> used(static_cast<size_t>(width), 0);
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = first_row; y <= last_row && !used[x]; ++y) used[x] = alpha(x, y) > 0;
    }
    int32_t cursor = 0;
    for (int32_t n = 0; n < nodes->node_count; ++n) {
        const ovDataNode* node = nodes->nodes[n];
        if (!node->id) {
            ov->ShowPopup(OV_LOG_WARNING, "No id defined for glyph #%d in font '%s'", n, name);
            continue;
        }
        const int32_t id = std::atoi(node->id);
        if (id < 32 || id > 255) {
            ov->ShowPopup(OV_LOG_WARNING, "Font '%s' Glyph #%d index %d is out of bounds", name, n, id);
            continue;
        }
        ovFontGlyph& glyph = font->glyphs[id];
        const char* spacing_text = OVI_GetParameter(node, "spacing");
        const float spacing = spacing_text ? static_cast<float>(std::atof(spacing_text)) : 0.0f;
        int32_t f = static_cast<int32_t>(spacing * caller_scale + 0.5f);
        if (spacing > 0 && f < 1) f = 1;
        const char* span_text = OVI_GetParameter(node, "span");
        const int32_t span = span_text ? std::atoi(span_text) : 1;
        if (span == 0) {
            glyph.x_offset = 0;
            glyph.advance = static_cast<int16_t>(scaled_spacing + f);
            continue;
        }
        // Empty columns up to the right edge count as the end of the sheet too.
        while (cursor < width && !used[cursor]) ++cursor;
        if (cursor >= width) {
            ov->ShowPopup(OV_LOG_WARNING, "Input bitmap for '%s' contains %d glyphs LESS than the XML definition file!", name,
                          nodes->node_count - n);
            return false;
        }
        const int32_t start = cursor;
        for (int32_t block = 0; block < span && cursor < width; ++block) {
            while (cursor < width && !used[cursor]) ++cursor;
            while (cursor < width && used[cursor]) ++cursor;
        }
        const int32_t end = cursor;  // one past the glyph's last column
        int32_t top = -1, bottom = -1;
        for (int32_t y = first_row; y <= last_row; ++y) {
            for (int32_t x = start; x < end; ++x) {
                if (alpha(x, y) > 0) {
                    if (top < 0) top = y;
                    bottom = y + 1;
                    break;
                }
            }
        }
        if (bottom <= top) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "Sanity check failed for glyph (%d/%d): glyph_end_y <= glyph_start_y (%d <= %d). X0=%d X1=%d. Hint: "
                          "check the (\") character on different inputs.",
                          n, id, bottom, top, start, end);
            return false;
        }
        if (!OVI_AllocateGlyphPixels(&glyph, end - start, bottom - top)) return false;
        for (int32_t y = top; y < bottom; ++y) {
            std::memcpy(glyph.image.pixels + static_cast<size_t>(y - top) * (end - start) * 4,
                        sheet->pixels + (static_cast<size_t>(y) * width + start) * 4, static_cast<size_t>(end - start) * 4);
        }
        glyph.x_offset = 0;
        glyph.y_offset = static_cast<int16_t>(top - first_row);
        glyph.advance = static_cast<int16_t>((end - start) + scaled_spacing + f);
    }
    int32_t left_over = 0;
    for (int32_t x = cursor; x < width; ++x) {
        if (used[x] && (x == cursor || !used[x - 1])) ++left_over;
    }
    if (left_over > 0) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "Input bitmap for '%s' has %d unused pixel blocks - all glyphs may not have been read properly! Hint: "
                      "check the (\") character on different inputs.",
                      name, left_over);
    }
    return true;
}

// The glyph sheet: the INPUT node closest to the generation scale, loaded and resized to it.
bool GenerateFromSheet(ovFont* font, const ovDataArray* settings, const ovDataArray* nodes, const std::string& source_name,
                       float scale, int32_t scaled_spacing, float caller_scale) {
    const char* bad_settings = "Array 'settings' is missing or has bad parms - see specifications.";
    const char* bad_glyphs = "Array 'glyphs' is missing or has bad parms - see specifications.";
    const ovDataNode* chosen = nullptr;
    float chosen_scale = 1.0f;
    bool exact = false;
    for (int32_t n = 0; n < settings->node_count && !exact; ++n) {
        const ovDataNode* node = settings->nodes[n];
        if (!node->id || std::strncmp(node->id, "INPUT", 5) != 0) continue;
        float node_scale = 1.0f;
        if (node->id[5] == '@') {
            std::string text;
            for (const char* c = node->id + 6; *c; ++c) {
                if (*c != 'x' && *c != 'X') text += *c;
            }
            node_scale = ParseScale(text.c_str());
        } else if (node->id[5] != 0) {
            continue;
        }
        if (std::fabs(node_scale - scale) < 0.01f) {
            chosen = node;
            chosen_scale = node_scale;
            exact = true;
        } else if (!chosen || (node_scale > chosen_scale && scale > chosen_scale)) {
            chosen = node;
            chosen_scale = node_scale;
        }
    }
    if (!chosen) return false;
    if (!exact) ov->Log("Selecting bitmap input '%s' for scale %.2fx (closest match).", chosen->id, static_cast<double>(scale));
    float adjusted = chosen_scale > 0.0f ? scale / chosen_scale : 1.0f;
    if (std::fabs(adjusted - 1.0f) < 0.01f) adjusted = 1.0f;
    ov->Log("Adjusted scale with %s is %g.", chosen->id, static_cast<double>(adjusted));
    const char* file = OVI_GetParameter(chosen, "bitmap");
    std::string path = file ? file : "";
    if (!OVI_FileExists(path.c_str())) path = FolderOf(source_name.c_str()) + "/" + path;
    ovBitmap sheet;
    std::memset(&sheet, 0, sizeof sheet);
    ImageLoaderImp* loader = OVI_GetImageLoader();
    if (!file || !loader || !loader->LoadImage(&sheet, path.c_str()) || !sheet.pixels) {
        ov->ShowPopup(OV_LOG_WARNING, "Unable to open image file '%s'. Make sure the file '%s' exist.", file ? file : "",
                      path.c_str());
        ov->ShowPopup(OV_LOG_WARNING, "Failed to generate font from source '%s': %s", source_name.c_str(), bad_settings);
        if (loader) loader->FreeImagePixels(&sheet);
        return false;
    }
    if (std::fabs(adjusted - 1.0f) >= 1e-6f) {
        ovBitmap resized;
        std::memset(&resized, 0, sizeof resized);
        if (OVI_CreateImageResized(&resized, &sheet, static_cast<int32_t>(sheet.pixel_width * adjusted),
                                   static_cast<int32_t>(sheet.pixel_height * adjusted))) {
            loader->FreeImagePixels(&sheet);
            sheet = resized;
        }
    }
    OVI_ResetFontGlyphs(font, 256);
    font->utf8 = 0;
    const bool extracted = nodes && ExtractSheetGlyphs(font, &sheet, nodes, scaled_spacing, caller_scale);
    free(sheet.pixels);
    free(sheet.name);
    if (!extracted) {
        ov->ShowPopup(OV_LOG_WARNING, "Failed to generate font from source '%s': %s", source_name.c_str(), bad_glyphs);
        return false;
    }
    return true;
}

}  // namespace

bool OVI_CreateFontGlyphBitmapsFromTTF(const char* file, ovFont* font, int32_t size, const char* style) {
    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        // Nothing can be rendered without the library; the failed handle is never used.
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_Init_FreeType error %d", error);
        return false;
    }
    uint8_t* data = nullptr;
    size_t data_size = 0;
    FT_Face face = nullptr;
    if (OVI_ReadWholeFile(file, &data, &data_size)) {
        error = data_size ? FT_New_Memory_Face(library, data, static_cast<FT_Long>(data_size), 0, &face) : 1;
    } else {
        // Not among the game's files: FreeType opens the native file itself and reads only the parts
        // it needs, instead of a copy of all of it.
        error = FT_New_Face(library, file, 0, &face);
    }
    if (error) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_New_Face error %d. Does the font file and path '%s' exist?",
                      error, file);
        FT_Done_FreeType(library);
        free(data);
        return false;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_Select_Charmap error %d", error);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        free(data);
        return false;
    }
    const FT_UInt pixels = static_cast<FT_UInt>(size < 1 ? 1 : (size > 65535 ? 65535 : size));
    error = FT_Set_Pixel_Sizes(face, pixels, pixels);
    if (error) ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_Set_Pixel_Sizes error %d", error);
    FT_Set_Transform(face, nullptr, nullptr);
    const bool all_caps = style && std::strstr(style, "ALL_CAPS");
    if (style && std::strstr(style, "BOLD")) face->style_flags |= FT_STYLE_FLAG_BOLD;
    if (style && std::strstr(style, "ITALIC")) face->style_flags |= FT_STYLE_FLAG_ITALIC;
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        uint32_t code = glyph.code;
        if (all_caps && code >= 97 && code <= 122) code -= 32;
        // What FT_Load_Char does, keeping the index: a glyph the font lacks is left empty.
        const FT_UInt index = FT_Get_Char_Index(face, code);
        error = FT_Load_Glyph(face, index, FT_LOAD_RENDER);
        if (error) {
            ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_Load_Char unicode %d error %d",
                          static_cast<int>(code), error);
            continue;
        }
        if ((code == glyph.code ? index : FT_Get_Char_Index(face, glyph.code)) == 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int32_t width = static_cast<int32_t>(bitmap.width), height = static_cast<int32_t>(bitmap.rows);
        if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
            OVI_AllocateGlyphPixels(&glyph, width, height, false)) {
            if (bitmap.pitch == width && static_cast<int64_t>(width) * height <= INT32_MAX) {
                CoverageToWhitePixels(bitmap.buffer, glyph.image.pixels, width * height);  // rows without padding
            } else {
                for (int32_t row = 0; row < height; ++row) {
                    CoverageToWhitePixels(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
                                          glyph.image.pixels + static_cast<size_t>(row) * width * 4, width);
                }
            }
        }
        glyph.x_offset = 0;
        glyph.y_offset = static_cast<int16_t>(size - slot->bitmap_top);
        glyph.advance = static_cast<int16_t>(glyph.code <= 255 ? glyph.image.width - 1 : glyph.image.width + 1);
        glyph.kerning = nullptr;
        if (glyph.code == 32) glyph.advance = static_cast<int16_t>(static_cast<int32_t>(size * 0.4f));
        if (glyph.code == 0x3002 || glyph.code == 0xFF0C) glyph.advance = static_cast<int16_t>(glyph.advance + static_cast<int32_t>(size * 0.4f));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    free(data);
    return true;
}

namespace {

// A row without a solid pixel gets a gap far beyond any glyph width, so that sums with it never win
// and the search needs no branch. Gaps are 16-bit: two of them still add up without overflow, and
// eight rows go through one vector operation.
constexpr int16_t kNoPixel = 16383;
// Glyphs up to this width keep every real gap, and every sum with a missing row, below 32767.
constexpr int32_t kWidestKernedGlyph = kNoPixel;

// Rows of kNoPixel after the last row of every gap list, so that a search may read a whole vector
// past its last row: a padding row sums to at least kNoPixel, which never wins.
constexpr int32_t kGapPadding = 8;

// Glyphs up to this width have every gap, and the widest pair's limit, below 255: their gaps fit in
// bytes, with 255 for a row without a solid pixel, and a byte sum that stops at 255 still finds the
// same smallest sum.
constexpr int32_t kWidestByteGlyph = 254;
constexpr uint8_t kNoPixelByte = 255;
// The byte search keeps a row of gaps for every row of the line from the highest glyph's top to the
// lowest glyph's bottom; lines taller than this (glyphs placed far apart) go pair by pair instead.
constexpr int32_t kTallestByteLine = 4096;

// Kerning values are kept within this much either way.
constexpr int32_t kKerningLimit = 120;

// The smallest gaps_left[i] + gaps_right[i] over the rows, and never more than `limit`. Both lists
// must be readable kGapPadding - 1 rows past `rows`.
int32_t SmallestGapSum(const int16_t* gaps_left, const int16_t* gaps_right, int32_t rows, int32_t limit) {
#if defined(__SSE2__)
    __m128i least = _mm_set1_epi16(static_cast<int16_t>(limit));
    for (int32_t row = 0; row < rows; row += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gaps_left + row));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gaps_right + row));
        least = _mm_min_epi16(least, _mm_add_epi16(a, b));
    }
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_epi16(least, _mm_shufflelo_epi16(least, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<int16_t>(_mm_cvtsi128_si32(least));
#else
    int32_t smallest = limit;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t sum = gaps_left[row] + gaps_right[row];
        smallest = sum < smallest ? sum : smallest;
    }
    return smallest;
#endif
}

// The first and last column of a row of R, G, B, A pixels whose alpha reaches `limit` (0 to 256);
// false when none does.
bool SolidColumns(const uint8_t* pixels, int32_t width, int32_t limit, int32_t* first, int32_t* last) {
#if defined(__SSE2__)
    if (width >= 4) {
        // Four pixels at a time, from the left until one is solid, then from the right; the four at
        // either end may overlap their neighbours.
        const __m128i below = _mm_set1_epi32(limit - 1);
        auto solid = [&](int32_t x) {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + static_cast<size_t>(x) * 4));
            return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_srli_epi32(words, 24), below)));
        };
        int32_t x = 0, mask = 0;
        for (;; x += 4) {
            if (x > width - 4) x = width - 4;
            mask = solid(x);
            if (mask || x == width - 4) break;
        }
        if (!mask) return false;
        *first = x + __builtin_ctz(static_cast<unsigned>(mask));
        // A solid pixel lies at *first: the scan from the right stops there at the latest.
        for (x = width - 4;; x = x > 4 ? x - 4 : 0) {
            mask = solid(x);
            if (mask) break;
        }
        *last = x + 31 - __builtin_clz(static_cast<unsigned>(mask));
        return true;
    }
#endif
    int32_t found_first = -1, found_last = -1;
    for (int32_t x = 0; x < width; ++x) {
        if (pixels[static_cast<size_t>(x) * 4 + 3] >= limit) {
            if (found_first < 0) found_first = x;
            found_last = x;
        }
    }
    *first = found_first;
    *last = found_last;
    return found_first >= 0;
}

// A glyph that takes part in the pair search, with its gaps per row: columns from the right edge to
// the rightmost solid pixel and from the left edge to the leftmost one.
struct Shaped {
    int32_t glyph;
    int32_t width, top, bottom;     // rows top..bottom - 1 in the line's coordinates
    int32_t least_right, least_left;  // the smallest gaps of any row
    const int16_t* right_gaps;      // indexed by the row in the line's coordinates
    const int16_t* left_gaps;
    int8_t* kerning;
};

// A pair whose value had to be kept within kKerningLimit.
struct Clamped {
    int32_t left, right, value;
};

void ReportClamped(const Clamped& pair) {
    ov->ShowPopup(OV_LOG_WARNING,
                  "Sanity check fail: OVI_DetermineKernPairs for chars #%d and #%d has too large padding (%d) "
                  "and kern_padding (%d) total. Total needs to fit into 8-bit signed int in selected mft format!",
                  pair.left, pair.right, pair.value, 0);
}

// The value of every pair, one pair at a time, for glyphs of any width.
void KernPairByPair(const std::vector<Shaped>& shaped) {
    for (const Shaped& left : shaped) {
        for (const Shaped& right : shaped) {
            const int32_t m = (left.width < right.width ? left.width : right.width) - 1;
            // A row outside either glyph, or empty in either, sums to at least m: only rows that both
            // glyphs cover with solid pixels can come closer, and none comes closer than the sum of
            // the two glyphs' least gaps.
            int32_t smallest = m;
            if (left.least_right + right.least_left < m) {
                const int32_t first = left.top > right.top ? left.top : right.top;
                const int32_t last = left.bottom < right.bottom ? left.bottom : right.bottom;
                if (last > first) {
                    smallest = SmallestGapSum(left.right_gaps + first, right.left_gaps + first, last - first, m);
                }
            }
            int32_t value = -(m < smallest ? m : smallest);
            if (value > kKerningLimit || value < -kKerningLimit) {
                ReportClamped({left.glyph, right.glyph, value});
                // Kept within the signed byte instead of wrapping around to the opposite sign.
                value = value > kKerningLimit ? kKerningLimit : -kKerningLimit;
            }
            right.kerning[left.glyph] = static_cast<int8_t>(value);
        }
    }
}

// For each of `count` left glyphs (a multiple of 16): the smallest of its limit, the right glyph's
// limit and, over `rows` rows, the left glyph's right gap in that row plus the right glyph's left gap
// there. `gaps` holds the left glyphs' gaps row by row, `stride` apart; own_gaps the right glyph's,
// each 16 times. Sums stop at 255, so a row with 255 on either side changes nothing.
void SmallestSums(const uint8_t* limits, uint8_t own_limit, const uint8_t* gaps, size_t stride, const uint8_t* own_gaps,
                  int32_t rows, int32_t count, uint8_t* smallest) {
#if defined(__SSE2__)
    const __m128i own_limits = _mm_set1_epi8(static_cast<char>(own_limit));
    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    auto store = [](uint8_t* at, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value); };
    int32_t i = 0;
    // Sixty-four left glyphs at a time through every row, the running minimums kept in registers.
    for (; i + 64 <= count; i += 64) {
        __m128i least0 = _mm_min_epu8(load(limits + i), own_limits), least1 = _mm_min_epu8(load(limits + i + 16), own_limits);
        __m128i least2 = _mm_min_epu8(load(limits + i + 32), own_limits), least3 = _mm_min_epu8(load(limits + i + 48), own_limits);
        const uint8_t* row = gaps + i;
        const uint8_t* own = own_gaps;
        for (int32_t r = 0; r < rows; ++r, row += stride, own += 16) {
            const __m128i add = load(own);
            least0 = _mm_min_epu8(least0, _mm_adds_epu8(load(row), add));
            least1 = _mm_min_epu8(least1, _mm_adds_epu8(load(row + 16), add));
            least2 = _mm_min_epu8(least2, _mm_adds_epu8(load(row + 32), add));
            least3 = _mm_min_epu8(least3, _mm_adds_epu8(load(row + 48), add));
        }
        store(smallest + i, least0);
        store(smallest + i + 16, least1);
        store(smallest + i + 32, least2);
        store(smallest + i + 48, least3);
    }
    for (; i < count; i += 16) {
        __m128i least = _mm_min_epu8(load(limits + i), own_limits);
        const uint8_t* row = gaps + i;
        const uint8_t* own = own_gaps;
        for (int32_t r = 0; r < rows; ++r, row += stride, own += 16) least = _mm_min_epu8(least, _mm_adds_epu8(load(row), load(own)));
        store(smallest + i, least);
    }
#else
    for (int32_t i = 0; i < count; ++i) smallest[i] = limits[i] < own_limit ? limits[i] : own_limit;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = gaps + r * stride;
        const int32_t own = own_gaps[static_cast<size_t>(r) * 16];
        for (int32_t i = 0; i < count; ++i) {
            const int32_t sum = row[i] + own;
            if (sum < smallest[i]) smallest[i] = static_cast<uint8_t>(sum);
        }
    }
#endif
}

// The same values as KernPairByPair for glyphs up to kWidestByteGlyph wide, one right glyph against
// every left glyph at once: each row the right glyph covers with a solid pixel adds its left gap to
// the right gaps of all left glyphs in that row, and each left glyph keeps its smallest sum. Left
// glyphs are laid out by glyph index from the first shaped one; the glyphs between that do not take
// part get a limit of 0, which is their value.
void KernAgainstAllLeftGlyphs(const std::vector<Shaped>& shaped) {
    const int32_t first_glyph = shaped.front().glyph;
    const int32_t span = shaped.back().glyph + 1 - first_glyph;
    const int32_t stride = (span + 15) & ~15;
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const Shaped& glyph : shaped) {
        top = glyph.top < top ? glyph.top : top;
        bottom = glyph.bottom > bottom ? glyph.bottom : bottom;
    }
    // Row by row of the line, the right gap of every left glyph.
    std::vector<uint8_t> right_gaps(static_cast<size_t>(bottom - top) * stride, kNoPixelByte);
    std::vector<uint8_t> limits(static_cast<size_t>(stride), 0);  // width - 1
    for (const Shaped& left : shaped) {
        const int32_t column = left.glyph - first_glyph;
        limits[column] = static_cast<uint8_t>(left.width - 1);
        for (int32_t row = left.top; row < left.bottom; ++row) {
            if (left.right_gaps[row] != kNoPixel) {
                right_gaps[static_cast<size_t>(row - top) * stride + column] = static_cast<uint8_t>(left.right_gaps[row]);
            }
        }
    }
    std::vector<uint8_t> smallest(static_cast<size_t>(stride));
    std::vector<uint8_t> own_gaps;
    std::vector<Clamped> clamped;
    for (const Shaped& right : shaped) {
        own_gaps.clear();
        for (int32_t row = right.top; row < right.bottom; ++row) {
            const int16_t gap = right.left_gaps[row];
            own_gaps.insert(own_gaps.end(), 16, gap == kNoPixel ? kNoPixelByte : static_cast<uint8_t>(gap));
        }
        SmallestSums(limits.data(), static_cast<uint8_t>(right.width - 1),
                     right_gaps.data() + static_cast<size_t>(right.top - top) * stride, static_cast<size_t>(stride),
                     own_gaps.data(), right.bottom - right.top, stride, smallest.data());
        int8_t* kerning = right.kerning + first_glyph;
        uint8_t largest = 0;
        for (int32_t i = 0; i < span; ++i) largest = smallest[i] > largest ? smallest[i] : largest;
        if (largest <= kKerningLimit) {
            for (int32_t i = 0; i < span; ++i) kerning[i] = static_cast<int8_t>(-static_cast<int32_t>(smallest[i]));
            continue;
        }
        for (int32_t i = 0; i < span; ++i) {
            int32_t value = -static_cast<int32_t>(smallest[i]);
            if (value < -kKerningLimit) {
                clamped.push_back({first_glyph + i, right.glyph, value});
                value = -kKerningLimit;
            }
            kerning[i] = static_cast<int8_t>(value);
        }
    }
    // Reported in the order of the pair-by-pair search: by left glyph, then by right glyph.
    std::sort(clamped.begin(), clamped.end(), [](const Clamped& a, const Clamped& b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
    });
    for (const Clamped& pair : clamped) ReportClamped(pair);
}

}  // namespace

void OVI_DetermineKernPairs(ovFont* font, float threshold) {
    const int32_t count = font->glyph_count;
    int32_t limit = static_cast<int32_t>(std::ceil(threshold * 255.0f - 1e-4f));
    limit = limit < 0 ? 0 : (limit > 256 ? 256 : limit);  // alpha is 0..255 either way
    auto skip = [](uint32_t code) { return code == ' ' || code == '-' || code == '_'; };
    // Pairs where either glyph has no image (or one too wide to measure), or is a space, dash or
    // underscore, kern by 0; only the glyphs with images take part in the search, each with what
    // the search reads of it side by side.
    std::vector<int16_t> gaps;
    std::vector<Shaped> shaped;
    std::vector<size_t> gaps_at;
    bool narrow = true;
    for (int32_t g = 0; g < count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        if (!glyph.kerning) continue;
        std::memset(glyph.kerning, 0, static_cast<size_t>(count));
        const ovBitmap& image = glyph.image;
        if (skip(glyph.code) || !image.pixels || image.width < 1 || image.height < 1 || image.width > kWidestKernedGlyph) {
            continue;
        }
        // Right gaps, then left gaps, each with its padding rows.
        const size_t rows = static_cast<size_t>(image.height) + kGapPadding;
        gaps_at.push_back(gaps.size());
        gaps.resize(gaps.size() + 2 * rows, kNoPixel);
        int16_t* right_gaps = gaps.data() + gaps_at.back();
        int16_t* left_gaps = right_gaps + rows;
        int32_t right = INT32_MAX, left = INT32_MAX;
        for (int32_t row = 0; row < image.height; ++row) {
            int32_t first, last;
            if (!SolidColumns(image.pixels + static_cast<size_t>(row) * image.pixel_width * 4, image.width, limit, &first, &last)) {
                continue;
            }
            left_gaps[row] = static_cast<int16_t>(first);
            right_gaps[row] = static_cast<int16_t>(image.width - 1 - last);
            if (right_gaps[row] < right) right = right_gaps[row];
            if (left_gaps[row] < left) left = left_gaps[row];
        }
        // A glyph without a solid pixel keeps the least gap of the padding rows.
        if (right == INT32_MAX) right = left = kNoPixel;
        if (image.width > kWidestByteGlyph) narrow = false;
        shaped.push_back({g, image.width, glyph.y_offset, glyph.y_offset + image.height, right, left, nullptr, nullptr,
                          glyph.kerning});
    }
    if (shaped.empty()) return;
    // The gap lists stay where they are from here on: point each glyph at its own, in the line's rows.
    for (size_t i = 0; i < shaped.size(); ++i) {
        const int16_t* right_gaps = gaps.data() + gaps_at[i];
        const size_t rows = static_cast<size_t>(shaped[i].bottom - shaped[i].top) + kGapPadding;
        shaped[i].right_gaps = right_gaps - shaped[i].top;
        shaped[i].left_gaps = right_gaps + rows - shaped[i].top;
    }
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const Shaped& glyph : shaped) {
        top = glyph.top < top ? glyph.top : top;
        bottom = glyph.bottom > bottom ? glyph.bottom : bottom;
    }
    if (narrow && bottom - top <= kTallestByteLine) {
        KernAgainstAllLeftGlyphs(shaped);
    } else {
        KernPairByPair(shaped);
    }
}

void OVI_FinishGeneratedGlyphs(ovFont* font) {
    // Colour under transparent pixels (so filtering never bleeds black), faint alpha cleared, and one
    // kerning table per glyph in 8-bit fonts.
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        FillTransparentColor(&glyph);
        if (glyph.image.pixels) {
            ClearFaintAlpha(glyph.image.pixels, static_cast<size_t>(glyph.image.pixel_width) * glyph.image.pixel_height);
        }
        free(glyph.kerning);
        glyph.kerning = font->utf8 ? nullptr : static_cast<int8_t*>(calloc(static_cast<size_t>(font->glyph_count), 1));
    }
}

bool OVI_GenerateFontFromSource(ovFont* font, float caller_scale) {
    if (!font || !font->name) return false;
    const std::string source_name = std::string(font->name) + ".xml";
    ov->Log("Attempting to generate font from source '%s'", source_name.c_str());
    const char* reason = nullptr;
    const ovDatabase* source = OVI_GetDatabase(source_name.c_str());
    const ovDataArray* settings = nullptr;
    if (!source || source->array_count == 0) {
        reason = "Database not found or doesn't contain any arrays.";
    } else if (!(settings = OVI_FindArray(source, "settings"))) {
        reason = "Array 'settings' is missing or has bad parms - see specifications.";
    }
    if (reason) {
        ov->ShowPopup(OV_LOG_WARNING, "Failed to generate font from source '%s': %s", source_name.c_str(), reason);
        return false;
    }
    float scale = caller_scale * (Setting(settings, "OUTPUT", "scale") ? ParseScale(Setting(settings, "OUTPUT", "scale")) : 1.0f);
    if (scale < 0.001f || scale > 10.0f) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_GenerateFontFromSource: scale factor %g for font %s is invalid. Use values > 0 and < 10.",
                      static_cast<double>(scale), font->name);
        scale = 1.0f;
    }
    const char* spacing_text = Setting(settings, "SPACING", "value");
    const int32_t spacing = spacing_text ? std::atoi(spacing_text) : 0;
    int32_t scaled_spacing = static_cast<int32_t>(static_cast<float>(spacing) * scale + 0.4f);
    if (spacing > 0 && scaled_spacing < 1) scaled_spacing = 1;
    const char* tags = Setting(settings, "TAGS", "value");
    const char* threshold_text = Setting(settings, "AUTO_KERN_THRESHOLD", "value");
    const float threshold = threshold_text ? static_cast<float>(std::atof(threshold_text)) : 0.75f;
    const char* padding_text = Setting(settings, "LINE_PADDING_OFFSET", "value");
    const int32_t line_padding = padding_text ? static_cast<int32_t>(std::atof(padding_text)) : 0;
    const ovDataArray* glyph_nodes = OVI_FindArray(source, "glyphs");
    const char* ttf = Setting(settings, "INPUT", "ttf");
    const char* sheet = Setting(settings, "INPUT", "bitmap");
    const bool truetype = ttf != nullptr;
    if (truetype) {
        ov->Log("Using TTF source font '%s'.", ttf);
        std::string ttf_path = ttf;
        if (!OVI_FileExists(ttf)) {
            ttf_path = FolderOf(source_name.c_str()) + "/" + ttf;
            if (!OVI_FileExists(ttf_path.c_str())) ov->ShowPopup(OV_LOG_WARNING, "Unable to find font source file %s", ttf);
        }
        const char* strings = Setting(settings, "INPUT", "strings");
        if (strings) {
            ov->Log("Using input strings from '%s'.", strings);
            std::string strings_path;
            if (strings[0] != '!') {
                strings_path = strings;
                if (!OVI_FileExists(strings)) {
                    std::string beside_source = FolderOf(source_name.c_str()) + "/" + strings;
                    std::string beside_ttf = FolderOf(ttf_path.c_str()) + "/" + strings;
                    if (OVI_FileExists(beside_source.c_str())) {
                        strings_path = beside_source;
                    } else if (OVI_FileExists(beside_ttf.c_str())) {
                        strings_path = beside_ttf;
                    } else {
                        ov->ShowPopup(OV_LOG_ERROR, "Unable to find font language strings xml source file %s", strings);
                        strings_path.clear();
                    }
                }
            }
            BuildUtf8CharacterSet(font, strings_path.empty() ? nullptr : strings_path.c_str(), source);
        } else {
            OVI_ResetFontGlyphs(font, 256);
            font->utf8 = 0;
            if (glyph_nodes && glyph_nodes->node_count > 0) {
                for (int32_t i = 0; i < 256; ++i) font->glyphs[i].code = 0;
                for (int32_t n = 0; n < glyph_nodes->node_count; ++n) {
                    const char* id = glyph_nodes->nodes[n]->id;
                    const int32_t code = id ? std::atoi(id) : 0;
                    if (code > 0 && code < 256) font->glyphs[code].code = static_cast<uint32_t>(code);
                }
            }
        }
        const char* size_text = Setting(settings, "INPUT", "size_px");
        const float size_px = size_text ? static_cast<float>(std::atof(size_text)) : 22.0f;
        const int32_t size = static_cast<int32_t>(std::lround(size_px * scale));
        if (!OVI_CreateFontGlyphBitmapsFromTTF(ttf_path.c_str(), font, size, Setting(settings, "INPUT", "style"))) {
            return false;
        }
        font->size = size;
        for (int32_t n = 0; glyph_nodes && n < glyph_nodes->node_count; ++n) {
            const ovDataNode* node = glyph_nodes->nodes[n];
            if (!node->id) {
                ov->ShowPopup(OV_LOG_WARNING, "No id defined for glyph #%d in font '%s'", n, font->name);
                continue;
            }
            const uint32_t code = static_cast<uint32_t>(std::atoi(node->id));
            const char* node_spacing = OVI_GetParameter(node, "spacing");
            const int32_t total = spacing + (node_spacing ? std::atoi(node_spacing) : 0);
            int32_t g = static_cast<int32_t>(static_cast<float>(total) * caller_scale + 0.6f);
            if (g <= 0 && total > 0) g = 1;
            const char* span = OVI_GetParameter(node, "span");
            for (int32_t i = 0; i < font->glyph_count; ++i) {
                if (font->glyphs[i].code != code) continue;
                if (span && std::atoi(span) == 0) {
                    font->glyphs[i].x_offset = 0;
                    font->glyphs[i].advance = static_cast<int16_t>(g);
                } else {
                    font->glyphs[i].advance = static_cast<int16_t>(font->glyphs[i].advance + g);
                }
                break;
            }
        }
    } else if (sheet) {
        if (!GenerateFromSheet(font, settings, glyph_nodes, source_name, scale, scaled_spacing, caller_scale)) return false;
    }
    OVI_FinishGeneratedGlyphs(font);
    if (!(tags && std::strstr(tags, "DISABLE_KERN_PAIRING"))) OVI_DetermineKernPairs(font, threshold);
    if (font->utf8) {
        for (int32_t g = 0; g < font->glyph_count; ++g) {
            if (font->glyphs[g].code > 255) font->glyphs[g].advance = static_cast<int16_t>(font->glyphs[g].advance + scaled_spacing);
        }
    }
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        if (font->glyphs[g].image.height > font->size) font->size = font->glyphs[g].image.height;
    }
    const ovDataArray* effects = OVI_FindArray(source, "effects");
    for (int32_t n = 0; effects && n < effects->node_count; ++n) ApplyEffect(font, effects->nodes[n]);
    for (int32_t n = 0; glyph_nodes && n < glyph_nodes->node_count; ++n) {
        const ovDataNode* node = glyph_nodes->nodes[n];
        const char* node_tags = OVI_GetParameter(node, "tags");
        if (!node->id || !node_tags || !std::strstr(node_tags, "DISABLE_AUTOKERN")) continue;
        const int32_t index = std::atoi(node->id);
        if (index < 0 || index >= font->glyph_count) continue;
        if (font->glyphs[index].kerning) std::memset(font->glyphs[index].kerning, 0, static_cast<size_t>(font->glyph_count));
        for (int32_t g = 0; g < font->glyph_count; ++g) {
            if (font->glyphs[g].kerning) font->glyphs[g].kerning[index] = 0;
        }
    }
    int32_t highest = font->size;
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        if (font->glyphs[g].image.pixels && font->glyphs[g].y_offset < highest) highest = font->glyphs[g].y_offset;
    }
    if (highest > 1) {
        for (int32_t g = 0; g < font->glyph_count; ++g) {
            if (font->glyphs[g].image.pixels) font->glyphs[g].y_offset = static_cast<int16_t>(font->glyphs[g].y_offset - (highest - 2));
        }
    }
    font->baseline = truetype ? static_cast<int32_t>(std::lround(font->size * 0.9)) : font->size - 2;
    font->line_height = font->size + line_padding;
    OVI_UpdateGlyphOrder(font);
    return true;
}

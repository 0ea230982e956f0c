// Font generation from a source definition (the font's name + ".xml"): TrueType rendering through
// FreeType for 8-bit and UTF-8 character sets, spacing, automatic kerning and the colour effect.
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

void FillTransparentColor(ovFontGlyph* glyph) {
    uint8_t* pixels = glyph->image.pixels;
    if (!pixels) return;
    // Rendered TrueType glyphs are white everywhere: filling would change nothing.
    // Pixels are R, G, B, A bytes: the colour is the low three bytes of each little-endian word.
    const size_t count = static_cast<size_t>(glyph->image.pixel_width) * glyph->image.pixel_height;
    uint32_t all = 0xFFFFFFFFu;
    for (size_t p = 0; p < count; ++p) {
        uint32_t word;
        std::memcpy(&word, pixels + p * 4, 4);
        all &= word;
    }
    const bool uniform = (all & 0x00FFFFFFu) == 0x00FFFFFFu;
    if (!uniform) OVI_BleedTransparentPixels(pixels, glyph->image.pixel_width, glyph->image.pixel_height);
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
    if (!OVI_ReadWholeFile(file, &data, &data_size)) {
        FILE* native = std::fopen(file, "rb");
        if (native) {
            std::fseek(native, 0, SEEK_END);
            long length = std::ftell(native);
            std::fseek(native, 0, SEEK_SET);
            data = static_cast<uint8_t*>(malloc(length > 0 ? static_cast<size_t>(length) : 1));
            if (data && length > 0 && std::fread(data, 1, static_cast<size_t>(length), native) == static_cast<size_t>(length)) {
                data_size = static_cast<size_t>(length);
            }
            std::fclose(native);
        }
    }
    error = data && data_size ? FT_New_Memory_Face(library, data, static_cast<FT_Long>(data_size), 0, &face) : 1;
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
        error = FT_Load_Char(face, code, FT_LOAD_RENDER);
        if (error) {
            ov->ShowPopup(OV_LOG_WARNING, "OVI_CreateFontGlyphBitmapsFromTTF::FT_Load_Char unicode %d error %d",
                          static_cast<int>(code), error);
            continue;
        }
        if (FT_Get_Char_Index(face, glyph.code) == 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int32_t width = static_cast<int32_t>(bitmap.width), height = static_cast<int32_t>(bitmap.rows);
        if (width > 0 && height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && OVI_AllocateGlyphPixels(&glyph, width, height)) {
            for (int32_t row = 0; row < height; ++row) {
                const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                uint8_t* target = glyph.image.pixels + static_cast<size_t>(row) * width * 4;
                for (int32_t x = 0; x < width; ++x) {
                    const int32_t alpha = static_cast<int32_t>(source[x] * 1.5f);
                    target[x * 4] = target[x * 4 + 1] = target[x * 4 + 2] = 255;
                    target[x * 4 + 3] = static_cast<uint8_t>(alpha > 255 ? 255 : alpha);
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

}  // namespace

void OVI_DetermineKernPairs(ovFont* font, float threshold) {
    const int32_t count = font->glyph_count;
    const int32_t limit = static_cast<int32_t>(std::ceil(threshold * 255.0f - 1e-4f));
    // Per glyph and row: columns from the right edge to the rightmost solid pixel, and from the left
    // edge to the leftmost one.
    std::vector<std::vector<int16_t>> right_gap(static_cast<size_t>(count)), left_gap(static_cast<size_t>(count));
    for (int32_t g = 0; g < count; ++g) {
        const ovBitmap& image = font->glyphs[g].image;
        if (!image.pixels || image.width > kWidestKernedGlyph) continue;
        right_gap[g].assign(static_cast<size_t>(image.height) + kGapPadding, kNoPixel);
        left_gap[g].assign(static_cast<size_t>(image.height) + kGapPadding, kNoPixel);
        for (int32_t row = 0; row < image.height; ++row) {
            const uint8_t* p = image.pixels + static_cast<size_t>(row) * image.pixel_width * 4;
            for (int32_t x = 0; x < image.width; ++x) {
                if (p[x * 4 + 3] >= limit) {
                    if (left_gap[g][row] == kNoPixel) left_gap[g][row] = static_cast<int16_t>(x);
                    right_gap[g][row] = static_cast<int16_t>(image.width - 1 - x);
                }
            }
        }
    }
    auto skip = [](uint32_t code) { return code == ' ' || code == '-' || code == '_'; };
    // Pairs where either glyph has no image (or one too wide to measure), or is a space, dash or
    // underscore, kern by 0; only the glyphs with images take part in the search, each with what
    // the search reads of it side by side.
    struct Shaped {
        int32_t glyph;
        int32_t width, top, bottom;     // rows top..bottom - 1 in the line's coordinates
        int32_t least_right, least_left;  // the smallest gaps of any row
        const int16_t* right_gaps;      // indexed by the row in the line's coordinates
        const int16_t* left_gaps;
        int8_t* kerning;
    };
    std::vector<Shaped> shaped;
    for (int32_t g = 0; g < count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        if (!glyph.kerning) continue;
        std::memset(glyph.kerning, 0, static_cast<size_t>(count));
        if (skip(glyph.code) || !glyph.image.pixels || glyph.image.width < 1 || glyph.image.height < 1 ||
            glyph.image.width > kWidestKernedGlyph) {
            continue;
        }
        int32_t right = INT32_MAX, left = INT32_MAX;
        for (int32_t row = 0; row < glyph.image.height; ++row) {
            if (right_gap[g][row] < right) right = right_gap[g][row];
            if (left_gap[g][row] < left) left = left_gap[g][row];
        }
        shaped.push_back({g, glyph.image.width, glyph.y_offset, glyph.y_offset + glyph.image.height, right, left,
                          right_gap[g].data() - glyph.y_offset, left_gap[g].data() - glyph.y_offset,
                          glyph.kerning});
    }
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
            if (value > 120 || value < -120) {
                ov->ShowPopup(OV_LOG_WARNING,
                              "Sanity check fail: OVI_DetermineKernPairs for chars #%d and #%d has too large padding (%d) "
                              "and kern_padding (%d) total. Total needs to fit into 8-bit signed int in selected mft format!",
                              left.glyph, right.glyph, value, 0);
                // Kept within the signed byte instead of wrapping around to the opposite sign.
                value = value > 120 ? 120 : -120;
            }
            right.kerning[left.glyph] = static_cast<int8_t>(value);
        }
    }
}

void OVI_FinishGeneratedGlyphs(ovFont* font) {
    // Colour under transparent pixels (so filtering never bleeds black), faint alpha cleared, and one
    // kerning table per glyph in 8-bit fonts.
    for (int32_t g = 0; g < font->glyph_count; ++g) {
        ovFontGlyph& glyph = font->glyphs[g];
        FillTransparentColor(&glyph);
        if (glyph.image.pixels) {
            // Alpha is the high byte of each little-endian R, G, B, A word; worded so it vectorises.
            const size_t count = static_cast<size_t>(glyph.image.pixel_width) * glyph.image.pixel_height;
            uint8_t* pixels = glyph.image.pixels;
            for (size_t p = 0; p < count; ++p) {
                uint32_t word;
                std::memcpy(&word, pixels + p * 4, 4);
                word &= (word >> 24) <= 4 ? 0x00FFFFFFu : 0xFFFFFFFFu;
                std::memcpy(pixels + p * 4, &word, 4);
            }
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

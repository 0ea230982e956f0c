// Fonts and text: generating a 256-glyph font at 32 px (rendering, finishing, automatic kerning and
// atlas packing) side by side with FreeType alone rendering the same glyphs; layout and drawing of a
// 2000-character paragraph in an 8-bit and a UTF-8 font into a counting draw slot; glyph lookup in a
// large UTF-8 font.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "font/font.h"
#include "font/text_layout.h"
#include "resources/bitmap_sequence.h"
#include "tests/support/silent_engine.h"
#include "threads/threads.h"

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
ovFileHandle* OV_CALL NoFile(const char*, const char*) { return nullptr; }
int64_t g_quads = 0;
void OV_CALL CountQuad(ovBitmap*, const ovQuadVertices*) { ++g_quads; }
float* OV_CALL White(float* out) {
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    return out;
}
float OV_CALL Opaque() { return 1.0f; }

void SetUpEngine() {
    if (!silent_engine::StartSilentEngine()) return;
    ov->OpenFile = NoFile;  // the TrueType file is read from its native path
    ov->DrawBitmapQuad = CountQuad;
    ov->GetColor = White;
    ov->GetAlpha = Opaque;
    ov->GetDrawDepth = nullptr;
}

void GenerateFont(ovFont* font) {
    OVI_ResetFontGlyphs(font, 256);
    OVI_CreateFontGlyphBitmapsFromTTF(kFontFile, font, 32, "");
    font->size = 32;
    OVI_FinishGeneratedGlyphs(font);
    OVI_DetermineKernPairs(font, 0.75f);
    std::vector<ovBitmap*> images;
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        if (font->glyphs[i].image.pixels) images.push_back(&font->glyphs[i].image);
    }
    OVI_PackBitmaps(&font->atlas, images.data(), static_cast<int32_t>(images.size()));
}

void FreeFont(ovFont* font) {
    OVI_FreeGlyphArray(font->glyphs, font->glyph_count);
    free(font->atlas.pixels);
    free(font->atlas.name);
    std::memset(font, 0, sizeof *font);
}

// One iteration of each side, kept out of line so that callgrind can count it on its own
// (bench/font_generate_ratio.sh).
__attribute__((noinline)) void GenerateAndFreeFont256At32() {
    ovFont font;
    std::memset(&font, 0, sizeof font);
    font.name = const_cast<char*>("bench.mft");
    GenerateFont(&font);
    benchmark::DoNotOptimize(font.glyphs);
    font.name = nullptr;
    FreeFont(&font);
}

// The same glyphs of the same file at the same size and render mode, with FreeType alone.
__attribute__((noinline)) void RenderWithFreeTypeAlone256At32() {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, kFontFile, 0, &face);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Set_Pixel_Sizes(face, 32, 32);
    int64_t coverage = 0;
    for (uint32_t code = 0; code < 256; ++code) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) coverage += face->glyph->bitmap.rows;
    }
    benchmark::DoNotOptimize(coverage);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void BM_GenerateFont256At32(benchmark::State& state) {
    SetUpEngine();
    for (auto _ : state) GenerateAndFreeFont256At32();
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_GenerateFont256At32)->Unit(benchmark::kMillisecond);

void BM_FreeTypeAlone256At32(benchmark::State& state) {
    for (auto _ : state) RenderWithFreeTypeAlone256At32();
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FreeTypeAlone256At32)->Unit(benchmark::kMillisecond);

std::string Paragraph(bool utf8) {
    const char* words[] = {"lorem", "ipsum", "dolor", "sit", "amet,", "|ff8800|colour", "tags", "and", "wrapping"};
    const char* wide[] = {"\xC3\xA9t\xC3\xA9", "\xD0\x96\xD0\xB8", "stra\xC3\x9F" "e"};
    std::string text;
    for (int i = 0; text.size() < 2000; ++i) {
        text += utf8 && i % 4 == 0 ? wide[i % 3] : words[i % 9];
        text += ' ';
    }
    text.resize(2000);
    return text;
}

void BM_DrawParagraph(benchmark::State& state) {
    SetUpEngine();
    const bool utf8 = state.range(0) == 1;
    static ovFont eight, wide;
    ovFont* font = utf8 ? &wide : &eight;
    if (!font->glyphs) {
        font->name = strdup(utf8 ? "wide.mft" : "eight.mft");
        font->scale = 1.0f;
        if (utf8) {
            // Latin, Latin-1, Greek and Cyrillic: a generated UTF-8 font of 600 glyphs.
            OVI_ResetFontGlyphs(font, 600);
            for (int32_t i = 0; i < 600; ++i) font->glyphs[i].code = static_cast<uint32_t>(32 + i);
            OVI_CreateFontGlyphBitmapsFromTTF(kFontFile, font, 20, "");
            font->utf8 = 1;
            OVI_UpdateGlyphOrder(font);
        } else {
            OVI_ResetFontGlyphs(font, 256);
            OVI_CreateFontGlyphBitmapsFromTTF(kFontFile, font, 20, "");
            OVI_FinishGeneratedGlyphs(font);
        }
        font->size = 20;
        font->line_height = 24;
    }
    const std::string text = Paragraph(utf8);
    const float wrap = 600.0f;
    OV_SetTextWrapWidth(&wrap);
    g_quads = 0;
    for (auto _ : state) benchmark::DoNotOptimize(OV_DrawText(font, 10.0f, 10.0f, "%s", text.c_str()));
    state.SetItemsProcessed(g_quads);  // glyphs drawn per second
}
BENCHMARK(BM_DrawParagraph)->Arg(0)->Arg(1)->ArgName("utf8");

// Lookup in a large UTF-8 font: the engine's search against a plain scan for the same glyph.
struct LargeFont {
    ovFont font;
    LargeFont() {
        std::memset(&font, 0, sizeof font);
        font.name = strdup("large.mft");
        font.utf8 = 1;
        OVI_ResetFontGlyphs(&font, 8000);
        for (int32_t i = 0; i < 8000; ++i) font.glyphs[i].code = static_cast<uint32_t>(0x4E00 + i);
        OVI_UpdateGlyphOrder(&font);
    }
};
void BM_GlyphLookup(benchmark::State& state) {
    SetUpEngine();
    static LargeFont large;
    uint32_t code = 0x4E00;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OVI_FindGlyph(&large.font, code));
        code = 0x4E00 + (code * 7919u + 13u) % 8000u;
    }
}
BENCHMARK(BM_GlyphLookup);
void BM_GlyphLinearScan(benchmark::State& state) {
    SetUpEngine();
    static LargeFont large;
    uint32_t code = 0x4E00;
    for (auto _ : state) {
        ovFontGlyph* found = nullptr;
        for (int32_t i = 0; i < large.font.glyph_count && !found; ++i) {
            if (large.font.glyphs[i].code == code) found = &large.font.glyphs[i];
        }
        benchmark::DoNotOptimize(found);
        code = 0x4E00 + (code * 7919u + 13u) % 8000u;
    }
}
BENCHMARK(BM_GlyphLinearScan);

}  // namespace

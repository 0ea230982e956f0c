// Text with tags (colours, images, scale, line breaks) laid out and drawn with an 8-bit and a UTF-8
// font, the input's first byte choosing the font, the alignment and the wrap width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "font/font.h"
#include "font/text_layout.h"
#include "tests/support/silent_engine.h"

namespace {

ovBitmap g_icon;
float g_color[4] = {1, 1, 1, 1};

void OV_CALL IgnoreQuad(ovBitmap*, const ovQuadVertices*) {}
void OV_CALL IgnoreImage(ovBitmap*, const float*, const float*, const float*, const float*) {}
void OV_CALL KeepColor(const float* r, const float* g, const float* b) {
    g_color[0] = *r;
    g_color[1] = *g;
    g_color[2] = *b;
}
float* OV_CALL GiveColor(float* out) {
    std::memcpy(out, g_color, sizeof g_color);
    return out;
}
void OV_CALL KeepAlpha(const float* a) { g_color[3] = *a; }
float OV_CALL GiveAlpha() { return g_color[3]; }
ovBitmap* OV_CALL IconOrNothing(const char* name) { return name && name[0] == 'i' ? &g_icon : nullptr; }

// Glyphs with a 1 x 1 image and kerning tables; the UTF-8 font also covers some code points beyond
// Latin-1, in ascending order.
void MakeFont(ovFont* font, bool utf8) {
    std::memset(font, 0, sizeof *font);
    font->name = const_cast<char*>(utf8 ? "fuzz-utf8.mft" : "fuzz.mft");
    font->scale = 1.0f;
    const int32_t count = utf8 ? 320 : 256;
    OVI_ResetFontGlyphs(font, count);
    font->utf8 = utf8 ? 1 : 0;
    font->size = 10;
    font->line_height = 12;
    font->baseline = 8;
    for (int32_t i = 0; i < count; ++i) {
        ovFontGlyph& glyph = font->glyphs[i];
        glyph.code = utf8 && i >= 256 ? static_cast<uint32_t>(0x4e00 + i) : static_cast<uint32_t>(i);
        glyph.advance = static_cast<int16_t>(4 + i % 7);
        OVI_AllocateGlyphPixels(&glyph, 1, 1);
        glyph.kerning = static_cast<int8_t*>(calloc(static_cast<size_t>(count), 1));
    }
    OVI_UpdateGlyphOrder(font);
}

ovFont g_fonts[2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    ov->DrawBitmapQuad = IgnoreQuad;
    ov->DrawBitmapRotatedScaled = IgnoreImage;
    ov->SetColor = KeepColor;
    ov->GetColor = GiveColor;
    ov->SetAlpha = KeepAlpha;
    ov->GetAlpha = GiveAlpha;
    ov->GetBitmap = IconOrNothing;
    ov->GetDrawDepth = nullptr;
    g_icon.width = 16;
    g_icon.height = 8;
    MakeFont(&g_fonts[0], false);
    MakeFont(&g_fonts[1], true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    ovFont* font = &g_fonts[data[0] & 1];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);  // ends at its first 0 byte
    float wrap = static_cast<float>((data[0] >> 1) % 8) * 37.0f;
    OV_SetTextWrapWidth(&wrap);
    OV_SetTextAlignment((data[0] >> 4) & 0x0f);
    static ovTextLayout layout;
    OVI_LayoutText(font, text.c_str(), wrap, false, &layout);
    OV_DrawText(font, 10.0f, 20.0f, "%s", text.c_str());
    OV_GetTextWidth(font, "%s", text.c_str());
    return 0;
}

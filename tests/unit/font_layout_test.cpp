// Text layout and drawing: wrapping, alignment, tags, kerning, the line limits and the quads sent to
// the drawing slots.
#include <cmath>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "font_test_support.h"

using namespace font_test;

namespace {
using Lines = std::vector<std::string>;

// Checks text layout and drawing against a fixed font. TextTest replaces the engine's bitmap
// drawing, colour, alpha and bitmap lookup slots with recorders that append to the static Quads
// and Images lists or read and write g_color, and it builds a 10-pixel fixed font before each
// test. LinesOf runs OVI_LayoutText and turns each line's character range back into a string, so
// wrapping can be compared line by line. Drawing tests read the first vertex of each recorded quad
// and the position, angle and scale of each inline image; measuring tests read widths and heights
// directly.
struct DrawnQuad {
    float x, y;
    uint32_t color;
    ovBitmap* bitmap;
};
std::vector<DrawnQuad>& Quads() {
    static std::vector<DrawnQuad> quads;
    return quads;
}
struct DrawnImage {
    float x, y, angle, scale;
};
std::vector<DrawnImage>& Images() {
    static std::vector<DrawnImage> images;
    return images;
}
float g_color[4] = {1, 1, 1, 1};
ovBitmap g_icon;

void OV_CALL RecordQuad(ovBitmap* bitmap, const ovQuadVertices* quad) {
    // Only the first vertex's position and colour are kept, which is enough to check where a glyph
    // lands and how it is tinted.
    Quads().push_back({quad->vertex[0].x, quad->vertex[0].y, quad->vertex[0].color, bitmap});
}
void OV_CALL RecordImage(ovBitmap*, const float* x, const float* y, const float* angle, const float* scale) {
    Images().push_back({*x, *y, *angle, *scale});
}
void OV_CALL FakeSetColor(const float* r, const float* g, const float* b) {
    g_color[0] = *r;
    g_color[1] = *g;
    g_color[2] = *b;
}
float* OV_CALL FakeGetColor(float* out) {
    for (int i = 0; i < 4; ++i) out[i] = g_color[i];
    return out;
}
void OV_CALL FakeSetAlpha(const float* a) { g_color[3] = *a; }
float OV_CALL FakeGetAlpha() { return g_color[3]; }
// Only the name "icon" resolves; any other image name gets null.
ovBitmap* OV_CALL FakeGetBitmap(const char* name) { return std::string(name) == "icon" ? &g_icon : nullptr; }

class TextTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        ov->DrawBitmapQuad = RecordQuad;
        ov->DrawBitmapRotatedScaled = RecordImage;
        ov->SetColor = FakeSetColor;
        ov->GetColor = FakeGetColor;
        ov->SetAlpha = FakeSetAlpha;
        ov->GetAlpha = FakeGetAlpha;
        ov->GetBitmap = FakeGetBitmap;
        ov->GetDrawDepth = nullptr;
        Quads().clear();
        Images().clear();
        // The colour and icon are file-level statics shared by every test, so they are reset each
        // time.
        for (float& c : g_color) c = 1.0f;
        std::memset(&g_icon, 0, sizeof g_icon);
        g_icon.width = 16;
        g_icon.height = 8;
        MakeFixedFont(&font_.font, 10);
    }
    void Wrap(float width) { OV_SetTextWrapWidth(&width); }
    std::vector<std::string> LinesOf(const char* text, float wrap, ovFont* font = nullptr) {
        // The layout object is static and reused between calls, while the returned strings are
        // copies that later calls leave unchanged.
        static ovTextLayout layout;
        OVI_LayoutText(font ? font : &font_.font, text, wrap, false, &layout);
        std::vector<std::string> lines;
        for (int32_t l = 0; l < layout.line_count; ++l) {
            std::string line;
            for (int32_t i = layout.lines[l].start; i < layout.lines[l].end; ++i) {
                // Codes above 127 are written as '#', so a line of two CJK characters compares as
                // "##".
                line += layout.text[i] < 128 ? static_cast<char>(layout.text[i]) : '#';
            }
            lines.push_back(line);
        }
        return lines;
    }
    ScratchFont font_;
};



TEST_F(TextTest, EightBitWrapping) {
    struct Case {
        const char* text;
        float wrap;
        Lines lines;
    };
    const Case cases[] = {
        {"ab cd", 0.0f, {"ab", "cd"}},              // the initial width breaks at every space
        {"ab cd", 64000.0f, {"ab cd"}},
        {"ab cd ef", 60.0f, {"ab cd", "ef"}},       // 50 + 20 + 10 >= 60 ends the line
        {"ab\ncd", 64000.0f, {"ab", "cd"}},
        {"ab\n\n\ncd", 64000.0f, {"ab", "", "", "cd"}},
        {"a||b", 64000.0f, {"a||b"}},
        {"ab|ff0000|cd", 64000.0f, {"ab|ff0000|cd"}},
        {"ab|ff0000", 64000.0f, {"ab"}},            // an unclosed tag ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinesOf(c.text, c.wrap), c.lines);
    }
}

TEST_F(TextTest, WidthsCountKerningTagsAndImages) {
    // The kerning of 'b' indexed by 'a' applies to 'a' followed by 'b': 10 + 10 - 3 = 17 for "ab".
    font_.font.glyphs['b'].kerning['a'] = -3;
    ovTextLayout layout;
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"ab", 17.0f},
        {"a||", 20.0f},                      // a doubled bar is one bar glyph
        {"a|#00ff00|a", 20.0f},
        {"a|i 'icon' scale=2|a", 52.0f},     // twice the icon's width
        {"a|i 'missing'|a", 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OVI_LayoutText(&font_.font, c.text, 64000.0f, false, &layout);
        EXPECT_FLOAT_EQ(layout.widest, c.width);
    }
}

TEST_F(TextTest, Utf8WrappingBreaksCjkAndKeepsStopsOnTheLine) {
    ScratchFont utf8("utf8.mft");
    OVI_ResetFontGlyphs(&utf8.font, 5);
    // These are five glyphs in increasing code order, each advancing 10, so a 25-pixel wrap holds
    // two characters.
    const uint32_t codes[] = {32, 46, 97, 0x3002, 0x4E00};
    for (int i = 0; i < 5; ++i) {
        utf8.font.glyphs[i].code = codes[i];
        utf8.font.glyphs[i].advance = 10;
    }
    utf8.font.utf8 = 1;
    utf8.font.size = 10;
    utf8.font.line_height = 12;
    struct Case {
        const char* text;
        float wrap;
        Lines lines;
    };
    const Case cases[] = {
        {"\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80", 25.0f, {"##", "##"}},
        {"\xE4\xB8\x80\xE4\xB8\x80\xE3\x80\x82", 25.0f, {"###"}},  // U+3002 overhangs
        {"aa.", 25.0f, {"aa."}},
        {"aa aa", 45.0f, {"aa", "aa"}},
        {"aa aa", 64000.0f, {"aa aa"}},
        {"a\na", 64000.0f, {"a", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinesOf(c.text, c.wrap, &utf8.font), c.lines);
    }
}

TEST_F(TextTest, LineLimits) {
    std::string many(1500, '\n');
    ovTextLayout layout;
    OVI_LayoutText(&font_.font, many.c_str(), 64000.0f, true, &layout);
    // With the flag set, one line fewer is kept than without it: 1023 against 1024, out of the
    // 1501 lines the text holds.
    EXPECT_EQ(layout.line_count, 1023);
    OVI_LayoutText(&font_.font, many.c_str(), 64000.0f, false, &layout);
    EXPECT_EQ(layout.line_count, 1024);
}

TEST_F(TextTest, Utf8DecodingNeverReadsPastTheText) {
    uint32_t out[8];
    struct Case {
        const char* bytes;
        int32_t length;
        int32_t count;
    };
    const Case cases[] = {
        {"a\xE4\xB8", 3, 1},       // sequence cut by the end of the text
        {"a\xE4\0\x80", 4, 1},     // NUL inside a sequence
        {"\xF0\x9F\x98\x80", 4, 1},
        {"ab", 2, 2},
    };
    // Each count is the number of complete characters decoded; a sequence cut short or broken by a
    // NUL is dropped rather than read past the length.
    for (const Case& c : cases) EXPECT_EQ(OVI_DecodeUtf8(c.bytes, c.length, out, 8), c.count);
    // A cut through the last character drops the whole character.
    EXPECT_EQ(OVI_TrimUtf8("ab\xE4\xB8", 4), 2);
    // When the final three-byte character is complete, all five bytes are kept.
    EXPECT_EQ(OVI_TrimUtf8("ab\xE4\xB8\x80", 5), 5);
}

TEST_F(TextTest, DrawingPlacesGlyphsAlignsAndReturnsTheWidestLine) {
    Wrap(0.0f);  // below 0.1: no wrapping
    OV_SetTextAlignment(OV_ALIGN_RIGHT);
    // The return value is the widest line: "cde" is 3 x 10 = 30.
    EXPECT_FLOAT_EQ(OV_DrawText(&font_.font, 100.0f, 50.0f, "%s\n%s", "ab", "cde"), 30.0f);
    ASSERT_EQ(Quads().size(), 5u);
    // Right alignment ends each line at x = 100, so the last glyph of either line starts at 90.
    EXPECT_FLOAT_EQ(Quads()[1].x, 90.0f);   // the line ends at x
    EXPECT_FLOAT_EQ(Quads()[4].x, 90.0f);
    EXPECT_FLOAT_EQ(Quads()[0].y, 48.0f);   // 8-bit fonts start 2 pixels higher
    // The second line sits one line height of 12 below the first: 48 + 12 = 60.
    EXPECT_FLOAT_EQ(Quads()[2].y, 60.0f);

    Quads().clear();
    OV_SetTextAlignment(OV_ALIGN_VCENTER);
    OV_DrawText(&font_.font, 0.0f, 100.0f, "a\nb\nc");
    ASSERT_EQ(Quads().size(), 3u);
    EXPECT_FLOAT_EQ(Quads()[0].y, 100.0f - 2.0f - 18.0f);  // int(1.5 x 12)
}

TEST_F(TextTest, ColourTagsImagesAndMissingFonts) {
    Wrap(0.0f);
    OV_DrawText(&font_.font, 0.0f, 0.0f, "a|ff000080|b");
    ASSERT_EQ(Quads().size(), 2u);
    // The tag's eight hex digits give the quad colour, with the last pair as alpha, so ff000080
    // yields 0x80FF0000.
    EXPECT_EQ(Quads()[1].color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(g_color[0], 1.0f);
    EXPECT_FLOAT_EQ(g_color[1], 0.0f);
    EXPECT_NEAR(g_color[3], 128.0f / 255.0f, 1e-6);  // the colour stays set after the call

    for (float& c : g_color) c = 1.0f;
    Quads().clear();
    OV_DrawText(&font_.font, 0.0f, 0.0f, "a|i 'icon' scale=2 angle=90|b");
    ASSERT_EQ(Images().size(), 1u);
    // The image's x is 10 for 'a' plus 16, which is half its scaled width of 32.
    EXPECT_FLOAT_EQ(Images()[0].x, 10.0f + 16.0f);
    EXPECT_NEAR(Images()[0].angle, 1.5707963f, 1e-5);
    // The next glyph starts after the full scaled width: 10 + 32.
    EXPECT_FLOAT_EQ(Quads()[1].x, 10.0f + 32.0f);

    // Fonts with fewer than 98 glyphs centre images without reading past their glyphs.
    ScratchFont small("small.mft");
    OVI_ResetFontGlyphs(&small.font, 3);
    small.font.utf8 = 1;
    small.font.size = 10;
    small.font.line_height = 10;
    Images().clear();
    OV_DrawText(&small.font, 0.0f, 0.0f, "|i 'icon'|");
    EXPECT_EQ(Images().size(), 1u);

    // A null font or a null format draws nothing and returns 0.
    EXPECT_FLOAT_EQ(OV_DrawText(nullptr, 0, 0, "x"), 0.0f);
    EXPECT_FLOAT_EQ(OV_DrawText(&font_.font, 0, 0, nullptr), 0.0f);
}

TEST_F(TextTest, MeasuringAndTextScale) {
    Wrap(0.0f);
    EXPECT_FLOAT_EQ(OV_GetTextHeight(&font_.font, "abc"), 12.0f);
    EXPECT_FLOAT_EQ(OV_GetTextHeight(&font_.font, "a\nb"), 24.0f);
    float width = -1, height = -1;
    OV_GetTextSize(&font_.font, &width, &height, "%d", 1234);
    // Four digits at 10 pixels each give 40.
    EXPECT_FLOAT_EQ(width, 40.0f);
    OV_GetTextSize(&font_.font, &width, &height, "");
    EXPECT_FLOAT_EQ(width, 0.0f);
    EXPECT_FLOAT_EQ(height, 0.0f);
    OV_GetTextSize(nullptr, nullptr, nullptr, "x");  // null outputs are skipped

    const float zero = 0.0f, two = 2.0f;
    // A zero x scale is not kept as zero: "ab" measures 20 times 1e-6, while the y scale of 2
    // doubles the 12-pixel height.
    OV_SetTextScale(&zero, &two, nullptr);
    EXPECT_FLOAT_EQ(OV_GetTextWidth(&font_.font, "ab"), 20.0f * 1e-6f);
    EXPECT_FLOAT_EQ(OV_GetTextHeight(&font_.font, "ab"), 24.0f);
}

TEST_F(TextTest, LongTextsAreCutAtTheLimit) {
    Wrap(0.0f);
    std::string text(3000, 'a');
    // The 3000 characters are cut to 2047, and 2047 x 10 = 20470.
    EXPECT_FLOAT_EQ(OV_GetTextWidth(&font_.font, "%s", text.c_str()), 20470.0f);
}

}  // namespace

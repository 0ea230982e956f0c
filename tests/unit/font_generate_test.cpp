// Font generation from a source definition through FreeType, compared glyph by glyph with FreeType's
// own rendering of DejaVu Sans, and the fallback font filling characters a bitmap font lacks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "base/api_slots.h"
#include "font_test_support.h"
#include "base/engine.h"
#include "system/system.h"

using namespace font_test;

namespace {

// Under Wine the host's root folder is drive Z:.
#ifdef _WIN32
const char* kDejaVu = "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#else
// Tests font generation and the fallback font against FreeType. Each test writes a source
// definition naming a TrueType file or a glyph sheet into a scratch folder and loads it through
// the engine. The resulting glyph bitmaps, offsets, advances and kerning are then compared with
// FreeType's own rendering or with a pair-by-pair reference. Before each test, GenerateTest copies
// the installed DejaVu Sans file into the scratch folder's fonts directory, and the test fails
// when that file is absent. Other tests cover the fallback font's per-font cache, its baseline
// placement and its release along with its font, the clamping of automatic kerning, a font shared
// between threads while it loads, and the splitting of a glyph sheet into pixel blocks.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
// This is the prefix of every XML source these tests write.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

class GenerateTest : public FontFileTest {
protected:
    void SetUp() override {
        FontFileTest::SetUp();
        dejavu_ = bitmap_test::ReadNativeFile(kDejaVu);
        // An empty read fails the set-up with a hint naming the package that provides the file.
        ASSERT_FALSE(dejavu_.empty()) << "fonts-dejavu-core is needed";
        std::error_code error;
        // The error_code form reports failures instead of throwing. Write then puts dejavu.ttf in
        // fonts/, beside the definitions whose ttf attribute names it without a folder.
        std::filesystem::create_directories(folder_ + "fonts", error);
        Write("fonts/dejavu.ttf", dejavu_);
    }
    void WriteText(const std::string& name, const std::string& text) {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> dejavu_;
};

TEST_F(GenerateTest, EightBitFontMatchesFreeTypeGlyphByGlyph) {
    WriteText("fonts/latin.mft.xml", kDeclaration +
                                         "<root><array id=\"settings\">"
                                         "<node id=\"INPUT\" ttf=\"dejavu.ttf\" size_px=\"32\"/>"
                                         "</array></root>");
    // Only the .xml definition exists, so the font must come from generation; the next checks
    // confirm that the generated .mft was written to disk.
    ovFont* font = ov->GetFont("fonts/latin.mft");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(Logged("Unable to load font")) << AllLines();
    EXPECT_FALSE(bitmap_test::ReadNativeFile(folder_ + "fonts/latin.mft").empty());  // saved, then read back
    // With no strings file the font is 8-bit, with 256 glyph slots indexed by character code,
    // which the loop below relies on through font->glyphs[code].
    ASSERT_EQ(font->glyph_count, 256);
    EXPECT_EQ(font->utf8, 0);
    EXPECT_EQ(font->size >= 32, true);
    EXPECT_EQ(font->line_height, font->size);

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &face), 0);
    // This is the same 32-pixel size as size_px in the definition, so the bitmaps should match
    // exactly.
    FT_Set_Pixel_Sizes(face, 32, 32);
    // Offsets are shifted so that the highest glyph starts 2 pixels down: compare them relative to 'A'.
    ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_RENDER), 0);
    // The bitmap_top of 'A' is the reference row, and any lift added by the generator cancels out
    // against it. For example, if 'A' has top 23 and a glyph has top 25, that glyph's y_offset
    // must be 2 less than that of 'A'.
    const int32_t top_a = face->glyph->bitmap_top;
    // Space (32) is left out of the loop, and its advance is checked after it.
    for (uint32_t code = 33; code < 127; ++code) {
        SCOPED_TRACE(code);
        ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER), 0);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const ovFontGlyph& glyph = font->glyphs[code];
        ASSERT_EQ(glyph.image.width, static_cast<int32_t>(bitmap.width));
        ASSERT_EQ(glyph.image.height, static_cast<int32_t>(bitmap.rows));
        EXPECT_EQ(glyph.y_offset - font->glyphs['A'].y_offset, top_a - face->glyph->bitmap_top);
        // The advance is the bitmap width less one, so a 10-pixel-wide glyph advances 9.
        EXPECT_EQ(glyph.advance, static_cast<int32_t>(bitmap.width) - 1);
        // Every pixel white, its alpha the coverage times 1.5 (at most 255, faint edges cleared).
        int32_t differences = 0;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            for (uint32_t x = 0; x < bitmap.width; ++x) {
                // For example, coverage 100 becomes 150; 200 becomes 300 and is capped at 255; and
                // 3 becomes 4, which the <= 4 rule clears to 0.
                int32_t alpha = static_cast<int32_t>(bitmap.buffer[row * bitmap.pitch + x] * 1.5f);
                alpha = alpha > 255 ? 255 : (alpha <= 4 ? 0 : alpha);
                // Glyph images are packed at 4 bytes per pixel, with the FreeType bitmap width as
                // the row length, while the source rows are read using pitch.
                const uint8_t* pixel = glyph.image.pixels + (row * bitmap.width + x) * 4;
                differences += pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255 || pixel[3] != alpha;
            }
        }
        EXPECT_EQ(differences, 0);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // The space advance is 0.4 of the pixel size, truncated: 32 * 0.4 = 12.8 gives 12.
    EXPECT_EQ(font->glyphs[' '].advance, static_cast<int16_t>(32 * 0.4f));
    // Automatic kerning: straight stems do not move, a V after an A tucks in.
    EXPECT_EQ(font->glyphs['H'].kerning['H'], 0);
    // kerning is indexed first by the right glyph and then by the left one, so this reads the
    // adjustment for 'A' followed by 'V'.
    EXPECT_LT(font->glyphs['V'].kerning['A'], 0);
}

TEST_F(GenerateTest, Utf8FontFromStringsAndAdditionalCharacters) {
    WriteText("fonts/strings.xml", kDeclaration +
                                       "<root><array id=\"STRINGS\">"
                                       "<node id=\"HELLO\" to=\"h\xC3\xA9llo \xF0\x9F\x98\x80\"/>"
                                       "</array></root>");
    WriteText("fonts/uni.mft.xml", kDeclaration +
                                       "<root><array id=\"settings\">"
                                       "<node id=\"INPUT\" ttf=\"dejavu.ttf\" strings=\"strings.xml\" size_px=\"16\"/>"
                                       "<node id=\"TAGS\" value=\"DISABLE_KERN_PAIRING\"/>"
                                       "<node id=\"OUTPUT\" scale=\"1/2\"/>"
                                       "</array><array id=\"additional_utf_characters\">"
                                       "<node id=\"\xC3\xB8\"/><node id=\"\xF0\x9F\x98\x81\"/>"
                                       "</array></root>");
    ovFont* font = ov->LoadFont("fonts/uni.mft");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->utf8, 1);
    // Characters the font cannot hold, from both the strings file and additional_utf_characters,
    // are each logged and left out, as has(128512) confirms below.
    EXPECT_TRUE(Logged("UTF32 128512 out of range")) << AllLines();
    EXPECT_TRUE(Logged("UTF32 128513 out of range"));
    auto has = [&](uint32_t code) {
        for (int32_t i = 0; i < font->glyph_count; ++i) {
            if (font->glyphs[i].code == code) return true;
        }
        return false;
    };
    // 0xE9 and 0xF8 are expected from the two sources. 'A' is expected although neither source
    // lists it, while '%' is not.
    EXPECT_TRUE(has(0xE9));
    EXPECT_TRUE(has(0xF8));
    EXPECT_TRUE(has('A'));
    EXPECT_FALSE(has('%'));
    EXPECT_FALSE(has(128512));
    // The glyphs of this UTF-8 font are stored in strictly increasing code order, with no
    // duplicates.
    for (int32_t i = 1; i < font->glyph_count; ++i) EXPECT_LT(font->glyphs[i - 1].code, font->glyphs[i].code);
    EXPECT_LE(font->size, 10);  // 16 px halved by the output scale
    // DISABLE_KERN_PAIRING leaves the glyphs without a kerning table.
    EXPECT_EQ(font->glyphs[0].kerning, nullptr);
}

TEST_F(GenerateTest, MissingAndBrokenSourcesFailWithALogLine) {
    WriteText("fonts/broken.mft.xml", kDeclaration +
                                          "<root><array id=\"settings\">"
                                          "<node id=\"INPUT\" ttf=\"broken.ttf\"/>"
                                          "</array></root>");
    // A truncated copy of the real font means the file exists, but face creation in FreeType
    // fails.
    Write("fonts/broken.ttf", std::vector<uint8_t>(dejavu_.begin(), dejavu_.begin() + 200));
    ovFont* font = ov->GetFont("fonts/broken.mft");
    // A font object is still returned after the failure, and the log lines carry the errors.
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(Logged("FT_New_Face error"));
    EXPECT_TRUE(Logged("Failed: bad or unfound font file 'fonts/broken.mft'"));
    EXPECT_TRUE(Logged("Unable to load font 'fonts/broken.mft'."));
    // With no definition at all, the lookup logs that the database is missing.
    ov->GetFont("fonts/nothing.mft");
    EXPECT_TRUE(Logged("Database not found or doesn't contain any arrays."));
}

TEST_F(GenerateTest, FallbackFontFillsMissingCharactersPerFontAndSize) {
    // The fallback is created from the bytes in memory, and the name given here is the one echoed
    // in the log line.
    ASSERT_TRUE(OVI_InitFallbackFontFromMemory("fonts/global.ttf", dejavu_.data(), dejavu_.size()));
    EXPECT_TRUE(Logged("TrueType font 'fonts/global.ttf' rendering initialized."));
    ScratchFont small("small.mft"), large("large.mft");
    for (ovFont* font : {&small.font, &large.font}) {
        // Each scratch font gets a single own glyph, 'a', so 0xE9 has to come from the fallback.
        OVI_ResetFontGlyphs(font, 1);
        font->glyphs[0].code = 'a';
        font->utf8 = 1;
        font->line_height = font->size;
    }
    // The sizes differ, so the fallback must render the same character once per font, at that
    // font's size.
    small.font.size = 12;
    large.font.size = 40;
    ovFontGlyph* first = OVI_FindGlyph(&small.font, 0xE9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->code, 0xE9u);
    EXPECT_GT(first->image.height, 0);
    // The fallback advance is the width, plus 0.025 of the size truncated, plus one. At size 12,
    // 0.3 truncates to 0, so the advance is width + 1.
    EXPECT_EQ(first->advance, first->image.width + static_cast<int32_t>(0.025f * 12) + 1);
    // A second lookup returns the same pointer, so the glyph comes from the small font's cache and
    // is not rendered again.
    EXPECT_EQ(OVI_FindGlyph(&small.font, 0xE9), first);  // rendered once
    ovFontGlyph* bigger = OVI_FindGlyph(&large.font, 0xE9);
    ASSERT_NE(bigger, nullptr);
    EXPECT_GT(bigger->image.height, first->image.height);
    // There is one log line per rendering: one for each font and none for the repeated lookup.
    EXPECT_EQ(Count("Adding glyph unicode 233."), 2);
    // The text layout measures the character through the fallback.
    float width = OV_GetTextWidth(&small.font, "\xC3\xA9");
    EXPECT_FLOAT_EQ(width, static_cast<float>(first->advance));
    // Dropping the small font's cache leaves the large font's single glyph in place, which shows
    // the caches are kept per font.
    OVI_DropFallbackCache(&small.font);
    EXPECT_EQ(OVI_FallbackCacheSize(&small.font), 0);
    EXPECT_EQ(OVI_FallbackCacheSize(&large.font), 1);
}

// Generation lifts a font's glyphs (its tallest starts two rows down); a borrowed glyph must sit on
// the same baseline as the font's own letters, whatever the lift was.
TEST_F(GenerateTest, FallbackGlyphsSitOnTheFontsBaseline) {
    ASSERT_TRUE(OVI_InitFallbackFontFromMemory("fonts/global.ttf", dejavu_.data(), dejavu_.size()));
    ScratchFont plain("plain.mft");
    OVI_ResetFontGlyphs(&plain.font, 1);
    plain.font.glyphs[0].code = 'a';
    plain.font.utf8 = 1;
    plain.font.size = 24;
    const ovFontGlyph* rendered_h = OVI_FindGlyph(&plain.font, 'H');  // from the face, as generation renders it
    ASSERT_NE(rendered_h, nullptr);
    ASSERT_GT(rendered_h->image.height, 0);
    // The baseline is the bottom row of 'H' as rendered for this font. 'H' is not among the font's
    // own glyphs, so it also comes from the fallback.
    const int32_t baseline = rendered_h->y_offset + rendered_h->image.height;
    const ovFontGlyph* rendered = OVI_FindGlyph(&plain.font, 0x416);
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(rendered->y_offset + rendered->image.height, baseline);
    for (int32_t lift : {0, 3, -2}) {
        ScratchFont lifted("lifted.mft");
        OVI_ResetFontGlyphs(&lifted.font, 1);
        lifted.font.utf8 = 1;
        lifted.font.size = 24;
        ovFontGlyph& own = lifted.font.glyphs[0];
        own.code = 'H';
        ASSERT_TRUE(OVI_AllocateGlyphPixels(&own, rendered_h->image.width, rendered_h->image.height));
        // Raising the font's own 'H' by lift rows should raise the borrowed glyph by the same
        // amount. For example, with lift 3 and a baseline of 20, its bottom must be 17.
        own.y_offset = static_cast<int16_t>(rendered_h->y_offset - lift);
        const ovFontGlyph* borrowed = OVI_FindGlyph(&lifted.font, 0x416);
        ASSERT_NE(borrowed, nullptr);
        EXPECT_EQ(borrowed->y_offset + borrowed->image.height, baseline - lift) << "lift " << lift;
    }
}

TEST_F(GenerateTest, FreedFontsTakeTheirFallbackGlyphsWithThem) {
    ASSERT_TRUE(OVI_InitFallbackFontFromMemory("global.ttf", dejavu_.data(), dejavu_.size()));
    // The font comes from LoadFont rather than ScratchFont, so the release below goes through the
    // engine's own path.
    ovFont* font = ov->LoadFont("x!NONE");
    ASSERT_NE(font, nullptr);
    font->size = 14;
    font->utf8 = 1;
    ASSERT_NE(OVI_FindGlyph(font, 0x416), nullptr);
    EXPECT_EQ(OVI_FallbackCacheSize(font), 1);
    OVI_FONTS_ReleaseFont(font);
    // The cache is queried through the released pointer and must be empty for it.
    EXPECT_EQ(OVI_FallbackCacheSize(font), 0);
    // A new font in the same slot starts without the old font's glyphs.
    ovFont* again = ov->LoadFont("y!NONE");
    // The freed slot is reused, so the new font has the same address, and any glyph left in the
    // cache would show up here.
    EXPECT_EQ(again, font);
    EXPECT_EQ(OVI_FallbackCacheSize(again), 0);
}

TEST_F(GenerateTest, WithoutFallbackMissingCharactersAreReported) {
    ScratchFont scratch("plain.mft");
    OVI_ResetFontGlyphs(&scratch.font, 1);
    scratch.font.utf8 = 1;
    scratch.font.size = 10;
    // Without a fallback, a missing character returns null and its code is logged in decimal, in
    // hex and as a character.
    EXPECT_EQ(OVI_FindGlyph(&scratch.font, 0x41), nullptr);
    EXPECT_TRUE(Logged("Font 'plain.mft' Missing unicode 65 (0x41) ('A')"));
    // Only 100 bytes of the font are passed, so face creation fails and no fallback becomes
    // available.
    EXPECT_FALSE(OVI_InitFallbackFontFromMemory("global.ttf", dejavu_.data(), 100));
    EXPECT_TRUE(Logged("InitializeGlobalFont::FT_New_Face error"));
    EXPECT_FALSE(OVI_FallbackFontAvailable());
}

}  // namespace

namespace {

TEST_F(FontTest, KerningBeyondASignedByteIsClampedNotWrapped) {
    // Two 300-pixel-wide glyphs with one solid column at their outer edges: the gap is 598 pixels.
    ScratchFont scratch("wide.mft");
    OVI_ResetFontGlyphs(&scratch.font, 256);
    scratch.font.size = 4;
    for (uint32_t code : {65u, 66u}) {
        ovFontGlyph& glyph = scratch.font.glyphs[code];
        ASSERT_TRUE(OVI_AllocateGlyphPixels(&glyph, 300, 2));
        // Glyph 65 is solid only in column 0 and glyph 66 only in column 299, and both rows of
        // each are set.
        for (int row = 0; row < 2; ++row) glyph.image.pixels[(row * 300 + (code == 65 ? 0 : 299)) * 4 + 3] = 255;
    }
    OVI_FinishGeneratedGlyphs(&scratch.font);
    // At threshold 0.75 the limit is 192, so the fully opaque columns count as solid.
    OVI_DetermineKernPairs(&scratch.font, 0.75f);
    // kerning[65] of glyph 66 is the pair 65 then 66. The result stops at -120 instead of wrapping
    // in an int8_t, and a log line reports it.
    EXPECT_EQ(scratch.font.glyphs[66].kerning[65], -120);
    EXPECT_TRUE(Logged("Sanity check fail: OVI_DetermineKernPairs for chars #65 and #66"));
}

// Automatic kerning by its definition, pair by pair and row by row: for two glyphs that take part,
// the smallest sum of the left glyph's right gap and the right glyph's left gap over the rows where
// both have a pixel at least as opaque as the threshold, at most the narrower width - 1, negated and
// kept within 120. Fills `expected` (right glyph * count + left glyph) and the clamp reports in order.
void KernPairByDefinition(const ovFont& font, float threshold, std::vector<int8_t>* expected,
                          std::vector<std::string>* reports) {
    const int32_t count = font.glyph_count;
    // The threshold is turned into an alpha: 0.75 gives ceil(191.25) = 192, and 1.5 gives 383,
    // which no pixel reaches. The small subtraction stops a product that float error puts just
    // above a whole number from rounding up to the next one.
    const int32_t limit = static_cast<int32_t>(std::ceil(threshold * 255.0f - 1e-4f));
    auto takes_part = [&](const ovFontGlyph& glyph) {
        // Space, hyphen and underscore are left out, as are glyphs without pixels, without a
        // kerning table or without a positive size; their pairs stay at 0.
        return glyph.kerning && glyph.code != ' ' && glyph.code != '-' && glyph.code != '_' && glyph.image.pixels &&
               glyph.image.width > 0 && glyph.image.height > 0;
    };
    // The first and last solid column of a glyph's row in the line's coordinates, or -1.
    auto solid = [&](const ovFontGlyph& glyph, int32_t line_row, bool last) {
        // The line row is moved into the glyph's own rows through its y_offset, and rows outside
        // the glyph give -1.
        const int32_t row = line_row - glyph.y_offset;
        if (row < 0 || row >= glyph.image.height) return -1;
        int32_t found = -1;
        for (int32_t x = 0; x < glyph.image.width; ++x) {
            // Rows are strided by pixel_width, and a pixel counts only if its alpha reaches the
            // limit.
            if (glyph.image.pixels[(row * glyph.image.pixel_width + x) * 4 + 3] < limit) continue;
            // With last false, the first qualifying column is kept. With last true, each
            // qualifying column overwrites the one before, ending at the rightmost.
            if (found < 0 || last) found = x;
        }
        return found;
    };
    expected->assign(static_cast<size_t>(count) * count, 0);
    for (int32_t l = 0; l < count; ++l) {
        for (int32_t r = 0; r < count; ++r) {
            const ovFontGlyph& left = font.glyphs[l];
            const ovFontGlyph& right = font.glyphs[r];
            if (!takes_part(left) || !takes_part(right)) continue;
            // This starting value holds when no shared row has a solid pixel in both glyphs: the
            // narrower width minus one, for example 4 for widths 5 and 9.
            int32_t best = std::min(left.image.width, right.image.width) - 1;
            const int32_t top = std::max<int32_t>(left.y_offset, right.y_offset);
            const int32_t bottom = std::min(left.y_offset + left.image.height, right.y_offset + right.image.height);
            for (int32_t row = top; row < bottom; ++row) {
                const int32_t last = solid(left, row, true), first = solid(right, row, false);
                // The gap on a row is the columns to the right of the left glyph's last solid
                // pixel plus the columns to the left of the right glyph's first one. For example,
                // width 10 with last 7 and first 2 gives 2 + 2 = 4.
                if (last >= 0 && first >= 0) best = std::min(best, left.image.width - 1 - last + first);
            }
            // The clamp is applied before negation, so the stored value never goes below -120,
            // while the report carries the unclamped value negated.
            if (best > 120) {
                reports->push_back("chars #" + std::to_string(l) + " and #" + std::to_string(r) + " has too large padding (" +
                                   std::to_string(-best) + ")");
                best = 120;
            }
            (*expected)[static_cast<size_t>(r) * count + l] = static_cast<int8_t>(-best);
        }
    }
}

TEST_F(FontTest, AutomaticKerningMatchesThePairByPairDefinition) {
    struct Case {
        uint32_t seed;
        int32_t widest, tallest;
        float threshold;
        int32_t apart;  // when not 0, glyphs in eight bands of rows this far apart, none as wide as another
    };
    const Case cases[] = {
        {1, 40, 30, 0.75f, 0},    // text sizes
        {2, 40, 30, 0.0f, 0},     // every pixel counts
        {3, 12, 8, 1.5f, 0},      // no pixel counts
        {4, 9, 200, 0.3f, 0},     // tall and thin
        {5, 254, 6, 0.75f, 6},    // the widest glyphs kerned in bytes, clamped
        {6, 400, 6, 0.75f, 6},    // wider ones, kerned pair by pair
        {7, 30, 6, 0.75f, 700},   // a line too tall for the byte search
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Clear();
        ScratchFont scratch("kern.mft");
        ovFont& font = scratch.font;
        OVI_ResetFontGlyphs(&font, 256);
        std::mt19937 random(c.seed);
        // A fixed seed per case makes the random glyph set the same on every run.
        auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
        for (int32_t g = 30; g < 256; ++g) {
            if (below(6) == 0) continue;  // some glyphs without an image
            ovFontGlyph& glyph = font.glyphs[g];
            // In banded cases the widths are widest, widest - 1 or widest - 2; in the others they
            // run from 1 to widest.
            const int32_t width = c.apart ? c.widest - below(3) : 1 + below(c.widest);
            ASSERT_TRUE(OVI_AllocateGlyphPixels(&glyph, width, 1 + below(c.tallest)));
            // Banded offsets are 0, apart, up to 7 * apart by code modulo 8, so with apart 700 the
            // rows reach past 4900.
            glyph.y_offset = static_cast<int16_t>(c.apart ? (g % 8) * c.apart : below(20) - 4);
            for (int32_t row = 0; row < glyph.image.height; ++row) {
                if (below(8) == 0) continue;  // rows without a pixel
                for (int32_t x = 0; x < width; ++x) {
                    const int32_t kind = below(10);
                    // Half of the pixels are clear, a tenth are faint (1 to 4) and the rest are
                    // random, so a threshold of 0 and a threshold of 0.75 find different solid
                    // columns.
                    glyph.image.pixels[(row * width + x) * 4 + 3] =
                        static_cast<uint8_t>(kind < 5 ? 0 : (kind == 5 ? 1 + below(4) : below(256)));
                }
            }
        }
        OVI_FinishGeneratedGlyphs(&font);
        std::vector<int8_t> expected;
        std::vector<std::string> reports;
        // The reference runs on the finished glyphs, the same state that OVI_DetermineKernPairs
        // then receives.
        KernPairByDefinition(font, c.threshold, &expected, &reports);
        OVI_DetermineKernPairs(&font, c.threshold);
        int32_t differences = 0;
        for (int32_t r = 0; r < 256; ++r) {
            for (int32_t l = 0; l < 256; ++l) {
                const int8_t value = font.glyphs[r].kerning[l];
                // Only the first five mismatches are printed, but every one is counted and checked
                // below.
                if (value != expected[static_cast<size_t>(r) * 256 + l] && ++differences <= 5) {
                    ADD_FAILURE() << "glyph " << r << " after " << l << ": " << int(value) << ", expected "
                                  << int(expected[static_cast<size_t>(r) * 256 + l]);
                }
            }
        }
        EXPECT_EQ(differences, 0);
        // The clamp reports, one per clamped pair, by left glyph and then right glyph.
        std::vector<std::string> logged;
        std::istringstream lines(AllLines());
        for (std::string line; std::getline(lines, line);) {
            // Clamp reports are taken from the captured log by their prefix and compared in order
            // with the reference's reports.
            if (line.find("Sanity check fail") != std::string::npos) logged.push_back(line);
        }
        ASSERT_EQ(logged.size(), reports.size());
        for (size_t i = 0; i < reports.size(); ++i) EXPECT_NE(logged[i].find(reports[i]), std::string::npos) << logged[i];
        // Banded cases with widths over 120 must clamp at least once, so the clamp path is
        // exercised.
        if (c.widest > 120 && c.apart) {
            EXPECT_FALSE(reports.empty());
        }
    }
}

// Slow reads: a second thread asking for a font that is still loading waits for the whole font.
std::atomic<int> g_slow_reads{0};
int32_t OV_CALL SlowRead(void* buffer, int32_t bytes, ovFileHandle* handle) {
    // Each read is counted, then sleeps 30 ms before the ordinary fake read, so the main thread
    // can start its own load while the first one is still reading.
    ++g_slow_reads;
    sys::SleepMilliseconds(30);
    return bitmap_test::FakeReadFile(buffer, bytes, handle);
}

TEST_F(FontFileTest, AFontIsVisibleToOtherThreadsOnlyWhenLoaded) {
    MftBytes f;
    f.Header(6, "UTF-8", 1, 9, 3);
    f.U32(2);
    // These are two glyph records, for codes 65 and 66, matching the count written just before.
    for (uint32_t code : {65u, 66u}) {
        f.U32(code); f.U16(0); f.U16(0); f.U16(5); f.U8(0); f.U16(0); f.U16(0);
    }
    Write("slow.mft", f.bytes);
    ov->ReadFile = SlowRead;
    ovFont* first = nullptr;
    // The first load runs on another thread, and the loop below waits until its first slow read
    // has begun.
    std::thread loader([&] { first = ov->LoadFont("slow.mft"); });
    while (g_slow_reads.load() == 0) sys::SleepMilliseconds(1);
    // This call arrives while the first load is in the middle of a read.
    ovFont* second = ov->LoadFont("slow.mft");
    loader.join();
    ASSERT_NE(second, nullptr);
    // Both threads get the same font object, and the counts checked are those of the finished
    // file.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->glyph_count, 2);
    EXPECT_EQ(second->size, 9);
}

}  // namespace

namespace {

// A sheet of 20 x 6 pixels: 'A' in columns 1-3 (rows 1-4), the double quote as two strokes in columns
// 6 and 8 (rows 1-2), 'B' in columns 11-13 (rows 2-5).
void WriteSheet(const std::string& path) {
    ovBitmap sheet;
    // Zeroed so that every field not set here starts empty before the PNG is written.
    std::memset(&sheet, 0, sizeof sheet);
    sheet.width = sheet.pixel_width = 20;
    sheet.height = sheet.pixel_height = 6;
    std::vector<uint8_t> pixels(20 * 6 * 4, 0);
    auto set = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                uint8_t* p = &pixels[(y * 20 + x) * 4];
                // Each set pixel is opaque white, and every other pixel stays fully transparent.
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    };
    set(1, 3, 1, 4);
    set(6, 6, 1, 2);
    set(8, 8, 1, 2);
    set(11, 13, 2, 5);
    sheet.pixels = pixels.data();
    sheet.flags = OV_BITMAP_FLAG_ALPHA;
    // ASSERT_TRUE in a void helper only returns from the helper, and the calling test carries on.
    ASSERT_TRUE(OVI_WritePngFile(&sheet, path.c_str()));
}

TEST_F(GenerateTest, GlyphSheetsSplitIntoBlocksAndSpans) {
    WriteSheet(folder_ + "fonts/sheet.png");
    struct Case {
        const char* name;
        const char* glyphs;
        bool generated;
        const char* message;
    };
    // sheet1 spans the quote over both strokes, matching the three glyphs to the sheet's blocks.
    // sheet2 gives the quote one block, which leaves a stroke unused. sheet3 asks for one glyph
    // more than the sheet provides. sheet4 uses code 300, which is logged as out of bounds.
    const Case cases[] = {
        {"fonts/sheet1.mft", "<node id=\"65\"/><node id=\"34\" span=\"2\"/><node id=\"66\" spacing=\"2\"/>", true, nullptr},
        {"fonts/sheet2.mft", "<node id=\"65\"/><node id=\"34\"/><node id=\"66\"/>", true, "has 1 unused pixel blocks"},
        {"fonts/sheet3.mft", "<node id=\"65\"/><node id=\"34\" span=\"2\"/><node id=\"66\"/><node id=\"67\"/>", false,
         "contains 1 glyphs LESS than the XML definition file!"},
        {"fonts/sheet4.mft", "<node id=\"65\"/><node id=\"300\"/>", true, "Glyph #1 index 300 is out of bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        WriteText(std::string(c.name) + ".xml", kDeclaration +
                                                    "<root><array id=\"settings\"><node id=\"INPUT\" bitmap=\"sheet.png\"/>"
                                                    "<node id=\"SPACING\" value=\"1\"/>"
                                                    "<node id=\"TAGS\" value=\"DISABLE_KERN_PAIRING\"/>"
                                                    "</array><array id=\"glyphs\">" +
                                                    c.glyphs + "</array></root>");
        ovFont* font = ov->LoadFont(c.name);
        ASSERT_NE(font, nullptr);
        // A failed generation logs the unable-to-load line, so generated must be true exactly when
        // that line is absent.
        EXPECT_EQ(!Logged("Unable to load font"), c.generated) << AllLines();
        if (c.message) {
            EXPECT_TRUE(Logged(c.message)) << AllLines();
        }
        if (!c.generated) continue;
        const ovFontGlyph& a = font->glyphs['A'];
        EXPECT_EQ(a.image.width, 3);
        EXPECT_EQ(a.image.height, 4);
        // The advance is the image width plus the SPACING value of 1.
        EXPECT_EQ(a.advance, 3 + 1);
        // The size equals the 4-row height of the 'A' and 'B' blocks.
        EXPECT_EQ(font->size, 4);
        EXPECT_EQ(font->baseline, 2);
        if (std::string(c.name) == "fonts/sheet1.mft") {
            // Span 2 joins the two quote strokes in columns 6 to 8 into one glyph, 3 wide and 2
            // tall.
            EXPECT_EQ(font->glyphs['"'].image.width, 3);
            EXPECT_EQ(font->glyphs['"'].image.height, 2);
            // B starts one row below A on the sheet (row 2 against row 1), and its spacing of 2
            // adds to the global 1, giving 3 + 1 + 2.
            EXPECT_EQ(font->glyphs['B'].y_offset - a.y_offset, 1);
            EXPECT_EQ(font->glyphs['B'].advance, 3 + 1 + 2);
        }
    }
}

}  // namespace

// The .mft reader and writer and the font registry: hand-built files of every version, hostile
// files, save-then-load of version 6, reference counting and the slot limit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "font_test_support.h"

using namespace font_test;

namespace {

// One 2x1 glyph for character 'A' (pixels 10,20,30,40 and 50,60,70,80 as stored), every other glyph
// empty; version 6 files hold just that glyph and one more.
std::vector<uint8_t> OneGlyphFile(int version) {
    MftBytes f;
    f.Header(version, version == 6 ? "UTF-8" : "LATIN-1", 9, 11, 13);
    const uint8_t pixels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    if (version == 6) {
        // A version 6 file gives a 32-bit glyph count, then per glyph a 32-bit code, 16-bit y
        // offset, x offset and advance, a kerning flag byte, one kerning byte per glyph when that
        // flag is 1, 16-bit width and height, and 4 bytes per pixel.
        f.U32(2);
        f.U32(32);  // space: no image
        f.U16(0); f.U16(0); f.U16(4); f.U8(0); f.U16(0); f.U16(0);
        f.U32('A');
        // The flag 1 is followed by two kerning bytes because the count is 2; the test reads the
        // -2 back as kerning[1] of this glyph.
        f.U16(3); f.U16(1); f.U16(7); f.U8(1); f.U8(0); f.U8(static_cast<uint8_t>(-2));
        // A 2x1 image needs 2 * 1 * 4 = 8 pixel bytes, which are the eight bytes appended next.
        f.U16(2); f.U16(1);
        f.bytes.insert(f.bytes.end(), pixels, pixels + 8);
        return f.bytes;
    }
    // Versions 1 to 5 carry no count or codes: 256 zero bytes follow the header, then exactly 256
    // records, one per character code in order.
    f.bytes.insert(f.bytes.end(), 256, 0);
    for (int i = 0; i < 256; ++i) {
        const bool a = i == 'A';
        f.U16(a ? 3 : 0);
        // Fields appear by version: the x offset from 2, the 256-byte kerning row from 4 and the
        // advance from 3, so each older file is a shorter record of the same glyph.
        if (version >= 2) f.U16(a ? 1 : 0);
        f.U16(0);
        if (version >= 4) {
            // Only the byte at index 'B' of the row for 'A' is set, which the test reads back as
            // kerning['B'].
            for (int k = 0; k < 256; ++k) f.U8(a && k == 'B' ? static_cast<uint8_t>(-2) : 0);
        }
        f.U16(a ? 2 : 0);
        f.U16(a ? 1 : 0);
        if (version >= 3) f.U16(a ? 7 : 0);
        if (a) f.bytes.insert(f.bytes.end(), pixels, pixels + 8);
    }
    return f.bytes;
}


TEST_F(FontFileTest, EveryVersionReadsMetricsKerningAndPixels) {
    struct Case {
        int version;
        int16_t x_offset;
        int16_t advance;
        int8_t kerning;      // kerning of A after B (versions 4, 5) or after glyph 0 (version 6)
        bool stored_bgra;
    };
    const Case cases[] = {
        {1, 0, 3, 0, true}, {2, 1, 3, 0, true}, {3, 1, 7, 0, true},
        {4, 1, 7, -2, true}, {5, 1, 7, -2, false}, {6, 1, 7, -2, false},
    };
    // Both renderer byte orders are run, because whether red and blue are exchanged on load
    // depends on the order and on the file version.
    for (int order = 0; order <= 1; ++order) {
        renderer_.byte_order = order;
        for (const Case& c : cases) {
            SCOPED_TRACE("version " + std::to_string(c.version) + " order " + std::to_string(order));
            ScratchFont scratch;
            const std::vector<uint8_t> file = OneGlyphFile(c.version);
            ASSERT_TRUE(OVI_ReadFontFromMemory(&scratch.font, file.data(), file.size()));
            EXPECT_EQ(scratch.font.baseline, 9);
            EXPECT_EQ(scratch.font.size, 11);
            EXPECT_EQ(scratch.font.line_height, 13);
            // Version 6 keeps only the glyphs it stores, while the 8-bit versions always give 256
            // slots indexed by character code.
            EXPECT_EQ(scratch.font.glyph_count, c.version == 6 ? 2 : 256);
            const ovFontGlyph& a = c.version == 6 ? scratch.font.glyphs[1] : scratch.font.glyphs['A'];
            EXPECT_EQ(a.code, static_cast<uint32_t>('A'));
            EXPECT_EQ(a.y_offset, 3);
            EXPECT_EQ(a.x_offset, c.x_offset);
            EXPECT_EQ(a.advance, c.advance);
            const int kerning_index = c.version == 6 ? 1 : 'B';
            // A null kerning pointer counts as 0, which is what versions 1 to 3 without a kerning
            // row must give.
            EXPECT_EQ(a.kerning ? a.kerning[kerning_index] : 0, c.kerning);
            ASSERT_EQ(a.image.width, 2);
            ASSERT_EQ(a.image.height, 1);
            // Bytes 0 and 2 of a pixel swap when the order differs from how the version stores
            // them; for example version 3 at order 0 gives false != true, so pixels[0] reads 30.
            // Byte 7, the last of the second pixel, never moves.
            const bool exchanged = (order == 1) != c.stored_bgra;
            EXPECT_EQ(a.image.pixels[0], exchanged ? 30 : 10);
            EXPECT_EQ(a.image.pixels[2], exchanged ? 10 : 30);
            EXPECT_EQ(a.image.pixels[7], 80);
        }
    }
    // Restored so later tests in the same fixture see the default order.
    renderer_.byte_order = 0;
}

TEST_F(FontFileTest, TruncatedFilesOfEveryVersionFailAndLeaveTheFontAlone) {
    for (int version = 1; version <= 6; ++version) {
        const std::vector<uint8_t> file = OneGlyphFile(version);
        // Every length up to 63 is tried byte by byte, then steps of 97 sample the rest, keeping
        // the loop short on the 256-record files.
        for (size_t length = 0; length < file.size(); length += (length < 64 ? 1 : 97)) {
            ScratchFont scratch;
            // The font starts with 256 glyphs, so a failed read is shown to have left the font
            // untouched if that count survives.
            OVI_ResetFontGlyphs(&scratch.font, 256);
            std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_FALSE(OVI_ReadFontFromMemory(&scratch.font, cut.data(), cut.size())) << version << " " << length;
            EXPECT_EQ(scratch.font.glyph_count, 256);
        }
    }
}

TEST_F(FontFileTest, HostileCountsAreRefused) {
    struct Case {
        const char* what;
        const char* encoding;
        uint32_t count;
        bool accepted;
        int32_t glyphs_after;
    };
    const Case cases[] = {
        {"count beyond the file", "UTF-8", 0x10000000u, false, 0},
        {"negative count", "UTF-8", 0xFFFFFFFFu, false, 0},
        {"8-bit font with more than 256 glyphs", "LATIN-1", 300, false, 0},
        {"8-bit font with fewer glyphs is padded", "LATIN-1", 3, true, 256},
        {"UTF-8 font with 300 glyphs", "UTF-8", 300, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MftBytes f;
        f.Header(6, c.encoding, 1, 2, 3);
        f.U32(c.count);
        // Counts above 300 get only two records, so their declared count runs far past the data
        // actually written.
        const uint32_t present = c.count <= 300 ? c.count : 2;
        for (uint32_t i = 0; i < present; ++i) {
            f.U32(i); f.U16(0); f.U16(0); f.U16(5); f.U8(1);
            // Each record's kerning bytes equal their index, so with count 3 glyph 1 holds kerning
            // 0, 1, 2 and kerning[2] reads 2.
            for (uint32_t k = 0; k < c.count && k < 300; ++k) f.U8(static_cast<uint8_t>(k));
            f.U16(0); f.U16(0);
        }
        ScratchFont scratch;
        EXPECT_EQ(OVI_ReadFontFromMemory(&scratch.font, f.bytes.data(), f.bytes.size()), c.accepted);
        EXPECT_EQ(scratch.font.glyph_count, c.glyphs_after);
        // A LATIN-1 font of 3 glyphs is padded to 256: slot 200 gets code 200, and glyph 1's
        // kerning row is widened with zeros, so index 255 reads 0.
        if (c.accepted && c.glyphs_after == 256) {
            EXPECT_EQ(scratch.font.glyphs[200].code, 200u);
            EXPECT_EQ(scratch.font.glyphs[1].kerning[2], 2);
            EXPECT_EQ(scratch.font.glyphs[1].kerning[255], 0);
        }
    }
    // A picture whose size runs past the end of the file.
    MftBytes f;
    f.Header(6, "UTF-8", 1, 2, 3);
    f.U32(1);
    // One glyph declares a 65535x65535 image with no pixel bytes after it, so the size alone must
    // stop the read.
    f.U32(65); f.U16(0); f.U16(0); f.U16(5); f.U8(0); f.U16(65535); f.U16(65535);
    ScratchFont scratch;
    EXPECT_FALSE(OVI_ReadFontFromMemory(&scratch.font, f.bytes.data(), f.bytes.size()));
    EXPECT_TRUE(Logged("truncated or damaged"));
}

TEST_F(FontFileTest, UnknownHeaderIsReportedWithTheFontAndHeader) {
    // The header names version 7, which no reader handles.
    Write("seven.mft", {'Z', 'U', 'B', '_', 'F', 'o', 'n', 't', '_', 'v', '7', 0, 'U', 'T', 'F', '-', '8', 0});
    ovFont* font = ov->GetFont("seven.mft");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(Logged("Font 'seven.mft' has unknown or bad header ('ZUB_Font_v7')"));
    EXPECT_TRUE(Logged("Unable to load font 'seven.mft'."));
    // GetFont still hands back a font record with 256 glyphs after logging the failure, so callers
    // get a non-null font even when loading fails.
    EXPECT_EQ(font->glyph_count, 256);
}

TEST_F(FontFileTest, SaveThenLoadRoundTripsVersion6) {
    Write("one.mft", OneGlyphFile(6));
    ovFont* font = ov->LoadFont("one.mft");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->glyph_count, 2);
    EXPECT_TRUE(Logged("Font size 11px."));
    EXPECT_TRUE(ov->SaveFont(font, "copy.mft"));
    // The saved file must equal the hand-built one byte for byte, which pins down the exact
    // version 6 layout the writer produces.
    EXPECT_EQ(bitmap_test::ReadNativeFile(folder_ + "copy.mft"), OneGlyphFile(6));
    ovFont* copy = ov->LoadFont("copy.mft");
    ASSERT_NE(copy, nullptr);
    // A different file name gets its own record, even though the contents are the same.
    EXPECT_NE(copy, font);
    // Byte 4 is the first byte of the second pixel.
    EXPECT_EQ(copy->glyphs[1].image.pixels[4], 50);
    // The atlas holds the glyph, and the glyph knows its place in it.
    EXPECT_GT(copy->atlas.width, 0);
    EXPECT_GT(copy->glyphs[1].image.hardware.right, copy->glyphs[1].image.hardware.left);
}

TEST_F(FontFileTest, FailedSaveIsReportedAndLeavesTheOldFile) {
    Write("one.mft", OneGlyphFile(6));
    ovFont* font = ov->LoadFont("one.mft");
    ASSERT_NE(font, nullptr);
    Write("target.mft", {1, 2, 3});
    // The replacement writer reports 0 bytes written for every call, so each write fails.
    auto failing_write = [](const void*, int32_t, ovFileHandle*) -> int32_t { return 0; };
    ov->WriteFile = failing_write;
    EXPECT_FALSE(ov->SaveFont(font, "target.mft"));
    EXPECT_TRUE(Logged("Failed to save font 'target.mft'"));
    // The target's old three bytes must survive the failed save.
    EXPECT_EQ(bitmap_test::ReadNativeFile(folder_ + "target.mft"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(FontFileTest, ReferenceCountingAndSlots) {
    ovEngine.flags.print_reference_count_changes = true;
    ovFont* first = ov->GetFont("a!NONE");
    ASSERT_NE(first, nullptr);
    // A second GetFont of the same name returns the same record and leaves the count at 1, whereas
    // the two LoadFont calls below raise it to 2.
    EXPECT_EQ(ov->GetFont("a!NONE"), first);
    EXPECT_EQ(first->reference_count, 1);
    ov->ReleaseFont(first);
    EXPECT_TRUE(Logged("Releasing font 'a!NONE' too many times"));
    EXPECT_TRUE(Logged("Hibernating Font 'a!NONE'.."));
    // A hibernating font keeps its slot and its record, so the same pointer comes back.
    EXPECT_EQ(ov->GetFont("a!NONE"), first);  // hibernating fonts are found again

    ovFont* loaded = ov->LoadFont("b!NONE");
    ov->LoadFont("b!NONE");
    EXPECT_EQ(loaded->reference_count, 2);
    ov->ReleaseFont(loaded);
    ov->ReleaseFont(loaded);
    ov->ReleaseFont(loaded);
    EXPECT_TRUE(Logged("Font 'b!NONE' reference count less than zero."));
    // The third release is logged and the count stays at 0 instead of going negative.
    EXPECT_EQ(loaded->reference_count, 0);

    // The two fonts above still hold their slots, so loading names 2 up to OV_FONT_SLOTS - 1 fills
    // every slot.
    for (int i = 2; i < OV_FONT_SLOTS; ++i) EXPECT_NE(ov->LoadFont(("f" + std::to_string(i) + "!NONE").c_str()), nullptr);
    // The log is cleared so the check below sees only the refused load.
    Clear();
    EXPECT_EQ(ov->LoadFont("one-too-many!NONE"), nullptr);
    EXPECT_TRUE(Logged("Out of free fonts."));
    ov->ReleaseFont(nullptr);
    EXPECT_TRUE(Logged("Trying to release a null font."));
}

TEST_F(FontFileTest, UppercaseImagesServeLowercaseText) {
    MftBytes f;
    f.Header(6, "LATIN-1", 8, 10, 12);
    f.U32(256);
    for (uint32_t i = 0; i < 256; ++i) {
        f.U32(i); f.U16(0); f.U16(0); f.U16(6); f.U8(1);
        for (uint32_t k = 0; k < 256; ++k) f.U8(i == 'B' && k == 'A' ? static_cast<uint8_t>(-3) : 0);
        // Only 'A' to 'Z' get a 1x1 image, whose single 32-bit pixel carries its own character
        // code in the low byte.
        const bool image = i >= 'A' && i <= 'Z';
        f.U16(image ? 1 : 0); f.U16(image ? 1 : 0);
        if (image) f.U32(0xFF000000u | i);
    }
    Write("caps.mft", f.bytes);
    ovFont* font = ov->LoadFont("caps.mft");
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->glyphs['b'].image.pixels, nullptr);
    // Lowercase 'b' has no image in the file, yet it shares the image of 'B' while keeping its own
    // code.
    EXPECT_EQ(font->glyphs['b'].image.pixels[0], font->glyphs['B'].image.pixels[0]);
    EXPECT_EQ(font->glyphs['b'].code, static_cast<uint32_t>('b'));
    EXPECT_EQ(font->glyphs['b'].kerning['a'], -3);  // B after A also applies to b after a
}

}  // namespace

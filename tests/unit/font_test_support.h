// Shared pieces of the font tests: hand-built .mft files and a small font in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap_test_support.h"
#include "base/engine.h"
#include "font/font.h"
#include "font/text_layout.h"
#include "threads/threads.h"

void OVI_ResetTextState();

namespace font_test {

// Appends values little endian, lowest byte first: U16(0x1234) pushes 0x34 then 0x12, and U32 does
// the same over four bytes.
struct MftBytes {
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)); U8(static_cast<uint8_t>(v >> 8)); }
    void U32(uint32_t v) { for (int s = 0; s < 32; s += 8) U8(static_cast<uint8_t>(v >> s)); }
    // The terminating NUL is written too, as the reader's NUL-terminated strings need.
    void Text(const char* t) { bytes.insert(bytes.end(), t, t + std::strlen(t) + 1); }
    // Signed metrics are cast to 32 bits unchanged, so a negative value is stored in two's
    // complement.
    void Header(int version, const char* encoding, int32_t baseline, int32_t size, int32_t line_height) {
        std::string magic = "ZUB_Font_v" + std::to_string(version);
        bytes.insert(bytes.end(), magic.begin(), magic.end());
        U8(0);
        Text(encoding);
        U32(static_cast<uint32_t>(baseline));
        U32(static_cast<uint32_t>(size));
        U32(static_cast<uint32_t>(line_height));
    }
};

// A record outside the registry for tests of reading, layout and drawing.
struct ScratchFont {
    ovFont font;
    explicit ScratchFont(const char* name = "scratch.mft") {
        // All pointers start null and all counts at zero, so the destructor sees a consistent
        // record even when no read ever filled it.
        std::memset(&font, 0, sizeof font);
        font.name = strdup(name);
        font.scale = 1.0f;
    }
    ~ScratchFont() {
        // Glyphs, the fallback cache and the name belong to this record alone, since it never
        // enters the registry.
        OVI_DropFallbackCache(&font);
        OVI_FreeGlyphArray(font.glyphs, font.glyph_count);
        free(font.name);
    }
};

// An 8-bit font of 256 glyphs where every printable character is `advance` wide with a 1x1 image.
inline void MakeFixedFont(ovFont* font, int16_t advance, int32_t size = 10, int32_t line_height = 12) {
    // Glyphs 0 to 31 keep whatever the reset gives them; only 32 to 255 get the advance, a 1x1
    // image and a zeroed 256-byte kerning row.
    OVI_ResetFontGlyphs(font, 256);
    font->utf8 = 0;
    font->size = size;
    font->line_height = line_height;
    // The baseline sits two pixels above the size, for example 8 for the default size 10.
    font->baseline = size - 2;
    for (int32_t i = 32; i < 256; ++i) {
        font->glyphs[i].advance = advance;
        OVI_AllocateGlyphPixels(&font->glyphs[i], 1, 1);
        font->glyphs[i].kerning = static_cast<int8_t*>(calloc(256, 1));
    }
}

class FontTest : public bitmap_test::BitmapTest {
protected:
    // The registry and text state are reset on the way in and on the way out, so no font or layout
    // state passes from one test to the next.
    void SetUp() override {
        BitmapTest::SetUp();
        OVI_ResetFontRegistry();
        OVI_ResetTextState();
        ovEngine.flags.reference_counting = true;
        // Printing of reference changes is off here; a test that checks those log lines turns it
        // on itself.
        ovEngine.flags.print_reference_count_changes = false;
    }
    void TearDown() override {
        OVI_ResetFontRegistry();
        OVI_ShutdownFallbackFont();
        OVI_ResetTextState();
        BitmapTest::TearDown();
    }
};

// A test with its own writable folder as the file root.
class FontFileTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        // The random number plus a per-process serial keeps folders apart across runs and across
        // tests within a run.
        static int serial = 0;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
            ("orvek_font_" + std::to_string(std::rand()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << folder.string();
        // The trailing slash lets test names be appended directly, and the same string becomes the
        // root that file names resolve against.
        folder_ = folder.generic_string() + "/";
        bitmap_test::FileRoot() = folder_;
        // Saved fonts are put in place by renaming inside this root.
        OVI_SetFontReplaceFile(ReplaceInRoot);
    }
    void TearDown() override {
        // The hook is cleared before the registry is torn down, so nothing renames into a folder
        // about to be removed.
        OVI_SetFontReplaceFile(nullptr);
        FontTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    static bool ReplaceInRoot(const char* from, const char* to) {
        // Both names are resolved against the root, and only a successful rename counts as true.
        return std::rename((bitmap_test::FileRoot() + from).c_str(), (bitmap_test::FileRoot() + to).c_str()) == 0;
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { bitmap_test::WriteNativeFile(folder_ + name, bytes); }
    std::string folder_;
};

}  // namespace font_test

// Compile-time checks of the font and glyph records, which programs read directly: the layout is
// fixed for the 32-bit x86 target. Other targets only keep the field order.
#include <cstddef>

#include "font/font_record.h"

static_assert(offsetof(ovFont, name) == 0, "the name comes first");
static_assert(offsetof(ovFontGlyph, code) == 0, "the code comes first");

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(ovFontGlyph) == 132, "ovFontGlyph");
static_assert(offsetof(ovFontGlyph, x_offset) == 4 && offsetof(ovFontGlyph, y_offset) == 6 &&
                  offsetof(ovFontGlyph, advance) == 8 && offsetof(ovFontGlyph, kerning) == 12 &&
                  offsetof(ovFontGlyph, image) == 16,
              "ovFontGlyph fields");
static_assert(sizeof(ovFont) == 164, "ovFont");
static_assert(offsetof(ovFont, reference_count) == 16 && offsetof(ovFont, cache_mode) == 18 &&
                  offsetof(ovFont, flags) == 19 && offsetof(ovFont, utf8) == 20 && offsetof(ovFont, baseline) == 24 &&
                  offsetof(ovFont, size) == 28 && offsetof(ovFont, line_height) == 32 &&
                  offsetof(ovFont, glyphs) == 36 && offsetof(ovFont, glyph_count) == 40 &&
                  offsetof(ovFont, atlas) == 44 && offsetof(ovFont, scale) == 160,
              "ovFont fields");
#endif

// Line breaking for 8-bit and UTF-8 fonts with the inline tags, over a decoded copy of the text.
#include "base/engine.h"
#include "font/text_layout.h"

#include <cstdlib>
#include <cstring>


namespace {

// Only these four characters count as word breaks; any other character is part of a word.
bool IsBreakSpace(uint32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Re-encodes a decoded position for tag parsing; code points from 0x10000 up take four bytes, and
// the 0x07 mask drops bits above the 21st.
int32_t EncodeUtf8(uint32_t code, char* out) {
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | ((code >> 18) & 0x07));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// The tag text between the bar at `at` and the closing bar, as UTF-8 (at most 511 bytes kept).
int32_t TagText(const ovTextLayout* layout, int32_t at, char* out, int32_t capacity) {
    int32_t used = 0;
    for (int32_t i = at + 1; i < layout->length && layout->text[i] != '|'; ++i) {
        char bytes[4];
        const int32_t count = EncodeUtf8(layout->text[i], bytes);
        // The >= keeps one byte for the terminator, and a multi-byte character that does not fit
        // is dropped whole.
        if (used + count >= capacity) break;
        std::memcpy(out + used, bytes, static_cast<size_t>(count));
        used += count;
    }
    out[used] = 0;
    return used;
}

// Non-hex characters count as 0, so a malformed colour still parses.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// rrggbb[aa] after an optional '#'; digits beyond the text count as 0.
bool ParseColor(const char* text, float rgba[4]) {
    // Reads four pairs whatever the length: ff8000 gives red 1, green 128/255 and blue 0 with
    // alpha forced to 1; only eight or more digits return true and keep the parsed alpha.
    if (*text == '#') ++text;
    const size_t length = std::strlen(text);
    for (int32_t pair = 0; pair < 4; ++pair) {
        const char high = static_cast<size_t>(pair * 2) < length ? text[pair * 2] : '0';
        const char low = static_cast<size_t>(pair * 2 + 1) < length ? text[pair * 2 + 1] : '0';
        rgba[pair] = static_cast<float>(HexDigit(high) * 16 + HexDigit(low)) / 255.0f;
    }
    if (length < 8) rgba[3] = 1.0f;
    return length >= 8;
}

// Width an image tag adds (font pixels), 0 without a known bitmap.
float ImageTagWidth(ovFont* font, const ovTextLayout* layout, int32_t at) {
    ovTextImageTag tag;
    OVI_ReadImageTag(layout, at, &tag);
    if (!tag.bitmap) return 0.0f;
    return static_cast<float>(tag.bitmap->width) * tag.scale / font->scale;
}

// Positions with no glyph, such as tag text or unknown characters, add nothing.
float Advance(const ovTextLayout* layout, int32_t at) {
    const ovFontGlyph* glyph = layout->glyph[at];
    return glyph ? static_cast<float>(glyph->advance) : 0.0f;
}

// Kerning exists only for 8-bit fonts; previous is the prior byte and must index inside the glyph
// table.
float Kerning(const ovFont* font, const ovTextLayout* layout, int32_t at, uint32_t previous) {
    const ovFontGlyph* glyph = layout->glyph[at];
    if (font->utf8 || !glyph || !glyph->kerning || previous >= static_cast<uint32_t>(font->glyph_count)) return 0.0f;
    return static_cast<float>(glyph->kerning[previous]);
}

// Width of the word after the whitespace at `at`.
float NextWordWidth(ovFont* font, const ovTextLayout* layout, int32_t at) {
    float width = 0.0f;
    uint32_t previous = layout->text[at];
    bool literal = false;
    for (int32_t i = at + 1; i < layout->length;) {
        const uint32_t c = layout->text[i];
        if (IsBreakSpace(c)) break;
        if (c == '|' && !literal) {
            int32_t next = 0;
            const ovTextTagKind kind = OVI_ReadTextTag(layout, i, font->utf8 != 0, &next);
            if (kind == OV_TAG_NONE) break;
            // Image tags count toward the word, so an image joined to text wraps together with it.
            if (kind == OV_TAG_IMAGE) width += ImageTagWidth(font, layout, i);
            literal = kind == OV_TAG_BAR;  // the second bar is measured as a glyph
            i = next;
            continue;
        }
        literal = false;
        width += Advance(layout, i) + Kerning(font, layout, i, previous);
        previous = c;
        ++i;
        if (font->utf8 && c > 1327) break;  // CJK text breaks between any two characters
    }
    return width;
}

// Fills glyph[] once so layout and drawing need no lookups; every position inside a tag, bars
// included, gets null so tags take no glyph width.
void ResolveGlyphs(ovFont* font, ovTextLayout* layout) {
    const bool utf8 = font->utf8 != 0;
    bool literal = false;
    for (int32_t i = 0; i < layout->length;) {
        if (layout->text[i] == '|' && !literal) {
            int32_t next = 0;
            const ovTextTagKind kind = OVI_ReadTextTag(layout, i, utf8, &next);
            layout->glyph[i] = nullptr;
            // Layout cuts the text at this same bar, so positions after it are not used.
            if (kind == OV_TAG_NONE) break;
            if (kind == OV_TAG_BAR) {
                literal = true;
                i = next;
                continue;
            }
            for (int32_t j = i + 1; j < next; ++j) layout->glyph[j] = nullptr;
            i = next;
            continue;
        }
        literal = false;
        const uint32_t c = layout->text[i];
        if (!utf8) {
            // 8-bit fonts index the table directly by byte; bytes at or past glyph_count get no
            // glyph.
            layout->glyph[i] = c < static_cast<uint32_t>(font->glyph_count) ? &font->glyphs[c] : nullptr;
        } else if (c == '\n') {
            // In UTF-8 fonts a newline never draws; 8-bit fonts look it up like any byte.
            layout->glyph[i] = nullptr;
        } else {
            layout->glyph[i] = OVI_FindGlyph(font, c);
        }
        ++i;
    }
}

}  // namespace

// The lead byte picks the sequence length and each following byte adds its low six bits, so C3 A9
// gives (0x03 << 6) | 0x29 = 0xE9; any other byte becomes a code point equal to its value.
int32_t OVI_DecodeUtf8(const char* text, int32_t length, uint32_t* out, int32_t capacity) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t count = 0;
    for (int32_t i = 0; i < length && bytes[i] && count < capacity;) {
        const unsigned char lead = bytes[i];
        int32_t extra = 0;
        uint32_t code = lead;
        if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        }
        ++i;
        // A sequence cut by the end of the text or a NUL stops the text there.
        bool complete = true;
        for (int32_t k = 0; k < extra; ++k) {
            if (i >= length || bytes[i] == 0) {
                complete = false;
                break;
            }
            code = (code << 6) | (bytes[i] & 0x3F);
            ++i;
        }
        if (!complete) break;
        out[count++] = code;
    }
    return count;
}

// Walks back over at most three continuation bytes to the last lead, then keeps length only if
// that sequence is complete: for text ending E2 82, three bytes are needed and two are present, so
// the lead's position is returned.
int32_t OVI_TrimUtf8(const char* text, int32_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t start = length;
    // Back to the lead byte of the last sequence.
    while (start > 0 && (bytes[start - 1] & 0xC0) == 0x80 && length - start < 3) --start;
    // Empty text, or text made only of continuation bytes, comes back unchanged.
    if (start == 0) return length;
    const unsigned char lead = bytes[start - 1];
    int32_t needed = 1;
    if ((lead & 0xF8) == 0xF0) needed = 4;
    else if ((lead & 0xF0) == 0xE0) needed = 3;
    else if ((lead & 0xE0) == 0xC0) needed = 2;
    const int32_t present = length - (start - 1);
    return present < needed ? start - 1 : length;
}

ovTextTagKind OVI_ReadTextTag(const ovTextLayout* layout, int32_t at, bool utf8, int32_t* next) {
    *next = layout->length;
    // A bar as the last character is an unclosed tag.
    if (at + 1 >= layout->length) return OV_TAG_NONE;
    if (layout->text[at + 1] == '|') {
        *next = at + 1;
        return OV_TAG_BAR;
    }
    int32_t close = at + 1;
    while (close < layout->length && layout->text[close] != '|') ++close;
    if (close >= layout->length) return OV_TAG_NONE;
    *next = close + 1;
    const uint32_t first = layout->text[at + 1];
    if (first == 'i' || (!utf8 && first == 'I')) return OV_TAG_IMAGE;
    if (first == 's' || (!utf8 && first == 'S')) return OV_TAG_SCALE;
    return OV_TAG_COLOR;
}

// The name lies between the first pair of single quotes, or runs to the tag end when the second
// quote is missing; each key is taken from its first occurrence in the tag text, so |i 'coin'
// scale=2 angle=90| gives scale 2 and angle 90.
void OVI_ReadImageTag(const ovTextLayout* layout, int32_t at, ovTextImageTag* out) {
    std::memset(out, 0, sizeof *out);
    out->scale = 1.0f;
    char text[512];
    TagText(layout, at, text, sizeof text);
    char name[512] = {0};
    const char* quote = std::strchr(text, '\'');
    if (quote) {
        const char* end = std::strchr(quote + 1, '\'');
        const size_t length = end ? static_cast<size_t>(end - quote - 1) : std::strlen(quote + 1);
        std::memcpy(name, quote + 1, length < sizeof name - 1 ? length : sizeof name - 1);
    }
    // Each value runs to the next space or the end of the tag.
    auto value = [&](const char* key, char* buffer, size_t size) -> bool {
        const char* found = std::strstr(text, key);
        if (!found) return false;
        found += std::strlen(key);
        size_t length = 0;
        while (found[length] && found[length] != ' ' && length + 1 < size) ++length;
        std::memcpy(buffer, found, length);
        buffer[length] = 0;
        return true;
    };
    char buffer[512];
    if (value("scale=", buffer, sizeof buffer)) out->scale = static_cast<float>(std::atof(buffer));
    if (value("angle=", buffer, sizeof buffer)) out->angle = static_cast<float>(std::atof(buffer));
    if (value("offset=", buffer, sizeof buffer)) out->offset = std::atoi(buffer);
    if (value("color=", buffer, sizeof buffer)) {
        out->has_color = true;
        out->has_alpha = ParseColor(buffer, out->color);
    }
    if (name[0] && ov->GetBitmap) out->bitmap = ov->GetBitmap(name);
}

// The whole tag text is the colour: |#ff000080| gives red with alpha 128/255 and returns true.
bool OVI_ReadColorTag(const ovTextLayout* layout, int32_t at, float rgba[4]) {
    char text[512];
    TagText(layout, at, text, sizeof text);
    return ParseColor(text, rgba);
}

// Reads at most 15 characters after scale=; a missing key gives 1 and text atof cannot parse gives
// 0, which layout ignores.
float OVI_ReadScaleTag(const ovTextLayout* layout, int32_t at) {
    char text[512];
    TagText(layout, at, text, sizeof text);
    const char* found = std::strstr(text, "scale=");
    if (!found) return 1.0f;
    char value[16] = {0};
    std::strncpy(value, found + 6, 15);
    return static_cast<float>(std::atof(value));
}

// Resets the output, copies or decodes at most OV_TEXT_MAX_CHARACTERS bytes, resolves glyphs, then
// scans once, keeping the running width of the current line and closing lines through end_line.
void OVI_LayoutText(ovFont* font, const char* text, float wrap_width, bool drawing, ovTextLayout* out) {
    out->length = 0;
    out->line_count = 0;
    out->widest = 0.0f;
    if (!font || !text) return;
    const bool utf8 = font->utf8 != 0;
    const int32_t bytes = static_cast<int32_t>(strnlen(text, OV_TEXT_MAX_CHARACTERS));
    if (utf8) {
        out->length = OVI_DecodeUtf8(text, bytes, out->text, OV_TEXT_CAPACITY);
    } else {
        for (int32_t i = 0; i < bytes; ++i) out->text[i] = static_cast<unsigned char>(text[i]);
        out->length = bytes;
    }
    out->text[out->length] = 0;
    ResolveGlyphs(font, out);
    // A UTF-8 draw allows 1024 lines and a UTF-8 measure 1023, the other way round for 8-bit
    // fonts; both fit within lines[].
    const int32_t max_lines = utf8 ? (drawing ? 1024 : 1023) : (drawing ? 1023 : 1024);
    float wrap = wrap_width;
    // Space width is 4 when the font has no space glyph; UTF-8 fonts search for code 32 while
    // 8-bit fonts index slot 32.
    float space_advance = 4.0f;
    if (utf8) {
        for (int32_t i = 0; i < font->glyph_count; ++i) {
            if (font->glyphs[i].code == 32) {
                space_advance = font->glyphs[i].advance;
                break;
            }
        }
    } else if (font->glyph_count > 32) {
        space_advance = font->glyphs[32].advance;
    }

    int32_t line_start = 0;
    float width = 0.0f;
    uint32_t previous = 0;
    // Records the range from line_start to end with the current width, then opens the next line at
    // next_start with zero width and no kerning partner; returns false once the line limit is
    // reached, which stops the scan.
    auto end_line = [&](int32_t end, int32_t next_start) -> bool {
        out->lines[out->line_count] = {line_start, end, width};
        if (width > out->widest) out->widest = width;
        ++out->line_count;
        line_start = next_start;
        width = 0.0f;
        previous = 0;
        return out->line_count < max_lines;
    };
    int32_t i = 0;
    bool room = true;
    bool literal = false;
    while (i < out->length && room) {
        const uint32_t c = out->text[i];
        if (c == '|' && !literal) {
            int32_t next = 0;
            const ovTextTagKind kind = OVI_ReadTextTag(out, i, utf8, &next);
            if (kind == OV_TAG_NONE) {
                out->length = i;  // an unclosed tag ends the text
                break;
            }
            if (kind == OV_TAG_BAR) {
                literal = true;
                i = next;
                continue;
            }
            // The image's width is added to the current line; an image never causes a break by
            // itself.
            if (kind == OV_TAG_IMAGE) width += ImageTagWidth(font, out, i);
            if (kind == OV_TAG_SCALE) {
                if (!utf8 && ovEngine.developer_mode) {
                    ov->ShowPopup(OV_LOG_WARNING, "|scale=x| tag is deprecated. Remove all references to it.");
                }
                const float value = OVI_ReadScaleTag(out, i);
                // The wrap shrinks for the rest of the text and compounds, so two tags of 2 divide
                // it by 4.
                if (value > 0.0f) wrap /= value;
            }
            i = next;
            continue;
        }
        literal = false;
        if (!utf8) {
            // 8-bit fonts break only at whitespace: a newline always ends the line, and another
            // break space ends it when width plus the next word plus a space reaches the wrap.
            if (IsBreakSpace(c)) {
                const float next_word = NextWordWidth(font, out, i);
                if (c == '\n' || width + next_word + space_advance >= wrap) {
                    // The break character is the exclusive end of this line and the next line
                    // starts after it, so it is never measured or drawn.
                    room = end_line(i, i + 1);
                    ++i;
                    continue;
                }
            }
            // A space that does not break is measured by its own glyph, not by space_advance.
            width += Advance(out, i) + Kerning(font, out, i, previous);
            previous = c;
            ++i;
            continue;
        }
        if (c == '\n') {
            room = end_line(i, i + 1);
            ++i;
            continue;
        }
        // A space that fits adds space_advance, while one that does not fit ends the line and is
        // dropped, so the next line does not start with it.
        if (c == ' ') {
            const float next_word = NextWordWidth(font, out, i);
            if (width + next_word + space_advance < wrap) {
                width += space_advance;
            } else {
                room = end_line(i, i + 1);
            }
            ++i;
            continue;
        }
        const float advance = Advance(out, i);
        // Commas, full stops and the two listed code points may run past the wrap, so they never
        // land at the start of a line.
        const bool overhangs = c == ',' || c == '.' || c == 0x3002 || c == 0xFF0C;
        // A character wider than the whole width still takes a line of its own, so that the text
        // always advances.
        if (width + advance < wrap || overhangs || i == line_start) {
            width += advance;
            ++i;
        } else {
            // The character that does not fit is not consumed; it starts the next line and is
            // measured again there with i equal to line_start.
            room = end_line(i, i);
        }
    }
    // Closes the last line unless the limit was hit; empty text still gets one empty line, and
    // text ending in a newline gets a final empty line.
    if (room && (line_start < out->length || out->line_count == 0 || line_start == out->length)) {
        if (out->length > 0 || out->line_count == 0) end_line(out->length, out->length);
    }
}

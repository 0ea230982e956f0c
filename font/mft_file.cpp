// The .mft font file: versions 1 to 6 read from memory, version 6 written. Every count and size in
// a file is checked against the bytes that are really there, so a truncated or hostile file fails
// with a log line instead of over-reading or allocating without bound.
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "font/font.h"
#include "image/image_loader.h"

namespace {

// Bounds-checked little-endian cursor over a byte buffer. at never passes size, so Left() cannot
// wrap, and a failed read leaves both at and the output untouched.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    size_t Left() const { return size - at; }
    bool Bytes(void* out, size_t count) {
        if (count > Left()) return false;
        std::memcpy(out, data + at, count);
        at += count;
        return true;
    }
    bool Skip(size_t count) {
        if (count > Left()) return false;
        at += count;
        return true;
    }
    bool U16(uint16_t* out) {
        uint8_t b[2];
        if (!Bytes(b, 2)) return false;
        *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool S16(int16_t* out) {
        uint16_t value;
        if (!U16(&value)) return false;
        *out = static_cast<int16_t>(value);
        return true;
    }
    bool U32(uint32_t* out) {
        uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        *out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    bool S32(int32_t* out) {
        uint32_t value;
        if (!U32(&value)) return false;
        *out = static_cast<int32_t>(value);
        return true;
    }
};

const char* FontName(const ovFont* font) { return font && font->name ? font->name : "(null)"; }

// count is in pixels of 4 bytes. Bytes 0 and 2 of each pixel are exchanged, turning R,G,B,A into
// B,G,R,A and back.
void SwapRedBlue(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint8_t red = pixels[i * 4];
        pixels[i * 4] = pixels[i * 4 + 2];
        pixels[i * 4 + 2] = red;
    }
}

// Pixels of one glyph: width x height x 4 bytes, present in the file.
bool ReadPixels(Reader& in, ovFontGlyph* glyph, int32_t width, int32_t height, bool stored_bgra) {
    // The size is stored even for an empty glyph, before any check.
    glyph->image.width = glyph->image.pixel_width = width;
    glyph->image.height = glyph->image.pixel_height = height;
    if (width < 1 || height < 1) return true;
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    // The size is checked against the remaining bytes before allocating, so a huge width and
    // height in a short file fail with no allocation. For example, 10 x 12 needs 480 bytes left.
    if (bytes > in.Left()) return false;
    if (!OVI_AllocateGlyphPixels(glyph, width, height)) return false;
    // This read cannot fail, because the same byte count was checked against Left() above.
    in.Bytes(glyph->image.pixels, static_cast<size_t>(bytes));
    // Memory order 1 is B, G, R, A: data stored the other way round is exchanged while reading.
    const bool memory_bgra = OVI_PixelByteOrder() == 1;
    if (memory_bgra != stored_bgra) SwapRedBlue(glyph->image.pixels, static_cast<size_t>(width) * height);
    return true;
}

// The row holds one signed byte per glyph of the table as stored, count bytes in all. A failed
// read leaves the allocated row on the glyph, where the glyph array's free releases it.
bool ReadKerning(Reader& in, ovFontGlyph* glyph, int32_t count) {
    glyph->kerning = static_cast<int8_t*>(calloc(static_cast<size_t>(count), 1));
    return glyph->kerning && in.Bytes(glyph->kerning, static_cast<size_t>(count));
}

// Entry layout: code (4), y_offset (2), x_offset (2), advance (2), kerning flag (1), an optional
// kerning row of count bytes, width (2), height (2), then the pixels.
bool ReadVersion6(Reader& in, ovFont* font, bool utf8) {
    int32_t count = 0;
    if (!in.S32(&count)) return false;
    // The smallest entry is 15 bytes (code, offsets, advance, kerning flag, size), so the glyph count
    // cannot exceed what the rest of the file could hold.
    if (count < 0 || static_cast<uint64_t>(count) * 15u > in.Left()) {
        ov->LogLevel(OV_LOG_WARNING, "Font '%s' glyph count %d does not fit the file.", FontName(font), count);
        return false;
    }
    // An 8-bit font indexes glyphs and kerning by byte value: it must have 256 glyphs, glyph i for
    // character i. Shorter files are padded with empty glyphs, longer ones refused.
    if (!utf8 && count > 256) {
        ov->LogLevel(OV_LOG_WARNING, "Font '%s' is an 8-bit font with %d glyphs (at most 256).", FontName(font), count);
        return false;
    }
    const int32_t kept = utf8 ? count : 256;
    if (!OVI_ResetFontGlyphs(font, kept)) return false;
    // Only the first count glyphs are read. Padding glyphs keep the code i and empty pixels given
    // by OVI_ResetFontGlyphs.
    for (int32_t i = 0; i < count; ++i) {
        ovFontGlyph* glyph = &font->glyphs[i];
        uint8_t kerning_present = 0;
        uint16_t width = 0, height = 0;
        if (!in.U32(&glyph->code) || !in.S16(&glyph->y_offset) || !in.S16(&glyph->x_offset) ||
            !in.S16(&glyph->advance) || !in.Bytes(&kerning_present, 1))
            return false;
        if (kerning_present) {
            if (!ReadKerning(in, glyph, count)) return false;
            // An 8-bit font with fewer than 256 stored glyphs has its rows widened to 256 bytes
            // with zeros, since lookups index kerning by byte value.
            if (kept > count) {
                auto* wider = static_cast<int8_t*>(calloc(static_cast<size_t>(kept), 1));
                if (!wider) return false;
                std::memcpy(wider, glyph->kerning, static_cast<size_t>(count));
                free(glyph->kerning);
                glyph->kerning = wider;
            }
        }
        if (!in.U16(&width) || !in.U16(&height)) return false;
        if (!ReadPixels(in, glyph, width, height, false)) return false;
    }
    return true;
}

// Versions 1 to 5 start with a 256-byte block that is skipped, followed by exactly 256 glyphs.
// x_offset is present from version 2, advance from version 3 (before that it is width + 1, e.g. 7
// for a 6-pixel glyph), and kerning rows from version 4. Up to version 4, pixels are stored
// B,G,R,A.
bool ReadOldVersion(Reader& in, ovFont* font, int32_t version) {
    if (!in.Skip(256)) return false;
    if (!OVI_ResetFontGlyphs(font, 256)) return false;
    for (int32_t i = 0; i < 256; ++i) {
        ovFontGlyph* glyph = &font->glyphs[i];
        int16_t unused = 0;
        uint16_t width = 0, height = 0;
        if (!in.S16(&glyph->y_offset)) return false;
        if (version >= 2 && !in.S16(&glyph->x_offset)) return false;
        // A 16-bit field present in every old version that is read past and not kept.
        if (!in.S16(&unused)) return false;
        if (version >= 4 && !ReadKerning(in, glyph, 256)) return false;
        if (!in.U16(&width) || !in.U16(&height)) return false;
        if (version >= 3) {
            if (!in.S16(&glyph->advance)) return false;
        } else {
            glyph->advance = static_cast<int16_t>(width + 1);
        }
        if (!ReadPixels(in, glyph, width, height, version <= 4)) return false;
    }
    return true;
}

// Little-endian counterpart of Reader, growing one byte vector that becomes the file.
struct ByteWriter {
    std::vector<uint8_t> bytes;
    void Raw(const void* data, size_t count) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
    }
    void U16(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
};

}  // namespace

// Parses a whole .mft image into the font; on any failure the font's glyphs and metrics are left
// as they were. Only the glyphs, glyph count, baseline, size, line height and utf8 flag are
// replaced, while the name, scale and atlas are not touched.
bool OVI_ReadFontFromMemory(ovFont* font, const uint8_t* data, size_t size) {
    if (!font || !data) return false;
    Reader in{data, size, 0};
    char magic[12] = {0};
    // A buffer shorter than 11 bytes is treated as a bad header.
    if (!in.Bytes(magic, 11)) magic[0] = 0;
    int32_t version = 0;
    // The accepted header is "ZUB_Font_v" followed by one digit from 1 to 6. The byte after it,
    // the zero that OVI_WriteFontToMemory writes, is skipped below.
    if (std::strncmp(magic, "ZUB_Font_v", 10) == 0 && magic[10] >= '1' && magic[10] <= '6') version = magic[10] - '0';
    if (version == 0) {
        // The header is shown as text: keep it printable.
        for (char& c : magic) {
            if (c != 0 && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)) c = '?';
        }
        ov->ShowPopup(OV_LOG_WARNING, "Font '%s' has unknown or bad header ('%s')", FontName(font), magic);
        return false;
    }
    // Everything is read into a scratch record and moved into the font only when complete.
    ovFont scratch;
    std::memset(&scratch, 0, sizeof scratch);
    // The name is borrowed so that log lines written during reading show the font; scratch never
    // frees it.
    scratch.name = font->name;
    bool ok = in.Skip(1);
    // The encoding name ends at its zero byte, and more than 511 characters or a missing
    // terminator marks the file damaged. Any name other than "UTF-8" is read as an 8-bit font.
    char encoding[512] = {0};
    size_t length = 0;
    while (ok) {
        uint8_t c = 0;
        if (!in.Bytes(&c, 1)) {
            ok = false;
            break;
        }
        if (c == 0) break;
        if (length + 1 >= sizeof encoding) {
            ok = false;
            break;
        }
        encoding[length++] = static_cast<char>(c);
    }
    const bool utf8 = std::strcmp(encoding, "UTF-8") == 0;
    ok = ok && in.S32(&scratch.baseline) && in.S32(&scratch.size) && in.S32(&scratch.line_height);
    if (ok) ok = version == 6 ? ReadVersion6(in, &scratch, utf8) : ReadOldVersion(in, &scratch, version);
    if (!ok) {
        OVI_FreeGlyphArray(scratch.glyphs, scratch.glyph_count);
        ov->LogLevel(OV_LOG_WARNING, "Font '%s' is truncated or damaged (version %d, byte %u of %u).", FontName(font),
                     version, static_cast<unsigned>(in.at), static_cast<unsigned>(size));
        return false;
    }
    // The old glyphs are freed only now, after the new ones are complete.
    OVI_FreeGlyphArray(font->glyphs, font->glyph_count);
    font->glyphs = scratch.glyphs;
    font->glyph_count = scratch.glyph_count;
    font->baseline = scratch.baseline;
    font->size = scratch.size;
    font->line_height = scratch.line_height;
    font->utf8 = utf8 ? 1 : 0;
    // The codes read from the file decide whether OVI_FindGlyph may search by halves.
    OVI_UpdateGlyphOrder(font);
    return true;
}

// Always writes version 6. The 12 header bytes include the terminating zero that the reader skips,
// followed by the encoding with its zero, the metrics and count, and then every glyph in table
// order.
std::vector<uint8_t> OVI_WriteFontToMemory(const ovFont* font) {
    ByteWriter out;
    out.Raw("ZUB_Font_v6", 12);
    const char* encoding = font->utf8 ? "UTF-8" : "LATIN-1";
    out.Raw(encoding, std::strlen(encoding) + 1);
    out.U32(static_cast<uint32_t>(font->baseline));
    out.U32(static_cast<uint32_t>(font->size));
    out.U32(static_cast<uint32_t>(font->line_height));
    out.U32(static_cast<uint32_t>(font->glyph_count));
    const bool memory_bgra = OVI_PixelByteOrder() == 1;
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        const ovFontGlyph& glyph = font->glyphs[i];
        out.U32(glyph.code);
        out.U16(static_cast<uint16_t>(glyph.y_offset));
        out.U16(static_cast<uint16_t>(glyph.x_offset));
        out.U16(static_cast<uint16_t>(glyph.advance));
        const uint8_t kerning_present = glyph.kerning ? 1 : 0;
        out.Raw(&kerning_present, 1);
        // The row is glyph_count bytes long, matching what ReadVersion6 reads back for that count.
        if (glyph.kerning) out.Raw(glyph.kerning, static_cast<size_t>(font->glyph_count));
        // A glyph without pixels is written as 0 x 0 with no pixel bytes, which ReadPixels reads
        // back as empty.
        const bool has_pixels = glyph.image.pixels && glyph.image.width > 0 && glyph.image.height > 0;
        const int32_t width = has_pixels ? glyph.image.width : 0;
        const int32_t height = has_pixels ? glyph.image.height : 0;
        out.U16(static_cast<uint16_t>(width));
        out.U16(static_cast<uint16_t>(height));
        if (!has_pixels) continue;
        const size_t start = out.bytes.size();
        out.Raw(glyph.image.pixels, static_cast<size_t>(width) * height * 4);
        // The pixels are copied first and swapped only in the output, so the font's own pixels
        // keep their memory order and the file never holds the B,G,R,A order.
        if (memory_bgra) SwapRedBlue(out.bytes.data() + start, static_cast<size_t>(width) * height);
    }
    return out.bytes;
}

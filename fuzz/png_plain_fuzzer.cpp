// The one-pass PNG decoder against libpng on well-formed files with arbitrary contents: the input
// chooses the format, the size, interlacing, the palette and transparency, and gives the raw rows (filter bytes
// and samples); the harness deflates them and writes every chunk with its CRC, so the fuzzer's
// bytes reach the unfiltering and pixel conversion instead of failing a checksum. Whenever the
// one-pass decoder takes a file its pixels and alpha flag must equal libpng's.
#include <png.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image_loader.h"
#include "image/png_plain_decoder.h"
#include "tests/support/silent_engine.h"

namespace {

void Put32(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    Put32(png, static_cast<uint32_t>(crc32(0, png->data() + start, static_cast<uInt>(png->size() - start))));
}

struct Reader {
    const uint8_t* data;
    size_t size, offset;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "end of data");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void Quiet(png_structp, png_const_charp) {}

// libpng with the transformations of the engine's own libpng path, into R, G, B, A.
bool LibpngPixels(const std::vector<uint8_t>& file, std::vector<uint8_t>* pixels, bool* alpha) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    png_infop info = png_create_info_struct(png);
    Reader reader = {file.data(), file.size(), 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info), bit_depth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_gamma(png, 2.2, 1.0 / 2.2);
    if (bit_depth == 16) png_set_strip_16(png);
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    *alpha = transparency || (colour_type & PNG_COLOR_MASK_ALPHA);
    if (!*alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pixels->assign(static_cast<size_t>(width) * height * 4, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels->data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    static const int kColourTypes[] = {0, 2, 3, 4, 6};
    static const int kDepths[] = {1, 2, 4, 8, 16};
    const int colour_type = kColourTypes[data[0] % 5];
    const int bit_depth = colour_type == 3 ? kDepths[data[1] % 4] : colour_type == 0 ? kDepths[data[1] % 5] : data[1] % 2 ? 16 : 8;
    const bool interlaced = (data[5] & 8) != 0;
    const uint32_t width = 1 + ((data[2] | (data[3] << 8)) % 300), height = 1 + data[4] % 40;
    const bool transparency = (data[5] & 1) != 0, short_stream = (data[5] & 2) != 0;
    const uint32_t levels = bit_depth == 16 ? 256 : 1u << bit_depth;
    const uint32_t palette_entries = 1 + data[6] % levels;
    const uint8_t* fill = data + 7;
    const size_t fill_size = size - 7;
    size_t next = 0;
    auto byte = [&]() { return fill[next++ % fill_size]; };

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<uint8_t> header;
    Put32(&header, width);
    Put32(&header, height);
    header.insert(header.end(), {static_cast<uint8_t>(bit_depth), static_cast<uint8_t>(colour_type), 0, 0,
                                 static_cast<uint8_t>(interlaced ? 1 : 0)});
    AppendChunk(&png, "IHDR", header);
    if (colour_type == 3) {
        std::vector<uint8_t> palette(palette_entries * 3);
        for (uint8_t& entry : palette) entry = byte();
        AppendChunk(&png, "PLTE", palette);
    }
    if (transparency) {
        std::vector<uint8_t> key;
        if (colour_type == 3) {
            key.resize(1 + byte() % palette_entries);
            for (uint8_t& entry : key) entry = byte();
        } else if (colour_type == 0) {
            key = {static_cast<uint8_t>(bit_depth == 16 ? byte() : 0), static_cast<uint8_t>(byte() % levels)};
        } else if (colour_type == 2) {
            for (int i = 0; i < 3; ++i) key.insert(key.end(), {static_cast<uint8_t>(bit_depth == 16 ? byte() : 0), byte()});
        }
        if (!key.empty()) AppendChunk(&png, "tRNS", key);
    }
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    // The rows of every pass (Adam7: first column and row, steps), each with its filter byte.
    static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static const uint32_t kWhole[1][4] = {{0, 0, 1, 1}};
    std::vector<uint8_t> raw;
    for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
        const uint32_t* pass = interlaced ? kPasses[p] : kWhole[0];
        const uint32_t pass_width = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const uint32_t pass_height = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        if (!pass_width || !pass_height) continue;
        const size_t row_bytes = (static_cast<size_t>(pass_width) * channels[colour_type] * bit_depth + 7) / 8;
        for (uint32_t y = 0; y < pass_height; ++y) {
            raw.push_back(static_cast<uint8_t>(byte() % 5));
            for (size_t i = 0; i < row_bytes; ++i) raw.push_back(byte());
        }
    }
    if (short_stream) raw.resize(raw.size() - 1);  // one byte short: libpng's to report
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 1);
    packed.resize(packed_size);
    // Split in two chunks now and then, which the decoder gathers.
    const size_t split = (data[5] & 4) ? packed.size() / 2 : packed.size();
    AppendChunk(&png, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + static_cast<long>(split)));
    if (split < packed.size()) AppendChunk(&png, "IDAT", std::vector<uint8_t>(packed.begin() + static_cast<long>(split), packed.end()));
    AppendChunk(&png, "IEND", {});

    ovBitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    const bool taken = OVI_DecodePlainPng(&bitmap, png.data(), png.size());
    if (taken) {
        if (short_stream) __builtin_trap();  // a short stream is never decoded in one pass
        std::vector<uint8_t> expected;
        bool alpha = false;
        if (!LibpngPixels(png, &expected, &alpha)) __builtin_trap();
        if (OVI_PixelByteOrder() != 0) __builtin_trap();  // the silent engine keeps R, G, B, A
        if (std::memcmp(bitmap.pixels, expected.data(), expected.size()) != 0) __builtin_trap();
        if (((bitmap.flags & OV_BITMAP_FLAG_ALPHA) != 0) != alpha) __builtin_trap();
    } else if (!short_stream) {
        __builtin_trap();  // well-formed files of these formats always take the one pass
    }
    free(bitmap.pixels);
    return 0;
}

// Plain PNG files in one pass: stb_image inflates the whole image data at once and unfilters it
// straight into 32-bit pixels, which on flat-colour art is several times quicker than libpng's row by
// row pipeline. A file qualifies only when libpng would give exactly the same pixels without a word:
//   - 8-bit grey, grey with alpha, RGB or RGBA, or a palette of 1, 2, 4 or 8 bits, not interlaced;
//   - no gamma to apply (no gAMA chunk, or one at the 1/2.2 the display assumes);
//   - IHDR first, at most one PLTE and one tRNS before the image data, one run of IDAT chunks, IEND;
//   - every chunk whole with a correct CRC, letters for names, no critical chunk beyond those four,
//     ancillary chunks within libpng's own caps (1 MiB each, 128 in all).
// Anything else, and any file the decoder refuses, is left to libpng, which also words the error.
#include "image/png_plain_decoder.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "image/bitmap_flags.h"
#include "image/image_loader.h"

namespace {

// The decoder's buffers: the whole image data, the inflated rows and the pixels. Each is bounded by
// the size the header declares (already checked against the engine's limit) and by the file; an
// inflate that runs past the declared rows is refused, so extra data cannot grow a buffer.
thread_local size_t g_allocation_cap = 0;
thread_local size_t g_largest_allocation = 0;

void* CappedMalloc(size_t size) {
    if (size > g_largest_allocation) g_largest_allocation = size;
    return size > g_allocation_cap ? nullptr : malloc(size);
}
void* CappedRealloc(void* pointer, size_t size) {
    if (size > g_largest_allocation) g_largest_allocation = size;
    return size > g_allocation_cap ? nullptr : realloc(pointer, size);
}

}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MALLOC(size) CappedMalloc(size)
#define STBI_REALLOC(pointer, size) CappedRealloc(pointer, size)
#define STBI_FREE(pointer) free(pointer)
#define STBI_ASSERT(condition) ((void)0)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ChunkIs(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

struct PlainLayout {
    uint32_t width, height;
    int bit_depth, colour_type;
    bool transparency;
    size_t palette_offset;     // of the PLTE chunk's length field, 0 when there is none
    uint32_t palette_entries;
    uint64_t image_data_bytes;
};

constexpr size_t kAncillaryChunkLimit = size_t{1} << 20;
// Room above the declared sizes for the decoder's own small buffers (it gathers image data in 4 KiB).
constexpr uint64_t kAllocationSlack = 32u << 10;
constexpr int kAncillaryChunkCount = 128;

bool ReadPlainLayout(const uint8_t* data, size_t size, PlainLayout* layout) {
    *layout = PlainLayout{};
    size_t offset = 8;
    bool header = false, image_data = false, image_data_done = false, palette = false, end = false;
    int ancillary = 0;
    while (!end) {
        if (offset > size || size - offset < 12) return false;
        const uint32_t length = BigEndian32(data + offset);
        const uint8_t* type = data + offset + 4;
        const uint8_t* body = data + offset + 8;
        if (length > 0x7fffffffu || size - offset - 12 < length) return false;
        if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) return false;
        uLong crc = crc32(crc32(0L, Z_NULL, 0), type, length + 4);
        if (crc != BigEndian32(body + length)) return false;
        if (!header) {
            if (!ChunkIs(type, "IHDR") || length != 13) return false;
            layout->width = BigEndian32(body);
            layout->height = BigEndian32(body + 4);
            layout->bit_depth = body[8];
            layout->colour_type = body[9];
            if (body[10] != 0 || body[11] != 0 || body[12] != 0) return false;  // deflate, filter 0, no interlace
            bool palette_depth = layout->bit_depth == 1 || layout->bit_depth == 2 || layout->bit_depth == 4 ||
                                 layout->bit_depth == 8;
            switch (layout->colour_type) {
                case 0: case 2: case 4: case 6: if (layout->bit_depth != 8) return false; break;
                case 3: if (!palette_depth) return false; break;
                default: return false;
            }
            if (layout->width == 0 || layout->height == 0) return false;
            header = true;
        } else if (ChunkIs(type, "IDAT")) {
            if (image_data_done) return false;
            if (layout->colour_type == 3 && !palette) return false;
            image_data = true;
            layout->image_data_bytes += length;
        } else {
            if (image_data) image_data_done = true;
            if (ChunkIs(type, "IEND")) {
                end = true;
            } else if (ChunkIs(type, "PLTE")) {
                if (palette || image_data || layout->transparency) return false;
                if (layout->colour_type != 3 || length == 0 || length % 3 != 0 || length > 768) return false;
                if (length / 3 > (1u << layout->bit_depth)) return false;
                palette = true;
                layout->palette_offset = offset;
                layout->palette_entries = length / 3;
            } else if (ChunkIs(type, "tRNS")) {
                if (layout->transparency || image_data) return false;
                if (layout->colour_type == 3) {
                    if (!palette || length == 0 || length > layout->palette_entries) return false;
                } else if (layout->colour_type == 0) {
                    if (length != 2 || body[0] != 0) return false;
                } else if (layout->colour_type == 2) {
                    if (length != 6 || body[0] != 0 || body[2] != 0 || body[4] != 0) return false;
                } else {
                    return false;
                }
                layout->transparency = true;
            } else if (ChunkIs(type, "gAMA")) {
                // The display assumes 2.2: a file at about 1/2.2 needs no correction.
                if (length != 4 || image_data) return false;
                uint32_t gamma = BigEndian32(body);
                if (gamma < 45000 || gamma > 46000) return false;
            } else if (type[0] >= 'A' && type[0] <= 'Z') {
                return false;  // a critical chunk the fast path does not know
            } else if (length > kAncillaryChunkLimit || ++ancillary > kAncillaryChunkCount) {
                return false;
            }
        }
        offset += 12u + length;
    }
    return header && image_data;
}

// The file again with its palette rewritten. libpng reads a short palette into 256 entries of black:
// padded the same way, an index past the file's entries decodes as black, not as whatever the
// decoder's stack held. For blue-first pixels red and blue trade places in the palette, which spares
// a pass over the pixels.
bool RewrittenPalette(const uint8_t* data, size_t size, const PlainLayout& layout, bool swap_red_blue, uint8_t** out,
                      size_t* out_size) {
    const size_t old_length = layout.palette_entries * 3u, new_length = 768;
    const size_t after = layout.palette_offset + 12 + old_length;
    *out_size = size - old_length + new_length;
    *out = static_cast<uint8_t*>(malloc(*out_size));
    if (!*out) return false;
    uint8_t* p = *out;
    std::memcpy(p, data, layout.palette_offset + 8);
    p[layout.palette_offset + 0] = 0;
    p[layout.palette_offset + 1] = 0;
    p[layout.palette_offset + 2] = new_length >> 8;
    p[layout.palette_offset + 3] = new_length & 0xff;
    uint8_t* entries = p + layout.palette_offset + 8;
    std::memcpy(entries, data + layout.palette_offset + 8, old_length);
    std::memset(entries + old_length, 0, new_length - old_length);
    if (swap_red_blue) {
        for (size_t i = 0; i < old_length; i += 3) std::swap(entries[i], entries[i + 2]);
    }
    std::memset(entries + new_length, 0, 4);  // the CRC was checked above; the decoder skips it
    std::memcpy(entries + new_length + 4, data + after, size - after);
    return true;
}

// Red and blue trade places, four pixels at a time where the compiler has vectors.
void SwapRedAndBlue(uint8_t* pixels, size_t count) {
    const uint32_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    if (first != 1) {  // a big-endian CPU: byte by byte
        for (size_t i = 0; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
        return;
    }
#if defined(__GNUC__)
    typedef uint32_t Words __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Words pixel;
        std::memcpy(&pixel, pixels + i * 4, 16);
        pixel = (pixel & 0xff00ff00u) | ((pixel << 16) & 0x00ff0000u) | ((pixel >> 16) & 0x000000ffu);
        std::memcpy(pixels + i * 4, &pixel, 16);
    }
#else
    size_t i = 0;
#endif
    for (; i < count; ++i) std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

}  // namespace

size_t OVI_LastPlainPngLargestAllocation() { return g_largest_allocation; }

bool OVI_DecodePlainPng(ovBitmap* bitmap, const uint8_t* data, size_t size) {
    g_largest_allocation = 0;
    PlainLayout layout;
    if (!data || size < 8 || size > 0x7fffffffu || !ReadPlainLayout(data, size, &layout)) return false;
    if (layout.width > 65535 || layout.height > 65535 || !OVI_ImageSizeAllowed(layout.width, layout.height)) return false;
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t row_bytes = (static_cast<uint64_t>(layout.width) * channels[layout.colour_type] * layout.bit_depth + 7) / 8;
    const uint64_t raw_bytes = layout.height * (row_bytes + 1);
    // Too little data for the declared size is libpng's to report.
    if (layout.image_data_bytes * 1032u + 1024u < raw_bytes - layout.height) return false;
    const uint64_t pixel_bytes = static_cast<uint64_t>(layout.width) * layout.height * 4;
    uint64_t cap = raw_bytes > pixel_bytes ? raw_bytes : pixel_bytes;
    if (size > cap) cap = size;
    g_allocation_cap = static_cast<size_t>(cap + kAllocationSlack);

    const bool blue_first = OVI_PixelByteOrder() == 1;
    uint8_t* rewritten = nullptr;
    size_t rewritten_size = 0;
    const bool palette = layout.colour_type == 3 && (layout.palette_entries < 256 || blue_first);
    if (palette && !RewrittenPalette(data, size, layout, blue_first, &rewritten, &rewritten_size)) return false;
    int width = 0, height = 0, file_channels = 0;
    uint8_t* pixels =
        palette ? stbi_load_from_memory(rewritten, static_cast<int>(rewritten_size), &width, &height, &file_channels, 4)
                : stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &file_channels, 4);
    free(rewritten);
    g_allocation_cap = 0;
    if (!pixels) return false;
    if (static_cast<uint32_t>(width) != layout.width || static_cast<uint32_t>(height) != layout.height) {
        free(pixels);
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Grey needs no swap, and a palette was swapped before decoding.
    if (blue_first && (layout.colour_type == 2 || layout.colour_type == 6)) SwapRedAndBlue(pixels, count);
    free(bitmap->pixels);
    bitmap->pixels = pixels;
    bitmap->width = bitmap->pixel_width = width;
    bitmap->height = bitmap->pixel_height = height;
    const bool alpha = layout.colour_type == 4 || layout.colour_type == 6 || layout.transparency;
    if (alpha) {
        OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    } else {
        OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    }
    return true;
}

// TGA by our own code: uncompressed (type 2) and run-length-encoded (type 10) true colour, 24 or
// 32 bits per pixel, in both row orders and mirrored; and writing 32-bit uncompressed files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"

namespace {

// The 18-byte header is read at fixed offsets: 0 image-ID length, 1 colour-map type, 2 image type,
// 12..15 width and height (little-endian), 16 bits per pixel, 17 descriptor.
constexpr size_t kHeaderSize = 18;

// Writes one stored pixel (B, G, R[, A]) in the renderer's byte order.
inline void PutPixel(uint8_t* out, const uint8_t* in, int32_t bytes, bool bgra) {
    // Stored order is B, G, R: with BGRA output the bytes copy straight, otherwise R and B swap;
    // 24-bit pixels get alpha 255.
    out[0] = bgra ? in[0] : in[2];
    out[1] = in[1];
    out[2] = bgra ? in[2] : in[0];
    out[3] = bytes == 4 ? in[3] : 255;
}

// Reverses each row in place by swapping 32-bit pixels from both ends; for width 5 it swaps 0 with
// 4 and 1 with 3 and leaves 2.
void MirrorRows(uint8_t* pixels, int32_t width, int32_t height) {
    auto* words = reinterpret_cast<uint32_t*>(pixels);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = words + static_cast<size_t>(y) * width;
        for (int32_t left = 0, right = width - 1; left < right; ++left, --right) {
            uint32_t swap = row[left];
            row[left] = row[right];
            row[right] = swap;
        }
    }
}

}  // namespace

// Any earlier pixels are freed first, so every later false return leaves pixels null; a packet
// that runs past the pixel array is logged, and the image decoded so far is kept and returned as
// true.
bool OVI_DecodeTga(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name) {
    if (!bitmap) return false;
    if (!name) name = "";
    free(bitmap->pixels);
    bitmap->pixels = nullptr;
    if (!data || size < kHeaderSize) {
        ov->LogLevel(OV_LOG_WARNING, "TGA '%s' is shorter than its header.", name);
        return false;
    }
    // That many image-ID bytes sit between the header and the pixels.
    const int32_t id_length = data[0];
    const int32_t image_type = data[2];
    const int32_t width = data[12] | (data[13] << 8);
    const int32_t height = data[14] | (data[15] << 8);
    const int32_t bits = data[16];
    const int32_t descriptor = data[17];
    if (data[1] != 0 || (image_type != 2 && image_type != 10) || (bits != 24 && bits != 32)) {
        ov->LogLevel(OV_LOG_WARNING, "TGA '%s': colour map %d, type %d, %d bits per pixel is not supported.", name,
                     data[1], image_type, bits);
        return false;
    }
    // The flags are set before the size checks below and stay set if those fail.
    OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA | OV_BITMAP_FLAG_RELOADABLE);
    const int32_t bytes = bits / 8;
    const size_t pixel_start = kHeaderSize + static_cast<size_t>(id_length);
    const uint64_t pixel_count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const size_t available = size > pixel_start ? size - pixel_start : 0;
    // Refuse before allocating when the file cannot hold the image: raw pixels need every byte, and
    // a run-length packet yields at most 128 pixels.
    uint64_t needed = image_type == 2 ? pixel_count * bytes : (pixel_count + 127) / 128 * (1 + bytes);
    // The first test catches an image-ID field longer than the file, where available is 0 and
    // needed may be 0 for an empty image.
    if (size < pixel_start || needed > available) {
        ov->LogLevel(OV_LOG_WARNING, "TGA '%s' ends before its %dx%d pixels.", name, width, height);
        return false;
    }
    if (!OVI_ImageSizeAllowedFor(name, width, height)) return false;
    if (!OVI_GetImageLoader()->AllocateImagePixels(bitmap, width, height)) return false;

    // Byte order 1 means the renderer stores B, G, R, A.
    const bool bgra = OVI_PixelByteOrder() == 1;
    const bool top_down = (descriptor & 32) != 0;
    const uint8_t* in = data + pixel_start;
    const uint8_t* end = data + size;
    uint8_t* pixels = bitmap->pixels;
    uint8_t* const image_end = pixels + pixel_count * 4;
    bool truncated = false;
    for (int32_t line = 0; line < height && !truncated; ++line) {
        const int32_t row = top_down ? line : height - 1 - line;
        uint8_t* out = pixels + static_cast<size_t>(row) * width * 4;
        if (image_type == 2) {
            for (int32_t x = 0; x < width; ++x, in += bytes, out += 4) PutPixel(out, in, bytes, bgra);
            continue;
        }
        int32_t produced = 0;
        while (produced < width) {
            if (in >= end) {
                truncated = true;
                break;
            }
            // Packet header: low 7 bits are count - 1 (1..128), the high bit marks one pixel
            // repeated instead of count raw pixels.
            const int32_t header = *in++;
            const int32_t count = (header & 127) + 1;
            const bool repeated = (header & 128) != 0;
            // Pixels left between out and the end of the whole array, not of this row.
            const int32_t remaining = static_cast<int32_t>((image_end - out) / 4);
            if (count > remaining) {
                const char* message = bgra ? (repeated ? "TGA buffer overrun #3: (%d)\n" : "TGA buffer overrun #4: (%d)\n")
                                           : (repeated ? "TGA buffer overrun #1: (%d)\n" : "TGA buffer overrun #2: (%d)\n");
                ov->LogLevel(OV_LOG_ERROR, message, remaining);
                // Setting line to height ends the outer loop as well, so decoding stops and the
                // function returns true.
                line = height;  // keep what was decoded
                break;
            }
            // A repeated packet stores one pixel, a raw packet stores count pixels.
            const size_t packet_bytes = static_cast<size_t>(repeated ? 1 : count) * bytes;
            if (static_cast<size_t>(end - in) < packet_bytes) {
                truncated = true;
                break;
            }
            if (repeated) {
                for (int32_t i = 0; i < count; ++i, out += 4) PutPixel(out, in, bytes, bgra);
                in += bytes;
            } else {
                for (int32_t i = 0; i < count; ++i, out += 4, in += bytes) PutPixel(out, in, bytes, bgra);
            }
            produced += count;
        }
    }
    // Running out of input inside a row discards the whole image.
    if (truncated) {
        ov->LogLevel(OV_LOG_WARNING, "TGA '%s' ends inside its pixel data.", name);
        free(bitmap->pixels);
        bitmap->pixels = nullptr;
        return false;
    }
    // Descriptor bit 4 marks pixels stored right to left.
    if (descriptor & 16) MirrorRows(pixels, width, height);
    return true;
}

bool OVI_WriteTgaFile(ovBitmap* bitmap, const char* native_path) {
    if (!bitmap || !bitmap->pixels) return false;
    // The pixel array size is preferred; the drawing size is used only when it is not positive.
    const int32_t width = bitmap->pixel_width > 0 ? bitmap->pixel_width : bitmap->width;
    const int32_t height = bitmap->pixel_height > 0 ? bitmap->pixel_height : bitmap->height;
    // Width and height must fit the header's 16-bit fields.
    if (width > 65535 || height > 65535) return false;
    FILE* file = std::fopen(native_path, "wb");
    if (!file) {
        ov->Log("Unable to open file '%s' for writing.", native_path);
        return false;
    }
    uint8_t header[kHeaderSize] = {};
    // Type 2 uncompressed, 32 bits, descriptor 8 (eight alpha bits, bit 5 clear), so rows are
    // written bottom first, matching the loop from height - 1.
    header[2] = 2;
    header[12] = static_cast<uint8_t>(width & 255);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height & 255);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = 32;
    header[17] = 8;
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    const bool bgra = OVI_PixelByteOrder() == 1;
    // One reusable row buffer; output is always B, G, R, A whatever the renderer's order.
    uint8_t* row = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * 4 + 4));
    // A failed allocation turns written false, so the row loop never runs.
    written = written && row;
    for (int32_t y = height - 1; y >= 0 && written; --y) {
        const uint8_t* in = bitmap->pixels + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x) {
            row[x * 4 + 0] = bgra ? in[x * 4 + 0] : in[x * 4 + 2];
            row[x * 4 + 1] = in[x * 4 + 1];
            row[x * 4 + 2] = bgra ? in[x * 4 + 2] : in[x * 4 + 0];
            row[x * 4 + 3] = in[x * 4 + 3];
        }
        written = std::fwrite(row, 4, static_cast<size_t>(width), file) == static_cast<size_t>(width);
    }
    free(row);
    // A failing close also counts as failure, since buffered bytes may not have reached the file.
    if (std::fclose(file) != 0) written = false;
    return written;
}

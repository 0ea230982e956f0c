// PNG decoding from memory into 32-bit pixels, and writing 8-bit RGBA files. Plain files (8-bit
// samples or a palette, no interlacing, no gamma to apply, a clean chunk layout) decode in one pass
// with a whole-buffer inflate; everything else, and anything it refuses, goes through
// libpng. Both give the same pixels for the files the fast path takes.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "image/png_plain_decoder.h"

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Reads stay inside the buffer: a read past its end is a libpng error, not an over-read.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (!reader || length > reader->size - reader->offset) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// libpng's own text of the error that ended a decode or write, kept for the log line.
struct PngError {
    char message[160];
    char warning[160];  // the first warning of a decode: a dropped chunk, a bad colour profile
    const char* name;   // the file, for the allocator's message
    size_t largest;     // the largest single allocation libpng asked for
};

// libpng's own buffers (rows, zlib state, chunk data) stay small for any image we accept, because
// the pixels go straight into the bitmap: anything larger comes from a hostile chunk and is refused.
constexpr size_t kLibpngAllocationLimit = size_t{8} << 20;

thread_local size_t last_largest_allocation = 0;

png_voidp LimitedMalloc(png_structp png, png_alloc_size_t size) {
    auto* error = static_cast<PngError*>(png_get_mem_ptr(png));
    if (error && size > error->largest) error->largest = size;
    if (size > kLibpngAllocationLimit) {
        ov->LogLevel(OV_LOG_WARNING, "PNG ERROR: libpng asked for %llu bytes for '%s'; refused.",
                     static_cast<unsigned long long>(size), error && error->name ? error->name : "");
        return nullptr;
    }
    return malloc(size);
}

void LimitedFree(png_structp, png_voidp pointer) { free(pointer); }

// Ancillary chunks the decoder never uses. libpng reads text and profiles into memory whole, at the
// size their header claims; listed here they are skipped unread.
const png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0";
constexpr int kSkippedChunkCount = 9;

void QuietError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    if (error) std::snprintf(error->message, sizeof error->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}
void QuietWarning(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    if (error && !error->warning[0]) std::snprintf(error->warning, sizeof error->warning, "%s", message ? message : "");
}

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Total bytes of compressed image data: with deflate's largest expansion (about 1032:1) this bounds
// the image a file can actually describe, so a tiny file cannot make us allocate gigabytes.
uint64_t CompressedImageBytes(const uint8_t* data, size_t size) {
    uint64_t total = 0;
    size_t offset = 8;
    while (offset + 8 <= size) {
        uint32_t length = BigEndian32(data + offset);
        bool image_data = std::memcmp(data + offset + 4, "IDAT", 4) == 0;
        size_t available = size - offset - 8;
        if (image_data) total += length < available ? length : available;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) break;
        uint64_t next = static_cast<uint64_t>(offset) + 12u + length;
        if (next > size) break;
        offset = static_cast<size_t>(next);
    }
    return total;
}

bool HasSignature(const uint8_t* data, size_t size) { return size >= 8 && png_sig_cmp(data, 0, 4) == 0; }

bool WritePng(ovBitmap* bitmap, FILE* file) {
    PngError error = {{0}, {0}, nullptr, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, QuietError, QuietWarning);
    if (!png) {
        ov->LogLevel(OV_LOG_ERROR, "WritePNG: png_create_write_struct failed.");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        ov->LogLevel(OV_LOG_ERROR, "WritePNG: png_create_info_struct failed.");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        ov->LogLevel(OV_LOG_ERROR, "WritePNG: setjmp(png_jmpbuf(png_ptr)) failed: %s.", error.message);
        free(rows);
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const int32_t width = bitmap->pixel_width > 0 ? bitmap->pixel_width : bitmap->width;
    const int32_t height = bitmap->pixel_height > 0 ? bitmap->pixel_height : bitmap->height;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant;
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    significant.gray = 0;
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    if (OVI_PixelByteOrder() == 1) png_set_bgr(png);
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * static_cast<size_t>(height ? height : 1)));
    if (!rows) png_error(png, "out of memory");
    for (int32_t y = 0; y < height; ++y) rows[y] = bitmap->pixels + static_cast<size_t>(y) * width * 4;
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    free(rows);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool OVI_PngDimensions(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // The header chunk sits at a fixed place: signature, length, "IHDR", width, height.
    if (!HasSignature(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return true;
}

namespace {

// The name lives in memory across the longjmp of a libpng error.
bool DecodePng(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* volatile name) {
    if (!data || !HasSignature(data, size)) {
        ov->LogLevel(OV_LOG_WARNING, "PNG ERROR: Image '%s' not proper png.", name);
        return false;
    }
    // The declared size is checked from the header before libpng sees the file.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !OVI_ImageSizeAllowedFor(name, BigEndian32(data + 16), BigEndian32(data + 20))) {
        ov->LogLevel(OV_LOG_WARNING, "PNG ERROR: Image '%s' load failed.", static_cast<const char*>(name));
        return false;
    }
    if (OVI_DecodePlainPng(bitmap, data, size)) {
        last_largest_allocation = OVI_LastPlainPngLargestAllocation();
        return true;
    }
    PngError error = {{0}, {0}, name, 0};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &error, QuietError, QuietWarning, &error,
                                               LimitedMalloc, LimitedFree);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader = {data, size, 0};
    uint8_t* volatile grey_alpha = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        ov->LogLevel(OV_LOG_WARNING, "PNG ERROR: Image '%s' load failed.", static_cast<const char*>(name));
        if (error.message[0]) {
            ov->LogLevel(OV_LOG_WARNING, "PNG ERROR: libpng: %s ('%s').", error.message, static_cast<const char*>(name));
        }
        free(rows);
        free(grey_alpha);
        free(bitmap->pixels);
        bitmap->pixels = nullptr;
        bitmap->width = bitmap->height = 0;
        png_destroy_read_struct(&png, &info, nullptr);
        last_largest_allocation = error.largest;
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    // Unused ancillary chunks are skipped; the rest are capped at 1 MiB after inflating and 128 in
    // number, so a small file cannot claim gigabytes. The image is bounded by the engine's limit.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_set_user_limits(png, 65535, 65535);
    png_set_chunk_cache_max(png, 128);
    png_set_chunk_malloc_max(png, png_alloc_size_t{1} << 20);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    // Every chunk's CRC is checked; the image data's own checksum is not, as in the one-pass decoder,
    // so both decoders take and refuse the same files (and neither pays for the sum).
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int bit_depth = png_get_bit_depth(png, info);
    int colour_type = png_get_color_type(png, info);
    if (!OVI_ImageSizeAllowedFor(name, width, height)) png_error(png, "image larger than the engine's limit");
    uint64_t raw_bytes = static_cast<uint64_t>(height) *
                         ((static_cast<uint64_t>(width) * png_get_channels(png, info) * bit_depth + 7) / 8);
    if (CompressedImageBytes(data, size) * 1032u + 1024u < raw_bytes) png_error(png, "image data too short for its size");

    double file_gamma = 0.0;
    if (png_get_gAMA(png, info, &file_gamma) && file_gamma > 0.0) {
        png_set_gamma(png, 2.2, file_gamma);
    } else {
        png_set_gamma(png, 2.2, 1.0 / 2.2);
    }
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparency) png_set_tRNS_to_alpha(png);
    if (bit_depth == 16) png_set_strip_16(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
    if ((colour_type & PNG_COLOR_MASK_COLOR) && OVI_PixelByteOrder() == 1) png_set_bgr(png);
    // Three channels are filled to four with an opaque alpha as they are decoded.
    bool colour_without_alpha = (colour_type == PNG_COLOR_TYPE_RGB || colour_type == PNG_COLOR_TYPE_PALETTE ||
                                 colour_type == PNG_COLOR_TYPE_GRAY) && !transparency;
    if (colour_without_alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);

    ImageLoaderImp* loader = OVI_GetImageLoader();
    if (!loader->AllocateImagePixels(bitmap, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
        png_longjmp(png, 1);
    }
    rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
    if (!rows) png_longjmp(png, 1);
    const size_t pixel_row = static_cast<size_t>(width) * 4;
    if (channels == 4 && row_bytes == pixel_row) {
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = bitmap->pixels + y * pixel_row;
        png_read_image(png, rows);
        if (colour_without_alpha) {
            OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
        } else {
            OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
        }
    } else if ((channels == 2 || channels == 1) && row_bytes == static_cast<size_t>(width) * channels) {
        grey_alpha = static_cast<uint8_t*>(malloc(row_bytes * height));
        if (!grey_alpha) png_longjmp(png, 1);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = grey_alpha + y * row_bytes;
        png_read_image(png, rows);
        const size_t count = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < count; ++i) {
            uint8_t* out = bitmap->pixels + i * 4;
            if (channels == 2) {
                out[0] = out[1] = out[2] = grey_alpha[i * 2];
                out[3] = grey_alpha[i * 2 + 1];
            } else {
                out[0] = out[1] = out[2] = 255;
                out[3] = grey_alpha[i];
            }
        }
        OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    } else {
        ov->ShowPopup(OV_LOG_WARNING, "Unsupported png '%s' with %d channels.\n", name, channels);
        png_longjmp(png, 1);
    }
    free(rows);
    free(grey_alpha);
    png_destroy_read_struct(&png, &info, nullptr);
    last_largest_allocation = error.largest;
    if (error.warning[0]) ov->LogLevel(OV_LOG_INFO, "PNG: libpng warning: %s ('%s').", error.warning, name);
    return true;
}

}  // namespace

size_t OVI_LastPngLargestAllocation() { return last_largest_allocation; }

bool OVI_DecodePng(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name) {
    if (!bitmap) return false;
    bitmap->width = bitmap->height = 0;
    free(bitmap->pixels);
    bitmap->pixels = nullptr;
    OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    return DecodePng(bitmap, data, size, name ? name : "");
}

bool OVI_WritePngStream(ovBitmap* bitmap, void* stdio_file) {
    if (!bitmap || !bitmap->pixels || !stdio_file) return false;
    return WritePng(bitmap, static_cast<FILE*>(stdio_file));
}

bool OVI_WritePngFile(ovBitmap* bitmap, const char* native_path) {
    FILE* file = std::fopen(native_path, "wb");
    if (!file) {
        ov->Log("Unable to open file '%s' for writing.", native_path);
        return false;
    }
    bool written = WritePng(bitmap, file);
    if (std::fclose(file) != 0) written = false;
    return written;
}

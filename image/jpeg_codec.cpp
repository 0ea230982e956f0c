// JPEG through libjpeg's classic interface: decoding from memory into 32-bit pixels, writing
// baseline files.
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"

namespace {

// libjpeg is given a pointer to the manager member. Because the manager comes first, the callbacks
// can cast that pointer back to the whole JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];  // libjpeg's own text of the error that ended the decode
    int32_t warnings;
    bool ended_early;  // the data stopped before the image did
};

// libjpeg requires error_exit not to return. The jump goes back to the setjmp of the decode or
// write in progress.
void JumpOnError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    longjmp(error->jump, 1);
}

// Counts warnings (level -1) and keeps libjpeg from printing anything.
void CountWarnings(j_common_ptr info, int level) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // libjpeg passes warnings at level -1 and trace messages at 0 and above; the trace messages
    // are dropped.
    if (level >= 0) return;
    ++error->warnings;
    // JWRN_JPEG_EOF is libjpeg's warning for data that ended before the image did.
    if (error->manager.msg_code == JWRN_JPEG_EOF) error->ended_early = true;
}

void SetUpErrors(JpegError* error, jpeg_decompress_struct* info) {
    // This must run before jpeg_create_decompress, which already reports errors through info->err.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = JumpOnError;
    error->manager.emit_message = CountWarnings;
    error->warnings = 0;
    error->ended_early = false;
    error->message[0] = '\0';
}

// The popup stays the same for every failure (shown once); the log line says what libjpeg found.
void ReportJpegFailure(const JpegError& error, const char* shown) {
    ov->ShowPopup(OV_LOG_WARNING, "Load JPG - setjmp failed for '%s'.", shown);
    if (error.message[0]) ov->LogLevel(OV_LOG_WARNING, "Load JPG - libjpeg: %s ('%s').", error.message, shown);
}

}  // namespace

bool OVI_JpegDimensions(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    jpeg_decompress_struct info;
    JpegError error;
    SetUpErrors(&error, &info);
    // A libjpeg error such as a bad marker or truncated header lands here. The width and height
    // are left unwritten.
    if (setjmp(error.jump)) {
        ov->Log("OVI_GetImageDimensionsJPG - setjmp failed.\n");
        if (error.message[0]) ov->LogLevel(OV_LOG_WARNING, "OVI_GetImageDimensionsJPG - libjpeg: %s", error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    // TRUE makes a stream holding only tables an error rather than a valid header.
    jpeg_read_header(&info, TRUE);
    *width = static_cast<int32_t>(info.image_width);
    *height = static_cast<int32_t>(info.image_height);
    if (error.warnings) ov->Log("WARNING: %d warnings while loading JPEG\n", error.warnings);
    jpeg_destroy_decompress(&info);
    return true;
}

namespace {

// The name lives in memory across the longjmp of a libjpeg error.
bool DecodeJpeg(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* volatile shown) {
    if (!data || size == 0) {
        ov->ShowPopup(OV_LOG_WARNING, "Load JPG - setjmp failed for '%s'.", static_cast<const char*>(shown));
        return false;
    }
    jpeg_decompress_struct info;
    JpegError error;
    SetUpErrors(&error, &info);
    uint8_t* volatile row = nullptr;
    // Every failure, whether from libjpeg or one of the explicit longjmps below, comes back here.
    // The bitmap is left with no pixels and a 0 × 0 size.
    if (setjmp(error.jump)) {
        ReportJpegFailure(error, static_cast<const char*>(shown));
        free(row);
        free(bitmap->pixels);
        bitmap->pixels = nullptr;
        bitmap->width = bitmap->height = 0;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Grey images are expanded to RGB like colour ones; four-component files are not images we draw.
    if (info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
        info.jpeg_color_space == JCS_RGB) {
        // Asking for RGB output makes libjpeg convert grey and YCbCr itself, so every accepted
        // file yields 3 bytes per pixel.
        info.out_color_space = JCS_RGB;
    } else {
        ov->LogLevel(OV_LOG_WARNING, "Load JPG - '%s' has %d colour components; only grey and colour images load.",
                     shown, info.num_components);
        longjmp(error.jump, 1);
    }
    // The size is checked from the header before jpeg_start_decompress, so a huge declared size is
    // refused before libjpeg sets up its decode buffers.
    if (!OVI_ImageSizeAllowedFor(shown, info.image_width, info.image_height)) longjmp(error.jump, 1);
    jpeg_start_decompress(&info);
    if (info.output_components != 3) longjmp(error.jump, 1);
    const int32_t width = static_cast<int32_t>(info.output_width);
    const int32_t height = static_cast<int32_t>(info.output_height);
    if (!OVI_GetImageLoader()->AllocateImagePixels(bitmap, width, height)) {
        ov->ShowPopup(OV_LOG_WARNING, "Load JPG - JPEG out of memory while loading file '%s'.", shown);
        longjmp(error.jump, 1);
    }
    // This buffer holds one 3-byte row from libjpeg before it is widened to 4 bytes per pixel.
    row = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * 3));
    if (!row) longjmp(error.jump, 1);
    const bool bgra = OVI_PixelByteOrder() == 1;
    JSAMPROW rows[1] = {row};
    while (info.output_scanline < info.output_height) {
        // The output row is taken from output_scanline before the read advances it.
        uint8_t* out = bitmap->pixels + static_cast<size_t>(info.output_scanline) * width * 4;
        // Data that ended early only yields filler from here on: stop instead of making it up.
        if (error.ended_early || jpeg_read_scanlines(&info, rows, 1) != 1) break;
        const uint8_t* in = row;
        // The 3-byte row is stored in the renderer's byte order, with alpha opaque because JPEG
        // has none.
        if (bgra) {
            for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        } else {
            for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            }
        }
    }
    if (error.warnings) {
        ov->LogLevel(OV_LOG_WARNING, "WARNING: %d warnings while loading JPEG '%s'.", error.warnings, shown);
    }
    // libjpeg fills a picture whose data ends early with grey; a cut file is a failed load instead.
    if (error.ended_early) {
        ov->LogLevel(OV_LOG_WARNING, "Load JPG - '%s' ends before its image data does.", shown);
        // The longjmp discards the pixels already decoded.
        longjmp(error.jump, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    free(row);
    return true;
}

}  // namespace

bool OVI_DecodeJpeg(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name) {
    if (!bitmap) return false;
    // The bitmap is emptied before decoding and its alpha flag is cleared. Success or failure, it
    // never keeps an earlier image's pixels or flags.
    bitmap->width = bitmap->height = 0;
    free(bitmap->pixels);
    bitmap->pixels = nullptr;
    OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
    return DecodeJpeg(bitmap, data, size, name ? name : "NULL");
}

bool OVI_WriteJpegFile(ovBitmap* bitmap, const char* native_path, int32_t quality) {
    if (!bitmap || !bitmap->pixels) return false;
    // The pixel size is preferred when set, because that is the size of the array being read.
    const int32_t width = bitmap->pixel_width > 0 ? bitmap->pixel_width : bitmap->width;
    const int32_t height = bitmap->pixel_height > 0 ? bitmap->pixel_height : bitmap->height;
    FILE* file = std::fopen(native_path, "wb");
    if (!file) {
        ov->Log("Unable to open file '%s' for writing.", native_path);
        return false;
    }
    jpeg_compress_struct info;
    JpegError error;
    // This is the same error setup as for decoding, done by hand because SetUpErrors takes a
    // decompress struct.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    error.manager.emit_message = CountWarnings;
    error.warnings = 0;
    error.ended_early = false;
    error.message[0] = '\0';
    uint8_t* volatile row = nullptr;
    // On a libjpeg error the partial file is closed and false is returned. The file is left as it
    // was when the error occurred.
    if (setjmp(error.jump)) {
        ov->LogLevel(OV_LOG_ERROR, "WriteJPG - libjpeg: %s ('%s').", error.message, native_path);
        free(row);
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // libjpeg needs in_color_space set before jpeg_set_defaults, which picks its defaults from
    // that value.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantisation tables within baseline limits, whatever quality is given.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    row = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * 3 + 3));
    if (!row) longjmp(error.jump, 1);
    const bool bgra = OVI_PixelByteOrder() == 1;
    JSAMPROW rows[1] = {row};
    while (info.next_scanline < info.image_height) {
        const uint8_t* in = bitmap->pixels + static_cast<size_t>(info.next_scanline) * width * 4;
        uint8_t* out = row;
        // Each 4-byte pixel becomes 3 RGB bytes, swapping red and blue in BGRA order and dropping
        // alpha.
        for (int32_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = bgra ? in[2] : in[0];
            out[1] = in[1];
            out[2] = bgra ? in[0] : in[2];
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    free(row);
    // A write error from stdio buffering may show up only at fclose, so both ferror and the fclose
    // result decide the return value.
    bool written = std::ferror(file) == 0;
    if (std::fclose(file) != 0) written = false;
    return written;
}

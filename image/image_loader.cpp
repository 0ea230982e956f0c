// The image loader object, pixel allocation, reading files through the engine file API, and the
// format choice for loading and saving.
#include "image/image_loader.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "fs/fs.h"
#include "image/bitmap_flags.h"

namespace {

// The pixel count in force for every size check here. It starts at the build-wide maximum and can
// only be lowered.
uint64_t pixel_limit = kImagePixelLimit;

// The text after the last "." that follows the last "/", or "" when there is none.
const char* Extension(const char* file) {
    // Both searches run on the whole name, so only the final path component can supply an
    // extension. For example, "maps.v2/tiles" gives "" and "a/b.tar.png" gives "png".
    const char* slash = std::strrchr(file, '/');
    const char* dot = std::strrchr(file, '.');
    if (!dot || (slash && dot < slash)) return "";
    return dot + 1;
}

bool EqualNoCase(const char* a, const char* b) {
    // Compares byte by byte, ignoring case, through unsigned char so that bytes above 127 are
    // valid for tolower.
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // True only when both strings end together, so "pn" is not equal to "png".
    return *a == *b;
}

bool EndsWith(const char* text, const char* ending, bool ignore_case) {
    // A shorter text cannot end with the ending, and that check keeps the tail pointer inside the
    // text.
    size_t length = std::strlen(text), ending_length = std::strlen(ending);
    if (length < ending_length) return false;
    const char* tail = text + length - ending_length;
    return ignore_case ? EqualNoCase(tail, ending) : std::strcmp(tail, ending) == 0;
}

}  // namespace

// Clamps to the build maximum, so a request such as 1 << 30 leaves the limit at 64 Mi pixels.
void OVI_SetImagePixelLimit(uint64_t pixels) { pixel_limit = pixels < kImagePixelLimit ? pixels : kImagePixelLimit; }

uint64_t OVI_ImagePixelLimit() { return pixel_limit; }

bool OVI_ImageSizeAllowedFor(const char* name, int64_t width, int64_t height) {
    // Sizes are 64-bit here, so a decoder can pass an unsigned header field without wrapping. The
    // product of two 16-bit sizes cannot overflow 64 bits.
    if (width >= 0 && height >= 0 && width <= 65535 && height <= 65535 &&
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= pixel_limit) {
        return true;
    }
    // The MiB figure is the limit at 4 bytes a pixel. For example, 64 Mi pixels × 4 >> 20 gives
    // 256.
    ov->LogLevel(OV_LOG_WARNING, "Image '%s' declares %lldx%lld pixels, more than the limit of %llu pixels (%llu MiB); not loaded.",
                 name ? name : "NULL", static_cast<long long>(width), static_cast<long long>(height),
                 static_cast<unsigned long long>(pixel_limit), static_cast<unsigned long long>(pixel_limit * 4 >> 20));
    return false;
}

bool OVI_ImageSizeAllowed(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return false;
    // Both sizes are widened before multiplying, so the product cannot wrap. A 0 size passes this
    // check; callers refuse it themselves.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= pixel_limit;
}

ImageLoaderImp::~ImageLoaderImp() = default;

bool ImageLoaderImp::AllocateImagePixels(ovBitmap* bitmap, int32_t width, int32_t height) {
    if (!bitmap) return false;
    // This runs before the existing pixels are touched, so a refused size leaves any current array
    // in place.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        // Refused rather than clamped: a clamped size would no longer match the decoder's rows.
        ov->ShowPopup(OV_LOG_WARNING, "ImageLoaderImp::AllocateImagePixels dimensions (%d%d) seem weird.", width,
                      height);
        return false;
    }
    // Any earlier array is released before the size limit is checked. A refusal after this point
    // leaves the bitmap without pixels.
    if (bitmap->pixels) {
        ov->ShowPopup(OV_LOG_WARNING, "ImageLoaderImp::AllocateImagePixels bitmap already has pixels allocated!");
        free(bitmap->pixels);
        bitmap->pixels = nullptr;
    }
    if (!OVI_ImageSizeAllowed(width, height)) {
        ov->LogLevel(OV_LOG_WARNING, "Image of %dx%d pixels is too large to load.", width, height);
        return false;
    }
    // The checks above keep width × height × 4 within the pixel limit, so this size_t product
    // cannot overflow.
    bitmap->pixels = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u));
    if (!bitmap->pixels) {
        ov->LogLevel(OV_LOG_WARNING, "No memory for an image of %dx%d pixels.", width, height);
        return false;
    }
    // The logical size and the pixel size are set to the same value; other code prefers
    // pixel_width and pixel_height when they are above 0.
    bitmap->width = bitmap->pixel_width = width;
    bitmap->height = bitmap->pixel_height = height;
    return true;
}

void ImageLoaderImpPortable::FreeImagePixels(ovBitmap* bitmap) {
    if (!bitmap) {
        ov->LogLevel(OV_LOG_WARNING, "ImageLoader trying to free null bitmap.\n");
        return;
    }
    // Clearing the pointer lets a second call, or a later AllocateImagePixels, treat the bitmap as
    // empty.
    free(bitmap->pixels);
    bitmap->pixels = nullptr;
}

bool OVI_ReadWholeFile(const char* name, uint8_t** out_data, size_t* out_size) {
    *out_data = nullptr;
    *out_size = 0;
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return false;
    int32_t size = file->size;
    // A negative size reported by the file API is read as an empty file.
    if (size < 0) size = 0;
    // The extra byte keeps the request above 0 for empty files.
    auto* data = static_cast<uint8_t*>(malloc(static_cast<size_t>(size) + 1));
    if (!data) {
        ov->CloseFile(file);
        return false;
    }
    int32_t total = 0;
    while (total < size) {
        // A short or failed read ends the loop. The caller still gets true, with out_size holding
        // only the bytes actually read.
        int32_t got = ov->ReadFile(data + total, size - total, file);
        if (got <= 0) break;
        total += got;
    }
    ov->CloseFile(file);
    *out_data = data;
    *out_size = static_cast<size_t>(total);
    return true;
}

bool OVI_FileExists(const char* name) {
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return false;
    ov->CloseFile(file);
    return true;
}

// Null arguments return true without loading anything.
bool ImageLoaderImpPortable::LoadImage(ovBitmap* bitmap, const char* file) {
    if (!bitmap || !file) return true;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!OVI_ReadWholeFile(file, &data, &size)) return false;
    // The flag is set as soon as the file has been read, before decoding. A file that later fails
    // to decode still carries it.
    OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE);
    const char* extension = Extension(file);
    // The decoder is chosen case-insensitively from the extension, so "Photo.JPG" goes to the JPEG
    // decoder. A ".jpeg" file reaches the unsupported message.
    if (EqualNoCase(extension, "tga")) {
        OVI_DecodeTga(bitmap, data, size, file);
    } else if (EqualNoCase(extension, "png")) {
        OVI_DecodePng(bitmap, data, size, file);
    } else if (EqualNoCase(extension, "jpg")) {
        OVI_DecodeJpeg(bitmap, data, size, file);
    } else {
        ov->ShowPopup(OV_LOG_WARNING, "Unsupported image format in file '%s'\n", file);
    }
    free(data);
    // Success is judged by whether the decoder left pixels, not by its return value. The pixel
    // size is then synced to the decoded size.
    if (bitmap->pixels) {
        bitmap->pixel_width = bitmap->width;
        bitmap->pixel_height = bitmap->height;
        return true;
    }
    ov->LogLevel(OV_LOG_WARNING, "Unable to load image '%s'\n", file);
    return false;
}

bool ImageLoaderImpPortable::GetImageDimensions(ovBitmap* bitmap, const char* file) {
    if (!bitmap || !file) return false;
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!OVI_ReadWholeFile(file, &data, &size)) return false;
    bool ok = false;
    int32_t width = 0, height = 0;
    // Only the header is parsed, not the whole image. Here the extension test ignores case and
    // includes the dot.
    if (EndsWith(file, ".tga", true)) {
        if (size >= 18) {
            // In the TGA header, bytes 12 to 15 hold width and height as little-endian 16-bit
            // values; 18 bytes is the full fixed header.
            width = data[12] | (data[13] << 8);
            height = data[14] | (data[15] << 8);
            // Every TGA is marked as having alpha, and every PNG as having none. JPEG leaves the
            // flags as they were.
            OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA | OV_BITMAP_FLAG_RELOADABLE);
            ok = true;
        }
    } else if (EndsWith(file, ".png", true)) {
        ok = OVI_PngDimensions(data, size, &width, &height);
        if (ok) {
            OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_ALPHA);
            OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE);
        }
    } else if (EndsWith(file, ".jpg", true)) {
        ok = OVI_JpegDimensions(data, size, &width, &height);
    } else {
        ov->ShowPopup(OV_LOG_WARNING, "Unsupported image format in file '%s'\n", file);
    }
    free(data);
    // Width and height change only on success; a failure leaves the bitmap's sizes untouched.
    if (ok) {
        bitmap->width = width;
        bitmap->height = height;
    }
    return ok;
}

bool ImageLoaderImpPortable::SaveImage(ovBitmap* bitmap, const char* file, int32_t quality) {
    if (!bitmap || !file) return false;
    ov->Log("Saving image to file '%s'..\n", file);
    char native[1024];
    const char* path = file;
    // Engine paths with a scheme are turned into a native path in a 1024-byte buffer, since the
    // writers use stdio directly.
    if (std::strstr(file, "://")) {
        if (!OVI_NativePathOf(file, native, sizeof native)) {
            ov->Log("Unable to open file '%s' for writing.", file);
            return false;
        }
        path = native;
    }
    if (!bitmap->pixels) {
        ov->LogLevel(OV_LOG_WARNING, "SaveImage - bitmap '%s' has no pixels.\n", bitmap->name ? bitmap->name : "null");
        return false;
    }
    // The format comes from the name as given, not the native path. The match is case-sensitive
    // and checks only the last three characters, so "shot.PNG" reaches the message below.
    if (EndsWith(file, "png", false)) return OVI_WritePngFile(bitmap, path);
    if (EndsWith(file, "jpg", false)) return OVI_WriteJpegFile(bitmap, path, quality);
    if (EndsWith(file, "tga", false)) return OVI_WriteTgaFile(bitmap, path);
    ov->ShowPopup(OV_LOG_WARNING, "SaveImage - file format for '%s' not supported. Use .png format.\n", file);
    return false;
}

ImageLoaderImp* OVI_GetImageLoader() {
    // A function-local static, so C++ builds it once, thread-safely, on the first call, and it
    // lives until program exit.
    static ImageLoaderImpPortable loader;
    return &loader;
}

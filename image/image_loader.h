// Turning files into bitmap pixels and back: the image loader interface and its one implementation
// (PNG through libpng, JPEG through libjpeg, TGA by our own code).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

class ImageLoaderImp {
public:
    virtual ~ImageLoaderImp();
    virtual bool GetImageDimensions(ovBitmap* bitmap, const char* file) = 0;
    virtual bool LoadImage(ovBitmap* bitmap, const char* file) = 0;
    // Gives the bitmap an uninitialised width x height array of 32-bit pixels and sets its four
    // sizes. Sizes outside 1..65535, or an array beyond the address range or the pixel limit, are
    // refused with a message and leave the bitmap without pixels.
    virtual bool AllocateImagePixels(ovBitmap* bitmap, int32_t width, int32_t height);
    virtual void FreeImagePixels(ovBitmap* bitmap) = 0;
    virtual bool SaveImage(ovBitmap* bitmap, const char* file, int32_t quality) = 0;
};

class ImageLoaderImpPortable : public ImageLoaderImp {
public:
    bool GetImageDimensions(ovBitmap* bitmap, const char* file) override;
    bool LoadImage(ovBitmap* bitmap, const char* file) override;
    void FreeImagePixels(ovBitmap* bitmap) override;
    bool SaveImage(ovBitmap* bitmap, const char* file, int32_t quality) override;
};

// The engine's one loader, created on first use.
ImageLoaderImp* OVI_GetImageLoader();

// The byte order pixels are kept in: 1 = B, G, R, A in memory, 0 = R, G, B, A (the renderer's,
// passed on by the bitmap subsystem).
int32_t OVI_PixelByteOrder();

// Largest pixel count an image may have (width x height): 64 Mi pixels, 256 MiB of 32-bit pixels,
// on every build, so that a file declaring a huge size is refused before anything is allocated
// and a game behaves the same on 32- and 64-bit machines. Loads of larger images fail; small
// devices and fuzzing may set a lower limit, never a higher one.
constexpr uint64_t kImagePixelLimit = uint64_t{64} << 20;
void OVI_SetImagePixelLimit(uint64_t pixels);
uint64_t OVI_ImagePixelLimit();
bool OVI_ImageSizeAllowed(int32_t width, int32_t height);
// The same check for a decoder: logs (warning) the file, its size and the limit when refused.
bool OVI_ImageSizeAllowedFor(const char* name, int64_t width, int64_t height);

// Decoders from memory into a bitmap (pixels, sizes, alpha flag). The name is for messages.
bool OVI_DecodePng(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name);
bool OVI_DecodeJpeg(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name);
bool OVI_DecodeTga(ovBitmap* bitmap, const uint8_t* data, size_t size, const char* name);
// The largest single buffer libpng asked for while decoding the last PNG on this thread (for
// diagnostics and tests: hostile chunks must not make it large).
size_t OVI_LastPngLargestAllocation();
// Header-only reads of the size.
bool OVI_PngDimensions(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
bool OVI_JpegDimensions(const uint8_t* data, size_t size, int32_t* width, int32_t* height);

// Writers to a native file. WritePNG also serves sequence files (to an open stdio file).
bool OVI_WritePngFile(ovBitmap* bitmap, const char* native_path);
bool OVI_WritePngStream(ovBitmap* bitmap, void* stdio_file);
bool OVI_WriteJpegFile(ovBitmap* bitmap, const char* native_path, int32_t quality);
bool OVI_WriteTgaFile(ovBitmap* bitmap, const char* native_path);

// Reads a whole file through the engine file API into a heap buffer (free with free()).
bool OVI_ReadWholeFile(const char* name, uint8_t** out_data, size_t* out_size);
// True when the file opens through the engine file API ("rb").
bool OVI_FileExists(const char* name);

// A resized copy of the source's pixels into the target (bilinear up to a ratio of 1.5, box average
// beyond), with colour bleeding into fully transparent pixels.
bool OVI_CreateImageResized(ovBitmap* target, ovBitmap* source, int32_t width, int32_t height);
// In-place bleed of colour into fully transparent pixels.
void OVI_BleedTransparentPixels(uint8_t* pixels, int32_t width, int32_t height);

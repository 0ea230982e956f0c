// Texture size and padding of a bitmap upload. Textures are power-of-two; a border of one pixel
// repeats the edge (or is transparent) so that bilinear filtering at the bitmap's edges never
// samples neighbouring texture memory.
#include "render/bitmap_packer.h"

#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "render/renderer.h"

// Doubles from 1 until it reaches value, stopping at 2^30 so the shift never overflows: 100 gives
// 128, 64 gives 64, 0 or a negative gives 1, and anything above 2^30 gives 2^30.
int32_t OVI_NextPowerOfTwo(int32_t value) {
    int32_t result = 1;
    while (result < value && result < (1 << 30)) result <<= 1;
    return result;
}

// value & (value - 1) clears the lowest set bit, so it is zero only when exactly one bit is set;
// zero and negatives are rejected first.
bool OVI_IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

namespace {

// No padding on an axis that is already a large power of two, or that a padding would push to the
// next power of two.
int32_t AxisPadding(int32_t size, int32_t padding) {
    if (size > 1023 && OVI_IsPowerOfTwo(size)) return 0;
    // Padding adds two pixels per axis: 1023 with padding 1 equals 1024 minus 1, so it drops the
    // padding and fits 1024 instead of needing 2048. 1022 is not above the limit and keeps its
    // padding, growing to exactly 1024.
    if (size > 1022 && size == OVI_NextPowerOfTwo(size) - padding) return 0;
    return padding;
}

// Fills the border around an image already copied at (pad_x, pad_y). Edge rows and columns are
// duplicated outward, and for transparent padding the border's alpha bytes are then zeroed.
void FillPadding(uint8_t* target, int32_t pitch, const BitmapPacker& packer) {
    const int32_t width = packer.pixel_width, height = packer.pixel_height;
    const int32_t px = packer.pad_x, py = packer.pad_y;
    auto pixel = [&](int32_t x, int32_t y) { return target + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4; };
    if (py == 1 && height > 0) {
        std::memcpy(pixel(px, 0), pixel(px, 1), static_cast<size_t>(width) * 4);
        std::memcpy(pixel(px, height + 1), pixel(px, height), static_cast<size_t>(width) * 4);
    }
    // The column pass runs over the padded height, so the corner pixels are copied from the rows
    // duplicated just before.
    int32_t padded_height = height + 2 * py;
    if (px == 1 && width > 0) {
        for (int32_t y = 0; y < padded_height; ++y) {
            std::memcpy(pixel(0, y), pixel(1, y), 4);
            std::memcpy(pixel(width + 1, y), pixel(width, y), 4);
        }
    }
    // Transparent padding keeps the duplicated colours and clears only alpha, byte 3 of each
    // 4-byte pixel, so the border carries the edge colour at zero opacity.
    if (packer.pad_mode != OV_PAD_TRANSPARENT) return;
    if (py == 1) {
        for (int32_t x = 0; x < packer.texture_width; ++x) {
            pixel(x, 0)[3] = 0;
            // The far row or column is only touched when it lies inside the texture.
            if (height + 1 < packer.texture_height) pixel(x, height + 1)[3] = 0;
        }
    }
    if (px == 1) {
        for (int32_t y = 0; y < padded_height; ++y) {
            pixel(0, y)[3] = 0;
            if (width + 1 < packer.texture_width) pixel(width + 1, y)[3] = 0;
        }
    }
}

}  // namespace

// The reset means a null bitmap leaves bitmap null and every size 0, so PackInto then returns
// false. Finish should come before this, since the reset drops any buffer the packer allocated.
void BitmapPacker::BeginPacking(ovBitmap* packed) {
    *this = BitmapPacker();
    bitmap = packed;
    if (!packed) {
        ov->ShowPopup(OV_LOG_WARNING, "BitmapPacker::BeginPacking got null bitmap pointer. This should never happen.");
        return;
    }
    if (!packed->pixels) {
        ov->ShowPopup(OV_LOG_WARNING, "BitmapPacker::BeginPacking bitmap '%s' has no pixels. This should never happen.",
                      packed->name ? packed->name : "null");
    }
    pixel_width = packed->pixel_width;
    pixel_height = packed->pixel_height;
    if (pixel_width == 0 || pixel_height == 0) {
        pixel_width = packed->width;
        pixel_height = packed->height;
    }
    pad_mode = packed->pad_mode;
    // Images named with textures/ and power-of-two images are uploaded unpadded. An image without
    // the alpha flag cannot use transparent padding and repeats its edges instead.
    if (packed->name && std::strstr(packed->name, "textures/")) pad_mode = OV_NO_PADDING;
    if (OVI_IsPowerOfTwo(pixel_width) && OVI_IsPowerOfTwo(pixel_height)) pad_mode = OV_NO_PADDING;
    if (pad_mode == OV_PAD_TRANSPARENT && !OVI_HasBitmapFlags(packed, OV_BITMAP_FLAG_ALPHA)) pad_mode = OV_PAD_EXPAND;
    int32_t padding = pad_mode <= OV_PAD_TRANSPARENT ? 1 : 0;
    pad_x = AxisPadding(pixel_width, padding);
    pad_y = AxisPadding(pixel_height, padding);
    if (pad_x == 0 && pad_y == 0) pad_mode = OV_NO_PADDING;
    // Example: a padded 100×50 bitmap becomes 102×52, which needs a 128×64 texture.
    texture_width = OVI_NextPowerOfTwo(pixel_width + 2 * pad_x);
    texture_height = OVI_NextPowerOfTwo(pixel_height + 2 * pad_y);
}

bool BitmapPacker::PackInto(uint8_t* memory, int32_t pitch) {
    if (!bitmap) return false;
    target = memory;
    target_pitch = pitch;
    if (!target) {
        // With no memory given, a bitmap whose texture size equals its pixel size (which implies
        // no padding) is used in place with no copy. Otherwise a zeroed buffer of the texture size
        // is allocated and owned until Finish.
        if (texture_width == pixel_width && texture_height == pixel_height && bitmap->pixels) {
            target = bitmap->pixels;
        } else {
            target = static_cast<uint8_t*>(calloc(static_cast<size_t>(texture_width) * texture_height, 4));
            allocated = target != nullptr;
        }
        target_pitch = texture_width * 4;
    }
    if (!target) {
        ov->LogLevel(OV_LOG_WARNING, "BitmapTexturePacker unable to get target pixel memory.\n");
        return false;
    }
    if (target != bitmap->pixels && bitmap->pixels) {
        const size_t row_bytes = static_cast<size_t>(pixel_width) * 4;
        // A single copy suffices only when the target rows are exactly as wide as the image, with
        // no padding and no extra rows.
        if (target_pitch == pixel_width * 4 && pad_x == 0 && pad_y == 0 && texture_height == pixel_height) {
            std::memcpy(target, bitmap->pixels, row_bytes * pixel_height);
        } else {
            for (int32_t y = 0; y < pixel_height; ++y) {
                std::memcpy(target + static_cast<size_t>(y + pad_y) * target_pitch + static_cast<size_t>(pad_x) * 4,
                            bitmap->pixels + row_bytes * y, row_bytes);
            }
        }
        if (pad_mode == OV_PAD_EXPAND || pad_mode == OV_PAD_TRANSPARENT) FillPadding(target, target_pitch, *this);
    }
    ovBitmapHardwareData& hardware = bitmap->hardware;
    hardware.texture_width = texture_width;
    hardware.texture_height = texture_height;
    // Texture coordinates of the image inside the padding, in 0..1. For 100×50 in 128×64 they are
    // left 1/128, top 1/64, right 101/128 and bottom 51/64.
    hardware.left = static_cast<float>(pad_x) / static_cast<float>(texture_width);
    hardware.top = static_cast<float>(pad_y) / static_cast<float>(texture_height);
    hardware.right = static_cast<float>(pixel_width + pad_x) / static_cast<float>(texture_width);
    hardware.bottom = static_cast<float>(pixel_height + pad_y) / static_cast<float>(texture_height);
    return true;
}

void BitmapPacker::Finish() {
    if (allocated) free(target);
    target = nullptr;
    allocated = false;
}

void OVI_SetBitmapTextureRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Does nothing before PackInto has set the texture size; otherwise it stores the four values
    // from OVI_TextureRectangle as left, top, right, bottom.
    if (!bitmap || bitmap->hardware.texture_width <= 0 || bitmap->hardware.texture_height <= 0) return;
    float rectangle[4];
    OVI_TextureRectangle(bitmap->hardware.texture_width, bitmap->hardware.texture_height, x, y, width, height,
                         rectangle);
    bitmap->hardware.left = rectangle[0];
    bitmap->hardware.top = rectangle[1];
    bitmap->hardware.right = rectangle[2];
    bitmap->hardware.bottom = rectangle[3];
}

// How a bitmap's pixels become a texture: the power-of-two size, the one-pixel padding and its fill.
// Renderers call this from LoadBitmapTexture.
#pragma once

#include <cstdint>

#include "image/bitmap.h"

// The smallest power of two >= value (1 for values below 1).
int32_t OVI_NextPowerOfTwo(int32_t value);
bool OVI_IsPowerOfTwo(int32_t value);

struct BitmapPacker {
    ovBitmap* bitmap = nullptr;
    int32_t pixel_width = 0;    // the image copied (pixel size, or drawing size when that is 0)
    int32_t pixel_height = 0;
    int32_t texture_width = 0;
    int32_t texture_height = 0;
    int32_t pad_x = 0;          // 0 or 1 pixel each side
    int32_t pad_y = 0;
    int32_t pad_mode = OV_NO_PADDING;  // the bitmap's pad mode after the adjustments
    uint8_t* target = nullptr;
    int32_t target_pitch = 0;   // bytes per target row
    bool allocated = false;     // the packer owns target

    // Chooses the texture size and padding for the bitmap.
    void BeginPacking(ovBitmap* bitmap);
    // Copies the pixels into the target with padding (target null: the bitmap's own pixels when the
    // sizes match, else a buffer of the packer's) and sets the hardware data's texture size and
    // rectangle. False when there is no target memory.
    bool PackInto(uint8_t* target, int32_t pitch);
    // Frees a packer-allocated buffer.
    void Finish();
};

// The default texture rectangle of a renderer's SetBitmapTextureRectangle: x, y, width, height in
// texels of the bitmap's texture (from its hardware data); nothing for a bitmap without a texture size.
void OVI_SetBitmapTextureRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height);

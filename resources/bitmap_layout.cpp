// Compile-time checks of the bitmap record, which programs read directly: the layout is fixed for
// the 32-bit x86 target. Other targets only keep the field order.
#include <cstddef>

#include "image/bitmap.h"

// On every target the name stays the first field and the hash comes before the GPU block.
static_assert(offsetof(ovBitmap, name) == 0, "the name comes first");
static_assert(offsetof(ovBitmap, name_hash) < offsetof(ovBitmap, hardware), "field order");

#if defined(__i386__) || defined(_M_IX86)
// One loaded byte plus 3 reserved, four floats, two int32 sizes and a 4-byte pointer make 32
// bytes.
static_assert(sizeof(ovBitmapHardwareData) == 32, "ovBitmapHardwareData");
static_assert(offsetof(ovBitmapHardwareData, left) == 4 && offsetof(ovBitmapHardwareData, top) == 8 &&
                  offsetof(ovBitmapHardwareData, right) == 12 && offsetof(ovBitmapHardwareData, bottom) == 16 &&
                  offsetof(ovBitmapHardwareData, texture_width) == 20 &&
                  offsetof(ovBitmapHardwareData, texture_height) == 24 &&
                  offsetof(ovBitmapHardwareData, texture) == 28,
              "ovBitmapHardwareData fields");

// The record ends with the 32-byte GPU block at offset 84, giving 116 bytes.
static_assert(sizeof(ovBitmap) == 116, "ovBitmap");
static_assert(offsetof(ovBitmap, name_hash) == 4, "name hash");
static_assert(offsetof(ovBitmap, resource_kind) == 8, "resource kind");
static_assert(offsetof(ovBitmap, pool_index) == 12, "pool index");
// reference_count takes 2 bytes, so cache_mode and locked fill bytes 18 and 19 after it.
static_assert(offsetof(ovBitmap, reference_count) == 16, "reference count");
static_assert(offsetof(ovBitmap, cache_mode) == 18, "cache mode");
static_assert(offsetof(ovBitmap, locked) == 19, "locked");
static_assert(offsetof(ovBitmap, reserved) == 20, "reserved");
static_assert(offsetof(ovBitmap, source_name) == 24, "source name");
static_assert(offsetof(ovBitmap, width) == 28 && offsetof(ovBitmap, height) == 32, "drawing size");
static_assert(offsetof(ovBitmap, pixels) == 36, "pixels");
static_assert(offsetof(ovBitmap, pixel_width) == 40 && offsetof(ovBitmap, pixel_height) == 44, "pixel size");
static_assert(offsetof(ovBitmap, type) == 48, "type");
// flags and reserved_byte take bytes 52 and 53, so state falls at 54 and pad_mode at 56, and
// reserved_short fills 58 up to the pointer at 60.
static_assert(offsetof(ovBitmap, flags) == 52, "flags");
static_assert(offsetof(ovBitmap, state) == 54, "state");
static_assert(offsetof(ovBitmap, pad_mode) == 56, "pad mode");
static_assert(offsetof(ovBitmap, duplicate_of) == 60, "duplicate of");
static_assert(offsetof(ovBitmap, frames) == 64 && offsetof(ovBitmap, frame_count) == 68, "frames");
static_assert(offsetof(ovBitmap, atlas) == 72, "atlas");
static_assert(offsetof(ovBitmap, frame_number) == 76 && offsetof(ovBitmap, frame_rate) == 80, "frame number, rate");
static_assert(offsetof(ovBitmap, hardware) == 84, "hardware data");
#endif

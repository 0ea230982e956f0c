// The bitmap record shared with game programs, its GPU block and the constants of its fields.
// Programs read these records directly (sizes, frame count), so the field order is a binary
// interface; resources/bitmap_layout.cpp checks the 32-bit x86 layout.
#pragma once

#include "orvek.h"

#ifndef OV_BITMAP_RECORD_DEFINED
#define OV_BITMAP_RECORD_DEFINED
#ifdef __cplusplus
extern "C" {
#endif

/* The GPU side of a bitmap, filled by the renderer. 32 bytes on 32-bit x86. */
typedef struct ovBitmapHardwareData {
    uint8_t loaded;          /* 1 while the texture exists */
    uint8_t reserved[3];
    float left, top, right, bottom; /* texture rectangle, 0..1 of the texture */
    int32_t texture_width;   /* power-of-two texture size */
    int32_t texture_height;
    void* texture;           /* renderer-owned handle */
} ovBitmapHardwareData;

/* A bitmap, render target or bitmap sequence. 116 bytes on 32-bit x86. */
struct ovBitmap {
    char* name;              /* null marks a free record; "!name" is permanent */
    int32_t name_hash;       /* h = h * 37 + byte over the name, from 0 */
    int32_t resource_kind;   /* 1 for bitmaps */
    int32_t pool_index;
    int16_t reference_count;
    uint8_t cache_mode;      /* OV_CACHE_MEMORY, OV_CACHE_GPU bits */
    uint8_t locked;
    int32_t reserved;
    char* source_name;       /* the file actually read, when it differs from the name */
    int32_t width, height;   /* drawing size */
    uint8_t* pixels;         /* 32-bit pixels in the renderer's byte order, or null */
    int32_t pixel_width, pixel_height; /* size of the pixel array */
    int32_t type;            /* OV_BITMAP_MEMORY .. OV_BITMAP_DEPTH_TARGET */
    uint8_t flags;           /* OV_BITMAP_FLAG_... */
    uint8_t reserved_byte;
    uint16_t state;          /* OV_BITMAP_STATE_... */
    uint16_t pad_mode;       /* OV_PAD_... */
    uint16_t reserved_short;
    struct ovBitmap* duplicate_of; /* frame sharing another frame's GPU data */
    struct ovBitmap* frames; /* frame records of a sequence */
    int32_t frame_count;
    struct ovBitmap* atlas;  /* pixels of all frames, or null */
    int32_t frame_number;
    float frame_rate;
    ovBitmapHardwareData hardware;
};

#define OV_BITMAP_FLAG_ALPHA 1
#define OV_BITMAP_FLAG_RELOADABLE 2
#define OV_BITMAP_FLAG_RENDER_TARGET 4
#define OV_BITMAP_FLAG_EXTRA_REFERENCE 8
#define OV_BITMAP_FLAG_MIPMAP 16

#define OV_BITMAP_STATE_RELEASED 0
#define OV_BITMAP_STATE_NOT_LOADED 1
#define OV_BITMAP_STATE_LOADING 2
#define OV_BITMAP_STATE_READY 3

#define OV_PAD_EXPAND 0
#define OV_PAD_NO_FILL 1
#define OV_PAD_TRANSPARENT 2
#define OV_NO_PADDING 3

#ifdef __cplusplus
}
#endif
#endif /* OV_BITMAP_RECORD_DEFINED */

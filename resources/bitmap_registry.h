// The bitmap pool: 2048 records found by name, reference counted, moved between cache states.
#pragma once

#include <cstdint>

#include "image/bitmap.h"

constexpr int32_t OV_BITMAP_POOL_SIZE = 2048;
constexpr int32_t OV_BITMAP_REFERENCE_CAP = 4096;

// h := h * 37 + byte over the name's bytes as unsigned values, from 0.
int32_t OVI_BitmapNameHash(const char* name);

// Pool access for the renderer, diagnostics and tests.
ovBitmap* OVI_BitmapPoolRecord(int32_t index);
int32_t OVI_BitmapPoolUsed();

// Clears a record and gives it a copy of the name, its hash, kind 1 and one reference. Used for
// pool records and for atlas records outside the pool.
void OVI_InitBitmapRecord(ovBitmap* bitmap, const char* name);

// The per-bitmap lock (waits while another thread holds it).
void OVI_LockBitmap(ovBitmap* bitmap);
void OVI_UnlockBitmap(ovBitmap* bitmap);

// Frees a bitmap's pixels; for a sequence every frame's pixels and the atlas's.
void OVI_FreeBitmapPixels(ovBitmap* bitmap);

// True when GPU work may be done on this thread now: the main thread, or a thread-safe renderer.
bool OVI_OnRendererThread();

// Frees every record and empties the pool and the queues (tests; the engine never does this).
void OVI_ResetBitmapPool();

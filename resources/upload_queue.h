// The funnels through which all GPU work on bitmaps passes, and the resource queue that carries such
// work from other threads to the main thread's frame.
#pragma once

#include <cstdint>

#include "image/bitmap.h"

struct ovFont;

// The renderer's CreateBitmapTexture, LoadBitmapTexture and FreeBitmapTexture with their checks.
bool OVI_CallRendererToCreateBitmap(ovBitmap* bitmap);
bool OVI_CallRendererToLoadBitmap(ovBitmap* bitmap);
bool OVI_CallRendererToFreeBitmap(ovBitmapHardwareData* hardware);

// Makes a bitmap's texture current: now on the renderer thread, else through the queue.
void OVI_UploadBitmap(ovBitmap* bitmap);
// Frees a bitmap's GPU data: now on the renderer thread, else through the queue.
void OVI_FreeBitmapGpuData(ovBitmap* bitmap);
// Moves a copy of the bitmap's hardware data to the release queue and clears the bitmap's.
void OVI_QueueBitmapHardwareDataRelease(ovBitmap* bitmap);

// Upload queue membership (RESOURCE_QUEUE lock taken inside).
bool OVI_QueueBitmapUpload(ovBitmap* bitmap);      // false when it was queued already
bool OVI_IsBitmapQueued(ovBitmap* bitmap);
bool OVI_RemoveQueuedBitmap(ovBitmap* bitmap);      // every occurrence; true when there was one
int32_t OVI_QueuedBitmapCount();
int32_t OVI_QueuedReleaseCount();

// Fonts whose pages wait for upload; the font registry supplies the upload itself.
void OVI_SetFontPageUploader(void (*upload)(ovFont* font));
bool OVI_QueueFontUpload(ovFont* font);             // false when it was queued already
bool OVI_RemoveQueuedFont(ovFont* font);

// Waits for a renderer when there is none (up to 10 tries of 100 ms); true when one exists.
bool OVI_RegainRenderer();

// Drains the queues on the main thread (once per frame, after drawing).
void OVI_ProcessResourceQueue();

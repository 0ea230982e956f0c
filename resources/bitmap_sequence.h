// Atlas packing, frame comparison and bitmap sequences: sequence files (".bms") and numbered images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bitmap.h"

// The magic text at the start of a sequence file (written with its zero byte).
#define OV_BITMAP_SEQUENCE_MAGIC "OV_Bm_Seq_v1"

void OVI_SelectBitmapFrame(ovBitmap* sequence, int32_t index);
// Packs the images (width, height, pixels) side by side into one power-of-two atlas of at most
// 2048 x 2048 and sets each image's texture rectangle in it.
bool OVI_PackBitmaps(ovBitmap* atlas, ovBitmap* const* images, int32_t count);
bool BitmapPixelsMatch(ovBitmap* a, ovBitmap* b, float tolerance);
void OVI_OptimizeBitmapSequence(ovBitmap* sequence);
bool OVI_SaveBitmapSequence(ovBitmap* sequence, const char* native_file);
bool OVI_LoadBitmapSequenceFile(ovBitmap* sequence, const char* file);
// Decodes a sequence file already in memory (the file reader and the fuzzer use it).
bool OVI_ReadBitmapSequence(ovBitmap* sequence, const uint8_t* data, size_t size, const char* file);
bool OVI_LoadNumberedBitmaps(ovBitmap* sequence, const char* pattern);
bool OVI_LoadBitmapSequence(ovBitmap* sequence);
// Applies the manifest to a freshly loaded sequence (drawing sizes of every frame).
void OVI_ApplySequenceManifest(ovBitmap* sequence, const char* loaded_name);
// Frees a sequence's frames (their own frames and atlases too) and atlas record.
void OVI_FreeBitmapFramesAndAtlas(ovBitmap* bitmap);

// Replaces a file by another in one step where the system allows (the temporary file of a save).

// Pool internals shared by the registry operations (callers hold the GET_BITMAP lock).
#pragma once

#include <cstdint>

#include "image/bitmap.h"

// The first record in pool order with this name, or null.
ovBitmap* OVI_FindPooledBitmap(const char* name, int32_t hash);
// The first free record's index (a record with a null name, or the one at the used count); -1
// when all 2048 are in use.
int32_t OVI_FirstFreeBitmapIndex();
// Initialises the record at the index with the name and enters it in the name index.
ovBitmap* OVI_TakeBitmapRecord(int32_t index, const char* name);
// Removes the record from the name index and frees its name: the record becomes free.
void OVI_ForgetBitmapName(ovBitmap* bitmap);

// Empties the upload, release and font queues (pool reset).
void OVI_ResetUploadQueues();
// Frees a sequence's frames and atlas (resources/bitmap_sequence.cpp).
void OVI_FreeBitmapFramesAndAtlas(ovBitmap* bitmap);

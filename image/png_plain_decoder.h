// The fast path of PNG decoding: plain files in one pass over the whole buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct ovBitmap;

// Decodes a plain PNG (see png_plain_decoder.cpp) into the bitmap's 32-bit pixels. Returns false,
// with the bitmap untouched, for any file it does not take or cannot decode: the caller then decodes
// it the thorough way, which also words the error.
bool OVI_DecodePlainPng(ovBitmap* bitmap, const uint8_t* data, size_t size);

// The largest single allocation of the last plain decode on this thread.
size_t OVI_LastPlainPngLargestAllocation();

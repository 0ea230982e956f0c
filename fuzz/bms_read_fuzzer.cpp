// Feeds arbitrary bytes to the sequence-file reader (frame table, PNG or run-length atlas).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/image_loader.h"
#include "resources/bitmap_sequence.h"
#include "tests/support/silent_engine.h"
#include "threads/threads.h"

// Runs once before any input; the limit of 4 << 20 pixels (4194304) bounds the image size an input
// can request.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    OVI_SetImagePixelLimit(4u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input is copied to a heap buffer of exactly its size, using 1 byte when the input is
    // empty so malloc never gets zero.
    auto* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    ovBitmap sequence;
    // Zeroed, so the free after a failed read finds no stray pointers.
    std::memset(&sequence, 0, sizeof sequence);
    sequence.name = const_cast<char*>("fuzz.bms");
    if (OVI_ReadBitmapSequence(&sequence, copy, size, "fuzz.bms")) OVI_SelectBitmapFrame(&sequence, 1);
    // Frames and atlas are freed whether or not the read succeeded.
    OVI_FreeBitmapFramesAndAtlas(&sequence);
    free(copy);
    return 0;
}

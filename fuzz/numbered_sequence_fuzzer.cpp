// Numbered-image sequences and the atlas packer: the input makes a run of numbered TGA frames (their
// count, the gaps between their numbers, their sizes and pixels), which load as one sequence; the
// frames are then packed into an atlas again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/bitmap_sequence.h"
#include "image/image_loader.h"
#include "memory_files_fuzz_support.h"
#include "tests/support/silent_engine.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint8_t Next() { return size ? data[at++ % size] : 0; }
};

// A raw 32-bit TGA of the given size, pixels from the input.
std::string Tga(Input& input, int32_t width, int32_t height) {
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = static_cast<char>(width);
    tga[13] = static_cast<char>(width >> 8);
    tga[14] = static_cast<char>(height);
    tga[15] = static_cast<char>(height >> 8);
    tga[16] = 32;
    tga[17] = static_cast<char>(input.Next() & 0x20);
    for (int32_t i = 0; i < width * height * 4; ++i) tga.push_back(static_cast<char>(input.Next()));
    return tga;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    memory_files::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096) return 0;
    Input input{data, size, 0};
    const int32_t count = input.Next() % 24 + 1;
    memory_files::Files().clear();
    int32_t number = input.Next() % 8;
    for (int32_t i = 0; i < count && number <= 999; ++i) {
        const int32_t width = input.Next() % 300 + 1;
        const int32_t height = input.Next() % 40 + 1;
        char name[64];
        std::snprintf(name, sizeof name, "anim/walk_%.4d.tga", number);
        memory_files::Files()[name] = Tga(input, width, height);
        number += 1 + (input.Next() % 9 == 0 ? input.Next() % 120 : 0);  // now and then a gap
    }
    ovBitmap sequence;
    std::memset(&sequence, 0, sizeof sequence);
    sequence.name = const_cast<char*>("anim/walk");
    if (OVI_LoadNumberedBitmaps(&sequence, "anim/walk_*.tga") && sequence.frames) {
        OVI_SelectBitmapFrame(&sequence, sequence.frame_count - 1);
        std::vector<ovBitmap*> frames;
        for (int32_t i = 0; i < sequence.frame_count; ++i) {
            if (sequence.frames[i].pixels) frames.push_back(&sequence.frames[i]);
        }
        ovBitmap atlas;
        std::memset(&atlas, 0, sizeof atlas);
        OVI_PackBitmaps(&atlas, frames.data(), static_cast<int32_t>(frames.size()));
        OVI_FreeBitmapFramesAndAtlas(&atlas);
        free(atlas.pixels);
        free(atlas.name);  // the packer names the record it fills
    }
    OVI_FreeBitmapFramesAndAtlas(&sequence);
    free(sequence.pixels);
    return 0;
}

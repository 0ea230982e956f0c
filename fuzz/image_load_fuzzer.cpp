// Feeds arbitrary bytes to the engine's image loader (LoadImage through the engine file slots) as a
// PNG, JPEG or TGA file, chosen by the first byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/image_loader.h"
#include "tests/support/silent_engine.h"
#include "threads/threads.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_offset = 0;
ovFileHandle g_handle;


ovFileHandle* OV_CALL OpenInput(const char* name, const char*) {
    g_offset = 0;
    g_handle.name = name;
    g_handle.size = static_cast<int32_t>(g_size);
    g_handle.file = nullptr;
    return &g_handle;
}
void OV_CALL CloseInput(ovFileHandle*) {}
int32_t OV_CALL ReadInput(void* buffer, int32_t bytes, ovFileHandle*) {
    size_t count = static_cast<size_t>(bytes) < g_size - g_offset ? static_cast<size_t>(bytes) : g_size - g_offset;
    std::memcpy(buffer, g_data + g_offset, count);
    g_offset += count;
    return static_cast<int32_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    ov->OpenFile = OpenInput;
    ov->CloseFile = CloseInput;
    ov->ReadFile = ReadInput;
    // The engine's own pixel limit applies: declared sizes up to it are tried, the fuzzer's malloc
    // limit catching anything that allocates beyond what the image needs.
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const names[3] = {"fuzz.png", "fuzz.jpg", "fuzz.tga"};
    const char* name = names[data[0] % 3];
    // An exact-size copy, so that any read past the end is caught.
    auto* copy = static_cast<uint8_t*>(malloc(size - 1 ? size - 1 : 1));
    std::memcpy(copy, data + 1, size - 1);
    g_data = copy;
    g_size = size - 1;
    ovBitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    OVI_GetImageLoader()->LoadImage(&bitmap, name);
    free(bitmap.pixels);
    free(copy);
    return 0;
}

// GetImageDimensions: arbitrary bytes as a PNG, JPEG or TGA file (chosen by the first byte), read
// for their size only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "image/image_loader.h"
#include "memory_files_fuzz_support.h"
#include "tests/support/silent_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    memory_files::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const char* const names[4] = {"fuzz.png", "fuzz.jpg", "fuzz.tga", "fuzz.PNG"};
    const char* name = names[data[0] % 4];
    memory_files::Files().clear();
    memory_files::Files()[name] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ovBitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    OVI_GetImageLoader()->GetImageDimensions(&bitmap, name);
    free(bitmap.pixels);
    return 0;
}

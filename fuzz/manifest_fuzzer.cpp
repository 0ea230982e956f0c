// Image manifests: arbitrary bytes as a manifest registered like a search path's, then every node it
// names looked up and applied to a bitmap (drawing size, pad mode) and to a numbered sequence.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "data/data_manager.h"
#include "resources/bitmap_sequence.h"
#include "resources/bitmap_source.h"
#include "image/image_loader.h"
#include "memory_files_fuzz_support.h"
#include "tests/support/silent_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    memory_files::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    memory_files::Files().clear();
    memory_files::Files()["images/manifest.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    OVI_ReleaseAllDatabases();
    OVI_AddManifest("res://images/manifest.xml");
    // Every id the manifest holds, as the name of a loaded bitmap and of a sequence.
    std::vector<std::string> names = {"ui/button", "anim/walk_*.png"};
    for (int32_t a = 0; a < ovConfig.manifest_count; ++a) {
        const ovDataArray* array = ovConfig.manifest_arrays[a];
        for (int32_t n = 0; array && n < array->node_count && names.size() < 64; ++n) {
            if (array->nodes[n]->id) names.push_back(array->nodes[n]->id);
        }
    }
    for (const std::string& name : names) {
        OVI_FindResourceNode(name.c_str());
        ovBitmap bitmap;
        std::memset(&bitmap, 0, sizeof bitmap);
        bitmap.width = bitmap.pixel_width = 40;
        bitmap.height = bitmap.pixel_height = 24;
        OVI_ApplyManifestEntry(&bitmap, name.c_str());
        ovBitmap frames[2];
        std::memset(frames, 0, sizeof frames);
        ovBitmap sequence;
        std::memset(&sequence, 0, sizeof sequence);
        sequence.frames = frames;
        sequence.frame_count = 2;
        for (ovBitmap& frame : frames) frame.width = frame.height = frame.pixel_width = frame.pixel_height = 8;
        OVI_ApplySequenceManifest(&sequence, name.c_str());
    }
    OVI_ResetConfiguration();
    OVI_ReleaseAllDatabases();
    return 0;
}

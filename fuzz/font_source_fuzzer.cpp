// Font sources (.mft.xml): arbitrary bytes as the source definition of a font, generated from a
// TrueType file (DejaVu Sans, when the machine has it) or from a glyph sheet (a PNG fixture), with
// its settings, glyph list, strings and effects all from the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/data_manager.h"
#include "font/font.h"
#include "image/image_loader.h"
#include "memory_files_fuzz_support.h"
#include "tests/support/silent_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    memory_files::Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    static const std::string truetype = memory_files::ReadDiskFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    static const std::string sheet = memory_files::ReadDiskFile(ORVEK_SOURCE_DIR "/tests/fixtures/images/rgba8.png");
    memory_files::Files().clear();
    memory_files::Files()["fonts/dejavu.ttf"] = truetype;
    memory_files::Files()["fonts/sheet.png"] = sheet;
    memory_files::Files()["fonts/fuzz.mft.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    OVI_ReleaseAllDatabases();
    ovFont font;
    std::memset(&font, 0, sizeof font);
    font.name = const_cast<char*>("fonts/fuzz.mft");
    font.scale = 1.0f;
    OVI_GenerateFontFromSource(&font, 1.0f);
    OVI_DropFallbackCache(&font);
    OVI_FreeGlyphArray(font.glyphs, font.glyph_count);
    OVI_ReleaseAllDatabases();
    return 0;
}

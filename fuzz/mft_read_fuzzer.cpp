// Feeds arbitrary bytes to the .mft reader. A file that reads must write back as version 6, read
// again, and lay out a text with tags without touching memory outside the font.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/engine.h"
#include "font/font.h"
#include "font/text_layout.h"
#include "image/image_loader.h"
#include "tests/support/silent_engine.h"
#include "threads/threads.h"

namespace {
ovTextLayout g_layout;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    ov->GetBitmap = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A private copy, so that reading one byte too far is caught by the address sanitizer.
    auto* copy = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    ovFont font;
    std::memset(&font, 0, sizeof font);
    font.name = const_cast<char*>("fuzz.mft");
    font.scale = 1.0f;
    if (OVI_ReadFontFromMemory(&font, copy, size)) {
        std::vector<uint8_t> written = OVI_WriteFontToMemory(&font);
        ovFont again;
        std::memset(&again, 0, sizeof again);
        again.name = font.name;
        if (!OVI_ReadFontFromMemory(&again, written.data(), written.size())) abort();
        if (again.glyph_count != font.glyph_count) abort();
        OVI_FreeGlyphArray(again.glyphs, again.glyph_count);
        if (font.size >= 1) OVI_LayoutText(&font, "Ab c|| d|ff00ff|e\nf \xE4\xB8\x80|i x|g", 40.0f, true, &g_layout);
    }
    OVI_FreeGlyphArray(font.glyphs, font.glyph_count);
    free(copy);
    return 0;
}

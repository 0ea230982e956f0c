// orvek-mftgen: font generation from the command line.
//   orvek-mftgen build FONT.mft [--scale S] [--out FILE.mft]
//       reads FONT.mft.xml (the source definition), generates the font and writes it as version 6
//   orvek-mftgen info FILE.mft
//       prints encoding, size, baseline, line height and the glyphs with their metrics
// Paths are plain file-system paths relative to the current folder.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/api_slots.h"
#include "core/core.h"
#include "font/font.h"
#include "image/image_loader.h"
#include "threads/threads.h"

namespace {

bool g_verbose = false;

int OV_CALL PrintLog(const char* format, ...) {
    if (!g_verbose) return 0;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    return 0;
}
int OV_CALL PrintLevel(int32_t level, const char* format, ...) {
    if (level < OV_LOG_WARNING && !g_verbose) return 0;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    return 0;
}

// The engine's file slots over the native file system.
ovFileHandle* OV_CALL NativeOpen(const char* name, const char* mode) {
    if (!name) return nullptr;
    FILE* file = std::fopen(name, mode && mode[0] == 'w' ? "wb" : "rb");
    if (!file) return nullptr;
    auto* handle = new ovFileHandle;
    handle->name = strdup(name);
    std::fseek(file, 0, SEEK_END);
    handle->size = static_cast<int32_t>(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    handle->file = reinterpret_cast<ovFile*>(file);
    return handle;
}
void OV_CALL NativeClose(ovFileHandle* handle) {
    if (!handle) return;
    std::fclose(reinterpret_cast<FILE*>(handle->file));
    free(const_cast<char*>(handle->name));
    delete handle;
}
int32_t OV_CALL NativeRead(void* buffer, int32_t bytes, ovFileHandle* handle) {
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FILE*>(handle->file)));
}
int32_t OV_CALL NativeWrite(const void* buffer, int32_t bytes, ovFileHandle* handle) {
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FILE*>(handle->file)));
}
bool NativeDelete(const char* name) { return std::remove(name) == 0; }
bool OV_CALL NativeDeleteSlot(const char* name) { return NativeDelete(name); }
bool NativeReplace(const char* from, const char* to) {
    std::remove(to);  // Windows renames only onto a free name
    return std::rename(from, to) == 0;
}

void StartEngineTable() {
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->Log = PrintLog;
    ov->LogLevel = PrintLevel;
    ov->ShowPopup = PrintLevel;
    ov->OpenFile = NativeOpen;
    ov->CloseFile = NativeClose;
    ov->ReadFile = NativeRead;
    ov->WriteFile = NativeWrite;
    ov->DeleteFile = NativeDeleteSlot;
    OVI_SetFontReplaceFile(NativeReplace);
}

void PrintMetrics(const ovFont* font) {
    int32_t with_images = 0, with_kerning = 0;
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        with_images += font->glyphs[i].image.pixels != nullptr;
        with_kerning += font->glyphs[i].kerning != nullptr;
    }
    std::printf("encoding     %s\n", font->utf8 ? "UTF-8" : "LATIN-1");
    std::printf("size         %d px\n", font->size);
    std::printf("baseline     %d px\n", font->baseline);
    std::printf("line height  %d px\n", font->line_height);
    std::printf("glyphs       %d (%d with images, %d with kerning)\n", font->glyph_count, with_images, with_kerning);
    std::printf("%8s %6s %6s %6s %6s %6s\n", "code", "x", "y", "adv", "w", "h");
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        const ovFontGlyph& glyph = font->glyphs[i];
        if (!glyph.image.pixels && glyph.advance == 0) continue;
        std::printf("%8u %6d %6d %6d %6d %6d\n", glyph.code, glyph.x_offset, glyph.y_offset, glyph.advance,
                    glyph.image.width, glyph.image.height);
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: orvek-mftgen build FONT.mft [--scale S] [--out FILE.mft] [--verbose]\n"
                 "       orvek-mftgen info FILE.mft\n"
                 "build reads the source definition FONT.mft.xml and writes FONT.mft (or FILE.mft).\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const char* name = argv[2];
    float scale = 1.0f;
    const char* out = name;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = static_cast<float>(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            g_verbose = true;
        } else {
            return Usage();
        }
    }
    StartEngineTable();
    ovFont font;
    std::memset(&font, 0, sizeof font);
    font.name = strdup(name);
    font.scale = 1.0f;
    int status = 0;
    if (command == "build") {
        OVI_ResetFontGlyphs(&font, 256);
        if (!OVI_GenerateFontFromSource(&font, scale)) {
            std::fprintf(stderr, "orvek-mftgen: generating '%s' from '%s.xml' failed\n", name, name);
            status = 1;
        } else if (!OV_SaveFont(&font, out)) {
            std::fprintf(stderr, "orvek-mftgen: writing '%s' failed\n", out);
            status = 1;
        } else {
            std::printf("wrote %s\n", out);
            PrintMetrics(&font);
        }
    } else if (command == "info") {
        uint8_t* data = nullptr;
        size_t size = 0;
        if (!OVI_ReadWholeFile(name, &data, &size) || !OVI_ReadFontFromMemory(&font, data, size)) {
            std::fprintf(stderr, "orvek-mftgen: '%s' is missing or not a font file\n", name);
            status = 1;
        } else {
            PrintMetrics(&font);
        }
        free(data);
    } else {
        status = Usage();
    }
    OVI_FreeGlyphArray(font.glyphs, font.glyph_count);
    free(font.name);
    return status;
}

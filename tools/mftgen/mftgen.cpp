// orvek-mftgen: font generation from the command line.
//   orvek-mftgen build FONT.mft [--scale S] [--out FILE.mft] [--verbose]
//       reads FONT.mft.xml (the source definition), generates the font and writes it as version 6;
//       prints its metrics (with --verbose also every glyph and the generator's progress)
//   orvek-mftgen info FILE.mft
//       prints encoding, size, baseline, line height and the glyphs with their metrics
// Paths are plain file-system paths relative to the current folder.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "core/core.h"
#include "font/font.h"
#include "image/image_loader.h"
#include "threads/threads.h"
#include "tools/tool_options.h"

namespace {

// Set by --verbose; it lets PrintLog and below-warning PrintLevel messages through.
bool g_verbose = false;

constexpr char kName[] = "orvek-mftgen";

// Engine messages start with the name of the function that wrote them ("OVI_Generate...: ",
// "OVI_Create...::"); a tool's user needs only what follows.
const char* WithoutFunctionName(const char* text) {
    // Only texts that start with "OVI_" are shortened, at whichever of "::" and ": " comes first;
    // "OVI_Create::Load: x" gives "Load: x" and "OVI_GenerateFont: bad glyph" gives "bad glyph".
    if (std::strncmp(text, "OVI_", 4) != 0) return text;
    const char* colons = std::strstr(text, "::");
    const char* colon = std::strstr(text, ": ");
    if (colons && (!colon || colons < colon)) return colons + 2;
    if (colon) return colon + 2;
    return text;
}

void PrintMessage(const char* format, va_list arguments) {
    // Messages longer than 2047 characters are cut by vsnprintf; trailing newlines are removed so
    // each message prints as exactly one line.
    char text[2048];
    std::vsnprintf(text, sizeof text, format, arguments);
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '\n') text[--length] = '\0';
    std::fprintf(stderr, "%s: %s\n", kName, WithoutFunctionName(text));
}

int OV_CALL PrintLog(const char* format, ...) {
    // Plain log lines are printed only with --verbose, and the function always returns 0.
    if (!g_verbose) return 0;
    va_list arguments;
    va_start(arguments, format);
    PrintMessage(format, arguments);
    va_end(arguments);
    return 0;
}
int OV_CALL PrintLevel(int32_t level, const char* format, ...) {
    // Warnings and anything above them are always printed; lower levels need --verbose; the popup
    // slot uses this too, so popups become stderr lines.
    if (level < OV_LOG_WARNING && !g_verbose) return 0;
    va_list arguments;
    va_start(arguments, format);
    PrintMessage(format, arguments);
    va_end(arguments);
    return 0;
}

// The engine's file slots over the native file system.
ovFileHandle* OV_CALL NativeOpen(const char* name, const char* mode) {
    if (!name) return nullptr;
    // Any mode starting with 'w' opens the file for binary writing and any other mode for binary
    // reading; the size is measured by seeking to the end, so a file just opened for writing
    // reports 0.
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
    // Returns the number of bytes actually read, which is fewer than asked at the end of the file.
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

// The registry lock comes first, as the threads header asks; after the core reset, the log, popup
// and file slots are pointed at stderr printing and the native file system, and the font writer
// gets NativeReplace for putting its finished file in place.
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

// Counts the glyphs that have pixels and those that have kerning; the optional table skips glyphs
// with neither pixels nor an advance.
void PrintMetrics(const ovFont* font, bool glyphs) {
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
    if (!glyphs) return;
    std::printf("%8s %6s %6s %6s %6s %6s\n", "code", "x", "y", "adv", "w", "h");
    for (int32_t i = 0; i < font->glyph_count; ++i) {
        const ovFontGlyph& glyph = font->glyphs[i];
        if (!glyph.image.pixels && glyph.advance == 0) continue;
        std::printf("%8u %6d %6d %6d %6d %6d\n", glyph.code, glyph.x_offset, glyph.y_offset, glyph.advance,
                    glyph.image.width, glyph.image.height);
    }
}

const char kUsage[] =
    "usage: orvek-mftgen build FONT.mft [--scale S] [--out FILE.mft] [--verbose]\n"
    "       orvek-mftgen info FILE.mft\n"
    "       orvek-mftgen --help | --version\n"
    "build reads the source definition FONT.mft.xml and writes FONT.mft (or FILE.mft), then prints the\n"
    "font's metrics; --scale S (a number above 0, at most 10) scales it, --verbose also lists every\n"
    "glyph and the generator's progress. info prints a font file's metrics and glyphs.\n";

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    // --help and --version are answered before any command is parsed.
    if (tool::AnswersStandardOption(argc, argv, kName, kUsage, &status)) return status;
    if (argc < 2) return tool::BadUse(kName, kUsage, "no command given");
    const std::string command = argv[1];
    if (command != "build" && command != "info") return tool::BadUse(kName, kUsage, "unknown command '%s'", argv[1]);
    if (argc < 3) return tool::BadUse(kName, kUsage, "'%s' needs a font file", argv[1]);
    const char* name = argv[2];
    float scale = 1.0f;
    // Without --out, build writes over the FONT.mft named on the command line.
    const char* out = name;
    for (int i = 3; i < argc; ++i) {
        const char* option = argv[i];
        // --scale and --out take a value only for build; given to info they fall through to the
        // unknown-argument error.
        const bool takes_value = command == "build" && (std::strcmp(option, "--scale") == 0 || std::strcmp(option, "--out") == 0);
        if (takes_value) {
            if (i + 1 >= argc) return tool::BadUse(kName, kUsage, "'%s' needs a value", option);
            const char* value = argv[++i];
            if (std::strcmp(option, "--out") == 0) {
                out = value;
            } else if (!tool::ReadPositiveNumber(value, 10.0f, &scale)) {
                return tool::BadUse(kName, kUsage, "invalid value '%s' for --scale: a number above 0, at most 10", value);
            }
        } else if (std::strcmp(option, "--verbose") == 0) {
            g_verbose = true;
        } else {
            return tool::BadUse(kName, kUsage, "unknown argument '%s'", option);
        }
    }
    StartEngineTable();
    ovFont font;
    // The font is zeroed so its name and glyph pointers start null and the cleanup at the end
    // works even when a command fails early.
    std::memset(&font, 0, sizeof font);
    font.name = strdup(name);
    font.scale = 1.0f;
    if (command == "build") {
        // 256 glyph slots are set up before the generator reads the source definition, NAME.xml as
        // the error message names it.
        OVI_ResetFontGlyphs(&font, 256);
        if (!OVI_GenerateFontFromSource(&font, scale)) {
            std::fprintf(stderr, "%s: generating '%s' from '%s.xml' failed\n", kName, name, name);
            status = 1;
        } else if (!OV_SaveFont(&font, out)) {
            std::fprintf(stderr, "%s: writing '%s' failed\n", kName, out);
            status = 1;
        } else {
            std::printf("wrote %s\n", out);
            PrintMetrics(&font, g_verbose);
        }
    } else if (command == "info") {
        uint8_t* data = nullptr;
        size_t size = 0;
        // A missing file and a file that is not a font give the same message; data is freed in
        // both cases.
        if (!OVI_ReadWholeFile(name, &data, &size) || !OVI_ReadFontFromMemory(&font, data, size)) {
            std::fprintf(stderr, "%s: '%s' is missing or not a font file\n", kName, name);
            status = 1;
        } else {
            PrintMetrics(&font, true);
        }
        free(data);
    }
    // The glyphs and the name are released after both commands, and status is 1 after any failure.
    OVI_FreeGlyphArray(font.glyphs, font.glyph_count);
    free(font.name);
    return status;
}

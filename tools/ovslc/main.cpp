// ovslc: the command-line OVSL translator. Translates the sources of a shader definition file for
// one or every target, prints the code and the translator's messages, and can write the code files
// that the shader registry reads instead of translating at load time.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "definition_file.h"
#include "shader/translator/ovsl_translator.h"
#include "tools/tool_options.h"

namespace {

const char kUsage[] =
    "usage: ovslc [-t TARGET] [-s vertex|pixel] [-o SHADERS_FOLDER] [-q] DEFINITION.xml\n"
    "  -t TARGET  ESSL20, GLSL21, HLSL9, HLSL11, PSSL or all (default all)\n"
    "  -s STAGE   translate only this stage (default both)\n"
    "  -o FOLDER  write FOLDER/<target>/<name>vertex and <name>pixel, the files the engine reads\n"
    "             from shaders/ before it translates\n"
    "  -q         do not print the translated code\n"
    "  -h, --help this text; --version the tool's version\n"
    "Exit status: 0 when every translation succeeded, 1 when one failed, 2 on bad use or input.\n";

bool ReadFile(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
    // A read error ends the loop just as end of file does, so ferror tells them apart before the
    // file is closed.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Both fwrite's count and fclose are checked, since data still in the buffer is written out at
    // fclose and can fail there.
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

// The base name the registry uses: after the last "/", without the extension.
std::string BaseName(const char* path) {
    std::string name = path;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The dot is searched only after the folders are cut, so "a.b/water" keeps "water", and
    // "src/fx\water.fx.xml" gives "water.fx"; a name with no dot stays whole.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    int targets = OVSL_TARGET_ALL;
    // The stage mask is 3 for both stages, and -s narrows it to 2 for vertex or 1 for pixel. The
    // loop below tests it with `stages & stage` against OVSL_STAGE_VERTEX and OVSL_STAGE_PIXEL.
    int stages = 3;
    const char* folder = nullptr;
    const char* path = nullptr;
    bool quiet = false;
    int status = 0;
    // All arguments are scanned before parsing, so -h or --version wins anywhere, even as the
    // value of -o: "ovslc -o -h a.xml" prints the usage and exits with 0.
    if (tool::AnswersStandardOption(argc, argv, "ovslc", kUsage, &status)) return status;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool takes_value = std::strcmp(argument, "-t") == 0 || std::strcmp(argument, "-s") == 0 ||
                                 std::strcmp(argument, "-o") == 0;
        // The count is checked before argv[++i], so a trailing -t, -s or -o ends as bad use with
        // status 2.
        if (takes_value && i + 1 >= argc) return tool::BadUse("ovslc", kUsage, "'%s' needs a value", argument);
        if (std::strcmp(argument, "-t") == 0) {
            const char* name = argv[++i];
            // "all" is handled here rather than by OVI_OvslTargetFromName; a result of 0 from that
            // call is treated as an unknown name on the next line.
            targets = std::strcmp(name, "all") == 0 ? OVSL_TARGET_ALL : OVI_OvslTargetFromName(name);
            if (targets == 0) return tool::BadUse("ovslc", kUsage, "unknown target '%s'", name);
        } else if (std::strcmp(argument, "-s") == 0) {
            const char* name = argv[++i];
            stages = std::strcmp(name, "vertex") == 0 ? 2 : std::strcmp(name, "pixel") == 0 ? 1 : 0;
            if (stages == 0) return tool::BadUse("ovslc", kUsage, "unknown stage '%s'", name);
        } else if (std::strcmp(argument, "-o") == 0) {
            folder = argv[++i];
        } else if (std::strcmp(argument, "-q") == 0) {
            quiet = true;
        } else if (argument[0] == '-') {
            return tool::BadUse("ovslc", kUsage, "unknown argument '%s'", argument);
        } else if (path) {
            return tool::BadUse("ovslc", kUsage, "unexpected argument '%s': one definition file at a time", argument);
        } else {
            path = argument;
        }
    }
    if (!path) return tool::BadUse("ovslc", kUsage, "no definition file given");
    std::string xml;
    if (!ReadFile(path, &xml)) {
        std::fprintf(stderr, "ovslc: cannot read '%s'\n", path);
        return 2;
    }
    // Static storage keeps `file` alive until the program ends; its definition feeds every
    // translation below.
    static ovslcDefinitionFile file;
    if (!OVI_ReadDefinitionText(xml, &file, path)) {
        std::fprintf(stderr, "%s\n", file.error.c_str());
        return 2;
    }
    const std::string base = BaseName(path);
    // The target flags are walked one bit at a time from OVSL_TARGET_ESSL20 to OVSL_TARGET_PSSL,
    // and each one is translated only when its bit is set in `targets`.
    for (int target = OVSL_TARGET_ESSL20; target <= OVSL_TARGET_PSSL; target <<= 1) {
        if (!(targets & target)) continue;
        const char* targetName = OVI_OvslTargetName(target);
        // The vertex stage first, then the pixel stage, as the registry translates them.
        for (int stage : {OVSL_STAGE_VERTEX, OVSL_STAGE_PIXEL}) {
            if (!(stages & stage)) continue;
            const char* stageName = stage == OVSL_STAGE_PIXEL ? "pixel" : "vertex";
            ovslResult result;
            bool ok = OVI_TranslateShader(file.definition, target, stage, &result);
            // A failed translation sets the exit status to 1 but goes on with the remaining stages
            // and targets, so one run reports every failure.
            if (!ok) {
                status = 1;
                std::printf("Failed to translate %s shader code for target %s:\n%s", stageName,
                            targetName, result.messages.c_str());
                continue;
            }
            // Warnings, like failures, are printed even with -q, which hides only the translated
            // code.
            if (result.warnings > 0)
                std::printf("Translated %s shader code for target %s with warnings:\n%s", stageName,
                            targetName, result.messages.c_str());
            if (!quiet)
                std::printf("// ---- %s %s\n%s", targetName, stageName, result.text.c_str());
            if (folder) {
                const std::string target_folder = std::string(folder) + "/" + targetName;
                // With -o out and base "water", the vertex code for a target lands in out/<target
                // name>/watervertex, with the name joined to the stage and no separator.
                const std::string out = target_folder + "/" + base + stageName;
                std::error_code error;
                // The target folder is created as needed. A creation or write failure stops the
                // run with 2 at once, and files already written stay in place.
                std::filesystem::create_directories(std::filesystem::u8path(target_folder), error);
                if (error || !WriteFile(out, result.text)) {
                    std::fprintf(stderr, "ovslc: cannot write '%s'%s%s\n", out.c_str(), error ? ": " : "",
                                 error ? error.message().c_str() : "");
                    return 2;
                }
            }
        }
    }
    return status;
}

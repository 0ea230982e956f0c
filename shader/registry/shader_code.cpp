// Shader code for the renderer's target: ready-made code files under shaders/<target>/ take
// precedence; otherwise the OVSL sources of the definition are translated.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "shader/registry/shader_definition.h"
#include "shader/registry/shader_registry.h"
#include "shader/translator/ovsl_translator.h"

namespace {

enum class FileRead { kMissing, kShort, kRead };

// Returns kMissing when the file doesn't open. Returns kShort when the bytes read differ from the
// size, and clears out. A negative size counts as empty, and an empty file reads as kRead with
// empty text.
FileRead ReadWholeFile(const std::string& name, std::string* out) {
    ovFileHandle* file = ov->OpenFile(name.c_str(), "rb");
    if (!file) return FileRead::kMissing;
    int32_t size = file->size > 0 ? file->size : 0;
    out->assign(static_cast<size_t>(size), '\0');
    int32_t read = size > 0 ? ov->ReadFile(&(*out)[0], size, file) : 0;
    ov->CloseFile(file);
    if (read != size) {
        out->clear();
        return FileRead::kShort;
    }
    return FileRead::kRead;
}

// Any stage other than pixel is named vertex.
const char* StageName(int stage) { return stage == OVSL_STAGE_PIXEL ? "pixel" : "vertex"; }

// Appends to code rather than replacing it. On failure it logs the translator's messages, shows a
// popup and returns false; warnings are logged but don't fail.
bool TranslateStage(ParserContext* translator, const ovShaderDefinition& definition, int32_t target, int stage,
                    std::string* code) {
    ovslResult result;
    OVI_TranslateShaderStage(translator, definition.layout, stage, &result);
    const char* target_name = OVI_OvslTargetName(target);
    if (!result.Succeeded()) {
        char heading[128];
        std::snprintf(heading, sizeof heading, "Failed to translate %s shader code for target %s", StageName(stage),
                      target_name);
        ov->LogLevel(OV_LOG_ERROR, "%s:\n%s", heading, result.messages.c_str());
        ov->ShowPopup(OV_LOG_ERROR, "Failed to load shader: %s.", heading);
        return false;
    }
    if (result.warnings > 0) {
        char heading[128];
        std::snprintf(heading, sizeof heading, "Translated %s shader code for target %s with warnings",
                      StageName(stage), target_name);
        ov->LogLevel(OV_LOG_WARNING, "%s:\n%s", heading, result.messages.c_str());
    }
    code->append(result.text);
    return true;
}

}  // namespace

// Strips the directory and the last extension, then appends the stage with no separator. Example:
// "fx/glow.xml", precompiled, stage "vertex" gives "shaders/" + target name + "/bin/glowvertex".
// An unknown target or a null name gives an empty string.
std::string OVI_ShaderCodeFileName(const char* shader_name, int32_t target, bool precompiled, const char* stage) {
    const char* target_name = OVI_OvslTargetName(target);
    if (!target_name || !shader_name) return std::string();
    const char* slash = std::strrchr(shader_name, '/');
    std::string base = slash ? slash + 1 : shader_name;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    return std::string("shaders/") + target_name + "/" + (precompiled ? "bin/" : "") + base + stage;
}

// The vertex file is read first, and the pixel file only if the vertex file was read; both read
// means done. A short read of either fails. Otherwise precompiled code is accepted only for
// HLSL11, and everything else is translated from the definition's layout.
bool OVI_GetShaderCode(ovShader* shader, ovShaderDefinition* definition, int32_t target, bool precompiled) {
    std::string vertex_file = OVI_ShaderCodeFileName(shader->name, target, precompiled, "vertex");
    if (vertex_file.empty()) {
        // A renderer without a known shader language has nothing to read or translate for.
        ov->ShowPopup(OV_LOG_ERROR, "Failed to get code for shader '%s'.", shader->name);
        return false;
    }
    definition->vertex_code.clear();
    definition->pixel_code.clear();
    FileRead vertex = ReadWholeFile(vertex_file, &definition->vertex_code);
    FileRead pixel = FileRead::kMissing;
    std::string pixel_file;
    if (vertex == FileRead::kRead) {
        pixel_file = OVI_ShaderCodeFileName(shader->name, target, precompiled, "pixel");
        pixel = ReadWholeFile(pixel_file, &definition->pixel_code);
    }
    if (vertex == FileRead::kShort || pixel == FileRead::kShort) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to load shader: Failed to read shader file '%s'.",
                      vertex == FileRead::kShort ? vertex_file.c_str() : pixel_file.c_str());
        return false;
    }
    if (pixel == FileRead::kRead) return true;

    if (precompiled && target != OVSL_TARGET_HLSL11) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to get code for shader '%s'.", shader->name);
        return false;
    }
    // Translated code replaces whatever a lone vertex file brought: both stages start empty.
    definition->vertex_code.clear();
    definition->pixel_code.clear();
    ParserContext* translator = OVI_CreateShaderTranslator(target);
    // Short-circuits: with no translator both stages are skipped, and a vertex failure skips the
    // pixel stage.
    bool translated = translator && TranslateStage(translator, *definition, target, OVSL_STAGE_VERTEX,
                                                   &definition->vertex_code) &&
                      TranslateStage(translator, *definition, target, OVSL_STAGE_PIXEL, &definition->pixel_code);
    if (translator) OVI_DestroyShaderTranslator(translator);
    // Translation failures show their own popup in TranslateStage; this one covers only a missing
    // translator.
    if (!translator) ov->ShowPopup(OV_LOG_ERROR, "Failed to get code for shader '%s'.", shader->name);
    if (!translated) return false;
    if (precompiled) {
        // The translated text would still need an offline compiler, which the engine does not have.
        ov->ShowPopup(OV_LOG_ERROR, "Shader compilation failed:\n\n%s", "");
        return false;
    }
    return true;
}

// Entry points of the OVSL translator.
#include <cstring>

#include "shader/translator/ovsl_parser_context.h"
#include "shader/translator/ovsl_translator.h"

// Maps a vertex input semantic to the type the shader sees it as; any semantic not listed gives
// OVSL_TYPE_NONE.
int OVI_OvslVertexInputType(int semantic) {
    switch (semantic) {
    case OVSL_INPUT_POSITION:
    case OVSL_INPUT_COLOR:
    case OVSL_INPUT_4_BONE_WEIGHTS: return OVSL_TYPE_FLOAT4;
    case OVSL_INPUT_TEXTURE_COORDINATE_0:
    case OVSL_INPUT_TEXTURE_COORDINATE_1: return OVSL_TYPE_FLOAT2;
    case OVSL_INPUT_NORMAL:
    case OVSL_INPUT_TANGENT:
    case OVSL_INPUT_BITANGENT: return OVSL_TYPE_FLOAT3;
    case OVSL_INPUT_4_BONE_INDICES: return OVSL_TYPE_INT4;
    default: return OVSL_TYPE_NONE;
    }
}

const char* OVI_OvslTargetName(int target) {
    switch (target) {
    case OVSL_TARGET_ESSL20: return "ESSL20";
    case OVSL_TARGET_GLSL21: return "GLSL21";
    case OVSL_TARGET_HLSL9: return "HLSL9";
    case OVSL_TARGET_HLSL11: return "HLSL11";
    case OVSL_TARGET_PSSL: return "PSSL";
    case OVSL_TARGET_VITA: return "VITA";
    default: return nullptr;
    }
}

// Walks the target bits by doubling, from ESSL20 up to PSSL, and compares each one's name; a null
// name or no match gives 0.
int OVI_OvslTargetFromName(const char* name) {
    for (int target = OVSL_TARGET_ESSL20; target <= OVSL_TARGET_PSSL; target <<= 1)
        if (name && std::strcmp(name, OVI_OvslTargetName(target)) == 0) return target;
    return 0;
}

// Returns nullptr for any target with no translator class. The caller owns the result and releases
// it through OVI_DestroyShaderTranslator.
ParserContext* OVI_CreateShaderTranslator(int target) {
    switch (target) {
    case OVSL_TARGET_ESSL20:
    case OVSL_TARGET_GLSL21: return new GLSLParserContext(target);
    case OVSL_TARGET_HLSL9:
    case OVSL_TARGET_HLSL11:
    case OVSL_TARGET_PSSL: return new HLSLParserContext(target);
    default: return nullptr;
    }
}

void OVI_DestroyShaderTranslator(ParserContext* translator) { delete translator; }

// A source whose target mask includes the target wins over an all-targets source, and among those
// the last one wins; among all-targets sources the first one wins; -1 means none. Example: stage
// sources at 0 (all targets), 1 (HLSL9) and 2 (HLSL9|HLSL11) give 2 for HLSL9.
int OVI_ChooseShaderSource(const ovslDefinition& definition, int target, int stage) {
    int explicitChoice = -1, forAll = -1;
    for (size_t i = 0; i < definition.sources.size(); ++i) {
        const ovslSource& source = definition.sources[i];
        if (source.stage != stage) continue;
        if (source.allTargets) {
            if (forAll < 0) forAll = int(i);
        } else if (source.targetMask & target) {
            explicitChoice = int(i);
        }
    }
    return explicitChoice >= 0 ? explicitChoice : forAll;
}

bool OVI_TranslateShaderStage(ParserContext* translator, const ovslDefinition& definition,
                              int stage, ovslResult* result) {
    // The index may be -1 when no source matches; Translate receives it unchanged.
    int source = OVI_ChooseShaderSource(definition, translator->Target(), stage);
    return translator->Translate(definition, stage, source, result);
}

bool OVI_TranslateShader(const ovslDefinition& definition, int target, int stage, ovslResult* result) {
    // Creates the translator, runs one stage, then destroys it. An unknown target resets the
    // result and reports exactly one error.
    ParserContext* translator = OVI_CreateShaderTranslator(target);
    if (!translator) {
        *result = ovslResult();
        result->messages = "Error: There is no translator for this target.\n";
        result->errors = 1;
        return false;
    }
    bool ok = OVI_TranslateShaderStage(translator, definition, stage, result);
    OVI_DestroyShaderTranslator(translator);
    return ok;
}

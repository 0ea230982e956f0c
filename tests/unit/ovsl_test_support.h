// Shared fixture data for the OVSL translator tests: the default shader's interface and a helper
// that translates one OVSL text for a stage and target.
#pragma once

#include <string>

#include "shader/translator/ovsl_translator.h"

struct OvslTestDefinition {
    ovslDefinition definition;
    OvslTestDefinition() {
        definition.vertexInputs = {{"position", OVSL_INPUT_POSITION, OVSL_TYPE_FLOAT4},
                                   {"color", OVSL_INPUT_COLOR, OVSL_TYPE_FLOAT4},
                                   {"texture_coordinate", OVSL_INPUT_TEXTURE_COORDINATE_0, OVSL_TYPE_FLOAT2}};
        definition.vertexConstants = {{"world_view_proj", OVSL_TYPE_FLOAT4X4, 1, 4}};
        definition.vertexOutputs = {{"position", OVSL_TYPE_FLOAT4, OVSL_OUTPUT_POSITION},
                                    {"color", OVSL_TYPE_FLOAT4, OVSL_OUTPUT_COLOR},
                                    {"texture_coordinate", OVSL_TYPE_FLOAT2, OVSL_OUTPUT_TEXTURE_COORDINATE}};
        definition.pixelTextures = {{"diffuse"}};
        definition.pixelOutputs = {"color"};
    }
};

// Translates `source` (an XML text content: it should start and end with a line feed) as the only
// source of the stage.
inline ovslResult OvslTranslate(const std::string& source, int target = OVSL_TARGET_GLSL21,
                                int stage = OVSL_STAGE_PIXEL, ovslDefinition definition = OvslTestDefinition().definition) {
    definition.sources = {{source.c_str(), stage, true, 0}};
    ovslResult result;
    OVI_TranslateShader(definition, target, stage, &result);
    return result;
}

// The translated code after the line directive (the part that comes from the OVSL text).
inline std::string OvslCode(const ovslResult& result) {
    size_t at = result.text.find("#line ");
    if (at == std::string::npos) return std::string();
    at = result.text.find('\n', at);
    return result.text.substr(at + 1);
}

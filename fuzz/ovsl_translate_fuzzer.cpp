// Fuzzes the whole OVSL translation (lexer, parser, semantic analysis, code generation): the first
// byte picks the target and stage, the rest is the OVSL source text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shader/translator/ovsl_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int targets[] = {OVSL_TARGET_ESSL20, OVSL_TARGET_GLSL21, OVSL_TARGET_HLSL9,
                                  OVSL_TARGET_HLSL11, OVSL_TARGET_PSSL};
    // The first byte picks both settings: data[0] % 5 picks the target and (data[0] / 5) % 2 picks
    // the stage. For example, 7 gives HLSL9 (index 2) and, since 7 / 5 = 1, the vertex stage.
    const int target = targets[data[0] % 5];
    const int stage = (data[0] / 5) % 2 ? OVSL_STAGE_VERTEX : OVSL_STAGE_PIXEL;
    // When the input is a single byte, the source text is empty.
    std::string source(reinterpret_cast<const char*>(data + 1), size - 1);

    // A fixed definition supplies inputs, constants, textures and outputs whose names the fuzzed
    // source can use.
    ovslDefinition d;
    d.vertexInputs = {{"position", OVSL_INPUT_POSITION, OVSL_TYPE_FLOAT4},
                      {"color", OVSL_INPUT_COLOR, OVSL_TYPE_FLOAT4},
                      {"uv", OVSL_INPUT_TEXTURE_COORDINATE_0, OVSL_TYPE_FLOAT2},
                      {"bones", OVSL_INPUT_4_BONE_INDICES, OVSL_TYPE_INT4}};
    d.vertexConstants = {{"world_view_proj", OVSL_TYPE_FLOAT4X4, 1, 4}, {"skin", OVSL_TYPE_FLOAT4X4, 4, 1}};
    d.vertexOutputs = {{"position", OVSL_TYPE_FLOAT4, OVSL_OUTPUT_POSITION},
                       {"color", OVSL_TYPE_FLOAT4, OVSL_OUTPUT_COLOR},
                       {"uv", OVSL_TYPE_FLOAT2, OVSL_OUTPUT_TEXTURE_COORDINATE}};
    d.pixelConstants = {{"tint", OVSL_TYPE_FLOAT4, 1, 1}, {"lights", OVSL_TYPE_FLOAT3, 3, 1}};
    d.pixelTextures = {{"diffuse"}, {"detail"}};
    d.pixelOutputs = {"color"};
    // This holds a pointer into source, which stays valid until the function returns.
    d.sources = {{source.c_str(), stage, true, 0}};
    ovslResult result;
    // The result is not checked.
    OVI_TranslateShader(d, target, stage, &result);
    return 0;
}

// The part of a shader definition that the OVSL translator reads: the shader's interface (vertex
// inputs, constants, vertex outputs, pixel textures, pixel outputs) and its OVSL sources. The shader
// registry fills this record from a definition file; the texts are not owned (they point into the
// registry's own copies and must outlive the translation).
#pragma once

#include <vector>

// Stages, in the order the whole shader system uses.
enum { OVSL_STAGE_PIXEL = 1, OVSL_STAGE_VERTEX = 2 };

// Target bits (the same values as OV_SHADER_TARGET_* of the public header).
enum {
    OVSL_TARGET_ESSL20 = 1,
    OVSL_TARGET_GLSL21 = 2,
    OVSL_TARGET_HLSL9 = 4,
    OVSL_TARGET_HLSL11 = 8,
    OVSL_TARGET_PSSL = 16,
    OVSL_TARGET_VITA = 32,
    OVSL_TARGET_ALL = 31,
};

// OVSL type codes. Constant type codes 1..9 of definition files have the same numbers.
enum {
    OVSL_TYPE_NONE = 0,
    OVSL_TYPE_BOOL = 1,
    OVSL_TYPE_FLOAT = 2,
    OVSL_TYPE_FLOAT2 = 3,
    OVSL_TYPE_FLOAT3 = 4,
    OVSL_TYPE_FLOAT4 = 5,
    OVSL_TYPE_FLOAT2X2 = 6,
    OVSL_TYPE_FLOAT3X3 = 7,
    OVSL_TYPE_FLOAT4X4 = 8,
    OVSL_TYPE_INT = 9,
    OVSL_TYPE_STRUCTURE = 10,
    OVSL_TYPE_TEXTURE = 11,
    OVSL_TYPE_VOID = 12,
    OVSL_TYPE_INT4 = 13,
    OVSL_TYPE_PIXEL_INPUT = 14,
    OVSL_TYPE_PIXEL_OUTPUT = 15,
    OVSL_TYPE_VERTEX_INPUT = 16,
    OVSL_TYPE_VERTEX_OUTPUT = 17,
};

// Vertex input semantic bits (the renderer's vertex format bits).
enum {
    OVSL_INPUT_POSITION = 1,
    OVSL_INPUT_COLOR = 2,
    OVSL_INPUT_TEXTURE_COORDINATE_0 = 4,
    OVSL_INPUT_NORMAL = 8,
    OVSL_INPUT_TEXTURE_COORDINATE_1 = 16,
    OVSL_INPUT_TANGENT = 32,
    OVSL_INPUT_BITANGENT = 64,
    OVSL_INPUT_4_BONE_INDICES = 128,
    OVSL_INPUT_4_BONE_WEIGHTS = 256,
};

// Vertex output semantics.
enum { OVSL_OUTPUT_COLOR = 1, OVSL_OUTPUT_POSITION = 2, OVSL_OUTPUT_TEXTURE_COORDINATE = 3 };

struct ovslConstant {
    const char* name;
    int type;      // OVSL_TYPE_BOOL .. OVSL_TYPE_INT
    int count;     // 1 for a plain constant, more for an array
    int semantic;  // 1 plain, 2..6 transforms filled by the engine (not read by the translator)
};

struct ovslVertexInput {
    const char* name;
    int semantic;  // one OVSL_INPUT_* bit
    int type;      // OVSL type of the member: float4, float2, float3 or int4
};

struct ovslVertexOutput {
    const char* name;
    int type;      // OVSL_TYPE_BOOL .. OVSL_TYPE_INT
    int semantic;  // OVSL_OUTPUT_*
};

struct ovslTexture {
    const char* name;  // textures are 2D; the stage number is the position in the list
};

struct ovslSource {
    const char* text;  // OVSL source text (an XML node's text content)
    int stage;         // OVSL_STAGE_*
    bool allTargets;   // no target list: the source serves every target
    int targetMask;    // the targets named by the list (when allTargets is false)
};

struct ovslDefinition {
    std::vector<ovslConstant> pixelConstants;
    std::vector<const char*> pixelOutputs;
    std::vector<ovslTexture> pixelTextures;
    std::vector<ovslSource> sources;
    std::vector<ovslConstant> vertexConstants;
    std::vector<ovslVertexInput> vertexInputs;
    std::vector<ovslVertexOutput> vertexOutputs;
};

// The OVSL type of the member that a vertex input semantic bit describes (0 for an unknown bit).
int OVI_OvslVertexInputType(int semantic);
// Name of a target bit ("ESSL20" ...), null for anything else.
const char* OVI_OvslTargetName(int target);
// Bit of a target name accepted in target lists (VITA is not), 0 for anything else.
int OVI_OvslTargetFromName(const char* name);

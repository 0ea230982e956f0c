// A parsed shader definition file: the interface the translator and the registry read, the code
// buffers of both stages and the first validation error. The texts point into the data manager's
// database of the file, which stays registered while the definition is used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shader/translator/ovsl_definition.h"

struct ovDatabase;

struct ovShaderDefinition {
    std::string error;                    // empty when the definition is valid
    ovslDefinition layout;                // constants, outputs, textures, sources, vertex inputs
    std::vector<int32_t> output_indices;  // per vertex output: earlier outputs with the same semantic
    // Code of each stage: text (NUL-terminated by std::string) or binary code with its exact length.
    std::string pixel_code;
    std::string vertex_code;
    bool has_code = false;                // the code came with the definition (built-in shaders)
};

// Validation error texts, in the order they are checked.
extern const char* const kShaderFileMissing;
extern const char* const kShaderInvalidVersion;
extern const char* const kShaderInvalidVertexInput;
extern const char* const kShaderInvalidVertexConstants;
extern const char* const kShaderInvalidVertexOutput;
extern const char* const kShaderInvalidPixelConstants;
extern const char* const kShaderInvalidPixelTextures;
extern const char* const kShaderInvalidPixelOutput;
extern const char* const kShaderInvalidSources;

// Reads and validates a definition from a database (null: the file does not exist). Stops at the
// first failure and leaves its text in definition->error; true when valid.
bool OVI_ReadShaderDefinition(const ovDatabase* database, ovShaderDefinition* definition);

// Name tables: 0 for anything unknown.
int32_t OVI_ShaderConstantType(const char* name);
int32_t OVI_ShaderConstantSemantic(const char* name);  // null (absent) is 1
int32_t OVI_ShaderVertexInputBit(const char* name);
// Target mask of a target list: absent or empty is every target; -1 when a name is unknown or too
// long.
int32_t OVI_ShaderTargetList(const char* list);

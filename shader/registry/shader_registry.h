// The shader registry: 128 slots of shaders named by their definition files, loaded once and kept
// for the whole run. A slot holds the shader's vertex layout, its constant tables with their values
// and its pixel texture names; the renderer holds the compiled code behind the renderer handle.
#pragma once

#include <cstdint>
#include <string>

#include "orvek.h"
#include "render/shader_hooks.h"  // the registry's answers to the renderer and the frame

struct ovShaderDefinition;
class RendererImplementation;

constexpr int32_t kShaderSlots = 128;
constexpr int32_t kShaderVertexElements = 9;
constexpr int32_t kShaderTextures = 4;
constexpr int32_t kShaderResourceKind = 4;

// Constant semantics: plain constants are set by the program, the others by the engine.
enum ovShaderConstantSemantic : int32_t {
    OV_SEMANTIC_PLAIN = 1,
    OV_SEMANTIC_WORLD = 2,
    OV_SEMANTIC_WORLD_VIEW = 3,
    OV_SEMANTIC_WORLD_VIEW_PROJECTION = 4,
    OV_SEMANTIC_VIEW = 5,
    OV_SEMANTIC_VIEW_PROJECTION = 6,
};

struct ovShaderVertexElement {
    int32_t semantic;    // one vertex format bit
    int32_t kind;        // 1 floats, 2 bytes
    int16_t components;
    int32_t offset;      // bytes from the start of the vertex
};

struct ovShaderConstant {
    char* name;
    int32_t type;        // 1 BOOL .. 9 INT
    int32_t count;
    void* value;         // points into the table's value block
    int32_t semantic;    // ovShaderConstantSemantic
    bool in_sync;        // false: changed since the renderer last took it
};

struct ovShaderConstantTable {
    ovShaderConstant* entries;
    int32_t count;
    uint8_t* values;     // every value back to back, in declaration order
    int32_t bytes;
};

struct ovShader {
    char* name;                  // the definition file's path; null for a free slot
    int32_t resource_kind;       // 4
    int32_t slot;
    bool constants_in_sync;
    int32_t vertex_format;
    ovShaderVertexElement elements[kShaderVertexElements];
    int32_t element_count;
    ovShaderConstantTable vertex_constants;
    ovShaderConstantTable pixel_constants;
    char* texture_names[kShaderTextures];
    int32_t texture_count;
    void* renderer_handle;       // null while the renderer has not created the shader
    // Set when renderer shutdown released a loaded shader: the next renderer start creates it again.
    bool awaiting_recreation;
};

// Bytes of one element of a constant type, 0 for an unknown type.
int32_t OVI_ShaderConstantElementSize(int32_t type);

// Registry access (tests and diagnostics).
ovShader* OVI_ShaderSlot(int32_t index);
int32_t OVI_ShaderSlotsUsed();
// Frees every slot's data and empties the registry (tests only: the engine keeps its slots).
void OVI_ResetShaderRegistry();

// Finds the slot of a name (null is "!NONE") or takes a new one and, when `load`, loads it. Null only
// when every slot is taken.
ovShader* OVI_FindOrCreateShader(const char* name, bool load);
// Builds the default shader from a definition that carries its code, in the slot "default".
ovShader* OVI_LoadDefaultShader(ovShaderDefinition* definition);

// Loading: fills the slot from its definition file (re-read from the file when `reread`).
bool OVI_LoadShader(ovShader* shader, bool reread);
// Steps shared by file shaders and the built-in default shader: vertex layout, constant tables,
// textures; then code (file or translated, unless the definition already carries it) and creation
// in the renderer. On failure the shader is unloaded and false returned.
bool OVI_BuildShader(ovShader* shader, ovShaderDefinition* definition, bool look_up_code);
// The first reason the registry refuses a definition's layout ("The vertex input format is
// invalid.", "Too many vertex inputs.", "Too many pixel textures."), or null when it accepts it.
// The command-line translator checks definitions with it too.
const char* OVI_ShaderLayoutError(const ovShaderDefinition& definition);
// Releases the renderer handle, the texture names and both constant tables; the slot keeps its name.
void OVI_UnloadShader(ovShader* shader);

// Code for the renderer's target: ready-made files under shaders/ first, else translation.
bool OVI_GetShaderCode(ovShader* shader, ovShaderDefinition* definition, int32_t target, bool precompiled);
// The code-file name of a shader for a target and stage ("vertex" or "pixel"); empty when the
// target has no name.
std::string OVI_ShaderCodeFileName(const char* shader_name, int32_t target, bool precompiled, const char* stage);


// The built-in definition of the default shader (parsed from memory by the data manager).
bool OVI_ReadDefaultShaderDefinition(ovShaderDefinition* definition);

// Brings the engine-filled transform constants of a shader up to date (the batcher's hook).
void OVI_UpdateAutomaticShaderConstants(ovShader* shader);

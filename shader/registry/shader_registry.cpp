// The shader registry: slot lookup under the GET_SHADER lock, loading from a definition file,
// building the vertex layout and the constant tables, unloading, and renderer start and stop.
#include "shader/registry/shader_registry.h"

#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "data/data_manager.h"
#include "render/batcher.h"
#include "render/renderer.h"
#include "shader/registry/shader_definition.h"
#include "threads/threads.h"

namespace {

// The slots form a fixed store, and slots_used is a high-water mark. Slots below it whose name is
// null are free and are reused before the mark grows.
ovShader slots[kShaderSlots];
int32_t slots_used = 0;

// The name the built-in default shader takes in the registry.
constexpr const char* kDefaultShaderName = "default";

// These are the only vertex format masks OVI_ShaderLayoutError accepts, each compared as a whole
// value against the OR of a definition's input bits.
constexpr int32_t kValidVertexFormats[] = {7, 15, 47, 111, 399, 495};

// Describes how one vertex input is laid out: kind follows ovShaderVertexElement (1 floats, 2
// bytes), and bytes is the input's size within the vertex.
struct ElementShape {
    int32_t bit;
    int32_t kind;
    int16_t components;
    int32_t bytes;
};

// Entries are looked up by bit only, so element offsets follow the definition's input order, not
// the order of this table.
constexpr ElementShape kElementShapes[] = {
    {OVSL_INPUT_POSITION, 1, 3, 12},      {OVSL_INPUT_COLOR, 2, 4, 4},      {OVSL_INPUT_TEXTURE_COORDINATE_0, 1, 2, 8},
    {OVSL_INPUT_NORMAL, 1, 3, 12},        {OVSL_INPUT_TEXTURE_COORDINATE_1, 1, 2, 8},
    {OVSL_INPUT_TANGENT, 1, 3, 12},       {OVSL_INPUT_BITANGENT, 1, 3, 12},
    {OVSL_INPUT_4_BONE_INDICES, 2, 4, 4}, {OVSL_INPUT_4_BONE_WEIGHTS, 1, 4, 16},
};

// This is null while no renderer is running, so each caller checks it before use.
RendererImplementation* Renderer() { return ovRender.implementation; }

// Returns a malloc'd copy that the slot later releases with free, or null if allocation fails.
char* CopyText(const char* text) {
    size_t length = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

// Zeroing at the end lets a table be freed again, and a zeroed table frees nothing because its
// count is 0.
void FreeTable(ovShaderConstantTable* table) {
    for (int32_t i = 0; i < table->count; ++i) std::free(table->entries[i].name);
    std::free(table->entries);
    std::free(table->values);
    *table = ovShaderConstantTable{};
}

bool BuildTable(const std::vector<ovslConstant>& constants, ovShaderConstantTable* table) {
    FreeTable(table);
    int32_t bytes = 0;
    // The sizes are summed the same way ReadConstants bounded them, so the total fits an int32.
    for (const ovslConstant& constant : constants) bytes += constant.count * OVI_ShaderConstantElementSize(constant.type);
    int32_t count = static_cast<int32_t>(constants.size());
    // At least one entry and one byte are allocated, so an empty table still gets non-null blocks
    // and a null here always means allocation failed.
    table->entries = static_cast<ovShaderConstant*>(std::calloc(count ? count : 1, sizeof(ovShaderConstant)));
    table->values = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!table->entries || !table->values) {
        FreeTable(table);
        return false;
    }
    table->bytes = bytes;
    int32_t offset = 0;
    for (const ovslConstant& constant : constants) {
        ovShaderConstant& entry = table->entries[table->count++];
        entry.name = CopyText(constant.name);
        entry.type = constant.type;
        entry.count = constant.count;
        entry.value = table->values + offset;
        entry.semantic = constant.semantic;
        entry.in_sync = true;
        // Values sit back to back without padding, zero-filled by calloc: a FLOAT3 followed by a
        // FLOAT4X4 gets offsets 0 and 12 in a 76-byte block.
        offset += constant.count * OVI_ShaderConstantElementSize(constant.type);
    }
    return true;
}

// This relies on OVI_ShaderLayoutError having capped the inputs at kShaderVertexElements, because
// element_count has no other bound here.
bool BuildVertexElements(ovShader* shader, const ovShaderDefinition& definition) {
    const std::vector<ovslVertexInput>& inputs = definition.layout.vertexInputs;
    shader->vertex_format = 0;
    shader->element_count = 0;
    int32_t offset = 0;
    for (const ovslVertexInput& input : inputs) {
        for (const ElementShape& shape : kElementShapes) {
            if (shape.bit != input.semantic) continue;
            ovShaderVertexElement& element = shader->elements[shader->element_count++];
            element.semantic = shape.bit;
            element.kind = shape.kind;
            element.components = shape.components;
            element.offset = offset;
            // For example, POSITION, COLOR and TEXTURE_COORDINATE_0 in that order get offsets 0,
            // 12 and 16.
            offset += shape.bytes;
        }
        shader->vertex_format |= input.semantic;
    }
    // Always succeeds; it returns bool so it can sit in the build chain of OVI_BuildShader.
    return true;
}

bool CopyTextureNames(ovShader* shader, const ovShaderDefinition& definition) {
    const std::vector<ovslTexture>& textures = definition.layout.pixelTextures;
    // The number of names is limited to kShaderTextures by OVI_ShaderLayoutError before this runs.
    for (const ovslTexture& texture : textures) shader->texture_names[shader->texture_count++] = CopyText(texture.name);
    return true;
}

// Creates the shader in the renderer from the definition's code buffers.
bool CreateInRenderer(ovShader* shader, const ovShaderDefinition& definition) {
    RendererImplementation* renderer = Renderer();
    if (!renderer) return false;
    // The renderer receives the vertex code first and the pixel code second.
    const char* code[2] = {definition.vertex_code.c_str(), definition.pixel_code.c_str()};
    if (!renderer->CreateShader(shader, code)) return false;
    // Renderers that keep their per-shader data to themselves leave the handle unset; the slot's
    // own address then marks the shader as created.
    if (!shader->renderer_handle) shader->renderer_handle = shader;
    return true;
}

// The parsed definition file, or null when there is no such file (the data manager keeps an empty
// database for a file it could not read).
const ovDatabase* DefinitionDatabase(const char* name) {
    const ovDatabase* database = OVI_GetDatabase(name);
    // A database with arrays came from a file that was read; an empty one needs the file check
    // below to tell a missing file from an empty one.
    if (!database || database->array_count > 0) return database;
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return nullptr;
    ov->CloseFile(file);
    // The file opens, so it exists but parsed to nothing; the empty database is returned and later
    // fails validation on its missing info array.
    return database;
}

bool EndsWithXml(const char* name) {
    size_t length = name ? std::strlen(name) : 0;
    // The suffix test is case-sensitive. Only names ending in .xml are recreated at renderer
    // start, which leaves out "default".
    return length >= 4 && std::strcmp(name + length - 4, ".xml") == 0;
}

void ClearSlot(ovShader* shader) {
    // The shader is unloaded first so the renderer side and the tables are released while the slot
    // is still intact. Zeroing then leaves the name null, which marks the slot free.
    OVI_UnloadShader(shader);
    std::free(shader->name);
    *shader = ovShader{};
}

// Finds the slot of a name or takes a new one (under the GET_SHADER lock). `created` tells which.
ovShader* FindOrTakeSlot(const char* name, bool* created) {
    // The lock covers both lookup and claiming, so two threads asking for the same name get one
    // slot.
    ovScopedLock lock(OV_LOCK_GET_SHADER);
    *created = false;
    int32_t free_slot = -1;
    for (int32_t i = 0; i < slots_used; ++i) {
        if (!slots[i].name) {
            // The lowest free slot is remembered, but the scan goes on because the name may sit in
            // a later slot.
            if (free_slot < 0) free_slot = i;
            continue;
        }
        if (std::strcmp(slots[i].name, name) == 0) return &slots[i];
    }
    ov->Log("Caching shader '%s'...", name);
    int32_t index = free_slot >= 0 ? free_slot : slots_used;
    // When every slot up to kShaderSlots is used and none is free, this warns and returns null,
    // which is the only null result of OVI_FindOrCreateShader.
    if (index >= kShaderSlots) {
        ov->ShowPopup(OV_LOG_WARNING, "Failed to load shader '%s': Orvek is out of free shaders.", name);
        return nullptr;
    }
    if (index == slots_used) ++slots_used;
    ovShader* shader = &slots[index];
    *shader = ovShader{};
    // The name is set while the lock is held, so the slot counts as taken before another lookup
    // can run.
    shader->name = CopyText(name);
    shader->resource_kind = kShaderResourceKind;
    shader->slot = index;
    *created = true;
    return shader;
}

}  // namespace

int32_t OVI_ShaderConstantElementSize(int32_t type) {
    // Indexed by the type numbers from OVI_ShaderConstantType, with entry 0 unused: FLOAT3 is type
    // 4 with 12 bytes, and FLOAT4X4 is type 8 with 64 bytes.
    static const int32_t kSizes[] = {0, 4, 4, 8, 12, 16, 16, 36, 64, 4};
    return type >= 1 && type <= 9 ? kSizes[type] : 0;
}

// Bounded by slots_used, so a slot that was never taken gives null, while a freed slot below the
// mark is returned with a null name.
ovShader* OVI_ShaderSlot(int32_t index) { return index >= 0 && index < slots_used ? &slots[index] : nullptr; }
int32_t OVI_ShaderSlotsUsed() { return slots_used; }

void OVI_ResetShaderRegistry() {
    // Every slot up to the high-water mark is cleared, free ones included, before the count
    // resets.
    for (int32_t i = 0; i < slots_used; ++i) ClearSlot(&slots[i]);
    slots_used = 0;
}

ovShader* OVI_FindOrCreateShader(const char* name, bool load) {
    bool created = false;
    // An existing slot is returned as it is, loaded or not. Only a newly taken slot is loaded, and
    // a failed load still leaves the named slot in place.
    ovShader* shader = FindOrTakeSlot(name ? name : "!NONE", &created);
    if (shader && created && load) OVI_LoadShader(shader, false);
    return shader;
}

void OVI_UnloadShader(ovShader* shader) {
    if (!shader) return;
    // FreeShader runs only for a created shader while a renderer exists. The handle is cleared
    // either way, so the shader reads as not created.
    if (shader->renderer_handle && Renderer()) Renderer()->FreeShader(shader);
    shader->renderer_handle = nullptr;
    for (int32_t i = 0; i < shader->texture_count; ++i) {
        std::free(shader->texture_names[i]);
        shader->texture_names[i] = nullptr;
    }
    shader->texture_count = 0;
    FreeTable(&shader->vertex_constants);
    FreeTable(&shader->pixel_constants);
}

const char* OVI_ShaderLayoutError(const ovShaderDefinition& definition) {
    const std::vector<ovslVertexInput>& inputs = definition.layout.vertexInputs;
    // This is checked first because BuildVertexElements writes into a fixed array of
    // kShaderVertexElements entries.
    if (inputs.size() > static_cast<size_t>(kShaderVertexElements)) return "Too many vertex inputs.";
    int32_t format = 0;
    for (const ovslVertexInput& input : inputs) format |= input.semantic;
    bool known = false;
    // The format must equal one listed mask exactly; a subset or superset of a listed mask is
    // refused.
    for (int32_t valid : kValidVertexFormats) known = known || format == valid;
    if (!known) return "The vertex input format is invalid.";
    if (definition.layout.pixelTextures.size() > static_cast<size_t>(kShaderTextures)) return "Too many pixel textures.";
    return nullptr;
}

bool OVI_BuildShader(ovShader* shader, ovShaderDefinition* definition, bool look_up_code) {
    // The batcher's constant-update hook is installed on every build, so it is set once any shader
    // has been built.
    ovBatcher.update_shader_constants = OVI_UpdateAutomaticShaderConstants;
    if (const char* error = OVI_ShaderLayoutError(*definition)) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to load shader '%s': %s", shader->name, error);
        OVI_UnloadShader(shader);
        return false;
    }
    // The && chain stops at the first failing step, and every failure path ends in
    // OVI_UnloadShader below, so no half-built tables stay behind.
    bool built = BuildVertexElements(shader, *definition) &&
                 BuildTable(definition->layout.vertexConstants, &shader->vertex_constants) &&
                 BuildTable(definition->layout.pixelConstants, &shader->pixel_constants);
    if (built) {
        // Freshly built tables hold no values changed since the renderer last took them, so they
        // start in sync.
        shader->constants_in_sync = true;
        built = CopyTextureNames(shader, *definition);
    }
    // look_up_code is false for the built-in default shader, whose definition already carries its
    // code.
    if (built && look_up_code) {
        RendererImplementation* renderer = Renderer();
        built = renderer && OVI_GetShaderCode(shader, definition, renderer->GetShaderLanguage(),
                                              renderer->RequiresPrecompiledShaders());
    }
    if (built && !CreateInRenderer(shader, *definition)) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to load shader '%s' in renderer.", shader->name);
        built = false;
    }
    if (!built) OVI_UnloadShader(shader);
    return built;
}

bool OVI_LoadShader(ovShader* shader, bool reread) {
    if (!shader || !shader->name) return false;
    // The data manager keeps a file once read; a reload drops it so that it is read again.
    if (reread) OVI_ReleaseDatabase(shader->name);
    ovShaderDefinition definition;
    // A null database from DefinitionDatabase fails with the missing-file text.
    if (!OVI_ReadShaderDefinition(DefinitionDatabase(shader->name), &definition)) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to read Shader XML '%s': %s.", shader->name, definition.error.c_str());
        OVI_UnloadShader(shader);
        return false;
    }
    return OVI_BuildShader(shader, &definition, true);
}

void OVI_ShadersRendererStarted() {
    ovBatcher.update_shader_constants = OVI_UpdateAutomaticShaderConstants;
    for (int32_t i = 0; i < slots_used; ++i) {
        ovShader* shader = &slots[i];
        // Only slots that OVI_ShadersRendererStopping released are revisited. The flag is cleared
        // before the attempt, so a shader that fails here is not retried at the next start.
        if (!shader->name || !shader->awaiting_recreation || !EndsWithXml(shader->name)) continue;
        shader->awaiting_recreation = false;
        // The layout, tables and texture names survived the stop, so the definition is read again
        // only to fetch code and recreate the shader.
        ovShaderDefinition definition;
        if (!OVI_ReadShaderDefinition(DefinitionDatabase(shader->name), &definition)) {
            ov->ShowPopup(OV_LOG_ERROR, "Failed to read Shader XML '%s': %s.", shader->name,
                          definition.error.c_str());
            continue;
        }
        RendererImplementation* renderer = Renderer();
        if (!renderer ||
            !OVI_GetShaderCode(shader, &definition, renderer->GetShaderLanguage(), renderer->RequiresPrecompiledShaders())) {
            continue;
        }
        if (!CreateInRenderer(shader, definition)) {
            ov->ShowPopup(OV_LOG_ERROR, "Failed to load shader '%s' in renderer.", shader->name);
        }
    }
}

void OVI_ShadersRendererStopping() {
    ovShader* default_shader = ovBatcher.default_shader;
    for (int32_t i = 0; i < slots_used; ++i) {
        ovShader* shader = &slots[i];
        // The default shader is skipped here because it is cleared as a whole below.
        if (!shader->renderer_handle || shader == default_shader) continue;
        if (Renderer()) Renderer()->FreeShader(shader);
        shader->renderer_handle = nullptr;
        // Tables and texture names stay in place, so OVI_ShadersRendererStarted only has to
        // recreate the renderer side.
        shader->awaiting_recreation = true;
    }
    if (default_shader) {
        // The default shader is built again at the next start; its slot becomes free for it.
        ovScopedLock lock(OV_LOCK_GET_SHADER);
        ClearSlot(default_shader);
        // The batcher's pointers to this slot are cleared too, so none of them points at the
        // emptied slot.
        if (ovBatcher.requested_shader == default_shader) ovBatcher.requested_shader = nullptr;
        if (ovBatcher.applied_shader == default_shader) ovBatcher.applied_shader = nullptr;
        ovBatcher.default_shader = nullptr;
    }
}

ovShader* OVI_LoadDefaultShader(ovShaderDefinition* definition) {
    bool created = false;
    ovShader* shader = FindOrTakeSlot(kDefaultShaderName, &created);
    if (!shader) return nullptr;
    // A repeated call finds the slot already named "default" and empties it before building again.
    if (!created) {
        OVI_UnloadShader(shader);
        shader->element_count = 0;
    }
    if (!OVI_BuildShader(shader, definition, false)) return nullptr;
    return shader;
}

// The shader sub-table of the engine API: lookups by name, reload, the current shader, constant
// values and the per-stage texture states of the draw batcher.
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "data/data_manager.h"
#include "render/batcher.h"
#include "render/renderer.h"
#include "shader/registry/shader_registry.h"

namespace {

// Linear search; a null name or no match gives -1, and among duplicate names the first wins.
int32_t ConstantIndex(const ovShaderConstantTable& table, const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < table.count; ++i) {
        if (std::strcmp(table.entries[i].name, name) == 0) return i;
    }
    return -1;
}

// Shared by the pixel and vertex setters; table selects which constant list is written. Pending
// draws are flushed first, so they keep the old values. The copy takes constant.count elements, so
// value must point to at least that many.
void SetConstant(const char* slot, ovShader* shader, ovShaderConstantTable ovShader::*table, int32_t index,
                 const void* value) {
    if (!shader || !shader->renderer_handle) return;
    if (!value) {
        ov->ShowPopup(OV_LOG_WARNING, "%s: value is null.", slot);
        return;
    }
    OVI_BatcherFlush();
    ovShaderConstantTable& constants = shader->*table;
    if (index >= 0 && index < constants.count) {
        ovShaderConstant& constant = constants.entries[index];
        std::memcpy(constant.value, value,
                    static_cast<size_t>(constant.count) * OVI_ShaderConstantElementSize(constant.type));
        constant.in_sync = false;
    }
    // An out-of-range index changes no constant but still marks the shader out of sync.
    shader->constants_in_sync = false;
}

// The four-stage arrays of the batcher are indexed only with a checked stage.
bool ValidStage(const char* slot, int32_t stage) {
    if (stage >= 0 && stage < kTextureStages) return true;
    ov->ShowPopup(OV_LOG_WARNING, "%s: stage parameter out of range 0..3 (%d)", slot, static_cast<int>(stage));
    return false;
}

// Batcher states are invalidated only on a real change, so repeating the same triple costs
// nothing.
void StoreStageTriple(int32_t (&stored)[3], int32_t a, int32_t b, int32_t c) {
    if (stored[0] == a && stored[1] == b && stored[2] == c) return;
    stored[0] = a;
    stored[1] = b;
    stored[2] = c;
    OVI_BatcherInvalidateStates();
}

}  // namespace

// Returns 0 while no renderer exists.
int32_t OV_CALL OV_GetMaximumTextureSize(void) {
    return ovRender.implementation ? ovRender.implementation->GetMaximumTextureSize() : 0;
}

ovShader* OV_CALL OV_GetShader(const char* name) { return OVI_FindOrCreateShader(name, true); }

int32_t OV_CALL OV_GetPixelConstantIndex(ovShader* shader, const char* name) {
    return shader ? ConstantIndex(shader->pixel_constants, name) : -1;
}

int32_t OV_CALL OV_GetVertexConstantIndex(ovShader* shader, const char* name) {
    return shader ? ConstantIndex(shader->vertex_constants, name) : -1;
}

// User values come from the database registered under the shader's own name.
const char* OV_CALL OV_GetShaderUserValue(ovShader* shader, const char* key) {
    if (!shader || !shader->name || !key) return nullptr;
    return OVI_GetUserValue(OVI_GetDatabase(shader->name), key);
}

int32_t OV_CALL OV_GetShaderTextureIndex(ovShader* shader, const char* name) {
    if (!shader || !name) return -1;
    for (int32_t i = 0; i < shader->texture_count; ++i) {
        if (std::strcmp(shader->texture_names[i], name) == 0) return i;
    }
    return -1;
}

// Flushes first, so batched draws are not left pointing at a shader being unloaded. If this shader
// was the requested one, the batcher falls back to the default unless the reload produced a
// renderer handle.
bool OV_CALL OV_ReloadShader(ovShader* shader) {
    if (!shader || !shader->name) return false;
    OVI_BatcherFlush();
    OVI_UnloadShader(shader);
    shader->element_count = 0;
    shader->texture_count = 0;
    bool loaded = OVI_LoadShader(shader, true);
    if (ovBatcher.requested_shader == shader) {
        ovBatcher.requested_shader = ovBatcher.default_shader;
        if (shader->renderer_handle) ovBatcher.requested_shader = shader;
    }
    return loaded;
}

// A null shader, or one without a renderer handle, selects the default. A flush happens only when
// the requested shader actually changes.
void OV_CALL OV_SetCurrentShader(ovShader* shader) {
    ovShader* wanted = shader && shader->renderer_handle ? shader : ovBatcher.default_shader;
    if (wanted == ovBatcher.requested_shader) return;
    OVI_BatcherFlush();
    ovBatcher.requested_shader = wanted;
}

// The third argument is ignored; the number of elements comes from the constant table.
void OV_CALL OV_SetPixelConstant(ovShader* shader, int32_t index, int32_t, const void* value) {
    SetConstant("OV_SetPixelConstant", shader, &ovShader::pixel_constants, index, value);
}

void OV_CALL OV_SetVertexConstant(ovShader* shader, int32_t index, int32_t, const void* value) {
    SetConstant("OV_SetVertexConstant", shader, &ovShader::vertex_constants, index, value);
}

void OV_CALL OV_SetStageTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w) {
    if (!ValidStage("OV_SetStageTextureAddressing", stage)) return;
    StoreStageTriple(ovBatcher.requested.addressing[stage], u, v, w);
}

void OV_CALL OV_SetStageTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) {
    if (!ValidStage("OV_SetStageTextureFiltering", stage)) return;
    StoreStageTriple(ovBatcher.requested.filtering[stage], minification, magnification, mip);
}

// Flushes so earlier draws keep their texture before the stage is rebound.
void OV_CALL OV_SetStageTexture(int32_t stage, ovBitmap* bitmap) {
    if (!ValidStage("OV_SetStageTexture", stage) || !ovRender.implementation) return;
    OVI_BatcherFlush();
    OVI_BatcherBindTexture(stage, bitmap);
}

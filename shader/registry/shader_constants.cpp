// Constants filled by the engine: transform matrices from the world, view and projection stacks,
// written into a shader's constants before each draw when they changed.
#include <cstring>

#include "base/engine.h"
#include "render/stacks.h"
#include "shader/registry/shader_registry.h"

namespace {

constexpr int32_t kMatrixBytes = 16 * sizeof(float);

struct Transforms {
    bool ready = false;
    float world[16], view[16], projection[16];
    float world_view[16], view_projection[16], world_view_projection[16];
};

void Compute(Transforms* t) {
    ov->GetTransform(t->world);
    ov->GetViewTransform(t->view);
    ov->GetProjectionTransform(t->projection);
    std::memcpy(t->world_view, OVI_WorldViewMatrix(), kMatrixBytes);
    OVI_MultiplyMatrix(t->projection, t->view, t->view_projection);
    OVI_MultiplyMatrix(t->projection, t->world_view, t->world_view_projection);
    t->ready = true;
}

const float* MatrixFor(Transforms* t, int32_t semantic) {
    if (semantic < OV_SEMANTIC_WORLD || semantic > OV_SEMANTIC_VIEW_PROJECTION) return nullptr;
    if (!t->ready) Compute(t);
    switch (semantic) {
        case OV_SEMANTIC_WORLD: return t->world;
        case OV_SEMANTIC_WORLD_VIEW: return t->world_view;
        case OV_SEMANTIC_WORLD_VIEW_PROJECTION: return t->world_view_projection;
        case OV_SEMANTIC_VIEW: return t->view;
        default: return t->view_projection;
    }
}

void UpdateTable(ovShader* shader, ovShaderConstantTable* table, Transforms* transforms) {
    for (int32_t i = 0; i < table->count; ++i) {
        ovShaderConstant& constant = table->entries[i];
        const float* matrix = MatrixFor(transforms, constant.semantic);
        if (!matrix) continue;
        // A constant smaller than a matrix takes only as many bytes as its value holds.
        int32_t bytes = constant.count * OVI_ShaderConstantElementSize(constant.type);
        if (bytes > kMatrixBytes) bytes = kMatrixBytes;
        if (bytes <= 0 || std::memcmp(constant.value, matrix, static_cast<size_t>(bytes)) == 0) continue;
        std::memcpy(constant.value, matrix, static_cast<size_t>(bytes));
        constant.in_sync = false;
        shader->constants_in_sync = false;
    }
}

}  // namespace

void OVI_UpdateAutomaticShaderConstants(ovShader* shader) {
    if (!shader) return;
    Transforms transforms;  // computed on the first constant that needs them
    UpdateTable(shader, &shader->vertex_constants, &transforms);
    UpdateTable(shader, &shader->pixel_constants, &transforms);
}

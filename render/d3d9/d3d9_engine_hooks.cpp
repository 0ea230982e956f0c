// Connects the Direct3D 9 renderer to the engine's draw batcher, transform stacks and shader
// registry: the device reset releases and restores the batcher's buffers and state, the
// fixed-function pipeline takes its matrices from the stacks, and registry shaders are described to
// the renderer and have their constants sent before each draw.
#include <cstring>

#include "render/batcher.h"
#include "render/d3d9/d3d9_renderer.h"
#include "render/draw_frame.h"
#include "render/stacks.h"
#include "shader/registry/shader_registry.h"

namespace {

// A device reset keeps the compiled shaders (they are not default-pool objects); only the batcher's
// buffers go.
void ReleaseDrawBuffers() { OVI_BatcherDestroyBuffers(); }

void RestoreDrawBuffers() { OVI_BatcherCreateBuffers(); }

void RestoreDrawState() {
    OVI_ResetDrawState();
    OVI_ReapplyTargetAndProjection();
}

void BeginEye() { OVI_BatcherBeginEye(); }

// The batcher hands vertices in world coordinates: the world and view tops travel together as the
// world matrix, and the projection is the stack's top or the default one.
bool TransformTops(float world[16], float view[16], float projection[16]) {
    memcpy(world, OVI_WorldViewMatrix(), 16 * sizeof(float));
    OVI_IdentityMatrix(view);
    const float* top = OVI_ProjectionMatrix();
    if (top) {
        memcpy(projection, top, 16 * sizeof(float));
    } else {
        OVI_DefaultProjection(projection);
    }
    return true;
}

bool DescribeShader(ovShader* shader, ovD3D9ShaderInfo* info) {
    if (!shader || !shader->name) return false;
    info->name = shader->name;
    info->vertex_format = shader->vertex_format;
    info->texture_count = shader->texture_count < kShaderTextures ? shader->texture_count : kShaderTextures;
    for (int32_t i = 0; i < info->texture_count; ++i) info->texture_names[i] = shader->texture_names[i];
    return true;
}

void SendTable(RendImpD3D9* renderer, ovShader* shader, ovShaderConstantTable* table, bool pixel) {
    for (int32_t i = 0; i < table->count; ++i) {
        ovShaderConstant& constant = table->entries[i];
        renderer->SendShaderConstant(shader, pixel, constant.name, constant.type, constant.count, constant.value);
        constant.in_sync = true;
    }
}

// The renderer whose hooks were connected last: the one that calls them.
RendImpD3D9* connected_renderer = nullptr;

// Every constant goes over on every draw (the device keeps one set of registers for all shaders).
void SendShaderConstants(ovShader* shader) {
    RendImpD3D9* renderer = connected_renderer;
    if (!shader || !renderer) return;
    SendTable(renderer, shader, &shader->vertex_constants, false);
    SendTable(renderer, shader, &shader->pixel_constants, true);
    shader->constants_in_sync = true;
}

}  // namespace

void OVI_ConnectD3D9Renderer(RendImpD3D9* renderer) {
    connected_renderer = renderer;
    if (!renderer) return;
    renderer->hooks.release_draw_buffers = ReleaseDrawBuffers;
    renderer->hooks.restore_draw_buffers = RestoreDrawBuffers;
    renderer->hooks.restore_draw_state = RestoreDrawState;
    renderer->hooks.begin_eye = BeginEye;
    renderer->hooks.transform_tops = TransformTops;
    renderer->hooks.describe_shader = DescribeShader;
    renderer->hooks.send_shader_constants = SendShaderConstants;
}

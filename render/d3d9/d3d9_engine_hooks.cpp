// Connects the Direct3D 9 renderer to the engine's draw batcher and transform stacks: the device
// reset releases and restores the batcher's buffers and state, and the fixed-function pipeline takes
// its matrices from the stacks.
#include <cstring>

#include "render/batcher.h"
#include "render/d3d9/d3d9_renderer.h"
#include "render/draw_frame.h"
#include "render/stacks.h"

namespace {

void ReleaseDrawBuffers() { OVI_RendererStopping(); }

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

}  // namespace

void OVI_ConnectD3D9Renderer(RendImpD3D9* renderer) {
    renderer->hooks.release_draw_buffers = ReleaseDrawBuffers;
    renderer->hooks.restore_draw_buffers = RestoreDrawBuffers;
    renderer->hooks.restore_draw_state = RestoreDrawState;
    renderer->hooks.begin_eye = BeginEye;
    renderer->hooks.transform_tops = TransformTops;
}

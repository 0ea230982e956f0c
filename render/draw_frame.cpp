// Drawing's part of start-up, of every frame and of shutdown.
#include "render/draw_frame.h"

#include "core/api_slots.h"
#include "core/core.h"
#include "render/batcher.h"
#include "render/stacks.h"
#include "shader/registry/shader_registry.h"

void OVI_RendererStarted() {
    OVI_SetDrawColorOrder(ovCore.renderer->UsesBgraVertexColors());
    OVI_ClearRenderStateFlags();
    OVI_BatcherCreateBuffers();
    OVI_ShadersRendererStarted();
    OVI_BatcherCreateDefaults();
    float depth = ovCore.draw_depth;
    OV_SetDrawDepth(&depth);
    OVI_ReapplyTargetAndProjection();
}

void OVI_RendererStopping() {
    OVI_ShadersRendererStopping();
    OVI_BatcherDestroyBuffers();
}

void OVI_DrawBeginEye() {
    OVI_ClearRenderStateFlags();
    OVI_BatcherBeginEye();
}

void OVI_DrawAfterProgram() {
    OVI_ResetRenderStates();
    float depth = ovCore.projection_value;
    OV_SetDrawDepth(&depth);
    float one = 1.0f;
    OV_SetAlpha(&one);
    OVI_ResetDrawState();
}

void OVI_DrawEndFrame() { OVI_BatcherEndFrame(); }

// Drawing's part of start-up, of every frame and of shutdown.
#include "render/draw_frame.h"

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/renderer.h"
#include "render/shader_hooks.h"
#include "render/stacks.h"

void OVI_RendererStarted() {
    OVI_SetDrawColorOrder(ovRender.implementation->UsesBgraVertexColors());
    OVI_ClearRenderStateFlags();
    OVI_BatcherCreateBuffers();
    OVI_ShadersRendererStarted();
    OVI_BatcherCreateDefaults();
    // Passing the kept depth back through OV_SetDrawDepth writes it again into the z of all four
    // template vertices, which rectangles and sprites take their depth from.
    float depth = ovRender.draw_depth;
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
    float depth = ovRender.projection_value;
    OV_SetDrawDepth(&depth);
    // An alpha of 1 puts the byte 255 in the top of the colour word and of every template vertex.
    float one = 1.0f;
    OV_SetAlpha(&one);
    OVI_ResetDrawState();
}

void OVI_DrawEndFrame() { OVI_BatcherEndFrame(); }

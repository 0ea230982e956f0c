// Drawing's part of start-up, of every frame and of shutdown.
#include "render/draw_frame.h"

#include "core/api_slots.h"
#include "core/core.h"
#include "render/batcher.h"
#include "resources/bitmap_services.h"

namespace {

void FlushService() { OVI_BatcherFlush(); }

}  // namespace

void OVI_RendererStarted() {
    OVI_SetDrawColorOrder(ovCore.renderer->UsesBgraVertexColors());
    ovBitmapServices& services = OVI_BitmapServices();
    services.flush_draw_batcher = FlushService;
    services.unbind_texture = OVI_BatcherUnbindTexture;
    OVI_BatcherCreateBuffers();
    OVI_BatcherCreateDefaults();
}

void OVI_RendererStopping() {
    OVI_BatcherDestroyBuffers();
}

void OVI_DrawBeginEye() { OVI_BatcherBeginEye(); }

void OVI_DrawAfterProgram() {
    float one = 1.0f;
    OV_SetAlpha(&one);
    OVI_ResetDrawState();
}

void OVI_DrawEndFrame() { OVI_BatcherEndFrame(); }

// One engine frame: pacing, the program's callbacks, the renderer's frame and the lock hand-over.
#include "core/automation.h"
#include "core/boot.h"
#include "core/core.h"
#include "core/hot_reload.h"
#include "core/subsystems.h"
#include "diagnostics/diagnostics.h"
#include "display/display.h"
#include "log/console.h"
#include "log/log.h"
#include "render/batcher.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "services/modules.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

// Waits until the minimum frame time has passed since the last frame and measures the frame.
void PaceFrame() {
    if (!ovCore.frame_clock_started) {
        ovCore.last_tick = sys::Milliseconds();
        ovCore.frame_clock_started = true;
    }
    int32_t minimum = ovCore.active_descriptor->parameters.minimum_frame_time;
    uint32_t now;
    int32_t elapsed;
    for (;;) {
        now = sys::Milliseconds();
        elapsed = static_cast<int32_t>(now - ovCore.last_tick);
        if (elapsed >= minimum) break;
        if (elapsed < minimum - 2) sys::SleepMilliseconds(1);  // coarse sleeps, then polling
    }
    ovCore.last_tick = now;
    ovCore.frame_time = static_cast<float>(elapsed) * 0.001f;
}

void CheckStackBalance(int32_t world, int32_t view, int32_t projection, int32_t targets) {
    const ovRenderStacks& stacks = OVI_RenderStacks();
    if (stacks.world.top != world) {
        ov->ShowPopup(OV_LOG_ERROR, "Too many Push(World)Transform calls made. Check your code.");
    }
    if (stacks.view.top != view) {
        ov->ShowPopup(OV_LOG_ERROR, "Too many PushViewTransform calls made. Check your code.");
    }
    if (stacks.projection.top != projection) {
        ov->ShowPopup(OV_LOG_ERROR, "Too many PushProjectionTransform calls made. Check your code.");
    }
    if (stacks.target_depth != targets) {
        ov->ShowPopup(OV_LOG_ERROR, "Too many PushRenderTarget calls made. Check your code.");
    }
}

void RunPasses(int32_t frame_milliseconds) {
    RendererImplementation* renderer = ovCore.renderer;
    ovProgramDescriptor* program = ovCore.program;
    float time_step = static_cast<float>(frame_milliseconds) * 0.001f;
    OVI_PollInput();
    OVI_UpdateSound();
    time_step = OVI_UpdateExtensionModules(time_step);  // 0 while a module holds the game
    int32_t passes = ovCore.flags.render_stereo ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        int32_t eye = ovCore.flags.render_stereo ? pass + 1 : 0;
        ovCore.current_eye = eye;
        renderer->BeginFrame(eye);
        renderer->SetViewport(0, 0, ovCore.screen.native_width, ovCore.screen.native_height, 0.0f, 1.0f);
        renderer->FrameStarted();
        OVI_DrawBeginEye();
        OVI_PushBaseTransform();

        if (pass == 0) {
            if (!ovCore.program_initialised) {
                ov->Log("Initializing Program '%s'..", program->title);
                ovCore.program_initialised = true;
                if (!program->init || !program->init()) {
                    ov->ShowPopup(OV_LOG_ERROR, "Program initialization failed.");
                }
            }
            if (OVI_ReinitializePending()) {
                OVI_BatcherFlush();
                OVI_ApplyReinitialize();
                if (!ovCore.renderer_ready) {
                    // The change failed and the program is quitting: nothing more to draw.
                    ov->PopTransform();
                    return;
                }
                // The base transform follows the new mode.
                ov->PopTransform();
                OVI_PushBaseTransform();
            }
            OVI_DispatchQueuedEvents();
            if (frame_milliseconds > 0 && program->update) program->update(time_step);
        }

        if (renderer->IsReadyToDraw()) {
            const ovRenderStacks& stacks = OVI_RenderStacks();
            int32_t world = stacks.world.top;
            int32_t view = stacks.view.top;
            int32_t projection = stacks.projection.top;
            int32_t targets = stacks.target_depth;
            if (program->draw) program->draw(time_step);
            CheckStackBalance(world, view, projection, targets);
            OVI_DrawAfterProgram();
            OVI_DrawBorders();
            OVI_DrawDiagnostics(time_step);
            OVI_ConsoleOverlay(pass == 0 ? time_step : 0.0f);
        }
        ov->PopTransform();
        OVI_DrawEndFrame();
        renderer->EndFrame();
    }
    ovCore.current_eye = 0;
    OVI_ProcessUploadQueue();
    OVI_SoundAfterFrame();
    renderer->Present();
    OVI_EndInputFrame();
}

}  // namespace

int32_t OVI_FrameMilliseconds(float frame_time_seconds) {
    int32_t milliseconds = static_cast<int32_t>(frame_time_seconds * 1000.0f);
    if (milliseconds > 200) return 30;
    if (milliseconds < 0) {
        if (ovCore.developer_mode) {
            ov->LogLevel(OV_LOG_WARNING, "********************* Found negative time delta in OVI_Frame: %d",
                         milliseconds);
        }
        return 1;
    }
    return milliseconds;
}

void OVI_Frame() {
    if (!ovCore.core_ready || !ovCore.program) return;
    PaceFrame();
    OVI_Lock(OV_LOCK_MAIN_LOOP);
    OVI_HotReloadPoll();
    int32_t frame_milliseconds = OVI_FrameMilliseconds(ovCore.frame_time);
    if (ovCore.renderer && ovCore.renderer_ready) RunPasses(frame_milliseconds);

    // Waiting threads get their turn between the two halves of the frame.
    OVI_Unlock(OV_LOCK_MAIN_LOOP);
    OVI_Lock(OV_LOCK_MAIN_LOOP);
    OVI_UpdateAutoscale();
    OVI_UpdateZoomOffsets();
    OVI_ShowQueuedPopups();
    int32_t world_top = OVI_RenderStacks().world.top;
    if (world_top >= 0) {
        ov->LogLevel(OV_LOG_WARNING,
                     "Transform stack is not empty at frame end: there are %d more ov->PushTransform calls than "
                     "ov->PopTransform calls.",
                     world_top + 1);
    }
    OVI_Unlock(OV_LOCK_MAIN_LOOP);

    ++ovCore.frame_count;
    int32_t limit = OVI_Automation().quit_after_frames;
    if (limit > 0 && ovCore.frame_count >= static_cast<uint64_t>(limit)) ov->Quit();
}

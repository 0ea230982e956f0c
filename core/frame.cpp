// One engine frame: pacing, the program's callbacks, the renderer's frame and the lock hand-over.
#include "base/automation.h"
#include "base/frame_clock.h"
#include "base/subsystem_hooks.h"
#include "console/console.h"
#include "core/boot.h"
#include "core/core.h"
#include "core/hot_reload.h"
#include "diagnostics/diagnostics.h"
#include "display/display.h"
#include "log/log.h"
#include "render/batcher.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "render/view.h"
#include "services/modules.h"
#include "system/system.h"
#include "threads/threads.h"

// Shared frame timing: reset by the core's start-up step, advanced by PaceFrame, and read by
// OVI_Frame for the frame length and the frame count.
ovFrameClock ovFrame;

namespace {

// Waits until the minimum frame time has passed since the last frame and measures the frame.
void PaceFrame() {
    // On the first frame the last tick is taken now, so that frame waits the full minimum.
    if (!ovFrame.clock_started) {
        ovFrame.last_tick = sys::Milliseconds();
        ovFrame.clock_started = true;
    }
    // A minimum of zero or less ends the loop on its first check, so there is no waiting.
    int32_t minimum = ovEngine.active_descriptor->parameters.minimum_frame_time;
    uint32_t now;
    int32_t elapsed;
    for (;;) {
        now = sys::Milliseconds();
        // The unsigned subtraction stays correct when the millisecond counter wraps.
        elapsed = static_cast<int32_t>(now - ovFrame.last_tick);
        if (elapsed >= minimum) break;
        // With a 16 ms minimum, 10 ms elapsed sleeps 1 ms, while 14 or 15 ms are polled without
        // sleeping, so the frame ends close to the minimum.
        if (elapsed < minimum - 2) sys::SleepMilliseconds(1);  // coarse sleeps, then polling
    }
    ovFrame.last_tick = now;
    ovFrame.seconds = static_cast<float>(elapsed) * 0.001f;
}

// The tops recorded before the program's draw are compared with the tops after it; a difference in
// either direction shows the popup for that stack.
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

// Input, sound and the extension modules run once per frame before the eye passes. time_step can
// then be 0 while update and draw still run.
void RunPasses(int32_t frame_milliseconds) {
    RendererImplementation* renderer = ovRender.implementation;
    ovProgramDescriptor* program = ovEngine.program;
    float time_step = static_cast<float>(frame_milliseconds) * 0.001f;
    OVI_PollInput();
    OVI_UpdateSound();
    time_step = OVI_UpdateExtensionModules(time_step);  // 0 while a module holds the game
    // Stereo draws two passes with eyes 1 and 2; mono draws one pass with eye 0.
    int32_t passes = ovEngine.flags.render_stereo ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        int32_t eye = ovEngine.flags.render_stereo ? pass + 1 : 0;
        ovRender.current_eye = eye;
        renderer->BeginFrame(eye);
        renderer->SetViewport(0, 0, ovView.screen.native_width, ovView.screen.native_height, 0.0f, 1.0f);
        renderer->FrameStarted();
        OVI_DrawBeginEye();
        OVI_PushBaseTransform();

        // Program start-up, mode changes, events and update run only on the first pass, so a
        // stereo frame updates the game once.
        if (pass == 0) {
            // The flag is set before init runs, so a failed init shows one popup and is not
            // retried every frame.
            if (!ovEngine.program_initialised) {
                ov->Log("Initializing Program '%s'..", program->title);
                ovEngine.program_initialised = true;
                if (!program->init || !program->init()) {
                    ov->ShowPopup(OV_LOG_ERROR, "Program initialization failed.");
                }
            }
            // Queued drawing is flushed before the mode changes, so it is drawn in the old mode.
            if (OVI_ReinitializePending()) {
                OVI_BatcherFlush();
                OVI_ApplyReinitialize();
                if (!ovRender.ready) {
                    // The change failed and the program is quitting: nothing more to draw.
                    ov->PopTransform();
                    // This leaves before EndFrame, the upload queue, Present and the input frame
                    // end.
                    return;
                }
                // The base transform follows the new mode.
                ov->PopTransform();
                OVI_PushBaseTransform();
            }
            OVI_DispatchQueuedEvents();
            // OVI_FrameMilliseconds gives 0 for frames shorter than 1 ms; update is then skipped,
            // but draw still runs.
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
            // The console gets the time only on the first pass, so in stereo its timing advances
            // once per frame.
            OVI_ConsoleOverlay(pass == 0 ? time_step : 0.0f);
        }
        // Pops the base transform pushed before the program's callbacks.
        ov->PopTransform();
        OVI_DrawEndFrame();
        renderer->EndFrame();
    }
    // After the eye passes the eye goes back to 0, and uploads, sound and Present run once per
    // frame.
    ovRender.current_eye = 0;
    OVI_ProcessUploadQueue();
    OVI_SoundAfterFrame();
    renderer->Present();
    OVI_EndInputFrame();
}

}  // namespace

// Worked values: 0.25 s gives 250, which is over 200, so 30; -0.01 s gives 1; 0.0169 s is
// truncated to 16.
int32_t OVI_FrameMilliseconds(float frame_time_seconds) {
    int32_t milliseconds = static_cast<int32_t>(frame_time_seconds * 1000.0f);
    if (milliseconds > 200) return 30;
    if (milliseconds < 0) {
        if (ovEngine.developer_mode) {
            ov->LogLevel(OV_LOG_WARNING, "********************* Found negative time delta in OVI_Frame: %d",
                         milliseconds);
        }
        return 1;
    }
    return milliseconds;
}

void OVI_Frame() {
    if (!ovEngine.core_ready || !ovEngine.program) return;
    PaceFrame();
    // The main-loop lock covers hot reload and all rendering. Releasing it and taking it again
    // lets waiting threads run between the two halves.
    OVI_Lock(OV_LOCK_MAIN_LOOP);
    OVI_HotReloadPoll();
    int32_t frame_milliseconds = OVI_FrameMilliseconds(ovFrame.seconds);
    if (ovRender.implementation && ovRender.ready) RunPasses(frame_milliseconds);

    // Waiting threads get their turn between the two halves of the frame.
    OVI_Unlock(OV_LOCK_MAIN_LOOP);
    OVI_Lock(OV_LOCK_MAIN_LOOP);
    OVI_UpdateAutoscale();
    OVI_UpdateZoomOffsets();
    OVI_ShowQueuedPopups();
    int32_t world_top = OVI_RenderStacks().world.top;
    // A top of -1 means the stack is empty, so a top of 2 reports 3 unmatched pushes.
    if (world_top >= 0) {
        ov->LogLevel(OV_LOG_WARNING,
                     "Transform stack is not empty at frame end: there are %d more ov->PushTransform calls than "
                     "ov->PopTransform calls.",
                     world_top + 1);
    }
    OVI_Unlock(OV_LOCK_MAIN_LOOP);

    ++ovFrame.count;
    int32_t limit = OVI_Automation().quit_after_frames;
    // The frame count is compared after it is raised, so a limit of 100 calls Quit at the end of
    // the 100th frame; a limit of zero or less never quits.
    if (limit > 0 && ovFrame.count >= static_cast<uint64_t>(limit)) ov->Quit();
}

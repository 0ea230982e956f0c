// Starting the renderer for the requested mode (with the roll-back to the last working one) and
// stopping it, with the GPU resources of bitmaps and fonts around both.
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "display/display.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/view.h"

namespace {

const char* WindowMode(bool windowed) { return windowed ? "windowed" : "fullscreen"; }

}  // namespace

// Each pass tries the requested mode, counting a failure each time that attempt fails, and on
// failure retries the mode saved before it. If that retry also fails, the next pass tries the
// requested mode again. A third consecutive failure, or a failed request equal to the saved mode,
// ends with the popup and false. Example: request fails, rollback fails; request fails, rollback
// fails; third failure: give up.
bool OVI_RendererInitialize() {
    for (;;) {
        if (!ovRender.implementation) {
            ov->Log("Renderer doesn't exist, can't continue with init.");
            return false;
        }
        if (ovRender.ready) {
            ov->Log("Renderer in ready state, shutting it down before new init.");
            OVI_RendererShutdown();
        }
        ovRender.ready = false;
        ovParameters saved = ovEngine.current;
        ovEngine.current.width = ovEngine.requested.width;
        ovEngine.current.height = ovEngine.requested.height;
        bool windowed = ovEngine.requested.windowed != 0;
        // Fullscreen below 640x480 is opened windowed instead; for example, 600x400 becomes a
        // window.
        if (!windowed && (ovEngine.current.width < 640 || ovEngine.current.height < 480)) windowed = true;
        ovEngine.current.windowed = windowed ? 1 : 0;
        ov->LogLevel(OV_LOG_SYSTEM, "Renderer Initializing: %dx%d %s..", ovEngine.current.width,
                     ovEngine.current.height, WindowMode(windowed));

        bool initialised = ovRender.implementation->Initialize(ov, &ovEngine.context, &ovEngine.current);
        if (!initialised) {
            ++ovRender.failures;
            // When the failed mode is the saved one, a roll-back would only repeat the same
            // attempt.
            bool same_mode = ovEngine.current.width == saved.width && ovEngine.current.height == saved.height &&
                             ovEngine.current.windowed == saved.windowed;
            if (ovRender.failures > 2 || same_mode) {
                ov->ShowPopup(OV_LOG_ERROR,
                              "Unable to initialize the renderer.\n\nPlease try updating your display adapter "
                              "drivers and rebooting.");
                return false;
            }
            ovEngine.current = saved;
            ov->LogLevel(OV_LOG_SYSTEM, "Rolling back parms..");
            initialised = ovRender.implementation->Initialize(ov, &ovEngine.context, &ovEngine.current);
            if (!initialised) continue;  // start again; the saved block is now the rolled-back one
        }
        // Failures count only consecutive attempts; a success clears them.
        ovRender.failures = 0;
        break;
    }

    ov->LogLevel(OV_LOG_SYSTEM, "Renderer Initialization done.");
    // An unknown native size is taken from the mode the renderer actually started with.
    if (ovView.screen.native_width == 0 || ovView.screen.native_height == 0) {
        ovView.screen.native_width = ovEngine.current.width;
        ovView.screen.native_height = ovEngine.current.height;
    }
    // GPU resources are rebuilt before the renderer is marked ready and before the started hook
    // runs.
    OVI_RestoreGpuResources();
    OVI_RestoreFontGpuResources();
    ovRender.ready = true;
    OVI_RendererStarted();
    return true;
}

// The stopping hook runs first, then bitmap and font GPU resources are freed while the
// implementation still exists. With no implementation the function returns without touching
// ovRender.ready.
void OVI_RendererShutdown() {
    ov->LogLevel(OV_LOG_SYSTEM, "Orvek RendImp Shutdown.");
    if (!ovRender.implementation) return;
    OVI_RendererStopping();
    OVI_FreeGpuResources();
    OVI_FreeFontGpuResources();
    ovRender.implementation->Shutdown();
    ovRender.ready = false;
}

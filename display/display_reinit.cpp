// Run-time display mode changes. ReinitializeWithParameters only checks and records the request (it
// may run inside the window procedure); the frame applies it before the program's events go out,
// with the renderer's quick mode change or, when that fails, a full renderer and window restart.
#include <cstring>

#include "config/config.h"
#include "core/api_slots.h"
#include "core/boot.h"
#include "core/core.h"
#include "display/display.h"
#include "input/controls.h"
#include "input/events.h"
#include "platform/platform.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "threads/threads.h"
#include "audio/sound_internal.h"

ovDisplayState ovDisplay;

namespace {

constexpr int32_t kMinimumFullScreenWidth = 640;
constexpr int32_t kMinimumFullScreenHeight = 480;
constexpr int32_t kMouseButtonFirst = 510;
constexpr int32_t kMouseButtonLast = 517;

const char* ShortMode(uint8_t windowed) { return windowed ? "w" : "fs"; }

bool SameMode(const ovParameters& a, const ovParameters& b) {
    return a.width == b.width && a.height == b.height && a.windowed == b.windowed;
}

// Small full-screen modes are not offered by displays; they run as windows.
void WindowSmallFullScreen(ovParameters* parameters) {
    if (!parameters->windowed &&
        (parameters->width < kMinimumFullScreenWidth || parameters->height < kMinimumFullScreenHeight)) {
        parameters->windowed = 1;
    }
    if (ovConfig.forced_variant) parameters->windowed = 1;
}

// A refused request leaves the previous mode requested.
bool Refuse() {
    ++ovDisplay.failed_reinitializations;
    ovCore.requested.width = ovCore.current.width;
    ovCore.requested.height = ovCore.current.height;
    ovCore.requested.windowed = ovCore.current.windowed;
    ovDisplay.reinitialize_pending = false;
    return false;
}

void SendToProgram(int32_t type, ovEventWord word1) {
    ovEvent event;
    ov->InitEvent(&event, type);
    event.word[1] = word1;
    OVI_ProcessEvent(&event);
}

// The mode is now the requested one: the descriptor and the screen record follow it.
void TakeRequestedMode() {
    ovCore.current = ovCore.requested;
    ovParameters& descriptor = ovCore.active_descriptor->parameters;
    descriptor.width = ovCore.requested.width;
    descriptor.height = ovCore.requested.height;
    descriptor.windowed = ovCore.requested.windowed;
    ovCore.screen.native_width = ovCore.requested.width;
    ovCore.screen.native_height = ovCore.requested.height;
    ovConfig.override_width = ovCore.requested.width;
    ovConfig.override_height = ovCore.requested.height;
}

bool QuickModeChange() {
    bool changed;
    {
        ovScopedLock bitmaps(OV_LOCK_GET_BITMAP);
        ovScopedLock sounds(OV_LOCK_GET_SOUND);
        changed = ovCore.renderer->ChangeDisplayMode(ovCore.requested.width, ovCore.requested.height,
                                                     ovCore.requested.windowed != 0);
        if (changed) TakeRequestedMode();
    }
    return changed;
}

void GiveUp() {
    ov->ShowPopup(OV_LOG_ERROR, "Reinitialization failed. Please restart the application.");
    ov->Quit();
}

// Renderer and window down and up again for the requested mode.
bool FullRestart() {
    ov->LogLevel(OV_LOG_SYSTEM, "Unable to do quick reinit. Doing full shutdown and init.");
    OVI_RendererShutdown();
    OVI_DestroyAppWindow();
    TakeRequestedMode();
    if (!OVI_CreateAppWindow()) return false;
    ovCore.context.window = ovCore.window;
    return OVI_RendererInitialize();
}

// The frame that applied the change goes on drawing: the device state of the new mode starts clean.
void RestartDrawing(bool new_device) {
    if (new_device) {
        int32_t eye = ovCore.flags.render_stereo ? 1 : 0;
        ovCore.renderer->BeginFrame(eye);
        ovCore.renderer->SetViewport(0, 0, ovCore.screen.native_width, ovCore.screen.native_height, 0.0f, 1.0f);
        ovCore.renderer->FrameStarted();
    }
    OVI_DrawBeginEye();
    OVI_ReapplyTargetAndProjection();
}

}  // namespace

void OVI_ResetDisplayState() {
    memset(&ovDisplay, 0, sizeof ovDisplay);
    ovDisplay.allowed_orientation_mask = OV_ORIENTATION_LANDSCAPE_LEFT | OV_ORIENTATION_LANDSCAPE_RIGHT;
    ovDisplay.orientation = OV_ORIENTATION_LANDSCAPE_RIGHT;
    ovDisplay.target_orientation = OV_ORIENTATION_LANDSCAPE_RIGHT;
}

void OVI_AllowAllResolutions() { ovDisplay.allow_all_resolutions = true; }

bool OVI_ReinitializePending() { return ovDisplay.reinitialize_pending; }

bool OV_CALL OV_ReinitializeWithParameters(ovParameters parameters) {
    if (!ovCore.program || !ovCore.renderer) return false;
    if (ovConfig.resolution_forced) {
        if (!ovDisplay.allow_all_resolutions) {
            parameters.width = ovCore.forced_width;
            parameters.height = ovCore.forced_height;
            ov->LogLevel(OV_LOG_WARNING, "ReinitializeWithParameters - Forcing resolution to %dx%d based on developer.xml.",
                         parameters.width, parameters.height);
        }
        ov->LogLevel(OV_LOG_WARNING,
                     "ReinitializeWithParameters - Forcing screen mode to windowed because force_resolution is set in "
                     "developer.xml.");
        parameters.windowed = 1;
    }
    ovCore.requested = parameters;
    ovParameters& requested = ovCore.requested;
    ov->LogLevel(OV_LOG_SYSTEM, "Attempting to reinitialize with parameters: %dx%d windowed=%d", requested.width,
                 requested.height, requested.windowed);

    if (requested.windowed && ovDisplay.allow_all_resolutions) {
        ov->LogLevel(OV_LOG_SYSTEM, "Allowing all resolutions.");
    } else {
        bool windowed = requested.windowed != 0;
        if (requested.width == 0 || requested.height == 0) OVI_SelectOptimalResolution(windowed, false);
        bool accepted = (ov->HasFeature("FREE_RESOLUTION") &&
                         OVI_IsResolutionSupported(requested.width, requested.height, windowed)) ||
                        OVI_SelectOptimalResolution(windowed, false);
        if (!accepted) return Refuse();

        ov->Log("Selected resolution %dx%d", requested.width, requested.height);
        if (OVI_IsResolutionSupported(requested.width, requested.height, requested.windowed != 0)) {
            ov->Log("Resolution %dx%d is supported by device.", requested.width, requested.height);
        } else {
            ov->Log("Resolution %dx%d not available.", requested.width, requested.height);
            OVI_SelectOptimalResolution(true, false);
            if (!OVI_IsResolutionSupported(requested.width, requested.height, true)) {
                ov->LogLevel(OV_LOG_WARNING, "Requested resolution %dx%d (windowed=%d) not available.",
                             requested.width, requested.height, requested.windowed);
                return Refuse();
            }
        }
        ovDisplay.failed_reinitializations = 0;
    }
    ovDisplay.reinitialize_pending = true;
    return true;
}

void OVI_ApplyReinitialize() {
    if (!ovDisplay.reinitialize_pending) return;
    ovDisplay.reinitialize_pending = false;
    WindowSmallFullScreen(&ovCore.requested);
    WindowSmallFullScreen(&ovCore.current);

    ovProgramDescriptor* descriptor = ovCore.active_descriptor;
    ovCore.current.no_sound = descriptor->parameters.no_sound;
    if (ovCore.current.no_sound && !ovCore.flags.no_sound) {
        descriptor->parameters.no_sound = 0;
        ovCore.current.no_sound = 0;
        OVI_ChooseSoundImplementation();
    }

    if (SameMode(ovCore.requested, ovCore.current)) return;
    ov->LogLevel(OV_LOG_SYSTEM, "Applying ReInit: %dx%d (%s) -> %dx%d (%s)", ovCore.current.width,
                 ovCore.current.height, ShortMode(ovCore.current.windowed), ovCore.requested.width,
                 ovCore.requested.height, ShortMode(ovCore.requested.windowed));
    OVI_Reinitialize();
}

void OVI_Reinitialize() {
    SendToProgram(OV_EVENT_REINITIALIZATION, 0);
    bool new_device = false;
    if (!QuickModeChange()) {
        new_device = true;
        if (!FullRestart()) {
            GiveUp();
            return;
        }
    }

    OVI_SetUpAutoscale();
    OVI_UpdateAutoscale();
    OVI_UpdateZoomOffsets();

    OVI_ClearControlStates(0, 255);
    OVI_ClearControlStates(kMouseButtonFirst, kMouseButtonLast);
    RestartDrawing(new_device);
    if (ovCore.sound) ovCore.sound->Initialize(&ovCore.context, &ovCore.current);

    SendToProgram(OV_EVENT_REINITIALIZATION, 1);
    const ovParameters& now = ovCore.active_descriptor->parameters;
    uint32_t size = (static_cast<uint32_t>(now.width) & 0xFFFF) | (static_cast<uint32_t>(now.height) << 16);
    SendToProgram(OV_EVENT_NEW_SIZE, static_cast<ovEventWord>(size));
}

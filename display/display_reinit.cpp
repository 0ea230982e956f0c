// Run-time display mode changes. ReinitializeWithParameters only checks and records the request (it
// may run inside the window procedure); the frame applies it before the program's events go out,
// with the renderer's quick mode change or, when that fails, a full renderer and window restart.
#include <cstring>

#include "audio/sound_implementation.h"
#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "config/config.h"
#include "display/display.h"
#include "input/controls.h"
#include "input/events.h"
#include "platform/platform.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "render/view.h"
#include "threads/threads.h"

// Shared by the display files; OVI_ResetDisplayState zeroes it.
ovDisplayState ovDisplay;

namespace {

constexpr int32_t kMinimumFullScreenWidth = 640;
constexpr int32_t kMinimumFullScreenHeight = 480;
// Upper bound for OVI_ClearControlStates, covering buttons 0 through 7.
constexpr int32_t kMouseButtonLast = OV_MOUSE_BUTTON_0 + 7;  // buttons 0..7

const char* ShortMode(uint8_t windowed) { return windowed ? "w" : "fs"; }

// Only size and the windowed flag count; other parameter changes cause no mode change.
bool SameMode(const ovParameters& a, const ovParameters& b) {
    return a.width == b.width && a.height == b.height && a.windowed == b.windowed;
}

// Small full-screen modes are not offered by displays; they run as windows.
void WindowSmallFullScreen(ovParameters* parameters) {
    // For example, a 320x240 full-screen request becomes windowed.
    if (!parameters->windowed &&
        (parameters->width < kMinimumFullScreenWidth || parameters->height < kMinimumFullScreenHeight)) {
        parameters->windowed = 1;
    }
    // With a forced variant, every mode is windowed.
    if (ovConfig.forced_variant) parameters->windowed = 1;
}

// A refused request leaves the previous mode requested.
bool Refuse() {
    // Restores requested from current so the frame later sees no change.
    ++ovDisplay.failed_reinitializations;
    ovEngine.requested.width = ovEngine.current.width;
    ovEngine.requested.height = ovEngine.current.height;
    ovEngine.requested.windowed = ovEngine.current.windowed;
    ovDisplay.reinitialize_pending = false;
    return false;
}

// The payload goes in word[1]; the other words are as InitEvent leaves them.
void SendToProgram(int32_t type, ovEventWord word1) {
    ovEvent event;
    ov->InitEvent(&event, type);
    event.word[1] = word1;
    OVI_ProcessEvent(&event);
}

// The mode is now the requested one: the descriptor and the screen record follow it.
void TakeRequestedMode() {
    // The whole current record is copied. Size and windowed are mirrored into the descriptor, the
    // screen's native size and the config override so later set-up reads the new mode.
    ovEngine.current = ovEngine.requested;
    ovParameters& descriptor = ovEngine.active_descriptor->parameters;
    descriptor.width = ovEngine.requested.width;
    descriptor.height = ovEngine.requested.height;
    descriptor.windowed = ovEngine.requested.windowed;
    ovView.screen.native_width = ovEngine.requested.width;
    ovView.screen.native_height = ovEngine.requested.height;
    ovConfig.override_width = ovEngine.requested.width;
    ovConfig.override_height = ovEngine.requested.height;
}

bool QuickModeChange() {
    bool changed;
    {
        // Both locks are held for the mode change and the record update, then released at the end
        // of the block.
        ovScopedLock bitmaps(OV_LOCK_GET_BITMAP);
        ovScopedLock sounds(OV_LOCK_GET_SOUND);
        changed = ovRender.implementation->ChangeDisplayMode(ovEngine.requested.width, ovEngine.requested.height,
                                                     ovEngine.requested.windowed != 0);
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
    // Renderer down before the window goes. The mode is taken before the new window is created,
    // and the context gets the new window before the renderer starts.
    OVI_RendererShutdown();
    OVI_DestroyAppWindow();
    TakeRequestedMode();
    if (!OVI_CreateAppWindow()) return false;
    ovEngine.context.window = ovEngine.window;
    return OVI_RendererInitialize();
}

// The frame that applied the change goes on drawing: the device state of the new mode starts clean.
void RestartDrawing(bool new_device) {
    if (new_device) {
        // A stereo frame begins with eye 1, otherwise eye 0.
        int32_t eye = ovEngine.flags.render_stereo ? 1 : 0;
        ovRender.implementation->BeginFrame(eye);
        // Viewport over the full native size, depth 0..1.
        ovRender.implementation->SetViewport(0, 0, ovView.screen.native_width, ovView.screen.native_height, 0.0f, 1.0f);
        ovRender.implementation->FrameStarted();
    }
    // Both paths redo the eye set-up and reapply target and projection.
    OVI_DrawBeginEye();
    OVI_ReapplyTargetAndProjection();
}

}  // namespace

void OVI_ResetDisplayState() {
    memset(&ovDisplay, 0, sizeof ovDisplay);
    // After zeroing, both landscape orientations are allowed and landscape right is current and
    // target.
    ovDisplay.allowed_orientation_mask = OV_ORIENTATION_LANDSCAPE_LEFT | OV_ORIENTATION_LANDSCAPE_RIGHT;
    ovDisplay.orientation = OV_ORIENTATION_LANDSCAPE_RIGHT;
    ovDisplay.target_orientation = OV_ORIENTATION_LANDSCAPE_RIGHT;
}

void OVI_AllowAllResolutions() { ovDisplay.allow_all_resolutions = true; }

bool OVI_ReinitializePending() { return ovDisplay.reinitialize_pending; }

bool OV_CALL OV_ReinitializeWithParameters(ovParameters parameters) {
    // Without a program or renderer nothing is recorded and the call returns false.
    if (!ovEngine.program || !ovRender.implementation) return false;
    // A forced resolution replaces the size unless Hacks allowed all resolutions; windowed is
    // forced either way.
    if (ovConfig.resolution_forced) {
        if (!ovDisplay.allow_all_resolutions) {
            parameters.width = ovConfig.forced_width;
            parameters.height = ovConfig.forced_height;
            ov->LogLevel(OV_LOG_WARNING, "ReinitializeWithParameters - Forcing resolution to %dx%d based on developer.xml.",
                         parameters.width, parameters.height);
        }
        ov->LogLevel(OV_LOG_WARNING,
                     "ReinitializeWithParameters - Forcing screen mode to windowed because force_resolution is set in "
                     "developer.xml.");
        parameters.windowed = 1;
    }
    ovEngine.requested = parameters;
    ovParameters& requested = ovEngine.requested;
    ov->LogLevel(OV_LOG_SYSTEM, "Attempting to reinitialize with parameters: %dx%d windowed=%d", requested.width,
                 requested.height, requested.windowed);

    // Windowed with all resolutions allowed skips every check and leaves the failure count as it
    // was.
    if (requested.windowed && ovDisplay.allow_all_resolutions) {
        ov->LogLevel(OV_LOG_SYSTEM, "Allowing all resolutions.");
    } else {
        bool windowed = requested.windowed != 0;
        // A zero side is first filled with the optimal resolution.
        if (requested.width == 0 || requested.height == 0) OVI_SelectOptimalResolution(windowed, false);
        // With FREE_RESOLUTION an exactly supported size is kept; otherwise the optimal selection
        // may change the size.
        bool accepted = (ov->HasFeature("FREE_RESOLUTION") &&
                         OVI_IsResolutionSupported(requested.width, requested.height, windowed)) ||
                        OVI_SelectOptimalResolution(windowed, false);
        if (!accepted) return Refuse();

        ov->Log("Selected resolution %dx%d", requested.width, requested.height);
        if (OVI_IsResolutionSupported(requested.width, requested.height, requested.windowed != 0)) {
            ov->Log("Resolution %dx%d is supported by device.", requested.width, requested.height);
        } else {
            ov->Log("Resolution %dx%d not available.", requested.width, requested.height);
            // An unsupported choice falls back to the windowed selection, and is refused only if
            // that is unsupported too.
            OVI_SelectOptimalResolution(true, false);
            if (!OVI_IsResolutionSupported(requested.width, requested.height, true)) {
                ov->LogLevel(OV_LOG_WARNING, "Requested resolution %dx%d (windowed=%d) not available.",
                             requested.width, requested.height, requested.windowed);
                return Refuse();
            }
        }
        // An accepted request clears the count of failed ones.
        ovDisplay.failed_reinitializations = 0;
    }
    // Only a flag here; the frame applies it through OVI_ApplyReinitialize.
    ovDisplay.reinitialize_pending = true;
    return true;
}

void OVI_ApplyReinitialize() {
    if (!ovDisplay.reinitialize_pending) return;
    // Cleared first so a request is applied at most once.
    ovDisplay.reinitialize_pending = false;
    // Both records pass the small-screen rule before SameMode, so a 320x240 full-screen request
    // against a 320x240 full-screen current compares equal.
    WindowSmallFullScreen(&ovEngine.requested);
    WindowSmallFullScreen(&ovEngine.current);

    ovProgramDescriptor* descriptor = ovEngine.active_descriptor;
    // Sound is turned back on when the descriptor asked for none but the engine flag does not.
    // This runs even when the mode stays the same.
    ovEngine.current.no_sound = descriptor->parameters.no_sound;
    if (ovEngine.current.no_sound && !ovEngine.flags.no_sound) {
        descriptor->parameters.no_sound = 0;
        ovEngine.current.no_sound = 0;
        OVI_ChooseSoundImplementation();
    }

    if (SameMode(ovEngine.requested, ovEngine.current)) return;
    ov->LogLevel(OV_LOG_SYSTEM, "Applying ReInit: %dx%d (%s) -> %dx%d (%s)", ovEngine.current.width,
                 ovEngine.current.height, ShortMode(ovEngine.current.windowed), ovEngine.requested.width,
                 ovEngine.requested.height, ShortMode(ovEngine.requested.windowed));
    OVI_Reinitialize();
}

void OVI_Reinitialize() {
    // Word 0 announces the change, and word 1 at the end reports it done.
    SendToProgram(OV_EVENT_REINITIALIZATION, 0);
    bool new_device = false;
    // The quick change is tried first; only a full restart makes a new device.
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

    // Keyboard codes 0..255 and mouse buttons are cleared so no key or button stays held across
    // the change.
    OVI_ClearControlStates(0, 255);
    OVI_ClearControlStates(OV_MOUSE_BUTTON_0, kMouseButtonLast);
    RestartDrawing(new_device);
    // Audio is started again with the current parameters.
    if (ovAudio.implementation) ovAudio.implementation->Initialize(&ovEngine.context, &ovEngine.current);

    SendToProgram(OV_EVENT_REINITIALIZATION, 1);
    const ovParameters& now = ovEngine.active_descriptor->parameters;
    // Width in the low 16 bits, height in the high 16: 1280x720 packs to 0x02D00500.
    uint32_t size = (static_cast<uint32_t>(now.width) & 0xFFFF) | (static_cast<uint32_t>(now.height) << 16);
    SendToProgram(OV_EVENT_NEW_SIZE, static_cast<ovEventWord>(size));
}

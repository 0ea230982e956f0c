// Display modes: the choice of the mode before the window exists, run-time mode changes, autoscaling
// of a reference resolution onto the screen, the overlay zoom, the base transform and the borders.
// The parameter check with the program is the core's (core/display.h).
#pragma once

#include <cstdint>

// Orientation codes of the program and of the screen.
enum : int32_t {
    OV_ORIENTATION_PORTRAIT = 1,
    OV_ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
    OV_ORIENTATION_LANDSCAPE_LEFT = 4,   // rotated -90 degrees
    OV_ORIENTATION_LANDSCAPE_RIGHT = 8,  // rotated +90 degrees
};

// Display state beyond the view-transform inputs (render/view.h) and the parameters (base/engine.h).
struct ovDisplayState {
    bool allow_all_resolutions;  // set by the "Hacks" command; never cleared
    bool reinitialize_pending;   // a ReinitializeWithParameters request waits for the next frame
    int32_t failed_reinitializations;
    bool autoscale_wanted;       // the AUTOSCALE option; the active flag is ovEngine.flags.autoscale
    bool autoscale_wanted_known;
    // The program's orientation (OV_ORIENTATION_*), the one it turns to and the set it allows.
    int32_t orientation;
    int32_t target_orientation;
    int32_t allowed_orientation_mask;
};
extern ovDisplayState ovDisplay;

// Chooses a mode from the supported resolution list into the requested parameters; false when
// nothing fits (the request is then left as it was).
bool OVI_SelectOptimalResolution(bool windowed, bool forcing);
// Whether the display can show the size in the given mode.
bool OVI_IsResolutionSupported(int32_t width, int32_t height, bool windowed);
// Program and screen orientation, and the size override for a program that left its size 0.
void OVI_ApplyOrientationAndParameterOverride();
// "PORTRAIT", "LANDSCAPE" or "UNKNOWN".
const char* OVI_OrientationName(int32_t orientation);
// The usual screen size of a platform code and size class, for forced variants on an unknown screen.
void OVI_TypicalFallbackResolution(int32_t platform, int32_t size_class, int32_t* width, int32_t* height);

// Run-time mode changes: applied by the frame (after flushing the batcher) before events go out.
bool OVI_ReinitializePending();
void OVI_ApplyReinitialize();
void OVI_Reinitialize();
void OVI_AllowAllResolutions();

// Autoscaling: set-up at initialisation and after every mode change; update every frame.
void OVI_SetUpAutoscale();
void OVI_UpdateAutoscale();
// Overlay zoom: setting refuses zero, negative and non-numbers; the offsets follow the native size.
bool OVI_SetOverlayZoom(float zoom);
void OVI_UpdateZoomOffsets();

// The transform from program coordinates to screen pixels (row by row, translation in the last
// column); pushed at the start of every frame pass and popped at its end.
void OVI_BaseTransform(float out[16]);
void OVI_PushBaseTransform();
// Black borders around the program area left by the zoom and by autoscaling, in program coordinates.
void OVI_DrawBorders();

// Starts the renderer for the requested mode: false (after the popup) when it cannot start even in
// the last working mode. Stopping frees the GPU resources first.
bool OVI_RendererInitialize();
void OVI_RendererShutdown();

// Forgets the display state; the orientation goes back to landscape (engine start-up, tests).
void OVI_ResetDisplayState();

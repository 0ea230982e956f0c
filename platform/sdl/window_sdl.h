// The SDL window of the host build, for the renderers that draw into it.
#pragma once

#include <cstdint>

struct SDL_Window;

// The application window, null when the engine runs without a display (no window system, or
// SDL's video could not start): the renderer then falls back to the headless one.
SDL_Window* OVI_SdlWindow();
// True when SDL's video runs (a display to open a window on).
bool OVI_SdlHasDisplay();
// Resizes the window for a display mode: windowed and centred, or full screen at that size.
void OVI_SdlApplyWindowMode(int32_t width, int32_t height, bool windowed);
// Gives the window the engine's icon (the one the Windows build carries).
void OVI_SdlSetWindowIcon(SDL_Window* window);

// Process entry, start-up, the main loop and shutdown.
#pragma once

#include <cstdint>

// The engine's entry: runs start-up, the main loop and shutdown; returns the process exit code.
int32_t OVI_Main(void* instance, const char* command_line);

bool OVI_PreInitialize();
bool OVI_Initialize();
// Repeats message pump and frame until quit is requested, then shuts down. Returns the exit code.
int32_t OVI_MainLoop(void* instance);
void OVI_Frame();
void OVI_Shutdown();

// Chooses the renderer object when there is none yet and rebuilds the API table for it.
void OVI_SelectRenderer();


// The renderer's start and stop for a mode are the display's (display/display.h); the frame clock
// is base/frame_clock.h.

// The engine record every layer may read: the program's descriptor and parameters, the lifecycle
// flags and options, and the engine API table. Engine code calls engine functions through the table
// pointer `ov` (ov->Log(...)), the same way a game does, so a lower layer reaches a higher one
// without including it. Each subsystem's own state lives in its own folder (render/view.h,
// render/renderer.h, audio/sound_implementation.h, input/input_imp.h, log/log.h, config/config.h,
// platform/libraries.h, core/frame.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "orvek.h"

// Handed to renderer, sound and input back-ends when they start; the first field is the API table.
struct ovEngineContext {
    ovEngineAPI* api;
    void* window;  // the application window handle
};

// Option flags switched by features and the developer configuration.
struct ovOptionFlags {
    bool multitouch;
    bool no_sound;
    bool autoscale;
    bool print_reference_count_changes;
    bool hide_cursor;
    bool unlimited_memory;
    bool reference_counting;
    bool show_fps;
    bool render_stereo;
    bool developer_starts_windowed;
};

struct ovEngineState {
    void* instance;
    char* command_line;  // private copy; "" when none; freed last in shutdown

    ovEngineAPI api;
    ovProgramDescriptor* program;           // filled by prog.dll; null until loaded
    ovProgramDescriptor engine_descriptor;  // from the configuration files
    ovProgramDescriptor* active_descriptor;
    bool fallback_descriptor_in_use;        // the incompatible-version path is running

    ovParameters current;    // what the display and sound run with
    ovParameters requested;  // what was asked for (resolution choice, reinitialisation)

    bool core_ready;
    std::atomic<bool> quit_requested;
    bool application_active;
    bool program_initialised;
    bool developer_mode;
    uint32_t main_thread_id;

    ovOptionFlags flags;
    uint32_t default_bitmap_flags;

    void* window;
    ovEngineContext context;

    // Folder names derived from the descriptor's identity (user folders, string commands).
    char developer_folder[64];
    char program_folder[128];
};

extern ovEngineState ovEngine;

// The table every engine-internal caller uses (ov->Log(...)); points at ovEngine.api.
extern ovEngineAPI* ov;

// The core state record ovCore and the engine API table pointer every engine subsystem calls through.
#pragma once

#include <atomic>
#include <cstdint>

#include "orvek.h"

class RendererImplementation;
class SoundImplementation;
class InputImp;

// Native and desktop screen sizes; native sizes are 0 until known.
struct ovScreenInfo {
    int32_t native_width;
    int32_t native_height;
    int32_t native_orientation;
    int32_t desktop_width;
    int32_t desktop_height;
};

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

struct ovCoreState {
    void* instance;
    char* command_line;  // private copy; "" when none; freed last in shutdown

    ovEngineAPI api;
    ovProgramDescriptor* program;           // filled by prog.dll; null until loaded
    ovProgramDescriptor engine_descriptor;  // from the configuration files
    ovProgramDescriptor* active_descriptor;
    bool fallback_descriptor_in_use;        // the incompatible-version path is running

    ovParameters current;    // what the display and sound run with
    ovParameters requested;  // what was asked for (resolution choice, reinitialisation)
    ovScreenInfo screen;

    RendererImplementation* renderer;
    InputImp* inputs[8];
    int32_t input_count;
    SoundImplementation* sound;

    void* program_library;
    void* renderer_library;
    void* sound_library;

    char* application_features;
    char* variant_features;

    bool core_ready;
    bool renderer_ready;
    std::atomic<bool> quit_requested;
    bool application_active;
    bool program_initialised;
    bool developer_mode;
    bool logging;
    bool console;
    int32_t log_verbose_level;
    int32_t console_toggle_key;
    int32_t forced_width;
    int32_t forced_height;

    int32_t current_eye;  // 1 left, 2 right while a stereo pass draws; 0 otherwise
    uint32_t main_thread_id;
    uint32_t start_time;
    bool frame_clock_started;
    uint32_t last_tick;
    float frame_time;  // seconds
    uint64_t frame_count;
    bool event_queuing;
    int32_t renderer_failures;

    float overlay_zoom;
    float zoom_offset_x;
    float zoom_offset_y;
    uint8_t zoom_lock[2];
    float autoscale_offset_x, autoscale_offset_y;
    float autoscale_scale_x, autoscale_scale_y;
    float autoscale_inverse_x, autoscale_inverse_y;

    ovOptionFlags flags;
    uint32_t default_bitmap_flags;
    float draw_depth;
    float projection_near, projection_value, projection_far;

    void* window;
    ovEngineContext context;

    // Folder names derived from the descriptor's identity (user folders, string commands).
    char developer_folder[64];
    char program_folder[128];
};

extern ovCoreState ovCore;

// The table every engine-internal caller uses (ov->Log(...)); points at ovCore.api.
extern ovEngineAPI* ov;

// Resets ovCore to its start values and builds the API table (pre-initialisation step 2).
void OVI_ResetCoreState();

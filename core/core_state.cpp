// The core state record and its reset.
#include <cstring>

#include "core/api_slots.h"
#include "core/core.h"
#include "display/display.h"
#include "render/stacks.h"
#include "system/system.h"
#include "threads/threads.h"

ovCoreState ovCore;
ovEngineAPI* ov = &ovCore.api;

void OVI_ResetCoreState() {
    OVI_BuildEngineAPI(&ovCore.api, true);
    ov = &ovCore.api;
    memset(&ovCore.current, 0, sizeof ovCore.current);
    memset(&ovCore.requested, 0, sizeof ovCore.requested);
    memset(&ovCore.engine_descriptor, 0, sizeof ovCore.engine_descriptor);
    memset(&ovCore.screen, 0, sizeof ovCore.screen);
    memset(&ovCore.flags, 0, sizeof ovCore.flags);
    ovCore.engine_descriptor.ov = ov;
    ovCore.program = nullptr;
    ovCore.active_descriptor = &ovCore.engine_descriptor;
    ovCore.fallback_descriptor_in_use = false;
    ovCore.renderer = nullptr;
    ovCore.input_count = 0;
    ovCore.sound = nullptr;
    ovCore.context.api = ov;
    ovCore.context.window = nullptr;
    ovCore.core_ready = false;
    ovCore.renderer_ready = false;
    ovCore.quit_requested.store(false);
    ovCore.application_active = true;
    ovCore.program_initialised = false;
    ovCore.flags.reference_counting = true;
    ovCore.flags.developer_starts_windowed = true;
    ovCore.developer_mode = false;
    ovCore.logging = false;
    ovCore.console = false;
    ovCore.log_verbose_level = 0;
    ovCore.console_toggle_key = 49831;
    ovCore.forced_width = 0;
    ovCore.forced_height = 0;
    OVI_ResetStackTops();
    ovCore.current.command_line = ovCore.command_line;
    ovCore.default_bitmap_flags = 0x20004;
    ovCore.draw_depth = 0.5f;
    ovCore.projection_near = 0.1f;
    ovCore.projection_value = 0.5f;
    ovCore.projection_far = 1.0f;
    ovCore.main_thread_id = sys::CurrentThreadId();
    OVI_SetMainThreadId(ovCore.main_thread_id);
    ovCore.start_time = sys::Milliseconds();
    ovCore.frame_clock_started = false;
    ovCore.frame_count = 0;
    ovCore.event_queuing = false;
    ovCore.overlay_zoom = 1.0f;
    ovCore.zoom_offset_x = 0.0f;
    ovCore.zoom_offset_y = 0.0f;
    ovCore.zoom_lock[0] = ovCore.zoom_lock[1] = 0;
    ovCore.window = nullptr;
    OVI_ResetDisplayState();
}

// The reset of the engine record and of the subsystem records the core starts with.
#include <cstring>

#include "audio/sound_implementation.h"
#include "base/api_slots.h"
#include "base/frame_clock.h"
#include "config/config.h"
#include "core/core.h"
#include "display/display.h"
#include "input/input_imp.h"
#include "log/log.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "render/view.h"
#include "system/system.h"
#include "threads/threads.h"

// The API table is built and ov set first, so every later step that logs or calls through ov finds
// the table. Records are zeroed before their defaults are set, so a default written earlier would
// be cleared again.
void OVI_ResetCoreState() {
    OVI_BuildEngineAPI(&ovEngine.api, true);
    ov = &ovEngine.api;
    memset(&ovEngine.current, 0, sizeof ovEngine.current);
    memset(&ovEngine.requested, 0, sizeof ovEngine.requested);
    memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
    memset(&ovEngine.flags, 0, sizeof ovEngine.flags);
    // Set after the descriptor is zeroed, which would otherwise clear it; the program's event
    // callback receives ov from here.
    ovEngine.engine_descriptor.ov = ov;
    ovEngine.program = nullptr;
    ovEngine.active_descriptor = &ovEngine.engine_descriptor;
    ovEngine.fallback_descriptor_in_use = false;
    OVI_ResetInputState();
    OVI_ResetAudioState();
    ovEngine.context.api = ov;
    ovEngine.context.window = nullptr;
    ovEngine.core_ready = false;
    ovEngine.quit_requested.store(false);
    ovEngine.application_active = true;
    ovEngine.program_initialised = false;
    // Written after the flags were zeroed, so these two are the only flags that start true.
    ovEngine.flags.reference_counting = true;
    ovEngine.flags.developer_starts_windowed = true;
    ovEngine.developer_mode = false;
    OVI_ResetLogSettings();
    OVI_ResetForcedSize();
    OVI_ResetStackTops();
    // Points into the engine record's own buffer; it is set after current was zeroed, which would
    // otherwise clear it.
    ovEngine.current.command_line = ovEngine.command_line;
    ovEngine.default_bitmap_flags = 0x20004;
    OVI_ResetRenderState();
    // The thread that runs this reset is recorded as the main thread, both here and in the threads
    // module.
    ovEngine.main_thread_id = sys::CurrentThreadId();
    OVI_SetMainThreadId(ovEngine.main_thread_id);
    ovFrame.start_time = sys::Milliseconds();
    // With the clock not started, the first PaceFrame takes its starting tick then, not from
    // start_time.
    ovFrame.clock_started = false;
    ovFrame.count = 0;
    OVI_ResetView();
    ovEngine.window = nullptr;
    OVI_ResetDisplayState();
}

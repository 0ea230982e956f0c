/*
 * Keeps the automation settings in one file-scope record. OVI_ReadAutomationSettings fills it from
 * three environment variables, OVI_Automation hands it out by reference and OVI_SetAutomation
 * overwrites it; until then everything is off.
 */
#include "base/automation.h"

#include <cstdlib>
#include <cstring>

#include "system/system.h"

namespace {
ovAutomationSettings current_settings = {false, 0, false};

// Only the first character counts: "1", "true" and "yes" switch it on, "Y" does not.
bool IsOn(const char* value) { return value && (value[0] == '1' || value[0] == 't' || value[0] == 'y'); }
}  // namespace

void OVI_ReadAutomationSettings() {
    current_settings.enabled = IsOn(sys::Environment("ORVEK_AUTOMATION"));
    const char* frames = sys::Environment("ORVEK_QUIT_AFTER_FRAMES");
    long count = frames ? strtol(frames, nullptr, 10) : 0;
    // Non-numeric values and counts outside 1..999999999 become 0.
    current_settings.quit_after_frames = count > 0 && count < 1000000000L ? static_cast<int32_t>(count) : 0;
    const char* renderer = sys::Environment("ORVEK_RENDERER");
    current_settings.headless_renderer = renderer && strcmp(renderer, "headless") == 0;
}

const ovAutomationSettings& OVI_Automation() { return current_settings; }

void OVI_SetAutomation(const ovAutomationSettings& settings) { current_settings = settings; }

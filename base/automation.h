// The automation switch: lets scripts and tests run the engine unattended.
//
//   ORVEK_AUTOMATION=1        every popup logs its text and takes its default answer instead of
//                             waiting for a click, and every log line is echoed to standard error.
//                             A program that asks for full screen starts windowed instead.
//   ORVEK_QUIT_AFTER_FRAMES=N the run quits by itself after N frames.
//   ORVEK_RENDERER=headless   selects the headless renderer (draws nothing, needs no device).
#pragma once

#include <cstdint>

struct ovAutomationSettings {
    bool enabled;
    int32_t quit_after_frames;  // 0 = run until the program or the user quits
    bool headless_renderer;
};

// Reads the settings from the environment (process entry, before anything else).
void OVI_ReadAutomationSettings();
const ovAutomationSettings& OVI_Automation();
// For tests: replaces the settings.
void OVI_SetAutomation(const ovAutomationSettings& settings);

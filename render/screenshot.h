// The screenshot switch for unattended runs on machines without a screen: with ORVEK_AUTOMATION on,
// ORVEK_SCREENSHOT=<file.png> makes a renderer that can read its frame buffer back keep the last
// presented frame and write it to that file when it shuts down.
#pragma once

#include <cstdint>

// The file named by ORVEK_SCREENSHOT (a native path, relative to the working folder), or null when
// the switch is off or automation is not enabled. Read from the environment once.
const char* OVI_ScreenshotFile();

// For tests: sets the file (null turns the switch off).
void OVI_SetScreenshotFile(const char* file);

// Writes width x height 32-bit pixels, rows without gaps, in the renderer's byte order, to a PNG
// file with every pixel opaque (a frame buffer's fourth byte is undefined). Logs the outcome.
bool OVI_SaveScreenshot(const char* file, const uint8_t* pixels, int32_t width, int32_t height);

// The screenshot switch and the writer behind it (see render/screenshot.h).
#include "render/screenshot.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/automation.h"
#include "base/engine.h"
#include "image/image_loader.h"
#include "system/system.h"

namespace {

// read records that the environment has been consulted, so it is never read again and a value set
// through OVI_SetScreenshotFile stays in place.
struct ScreenshotSetting {
    bool read = false;
    std::string file;
};

ScreenshotSetting& Setting() {
    static ScreenshotSetting setting;
    return setting;
}

}  // namespace

const char* OVI_ScreenshotFile() {
    ScreenshotSetting& setting = Setting();
    if (!setting.read) {
        setting.read = true;
        const char* file = sys::Environment("ORVEK_SCREENSHOT");
        // Only unattended runs take pictures: a stray variable on a player's machine does nothing.
        if (file && *file && OVI_Automation().enabled) setting.file = file;
    }
    // An empty file means the switch is off, and null is returned.
    return setting.file.empty() ? nullptr : setting.file.c_str();
}

// Marks the setting as read, so a later OVI_ScreenshotFile cannot replace the test's choice with
// the environment's. Null turns the switch off.
void OVI_SetScreenshotFile(const char* file) {
    Setting().read = true;
    Setting().file = file ? file : "";
}

// Works on a copy, so the caller's pixels stay untouched. For a 2x2 frame it copies 16 bytes and
// sets bytes 3, 7, 11 and 15 to 0xFF. The bitmap points into that copy, which must stay alive
// until the write has finished.
bool OVI_SaveScreenshot(const char* file, const uint8_t* pixels, int32_t width, int32_t height) {
    if (!file || !pixels || width <= 0 || height <= 0) return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> opaque(pixels, pixels + count * 4);
    for (size_t i = 0; i < count; ++i) opaque[i * 4 + 3] = 0xFF;
    ovBitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    bitmap.width = bitmap.pixel_width = width;
    bitmap.height = bitmap.pixel_height = height;
    bitmap.pixels = opaque.data();
    if (!OVI_WritePngFile(&bitmap, file)) {
        ov->LogLevel(OV_LOG_ERROR, "Unable to save screenshot to '%s'.", file);
        return false;
    }
    ov->Log("Screenshot %dx%d saved to '%s'.", static_cast<int>(width), static_cast<int>(height), file);
    return true;
}

// The parameter check with the program before the window and the renderer start.
#include "core/display.h"

#include "base/automation.h"
#include "config/config.h"
#include "core/core.h"
#include "display/display.h"
#include "log/log.h"

namespace {
constexpr int32_t kLastResortWidth = 800;
constexpr int32_t kLastResortHeight = 600;
const char* WindowMode(bool windowed) { return windowed ? "windowed" : "fullscreen"; }
}  // namespace

void OVI_CheckParametersWithProgram() {
    ovProgramDescriptor* descriptor = ovEngine.active_descriptor;
    ovEngine.current = descriptor->parameters;
    ovEngine.requested = descriptor->parameters;
    ov->Log("Checking parameters with the program before video init.");
    if (descriptor->event) {
        descriptor->event(OV_EVENT_PARAMETER_CHECK, reinterpret_cast<ovEventWord>(ov),
                          reinterpret_cast<ovEventWord>(&descriptor->parameters), 0, 0, 0, 0, 0);
    }
    if (ovEngine.developer_mode) descriptor->parameters.windowed = 1;
    // Unattended runs (scripts, tests) never take over the display of the machine they run on.
    if (OVI_Automation().enabled && !descriptor->parameters.windowed) {
        ov->Log("Automation: starting windowed.");
        descriptor->parameters.windowed = 1;
    }
    // The program may have changed any field (its reference size, say): the request starts from them.
    ovEngine.requested = descriptor->parameters;

    ovParameters& asked = descriptor->parameters;
    bool chosen = false;
    if (asked.width != 0 && asked.height != 0 && ov->HasFeature("FREE_RESOLUTION")) {
        ov->Log("Checking if program selected resolution (%dx%d %s) is supported by device.", asked.width, asked.height,
                WindowMode(asked.windowed != 0));
        if (OVI_IsResolutionSupported(asked.width, asked.height, asked.windowed != 0)) {
            ovEngine.requested = asked;
            chosen = true;
        } else {
            ov->Log("Resolution is not supported, falling back to autoselected resolution for this run.");
        }
    }
    if (!chosen) OVI_SelectOptimalResolution(asked.windowed != 0, ovConfig.forced_variant != nullptr);
    if (ovEngine.requested.width <= 0 || ovEngine.requested.height <= 0) {
        // Nothing in the list and no size from the program: a window every desktop can show.
        ov->Log("No resolution known; using a %dx%d window.", kLastResortWidth, kLastResortHeight);
        ovEngine.requested.width = kLastResortWidth;
        ovEngine.requested.height = kLastResortHeight;
        ovEngine.requested.windowed = 1;
    }

    ovEngine.current = ovEngine.requested;
    asked.width = ovEngine.requested.width;
    asked.height = ovEngine.requested.height;
    asked.windowed = ovEngine.requested.windowed;
}

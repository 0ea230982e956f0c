// The parameter check with the program before the window and the renderer start.
#include "core/display.h"

#include <cstring>

#include "core/core.h"
#include "log/log.h"

namespace {
// Used while no resolution list or display-mode choice exists: a window every desktop can show.
constexpr int32_t kFallbackWidth = 800;
constexpr int32_t kFallbackHeight = 600;
}  // namespace

void OVI_CheckParametersWithProgram() {
    ovProgramDescriptor* descriptor = ovCore.active_descriptor;
    ovCore.current = descriptor->parameters;
    ovCore.requested = descriptor->parameters;
    ov->Log("Checking parameters with the program before video init.");
    if (descriptor->event) {
        descriptor->event(OV_EVENT_PARAMETER_CHECK, reinterpret_cast<ovEventWord>(ov),
                          reinterpret_cast<ovEventWord>(&descriptor->parameters), 0, 0, 0, 0, 0);
    }
    if (ovCore.developer_mode) descriptor->parameters.windowed = 1;
    ovCore.requested = descriptor->parameters;
    if (ovCore.requested.width <= 0 || ovCore.requested.height <= 0) {
        ov->Log("No resolution requested; using a %dx%d window.", kFallbackWidth, kFallbackHeight);
        ovCore.requested.width = kFallbackWidth;
        ovCore.requested.height = kFallbackHeight;
        ovCore.requested.windowed = 1;
    }
    ovCore.current = ovCore.requested;
    descriptor->parameters.width = ovCore.requested.width;
    descriptor->parameters.height = ovCore.requested.height;
    descriptor->parameters.windowed = ovCore.requested.windowed;
}

// The string command interface (Command slot): open-ended queries by name. The path conversions are
// answered here; commands the engine does not know go to the renderer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/api_slots.h"
#include "core/core.h"
#include "core/display.h"
#include "fs/fs.h"
#include "render/renderer.h"

namespace {

constexpr size_t kPathBuffer = 512;

// Copies a converted path into the command's own buffer (valid until the command runs again);
// null when there is no conversion or it does not fit.
const char* KeepPath(char* converted, char* buffer) {
    if (!converted) return nullptr;
    size_t length = strlen(converted);
    const char* result = nullptr;
    if (length < kPathBuffer) {
        memcpy(buffer, converted, length + 1);
        result = buffer;
    }
    free(converted);
    return result;
}

}  // namespace

const char* OV_CALL OV_Command(const char* command, const char* argument) {
    if (!command) return nullptr;
    if (strcmp(command, "GetNativeOSPath") == 0 || strcmp(command, "ConvertStaticPathToNativeOSPath") == 0) {
        static char native[kPathBuffer];
        return argument ? KeepPath(OVI_ConvertStaticPathToNativeOSPath(argument), native) : nullptr;
    }
    if (strcmp(command, "ConvertNativeOSPathToStaticPath") == 0) {
        static char static_path[kPathBuffer];
        return argument ? KeepPath(OVI_ConvertNativeOSPathToStaticPath(argument), static_path) : nullptr;
    }
    // Sets the flag and lets the command go on to the other handlers.
    if (strcmp(command, "Hacks") == 0 && argument && strcmp(argument, "AllowAllResolutions") == 0) {
        OVI_AllowAllResolutions();
    }
    if (strcmp(command, "Console_AddCommand") == 0) {
        OV_AddConsoleCommand(argument, nullptr);
        return nullptr;
    }
    if (strcmp(command, "GetOverlayZoom") == 0) {
        static char zoom[32];
        snprintf(zoom, sizeof zoom, "%g", static_cast<double>(ovCore.overlay_zoom));
        return zoom;
    }
    if (strcmp(command, "SetOverlayZoom") == 0) {
        OVI_SetOverlayZoom(argument ? static_cast<float>(atof(argument)) : 1.0f);
        return nullptr;
    }
    if (ovCore.renderer) return ovCore.renderer->HandleCommand(command, argument);
    return nullptr;
}

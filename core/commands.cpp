// The string command interface (Command slot): open-ended queries and actions by name. Handlers are
// tried in a fixed order and the first answer wins: bitmap reload, the purchase and game-centre
// services, platform commands, the language, test commands, the engine's own commands, the other
// services and the extension modules, the overlay zoom, then the renderer and the input back-ends.
#include "core/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "core/command_routing.h"
#include "core/core.h"
#include "display/display.h"
#include "input/input_imp.h"
#include "render/renderer.h"
#include "render/view.h"
#include "resources/bitmap_registry.h"

namespace {

bool Is(const char* command, const char* name) { return strcmp(command, name) == 0; }

// Every bitmap in use goes through an unload and a load at its own cache mode.
void ReloadBitmaps() {
    int32_t reloaded = 0;
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap || !bitmap->name || bitmap->reference_count <= 0) continue;
        int32_t mode = bitmap->cache_mode;
        ov->SetBitmapCacheMode(bitmap, 0);
        ov->SetBitmapCacheMode(bitmap, mode);
        ++reloaded;
    }
    ov->Log("Reloaded %d bitmaps.", reloaded);
}

bool IsPurchaseOrGameCentre(const char* command) {
    return strncmp(command, "IAP_", 4) == 0 || Is(command, "GameCenter");
}

const char* OverlayZoomCommand(const char* command, const char* argument) {
    if (Is(command, "GetOverlayZoom")) {
        static char zoom[32];
        snprintf(zoom, sizeof zoom, "%g", static_cast<double>(ovView.overlay_zoom));
        return zoom;
    }
    if (Is(command, "SetOverlayZoom")) {
        OVI_SetOverlayZoom(argument && argument[0] ? static_cast<float>(atof(argument)) : 1.0f);
    }
    return nullptr;
}

}  // namespace

const char* OV_CALL OV_Command(const char* command, const char* argument) {
    if (!command) return nullptr;
    if (Is(command, "Cache") && argument && Is(argument, "ReloadBitmaps")) ReloadBitmaps();

    const char* result = nullptr;
    if (IsPurchaseOrGameCentre(command) && OVI_RouteServiceCommand(command, argument, &result) && result) {
        return result;
    }
    typedef const char* (*Group)(const char*, const char*);
    static const Group kGroups[] = {OVI_PlatformCommand, OVI_LanguageCommand, OVI_TestCommand, OVI_EngineCommand};
    for (Group group : kGroups) {
        result = group(command, argument);
        if (result) return result;
    }
    if (!IsPurchaseOrGameCentre(command) && OVI_RouteServiceCommand(command, argument, &result) && result) {
        return result;
    }
    result = OverlayZoomCommand(command, argument);
    if (result) return result;

    if (ovRender.implementation && ovRender.ready) {
        result = ovRender.implementation->HandleCommand(command, argument);
        if (result) return result;
        for (int32_t i = 0; i < ovInput.count; ++i) {
            if (!ovInput.implementations[i]) continue;
            result = ovInput.implementations[i]->HandleCommand(command, argument);
            if (result) return result;
        }
    }
    return nullptr;
}

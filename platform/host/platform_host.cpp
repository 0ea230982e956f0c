// Stand-ins for the desktop platform in the host build: no window, popups on standard error with
// their default answers, no other instances.
#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "platform/platform.h"
#include "render/headless_renderer.h"

int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text) {
    fprintf(stderr, "%s: %s\n", caption, text);
    if (level == OV_POPUP_PLAIN) return OV_POPUP_RESULT_OTHER;
    return level == OV_POPUP_YES_NO ? OV_POPUP_RESULT_YES : OV_POPUP_RESULT_OK;
}

void OVI_SystemMessageBox(const char* text, const char* caption) { fprintf(stderr, "%s: %s\n", caption, text); }

bool OVI_CreateAppWindow() {
    static int window_token;
    ovCore.window = &window_token;
    ovCore.application_active = true;
    return true;
}

void OVI_DestroyAppWindow() {
    ovCore.window = nullptr;
    ovCore.context.window = nullptr;
}

void OVI_PumpMessages() {}
void OVI_BuildCursorTable() {}

void OVI_DesktopSize(int32_t* width, int32_t* height) {
    if (width) *width = 1920;
    if (height) *height = 1080;
}

bool OVI_ActivateOtherInstance(const char*, const char*) { return false; }
void OVI_ReleaseInstanceMarker() {}

RendererImplementation* OVI_ChooseRenderer() { return OVI_GetHeadlessRenderer(); }

void OVI_ExitProcess(int32_t code) {
    fflush(stderr);
    std::exit(code);
}

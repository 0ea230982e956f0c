// The desktop of a host build without SDL2: no window, popups on standard error with their default
// answers, a clipboard in memory and the headless renderer.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "platform/cursors.h"
#include "platform/platform.h"
#include "render/headless_renderer.h"

// Nothing is shown; the popup is only printed. The default answer is returned: OTHER for a plain
// popup, YES for a yes/no popup and OK for the rest, so Cancel is never chosen here.
int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text) {
    fprintf(stderr, "%s: %s\n", caption, text);
    if (level == OV_POPUP_PLAIN) return OV_POPUP_RESULT_OTHER;
    return level == OV_POPUP_YES_NO ? OV_POPUP_RESULT_YES : OV_POPUP_RESULT_OK;
}

void OVI_SystemMessageBox(const char* text, const char* caption) { fprintf(stderr, "%s: %s\n", caption, text); }

bool OVI_CreateAppWindow() {
    // The window is only a non-null address, so checks of ovEngine.window see a created window
    // though none exists. Being static, the address stays valid for the whole run.
    static int window_token;
    ovEngine.window = &window_token;
    ovEngine.application_active = true;
    return true;
}

void OVI_DestroyAppWindow() {
    // The context's copy is cleared as well, so neither keeps the token after destruction.
    ovEngine.window = nullptr;
    ovEngine.context.window = nullptr;
}

void OVI_PumpMessages() {}
void OVI_PumpMouseMoveMessages() {}
void OVI_PrepareCursorTable() {}
void OVI_BuildCursorTable() {}
void OVI_ShowCursorShape(int32_t) {}

namespace {
// Lives only as long as the process. Whatever OVI_ClipboardSetText stores here is what
// OVI_ClipboardGetText copies back.
std::string clipboard_text;
}  // namespace

bool OVI_ClipboardSetText(const char* text) {
    if (!text) return false;
    clipboard_text = text;
    return true;
}

// Each call returns a new malloc'ed copy that the caller frees. Before any set it is "".
char* OVI_ClipboardGetText() { return strdup(clipboard_text.c_str()); }

void OVI_DesktopSize(int32_t* width, int32_t* height) {
    // A fixed desktop size. A null pointer is skipped.
    if (width) *width = 1920;
    if (height) *height = 1080;
}

RendererImplementation* OVI_ChooseRenderer() { return OVI_GetHeadlessRenderer(); }

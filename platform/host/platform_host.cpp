// Stand-ins for the desktop platform in the host build: no window, popups on standard error with
// their default answers, no other instances, a clipboard in memory, dialogs that answer OK.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "platform/cursors.h"
#include "platform/directx_version.h"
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
void OVI_PumpMouseMoveMessages() {}
void OVI_BuildCursorTable() {}
void OVI_ShowCursorShape(int32_t) {}

namespace {
std::string g_clipboard;
char g_edit_buffer[512];
}  // namespace

bool OVI_ClipboardSetText(const char* text) {
    if (!text) return false;
    g_clipboard = text;
    return true;
}

char* OVI_ClipboardGetText() { return strdup(g_clipboard.c_str()); }

const char* OVI_EditValueDialog(const char* title, const char* initial_text) {
    snprintf(g_edit_buffer, sizeof g_edit_buffer, "%s", initial_text ? initial_text : "<insert text here>");
    for (int32_t code = 0; code <= 254; ++code) ov->SetKeyState(code, 0);
    ov->Log("[EDIT VALUE] %s: '%s' (taken as OK)", title ? title : "", g_edit_buffer);
    return g_edit_buffer;
}

// The host build has no DirectX.
bool OVI_DetectDirectXVersion(uint32_t* packed, char* text, size_t text_size) {
    if (packed) *packed = 0;
    if (text && text_size) text[0] = '\0';
    return false;
}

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

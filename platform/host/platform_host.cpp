// Host-build platform pieces that every desktop back end shares: no DirectX, no other instances,
// an "Edit Value" dialog that answers OK, and the process exit. The window, its input, popups and
// the clipboard come from platform/sdl/ when SDL2 is built in, from desktop_headless.cpp otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "platform/directx_version.h"
#include "platform/platform.h"

namespace {
char edit_buffer[512];
}  // namespace

const char* OVI_EditValueDialog(const char* title, const char* initial_text) {
    snprintf(edit_buffer, sizeof edit_buffer, "%s", initial_text ? initial_text : "<insert text here>");
    for (int32_t code = 0; code <= 254; ++code) ov->SetKeyState(code, 0);
    ov->Log("[EDIT VALUE] %s: '%s' (taken as OK)", title ? title : "", edit_buffer);
    return edit_buffer;
}

// The host build has no DirectX.
bool OVI_DetectDirectXVersion(uint32_t* packed, char* text, size_t text_size) {
    if (packed) *packed = 0;
    if (text && text_size) text[0] = '\0';
    return false;
}

bool OVI_ActivateOtherInstance(const char*, const char*) { return false; }
void OVI_ReleaseInstanceMarker() {}

void OVI_ExitProcess(int32_t code) {
    fflush(stderr);
    std::exit(code);
}

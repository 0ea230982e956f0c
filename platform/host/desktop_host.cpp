// Desktop stand-ins of the host build: no shell, no dialogs, no cursor. They answer what
// OVI_HostDesktop() holds and record what was asked, so the string commands run without a desktop.
#include "platform/host/desktop_host.h"

#include <cstdio>

#include "platform/desktop.h"

namespace {

bool CopyAnswer(const std::string& answer, char* out, size_t size) {
    if (!out || size == 0) return false;
    snprintf(out, size, "%s", answer.c_str());
    return !answer.empty();
}

}  // namespace

ovHostDesktop& OVI_HostDesktop() {
    static ovHostDesktop desktop;
    return desktop;
}

intptr_t OVI_ShellOpen(const char* target) {
    // A null target is recorded as "", so every call still adds one entry in order.
    OVI_HostDesktop().opened.push_back(target ? target : "");
    return 42;
}

bool OVI_FileDialog(bool open, const char* filter, char* path, size_t size) {
    ovHostDesktop& desktop = OVI_HostDesktop();
    // The filter and dialog kind are recorded before the cancel check, so tests see what was asked
    // even when the dialog is cancelled.
    desktop.last_filter = filter ? filter : "";
    desktop.last_dialog_open = open;
    if (!desktop.dialog_answers) return false;
    return CopyAnswer(desktop.dialog_path, path, size);
}

void OVI_ClipCursorToWindow(bool confine) { OVI_HostDesktop().cursor_confined = confine; }

bool OVI_ReadMouseDelta(int32_t* delta_x, int32_t* delta_y) {
    *delta_x = OVI_HostDesktop().mouse_delta_x;
    *delta_y = OVI_HostDesktop().mouse_delta_y;
    return true;
}

bool OVI_UserRegion(char* region, size_t size) { return CopyAnswer(OVI_HostDesktop().region, region, size); }
bool OVI_UserName(char* name, size_t size) { return CopyAnswer(OVI_HostDesktop().user_name, name, size); }

void OVI_OsVersionText(char* text, size_t size) { snprintf(text, size, "Windows %u.%u.%u", 10u, 0u, 19045u); }
void OVI_GpuDescription(char* text, size_t size) { snprintf(text, size, "%s", "Host Display Adapter"); }
// The result is dropped; with an empty adapter_id the buffer gets "".
void OVI_AdapterUniqueId(char* text, size_t size) { CopyAnswer(OVI_HostDesktop().adapter_id, text, size); }

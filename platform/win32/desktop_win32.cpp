// Desktop integration on Windows: shell open, the common file dialogs, cursor confinement and
// mouse deltas, region and user name, and the machine identity of the system information record.
#include <windows.h>
#include <commdlg.h>
#include <lmcons.h>
#include <nb30.h>

#include <cstdio>
#include <cstring>

#include "base/automation.h"
#include "base/engine.h"
#include "platform/desktop.h"
#include "system/system_library_win32.h"

namespace {

// The engine's window handle, which may be null; the cursor and mouse functions test it before
// use.
HWND Window() { return static_cast<HWND>(ovEngine.window); }

// Copies text into out, cut to size - 1 bytes and always terminated; null text gives an empty
// string and a null or zero-sized out is left alone.
void CopyCut(const char* text, char* out, size_t size) {
    if (!out || size == 0) return;
    snprintf(out, size, "%s", text ? text : "");
}

}  // namespace

intptr_t OVI_ShellOpen(const char* target) {
    HINSTANCE result = ShellExecuteA(Window(), "open", target, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute's result as an integer: values above 32 mean success, lower ones are error
    // codes.
    return reinterpret_cast<intptr_t>(result);
}

bool OVI_FileDialog(bool open, const char* filter, char* path, size_t size) {
    // Unattended runs never wait for a dialog: it is logged and taken as cancelled.
    if (OVI_Automation().enabled) {
        ov->Log("[FILE DIALOG] %s '%s' (taken as Cancel)", open ? "Open" : "Save", filter ? filter : "");
        return false;
    }
    // Zeroed so the dialog opens with no file name filled in.
    char file[MAX_PATH + 1] = {};  // 260 characters and the terminator
    OPENFILENAMEA dialog;
    memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Window();
    // The filter must be pairs of null-terminated strings ending in an empty string, as the common
    // dialogs expect.
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    // One less than the buffer, so the last byte stays zero.
    dialog.nMaxFile = MAX_PATH;
    // OFN_NOCHANGEDIR keeps the process's current folder as it was after the dialog browses
    // elsewhere.
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | (open ? OFN_FILEMUSTEXIST : 0);
    // The common dialogs load on first use (see system_library_win32.h).
    using FileDialogFunction = decltype(&GetOpenFileNameA);
    FileDialogFunction show = open ? OVI_SystemFunction<FileDialogFunction>("comdlg32.dll", "GetOpenFileNameA")
                                   : OVI_SystemFunction<FileDialogFunction>("comdlg32.dll", "GetSaveFileNameA");
    if (!show) {
        ov->LogLevel(OV_LOG_ERROR, "The file dialog is not available: comdlg32.dll could not be loaded.");
        return false;
    }
    // Cancel and dialog errors both return false and leave path unchanged.
    if (!show(&dialog)) return false;
    CopyCut(file, path, size);
    return true;
}

void OVI_ClipCursorToWindow(bool confine) {
    RECT client;
    // Turning confinement off, having no window or failing to read its client area all free the
    // cursor.
    if (!confine || !Window() || !GetClientRect(Window(), &client)) {
        ClipCursor(nullptr);
        return;
    }
    POINT top_left = {client.left, client.top};
    POINT bottom_right = {client.right, client.bottom};
    // GetClientRect gives client coordinates; ClipCursor needs screen ones.
    ClientToScreen(Window(), &top_left);
    ClientToScreen(Window(), &bottom_right);
    RECT screen = {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
    ClipCursor(&screen);
}

bool OVI_ReadMouseDelta(int32_t* delta_x, int32_t* delta_y) {
    RECT window;
    POINT cursor;
    if (!Window() || !GetWindowRect(Window(), &window) || !GetCursorPos(&cursor)) return false;
    int32_t centre_x = (window.left + window.right) / 2;
    int32_t centre_y = (window.top + window.bottom) / 2;
    // The cursor goes back to the window centre each call, so each delta is the move since the
    // last call; with the window from x 100 to 900 (centre 500) and the cursor at 510, delta_x is
    // 10.
    SetCursorPos(centre_x, centre_y);
    *delta_x = cursor.x - centre_x;
    *delta_y = cursor.y - centre_y;
    return true;
}

bool OVI_UserRegion(char* region, size_t size) {
    char code[16] = {};
    GEOID nation = GetUserGeoID(GEOCLASS_NATION);
    // The region is the user's nation as a two-letter ISO code.
    if (nation == GEOID_NOT_AVAILABLE || GetGeoInfoA(nation, GEO_ISO2, code, sizeof code, 0) <= 0) return false;
    code[sizeof code - 1] = '\0';
    CopyCut(code, region, size);
    return code[0] != '\0';
}

bool OVI_UserName(char* name, size_t size) {
    char user[UNLEN + 1] = {};
    DWORD length = sizeof user;
    if (!GetUserNameA(user, &length)) return false;
    // Forced termination even if the call filled the whole buffer.
    user[UNLEN] = '\0';
    CopyCut(user, name, size);
    return user[0] != '\0';
}

void OVI_OsVersionText(char* text, size_t size) {
    OSVERSIONINFOA version;
    memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A failed call leaves the zeroed fields, giving "Windows 0.0.0".
    GetVersionExA(&version);
#pragma GCC diagnostic pop
    snprintf(text, size, "Windows %u.%u.%u", static_cast<unsigned>(version.dwMajorVersion),
             static_cast<unsigned>(version.dwMinorVersion), static_cast<unsigned>(version.dwBuildNumber));
}

void OVI_GpuDescription(char* text, size_t size) {
    CopyCut("", text, size);
    DISPLAY_DEVICEA device;
    for (DWORD index = 0;; ++index) {
        memset(&device, 0, sizeof device);
        device.cb = sizeof device;
        if (!EnumDisplayDevicesA(nullptr, index, &device, 0)) return;
        device.DeviceString[sizeof device.DeviceString - 1] = '\0';
        // The first display device whose name is shorter than 127 characters wins; without one the
        // text stays empty.
        if (strlen(device.DeviceString) < 127) {
            CopyCut(device.DeviceString, text, size);
            return;
        }
    }
}

void OVI_AdapterUniqueId(char* text, size_t size) {
    CopyCut("", text, size);
    auto netbios = OVI_SystemFunction<decltype(&Netbios)>("netapi32.dll", "Netbios");  // loaded on first use
    if (!netbios) return;
    LANA_ENUM adapters;
    NCB control;
    memset(&adapters, 0, sizeof adapters);
    memset(&control, 0, sizeof control);
    control.ncb_command = NCBENUM;
    control.ncb_buffer = reinterpret_cast<UCHAR*>(&adapters);
    control.ncb_length = sizeof adapters;
    // NCBENUM fills the list of LAN adapter numbers; any failure leaves the text empty.
    if (netbios(&control) != NRC_GOODRET) return;
    // Clamped so a reported length never reads past the lana array.
    int32_t count = adapters.length < MAX_LANA ? adapters.length : MAX_LANA;
    for (int32_t i = 0; i < count; ++i) {
        memset(&control, 0, sizeof control);
        control.ncb_command = NCBRESET;
        control.ncb_lana_num = adapters.lana[i];
        // Each adapter is reset before its status is asked; the reset's result is not checked.
        netbios(&control);

        struct {
            ADAPTER_STATUS status;
            NAME_BUFFER names[30];
        } answer;
        memset(&answer, 0, sizeof answer);
        memset(&control, 0, sizeof control);
        control.ncb_command = NCBASTAT;
        control.ncb_lana_num = adapters.lana[i];
        // A call name of "*" padded with spaces asks for the local adapter's own status.
        memset(control.ncb_callname, ' ', NCBNAMSZ);
        control.ncb_callname[0] = '*';
        control.ncb_buffer = reinterpret_cast<UCHAR*>(&answer);
        control.ncb_length = sizeof answer;
        if (netbios(&control) == NRC_GOODRET) {
            const UCHAR* address = answer.status.adapter_address;
            // The first adapter that answers gives its number and six address bytes as 14 hex
            // digits and a newline.
            snprintf(text, size, "%02x%02x%02x%02x%02x%02x%02x\n", adapters.lana[i], address[0], address[1],
                     address[2], address[3], address[4], address[5]);
            return;
        }
    }
}

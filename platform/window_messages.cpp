// Window messages to events: keys are posted, characters, close requests and file drops go to the
// program at once, mouse input becomes pointer events in program coordinates.
#include "platform/window_messages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/engine.h"
#include "input/events.h"
#include "input/input_lifecycle.h"
#include "render/view.h"

namespace {

bool hot_reload_requested = false;  // F9 in developer mode, until the frame takes it

constexpr int32_t kMouseDevice = 2;  // word 7 of wheel and button events
constexpr size_t kDropPathSize = 512;
constexpr size_t kDropPointSize = 32;
constexpr uintptr_t kVirtualKeyF9 = 0x78;
constexpr uintptr_t kKeyWasDown = 1u << 30;  // bit 30 of a key message: a repeat of a held key

// Hold the last drop's path and point. Events carry pointers into these buffers, so the values
// hold only until the next drop.
char drop_path[kDropPathSize];
char drop_point[kDropPointSize];

uint32_t LowWord(uintptr_t value) { return static_cast<uint32_t>(value & 0xFFFF); }
uint32_t HighWord(uintptr_t value) { return static_cast<uint32_t>((value >> 16) & 0xFFFF); }

ovMessageResult Handled(intptr_t result) { return {true, result}; }
ovMessageResult Default() { return {false, 0}; }

// Word 1 carries the virtual-key code unchanged.
void PostKey(int32_t type, uintptr_t virtual_key) {
    ovEvent event;
    ov->InitEvent(&event, type);
    event.word[1] = static_cast<ovEventWord>(virtual_key);
    OVI_PostWindowEvent(&event);
}

// The program can refuse to close, which leaves the window open. Either way the message counts as
// handled, so the default procedure never destroys the window; ov->Quit ends the run instead.
ovMessageResult Close() {
    ovEvent event;
    ov->InitEvent(&event, OV_EVENT_CLOSE_REQUEST);
    if (OVI_ProcessEvent(&event) == OV_EVENT_RESULT_REFUSE_CLOSE) return Handled(0);
    ov->Quit();
    return Handled(1);
}

// Reinitialises from a copy of the active descriptor's parameters with only the windowed flag
// changed; the descriptor itself is not modified here.
void ReinitializeWindowed(bool windowed) {
    ovParameters parameters = ovEngine.active_descriptor->parameters;
    parameters.windowed = windowed ? 1 : 0;
    ov->ReinitializeWithParameters(parameters);
}

void MouseMove(intptr_t lparam) {
    // The int16_t casts keep positions left of or above the client signed: a low word of 0xFFFB
    // gives x = -5.
    int32_t x = static_cast<int16_t>(LowWord(static_cast<uintptr_t>(lparam)));
    int32_t y = static_cast<int16_t>(HighWord(static_cast<uintptr_t>(lparam)));
    OVI_MapPointToProgram(&x, &y);
    ov->SetKeyState(OV_MOUSE_X, x);
    ov->SetKeyState(OV_MOUSE_Y, y);
    ov->SetAxisValue(OV_MOUSE_X, static_cast<float>(x));
    ov->SetAxisValue(OV_MOUSE_Y, static_cast<float>(y));
    ovEvent event;
    ov->InitEvent(&event, OV_EVENT_MOUSE_MOVE);
    event.word[2] = x;
    event.word[3] = y;
    OVI_PostWindowEvent(&event);
}

void Button(int32_t type, int32_t button, intptr_t lparam) {
    int32_t x = static_cast<int32_t>(LowWord(static_cast<uintptr_t>(lparam)));
    int32_t y = static_cast<int32_t>(HighWord(static_cast<uintptr_t>(lparam)));
    OVI_MapPointToProgram(&x, &y);
    ovEvent event;
    ov->InitEvent(&event, type);
    event.word[2] = x;
    event.word[3] = y;
    event.word[4] = button;
    event.word[7] = kMouseDevice;
    OVI_PostWindowEvent(&event);
}

void Wheel(uintptr_t wparam) {
    // The wheel key state adds up every delta. Example: a delta of 120 puts 0x00780000 in word 4,
    // and -120 lowers the state by 120 and gives 0xFF880000.
    auto delta = static_cast<int16_t>(HighWord(wparam));
    ov->SetKeyState(OV_MOUSE_WHEEL, ov->GetKeyState(OV_MOUSE_WHEEL) + delta);
    ovEvent event;
    ov->InitEvent(&event, OV_EVENT_MOUSE_WHEEL);
    // The position comes from the key states that MouseMove last set, not from this message.
    event.word[2] = ov->GetKeyState(OV_MOUSE_X);
    event.word[3] = ov->GetKeyState(OV_MOUSE_Y);
    // The delta is the upper half of word 4.
    event.word[4] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
    event.word[7] = kMouseDevice;
    OVI_PostWindowEvent(&event);
}

}  // namespace

// Outside developer mode the request is dropped.
void OVI_RequestHotReload() {
    if (ovEngine.developer_mode) hot_reload_requested = true;
}

// Reads and clears the flag, so a request is taken once, however many presses came before the
// poll.
bool OVI_TakeHotReloadRequest() {
    bool requested = hot_reload_requested;
    hot_reload_requested = false;
    return requested;
}

void OVI_MapPointToProgram(int32_t* x, int32_t* y) {
    // Autoscaling first removes the offset, then scales, and each step truncates toward zero.
    // Example: offset 80 and inverse 0.5 turn x = 480 into 400, then 200.
    if (ovEngine.flags.autoscale) {
        *x = static_cast<int32_t>(static_cast<float>(*x) - ovView.autoscale_offset_x);
        *y = static_cast<int32_t>(static_cast<float>(*y) - ovView.autoscale_offset_y);
        *x = static_cast<int32_t>(static_cast<float>(*x) * ovView.autoscale_inverse_x);
        *y = static_cast<int32_t>(static_cast<float>(*y) * ovView.autoscale_inverse_y);
    }
    float zoom = ovView.overlay_zoom;
    // A zoom within 1e-6 of 1 changes nothing, and a zoom of 0 is skipped, which keeps the
    // division defined.
    if (std::fabs(zoom - 1.0f) >= 1e-6f && zoom != 0.0f) {
        float zx = static_cast<float>(*x) - ovView.zoom_offset_x;
        float zy = static_cast<float>(*y) - ovView.zoom_offset_y;
        *x = static_cast<int32_t>(zx / zoom);
        *y = static_cast<int32_t>(zy / zoom);
    }
}

ovMessageResult OVI_HandleWindowMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
        case OV_WM_ERASEBKGND:
            // Reports the background as erased, so Windows never fills it with the class brush.
            return Handled(1);
        case OV_WM_SIZE:
            if (wparam != OV_SIZE_MAXIMIZED || !ov) return Default();
            ov->LogLevel(OV_LOG_SYSTEM, "Window maximized: size %dx%d..", LowWord(static_cast<uintptr_t>(lparam)),
                         HighWord(static_cast<uintptr_t>(lparam)));
            // Maximising switches to full screen through a reinitialisation with windowed cleared.
            ReinitializeWindowed(false);
            return Handled(0);
        case OV_WM_ACTIVATE:
            // The window counts as active only when the low word is nonzero (activated) and the
            // high word is zero (not minimised).
            if (ov) OVI_SetApplicationActive(LowWord(wparam) != 0 && HighWord(wparam) == 0);
            return Default();
        case OV_WM_CLOSE:
            return Close();
        case OV_WM_KEYDOWN:
            // F9 reloads the program library in developer mode (the key still reaches the program).
            if (wparam == kVirtualKeyF9 && (static_cast<uintptr_t>(lparam) & kKeyWasDown) == 0) OVI_RequestHotReload();
            PostKey(OV_EVENT_KEY_DOWN, wparam);
            return Handled(0);
        case OV_WM_KEYUP:
            PostKey(OV_EVENT_KEY_UP, wparam);
            return Handled(0);
        case OV_WM_CHAR: {
            ovEvent event;
            ov->InitEvent(&event, OV_EVENT_CHAR);
            event.word[1] = static_cast<ovEventWord>(wparam & 0xFF);
            OVI_ProcessEvent(&event);
            return Handled(0);
        }
        case OV_WM_SYSKEYDOWN:
            // System keys post no event; only their key state changes, to 3 on press and 0 on
            // release.
            ov->SetKeyState(static_cast<int32_t>(wparam), 3);
            if (wparam == OV_VK_MENU) return Handled(0);  // Alt alone never opens the system menu
            if (wparam == OV_VK_RETURN) {
                // Alt+Enter toggles between windowed and full screen, judged by the active
                // descriptor's flag.
                ReinitializeWindowed(ovEngine.active_descriptor->parameters.windowed == 0);
                return Handled(0);
            }
            return Default();
        case OV_WM_SYSKEYUP:
            ov->SetKeyState(static_cast<int32_t>(wparam), 0);
            return wparam == OV_VK_MENU ? Handled(0) : Default();
        // Mouse messages return Default after posting, so the default procedure still sees them.
        case OV_WM_MOUSEMOVE:
            MouseMove(lparam);
            return Default();
        case OV_WM_LBUTTONDOWN:
        case OV_WM_LBUTTONUP:
            Button(message == OV_WM_LBUTTONDOWN ? OV_EVENT_BUTTON_DOWN : OV_EVENT_BUTTON_UP, OV_MOUSE_BUTTON_LEFT, lparam);
            return Default();
        case OV_WM_RBUTTONDOWN:
        case OV_WM_RBUTTONUP:
            Button(message == OV_WM_RBUTTONDOWN ? OV_EVENT_BUTTON_DOWN : OV_EVENT_BUTTON_UP, OV_MOUSE_BUTTON_RIGHT, lparam);
            return Default();
        case OV_WM_MBUTTONDOWN:
        case OV_WM_MBUTTONUP:
            Button(message == OV_WM_MBUTTONDOWN ? OV_EVENT_BUTTON_DOWN : OV_EVENT_BUTTON_UP, OV_MOUSE_BUTTON_MIDDLE, lparam);
            return Default();
        case OV_WM_XBUTTONDOWN:
        case OV_WM_XBUTTONUP:
            // The high word of wparam names the X button (1 or 2), so these buttons follow the
            // middle button's number.
            Button(message == OV_WM_XBUTTONDOWN ? OV_EVENT_BUTTON_DOWN : OV_EVENT_BUTTON_UP,
                   OV_MOUSE_BUTTON_MIDDLE + static_cast<int32_t>(HighWord(wparam)), lparam);
            return Default();
        case OV_WM_MOUSEWHEEL:
            Wheel(wparam);
            return Default();
        default:
            return Default();
    }
}

void OVI_HandleFileDrop(const char* path, bool has_point, int32_t x, int32_t y) {
    // drop_point is cleared first, so a drop without a known point passes an empty string.
    drop_point[0] = '\0';
    if (has_point) snprintf(drop_point, sizeof drop_point, "%d,%d", x, y);
    // Without a path only drop_point changes, and no event is sent.
    if (!path) return;
    snprintf(drop_path, sizeof drop_path, "%s", path);
    ov->Log("Dropped file '%s'", drop_path);
    // The log shows the path as given, while the event gets forward slashes: "C:\maps\a.map"
    // becomes "C:/maps/a.map".
    for (char* c = drop_path; *c; ++c) {
        if (*c == '\\') *c = '/';
    }
    static const char kTag[] = "FILE_DRAGGED";
    ovEvent event;
    ov->InitEvent(&event, OV_EVENT_NOTIFICATION);
    event.word[1] = reinterpret_cast<ovEventWord>(kTag);
    event.word[2] = reinterpret_cast<ovEventWord>(drop_path);
    event.word[3] = reinterpret_cast<ovEventWord>(drop_point);
    // Sent at once through OVI_ProcessEvent. The tag, path and point pointers stay valid after the
    // call because they point to static storage.
    OVI_ProcessEvent(&event);
}

// The application window on SDL2: created for the requested mode, its events turned into the same
// window messages the Win32 window procedure hands to the portable message handler, so that keys,
// characters, buttons, the wheel, moves and close requests reach the program exactly as on Windows.
// Without a display the engine runs windowless, as the headless host build does.
#include "platform/sdl/window_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/automation.h"
#include "base/engine.h"
#include "platform/cursors.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/window_messages.h"

namespace {

constexpr int32_t kVirtualKeyF4 = 0x73;
constexpr int32_t kVirtualKeyF10 = 0x79;
constexpr int32_t kWheelStep = 120;  // one notch, as Windows reports it

SDL_Window* app_window = nullptr;
bool video_tried = false;
bool video_started = false;
int windowless_token;
std::string memory_clipboard;  // the clipboard while there is no display
SDL_Cursor* cursor_table[kCursorCount];

bool StartVideo() {
    if (video_tried) return video_started;
    video_tried = true;
    // The engine owns Ctrl+C and the close request: SDL must not turn signals into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a display to reach (and no video driver asked for by name) SDL's attempt can only
    // fail, and a failed start keeps what it allocated.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (ov) ov->LogLevel(OV_LOG_SYSTEM, "No display (%s): running without a window.", "DISPLAY is not set");
        return false;
    }
    video_started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video_started) {
        if (ov) ov->LogLevel(OV_LOG_SYSTEM, "No display (%s): running without a window.", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return video_started;
}

intptr_t PointParameter(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

void Send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    if (ov) OVI_HandleWindowMessage(message, wparam, lparam);
}

void Key(const SDL_KeyboardEvent& key, bool down) {
    int32_t virtual_key = OVI_SdlVirtualKey(key.keysym.scancode, key.keysym.sym);
    if (virtual_key == 0) return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool control = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt combinations, Alt itself and F10 are system keys on Windows: Alt+Enter toggles full
    // screen and Alt+F4 asks to close, through the same handler.
    if (alt || virtual_key == OV_VK_MENU || virtual_key == kVirtualKeyF10) {
        Send(down ? OV_WM_SYSKEYDOWN : OV_WM_SYSKEYUP, static_cast<uintptr_t>(virtual_key), 0);
        if (down && alt && virtual_key == kVirtualKeyF4 && !key.repeat) Send(OV_WM_CLOSE, 0, 0);
        return;
    }
    // Bit 30 marks a repeat of a held key, as in the Windows key messages.
    intptr_t repeat = key.repeat ? static_cast<intptr_t>(1) << 30 : 0;
    Send(down ? OV_WM_KEYDOWN : OV_WM_KEYUP, static_cast<uintptr_t>(virtual_key), repeat);
    if (down) {
        int32_t character = OVI_SdlControlCharacter(virtual_key, control);
        if (character) Send(OV_WM_CHAR, static_cast<uintptr_t>(character), 0);
    }
}

// Text arrives as UTF-8; the program's characters are single bytes, so the Latin-1 range passes
// and anything beyond it is left out.
void Text(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t code = *p;
        int extra = code < 0x80 ? 0 : (code >> 5) == 0x6 ? 1 : (code >> 4) == 0xE ? 2 : (code >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        code &= extra == 0 ? 0x7F : (0x3F >> extra);
        ++p;
        bool whole = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        if (whole && code >= 0x20 && code <= 0xFF && code != 0x7F) Send(OV_WM_CHAR, code, 0);
    }
}

void Button(const SDL_MouseButtonEvent& button, bool down) {
    intptr_t point = PointParameter(button.x, button.y);
    switch (button.button) {
        case SDL_BUTTON_LEFT: Send(down ? OV_WM_LBUTTONDOWN : OV_WM_LBUTTONUP, 0, point); break;
        case SDL_BUTTON_RIGHT: Send(down ? OV_WM_RBUTTONDOWN : OV_WM_RBUTTONUP, 0, point); break;
        case SDL_BUTTON_MIDDLE: Send(down ? OV_WM_MBUTTONDOWN : OV_WM_MBUTTONUP, 0, point); break;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2: {
            uintptr_t which = button.button == SDL_BUTTON_X1 ? 1 : 2;
            Send(down ? OV_WM_XBUTTONDOWN : OV_WM_XBUTTONUP, which << 16, point);
            break;
        }
        default: break;
    }
}

void Wheel(const SDL_MouseWheelEvent& wheel) {
    int32_t notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0) return;
    auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelStep));
    Send(OV_WM_MOUSEWHEEL, static_cast<uintptr_t>(delta) << 16, 0);
}

void WindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_CLOSE: Send(OV_WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Send(OV_WM_ACTIVATE, 1, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Send(OV_WM_ACTIVATE, 0, 0); break;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // The window never stays maximised: it goes full screen at the same size instead.
            int width = 0, height = 0;
            SDL_GetWindowSize(app_window, &width, &height);
            SDL_RestoreWindow(app_window);
            Send(OV_WM_SIZE, OV_SIZE_MAXIMIZED, PointParameter(width, height));
            break;
        }
        default: break;
    }
}

void Dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN: Key(event.key, true); break;
        case SDL_KEYUP: Key(event.key, false); break;
        case SDL_TEXTINPUT: Text(event.text.text); break;
        case SDL_MOUSEMOTION: Send(OV_WM_MOUSEMOVE, 0, PointParameter(event.motion.x, event.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN: Button(event.button, true); break;
        case SDL_MOUSEBUTTONUP: Button(event.button, false); break;
        case SDL_MOUSEWHEEL: Wheel(event.wheel); break;
        case SDL_WINDOWEVENT: WindowEvent(event.window); break;
        case SDL_DROPFILE:
            if (ov && event.drop.file) {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                OVI_HandleFileDrop(event.drop.file, true, x, y);
            }
            SDL_free(event.drop.file);
            break;
        default: break;
    }
}

}  // namespace

SDL_Window* OVI_SdlWindow() { return app_window; }

bool OVI_SdlHasDisplay() { return StartVideo(); }

void OVI_SdlApplyWindowMode(int32_t width, int32_t height, bool windowed) {
    if (!app_window) return;
    SDL_SetWindowFullscreen(app_window, windowed ? 0 : SDL_WINDOW_FULLSCREEN);
    SDL_SetWindowSize(app_window, width, height);
    if (windowed) SDL_SetWindowPosition(app_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool OVI_CreateAppWindow() {
    if (ovEngine.window) {
        ov->LogLevel(OV_LOG_SYSTEM, "Window already created.");
        return true;
    }
    ovEngine.application_active = true;
    if (!StartVideo()) {
        ovEngine.window = &windowless_token;
        return true;
    }
    bool windowed = ovEngine.current.windowed != 0;
    int32_t width = ovEngine.current.width;
    int32_t height = ovEngine.current.height;
    const char* title = ovEngine.active_descriptor ? ovEngine.active_descriptor->title : "";
    Uint32 flags = SDL_WINDOW_OPENGL | (windowed ? 0 : SDL_WINDOW_FULLSCREEN);
    app_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!app_window) app_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                               flags & ~SDL_WINDOW_OPENGL);
    if (!app_window) {
        ov->LogLevel(OV_LOG_ERROR, "SDL: %s", SDL_GetError());
        ov->Log("! Orvek FAILED to Create Window.");
        return false;
    }
    ovEngine.window = app_window;
    OVI_SdlSetWindowIcon(app_window);
    SDL_EventState(SDL_DROPFILE, ovEngine.developer_mode ? SDL_ENABLE : SDL_DISABLE);
    SDL_StartTextInput();
    SDL_RaiseWindow(app_window);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = desktop.h = 0;
    ov->LogLevel(OV_LOG_SYSTEM, "Created %swindow (%dx%d) on desktop (%dx%d).", windowed ? "" : "fullscreen ", width,
                 height, desktop.w, desktop.h);
    return true;
}

void OVI_DestroyAppWindow() {
    if (!ovEngine.window) return;
    ovEngine.window = nullptr;
    ovEngine.context.window = nullptr;
    if (!app_window) return;
    ov->LogLevel(OV_LOG_SYSTEM, "Destroying window...");
    SDL_DestroyWindow(app_window);
    app_window = nullptr;
}

void OVI_PumpMessages() {
    if (!video_started) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
}

void OVI_PumpMouseMoveMessages() {
    if (!video_started) return;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0) Dispatch(event);
}

void OVI_PrepareCursorTable() {}  // SDL's cursors are made on the main thread, after the window

void OVI_BuildCursorTable() {
    if (!video_started) return;
    // In the order of the cursor names; SDL has no up arrow or help cursor, the arrow stands in.
    static const SDL_SystemCursor kSystemCursors[kCursorCount] = {
        SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_WAIT,
        SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_NO,
        SDL_SYSTEM_CURSOR_ARROW,
    };
    for (int32_t i = 0; i < kCursorCount; ++i) {
        if (!cursor_table[i]) cursor_table[i] = SDL_CreateSystemCursor(kSystemCursors[i]);
    }
}

void OVI_ShowCursorShape(int32_t index) {
    if (!video_started) return;
    if (index < 0 || index >= kCursorCount) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (!cursor_table[index]) OVI_BuildCursorTable();
    if (cursor_table[index]) SDL_SetCursor(cursor_table[index]);
    SDL_ShowCursor(SDL_ENABLE);
}

void OVI_DesktopSize(int32_t* width, int32_t* height) {
    SDL_DisplayMode desktop = {};
    bool known = StartVideo() && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    if (width) *width = known ? desktop.w : 1920;
    if (height) *height = known ? desktop.h : 1080;
}

bool OVI_ClipboardSetText(const char* text) {
    if (!text) return false;
    if (!video_started) {
        memory_clipboard = text;
        return true;
    }
    return SDL_SetClipboardText(text) == 0;
}

char* OVI_ClipboardGetText() {
    if (!video_started) return strdup(memory_clipboard.c_str());
    char* text = SDL_GetClipboardText();
    char* copy = strdup(text ? text : "");
    SDL_free(text);
    return copy;
}

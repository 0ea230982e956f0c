// The window procedure's translation of window messages into engine events and control states,
// kept free of Win32 so that tests of every build can feed it messages. The Win32 window procedure
// (platform/win32/window_win32.cpp) does the window-system calls around it.
#pragma once

#include <cstdint>

// Message numbers, with the values Win32 gives them.
enum : uint32_t {
    OV_WM_DESTROY = 0x0002,
    OV_WM_SIZE = 0x0005,
    OV_WM_ACTIVATE = 0x0006,
    OV_WM_PAINT = 0x000F,
    OV_WM_CLOSE = 0x0010,
    OV_WM_ERASEBKGND = 0x0014,
    OV_WM_KEYDOWN = 0x0100,
    OV_WM_KEYUP = 0x0101,
    OV_WM_CHAR = 0x0102,
    OV_WM_SYSKEYDOWN = 0x0104,
    OV_WM_SYSKEYUP = 0x0105,
    OV_WM_MOUSEMOVE = 0x0200,
    OV_WM_LBUTTONDOWN = 0x0201,
    OV_WM_LBUTTONUP = 0x0202,
    OV_WM_RBUTTONDOWN = 0x0204,
    OV_WM_RBUTTONUP = 0x0205,
    OV_WM_MBUTTONDOWN = 0x0207,
    OV_WM_MBUTTONUP = 0x0208,
    OV_WM_MOUSEWHEEL = 0x020A,
    OV_WM_XBUTTONDOWN = 0x020B,
    OV_WM_XBUTTONUP = 0x020C,
    OV_WM_DROPFILES = 0x0233,
};
constexpr uintptr_t OV_SIZE_MAXIMIZED = 2;
constexpr uintptr_t OV_VK_RETURN = 0x0D;
constexpr uintptr_t OV_VK_MENU = 0x12;

struct ovMessageResult {
    bool handled;     // false: the message goes on to the default window procedure
    intptr_t result;  // the window procedure's result when handled
};

// Handles close, keyboard, character, mouse, wheel, activation and maximise messages. The caller
// restores a maximised window before passing WM_SIZE and does the rest of the table itself.
ovMessageResult OVI_HandleWindowMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);
// A dropped file: path as the system gave it (null when none) and the drop point, if known.
void OVI_HandleFileDrop(const char* path, bool has_point, int32_t x, int32_t y);
// Window client coordinates to program coordinates (autoscaling and the overlay zoom).
void OVI_MapPointToProgram(int32_t* x, int32_t* y);

// F9 in developer mode (the key handler): the next frame's hot-reload poll (core/hot_reload.h)
// takes the request and reloads the program library.
void OVI_RequestHotReload();
bool OVI_TakeHotReloadRequest();

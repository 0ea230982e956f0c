// Styles, size and position of the application window for a client size and mode.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;  // 0x00CB0000
constexpr DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;                       // 0x00040100
constexpr DWORD kFullScreenStyle = 0x80000008;  // WS_POPUP with the low style bit
constexpr DWORD kFullScreenExStyle = WS_EX_APPWINDOW;

struct ovWindowFrame {
    DWORD style;
    DWORD ex_style;
    int32_t x, y, width, height;  // outer frame
};

// Windowed frames are centred on the screen (a frame taller than the screen moves up by half a
// caption more) and lose their caption when the client fills the desktop; full screen sits at 0, 0.
ovWindowFrame OVI_ComputeWindowFrame(int32_t width, int32_t height, bool windowed);
// The window rectangle of the last full-screen creation.
RECT OVI_FullScreenWindowRectangle();

// The application window (a plain Win32 window), its message pump and the desktop queries.
#include <windows.h>

#include "core/core.h"
#include "log/log.h"
#include "platform/platform.h"
#include "render/renderer.h"

namespace {

constexpr const char* kWindowClass = "OrvekWindowClass";
constexpr DWORD kWindowedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr DWORD kFullScreenStyle = 0x80000008;
constexpr DWORD kFullScreenExStyle = WS_EX_APPWINDOW;

// The close request: the program may refuse it by answering 2 to event 13.
void RequestClose() {
    ovProgramDescriptor* program = ovCore.program;
    if (ovCore.core_ready && program && program->event && program->event(OV_EVENT_CLOSE_REQUEST, 0, 0, 0, 0, 0, 0, 0) == OV_EVENT_RESULT_REFUSE_CLOSE) return;
    ov->Quit();
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ACTIVATEAPP:
            ovCore.application_active = wparam != 0;
            if (ovCore.renderer_ready && ovCore.renderer) ovCore.renderer->SetActive(wparam != 0);
            return 0;
        case WM_CLOSE:
            RequestClose();
            return 0;
        case WM_DESTROY:
            return 0;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
    }
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSA window_class = {};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(102));
    if (!window_class.hIcon) window_class.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    window_class.lpszClassName = kWindowClass;
    return RegisterClassA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool OVI_CreateAppWindow() {
    HINSTANCE instance = static_cast<HINSTANCE>(ovCore.instance);
    if (!instance) instance = GetModuleHandleA(nullptr);
    if (!RegisterWindowClass(instance)) {
        ov->Log("! Orvek FAILED to Create Window.");
        return false;
    }
    bool windowed = ovCore.requested.windowed != 0;
    int32_t width = ovCore.requested.width;
    int32_t height = ovCore.requested.height;
    int32_t screen_width = GetSystemMetrics(SM_CXSCREEN);
    int32_t screen_height = GetSystemMetrics(SM_CYSCREEN);
    DWORD style = windowed ? kWindowedStyle : kFullScreenStyle;
    DWORD ex_style = windowed ? kWindowedExStyle : kFullScreenExStyle;
    if (windowed && (width >= screen_width || height >= screen_height)) style = WS_POPUP;

    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    int32_t outer_width = frame.right - frame.left;
    int32_t outer_height = frame.bottom - frame.top;
    int32_t x = 0, y = 0;
    if (windowed) {
        x = (screen_width - outer_width) / 2;
        y = (screen_height - outer_height) / 2;
        if (y < 0) y -= GetSystemMetrics(SM_CYCAPTION) / 2;
    }
    const char* title = ovCore.active_descriptor ? ovCore.active_descriptor->title : "";
    HWND window = CreateWindowExA(ex_style, kWindowClass, title, style, x, y, outer_width, outer_height, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) {
        ov->Log("! Orvek FAILED to Create Window.");
        return false;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    ovCore.window = window;
    ovCore.application_active = true;
    return true;
}

void OVI_DestroyAppWindow() {
    if (ovCore.window) DestroyWindow(static_cast<HWND>(ovCore.window));
    ovCore.window = nullptr;
    ovCore.context.window = nullptr;
}

void OVI_PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessageA(&message, nullptr, 0, 0) == 0) break;  // the quit message alone ends nothing
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void OVI_BuildCursorTable() {}

void OVI_DesktopSize(int32_t* width, int32_t* height) {
    if (width) *width = GetSystemMetrics(SM_CXSCREEN);
    if (height) *height = GetSystemMetrics(SM_CYSCREEN);
}

// The application window: class, creation for windowed and full-screen modes, the window procedure
// around the portable message handling, the message pumps, file drops and the system cursors.
#include <windows.h>
#include <shellapi.h>

#include "base/engine.h"
#include "platform/cursors.h"
#include "platform/platform.h"
#include "platform/win32/window_frame.h"
#include "system/system.h"
#include "platform/window_messages.h"

namespace {

constexpr const char* kWindowClass = "OrvekWindowClass";
// This is the same number as OV_IDI_APPLICATION in resources.h, and the class uses it for both the
// large and the small icon.
constexpr int kIconResource = 102;
constexpr size_t kDropPathSize = 512;

// Holds one system cursor per shape index, filled by LoadSystemCursors either on the loader thread
// or on the caller's.
HCURSOR cursor_table[kCursorCount];
void* cursor_loader = nullptr;  // the thread of OVI_PrepareCursorTable until the build waits for it
// Outer rectangle of the last full-screen window; a windowed creation leaves it as it was.
RECT full_screen_rectangle;

// Only the first dropped file is passed on, and index 0xFFFFFFFF asks for the count. The drop
// handle is released before the handler runs; the handler gets the path from this stack buffer and
// copies it.
void DropFiles(HDROP drop) {
    POINT point = {};
    bool has_point = DragQueryPoint(drop, &point) != FALSE;
    char path[kDropPathSize] = "";
    bool has_file = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0 &&
                    DragQueryFileA(drop, 0, path, static_cast<UINT>(sizeof path)) > 0;
    DragFinish(drop);
    OVI_HandleFileDrop(has_file ? path : nullptr, has_point, point.x, point.y);
}

// While ov is null only the cases in the switch run, and everything else goes to the default
// procedure.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            // Nothing is painted here, but without validation Windows would keep sending WM_PAINT.
            ValidateRect(window, nullptr);
            return 0;
        case WM_SIZE:
            // The window never stays maximised: it goes full screen at the same size instead.
            if (wparam == SIZE_MAXIMIZED && ov) ShowWindow(window, SW_RESTORE);
            // Falls through to OVI_HandleWindowMessage, which turns the maximise into a
            // full-screen reinitialisation.
            break;
        case WM_DROPFILES:
            if (ov) DropFiles(reinterpret_cast<HDROP>(wparam));
            return 0;
        default:
            break;
    }
    if (ov) {
        ovMessageResult handled = OVI_HandleWindowMessage(message, wparam, lparam);
        if (handled.handled) return handled.result;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    window_class.hIconSm = window_class.hIcon;
    // There is no class cursor: the shape comes only from SetCursor in OVI_ShowCursorShape.
    window_class.hCursor = nullptr;
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(6));
    window_class.lpszClassName = kWindowClass;
    // ERROR_CLASS_ALREADY_EXISTS counts as success, so a window created again after
    // OVI_DestroyAppWindow reuses the class.
    return RegisterClassExA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

ovWindowFrame OVI_ComputeWindowFrame(int32_t width, int32_t height, bool windowed) {
    ovWindowFrame frame = {};
    int32_t screen_width = GetSystemMetrics(SM_CXSCREEN);
    int32_t screen_height = GetSystemMetrics(SM_CYSCREEN);
    if (windowed) {
        frame.style = kWindowedStyle;
        frame.ex_style = kWindowedExStyle;
        // A client as large as the screen in either direction gets a bare popup frame. Example:
        // 1920x1080 on a 1920x1080 screen gives WS_POPUP, AdjustWindowRectEx adds nothing, and the
        // frame sits at 0, 0.
        if (width >= screen_width || height >= screen_height) frame.style = WS_POPUP;
    } else {
        frame.style = kFullScreenStyle;
        frame.ex_style = kFullScreenExStyle;
    }
    RECT rectangle = {0, 0, width, height};
    AdjustWindowRectEx(&rectangle, frame.style, FALSE, frame.ex_style);
    frame.width = rectangle.right - rectangle.left;
    frame.height = rectangle.bottom - rectangle.top;
    if (windowed) {
        frame.x = (screen_width - frame.width) / 2;
        frame.y = (screen_height - frame.height) / 2;
        if (frame.y < 0) frame.y -= GetSystemMetrics(SM_CYCAPTION) / 2;
    }
    return frame;
}

RECT OVI_FullScreenWindowRectangle() { return full_screen_rectangle; }

bool OVI_CreateAppWindow() {
    // A second call keeps the existing window with its size and mode.
    if (ovEngine.window) {
        ov->LogLevel(OV_LOG_SYSTEM, "Window already created.");
        return true;
    }
    HINSTANCE instance = static_cast<HINSTANCE>(ovEngine.instance);
    if (!instance) instance = GetModuleHandleA(nullptr);
    RegisterWindowClass(instance);

    bool windowed = ovEngine.current.windowed != 0;
    int32_t width = ovEngine.current.width;
    int32_t height = ovEngine.current.height;
    ovWindowFrame frame = OVI_ComputeWindowFrame(width, height, windowed);
    const char* title = ovEngine.active_descriptor ? ovEngine.active_descriptor->title : "";
    HWND window = CreateWindowExA(frame.ex_style, kWindowClass, title, frame.style, frame.x, frame.y, frame.width,
                                  frame.height, nullptr, nullptr, instance, nullptr);
    if (!window) {
        ov->Log("! Orvek FAILED to Create Window.");
        return false;
    }
    ovEngine.window = window;
    frame = OVI_ComputeWindowFrame(width, height, windowed);
    MoveWindow(window, frame.x, frame.y, frame.width, frame.height, FALSE);
    SetFocus(window);
    SetForegroundWindow(window);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    SetFocus(window);
    // Only full-screen creations update full_screen_rectangle, which OVI_FullScreenWindowRectangle
    // reads back.
    if (!windowed) {
        RECT rectangle;
        GetWindowRect(window, &rectangle);
        full_screen_rectangle = rectangle;
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Created %swindow (%dx%d) on desktop (%dx%d).", windowed ? "" : "fullscreen ", width,
                 height, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Files can be dropped on the window only in developer mode; otherwise WM_DROPFILES never
    // arrives.
    if (ovEngine.developer_mode) DragAcceptFiles(window, TRUE);
    return true;
}

void OVI_DestroyAppWindow() {
    if (!ovEngine.window) return;
    ov->LogLevel(OV_LOG_SYSTEM, "Destroying window...");
    HWND window = static_cast<HWND>(ovEngine.window);
    // The engine's handles are cleared before DestroyWindow, so code run by messages sent during
    // the destruction finds no window. A second call returns at once.
    ovEngine.window = nullptr;
    ovEngine.context.window = nullptr;
    DestroyWindow(window);
}

void OVI_PumpMessages() {
    MSG message;
    // Drains every message queued for the thread without waiting, so the frame loop never blocks
    // here.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;  // the engine's quit flag ends the loop, not this
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Dispatches only queued mouse moves and leaves other messages for OVI_PumpMessages; moves need no
// TranslateMessage.
void OVI_PumpMouseMoveMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) DispatchMessageA(&message);
}

namespace {

// System cursors are shared objects of the process: any thread may load them.
void LoadSystemCursors() {
    static const LPCSTR kSystemCursors[kCursorCount] = {
        IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,
        IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HELP,
    };
    // A failed load leaves its entry null, and OVI_ShowCursorShape takes that as a reason to load
    // the table again.
    for (int32_t i = 0; i < kCursorCount; ++i) cursor_table[i] = LoadCursorA(nullptr, kSystemCursors[i]);
}

}  // namespace

void OVI_PrepareCursorTable() {
    // Starts the loader thread at most once while none is pending. OVI_BuildCursorTable must join
    // it before the table is read.
    if (!cursor_loader) cursor_loader = sys::StartJoinableThread([](void*) { LoadSystemCursors(); }, nullptr);
}

void OVI_BuildCursorTable() {
    if (cursor_loader) {  // its table is complete once the thread has ended
        sys::WaitForThread(cursor_loader);
        cursor_loader = nullptr;
        return;
    }
    // Without a pending loader the table is loaded here, on the calling thread.
    LoadSystemCursors();
}

void OVI_ShowCursorShape(int32_t index) {
    // An index outside the table hides the cursor.
    if (index < 0 || index >= kCursorCount) {
        SetCursor(nullptr);
        return;
    }
    if (cursor_loader || !cursor_table[index]) OVI_BuildCursorTable();  // never read while it writes
    SetCursor(cursor_table[index]);
}

// Gives the primary screen size in pixels; either pointer may be null to skip that value.
void OVI_DesktopSize(int32_t* width, int32_t* height) {
    if (width) *width = GetSystemMetrics(SM_CXSCREEN);
    if (height) *height = GetSystemMetrics(SM_CYSCREEN);
}

// Popups as Win32 message boxes: on the main thread, or handed to a thread of their own with the
// feature NON_BLOCKING_POPUPS so that the frame loop keeps running; and the process exit.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "platform/platform.h"

namespace {

// A popup handed to its own thread: the caption and text are heap copies that the thread frees, so
// the caller's strings need not outlive the call.
struct ovPopupRequest {
    int32_t level;
    char* caption;
    char* text;
};

// Returns a heap copy that includes the terminator ("abc" takes 4 bytes), or null when malloc
// fails.
char* CopyText(const char* text) {
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

bool NonBlocking() { return ov && ov->HasFeature("NON_BLOCKING_POPUPS"); }

// Blocks until the user answers. Warning and error boxes offer OK and Cancel, and any level other
// than these and plain gets Yes, No and Cancel; Cancel in either ends the process with code -1.
int32_t ShowMessageBox(int32_t level, const char* caption, const char* text) {
    HWND owner = static_cast<HWND>(ovEngine.window);
    // A non-blocking popup or a full-screen window gets the desktop as owner instead of the
    // application window.
    if (NonBlocking() || !ovEngine.current.windowed) owner = GetDesktopWindow();
    switch (level) {
        case OV_POPUP_PLAIN:
            MessageBoxA(owner, text, caption, MB_OK);
            return OV_POPUP_RESULT_OTHER;
        case OV_POPUP_WARNING:
        case OV_POPUP_ERROR: {
            int answer = MessageBoxA(owner, text, caption, MB_OKCANCEL | (level == 1 ? MB_ICONWARNING : MB_ICONERROR));
            if (answer == IDOK) return OV_POPUP_RESULT_OK;
            if (answer == IDCANCEL) OVI_ExitProcess(-1);
            return OV_POPUP_RESULT_OTHER;
        }
        default: {
            int answer = MessageBoxA(owner, text, caption, MB_YESNOCANCEL | MB_ICONERROR);
            if (answer == IDYES) return OV_POPUP_RESULT_YES;
            if (answer == IDNO) return OV_POPUP_RESULT_NO;
            if (answer == IDCANCEL) OVI_ExitProcess(-1);
            return OV_POPUP_RESULT_OTHER;
        }
    }
}

// Runs on the popup thread. Nothing reads its result, and it frees the request and both copies it
// owns.
void OV_CALL ShowOnOwnThread(void* argument) {
    auto* request = static_cast<ovPopupRequest*>(argument);
    ShowMessageBox(request->level, request->caption, request->text);
    free(request->caption);
    free(request->text);
    free(request);
}

}  // namespace

// A null caption or text shows as empty. A popup sent to its own thread returns OTHER at once,
// before the user answers.
int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text) {
    if (!caption) caption = "";
    if (!text) text = "";
    if (ov && !ov->IsMainThread()) {
        // Other threads never show a dialog: the log has the text and the frame shows it later.
        ov->LogLevel(level, "%s", text);
        return OV_POPUP_RESULT_OK;
    }
    if (ovEngine.core_ready && NonBlocking()) {
        auto* request = static_cast<ovPopupRequest*>(malloc(sizeof(ovPopupRequest)));
        if (request) {
            request->level = level;
            request->caption = CopyText(caption);
            request->text = CopyText(text);
            if (request->caption && request->text && ov->CreateThread("Popup", ShowOnOwnThread, request, 0)) {
                return OV_POPUP_RESULT_OTHER;
            }
            // Thread creation or a copy failed, so everything is freed (free ignores null) and the
            // popup blocks on this thread instead.
            free(request->caption);
            free(request->text);
            free(request);
        }
    }
    return ShowMessageBox(level, caption, text);
}

void OVI_SystemMessageBox(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}

// The code becomes the process exit status, so -1 gives 0xFFFFFFFF.
void OVI_ExitProcess(int32_t code) { ExitProcess(static_cast<UINT>(code)); }

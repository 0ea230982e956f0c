// The "Edit Value" dialog (resource dialog 104): a modal multi-line text editor owned by the window.
#include <windows.h>

#include <cstdio>

#include "base/automation.h"
#include "base/engine.h"
#include "platform/platform.h"
#include "platform/win32/resources.h"

namespace {

constexpr int32_t kEditBufferSize = 512;
constexpr int32_t kLastKeyboardCode = 254;

// Shared by OVI_EditValueDialog and the dialog procedure; the returned pointer is this buffer, so
// it holds only until the next call.
char edit_buffer[kEditBufferSize];
char edit_title[kEditBufferSize];

INT_PTR CALLBACK EditValueProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            HWND edit = GetDlgItem(dialog, OV_IDC_EDIT_VALUE_TEXT);
            SetWindowTextA(edit, edit_buffer);
            SetWindowTextA(dialog, edit_title);
            SetFocus(edit);
            // FALSE tells the dialog manager not to move the focus set just above.
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == IDOK) {
                // At most 510 characters come back; an empty control empties the buffer.
                edit_buffer[0] = '\0';
                GetDlgItemTextA(dialog, OV_IDC_EDIT_VALUE_TEXT, edit_buffer, kEditBufferSize - 1);
                EndDialog(dialog, 1);
                return TRUE;
            }
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, 2);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

const char* OVI_EditValueDialog(const char* title, const char* initial_text) {
    // A null initial text shows a placeholder; longer texts are cut to 511 characters.
    snprintf(edit_buffer, sizeof edit_buffer, "%s", initial_text ? initial_text : "<insert text here>");
    snprintf(edit_title, sizeof edit_title, "%s", title ? title : "");
    // Every key state from 0 to 254 is cleared so keys held when the dialog opens do not stay down
    // in the engine.
    for (int32_t code = 0; code <= kLastKeyboardCode; ++code) ov->SetKeyState(code, 0);
    if (OVI_Automation().enabled) {
        ov->Log("[EDIT VALUE] %s: '%s' (taken as OK)", edit_title, edit_buffer);
        return edit_buffer;
    }
    HINSTANCE instance = GetModuleHandleA(nullptr);
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(OV_IDD_EDIT_VALUE), static_cast<HWND>(ovEngine.window),
                                     EditValueProcedure, 0);
    // Only OK (1) returns the text; Cancel (2) and a failed DialogBoxParamA (-1) return null.
    return result == 1 ? edit_buffer : nullptr;
}

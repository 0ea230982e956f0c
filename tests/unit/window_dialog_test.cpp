// The "Edit Value" dialog as a user meets it: opened from resource 104, edited, confirmed or
// cancelled (Windows builds, under Wine in the tests).
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/automation.h"
#include "platform/platform.h"
#include "platform/win32/resources.h"

namespace {

// What the operator thread does to one dialog. It finds the dialog by title and records its style
// and the edit field's starting text. Then it either types new_text and presses OK, or presses
// Cancel.
struct DialogScript {
    DialogScript(const char* title_text, const char* text) : title(title_text), new_text(text) {}
    const char* title;
    const char* new_text;  // null: press Cancel
    std::string seen_text;
    LONG style = 0;
    bool found = false;
};

DWORD WINAPI Operate(void* argument) {
    auto* script = static_cast<DialogScript*>(argument);
    HWND dialog = nullptr;
    // Polls up to 200 times at 25 ms, about five seconds, because the dialog appears only after
    // the main thread has entered the dialog call.
    for (int i = 0; i < 200 && !dialog; ++i) {
        dialog = FindWindowA(nullptr, script->title);
        if (!dialog) Sleep(25);
    }
    // If no window appears, nothing is pressed and found stays false for the test to report.
    if (!dialog) return 0;
    script->found = true;
    script->style = GetWindowLongA(dialog, GWL_STYLE);
    char text[600] = "";
    GetDlgItemTextA(dialog, OV_IDC_EDIT_VALUE_TEXT, text, sizeof text);
    script->seen_text = text;
    if (script->new_text) {
        SetDlgItemTextA(dialog, OV_IDC_EDIT_VALUE_TEXT, script->new_text);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    } else {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

// The operator thread starts first, because OVI_EditValueDialog returns only once the dialog is
// closed. The thread is then waited for and its handle closed before the result is returned.
const char* RunDialog(DialogScript* script, const char* initial) {
    HANDLE thread = CreateThread(nullptr, 0, Operate, script, 0, nullptr);
    const char* result = OVI_EditValueDialog(script->title, initial);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return result;
}

}  // namespace

TEST(EditValueDialog, ShowsTheTextAndReturnsTheEditAfterOkOnly) {
    // Automation is turned off for this test, and the saved settings are put back at its end.
    ovAutomationSettings saved = OVI_Automation();
    ovAutomationSettings interactive = saved;
    interactive.enabled = false;
    OVI_SetAutomation(interactive);

    DialogScript ok("EditValue first", "edited\r\nvalue");
    const char* result = RunDialog(&ok, "start");
    ASSERT_TRUE(ok.found);
    EXPECT_EQ(ok.seen_text, "start");
    // Popup with caption and system menu, as the resource says (the system adds visibility bits).
    EXPECT_EQ(static_cast<DWORD>(ok.style) & 0x80C80000u, 0x80C80000u);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "edited\r\nvalue");

    // At most 510 characters come back.
    std::string long_text(700, 'x');
    DialogScript cut("EditValue long", long_text.c_str());
    result = RunDialog(&cut, nullptr);
    EXPECT_EQ(cut.seen_text, "<insert text here>");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result), std::string(510, 'x'));

    // Cancel returns null even though the field held "kept".
    DialogScript cancel("EditValue cancelled", nullptr);
    EXPECT_EQ(RunDialog(&cancel, "kept"), nullptr);
    EXPECT_TRUE(cancel.found);
    OVI_SetAutomation(saved);
}
#endif

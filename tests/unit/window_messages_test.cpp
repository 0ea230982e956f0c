// The window procedure's message handling fed with messages, SetCursor, DirectX rules, popups under
// the automation switch, and (Windows builds) the clipboard and the window frame.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/automation.h"
#include "base/engine.h"
#include "input_fixture.h"
#include "log/log.h"
#include "platform/cursors.h"
#include "platform/directx_version.h"
#include "platform/platform.h"
#include "platform/window_messages.h"
#include "render/view.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/window_frame.h"
#endif

namespace {

intptr_t Point(int x, int y) { return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF)); }

// Point packs x into the low 16 bits and y into the high 16 bits, the way a mouse message carries
// its position, and keeps only each value's low word; for example Point(-5, 7) gives 0x0007FFFB.
class WindowMessages : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The engine's reinitialize slot is swapped for a recorder after the base setup, so mode
        // changes caused by messages are collected in reinitializations instead of being carried
        // out.
        ovEngine.api.ReinitializeWithParameters = RecordReinitialize;
        reinitializations.clear();
    }
    // Autoscale and the overlay zoom are reset before the base teardown so the next test starts
    // from the defaults.
    void TearDown() override {
        ovEngine.flags.autoscale = false;
        ovView.overlay_zoom = 1.0f;
        InputTest::TearDown();
    }
    // Static and OV_CALL so it fits the slot's function-pointer type; it reaches the recorded list
    // through the static member and always reports success.
    static bool OV_CALL RecordReinitialize(ovParameters parameters) {
        reinitializations.push_back(parameters);
        return true;
    }
    static std::vector<ovParameters> reinitializations;
};
std::vector<ovParameters> WindowMessages::reinitializations;

}  // namespace

// A key down is only queued, so nothing reaches the program until OVI_DispatchQueuedEvents, while
// a character is delivered at once; a close request is answered 0 and leaves the quit flag clear
// when the program refuses it, and 1 with the quit flag set otherwise.
TEST_F(WindowMessages, KeysAreQueuedWhileCharactersAndCloseRequestsGoStraightToTheProgram) {
    EXPECT_TRUE(OVI_HandleWindowMessage(OV_WM_KEYDOWN, 'A', 0).handled);
    EXPECT_TRUE(received.empty());
    // 0x161 keeps only its low byte, so the character arrives as 0x61.
    ovMessageResult character = OVI_HandleWindowMessage(OV_WM_CHAR, 0x161, 0);  // only the byte is kept
    EXPECT_TRUE(character.handled);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].word[0], OV_EVENT_CHAR);
    EXPECT_EQ(received[0].word[1], 0x61);
    // The queued key down is delivered only now, so it lands after the character that was sent
    // later.
    OVI_DispatchQueuedEvents();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].word[0], OV_EVENT_KEY_DOWN);
    EXPECT_EQ(received[1].word[1], 'A');

    answer = OV_EVENT_RESULT_REFUSE_CLOSE;
    ovMessageResult refused = OVI_HandleWindowMessage(OV_WM_CLOSE, 0, 0);
    EXPECT_TRUE(refused.handled);
    EXPECT_EQ(refused.result, 0);
    EXPECT_FALSE(ovEngine.quit_requested.load());
    answer = 0;
    ovMessageResult accepted = OVI_HandleWindowMessage(OV_WM_CLOSE, 0, 0);
    EXPECT_EQ(accepted.result, 1);
    EXPECT_TRUE(ovEngine.quit_requested.load());
    EXPECT_EQ(received.back().word[0], OV_EVENT_CLOSE_REQUEST);
}

// With autoscale on, the expected values fit (60 - 10) * 2 = 100 for x and (100 - 0) * 0.5 = 50
// for y; the move is reported as not handled yet still updates the mouse state.
TEST_F(WindowMessages, MouseMessagesBecomePointerEventsInProgramCoordinates) {
    ovEngine.flags.autoscale = true;
    ovView.autoscale_offset_x = 10.0f;
    ovView.autoscale_offset_y = 0.0f;
    ovView.autoscale_inverse_x = 2.0f;
    ovView.autoscale_inverse_y = 0.5f;
    EXPECT_FALSE(OVI_HandleWindowMessage(OV_WM_MOUSEMOVE, 0, Point(60, 100)).handled);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_X), 100);
    EXPECT_EQ(OV_GetAxisValue(OV_MOUSE_Y), 50.0f);
    ovEngine.flags.autoscale = false;
    // Negative client coordinates (a captured mouse left of the window) stay signed for moves.
    OVI_HandleWindowMessage(OV_WM_MOUSEMOVE, 0, Point(-5, 7));
    // The high word of wParam, 2 here, selects the second extra button, and the same number comes
    // back in word[7].
    OVI_HandleWindowMessage(OV_WM_XBUTTONDOWN, 2u << 16, Point(3, 4));
    OVI_HandleWindowMessage(OV_WM_RBUTTONUP, 0, Point(3, 4));
    // The -240 wheel delta is narrowed to 16 bits before the shift, so it fills only the high word
    // of wParam, as the message carries it.
    OVI_HandleWindowMessage(OV_WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(-240)) << 16, 0);
    OVI_DispatchQueuedEvents();
    // Five events in sending order: the scaled first move, the move to -5, the X2 press, the
    // right-button release and the wheel turn.
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[0].word[0], OV_EVENT_MOUSE_MOVE);
    EXPECT_EQ(received[0].word[2], 100);
    EXPECT_EQ(received[1].word[2], -5);
    // The second move also carries the previous position (100, 50), taken from the scaled first
    // move.
    EXPECT_EQ(received[1].word[5], 100);  // previous position
    EXPECT_EQ(received[1].word[6], 50);
    EXPECT_EQ(received[2].word[0], OV_EVENT_BUTTON_DOWN);
    EXPECT_EQ(received[2].word[4] & 0xFFFF, OV_MOUSE_BUTTON_X2);
    EXPECT_EQ(received[2].word[7], 2);
    EXPECT_EQ(received[3].word[0], OV_EVENT_BUTTON_UP);
    EXPECT_EQ(received[3].word[4] & 0xFFFF, OV_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(received[4].word[0], OV_EVENT_MOUSE_WHEEL);
    EXPECT_EQ(static_cast<int16_t>((received[4].word[4] >> 16) & 0xFFFF), -240);
    // The wheel message's lParam is 0, yet the event reports the last move's x of -5.
    EXPECT_EQ(received[4].word[2], -5);  // at the position of the last move
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_WHEEL), -240);
    // Only a down message was sent for X2, so its key state reads 3.
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_BUTTON_X2), 3);
}

// Alt down and up are taken by the handler, so the system menu never opens, while Alt+F4 (0x73) is
// left to default handling; Alt+Enter and a maximised size each ask for one reinitialization, and
// a plain size asks for none.
TEST_F(WindowMessages, AltNeverOpensTheSystemMenuAndAltEnterOrMaximiseChangesTheMode) {
    ovMessageResult alt = OVI_HandleWindowMessage(OV_WM_SYSKEYDOWN, OV_VK_MENU, 0);
    EXPECT_TRUE(alt.handled);
    EXPECT_EQ(OVI_ControlState(OV_VK_MENU), 3);
    EXPECT_FALSE(OVI_HandleWindowMessage(OV_WM_SYSKEYDOWN, 0x73, 0).handled);  // Alt+F4: default handling
    EXPECT_TRUE(OVI_HandleWindowMessage(OV_WM_SYSKEYUP, OV_VK_MENU, 0).handled);
    EXPECT_EQ(OVI_ControlState(OV_VK_MENU), 0);
    EXPECT_TRUE(reinitializations.empty());

    // Alt+Enter from a windowed start asks for full screen, which gives the first record its
    // windowed 0.
    EXPECT_TRUE(OVI_HandleWindowMessage(OV_WM_SYSKEYDOWN, OV_VK_RETURN, 0).handled);
    // The maximised size carries 800 x 600, which becomes the first record's width.
    EXPECT_TRUE(OVI_HandleWindowMessage(OV_WM_SIZE, OV_SIZE_MAXIMIZED, Point(800, 600)).handled);
    // A size message with wParam 0 is not handled and adds no record, so the count stays at 2.
    EXPECT_FALSE(OVI_HandleWindowMessage(OV_WM_SIZE, 0, Point(800, 600)).handled);
    ASSERT_EQ(reinitializations.size(), 2u);
    EXPECT_EQ(reinitializations[0].windowed, 0);  // toggled from windowed
    EXPECT_EQ(reinitializations[0].width, 800);
    EXPECT_EQ(reinitializations[1].windowed, 0);  // maximised: full screen at the same size
}

// The low word of wParam says active and the high word says minimised; together they count as
// inactive, which also clears key 65 from 3 to 0, while 2 (activated by a click) makes the
// application active.
TEST_F(WindowMessages, ActivationFollowsTheActiveAndMinimisedWords) {
    OV_SetKeyState(65, 3);
    EXPECT_FALSE(OVI_HandleWindowMessage(OV_WM_ACTIVATE, 1u | (1u << 16), 0).handled);  // active but minimised
    EXPECT_FALSE(ovEngine.application_active);
    EXPECT_EQ(OVI_ControlState(65), 0);
    OVI_HandleWindowMessage(OV_WM_ACTIVATE, 2, 0);  // activated by a click
    EXPECT_TRUE(ovEngine.application_active);
}

TEST_F(WindowMessages, ADroppedPathReachesTheProgramWithSlashes) {
    // The strings are static because the handler must stay a captureless lambda to convert to the
    // descriptor's function pointer.
    static std::string tag, path, point;
    descriptor_.event = [](ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord,
                           ovEventWord, ovEventWord, ovEventWord) -> ovEventWord {
        if (type == OV_EVENT_NOTIFICATION) {
            tag = reinterpret_cast<const char*>(w1);
            path = reinterpret_cast<const char*>(w2);
            point = reinterpret_cast<const char*>(w3);
        }
        return 0;
    };
    // The drop is sent as a notification with the tag "FILE_DRAGGED", the path with every
    // backslash turned into a slash, and the point written as "x,y" when the flag is true.
    OVI_HandleFileDrop("C:\\games\\level 1\\map.xml", true, 12, -3);
    EXPECT_EQ(tag, "FILE_DRAGGED");
    EXPECT_EQ(path, "C:/games/level 1/map.xml");
    EXPECT_EQ(point, "12,-3");
    tag.clear();
    OVI_HandleFileDrop(nullptr, false, 0, 0);
    // A null path sends no notification at all, so the tag cleared above stays empty.
    EXPECT_EQ(tag, "");
    std::string long_path(900, 'a');
    OVI_HandleFileDrop(long_path.c_str(), false, 0, 0);
    // A 900-character path arrives cut to 511 characters, and with the flag false the point text
    // is empty.
    EXPECT_EQ(path.size(), 511u);
    EXPECT_EQ(point, "");
}

// Names are matched exactly and by case, so "finger_point" falls back to the arrow; both the name
// "NULL" and a null pointer hide the cursor.
TEST(Cursors, UnknownNamesShowTheArrowAndNullHidesTheCursor) {
    const struct {
        const char* name;
        int32_t shape;
    } cases[] = {
        {"FINGER_POINT", 1}, {"HELP", 12}, {"SIZE_ALL", 10}, {"no such cursor", kCursorArrow},
        {"finger_point", kCursorArrow}, {"NULL", kCursorHidden}, {nullptr, kCursorHidden}, {"ARROW", kCursorArrow},
    };
    for (const auto& c : cases) {
        OV_SetCursor(c.name);
        EXPECT_EQ(OVI_CurrentCursorShape(), c.shape) << (c.name ? c.name : "(null)");
    }
#ifdef _WIN32
    // On Windows the real cursor is checked as well: after the table is built, an unknown name
    // following "WAIT" brings back the system arrow.
    OVI_BuildCursorTable();
    OV_SetCursor("WAIT");
    OV_SetCursor("unknown");
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
#endif
    // While hide_cursor is set, any name, here "IBEAM", gives the hidden shape; the flag and the
    // arrow are then restored for later tests.
    ovEngine.flags.hide_cursor = true;
    OV_SetCursor("IBEAM");
    EXPECT_EQ(OVI_CurrentCursorShape(), kCursorHidden);
    ovEngine.flags.hide_cursor = false;
    OV_SetCursor("ARROW");
}

#ifdef _WIN32
TEST(Cursors, TheTableLoadedAheadOnItsOwnThreadHoldsEverySystemCursor) {
    // The array's order must match the cursor shape indices, because entry i is compared with
    // shape i.
    static const LPCSTR kSystemCursors[kCursorCount] = {
        IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,
        IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HELP,
    };
    OVI_PrepareCursorTable();
    // This call may arrive while the loading thread is still running and waits for it, so the
    // arrow is already correct before OVI_BuildCursorTable.
    OVI_ShowCursorShape(kCursorArrow);  // may come while the thread still loads: it waits for it
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    OVI_BuildCursorTable();
    for (int32_t i = 0; i < kCursorCount; ++i) {
        OVI_ShowCursorShape(i);
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, kSystemCursors[i])) << i;
    }
}
#endif

TEST(DirectXVersion, PackingAndTheRendererLibraryRule) {
    char text[32];
    // The expected values fit major << 16 | minor << 8 | letter number, with a space as 0, b as 2
    // and c as 3: 9.0c gives 0x90003 and 8.1B gives 0x80102, while the text shows the letter in
    // lower case.
    EXPECT_EQ(OVI_PackDirectXVersion(9, 0, 'c', text, sizeof text), 0x90003u);
    EXPECT_STREQ(text, "9.0c");
    EXPECT_EQ(OVI_PackDirectXVersion(9, 0, ' ', text, sizeof text), 0x90000u);
    EXPECT_STREQ(text, "9.0");
    EXPECT_EQ(OVI_PackDirectXVersion(8, 1, 'B', text, sizeof text), 0x80102u);
    EXPECT_STREQ(text, "8.1b");

    const struct {
        const char* library;
        uint32_t version;
        bool allowed;
    } cases[] = {
        {"ri_d3d9.dll", 0x90003, true}, {"ri_d3d9.dll", 0x80102, false}, {"ri_d3d8.dll", 0x80000, true},
        {"ri_d3d8.dll", 0x70001, false}, {"ri_d3d10.dll", 0x90003, false}, {"ri_d3d10.dll", 0x100000, true},
        {"ri_gl.dll", 0, true},
    };
    // Each Direct3D library is paired with a version it accepts and a lower one it refuses, and a
    // non-Direct3D renderer is accepted even with version 0.
    for (const auto& c : cases) EXPECT_EQ(OVI_DirectXAllowsRenderer(c.library, c.version), c.allowed) << c.library;
#ifdef _WIN32
    // Whatever Wine or Windows reports must let the Direct3D 9 renderer run.
    uint32_t version = 0;
    // Detection must succeed on the machine running the test and report at least 9.0, which the
    // Direct3D 9 renderer then accepts.
    ASSERT_TRUE(OVI_DetectDirectXVersion(&version, text, sizeof text));
    EXPECT_GE(version, 0x90000u) << text;
    EXPECT_TRUE(OVI_DirectXAllowsRenderer("ri_d3d9.dll", version));
#endif
}

// With automation enabled, popups return a fixed answer without waiting: plain gives OTHER,
// warning and error give OK, yes/no gives YES, and the edit dialog returns a placeholder text; the
// saved settings are restored at the end so other tests are unaffected.
TEST(Popups, AutomatedRunsLogThePopupAndTakeTheDefaultAnswer) {
    ovAutomationSettings saved = OVI_Automation();
    ovAutomationSettings automated = saved;
    automated.enabled = true;
    OVI_SetAutomation(automated);
    EXPECT_EQ(OVI_ShowPopupDialog(OV_POPUP_PLAIN, "plain", false), OV_POPUP_RESULT_OTHER);
    EXPECT_EQ(OVI_ShowPopupDialog(OV_POPUP_WARNING, "warning", false), OV_POPUP_RESULT_OK);
    EXPECT_EQ(OVI_ShowPopupDialog(OV_POPUP_ERROR, "error", false), OV_POPUP_RESULT_OK);
    EXPECT_EQ(OVI_ShowPopupDialog(OV_POPUP_YES_NO, "question", false), OV_POPUP_RESULT_YES);
    const char* edited = OVI_EditValueDialog("EditValue name", nullptr);
    ASSERT_NE(edited, nullptr);
    EXPECT_STREQ(edited, "<insert text here>");
    OVI_SetAutomation(saved);
}

TEST(Clipboard, SetTextReportsSuccessAndTheTextReadsBack) {
    // A null text is refused; the text read back is a heap copy that the caller releases with
    // free.
    EXPECT_FALSE(OVI_ClipboardSetText(nullptr));
    EXPECT_TRUE(OVI_ClipboardSetText("copied text"));
    char* text = OVI_ClipboardGetText();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "copied text");
    free(text);
    // Setting the empty string succeeds and reads back as an empty string, not as null.
    EXPECT_TRUE(OVI_ClipboardSetText(""));
    text = OVI_ClipboardGetText();
    EXPECT_STREQ(text, "");
    free(text);
}

#ifdef _WIN32
// A windowed frame is wider than its client area because of the border, and it is centred from
// that outer size; a request as wide as the screen gets a bare WS_POPUP at screen width; a
// full-screen frame sits at 0, 0.
TEST(WindowFrame, WindowedFramesAreCentredAndFullScreenSitsInTheCorner) {
    int32_t screen_width = GetSystemMetrics(SM_CXSCREEN);
    int32_t screen_height = GetSystemMetrics(SM_CYSCREEN);
    ovWindowFrame windowed = OVI_ComputeWindowFrame(640, 480, true);
    EXPECT_EQ(windowed.style, 0x00CB0000u);
    EXPECT_EQ(windowed.ex_style, 0x00040100u);
    EXPECT_GT(windowed.width, 640);
    EXPECT_EQ(windowed.x, (screen_width - windowed.width) / 2);
    EXPECT_EQ(windowed.y, (screen_height - windowed.height) / 2);
    ovWindowFrame filling = OVI_ComputeWindowFrame(screen_width, 100, true);
    EXPECT_EQ(filling.style, static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(filling.width, screen_width);
    ovWindowFrame full = OVI_ComputeWindowFrame(1024, 768, false);
    EXPECT_EQ(full.style, 0x80000008u);
    EXPECT_EQ(full.ex_style, 0x00040000u);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
}
#endif

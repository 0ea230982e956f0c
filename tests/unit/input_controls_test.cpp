// Control tables, key names and the event queue with the engine's processing of each event.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "config/key_names.h"
#include "input/input_imp.h"
#include "input/outside_hooks.h"
#include "log/log.h"
#include "input_fixture.h"

namespace {

// Starts from OV_InitEvent so the type and any words past 4 hold their initialised values, then
// sets words 1 to 4; unset arguments stay 0.
ovEvent MakeEvent(int32_t type, ovEventWord w1 = 0, ovEventWord w2 = 0, ovEventWord w3 = 0, ovEventWord w4 = 0) {
    ovEvent event;
    OV_InitEvent(&event, type);
    event.word[1] = w1;
    event.word[2] = w2;
    event.word[3] = w3;
    event.word[4] = w4;
    return event;
}

// Gives a malloc'd copy, so the queue can free engine-event texts after dispatch; a string literal
// in its place could not be freed.
char* HeapText(const char* text) {
    char* copy = static_cast<char*>(malloc(strlen(text) + 1));
    strcpy(copy, text);
    return copy;
}

}  // namespace

// Reading a keyboard code clears bit 0, so 65 reads 3 and then 2, while 510 (MOUSE_BUTTON_LEFT)
// reads 3 both times; codes outside 0..2047 are neither stored nor read.
TEST(ControlTables, ReadsClearThePressOnlyForKeyboardCodesAndStayInsideTheTable) {
    // The control tables are global and outlive each test, so they are reset before and after use.
    OVI_ResetControls();
    OV_SetKeyState(65, 3);
    OV_SetKeyState(510, 3);
    EXPECT_EQ(OV_GetKeyState(65), 3);
    // Bit 0 (the press) went with the first read, and bit 1 (held) remains.
    EXPECT_EQ(OV_GetKeyState(65), 2);
    EXPECT_EQ(OV_GetKeyState(510), 3);
    EXPECT_EQ(OV_GetKeyState(510), 3);

    // -1, 2048 and 100000 lie outside the table: the setters must drop them and the getters return
    // 0 instead of indexing past the end.
    for (int32_t code : {-1, 2048, 100000}) {
        OV_SetKeyState(code, 7);
        OV_SetAxisValue(code, 1.5f);
        EXPECT_EQ(OV_GetKeyState(code), 0) << code;
        EXPECT_EQ(OV_GetAxisValue(code), 0.0f) << code;
    }
    // 2047 is the last slot, so it must still store a value.
    OV_SetAxisValue(2047, -0.25f);
    EXPECT_EQ(OV_GetAxisValue(2047), -0.25f);
    OVI_ResetControls();
}

// Single letters match either case ("q" and "Q" give 81), but other names are case-sensitive;
// GAMEPAD_n_ adds n * 64 to pad 0's code (826 + 128 for pad 2), and only pads 0 to 3 are accepted.
TEST(KeyNames, NamesGiveTheirCodes) {
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"BACK", 8}, {"BACKSPACE", 8}, {"RETURN", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"DOWN", 40},
        {"HELP", 47}, {"NUMPAD7", 103}, {"DIVIDE", 111}, {"7", 55}, {"q", 81}, {"Q", 81}, {"MENU", 300},
        {"MOUSE_WHEEL", 507}, {"MOUSE_BUTTON_LEFT", 510}, {"MOUSE_BUTTON_1", 511}, {"MOUSE_BUTTON_7", 517},
        {"ACCELEROMETER_Z", 1612}, {"VOLUME_DOWN", 1633},
        {"GAMEPAD_0_LEFT_TRIGGER", 801}, {"GAMEPAD_2_BUTTON_A", 826 + 128}, {"GAMEPAD_3_BUTTON_Y", 829 + 192},
        {"GAMEPAD_1_RIGHT_THUMB_Y", 807 + 64},
        // Unknown, out of range, wrong case, cut short: nothing.
        {"GAMEPAD_4_BUTTON_A", 0}, {"gamepad_0_button_a", 0}, {"GAMEPAD_0_button_a", 0}, {"escape", 0},
        {"GAMEPAD_1", 0}, {"GAMEPAD_", 0}, {"GAMEPAD_1_", 0}, {"GAMEPAD__BUTTON_A", 0}, {"GAMEPAD_-1_BUTTON_A", 0},
        {"", 0}, {"?", 0}, {"F1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(OVI_GetControlCode(c.name), c.code) << c.name;
    // A null name gives 0 like any unknown name.
    EXPECT_EQ(OVI_GetControlCode(nullptr), 0);
}

// The header's key constants are the codes the engine's own key names stand for.
TEST(KeyNames, HeaderConstantsMatchTheEngineNames) {
    const struct {
        int32_t constant;
        const char* name;
    } cases[] = {
        {OV_KEY_BACKSPACE, "BACKSPACE"}, {OV_KEY_TAB, "TAB"}, {OV_KEY_CLEAR, "CLEAR"}, {OV_KEY_RETURN, "RETURN"},
        {OV_KEY_SHIFT, "SHIFT"}, {OV_KEY_CONTROL, "CONTROL"}, {OV_KEY_ALT, "ALT"}, {OV_KEY_ESCAPE, "ESCAPE"},
        {OV_KEY_SPACE, "SPACE"}, {OV_KEY_PAGE_UP, "PAGEUP"}, {OV_KEY_PAGE_DOWN, "PAGEDOWN"}, {OV_KEY_END, "END"},
        {OV_KEY_HOME, "HOME"}, {OV_KEY_LEFT, "LEFT"}, {OV_KEY_UP, "UP"}, {OV_KEY_RIGHT, "RIGHT"},
        {OV_KEY_DOWN, "DOWN"}, {OV_KEY_SELECT, "SELECT"}, {OV_KEY_INSERT, "INSERT"}, {OV_KEY_DELETE, "DELETE"},
        {OV_KEY_HELP, "HELP"}, {OV_KEY_0, "0"}, {OV_KEY_9, "9"}, {OV_KEY_A, "A"}, {OV_KEY_Z, "Z"},
        {OV_KEY_NUMPAD_0, "NUMPAD0"}, {OV_KEY_NUMPAD_9, "NUMPAD9"}, {OV_KEY_MULTIPLY, "MULTIPLY"},
        {OV_KEY_ADD, "ADD"}, {OV_KEY_SEPARATOR, "SEPARATOR"}, {OV_KEY_SUBTRACT, "SUBTRACT"},
        {OV_KEY_DECIMAL, "DECIMAL"}, {OV_KEY_DIVIDE, "DIVIDE"}, {OV_KEY_MENU, "MENU"},
        {OV_MOUSE_BUTTON_LEFT, "MOUSE_BUTTON_LEFT"}, {OV_MOUSE_BUTTON_RIGHT, "MOUSE_BUTTON_RIGHT"},
        {OV_GAMEPAD(2, OV_GAMEPAD_BUTTON_A), "GAMEPAD_2_BUTTON_A"},
    };
    for (const auto& c : cases) EXPECT_EQ(OVI_GetControlCode(c.name), c.constant) << c.name;
    // "F1" is not a key name (it returned 0 above), so the function keys are checked only through
    // the OV_KEY_F macro against their constants.
    EXPECT_EQ(OV_KEY_F(1), OV_KEY_F1);
    EXPECT_EQ(OV_KEY_F(12), OV_KEY_F12);
}

// Code 8 has two names and the reverse lookup gives "BACK"; a code with no name (2000) gives an
// empty string, and every code that has a name must look up to the same code.
TEST(KeyNames, CodesGiveNamesThatReadBack) {
    char buffer[64];
    EXPECT_STREQ(OVI_GetControlName(8, buffer, sizeof buffer), "BACK");
    EXPECT_STREQ(OVI_GetControlName(81, buffer, sizeof buffer), "Q");
    EXPECT_STREQ(OVI_GetControlName(826 + 64, buffer, sizeof buffer), "GAMEPAD_1_BUTTON_A");
    EXPECT_STREQ(OVI_GetControlName(2000, buffer, sizeof buffer), "");
    for (int32_t code = 1; code < 2048; ++code) {
        OVI_GetControlName(code, buffer, sizeof buffer);
        // An empty buffer means the code has no name, so there is nothing to read back.
        if (buffer[0]) {
            EXPECT_EQ(OVI_GetControlCode(buffer), code) << buffer;
        }
    }
}

using EventQueue = InputTest;

// With queuing off a window event is processed as soon as it is posted; with it on, events wait
// until OVI_DispatchQueuedEvents and are delivered first in, first out.
TEST_F(EventQueue, WindowEventsWaitForTheFrameOnceQueuingStartsAndArriveInOrder) {
    ovInput.event_queuing = false;
    ovEvent early = MakeEvent(OV_EVENT_KEY_DOWN, 65);
    OVI_PostWindowEvent(&early);
    ASSERT_EQ(received.size(), 1u);  // processed at once
    EXPECT_EQ(OVI_PendingEventCount(), 0);

    ovInput.event_queuing = true;
    for (int32_t code : {66, 67, 68}) {
        ovEvent event = MakeEvent(OV_EVENT_KEY_DOWN, code);
        OVI_PostWindowEvent(&event);
    }
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(OVI_PendingEventCount(), 3);
    OVI_DispatchQueuedEvents();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1].word[1], 66);
    EXPECT_EQ(received[2].word[1], 67);
    EXPECT_EQ(received[3].word[1], 68);
}

// An event posted from inside the handler must wait for the next dispatch; otherwise a handler
// that always posts would keep one dispatch running forever.
TEST_F(EventQueue, EventsPostedDuringDispatchWaitForTheNextFrame) {
    // Static because the lambda must not capture if it is to convert to the plain callback
    // pointer.
    static int posts;
    posts = 0;
    descriptor_.event = [](ovEventWord type, ovEventWord, ovEventWord, ovEventWord, ovEventWord, ovEventWord,
                           ovEventWord, ovEventWord) -> ovEventWord {
        received.push_back({{type}});
        // Only the first delivery posts again, so the second dispatch adds nothing new.
        if (posts++ == 0) {
            ovEvent again = MakeEvent(63);
            OV_PostEvent(&again);
        }
        return 0;
    };
    ovEvent event = MakeEvent(63);
    OV_PostEvent(&event);
    OVI_DispatchQueuedEvents();
    EXPECT_EQ(received.size(), 1u);
    // The event posted during the first dispatch is still waiting.
    EXPECT_EQ(OVI_PendingEventCount(), 1);
    OVI_DispatchQueuedEvents();
    EXPECT_EQ(received.size(), 2u);
}

// After processing, the low byte of word 2 is 1 only when the key's held state changed: the first
// down and the first up give 1, and a repeated down or up gives 0.
TEST_F(EventQueue, KeyEventsReportChangesAndRepeatsKeepThePressReportedOnce) {
    ovEvent down = MakeEvent(OV_EVENT_KEY_DOWN, 65);
    OVI_ProcessEvent(&down);
    EXPECT_EQ(down.word[2] & 0xFF, 1);
    EXPECT_EQ(OV_GetKeyState(65), 3);
    ovEvent repeat = MakeEvent(OV_EVENT_KEY_DOWN, 65);
    OVI_ProcessEvent(&repeat);
    EXPECT_EQ(repeat.word[2] & 0xFF, 0);
    // The repeat did not set bit 0 again, and the read at 160 had cleared it, so the press is
    // reported only once.
    EXPECT_EQ(OV_GetKeyState(65), 2);
    ovEvent up = MakeEvent(OV_EVENT_KEY_UP, 65);
    OVI_ProcessEvent(&up);
    EXPECT_EQ(up.word[2] & 0xFF, 1);
    EXPECT_EQ(OV_GetKeyState(65), 0);
    ovEvent up_again = MakeEvent(OV_EVENT_KEY_UP, 65);
    OVI_ProcessEvent(&up_again);
    EXPECT_EQ(up_again.word[2] & 0xFF, 0);

    // Codes outside 1..2047 change no state but still reach the program.
    received.clear();
    // 0, 2048 and -5 fall outside 1..2047.
    for (ovEventWord code : {0, 2048, -5}) {
        ovEvent odd = MakeEvent(OV_EVENT_KEY_DOWN, code);
        OVI_ProcessEvent(&odd);
    }
    EXPECT_EQ(received.size(), 3u);
    // OVI_ControlState reads the stored state; slot 0 must stay untouched.
    EXPECT_EQ(OVI_ControlState(0), 0);
}

// Processing writes the pointer's previous position into words 5 and 6 (10, 20 from the move).
// Pointer 0 also drives the mouse codes: X reads 30 as a key state and Y reads 40.0 as an axis.
TEST_F(EventQueue, PointerEventsCarryThePreviousPositionAndSetTheMouseAndButtonStates) {
    ovEvent move = MakeEvent(OV_EVENT_MOUSE_MOVE, 0, 10, 20);
    OVI_ProcessEvent(&move);
    ovEvent down = MakeEvent(OV_EVENT_BUTTON_DOWN, 0, 30, 40, OV_MOUSE_BUTTON_LEFT);
    OVI_ProcessEvent(&down);
    EXPECT_EQ(down.word[5], 10);
    EXPECT_EQ(down.word[6], 20);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_X), 30);
    EXPECT_EQ(OV_GetAxisValue(OV_MOUSE_Y), 40.0f);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_BUTTON_LEFT), 3);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_BUTTON_LEFT), 3);  // bit 0 is cleared only for keyboard codes
    EXPECT_EQ(OV_GetKeyState(OV_POINTER_LEFT(0)), 3);

    // A second pointer leaves the mouse alone.
    ovEvent other = MakeEvent(OV_EVENT_BUTTON_DOWN, 3, 7, 8, OV_MOUSE_BUTTON_RIGHT);
    OVI_ProcessEvent(&other);
    // Pointer 3 sets only its own codes: mouse right stays 0 and mouse X keeps 30.
    EXPECT_EQ(OV_GetAxisValue(OV_POINTER_X(3)), 7.0f);
    EXPECT_EQ(OV_GetKeyState(OV_POINTER_RIGHT(3)), 3);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_BUTTON_RIGHT), 0);
    EXPECT_EQ(OV_GetKeyState(OV_MOUSE_X), 30);
}

// Pointer indexes of 14 and above are dropped: the program never hears them and no slot is
// written, although the codes such an index would compute could land in other ranges such as the
// gamepad codes.
TEST_F(EventQueue, PointersBeyondTheTableAreIgnoredWithoutWritingGamePadCodes) {
    for (ovEventWord pointer : {14, 40, 255}) {
        received.clear();
        OVI_ResetControls();
        ovEvent down = MakeEvent(OV_EVENT_BUTTON_DOWN, pointer, 0, 0, OV_MOUSE_BUTTON_LEFT);
        // A nonzero x, so a stray axis write shows up as a nonzero value.
        down.word[2] = 1;
        OVI_ProcessEvent(&down);
        EXPECT_TRUE(received.empty()) << pointer;
        // Every slot is checked, and ASSERT stops at the first stray write.
        for (int32_t code = 0; code < kControlCount; ++code) {
            ASSERT_EQ(OVI_ControlState(code), 0) << "pointer " << pointer << " wrote code " << code;
            ASSERT_EQ(OV_GetAxisValue(code), 0.0f) << "pointer " << pointer << " wrote code " << code;
        }
    }
    // kPointerCount - 1 is the last index still processed, so the limit is exclusive.
    ovEvent last = MakeEvent(OV_EVENT_MOUSE_MOVE, kPointerCount - 1, 5, 6);
    OVI_ProcessEvent(&last);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(OV_GetAxisValue(OV_POINTER_Y(kPointerCount - 1)), 6.0f);
}

// Only events queued through OVI_QueueEngineEvent have their texts freed, and where the texts sit
// depends on the type: 19 in words 2, 3 and 7; 37 in a record at word 3; 38 in word 2 entries of
// three words at word 1; 36 in words 1 to 3.
TEST_F(EventQueue, EngineEventsFreeTheirTextsAndProgramEventsKeepThem) {
    // A program's own event with its own (static) texts: the queue must not free them.
    static const char kProgramText[] = "program owned";
    ovEvent posted = MakeEvent(18, reinterpret_cast<ovEventWord>(kProgramText));
    OV_PostEvent(&posted);
    // Engine-built events with heap texts of every owning type: freed after dispatch (the sanitizer
    // build reports a leak or a double free otherwise).
    ovEvent leaderboard = MakeEvent(19, 1, reinterpret_cast<ovEventWord>(HeapText("error")),
                                    reinterpret_cast<ovEventWord>(HeapText("category")));
    leaderboard.word[7] = reinterpret_cast<ovEventWord>(HeapText("scores"));
    OVI_QueueEngineEvent(&leaderboard);
    // Record layout: two texts, then a number.
    auto* record = static_cast<ovEventWord*>(malloc(3 * sizeof(ovEventWord)));
    record[0] = reinterpret_cast<ovEventWord>(HeapText("id"));
    record[1] = reinterpret_cast<ovEventWord>(HeapText("Local User"));
    record[2] = 7;
    ovEvent friends = MakeEvent(37, 1, 0, reinterpret_cast<ovEventWord>(record));
    OVI_QueueEngineEvent(&friends);
    // Two entries of three words each; the event's word 2 gives the count.
    auto* entries = static_cast<ovEventWord*>(malloc(6 * sizeof(ovEventWord)));
    for (int i = 0; i < 2; ++i) {
        entries[3 * i] = reinterpret_cast<ovEventWord>(HeapText("id"));
        entries[3 * i + 1] = reinterpret_cast<ovEventWord>(HeapText("name"));
        entries[3 * i + 2] = i;
    }
    ovEvent scores = MakeEvent(38, reinterpret_cast<ovEventWord>(entries), 2);
    OVI_QueueEngineEvent(&scores);
    ovEvent download = MakeEvent(36, reinterpret_cast<ovEventWord>(HeapText("a")),
                                 reinterpret_cast<ovEventWord>(HeapText("b")),
                                 reinterpret_cast<ovEventWord>(HeapText("c")));
    OVI_QueueEngineEvent(&download);

    OVI_DispatchQueuedEvents();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_STREQ(kProgramText, "program owned");
    // The program event arrives first, still pointing at its own text.
    EXPECT_EQ(received[0].word[1], reinterpret_cast<ovEventWord>(kProgramText));
}

// Until core_ready is set, OVI_ProcessEvent returns 0 without calling the program; after that it
// returns the callback's answer, here 2.
TEST_F(EventQueue, TheProgramHearsNothingBeforeTheCoreIsReady) {
    ovEngine.core_ready = false;
    ovEvent event = MakeEvent(OV_EVENT_CHAR, 'a');
    EXPECT_EQ(OVI_ProcessEvent(&event), 0);
    EXPECT_TRUE(received.empty());
    ovEngine.core_ready = true;
    answer = 2;
    EXPECT_EQ(OVI_ProcessEvent(&event), 2);
}

TEST_F(EventQueue, TheConsoleToggleKeyNeverReachesTheProgram) {
    int32_t saved_key = ovLog.console_toggle_key;
    // The low byte is compared both with a key-down code and with a character, so both events at
    // 276 and 277 are swallowed, return 0 and leave key 112's state at 0.
    ovLog.console_toggle_key = 0xC000 | 112;  // low byte: F1 as a key, 'p' as a character
    ovEvent key = MakeEvent(OV_EVENT_KEY_DOWN, 112);
    ovEvent character = MakeEvent(OV_EVENT_CHAR, 112);
    ovEvent other = MakeEvent(OV_EVENT_CHAR, 113);
    EXPECT_EQ(OVI_ProcessEvent(&key), 0);
    EXPECT_EQ(OVI_ProcessEvent(&character), 0);
    OVI_ProcessEvent(&other);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].word[1], 113);
    EXPECT_EQ(OVI_ControlState(112), 0);
    // The default key's byte (0xA7) as a signed character matches no key code.
    ovLog.console_toggle_key = 49831;
    ovEvent high = MakeEvent(OV_EVENT_KEY_DOWN, 0xA7);
    OVI_ProcessEvent(&high);
    EXPECT_EQ(received.size(), 2u);
    // ovLog is global, so the key is put back for later tests.
    ovLog.console_toggle_key = saved_key;
}

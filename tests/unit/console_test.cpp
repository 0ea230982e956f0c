// The developer console through the engine's event dispatcher: the input table (what is consumed
// and what still reaches the program), the line editor, submitting, "#N" jumps, browsing, command
// registration and completion, the suggestion line, and what the overlay draws while filtering.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "input/outside_hooks.h"
#include "input_fixture.h"
#include "base/engine.h"
#include "console/console.h"
#include "log/log.h"
#include "platform/platform.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

// The toggle is sent both as a character event and as a key-down code. SetUp installs it into
// ovLog and TearDown puts the earlier value back.
constexpr int32_t kToggle = '`';

// One captured DrawText call. It keeps the position, the formatted text, and the colour and alpha
// that were current at the time, so tests can check column layout and level colours.
struct DrawnText {
    float x, y;
    std::string text;
    float color[4];
};
// g_drawn is filled by RecordText and cleared in SetUp and at the start of every Frame. g_commands
// is filled by Program and cleared in SetUp.
std::vector<DrawnText> g_drawn;
std::vector<std::string> g_commands;  // console-command events the program received

// Stands in for the engine's text drawing. It formats into a 4096-byte buffer, which vsnprintf
// truncates, and records the current colour with the alpha in the fourth slot. It returns 8 units
// per byte, so "[MAIN]>" reports 56; the x positions checked in the drawing tests rely on this
// rule.
float OV_CALL RecordText(ovFont*, float x, float y, const char* format, ...) {
    char buffer[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    DrawnText drawn{x, y, buffer, {}};
    ov->GetColor(drawn.color);
    drawn.color[3] = ov->GetAlpha();
    g_drawn.push_back(drawn);
    return 8.0f * static_cast<float>(strlen(buffer));
}
// Uses the same 8-per-byte width and a fixed height of 20. Either output pointer may be null and
// is then left untouched.
void OV_CALL MeasureText(ovFont*, float* width, float* height, const char* format, ...) {
    char buffer[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (width) *width = 8.0f * static_cast<float>(strlen(buffer));
    if (height) *height = 20.0f;
}
// Uses the same width rule as RecordText, so measured and drawn widths always agree.
float OV_CALL TextWidth(ovFont*, const char* format, ...) {
    char buffer[4096];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return 8.0f * static_cast<float>(strlen(buffer));
}
// With no font and no rectangles, the overlay runs without a renderer. The text hooks ignore the
// font pointer, so a null font is fine here.
ovFont* OV_CALL NoFont(const char*) { return nullptr; }
void OV_CALL NoRectangle(const float*, const float*, const float*, const float*) {}

class Console : public InputTest {
protected:
    // The console flags and the verbose level are set before OVI_StartLog.
    // StaysClosedWhileTheLogIsOff restarts the log with ovLog.console off and shows the console
    // then refuses to open.
    void SetUp() override {
        InputTest::SetUp();
        descriptor_.event = Program;
        saved_toggle_ = ovLog.console_toggle_key;
        ovLog.console_toggle_key = kToggle;
        ovLog.console = true;
        ovLog.logging = false;
        ovLog.verbose_level = OV_LOG_INFO;
        OVI_StartLog();
        g_commands.clear();
        g_drawn.clear();
    }
    // The mutex pointer is read before closing. It is destroyed only when OVI_CloseLog has cleared
    // it, which also covers the fresh mutex made by a test that restarted the log.
    void TearDown() override {
        ovMutex* mutex = OVI_LogMutex();
        OVI_CloseLog();
        if (mutex && !OVI_LogMutex()) ov->DestroyMutex(mutex);
        ovLog.console = false;
        ovLog.console_toggle_key = saved_toggle_;
        InputTest::TearDown();
    }

    // Every event the dispatcher passes on lands here. A console command's text word is copied
    // into a std::string at once, and a null text word is skipped. Forwarding to Record is what
    // makes `received` grow, and Send's delivery check depends on that.
    static ovEventWord OV_CALL Program(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3,
                                       ovEventWord w4, ovEventWord w5, ovEventWord w6, ovEventWord w7) {
        if (type == OV_EVENT_CONSOLE_COMMAND && w1) g_commands.emplace_back(reinterpret_cast<const char*>(w1));
        return Record(type, w1, w2, w3, w4, w5, w6, w7);
    }

    // The event starts zeroed, so unused words read as 0. The code or character goes to word[1],
    // and the optional w4 goes to word[4]; the wheel and button rows use it.
    static ovEvent Event(int32_t type, ovEventWord w1 = 0, ovEventWord w4 = 0) {
        ovEvent event;
        memset(&event, 0, sizeof event);
        event.word[0] = type;
        event.word[1] = w1;
        event.word[4] = w4;
        return event;
    }
    // Through the dispatcher, as a window message would arrive; true when the program saw it.
    static bool Send(ovEvent event) {
        size_t before = received.size();
        OVI_ProcessEvent(&event);
        return received.size() > before;
    }
    // Sends a full press and release. Tests that need the result of the key-down alone call Send
    // directly.
    static void Key(int32_t code) {
        Send(Event(OV_EVENT_KEY_DOWN, code));
        Send(Event(OV_EVENT_KEY_UP, code));
    }
    // Each byte becomes its own character event, cast through uint8_t so bytes above 0x7F stay
    // positive. Multi-byte characters therefore arrive byte by byte, and "\b" and "\r" arrive as
    // characters 8 and 13.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c) Send(Event(OV_EVENT_CHAR, static_cast<uint8_t>(*c)));
    }
    // Sends the toggle only while closed, because a second toggle would close the console again.
    static void Open() {
        if (!OVI_IsConsoleOpen()) Send(Event(OV_EVENT_CHAR, kToggle));
    }
    // Copies the console's line buffer up to its terminator.
    static std::string Line() { return OVI_Console().line; }
    // The offset counts back from the newest entry. At 0 the newest entry sits at the bottom, so
    // size - 1 - Scroll() is the index of the bottom row.
    static int32_t Scroll() { return *OVI_ConsoleScrollOffset(); }
    // Writes the editor state directly, without events, so no suggestion is rebuilt. The
    // suggestion test therefore calls OVI_RebuildConsoleSuggestion itself afterwards.
    static void ClearLine() {
        OVI_Console().line[0] = '\0';
        OVI_Console().cursor = 0;
    }

    int32_t saved_toggle_ = 0;
};

TEST_F(Console, ToggleKeyOpensAndClosesWithoutTypingOrReachingTheProgram) {
    EXPECT_FALSE(Send(Event(OV_EVENT_CHAR, kToggle)));
    EXPECT_TRUE(OVI_IsConsoleOpen());
    EXPECT_EQ(descriptor_.parameters.console_open, 1);
    EXPECT_EQ(Line(), "");
    EXPECT_FALSE(Send(Event(OV_EVENT_KEY_DOWN, kToggle)));  // the key code closes it as well
    EXPECT_FALSE(OVI_IsConsoleOpen());
    EXPECT_EQ(descriptor_.parameters.console_open, 0);
    // Closed, typing reaches the program and not the line.
    EXPECT_TRUE(Send(Event(OV_EVENT_CHAR, 'a')));
    EXPECT_EQ(Line(), "");
}

// Closes the log, destroys its mutex and restarts with the console disabled. TearDown then closes
// this second log and, through its mutex check, destroys the new mutex.
TEST_F(Console, StaysClosedWhileTheLogIsOff) {
    ovMutex* mutex = OVI_LogMutex();
    OVI_CloseLog();
    ov->DestroyMutex(mutex);
    ovLog.console = false;
    OVI_StartLog();
    EXPECT_FALSE(Send(Event(OV_EVENT_CHAR, kToggle)));
    EXPECT_FALSE(OVI_IsConsoleOpen());
}

// The clipboard is filled first so the ctrl+V row has something to paste.
TEST_F(Console, EachRowOfTheInputTableIsConsumedOrPassedOn) {
    OVI_ClipboardSetText("pasted");
    const ovEventWord wheel_up = static_cast<ovEventWord>(120u << 16);
    // ctrl_held is written straight into the console state before each row instead of being driven
    // by key events. This keeps every row independent of the rows before it.
    struct Row {
        const char* what;
        bool ctrl_held;
        ovEvent event;
        bool reaches_program;
    } rows[] = {
        {"character", false, Event(OV_EVENT_CHAR, 'x'), false},
        {"backspace", false, Event(OV_EVENT_CHAR, 8), false},
        {"control character", false, Event(OV_EVENT_CHAR, 1), false},
        {"wheel", false, Event(OV_EVENT_MOUSE_WHEEL, 0, wheel_up), false},
        {"mouse move", false, Event(OV_EVENT_MOUSE_MOVE), false},
        {"button down", false, Event(OV_EVENT_BUTTON_DOWN, 0, 510), false},
        {"button up", false, Event(OV_EVENT_BUTTON_UP, 0, 510), false},
        {"tab", false, Event(OV_EVENT_KEY_DOWN, 9), true},
        {"shift down", false, Event(OV_EVENT_KEY_DOWN, 16), true},
        {"page up", false, Event(OV_EVENT_KEY_DOWN, 33), true},
        {"page down", false, Event(OV_EVENT_KEY_DOWN, 34), true},
        {"end", false, Event(OV_EVENT_KEY_DOWN, 35), true},
        {"home", false, Event(OV_EVENT_KEY_DOWN, 36), true},
        {"left", false, Event(OV_EVENT_KEY_DOWN, 37), true},
        {"right", false, Event(OV_EVENT_KEY_DOWN, 39), true},
        {"delete", false, Event(OV_EVENT_KEY_DOWN, 46), true},
        {"up", false, Event(OV_EVENT_KEY_DOWN, 38), true},
        {"down", false, Event(OV_EVENT_KEY_DOWN, 40), true},
        {"letter key", false, Event(OV_EVENT_KEY_DOWN, 'Q'), true},
        {"V without ctrl", false, Event(OV_EVENT_KEY_DOWN, 'V'), true},
        {"shift up", false, Event(OV_EVENT_KEY_UP, 16), true},
        {"activation", false, Event(OV_EVENT_ACTIVATION, 1), true},
        {"ctrl down", false, Event(OV_EVENT_KEY_DOWN, 17), true},
        {"ctrl+tab", true, Event(OV_EVENT_KEY_DOWN, 9), false},
        {"ctrl+page up", true, Event(OV_EVENT_KEY_DOWN, 33), false},
        {"ctrl+end", true, Event(OV_EVENT_KEY_DOWN, 35), false},
        {"ctrl+home", true, Event(OV_EVENT_KEY_DOWN, 36), false},
        {"ctrl+left", true, Event(OV_EVENT_KEY_DOWN, 37), false},
        {"ctrl+delete", true, Event(OV_EVENT_KEY_DOWN, 46), false},
        {"ctrl+up", true, Event(OV_EVENT_KEY_DOWN, 38), false},
        {"ctrl+down", true, Event(OV_EVENT_KEY_DOWN, 40), false},
        {"ctrl+V", true, Event(OV_EVENT_KEY_DOWN, 'V'), false},
        {"ctrl+C", true, Event(OV_EVENT_KEY_DOWN, 'C'), false},
        {"ctrl+letter", true, Event(OV_EVENT_KEY_DOWN, 'Q'), true},
        {"ctrl up", true, Event(OV_EVENT_KEY_UP, 17), true},
        {"console command", false, Event(OV_EVENT_CONSOLE_COMMAND, 0), true},
    };
    Open();
    // Rows are sent in order to an open console. The character and paste rows change the line, but
    // only delivery is checked here.
    for (const Row& row : rows) {
        OVI_Console().ctrl = row.ctrl_held;
        EXPECT_EQ(Send(row.event), row.reaches_program) << row.what;
    }
    // A final ctrl release, so no held modifier is left behind after the table.
    Send(Event(OV_EVENT_KEY_UP, 17));
}

// Trace: "hello" leaves the cursor at 5, and two lefts bring it to 3. Backspace removes index 2,
// giving "helo" with the cursor at 2. X gives "heXlo" at 3. Home then delete drops 'h', giving
// "eXlo". End then '!' gives "eXlo!" at 5, and \x01 changes nothing.
TEST_F(Console, EditsTheLineAtTheCursor) {
    Open();
    Type("hello");
    Key(37);                    // left
    Key(37);
    Type("\b");                 // deletes the first l
    Type("X");
    Key(36);                    // home
    Key(46);                    // delete
    Key(35);                    // end
    Type("!\x01");              // the control character is ignored
    EXPECT_EQ(Line(), "eXlo!");
    EXPECT_EQ(OVI_Console().cursor, 5);
    Key(39);                    // right at the end stays
    EXPECT_EQ(OVI_Console().cursor, 5);

    // A character of several bytes is one step for the cursor and for backspace.
    ClearLine();
    // These are three bytes with the cursor at byte 3. One left lands on byte 1, so the cursor
    // counts bytes but steps over the two-byte character whole, and one backspace removes both of
    // its bytes.
    Type("a\xC3\xA9");
    Key(37);
    EXPECT_EQ(OVI_Console().cursor, 1);
    Key(35);
    Type("\b");
    EXPECT_EQ(Line(), "a");
}

// 600 typed bytes stop at 511.
TEST_F(Console, TheLineHoldsAtMost511CharactersAndKeepsItsTerminator) {
    Open();
    std::string long_text(600, 'z');
    Type(long_text.c_str());
    EXPECT_EQ(Line().size(), 511u);
    OVI_ClipboardSetText("more text\nsecond line");
    ClearLine();
    // 505 typed bytes plus "more " makes 510, so pasting stops one byte short of the typing limit.
    Type(std::string(505, 'y').c_str());
    OVI_Console().ctrl = true;
    Send(Event(OV_EVENT_KEY_DOWN, 'V'));  // pasting stops at 510 characters
    OVI_Console().ctrl = false;
    EXPECT_EQ(Line(), std::string(505, 'y') + "more ");
    ClearLine();
    OVI_Console().ctrl = true;
    Send(Event(OV_EVENT_KEY_DOWN, 'V'));  // and at the first line break
    OVI_Console().ctrl = false;
    // From an empty line the paste ends at the newline, giving the first clipboard line only.
    EXPECT_EQ(Line(), "more text");
}

// With ctrl held, C copies the line when it is not empty. On an empty line it copies the whole
// history, which starts with the "Logging started" entry written by OVI_StartLog and shows each
// level tag. The caller releases the returned text with free.
TEST_F(Console, CopyTakesTheLineOrTheWholeHistory) {
    Open();
    ov->LogLevel(OV_LOG_WARNING, "careful");
    Type("abc");
    OVI_Console().ctrl = true;
    Send(Event(OV_EVENT_KEY_DOWN, 'C'));
    char* copied = OVI_ClipboardGetText();
    EXPECT_STREQ(copied, "abc");
    free(copied);
    ClearLine();
    Send(Event(OV_EVENT_KEY_DOWN, 'C'));
    OVI_Console().ctrl = false;
    copied = OVI_ClipboardGetText();
    std::string text = copied;
    free(copied);
    EXPECT_NE(text.find("[WARNING] careful"), std::string::npos) << text;
    EXPECT_EQ(text.find("Logging started"), 0u) << text;
}

// "\r" submits. The line is cleared, the text is logged at INFO, and the command event is queued
// until OVI_DispatchQueuedEvents runs.
TEST_F(Console, SubmittingLogsTheLineAndSendsItToTheProgram) {
    Open();
    Type("fps_show 1\r");
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(OVI_LogHistory().back().text, "fps_show 1");
    EXPECT_EQ(OVI_LogHistory().back().level, OV_LOG_INFO);
    EXPECT_TRUE(g_commands.empty()) << "the event waits in the queue for the frame";
    OVI_DispatchQueuedEvents();
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], "fps_show 1");
    // A line with printf directives is text, never a format.
    Type("%s%n%d\r");
    OVI_DispatchQueuedEvents();
    EXPECT_EQ(OVI_LogHistory().back().text, "%s%n%d");
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[1], "%s%n%d");
}

// 40 logged lines give numbered entries. After "#12", the bottom row must be entry number 12, no
// command event may be queued, and the jump must not be added to the recall list.
TEST_F(Console, HashNumberScrollsMessageToTheBottomAndSendsNothing) {
    for (int i = 0; i < 40; ++i) ov->Log("line %d", i);
    Open();
    Type("#12\r");
    OVI_DispatchQueuedEvents();
    EXPECT_TRUE(g_commands.empty());
    const std::deque<ovLogEntry>& history = OVI_LogHistory();
    int32_t bottom = static_cast<int32_t>(history.size()) - 1 - Scroll();
    ASSERT_GE(bottom, 0);
    EXPECT_EQ(history[static_cast<size_t>(bottom)].number, 12);
    // The jump is not kept among the submitted lines.
    Key(38);
    EXPECT_EQ(Line(), "");

    // Out-of-range numbers leave the offset inside the history.
    for (const char* jump : {"#", "#-5", "#0", "#999999", "#99999999999999999999", "#abc"}) {
        Type(jump);
        Type("\r");
        int32_t size = static_cast<int32_t>(OVI_LogHistory().size());
        EXPECT_GE(Scroll(), 0) << jump;
        EXPECT_LT(Scroll(), size) << jump;
    }
    // A number past the newest entry scrolls to the newest, offset 0.
    Type("#999999\r");
    EXPECT_EQ(Scroll(), 0);
}

// The history holds a marker numbered 0 followed by the kept entries 500 to 502. Offsets count
// from the back, so 502→0, 501→1 and 500→2. A number below the kept range (12, -1) lands on the
// oldest slot, 3. A number above the newest (900) lands on 0, and an empty history gives 0.
TEST_F(Console, JumpFindsMessagesByNumberAfterTheHistoryWasTrimmed) {
    std::deque<ovLogEntry> history(4);
    int32_t numbers[] = {0, 500, 501, 502};  // the "..." marker, then what was kept
    for (size_t i = 0; i < 4; ++i) history[i].number = numbers[i];
    struct Case {
        int32_t number, offset;
    } cases[] = {{502, 0}, {501, 1}, {500, 2}, {12, 3}, {-1, 3}, {900, 0}};
    for (const Case& c : cases) EXPECT_EQ(OVI_ConsoleJumpOffset(history, c.number), c.offset) << c.number;
    EXPECT_EQ(OVI_ConsoleJumpOffset(std::deque<ovLogEntry>(), 5), 0);
}

// Up from a draft shows the newest submitted line, and Up at the oldest stays put. Down past the
// newest restores the draft, and further Down stays on it.
TEST_F(Console, UpUpDownRecallsEarlierLinesInOrderAndBack) {
    Open();
    Type("first\r");
    Type("second\r");
    Type("draft");
    EXPECT_TRUE(Send(Event(OV_EVENT_KEY_DOWN, 38))) << "browsing still reaches the program";
    Send(Event(OV_EVENT_KEY_UP, 38));
    EXPECT_EQ(Line(), "second");
    Key(38);
    EXPECT_EQ(Line(), "first");
    Key(38);  // stays at the oldest
    EXPECT_EQ(Line(), "first");
    Key(40);
    EXPECT_EQ(Line(), "second");
    Key(40);  // back to what was being typed
    EXPECT_EQ(Line(), "draft");
    Key(40);
    EXPECT_EQ(Line(), "draft");
    Key(38);
    // Resubmitting appends "second" again instead of merging it, so the list becomes first,
    // second, second. That is why two Ups in a row both show "second".
    Type("\r");  // the recalled line is submitted again; the draft leaves the list
    Key(38);
    EXPECT_EQ(Line(), "second");
    Key(38);
    EXPECT_EQ(Line(), "second");
    Key(38);
    EXPECT_EQ(Line(), "first");
}

// A name is refused when an existing name contains it, ignoring case; empty and null names are
// refused too. A longer name that contains an existing one is accepted. Accepted names keep the
// order they were added in.
TEST_F(Console, CommandsThatAnExistingNameCoversAreRefused) {
    ov->AddConsoleCommand("fps_show", "Shows the frame rate.");
    struct Case {
        const char* name;
        bool added;
    } cases[] = {
        {"fps", false},          // fps_show begins with it
        {"FPS_S", false},        // ignoring case
        {"show", false},         // fps_show contains it
        {"fps_show", false},
        {"fps_show_all", true},  // longer: no existing name covers it
        {"draw_stats", true},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        size_t before = OVI_Console().commands.size();
        // Passing a null help text is allowed; the stored help then compares equal to "", as
        // commands[3] shows.
        ov->AddConsoleCommand(c.name, nullptr);
        EXPECT_EQ(OVI_Console().commands.size(), before + (c.added ? 1 : 0)) << (c.name ? c.name : "null");
    }
    // The command route returns null both when it adds and when it refuses. Only the names list
    // shows which happened.
    EXPECT_EQ(ov->Command("Console_AddCommand", "sprites"), nullptr);
    EXPECT_EQ(ov->Command("Console_AddCommand", "draw"), nullptr);  // refused: draw_stats
    std::vector<std::string> names;
    for (const ovConsoleCommand& command : OVI_Console().commands) names.push_back(command.name);
    EXPECT_EQ(names, (std::vector<std::string>{"fps_show", "fps_show_all", "draw_stats", "sprites"}));
    EXPECT_EQ(OVI_Console().commands[0].help, "Shows the frame rate.");
    EXPECT_EQ(OVI_Console().commands[3].help, "");
}

// With several matches, every occurrence of the typed text in each name is wrapped in the two
// colour markers, and each name is followed by a space.
TEST_F(Console, SuggestionHighlightsTypedTextInEveryMatchingName) {
    ov->AddConsoleCommand("error_test", "Logs an error.");
    ov->AddConsoleCommand("show_errors", "Lists the errors.");
    ov->AddConsoleCommand("reload", "Reloads |the| shaders.");
    Open();
    Type("err");
    EXPECT_EQ(OVI_Console().suggestion,
              "Autocomplete (tab): |#ffaa55|err|#ffffff|or_test show_|#ffaa55|err|#ffffff|ors ");
    struct Case {
        const char* typed;
        const char* suggestion;
    } cases[] = {
        // Case-blind prefix only: the one match brings its help text.
        {"ERR", "Autocomplete (tab): |#ffaa55|err|#ffffff|or_test \n\nLogs an error."},
        {"er", "Autocomplete (tab): |#ffaa55|er|#ffffff|ror_test \n\nLogs an error."},
        {"rel", "Autocomplete (tab): |#ffaa55|rel|#ffffff|oad \n\nReloads ||the|| shaders."},
        {"show_errors", "Autocomplete (tab): |#ffaa55|show_errors|#ffffff| \n\nLists the errors."},
        {"zzz", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        ClearLine();
        Type(c.typed);
        // Rebuilt by hand because ClearLine changes the line without going through the editor.
        OVI_RebuildConsoleSuggestion();
        EXPECT_EQ(OVI_Console().suggestion, c.suggestion) << c.typed;
    }
}

// Forty long names overflow 511 bytes, so the list is cut after a whole name and ends on a space.
TEST_F(Console, SuggestionAndHighlightStayWithinTheirBoundOnWholeCharacters) {
    std::vector<ovConsoleCommand> commands;
    for (int i = 0; i < 40; ++i) {
        char name[64];
        snprintf(name, sizeof name, "cmd_%02d_with_a_rather_long_name", i);
        commands.push_back({name, ""});
    }
    std::string text = OVI_ConsoleSuggestionText(commands, "cmd");
    EXPECT_LE(text.size(), 511u);
    EXPECT_EQ(text.back(), ' ') << "whole names only";
    std::string help;
    // The help is made only of two-byte characters. If no character is split, the total length has
    // the same parity as the header before the help.
    for (int i = 0; i < 400; ++i) help += "\xC3\xA9";  // 800 bytes of two-byte characters
    text = OVI_ConsoleSuggestionText({{"only", help}}, "on");
    EXPECT_LE(text.size(), 511u);
    EXPECT_EQ(text.size() % 2, std::string("Autocomplete (tab): |#ffaa55|on|#ffffff|ly \n\n").size() % 2)
        << "no character cut in half";
    std::string line;
    // Each repeat is "tex" plus a two-byte character, 1500 bytes in all, so the highlighted copy
    // must be cut. The first 23 bytes are 9 for the marker, 3 for "tex", 9 for the closing marker
    // and 2 for the character. The copy must end on a whole character.
    for (int i = 0; i < 300; ++i) line += "tex\xC3\xA9";
    std::string highlighted = OVI_ConsoleHighlight(line.c_str(), "tex", "|#1199ff|", "|#ffffff|", 511);
    EXPECT_LE(highlighted.size(), 511u);
    EXPECT_EQ(highlighted.compare(0, 23, "|#1199ff|tex|#ffffff|\xC3\xA9"), 0);
    EXPECT_EQ(highlighted.substr(highlighted.size() - 2), "\xC3\xA9");
    // With no match text nothing is highlighted, but '|' is still doubled.
    EXPECT_EQ(OVI_ConsoleHighlight("a|b", nullptr, "", "", 511), "a||b");
    // The expected 1 rather than 2 keeps the two-byte character after 'a' whole.
    EXPECT_EQ(OVI_Utf8Prefix("a\xC3\xA9", 3, 2), 1u);
}

TEST_F(Console, TabCompletesTheLineAndKeepsPassingTheKeyOn) {
    ov->AddConsoleCommand("error_test", nullptr);
    ov->AddConsoleCommand("show_errors", nullptr);
    Open();
    // The cursor lands at 11, the length of "show_errors". Tab still reaches the program.
    Type("rors");  // no name begins with it: the first containing it
    EXPECT_TRUE(Send(Event(OV_EVENT_KEY_DOWN, 9)));
    EXPECT_EQ(Line(), "show_errors");
    EXPECT_EQ(OVI_Console().cursor, 11);
    ClearLine();
    // Completion ignores case here, and submitting sends the completed name.
    Type("ERR");
    Key(9);
    EXPECT_EQ(Line(), "error_test");
    Type("\r");
    OVI_DispatchQueuedEvents();
    EXPECT_EQ(g_commands, std::vector<std::string>{"error_test"});
}

// Four workers each add 100 names. All names are nine characters long and all differ, so none
// contains another and all 400 must be accepted. Meanwhile the main thread types, completes,
// submits and dispatches, and none of that may register extra commands.
TEST_F(Console, AddConsoleCommandFromSeveralThreads) {
    struct Work {
        static void OV_CALL Add(void* argument) {
            // The worker index travels through the void* argument and is read back as an integer.
            int32_t thread = static_cast<int32_t>(reinterpret_cast<intptr_t>(argument));
            for (int32_t i = 0; i < 100; ++i) {
                char name[32];
                snprintf(name, sizeof name, "t%d_cmd%03d", thread, i);
                ov->AddConsoleCommand(name, "added by a worker");
                if (i % 10 == 0) ov->Log("worker %d at %d", thread, i);
            }
        }
    };
    Open();
    for (intptr_t thread = 0; thread < 4; ++thread) {
        ASSERT_NE(ov->CreateThread("adder", Work::Add, reinterpret_cast<void*>(thread), 0), nullptr);
    }
    // Meanwhile the main thread types, completes and submits.
    for (int32_t round = 0; round < 50; ++round) {
        Type("t1_cmd0");
        Key(9);
        Type("\r");
        OVI_DispatchQueuedEvents();
    }
    while (OVI_LiveThreadCount() > 0) sys::SleepMilliseconds(1);
    EXPECT_EQ(OVI_Console().commands.size(), 400u);
    // The same name in two letter cases is expected to give the same lookup result.
    EXPECT_EQ(OVI_FindConsoleCommand("t3_cmd099"), OVI_FindConsoleCommand("T3_CMD099"));
}

class ConsoleDrawing : public Console {
protected:
    // Console::SetUp runs first. The engine's text, font and rectangle hooks are then pointed at
    // the recorders above.
    void SetUp() override {
        Console::SetUp();
        ovEngine.api.DrawText = RecordText;
        ovEngine.api.GetTextSize = MeasureText;
        ovEngine.api.GetTextWidth = TextWidth;
        ovEngine.api.GetFont = NoFont;
        ovEngine.api.DrawRectangle = NoRectangle;
    }
    // Opens the console fully and draws one frame; returns the history texts drawn, top first.
    std::vector<DrawnText> Frame() {
        // Only texts at x beyond 110 are kept. The number, time and thread columns are drawn at
        // 10, 60 and 110, so what remains are the message texts.
        Open();
        g_drawn.clear();
        OVI_ConsoleOverlay(1.0f);
        std::vector<DrawnText> texts;
        for (const DrawnText& drawn : g_drawn) {
            if (drawn.x > 110.0f) texts.push_back(drawn);
        }
        return texts;
    }
};

// One line at each level, so the colours can be told apart.
TEST_F(ConsoleDrawing, FilterListsOnlyMatchingLinesWithTheMatchesHighlighted) {
    ov->Log("loading texture atlas");
    ov->LogLevel(OV_LOG_WARNING, "texture tex missing");
    ov->LogLevel(OV_LOG_ERROR, "sound failed");
    ov->LogLevel(OV_LOG_SYSTEM, "system line");
    std::vector<DrawnText> all = Frame();
    ASSERT_GE(all.size(), 4u);
    // Bottom up: the newest line lowest, each in its level colour.
    const DrawnText& system = all[0];
    EXPECT_EQ(system.text, "[SYSTEM] system line");
    // SYSTEM is drawn as RGB {0,1,0}, ERROR as {1,0,0} and WARNING as {1,1,0}. The larger y of
    // all[0] puts the newest line below the one before it.
    EXPECT_EQ(std::vector<float>(system.color, system.color + 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(all[1].text, "[ERROR] sound failed");
    EXPECT_EQ(std::vector<float>(all[1].color, all[1].color + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(std::vector<float>(all[2].color, all[2].color + 3), (std::vector<float>{1, 1, 0}));
    EXPECT_GT(all[0].y, all[1].y);

    // The typed line acts as the filter. Only messages containing "tex" are drawn, with every
    // occurrence highlighted. The level tag itself is not highlighted, and INFO lines carry no
    // tag.
    Type("tex");
    std::vector<DrawnText> filtered = Frame();
    std::vector<std::string> texts;
    for (const DrawnText& drawn : filtered) texts.push_back(drawn.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"[WARNING] |#1199ff|tex|#ffffff|ture |#1199ff|tex|#ffffff| missing",
                                               "loading |#1199ff|tex|#ffffff|ture atlas"}));
}

// The three texts drawn just before the message are its number, time and thread columns. The
// message x is 110 + 8 × 7 (the width of "[MAIN]>") × 0.9 + 10, which is 170.4.
TEST_F(ConsoleDrawing, ColumnsShowNumberTimeAndThread) {
    ov->Log("hello");
    Frame();
    size_t at = 0;
    while (at < g_drawn.size() && g_drawn[at].text != "hello") ++at;
    ASSERT_TRUE(at >= 3 && at < g_drawn.size());
    const ovLogEntry& entry = OVI_LogHistory().back();
    char number[32], time[32];
    snprintf(number, sizeof number, "#%.4d: ", entry.number);
    snprintf(time, sizeof time, "[%.2d:%.2d]", entry.time.hour, entry.time.minute);
    EXPECT_EQ(g_drawn[at - 3].text, number);
    EXPECT_EQ(g_drawn[at - 3].x, 10.0f);
    EXPECT_EQ(g_drawn[at - 2].text, time);
    EXPECT_EQ(g_drawn[at - 2].x, 60.0f);
    EXPECT_EQ(g_drawn[at - 1].text, "[MAIN]>");
    EXPECT_EQ(g_drawn[at - 1].x, 110.0f);
    EXPECT_FLOAT_EQ(g_drawn[at].x, 110.0f + 8.0f * 7.0f * 0.9f + 10.0f);  // 10 pixels after the thread tag
}

// The button press starts the drag, but the scroll only changes inside Frame, which reads the
// pointer position. With 200 lines, y 0 must scroll more than 100 entries back.
TEST_F(ConsoleDrawing, PointerDragScrollsAndAFlatProgramDividesByNothing) {
    for (int i = 0; i < 200; ++i) ov->Log("line %d", i);
    Open();
    Send(Event(OV_EVENT_BUTTON_DOWN, 0, 510));
    ov->SetKeyState(OV_MOUSE_X, descriptor_.parameters.width - 3);
    ov->SetKeyState(OV_MOUSE_Y, 0);  // top of the panel: the oldest lines
    Frame();
    int32_t top = Scroll();
    EXPECT_GT(top, 100);
    EXPECT_LE(top, static_cast<int32_t>(OVI_LogHistory().size()));
    ov->SetKeyState(OV_MOUSE_Y, 480);  // the bottom of an 800x600 program's panel: the newest
    Frame();
    EXPECT_EQ(Scroll(), 0);
    // Program heights of 0 and 1 must still keep the offset within the history.
    for (int32_t height : {0, 1}) {
        descriptor_.parameters.height = height;
        ov->SetKeyState(OV_MOUSE_Y, 0);
        Frame();
        EXPECT_GE(Scroll(), 0);
        EXPECT_LE(Scroll(), static_cast<int32_t>(OVI_LogHistory().size()));
    }
    // Releasing the button ends the drag, so later tests start with no drag in progress.
    Send(Event(OV_EVENT_BUTTON_UP, 0, 510));
}

}  // namespace

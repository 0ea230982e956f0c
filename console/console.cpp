// The console's input: the toggle, the input line and its keys, submitting lines, browsing the
// lines submitted before, console commands and their completion. Input runs on the main thread;
// whatever other threads reach (the command list, the submitted lines, the suggestion and the scroll
// offset the log moves) is touched under the log's "OV_CONSOLE" mutex.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "console/console.h"
#include "input/events.h"
#include "input/outside_hooks.h"
#include "log/log.h"
#include "platform/platform.h"

namespace {

// Letters are their capitals among the key codes (OV_KEY_A..OV_KEY_Z).
constexpr int32_t kKeyC = 'C';
constexpr int32_t kKeyV = 'V';
// InsertAt compares the new length with this, so a paste stops at the first character that would
// take the line past 510 bytes.
constexpr size_t kPasteLimit = 510;  // pasting stops once the line holds this many characters

// Holds the log's console mutex for the life of a scope and releases it on exit. When OVI_LogMutex
// returns null it does nothing. Copying is deleted so that each lock is released once.
class ConsoleLock {
public:
    ConsoleLock() : mutex_(OVI_LogMutex()) {
        if (mutex_) ov->LockMutex(mutex_);
    }
    ~ConsoleLock() {
        if (mutex_) ov->UnlockMutex(mutex_);
    }
    ConsoleLock(const ConsoleLock&) = delete;
    ConsoleLock& operator=(const ConsoleLock&) = delete;

private:
    ovMutex* mutex_;
};

ovConsoleState& C() { return OVI_Console(); }
int32_t LineLength() { return static_cast<int32_t>(strlen(C().line)); }

// UTF-8 continuation bytes have the top two bits 10.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// Steps back one byte, then past continuation bytes to the lead byte. For "aé" (bytes 61 C3 A9) a
// cursor at 3 moves to 1; at 0 it stays 0.
int32_t PreviousCharacter(int32_t at) {
    while (at > 0 && IsContinuation(C().line[--at])) {}
    return at;
}
// Moves one byte forward, then past continuation bytes, never beyond the line's end. From 1 in
// "aé" it moves to 3.
int32_t NextCharacter(int32_t at) {
    int32_t length = LineLength();
    if (at < length) ++at;
    while (at < length && IsContinuation(C().line[at])) ++at;
    return at;
}

// Removes bytes [from, to) by moving the tail, terminator included. A cursor inside the range
// moves to from; one after it shifts left, e.g. erasing 1..3 moves a cursor at 5 to 3.
void EraseRange(int32_t from, int32_t to) {
    if (to <= from) return;
    char* line = C().line;
    memmove(line + from, line + to, strlen(line + to) + 1);
    if (C().cursor > from) C().cursor = C().cursor >= to ? C().cursor - (to - from) : from;
}

// Inserts one character at the cursor while the line (terminator included) still fits the buffer.
bool InsertAt(const char* bytes, size_t count, size_t limit) {
    size_t length = strlen(C().line);
    // When the result would exceed limit bytes the line is left unchanged and false is returned.
    // Callers pass limits that leave room for the terminator.
    if (length + count > limit) return false;
    char* at = C().line + C().cursor;
    // The tail from the cursor, terminator included, shifts right by count before the bytes go in.
    memmove(at + count, at, length - static_cast<size_t>(C().cursor) + 1);
    memcpy(at, bytes, count);
    C().cursor += static_cast<int32_t>(count);
    return true;
}

// The text is cut to the largest prefix that fits the line buffer without splitting a UTF-8
// character, and the cursor goes to its end.
void SetLine(const std::string& text) {
    size_t length = OVI_Utf8Prefix(text.c_str(), text.size(), OV_CONSOLE_LINE_SIZE - 1);
    memcpy(C().line, text.data(), length);
    C().line[length] = '\0';
    C().cursor = static_cast<int32_t>(length);
}

void AddScroll(int32_t delta) {
    ConsoleLock lock;
    int32_t* offset = OVI_ConsoleScrollOffset();
    // The sum is computed in 64 bits and then clamped to 0..INT32_MAX, so paging down by 10 from 3
    // stops at 0 rather than wrapping.
    int64_t value = static_cast<int64_t>(*offset) + delta;
    *offset = static_cast<int32_t>(value < 0 ? 0 : value > INT32_MAX ? INT32_MAX : value);
}

void SetScroll(int32_t value) {
    ConsoleLock lock;
    *OVI_ConsoleScrollOffset() = value < 0 ? 0 : value;
}

// The caller must hold the console lock. The first pass accepts a name beginning with text,
// ignoring ASCII case. Failing that, the first name containing text exactly is taken. Empty text
// matches the first command. With commands "Show_FPS" and "fps", "FP" gives 1 and "how" gives 0.
int32_t FindCommandLocked(const char* text) {
    const std::vector<ovConsoleCommand>& commands = C().commands;
    size_t length = strlen(text);
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string& name = commands[i].name;
        if (name.size() < length) continue;
        bool same = true;
        for (size_t k = 0; k < length && same; ++k) {
            char a = name[k], b = text[k];
            if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].name.find(text) != std::string::npos) return static_cast<int32_t>(i);
    }
    return -1;
}

void CompleteCommand() {
    // Completion is skipped when the low byte of the console toggle key is Tab.
    if ((ovLog.console_toggle_key & 0xFF) == OV_KEY_TAB) return;
    std::string name;
    {
        ConsoleLock lock;
        int32_t index = FindCommandLocked(C().line);
        if (index < 0) return;
        // The name is copied under the lock and the line is set after releasing it.
        name = C().commands[static_cast<size_t>(index)].name;
    }
    SetLine(name);
}

// Up shows the next older line, Down the next newer one; the line being typed when browsing
// began waits at the newest end of the list until the line is submitted.
void Browse(bool older) {
    std::string shown;
    {
        ConsoleLock lock;
        std::vector<std::string>& history = C().history;
        // The first Up pushes the current line onto the history and starts from it. A Down before
        // any Up does nothing.
        if (!C().browsing) {
            if (!older) return;
            history.emplace_back(C().line);
            C().browsing = true;
            C().browse_index = static_cast<int32_t>(history.size()) - 1;
        }
        int32_t last = static_cast<int32_t>(history.size()) - 1;
        // For history [a, b] with "c" typed, the first Up appends "c" at index 2 and then steps to
        // 1, showing "b".
        if (older && C().browse_index > 0) --C().browse_index;
        if (!older && C().browse_index < last) ++C().browse_index;
        if (C().browse_index > last) C().browse_index = last;
        shown = history[static_cast<size_t>(C().browse_index)];
    }
    SetLine(shown);
}

void Paste() {
    // The returned text is released with free once it has been read.
    char* text = OVI_ClipboardGetText();
    if (!text) return;
    // Only the first line of the clipboard is taken.
    for (const char* c = text; *c && *c != '\r' && *c != '\n';) {
        size_t count = 1;
        while (c[count] && IsContinuation(c[count]) && count < 4) ++count;
        if (static_cast<unsigned char>(*c) >= 32 && !InsertAt(c, count, kPasteLimit)) break;
        c += count;
    }
    free(text);
}

void Copy() {
    // A non-empty input line is copied as it is. An empty one copies the whole log history
    // instead, one entry per line, read under the lock.
    std::string text = C().line;
    if (text.empty()) {
        ConsoleLock lock;
        for (const ovLogEntry& entry : OVI_LogHistory()) {
            if (!text.empty()) text += '\n';
            text += entry.text;
        }
    }
    OVI_ClipboardSetText(text.c_str());
}

int32_t KeyDown(int32_t code) {
    ovConsoleState& console = C();
    // Read before the switch, so that the Control key's own press still returns 0.
    bool ctrl = console.ctrl;  // held before this key went down
    switch (code) {
        case OV_KEY_TAB:
            CompleteCommand();
            OVI_RebuildConsoleSuggestion();
            break;
        case OV_KEY_SHIFT:
            console.shift = true;
            break;
        case OV_KEY_CONTROL:
            console.ctrl = true;
            break;
        case OV_KEY_PAGE_UP:
            AddScroll(10);
            break;
        case OV_KEY_PAGE_DOWN:
            AddScroll(-10);
            break;
        case OV_KEY_END:
            if (ctrl) {
                SetScroll(0);
            } else {
                console.cursor = LineLength();
            }
            break;
        case OV_KEY_HOME:
            if (ctrl) {
                ConsoleLock lock;
                *OVI_ConsoleScrollOffset() = static_cast<int32_t>(OVI_LogHistory().size());
            } else {
                console.cursor = 0;
            }
            break;
        case OV_KEY_LEFT:
            console.cursor = PreviousCharacter(console.cursor);
            break;
        case OV_KEY_RIGHT:
            console.cursor = NextCharacter(console.cursor);
            break;
        case OV_KEY_DELETE:
            EraseRange(console.cursor, NextCharacter(console.cursor));
            OVI_RebuildConsoleSuggestion();
            break;
        case OV_KEY_UP:
        case OV_KEY_DOWN:
            // Ctrl+Up and Ctrl+Down scroll one step and return 1; without Ctrl they browse the
            // submitted lines and return 0.
            if (ctrl) {
                AddScroll(code == OV_KEY_UP ? 1 : -1);
                return 1;
            }
            Browse(code == OV_KEY_UP);
            OVI_RebuildConsoleSuggestion();
            return 0;
        case kKeyV:
            if (!ctrl) return 0;
            Paste();
            OVI_RebuildConsoleSuggestion();
            return 1;
        case kKeyC:
            if (!ctrl) return 0;
            Copy();
            return 1;
        default:
            return 0;
    }
    // Keys handled by the switch report 1 only when Control was already held.
    return ctrl ? 1 : 0;
}

// Byte 8 erases the character before the cursor, and 13 submits the line. Other bytes from 32 up
// are inserted one at a time, so a multi-byte character arrives as several calls. The remaining
// control bytes are ignored, and every byte returns 1.
int32_t Character(uint8_t c) {
    ovConsoleState& console = C();
    if (c == 8) {
        EraseRange(PreviousCharacter(console.cursor), console.cursor);
    } else if (c == 13) {
        OVI_SubmitConsoleLine();
    } else if (c >= 32) {
        char byte = static_cast<char>(c);
        InsertAt(&byte, 1, OV_CONSOLE_LINE_SIZE - 1);
    }
    OVI_RebuildConsoleSuggestion();
    return 1;
}

void PostCommandEvent(const char* line) {
    ovEvent event;
    memset(&event, 0, sizeof event);
    event.word[0] = OV_EVENT_CONSOLE_COMMAND;
    // The event carries a heap copy of the line in word 1. If the copy fails, no event is queued.
    char* copy = strdup(line);
    if (!copy) return;
    event.word[1] = reinterpret_cast<ovEventWord>(copy);
    OVI_QueueEngineEvent(&event);  // the queue frees the copy after the program saw it
}

int32_t ReadJumpNumber(const char* text) {
    // Reads the leading decimal number, 0 when there is none, and clamps it to the int32 range, so
    // "-5000000000" gives INT32_MIN.
    long long number = strtoll(text, nullptr, 10);
    return static_cast<int32_t>(number < INT32_MIN ? INT32_MIN : number > INT32_MAX ? INT32_MAX : number);
}

}  // namespace

int32_t OVI_FindConsoleCommand(const char* text) {
    // Null text returns -1 without taking the lock.
    if (!text) return -1;
    ConsoleLock lock;
    return FindCommandLocked(text);
}

void OVI_RebuildConsoleSuggestion() {
    ConsoleLock lock;
    C().suggestion = OVI_ConsoleSuggestionText(C().commands, C().line);
}

void OVI_SubmitConsoleLine() {
    ovConsoleState& console = C();
    // The line is copied first because the buffer is cleared at the end.
    std::string line = console.line;
    OVI_LogText(OV_LOG_INFO, line.c_str());
    // A line starting with '#' only moves the view: "#42" puts message 42 at the bottom. It is
    // neither recorded in history nor posted as a command.
    bool jump = line[0] == '#';
    {
        ConsoleLock lock;
        // The line pushed when browsing began is dropped, so only submitted lines remain in
        // history.
        if (console.browsing) console.history.pop_back();
        console.browsing = false;
        if (jump) {
            *OVI_ConsoleScrollOffset() = OVI_ConsoleJumpOffset(OVI_LogHistory(), ReadJumpNumber(line.c_str() + 1));
        } else {
            console.history.push_back(line);
        }
        // The browse index is set one past the newest entry.
        console.browse_index = static_cast<int32_t>(console.history.size());
    }
    if (!jump) PostCommandEvent(line.c_str());
    console.line[0] = '\0';
    console.cursor = 0;
}

// ---- Hooks of the event dispatcher ----------------------------------------------------------

bool OVI_ToggleConsole() {
    ovConsoleState& console = C();
    // Clearing Shift, Ctrl and the pointer keeps a modifier held across the toggle from sticking.
    // The console opens only once the log has started.
    console.shift = console.ctrl = console.pointer_held = false;
    console.open = OVI_LogStarted() && !console.open;
    return console.open;
}

void OVI_CloseConsole() {
    ovConsoleState& console = C();
    console.shift = console.ctrl = console.pointer_held = false;
    console.open = false;
}

bool OVI_IsConsoleOpen() { return C().open; }

int32_t OVI_OfferEventToConsole(const ovEvent* event) {
    // A closed console takes no event and returns 0.
    if (!event || !C().open) return 0;
    switch (event->word[0]) {
        case OV_EVENT_CHAR:
            return Character(static_cast<uint8_t>(event->word[1] & 0xFF));
        case OV_EVENT_MOUSE_WHEEL: {
            // The signed wheel delta is in the high 16 bits of word 4. Dividing by 120 truncates,
            // so 240 scrolls 2 and 60 scrolls 0.
            auto delta = static_cast<int16_t>((static_cast<uint32_t>(event->word[4]) >> 16) & 0xFFFF);
            AddScroll(delta / 120);
            return 1;
        }
        case OV_EVENT_MOUSE_MOVE:
            return 1;
        case OV_EVENT_BUTTON_DOWN:
        case OV_EVENT_BUTTON_UP:
            // Only the left button is tracked, as pointer_held; every button event is still taken.
            if ((event->word[4] & 0xFFFF) == OV_MOUSE_BUTTON_LEFT) C().pointer_held = event->word[0] == OV_EVENT_BUTTON_DOWN;
            return 1;
        case OV_EVENT_KEY_DOWN:
            return KeyDown(static_cast<int32_t>(event->word[1]));
        case OV_EVENT_KEY_UP:
            // Releasing Shift or Control clears its flag, and key releases return 0.
            if (event->word[1] == OV_KEY_SHIFT) C().shift = false;
            if (event->word[1] == OV_KEY_CONTROL) C().ctrl = false;
            return 0;
        default:
            return 0;
    }
}

// ---- Engine API ------------------------------------------------------------------------------

void OV_CALL OV_AddConsoleCommand(const char* name, const char* help) {
    // A null or empty name is ignored, and so is any call made while the log mutex does not exist.
    if (!name || !name[0] || !OVI_LogMutex()) return;
    std::string existing;
    {
        ConsoleLock lock;
        // The new name is checked with the completion lookup, so it is refused when some
        // registered name begins with it (ignoring ASCII case) or contains it. For example, "fps"
        // is refused once "fps_show" exists. The warning is logged after the lock is released.
        int32_t index = FindCommandLocked(name);
        if (index < 0) {
            C().commands.push_back({name, help ? help : ""});
            return;
        }
        existing = C().commands[static_cast<size_t>(index)].name;
    }
    ov->LogLevel(OV_LOG_WARNING, "Console command '%s' not added: it matches the command '%s'.", name,
                 existing.c_str());
}

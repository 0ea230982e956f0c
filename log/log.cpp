// The log and developer popups. Messages are stored under the "OV_CONSOLE" mutex, then written to
// the log file (opened, appended and closed for every line, outside the open-file registry so that
// writing a line never opens a counted file nor logs again). Under the automation switch every line
// is also echoed to standard error, even while the log itself is off.
#include "log/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/api_slots.h"
#include "base/automation.h"
#include "base/engine.h"
#include "base/popups.h"
#include "base/subsystem_hooks.h"
#include "fs/fs.h"
#include "log/console_state.h"
#include "system/system.h"
#include "threads/threads.h"

ovLogSettings ovLog;

void OVI_ResetLogSettings() {
    ovLog.logging = false;
    ovLog.console = false;
    ovLog.verbose_level = 0;
    ovLog.console_toggle_key = 49831;
}

namespace {

constexpr size_t kFormatBuffer = 4096;
constexpr size_t kPieceBuffer = 512;
constexpr int32_t kInterfaceVersion = 1353;
constexpr int32_t kCoreVersion = 2324;

const char* const kLevelNames[4] = {"INFO", "WARNING", "ERROR", "SYSTEM"};

struct ovLogState {
    std::atomic<bool> started{false};
    bool file_logging = false;
    char file_name[260] = "";
    int32_t counts[8] = {};
    int16_t minimum_level = 0;
    int32_t message_number = 0;
    std::deque<ovLogEntry> history;
    int32_t console_scroll = 0;
    ovMutex* mutex = nullptr;
    int32_t console_toggle_key = 0;
    ovConsoleState console;
    std::atomic<int32_t> echo_number{0};  // numbers the echo of messages while the log is off
    // Serialises appends to the file: an append-mode write is not atomic on every platform, and two
    // threads appending at once could overwrite each other's line.
    sys::CriticalSection* file_lock = nullptr;
};

ovLogState log_state;
std::unordered_set<std::string> raised_popups;                 // guarded by PRINT
std::vector<std::pair<int32_t, std::string>> popup_queue;       // guarded by PRINT

int32_t NormaliseLevel(int32_t level) { return level < 0 || level > 7 ? OV_LOG_ERROR : level; }

// The newest lines, kept whether the log is on or off, for crash reports. Written without a lock:
// a crash report reads them while any thread may hold the log's mutex.
constexpr uint32_t kRecentLines = 32;
char recent[kRecentLines][240];
std::atomic<uint32_t> recent_count{0};

void RememberRecent(int32_t level, const char* text) {
    uint32_t slot = recent_count.fetch_add(1) % kRecentLines;
    if (level >= 1 && level <= 3) {
        snprintf(recent[slot], sizeof recent[slot], "[%s] %s", kLevelNames[level], text);
    } else {
        snprintf(recent[slot], sizeof recent[slot], "%s", text);
    }
}

// Under the automation switch warnings and errors reach standard error whatever the verbose level.
bool AlwaysEchoed(int32_t level) { return level == OV_LOG_WARNING || level == OV_LOG_ERROR; }
bool AutomationEcho(int32_t level) { return AlwaysEchoed(level) && OVI_Automation().enabled; }

int32_t MinimumLevel() { return log_state.started ? log_state.minimum_level : ovLog.verbose_level; }

// Formats into the buffer; returns the length, or -1 when the text had to be cut.
int FormatMessage(char* buffer, const char* format, va_list arguments) {
    if (!format) format = "";
    int length = vsnprintf(buffer, kFormatBuffer, format, arguments);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(length) >= kFormatBuffer ? -1 : length;
}

bool ProgramRunning() { return ovEngine.program_initialised && !ovEngine.quit_requested.load(); }

ovDateTime Now() {
    ovDateTime now{};
    sys::LocalDateTime(sys::SecondsSince1970(), &now);
    return now;
}

// Pieces of a text split at "\n"; a final "\n" does not start another piece.
int32_t CountPieces(const char* text) {
    int32_t pieces = 1;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n' && c[1] != '\0') ++pieces;
    }
    return pieces;
}

// The file line: with or without a thread tag and level name, ending with one "\n".
std::string FormatLine(int32_t number, const ovDateTime& time, const char* thread, int32_t level, const char* text) {
    char head[160];
    if (thread && level != OV_LOG_INFO) {
        snprintf(head, sizeof head, "%.4d: [%.2d:%.2d.%.2d] [%s]> [%s] ", number, time.hour, time.minute, time.second,
                 thread, OVI_LevelName(level));
    } else if (thread) {
        snprintf(head, sizeof head, "%.4d: [%.2d:%.2d.%.2d] [%s]> ", number, time.hour, time.minute, time.second,
                 thread);
    } else if (level != OV_LOG_INFO) {
        snprintf(head, sizeof head, "%.4d: [%.2d:%.2d.%.2d] [%s] ", number, time.hour, time.minute, time.second,
                 OVI_LevelName(level));
    } else {
        snprintf(head, sizeof head, "%.4d: [%.2d:%.2d.%.2d] ", number, time.hour, time.minute, time.second);
    }
    std::string line = std::string(head) + text;
    if (line.empty() || line.back() != '\n') line += '\n';
    return line;
}

void Echo(const std::string& line) { sys::WriteStandardError(line.data(), line.size()); }

void AppendToFile(const std::string& line) {
    sys::EnterCriticalSection(log_state.file_lock);
    ovFile* file = OVI_OpenFileObject(log_state.file_name, "a");
    if (file) {  // otherwise this line only is missing from the file; the entry is in the history
        file->Write(line.data(), static_cast<int32_t>(line.size()));
        file->Flush();
        file->Close();
    }
    sys::LeaveCriticalSection(log_state.file_lock);
}

void StoreEntry(int32_t level, const char* text, int32_t number, const ovDateTime& time, const char* thread) {
    ovLogEntry entry;
    entry.level = static_cast<uint8_t>(level);
    entry.number = number;
    entry.time = time;
    entry.text = level >= 1 && level <= 3 ? std::string("[") + OVI_LevelName(level) + "] " + text : text;
    entry.thread = thread ? thread : "MAIN";
    log_state.history.push_back(std::move(entry));
    if (log_state.history.size() > OV_LOG_HISTORY_LIMIT) {
        log_state.history.pop_front();
        log_state.history.pop_front();
        ovLogEntry marker;
        marker.level = OV_LOG_SYSTEM;
        marker.number = 0;
        marker.time = time;
        marker.text = "...";
        log_state.history.push_front(std::move(marker));
    }
    if (log_state.console_scroll > 0) ++log_state.console_scroll;
}

bool AutomationLogFileRequested() {
    const char* value = sys::Environment("ORVEK_LOG_FILE");
    return OVI_Automation().enabled && value && (value[0] == '1' || value[0] == 't' || value[0] == 'y');
}

// The first free "logs://ID-YYYY-MM-DD-HH-MM.log" (the name has no seconds: runs within the same
// minute get the counters), then -1 .. -99; -99 is reused when all are taken.
void ChooseFileName(const ovDateTime& now, char* out, size_t size) {
    std::string id = ovEngine.engine_descriptor.id;
    for (char& c : id) {
        if (c == ' ') c = '-';
    }
    snprintf(out, size, "logs://%s-%.4d-%.2d-%.2d-%.2d-%.2d.log", id.c_str(), now.year, now.month, now.day, now.hour,
             now.minute);
    for (int32_t counter = 1; counter <= 99; ++counter) {
        ovFile* existing = OVI_OpenFileObject(out, "rb");
        if (!existing) return;
        existing->Close();
        snprintf(out, size, "logs://%s-%.4d-%.2d-%.2d-%.2d-%.2d-%d.log", id.c_str(), now.year, now.month, now.day,
                 now.hour, now.minute, counter);
    }
}

bool CreateLogFile(const ovDateTime& now) {
    ov->CreateDirectory("logs://");
    ChooseFileName(now, log_state.file_name, sizeof log_state.file_name);
    ovFile* file = OVI_OpenFileObject(log_state.file_name, "w");
    if (!file) {
        log_state.file_name[0] = '\0';
        return false;
    }
    char banner[128];
    int length = snprintf(banner, sizeof banner, "Vostel OV (API %.4d + core %.4d)\n%s\n", kInterfaceVersion,
                          kCoreVersion, "--------------------------------");
    bool written = file->Write(banner, length) == length;
    file->Close();
    if (!written) log_state.file_name[0] = '\0';
    return written;
}

}  // namespace

const char* OVI_LevelName(int32_t level) {
    return level >= 0 && level < 4 ? kLevelNames[level] : "UNKNOWN";
}

void OVI_StartLog() {
    log_state.started = false;
    log_state.console_toggle_key = ovLog.console_toggle_key;
    if (!log_state.mutex) log_state.mutex = ov->CreateMutex("OV_CONSOLE");
    if (!log_state.file_lock) log_state.file_lock = sys::CreateCriticalSection();
    ov->LockMutex(log_state.mutex);
    log_state.file_logging = false;
    log_state.file_name[0] = '\0';
    memset(log_state.counts, 0, sizeof log_state.counts);
    log_state.history.clear();
    log_state.message_number = 0;
    log_state.console_scroll = 0;
    log_state.minimum_level = static_cast<int16_t>(ovLog.verbose_level);
    OVI_ResetConsole();
    ov->UnlockMutex(log_state.mutex);

    bool console = ovLog.console;
    bool logging = ovLog.logging;
    if (AutomationLogFileRequested()) console = logging = true;
    if (!console) return;  // no log at all this run

    ovDateTime now = Now();
    bool file_failed = logging && !CreateLogFile(now);
    log_state.file_logging = logging && !file_failed;
    log_state.started = true;
    if (file_failed) ov->LogLevel(OV_LOG_WARNING, "Unable to allocate file for the logs.\n");
    ov->Log("Logging started on %.2d-%.2d-%.2d.", now.year, now.month, now.day);
}

void OVI_CloseLog() {
    if (!log_state.started) return;
    ov->Log("ORVEK log: %d errors, %d warnings, %d infos.", log_state.counts[OV_LOG_ERROR], log_state.counts[OV_LOG_WARNING],
            log_state.counts[OV_LOG_INFO]);
    std::vector<std::string> open_files = OVI_OpenFileNames();
    ov->Log("%d files left open..", static_cast<int>(open_files.size()));
    if (!open_files.empty()) {
        ov->Log("The following files left open:");
        for (const std::string& name : open_files) ov->LogLevel(OV_LOG_WARNING, "File '%s' left open.", name.c_str());
    }
    ov->LockMutex(log_state.mutex);
    log_state.history.clear();
    log_state.console_scroll = 0;
    log_state.started = false;
    log_state.file_logging = false;
    OVI_ResetConsole();
    ov->UnlockMutex(log_state.mutex);
    // The mutex itself goes with every other engine mutex at shutdown; a later start makes a new one.
    log_state.mutex = nullptr;
}

void OVI_LogText(int32_t level, const char* text) {
    if (!text) return;
    bool started = log_state.started;
    bool echo = OVI_Automation().enabled;
    if (!started && !echo) return;

    if (CountPieces(text) >= 2) {
        char piece[kPieceBuffer];
        const char* start = text;
        while (*start) {
            const char* end = strchr(start, '\n');
            size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
            if (length > 0 && length < kPieceBuffer) {
                memcpy(piece, start, length);
                piece[length] = '\0';
                OVI_LogText(level, piece);
            }
            if (!end) break;
            start = end + 1;
        }
        return;
    }

    level = NormaliseLevel(level);
    ovDateTime now = Now();
    char thread_buffer[128];
    const char* thread = OVI_GetThreadName(thread_buffer, sizeof thread_buffer);
    if (text[0]) RememberRecent(level, text);
    if (!started) {
        // The log is off this run; the automation echo still shows what happened.
        if (!text[0] || (level < ovLog.verbose_level && !AlwaysEchoed(level))) return;
        Echo(FormatLine(++log_state.echo_number, now, thread, level, text));
        return;
    }

    ovMutex* mutex = log_state.mutex;
    ov->LockMutex(mutex);
    ++log_state.counts[level];
    if (level < log_state.minimum_level || !text[0]) {
        ov->UnlockMutex(mutex);
        if (echo && text[0] && AlwaysEchoed(level)) Echo(FormatLine(++log_state.echo_number, now, thread, level, text));
        return;
    }
    int32_t number = ++log_state.message_number;
    StoreEntry(level, text, number, now, thread);
    bool to_file = log_state.file_logging;
    ov->UnlockMutex(mutex);

    std::string line = FormatLine(number, now, thread, level, text);
    if (to_file) AppendToFile(line);
    if (echo) Echo(line);
}

const char* OVI_LogRecentLine(uint32_t age) {
    uint32_t count = recent_count.load();
    if (age >= kRecentLines || age >= count) return nullptr;
    return recent[(count - 1 - age) % kRecentLines];
}

int32_t OVI_LogCount(int32_t level) { return level >= 0 && level < 8 ? log_state.counts[level] : 0; }
bool OVI_LogStarted() { return log_state.started; }
const char* OVI_LogFileName() { return log_state.file_logging ? log_state.file_name : ""; }
int32_t OVI_LogMessageNumber() { return log_state.message_number; }
ovMutex* OVI_LogMutex() { return log_state.mutex; }
const std::deque<ovLogEntry>& OVI_LogHistory() { return log_state.history; }
int32_t* OVI_ConsoleScrollOffset() { return &log_state.console_scroll; }
ovConsoleState& OVI_Console() { return log_state.console; }

void OVI_ResetConsole() {
    ovMutex* mutex = OVI_LogMutex();
    if (mutex) ov->LockMutex(mutex);
    ovConsoleState& console = log_state.console;
    console.open = false;
    console.openness = console.blink = 0.0f;
    console.line[0] = '\0';
    console.cursor = 0;
    console.shift = console.ctrl = console.pointer_held = false;
    console.history.clear();
    console.browse_index = 0;
    console.browsing = false;
    console.commands.clear();
    console.suggestion.clear();
    console.font = nullptr;
    console.font_requested = false;
    if (mutex) ov->UnlockMutex(mutex);
}

int OV_CALL OV_Log(const char* format, ...) {
    if (MinimumLevel() > OV_LOG_INFO) return 0;
    char buffer[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    OVI_Lock(OV_LOCK_PRINT);
    int result = FormatMessage(buffer, format, arguments);
    OVI_Unlock(OV_LOCK_PRINT);
    va_end(arguments);
    OVI_LogText(OV_LOG_INFO, buffer);
    return result;
}

int OV_CALL OV_LogLevel(int32_t level, const char* format, ...) {
    level = NormaliseLevel(level);
    if (level < MinimumLevel() && !AutomationEcho(level)) return 0;
    char buffer[kFormatBuffer];
    va_list arguments;
    va_start(arguments, format);
    OVI_Lock(OV_LOCK_PRINT);
    int result = FormatMessage(buffer, format, arguments);
    OVI_Unlock(OV_LOCK_PRINT);
    va_end(arguments);
    OVI_LogText(level, buffer);
    return result;
}

int OV_CALL OV_ShowPopup(int32_t level, const char* format, ...) {
    char buffer[kFormatBuffer];
    va_list arguments;
    if (level < MinimumLevel() || !ovEngine.developer_mode) {
        // No popup, but a script running the game still hears of warnings and errors.
        if (!AutomationEcho(NormaliseLevel(level))) return 0;
        va_start(arguments, format);
        OVI_Lock(OV_LOCK_PRINT);
        FormatMessage(buffer, format, arguments);
        OVI_Unlock(OV_LOCK_PRINT);
        va_end(arguments);
        OVI_LogText(NormaliseLevel(level), buffer);
        return 0;
    }
    va_start(arguments, format);
    if (!ProgramRunning()) {
        // Before the program runs (and after shutdown began) the dialog is shown directly.
        FormatMessage(buffer, format, arguments);
        va_end(arguments);
        OVI_ShowPopupDialog(level, buffer, false);
        return 0;
    }
    OVI_Lock(OV_LOCK_PRINT);
    FormatMessage(buffer, format, arguments);
    va_end(arguments);
    bool first_time = raised_popups.insert(buffer).second;
    OVI_Unlock(OV_LOCK_PRINT);

    if (ovEngine.core_ready) OV_LogLevel(level, "[POPUP] %s", buffer);
    if (!first_time) return 1;
    if (ovEngine.core_ready && OV_IsMainThread()) return OVI_ShowPopupDialog(level, buffer, true);
    OVI_Lock(OV_LOCK_PRINT);
    popup_queue.emplace_back(level, buffer);
    OVI_Unlock(OV_LOCK_PRINT);
    return OV_POPUP_RESULT_OK;
}

void OVI_ShowQueuedPopups() {
    if (!ovEngine.core_ready) return;
    OVI_Lock(OV_LOCK_PRINT);
    std::vector<std::pair<int32_t, std::string>> queued;
    queued.swap(popup_queue);
    OVI_Unlock(OV_LOCK_PRINT);
    for (const auto& popup : queued) OVI_ShowPopupDialog(popup.first, popup.second.c_str(), true);
}

void OVI_ResetPopups() {
    OVI_Lock(OV_LOCK_PRINT);
    raised_popups.clear();
    popup_queue.clear();
    OVI_Unlock(OV_LOCK_PRINT);
}

// The engine log: numbered, levelled, timestamped messages kept in a bounded history and written
// line by line to a dated file under logs://, per-level counters with a closing summary, and the
// developer popups. OVI_StartLog and OVI_CloseLog are declared in base/subsystem_hooks.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "orvek.h"  // the level numbers OV_LOG_INFO .. OV_LOG_SYSTEM, ovDateTime, ovMutex

// One stored message.
struct ovLogEntry {
    uint8_t level;        // 0..7
    int32_t number;       // 1, 2, ...; 0 for the "..." marker left where old entries were dropped
    ovDateTime time;      // local time when stored
    std::string text;     // "[LEVEL] message" for levels 1..3, the message alone otherwise
    std::string thread;   // the thread's name, "MAIN" for a thread without one; "" for the marker
};

constexpr size_t OV_LOG_HISTORY_LIMIT = 8192;

// What the developer configuration asks of the log and the console; read when the log starts.
struct ovLogSettings {
    bool logging;                // write the dated log file
    int32_t verbose_level;       // lowest level stored and echoed
    bool console;                // the developer console may open
    int32_t console_toggle_key;  // control code of the key that opens it
};

extern ovLogSettings ovLog;
// No log file, no console, verbose level 0, the default toggle key (engine start-up).
void OVI_ResetLogSettings();

// Name of a level as it appears in text ("UNKNOWN" for 4..7).
const char* OVI_LevelName(int32_t level);
// Appends an already formatted message (never used as a format). Console input and any other
// outside text reaches the log through here.
void OVI_LogText(int32_t level, const char* text);
// Per-level counters of the messages seen since the log started (levels 0..7), for the closing
// summary and tests.
int32_t OVI_LogCount(int32_t level);
// The age-th newest line given to the log (0 the newest, up to 31), kept whether the log is on or
// off; null beyond. For crash reports: it takes no lock.
const char* OVI_LogRecentLine(uint32_t age);
// Shows the popups other threads queued since the last frame (main thread, frame end).
void OVI_ShowQueuedPopups();
// Forgets raised popup texts and queued popups (shutdown, tests).
void OVI_ResetPopups();

// State for the developer console and tests.
bool OVI_LogStarted();
// The full logs:// name of this run's log file, or "" when there is no file.
const char* OVI_LogFileName();
int32_t OVI_LogMessageNumber();
// The "OV_CONSOLE" mutex: hold it while reading the history or the scroll offset.
ovMutex* OVI_LogMutex();
const std::deque<ovLogEntry>& OVI_LogHistory();
// Lines the console view is scrolled back; each stored message moves it one further while above 0.
int32_t* OVI_ConsoleScrollOffset();

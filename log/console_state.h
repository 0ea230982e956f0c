// The developer console's state, kept with the log history it shows and guarded by the log's
// "OV_CONSOLE" mutex. The console itself (keys, drawing, commands) is console/console.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvek.h"

constexpr size_t OV_CONSOLE_LINE_SIZE = 512;  // the input line's buffer, terminator included
constexpr size_t OV_CONSOLE_TEXT_LIMIT = 511;  // longest suggestion or highlighted history line

struct ovConsoleCommand {
    std::string name;
    std::string help;
};

struct ovConsoleState {
    bool open = false;
    float openness = 0.0f;  // 0 hidden .. 1 fully shown
    float blink = 0.0f;     // cursor blink phase in [0, 1)
    char line[OV_CONSOLE_LINE_SIZE] = "";
    int32_t cursor = 0;
    bool shift = false;
    bool ctrl = false;
    // The primary button as the console saw it: while the console is open it takes the button
    // events, so the engine's own state of code 510 no longer follows the button.
    bool pointer_held = false;
    std::vector<std::string> history;  // submitted lines (guarded by the mutex)
    int32_t browse_index = 0;          // the history entry shown while browsing
    bool browsing = false;             // the history's last entry is the line typed before browsing
    std::vector<ovConsoleCommand> commands;  // guarded by the mutex
    std::string suggestion;                  // guarded by the mutex
    ovFont* font = nullptr;
    bool font_requested = false;
};

// The console part of the log state. Fields marked above are guarded by OVI_LogMutex(); the rest
// belongs to the main thread.
ovConsoleState& OVI_Console();
// Back to a closed console with an empty line, history and command list (log start and stop).
void OVI_ResetConsole();

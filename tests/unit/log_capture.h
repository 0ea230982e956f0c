// Log stand-ins for unit tests: install them in the API table's Log, LogLevel and ShowPopup slots and
// read what the code under test reported from CapturedLines().
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "orvek.h"

namespace log_capture {

inline std::vector<std::string>& CapturedLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void Capture(const char* prefix, const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    CapturedLines().push_back(std::string(prefix) + text);
}

// Log: the formatted text.
inline int OV_CALL CaptureLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Capture("", format, arguments);
    va_end(arguments);
    return 0;
}

// LogLevel and ShowPopup: the formatted text, without its level.
inline int OV_CALL CaptureLevel(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Capture("", format, arguments);
    va_end(arguments);
    return 0;
}

// LogLevel and ShowPopup: the formatted text after the level's tag, as the log file shows it.
inline int OV_CALL CaptureTaggedLevel(int32_t level, const char* format, ...) {
    static const char* const kTags[] = {"", "[WARNING] ", "[ERROR] ", "[SYSTEM] "};
    va_list arguments;
    va_start(arguments, format);
    Capture(level >= 0 && level <= 3 ? kTags[level] : "", format, arguments);
    va_end(arguments);
    return 0;
}

}  // namespace log_capture

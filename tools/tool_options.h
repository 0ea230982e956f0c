// What every command-line tool of the engine does the same way: --help or -h prints the usage to
// standard output and succeeds, --version prints the tool's version, and bad use names the argument
// at fault on standard error and ends with status 2 before anything is written.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orvek.h"

namespace tool {

constexpr int kBadUse = 2;

// True when --help, -h or --version is among the arguments; the answer is printed and *status set.
inline bool AnswersStandardOption(int argc, char** argv, const char* name, const char* usage, int* status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            *status = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s (Orvek engine, program interface %d)\n", name, OV_INTERFACE_VERSION);
            *status = 0;
            return true;
        }
    }
    return false;
}

// "NAME: <message>" and the usage on standard error; returns the bad-use status.
inline int BadUse(const char* name, const char* usage, const char* format, ...) {
    std::fprintf(stderr, "%s: ", name);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "\n%s", usage);
    return kBadUse;
}

// A whole decimal number above 0 and at most `largest`; false for anything else ("abc", "2x", "nan").
inline bool ReadPositiveNumber(const char* text, float largest, float* out) {
    if (!text || !text[0]) return false;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(value) || value <= 0.0 || value > largest) return false;
    *out = static_cast<float>(value);
    return true;
}

}  // namespace tool

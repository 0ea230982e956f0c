// Test doubles for the data and configuration tests: a file system over a temporary folder, and
// recorders for popups, log lines and search-path calls, installed into the engine API table for
// the lifetime of one object (the table is restored afterwards).
#pragma once

#include <string>
#include <vector>

#include "base/engine.h"


class DataFakes {
public:
    DataFakes();
    ~DataFakes();

    // Writes a file under its static path (res://x, user://x; a relative name is under res://).
    void Write(const std::string& name, const std::string& content);
    bool Exists(const std::string& name) const;
    std::string Read(const std::string& name) const;
    std::string NativePath(const std::string& name) const;

    // Writes fail once this many bytes were written in this object's life (negative: never).
    long fail_writes_after = -1;
    // Whether "ConvertStaticPathToNativeOSPath" answers (the file system is there) or not.
    bool native_paths = true;

    std::vector<std::string> popups;       // formatted texts of ShowPopup, any level
    std::vector<int> popup_levels;
    std::vector<std::string> log_lines;    // Log and LogLevel
    std::vector<std::string> search_path_calls;  // "+res://x/" (priority "+!") and "-res://x"
    std::vector<std::string> commands;     // Command calls other than the path conversion
    std::string language;                  // answer to "GetLanguage"; empty: no answer

    bool PopupContains(const std::string& text) const;
    bool LogContains(const std::string& text) const;

    static DataFakes* current;
    long written_bytes = 0;

private:
    ovEngineAPI saved_;
    std::string root_;
};

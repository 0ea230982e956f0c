// Shared by the file-system and log tests: a private set of native folders under the temporary
// folder (res, user, docs, logs, cache, ugc unset), and a recorder that replaces the log and popup
// slots of the API table to see what the engine reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "fs/fs.h"

namespace stdfs = std::filesystem;

namespace fstest {

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
inline std::string ReadText(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, so a test can write deep under a fresh root; binary and
// truncating, so the file holds exactly the text.
inline void WriteText(const stdfs::path& path, const std::string& text) {
    stdfs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline void WriteBytes(const stdfs::path& path, const std::vector<uint8_t>& bytes) {
    WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// Reports seen through the replaced Log, LogLevel and ShowPopup slots.
struct Report {
    int32_t level;
    std::string text;
};

// While alive, it sends the engine's Log, LogLevel and ShowPopup slots to the static functions
// below, which reach this instance through Current(). The whole table is copied, but only those
// three slots are put back on destruction, and Current() is cleared.
class Recorder {
public:
    Recorder() {
        saved_ = *ov;
        Current() = this;
        ov->Log = &Recorder::Log;
        ov->LogLevel = &Recorder::LogLevel;
        ov->ShowPopup = &Recorder::ShowPopup;
    }
    ~Recorder() {
        ov->Log = saved_.Log;
        ov->LogLevel = saved_.LogLevel;
        ov->ShowPopup = saved_.ShowPopup;
        Current() = nullptr;
    }
    // Counts the reports whose text contains part anywhere, so callers may pass a fragment of a
    // message; the lock is held because engine threads may be appending.
    int Count(const std::vector<Report>& reports, const std::string& part) const {
        std::lock_guard<std::mutex> hold(Lock());
        int count = 0;
        for (const Report& report : reports) count += report.text.find(part) != std::string::npos;
        return count;
    }
    int Logged(const std::string& part) const { return Count(logs, part); }
    int Popups(const std::string& part) const { return Count(popups, part); }
    void Clear() {
        std::lock_guard<std::mutex> hold(Lock());
        logs.clear();
        popups.clear();
    }

    // Log and LogLevel fill logs; ShowPopup fills popups.
    std::vector<Report> logs;
    std::vector<Report> popups;

private:
    // The slots are plain function pointers with no context argument, so the live recorder is
    // reached through this function-local static.
    static Recorder*& Current() {
        static Recorder* current = nullptr;
        return current;
    }
    // Engine threads log too (delayed service answers, loaders): records are added under one lock.
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static void Add(std::vector<Report>& reports, int32_t level, std::string text) {
        std::lock_guard<std::mutex> hold(Lock());
        reports.push_back({level, std::move(text)});
    }
    // Messages are formatted into 4096 bytes; vsnprintf cuts longer ones to 4095 characters, so a
    // search for their tail would miss.
    static std::string Format(const char* format, va_list arguments) {
        char buffer[4096];
        vsnprintf(buffer, sizeof buffer, format, arguments);
        return buffer;
    }
    // Log carries no level, so its reports are recorded as OV_LOG_INFO.
    static int OV_CALL Log(const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        Add(Current()->logs, OV_LOG_INFO, Format(format, arguments));
        va_end(arguments);
        return 0;
    }
    static int OV_CALL LogLevel(int32_t level, const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        Add(Current()->logs, level, Format(format, arguments));
        va_end(arguments);
        return 0;
    }
    static int OV_CALL ShowPopup(int32_t level, const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        Add(Current()->popups, level, Format(format, arguments));
        va_end(arguments);
        return 0;
    }
    // A copy of the whole table taken at construction; the destructor reads only three slots from
    // it.
    ovEngineAPI saved_;
};

// A test with its own native folders and a started file system; everything is undone afterwards.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const unsigned run = std::random_device{}();
        static int serial = 0;
        root_ = stdfs::temp_directory_path() /
                ("orvek-fs-test-" + std::to_string(run) + "-" + std::to_string(++serial));
        stdfs::remove_all(root_);
        for (const char* sub : {"res", "user/logs", "user/cache", "docs"}) stdfs::create_directories(root_ / sub);
        OVI_StartFileSystem();
        for (int32_t i = 0; i < OV_NATIVE_FOLDER_COUNT; ++i) saved_[i] = OVI_NativeFolder(i);
        OVI_SetNativeFolder(OV_FOLDER_RES, Native("res").c_str());
        OVI_SetNativeFolder(OV_FOLDER_USER, Native("user").c_str());
        OVI_SetNativeFolder(OV_FOLDER_DOCS, Native("docs").c_str());
        OVI_SetNativeFolder(OV_FOLDER_LOGS, Native("user/logs").c_str());
        OVI_SetNativeFolder(OV_FOLDER_CACHE, Native("user/cache").c_str());
        OVI_SetNativeFolder(OV_FOLDER_UGC, "");
    }
    // Closes the file system before restoring the folders it used, clears core_ready, and removes
    // the root through an error code, so a leftover file cannot make teardown throw.
    void TearDown() override {
        OVI_CloseFileSystem();
        for (int32_t i = 0; i < OV_NATIVE_FOLDER_COUNT; ++i) OVI_SetNativeFolder(i, saved_[i].c_str());
        ovEngine.core_ready = false;
        std::error_code ignored;
        stdfs::remove_all(root_, ignored);
    }
    // Forward-slash form of a folder under the root, as handed to OVI_SetNativeFolder; e.g.
    // Native("user/logs") ends in "/user/logs".
    std::string Native(const std::string& sub) const { return (root_ / sub).generic_string(); }
    // A native path for file operations; u8path reads sub as UTF-8.
    stdfs::path Path(const std::string& sub) const { return root_ / stdfs::u8path(sub); }

    stdfs::path root_;

private:
    std::string saved_[OV_NATIVE_FOLDER_COUNT];
};

}  // namespace fstest

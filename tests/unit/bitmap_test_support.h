// Shared set-up of the bitmap and image tests: a recording renderer as the engine's renderer, the
// file slots of the API table served from a real folder, captured log and popup lines, and an empty
// bitmap pool before and after each test. Everything replaced is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/engine.h"
#include "fs/fs.h"
#include "image/image_loader.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_services.h"

namespace bitmap_test {

// The folder of the committed image fixtures, found from this file's own path.
inline std::string FixtureFolder() {
    std::string here = __FILE__;
    size_t slash = here.find_last_of("/\\");
    std::string unit = here.substr(0, slash);
    return unit.substr(0, unit.find_last_of("/\\")) + "/fixtures/images/";
}

inline std::vector<uint8_t> ReadNativeFile(const std::string& path) {
    std::vector<uint8_t> data;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return data;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + got);
    std::fclose(file);
    return data;
}

inline void WriteNativeFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
}

// Captured "[level] text" lines of Log, LogLevel and ShowPopup (popups as "[POPUP] text").
struct Capture {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> popups;
};
inline Capture& Captured() {
    static Capture capture;
    return capture;
}
inline std::string Format(const char* format, va_list arguments) {
    char buffer[4096];
    vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    return buffer;
}
// Records one formatted line (and, for a popup, the popup's text); any thread may log.
inline void Record(bool popup, const char* format, va_list arguments) {
    std::string text = Format(format, arguments);
    std::lock_guard<std::mutex> lock(Captured().mutex);
    if (popup) Captured().popups.push_back(text);
    Captured().lines.push_back(popup ? "[POPUP] " + text : text);
}
inline int OV_CALL FakeLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Record(false, format, arguments);
    va_end(arguments);
    return 0;
}
inline int OV_CALL FakeLogLevel(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Record(false, format, arguments);
    va_end(arguments);
    return 0;
}
inline int OV_CALL FakePopup(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Record(true, format, arguments);
    va_end(arguments);
    return 0;
}

// Engine file slots over a real folder: a name maps to folder + name.
inline std::string& FileRoot() {
    static std::string root;
    return root;
}
inline std::vector<std::string>& OpenedNames() {
    static std::vector<std::string> names;
    return names;
}
inline ovFileHandle* OV_CALL FakeOpenFile(const char* name, const char* mode) {
    if (!name) return nullptr;
    {
        static std::mutex names_mutex;  // worker threads open files too
        std::lock_guard<std::mutex> lock(names_mutex);
        OpenedNames().push_back(name);
    }
    std::string path = FileRoot() + name;
    FILE* file = std::fopen(path.c_str(), mode && mode[0] == 'w' ? "wb" : "rb");
    if (!file) return nullptr;
    auto* handle = new ovFileHandle;
    handle->name = strdup(name);
    std::fseek(file, 0, SEEK_END);
    handle->size = static_cast<int32_t>(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    handle->file = reinterpret_cast<ovFile*>(file);
    return handle;
}
inline void OV_CALL FakeCloseFile(ovFileHandle* handle) {
    if (!handle) return;
    std::fclose(reinterpret_cast<FILE*>(handle->file));
    free(const_cast<char*>(handle->name));
    delete handle;
}
inline int32_t OV_CALL FakeReadFile(void* buffer, int32_t bytes, ovFileHandle* handle) {
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FILE*>(handle->file)));
}
inline int32_t OV_CALL FakeWriteFile(const void* buffer, int32_t bytes, ovFileHandle* handle) {
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FILE*>(handle->file)));
}

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_api_ = *ov;
        saved_services_ = OVI_BitmapServices();
        saved_flags_ = ovEngine.flags;
        saved_renderer_ = ovRender.implementation;
        saved_ready_ = ovRender.ready;
        saved_developer_ = ovEngine.developer_mode;
        ov->Log = FakeLog;
        ov->LogLevel = FakeLogLevel;
        ov->ShowPopup = FakePopup;
        ov->OpenFile = FakeOpenFile;
        ov->CloseFile = FakeCloseFile;
        ov->ReadFile = FakeReadFile;
        ov->WriteFile = FakeWriteFile;
        // res:// is the working folder: files the engine writes there by itself (sequence files
        // under res://data/) land beside the test, never among the fixtures.
        saved_res_folder_ = OVI_NativeFolder(OV_FOLDER_RES);
        OVI_SetNativeFolder(OV_FOLDER_RES, ".");
        FileRoot() = FixtureFolder();
        OpenedNames().clear();
        ovRender.implementation = &renderer_;
        ovRender.ready = true;
        OVI_ResetBitmapPool();
        Clear();
    }
    void TearDown() override {
        OVI_ResetBitmapPool();
        *ov = saved_api_;
        OVI_BitmapServices() = saved_services_;
        OVI_SetNativeFolder(OV_FOLDER_RES, saved_res_folder_.c_str());
        ovEngine.flags = saved_flags_;
        ovRender.implementation = saved_renderer_;
        ovRender.ready = saved_ready_;
        ovEngine.developer_mode = saved_developer_;
    }
    static void Clear() {
        std::lock_guard<std::mutex> lock(Captured().mutex);
        Captured().lines.clear();
        Captured().popups.clear();
    }
    static int Count(const std::string& text) {
        std::lock_guard<std::mutex> lock(Captured().mutex);
        int count = 0;
        for (const std::string& line : Captured().lines) count += line.find(text) != std::string::npos;
        return count;
    }
    static bool Logged(const std::string& text) { return Count(text) > 0; }
    static std::string AllLines() {
        std::lock_guard<std::mutex> lock(Captured().mutex);
        std::string all;
        for (const std::string& line : Captured().lines) all += line + "\n";
        return all;
    }

    RendImpRecording renderer_;

private:
    ovEngineAPI saved_api_;
    ovBitmapServices saved_services_;
    std::string saved_res_folder_;
    ovOptionFlags saved_flags_;
    RendererImplementation* saved_renderer_;
    bool saved_ready_;
    bool saved_developer_;
};

}  // namespace bitmap_test

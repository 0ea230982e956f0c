// Benchmark support: the engine API table with stdio file slots over native paths and a quiet log,
// as the engine's file system will provide them.
#pragma once

#include <cstdio>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"

namespace data_bench {

// handle must stay the first member. CloseFile and ReadFile cast the ovFileHandle* they receive
// back to StdioFile*, which is only correct while handle sits at offset zero.
struct StdioFile {
    ovFileHandle handle;
    FILE* stream;
};

// These slots discard all output and report 0.
inline int OV_CALL QuietLog(const char*, ...) { return 0; }
inline int OV_CALL QuietLogLevel(int32_t, const char*, ...) { return 0; }
inline int OV_CALL QuietPopup(int32_t, const char*, ...) { return 0; }

// Static paths map to files under the benchmark's folder.
inline std::string& Folder() {
    static std::string folder = "/tmp";
    return folder;
}

inline std::string NativePath(const char* name) {
    std::string text = name;
    size_t separator = text.find("://");
    return Folder() + "/" + (separator == std::string::npos ? text : text.substr(separator + 3));
}

// Returns null when fopen fails. Otherwise the size is measured by seeking to the end, cast to
// int32_t, and the stream is rewound to the start.
inline ovFileHandle* OV_CALL OpenFile(const char* name, const char* mode) {
    FILE* stream = fopen(NativePath(name).c_str(), mode);
    if (!stream) return nullptr;
    StdioFile* file = new StdioFile{};
    file->stream = stream;
    file->handle.name = name;
    fseek(stream, 0, SEEK_END);
    file->handle.size = static_cast<int32_t>(ftell(stream));
    fseek(stream, 0, SEEK_SET);
    return &file->handle;
}

// Accepts only handles returned by OpenFile, because it frees the StdioFile wrapper that OpenFile
// allocated.
inline void OV_CALL CloseFile(ovFileHandle* handle) {
    StdioFile* file = reinterpret_cast<StdioFile*>(handle);
    fclose(file->stream);
    delete file;
}

// Returns the count fread reports, which is fewer than bytes at end of file.
inline int32_t OV_CALL ReadFile(void* buffer, int32_t bytes, ovFileHandle* handle) {
    return static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<StdioFile*>(handle)->stream));
}

// The slot assignments come after OVI_BuildEngineAPI, so these replacements are what ov holds
// afterwards.
inline void SetUp() {
    OVI_BuildEngineAPI(&ovEngine.api, true);
    ov = &ovEngine.api;
    ovEngine.active_descriptor = &ovEngine.engine_descriptor;
    ov->Log = QuietLog;
    ov->LogLevel = QuietLogLevel;
    ov->ShowPopup = QuietPopup;
    ov->OpenFile = OpenFile;
    ov->CloseFile = CloseFile;
    ov->ReadFile = ReadFile;
}

}  // namespace data_bench

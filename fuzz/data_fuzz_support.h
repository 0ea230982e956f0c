// Shared by the data fuzzers: the engine API table with quiet log and popup slots and a file system
// of one file held in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"

namespace data_fuzz {

// The one buffer that every memory file reads. Callers replace it before opening, and all open
// handles share it, so a handle sees whatever the string holds at the time it reads.
inline std::string& FileContent() {
    static std::string content;
    return content;
}

struct MemoryFile {
    ovFileHandle handle;
    size_t position;
};

inline int OV_CALL QuietLog(const char*, ...) { return 0; }
inline int OV_CALL QuietLogLevel(int32_t, const char*, ...) { return 0; }
inline int OV_CALL QuietPopup(int32_t, const char*, ...) { return 0; }

inline ovFileHandle* OV_CALL OpenMemoryFile(const char* name, const char*) {
    // The handle is the first member, so the pointer returned here converts back to the MemoryFile
    // in Close and Read. The name pointer is stored as given, so the caller's string must outlive
    // the handle.
    MemoryFile* file = new MemoryFile{};
    file->handle.name = name;
    file->handle.size = static_cast<int32_t>(FileContent().size());
    return &file->handle;
}

inline void OV_CALL CloseMemoryFile(ovFileHandle* handle) { delete reinterpret_cast<MemoryFile*>(handle); }

inline int32_t OV_CALL ReadMemoryFile(void* buffer, int32_t bytes, ovFileHandle* handle) {
    MemoryFile* file = reinterpret_cast<MemoryFile*>(handle);
    size_t left = FileContent().size() - file->position;
    // Negative requests read nothing; otherwise the count is clamped to what is left, e.g. 64
    // bytes asked with 10 left copies 10.
    size_t count = bytes < 0 ? 0 : static_cast<size_t>(bytes) < left ? static_cast<size_t>(bytes) : left;
    memcpy(buffer, FileContent().data() + file->position, count);
    file->position += count;
    return static_cast<int32_t>(count);
}

inline void SetUp() {
    // The static flag keeps repeated calls from each input from rebuilding the table.
    static bool done = false;
    if (done) return;
    done = true;
    OVI_BuildEngineAPI(&ovEngine.api, true);
    ov = &ovEngine.api;
    // These overrides come after the build, so they replace the slots it filled.
    ov->Log = QuietLog;
    ov->LogLevel = QuietLogLevel;
    ov->ShowPopup = QuietPopup;
    ov->OpenFile = OpenMemoryFile;
    ov->CloseFile = CloseMemoryFile;
    ov->ReadFile = ReadMemoryFile;
}

}  // namespace data_fuzz

// A small file system in memory for fuzz targets that read several named files: the engine's file
// slots serve the files set here (names with or without a prefix), writes are accepted and dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "base/engine.h"


namespace memory_files {

inline std::map<std::string, std::string>& Files() {
    static std::map<std::string, std::string> files;
    return files;
}

// "res://fonts/a.xml" and "fonts/a.xml" are the same file.
inline std::string Key(const char* name) {
    const char* rest = std::strstr(name, "://");
    return rest ? rest + 3 : name;
}

struct OpenFile {
    ovFileHandle handle;
    const std::string* content;  // null for a file opened for writing
    size_t position;
    std::string name;
};

inline ovFileHandle* OV_CALL Open(const char* name, const char* mode) {
    if (!name) return nullptr;
    const bool writing = mode && (mode[0] == 'w' || mode[0] == 'a');
    auto found = Files().find(Key(name));
    if (!writing && found == Files().end()) return nullptr;
    auto* file = new OpenFile{};
    file->name = name;
    file->handle.name = file->name.c_str();
    file->content = writing ? nullptr : &found->second;
    file->handle.size = writing ? 0 : static_cast<int32_t>(found->second.size());
    return &file->handle;
}

inline void OV_CALL Close(ovFileHandle* handle) { delete reinterpret_cast<OpenFile*>(handle); }

inline int32_t OV_CALL Read(void* buffer, int32_t bytes, ovFileHandle* handle) {
    auto* file = reinterpret_cast<OpenFile*>(handle);
    if (!file || !file->content || bytes <= 0) return 0;
    size_t left = file->content->size() - file->position;
    size_t count = static_cast<size_t>(bytes) < left ? static_cast<size_t>(bytes) : left;
    std::memcpy(buffer, file->content->data() + file->position, count);
    file->position += count;
    return static_cast<int32_t>(count);
}

inline int32_t OV_CALL Write(const void*, int32_t bytes, ovFileHandle* handle) {
    return handle && !reinterpret_cast<OpenFile*>(handle)->content && bytes > 0 ? bytes : 0;
}

inline void Install() {
    ov->OpenFile = Open;
    ov->CloseFile = Close;
    ov->ReadFile = Read;
    ov->WriteFile = Write;
}

// The whole of a file on disk (a real font or image the fuzzed input refers to), or "".
inline std::string ReadDiskFile(const char* path) {
    std::string content;
    if (FILE* file = std::fopen(path, "rb")) {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
        std::fclose(file);
    }
    return content;
}

}  // namespace memory_files

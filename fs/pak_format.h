// The .pak package format, read by the engine and written by the package tool (tools/pak).
//
//   offset 0   8 bytes  magic "PAK\0V11\0"
//   offset 8   u32      directory offset
//   offset 12  u32      total size of the package file
//   ...                 entry data, stored as is
//   directory  u32      entry count N, then N entries:
//                       name (bytes up to and including a 0, at most 510 characters, "/" between
//                       folders), u32 offset, u32 size, u32 reserved, u32 reserved
//
// All integers are little-endian; offsets count from the start of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t OV_PAK_MAGIC[8] = {'P', 'A', 'K', 0, 'V', '1', '1', 0};
constexpr size_t OV_PAK_HEADER_SIZE = 16;
constexpr size_t OV_PAK_MAX_NAME = 510;
// The smallest directory entry: an empty name's terminator and four integers.
constexpr size_t OV_PAK_MIN_ENTRY_SIZE = 17;

struct ovPakEntry {
    std::string name;
    uint32_t offset;
    uint32_t size;
    uint32_t reserved1;
    uint32_t reserved2;
};

// Checks the 16-byte header against the real file size and returns the directory offset. On failure
// *error says why.
bool OVI_ParsePakHeader(const uint8_t* header, uint64_t file_size, uint32_t* directory_offset, const char** error);

// Reads the directory from the bytes from the directory offset to the end of the file. Every count,
// name, offset and size is checked against the file size; a name without a terminator within 511
// bytes is cut to 510 characters and the integers follow those 511 bytes.
bool OVI_ParsePakDirectory(const uint8_t* directory, size_t length, uint64_t file_size,
                           std::vector<ovPakEntry>* entries, const char** error);

// The writer's pieces: the header, and the directory of the given entries (names must be at most
// 510 characters without 0 bytes; OVI_IsStorablePakName checks).
void OVI_EncodePakHeader(uint8_t* header, uint32_t directory_offset, uint32_t total_size);
std::vector<uint8_t> OVI_EncodePakDirectory(const std::vector<ovPakEntry>& entries);
bool OVI_IsStorablePakName(const std::string& name);

// A whole package in memory from named contents (the writer's side). Entry data follows the header
// in the given order, then the directory. False when a name is too long or the package would not
// fit the 32-bit offsets.
struct ovPakSource {
    std::string name;
    std::vector<uint8_t> data;
};
bool OVI_BuildPak(const std::vector<ovPakSource>& sources, std::vector<uint8_t>* out, const char** error);

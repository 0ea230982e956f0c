// Why a program library that exists would not load: its architecture and the libraries it imports,
// read from its file header, and the system's own reason.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kLibraryImportsMax = 32;

struct ovLibraryFileInfo {
    int bits;                 // 32 or 64; 0 for another processor or an unknown file
    const char* machine;      // "x86", "x86-64", "ARM64", or null when unknown
    int import_count;         // libraries named in a PE import table
    char imports[kLibraryImportsMax][64];
};

// Reads a PE or ELF header (and a PE file's import table) from the whole file in memory. False
// when the bytes are neither.
bool OVI_ReadLibraryFileInfo(const uint8_t* data, size_t size, ovLibraryFileInfo* info);

// The explanation that follows the missing-library message for `name` (looked for in `folder`,
// the executable's folder): a wrong architecture, a missing library it needs, or the system's
// reason; where it was looked for when the file is not there at all.
void OVI_ExplainLibraryFailure(const char* name, const char* folder, char* out, size_t size);

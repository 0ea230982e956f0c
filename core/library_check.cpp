/*
 * Explains why a program library that exists would not load, from its own bytes. ReadWholeFile
 * brings the file into memory, OVI_ReadLibraryFileInfo tries the PE reader and then the ELF
 * reader, and OVI_ExplainLibraryFailure turns the result into one sentence. For a PE file, PeView
 * maps relative virtual addresses to file offsets through the section table so ReadPeImports can
 * copy the names of the imported libraries. The checks run in a fixed order, the first that
 * applies writes the message, and the system's last loader error is the last resort.
 */
#include "core/library_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "system/system.h"

namespace {

// 256u << 20 is 256 MiB. Larger files are only read that far, which still covers the headers the
// readers need.
constexpr size_t kLargestLibraryFile = 256u << 20;  // nothing bigger is read whole for a message

// Both readers assemble little-endian values byte by byte, so they work the same on any host and
// with any alignment.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct PeView {
    const uint8_t* data;
    size_t size;
    size_t sections;      // offset of the section table
    uint16_t section_count;

    // File offset of a relative virtual address, or 0 when no section holds it.
    size_t Offset(uint32_t rva) const {
        for (uint16_t i = 0; i < section_count; ++i) {
            size_t at = sections + 40u * i;
            // Each section header is 40 bytes; a table that runs off the end of the file ends the
            // search.
            if (at + 40 > size) return 0;
            uint32_t virtual_size = Read32(data + at + 8), address = Read32(data + at + 12);
            uint32_t raw_size = Read32(data + at + 16), raw = Read32(data + at + 20);
            uint32_t extent = virtual_size > raw_size ? virtual_size : raw_size;
            if (rva >= address && rva - address < extent) {
                size_t offset = static_cast<size_t>(raw) + (rva - address);
                return offset < size ? offset : 0;
            }
        }
        return 0;
    }
};

void ReadPeImports(const PeView& pe, uint32_t import_rva, ovLibraryFileInfo* info) {
    size_t at = pe.Offset(import_rva);
    if (!at) return;
    // Descriptors of 20 bytes up to an all-zero one; the library name's address is at +12.
    for (; at + 20 <= pe.size && info->import_count < kLibraryImportsMax; at += 20) {
        uint32_t name_rva = Read32(pe.data + at + 12);
        if (name_rva == 0) break;
        size_t name = pe.Offset(name_rva);
        // A name that no section holds is skipped without taking a slot.
        if (!name) continue;
        char* out = info->imports[info->import_count];
        size_t length = 0;
        // A name is cut to 63 characters plus its terminator and stops at the file's end. An empty
        // name leaves its slot to be reused by the next one.
        while (name + length < pe.size && pe.data[name + length] && length + 1 < sizeof info->imports[0]) {
            out[length] = static_cast<char>(pe.data[name + length]);
            ++length;
        }
        out[length] = '\0';
        if (length) ++info->import_count;
    }
}

bool ReadPe(const uint8_t* data, size_t size, ovLibraryFileInfo* info) {
    if (size < 0x40 || data[0] != 'M' || data[1] != 'Z') return false;
    uint32_t pe = Read32(data + 0x3C);
    // The PE signature's offset comes from the header; the first test rules out an offset past the
    // file before the subtraction, so that subtraction cannot wrap.
    if (pe > size || size - pe < 24 || memcmp(data + pe, "PE\0\0", 4) != 0) return false;
    uint16_t machine = Read16(data + pe + 4);
    switch (machine) {
        case 0x014C: info->bits = 32; info->machine = "x86"; break;
        case 0x8664: info->bits = 64; info->machine = "x86-64"; break;
        case 0xAA64: info->bits = 64; info->machine = "ARM64"; break;
        default: break;
    }
    uint16_t optional_size = Read16(data + pe + 20);
    size_t optional = pe + 24;
    // From here on a failed check still returns true: the file is a PE library, only its import
    // table stays unread.
    if (optional + optional_size > size || optional_size < 2) return true;
    uint16_t magic = Read16(data + optional);
    // For a 64-bit optional header (magic 0x20B) the data directories start at 112 bytes in, else
    // at 96. With the signature at 0x80, the optional header is at 0x98, the directories at 0x108
    // and the import entry at 0x110.
    size_t directories = optional + (magic == 0x20B ? 112 : 96);
    size_t import_entry = directories + 8;  // the second data directory: the import table
    if (import_entry + 8 > optional + optional_size) return true;
    // The section table follows the optional header directly; its count is in the file header at
    // +6.
    PeView view{data, size, optional + optional_size, Read16(data + pe + 6)};
    ReadPeImports(view, Read32(data + import_entry), info);
    return true;
}

bool ReadElf(const uint8_t* data, size_t size, ovLibraryFileInfo* info) {
    if (size < 20 || memcmp(data, "\x7f" "ELF", 4) != 0) return false;
    // An ELF class byte other than 1 or 2 leaves bits at 0, which the explanation reports as
    // another processor.
    info->bits = data[4] == 1 ? 32 : data[4] == 2 ? 64 : 0;
    // Byte 5 gives the byte order of the machine field: 1 little-endian, otherwise big-endian.
    uint16_t machine = data[5] == 1 ? Read16(data + 18) : static_cast<uint16_t>((data[18] << 8) | data[19]);
    info->machine = machine == 3 ? "x86" : machine == 62 ? "x86-64" : machine == 183 ? "ARM64" : nullptr;
    return true;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    size_t got;
    // The cap is checked before each insert, so at most one more 64 KiB block is appended after
    // the limit is reached.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0 && out->size() < kLargestLibraryFile) {
        out->insert(out->end(), buffer, buffer + got);
    }
    fclose(file);
    return true;
}

}  // namespace

bool OVI_ReadLibraryFileInfo(const uint8_t* data, size_t size, ovLibraryFileInfo* info) {
    memset(info, 0, sizeof *info);
    if (!data) return false;
    // The record is cleared first, so a failed read leaves bits 0, no machine and no imports.
    return ReadPe(data, size, info) || ReadElf(data, size, info);
}

void OVI_ExplainLibraryFailure(const char* name, const char* folder, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", folder && folder[0] ? folder : ".", name);
    std::vector<uint8_t> bytes;
    // The executable's folder is tried first, then the bare name relative to the current folder.
    if (!ReadWholeFile(path, &bytes) && !ReadWholeFile(name, &bytes)) {
        snprintf(out, size, "%s was not found in '%s'.", name, folder && folder[0] ? folder : ".");
        return;
    }
    const int engine_bits = static_cast<int>(sizeof(void*) * 8);
    ovLibraryFileInfo info;
    if (!OVI_ReadLibraryFileInfo(bytes.data(), bytes.size(), &info)) {
        snprintf(out, size, "%s is not a program library.", name);
        return;
    }
    // The word size is checked before the processor: a library of the right word size for another
    // processor with a known word size passes here.
    if (info.bits && info.bits != engine_bits) {
        snprintf(out, size, "%s is a %d-bit library and this orvek.exe is %d-bit.", name, info.bits, engine_bits);
        return;
    }
    if (!info.bits) {
        snprintf(out, size, "%s is built for another processor (%s).", name, info.machine ? info.machine : "unknown");
        return;
    }
    // The first import the system cannot find is named; the rest are not checked.
    for (int i = 0; i < info.import_count; ++i) {
        if (!sys::LibraryFindable(info.imports[i])) {
            snprintf(out, size, "%s needs %s, which was not found.", name, info.imports[i]);
            return;
        }
    }
    char reason[512];
    sys::LastLibraryError(reason, sizeof reason);
    snprintf(out, size, "%s could not be loaded: %s", name, reason[0] ? reason : "no reason given by the system.");
}

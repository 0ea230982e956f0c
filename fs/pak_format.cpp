// Reading and writing the .pak header and directory (format in pak_format.h). No engine state here,
// so the package tool and the fuzz target use the same code as the engine.
#include "fs/pak_format.h"

#include <cstring>

namespace {

// Little-endian: the bytes 01 02 00 00 give 0x0201.
uint32_t ReadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The inverse of ReadU32, lowest byte first.
void WriteU32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

void AppendU32(std::vector<uint8_t>* out, uint32_t value) {
    uint8_t bytes[4];
    WriteU32(bytes, value);
    out->insert(out->end(), bytes, bytes + 4);
}

// The error pointer may be null; the false result lets callers write "return Fail(...)".
bool Fail(const char** error, const char* reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

bool OVI_ParsePakHeader(const uint8_t* header, uint64_t file_size, uint32_t* directory_offset, const char** error) {
    // The checks run in order, so the first failing one names the reason.
    if (file_size < OV_PAK_HEADER_SIZE) return Fail(error, "shorter than its header");
    if (memcmp(header, OV_PAK_MAGIC, sizeof OV_PAK_MAGIC) != 0) return Fail(error, "not a package (wrong magic)");
    // After the magic, the directory offset sits at byte 8 and the declared total size at byte 12.
    uint32_t offset = ReadU32(header + 8);
    uint32_t declared_size = ReadU32(header + 12);
    // The declared size must equal the actual size exactly, so a cut or extended file is refused.
    if (declared_size != file_size) return Fail(error, "declared size differs from the file size");
    // The directory may not overlap the header and needs room for its 4-byte count: with a
    // 100-byte file, offset 97 fails because 97 + 4 > 100.
    if (offset < OV_PAK_HEADER_SIZE || static_cast<uint64_t>(offset) + 4 > file_size) {
        return Fail(error, "directory offset outside the file");
    }
    *directory_offset = offset;
    return true;
}

bool OVI_ParsePakDirectory(const uint8_t* directory, size_t length, uint64_t file_size,
                           std::vector<ovPakEntry>* entries, const char** error) {
    entries->clear();
    if (length < 4) return Fail(error, "directory cut short");
    uint32_t count = ReadU32(directory);
    // Each entry takes at least 17 bytes, which bounds the count before anything is allocated.
    if (count > (length - 4) / OV_PAK_MIN_ENTRY_SIZE) return Fail(error, "entry count larger than the directory");
    entries->reserve(count);
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        size_t available = length - at;
        // The name is searched for its zero only within one name field, OV_PAK_MAX_NAME + 1 bytes,
        // or whatever is left if less.
        size_t scan = available < OV_PAK_MAX_NAME + 1 ? available : OV_PAK_MAX_NAME + 1;
        const void* terminator = memchr(directory + at, 0, scan);
        ovPakEntry entry;
        if (terminator) {
            size_t name_length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - (directory + at));
            entry.name.assign(reinterpret_cast<const char*>(directory + at), name_length);
            at += name_length + 1;
        } else {
            // No zero and less than a full field left means the bytes ran out mid-name.
            if (scan < OV_PAK_MAX_NAME + 1) return Fail(error, "directory cut short");
            // A full field without a zero keeps its first OV_PAK_MAX_NAME bytes and steps over the
            // whole field, last byte included.
            entry.name.assign(reinterpret_cast<const char*>(directory + at), OV_PAK_MAX_NAME);
            at += OV_PAK_MAX_NAME + 1;
        }
        // Each name is followed by four little-endian words: offset, size and two reserved values.
        if (length - at < 16) return Fail(error, "directory cut short");
        entry.offset = ReadU32(directory + at);
        entry.size = ReadU32(directory + at + 4);
        entry.reserved1 = ReadU32(directory + at + 8);
        entry.reserved2 = ReadU32(directory + at + 12);
        at += 16;
        // Added in 64 bits so the sum cannot wrap: offset 0xFFFFFFF0 with size 0x20 gives
        // 0x100000010, which exceeds any file size the header allows.
        if (static_cast<uint64_t>(entry.offset) + entry.size > file_size) {
            return Fail(error, "entry data outside the file");
        }
        entries->push_back(std::move(entry));
    }
    return true;
}

void OVI_EncodePakHeader(uint8_t* header, uint32_t directory_offset, uint32_t total_size) {
    memcpy(header, OV_PAK_MAGIC, sizeof OV_PAK_MAGIC);
    WriteU32(header + 8, directory_offset);
    WriteU32(header + 12, total_size);
}

// Writes the count, then each name with a terminating zero and its four words, the layout
// OVI_ParsePakDirectory reads; names are written as given, and OVI_BuildPak checks them first.
std::vector<uint8_t> OVI_EncodePakDirectory(const std::vector<ovPakEntry>& entries) {
    std::vector<uint8_t> out;
    AppendU32(&out, static_cast<uint32_t>(entries.size()));
    for (const ovPakEntry& entry : entries) {
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.push_back(0);
        AppendU32(&out, entry.offset);
        AppendU32(&out, entry.size);
        AppendU32(&out, entry.reserved1);
        AppendU32(&out, entry.reserved2);
    }
    return out;
}

bool OVI_IsStorablePakName(const std::string& name) {
    // An embedded zero would end the name early when the directory is parsed.
    return name.size() <= OV_PAK_MAX_NAME && name.find('\0') == std::string::npos;
}

bool OVI_BuildPak(const std::vector<ovPakSource>& sources, std::vector<uint8_t>* out, const char** error) {
    // Counted in 64 bits: the package must fit the 32-bit offsets whatever size_t is.
    uint64_t total = OV_PAK_HEADER_SIZE;
    std::vector<ovPakEntry> entries;
    for (const ovPakSource& source : sources) {
        if (!OVI_IsStorablePakName(source.name)) return Fail(error, "entry name longer than 510 characters");
        uint64_t size = source.data.size();
        if (total + size > 0xFFFFFFFFull) return Fail(error, "package larger than 4 GB");
        // Data is packed right after the header in source order: with header size H, a 100-byte
        // first source lies at H and the next at H + 100.
        entries.push_back({source.name, static_cast<uint32_t>(total), static_cast<uint32_t>(size), 0, 0});
        total += size;
    }
    std::vector<uint8_t> directory = OVI_EncodePakDirectory(entries);
    // The directory follows the last entry's data, which is where the header will point.
    uint64_t directory_offset = total;
    total += directory.size();
    if (total > 0xFFFFFFFFull) return Fail(error, "package larger than 4 GB");
    // The header starts as zeros and is filled in last, once the directory offset and total size
    // are known.
    out->assign(OV_PAK_HEADER_SIZE, 0);
    out->reserve(static_cast<size_t>(total));
    for (const ovPakSource& source : sources) out->insert(out->end(), source.data.begin(), source.data.end());
    out->insert(out->end(), directory.begin(), directory.end());
    // The total written here is the full output length, which OVI_ParsePakHeader later requires to
    // equal the file size.
    OVI_EncodePakHeader(out->data(), static_cast<uint32_t>(directory_offset), static_cast<uint32_t>(total));
    return true;
}

// Reading a program library's header for the load-failure message: the architecture of PE and ELF
// files, the libraries a PE file imports, and damaged or cut headers that must not be read past.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/library_check.h"

namespace {

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A PE file with one section holding an import table that names `imports`.
std::vector<uint8_t> PeFile(uint16_t machine, bool plus, const std::vector<std::string>& imports) {
    std::vector<uint8_t> bytes(0x400, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    const size_t pe = 0x80;
    Put32(bytes, 0x3C, pe);
    std::memcpy(&bytes[pe], "PE\0\0", 4);
    Put16(bytes, pe + 4, machine);
    Put16(bytes, pe + 6, 1);  // one section
    const uint16_t optional_size = plus ? 240 : 224;
    Put16(bytes, pe + 20, optional_size);
    const size_t optional = pe + 24;
    Put16(bytes, optional, plus ? 0x20B : 0x10B);
    const size_t import_entry = optional + (plus ? 112 : 96) + 8;
    const uint32_t section_rva = 0x1000, section_file = 0x200;
    Put32(bytes, import_entry, section_rva);
    const size_t section = optional + optional_size;
    Put32(bytes, section + 8, 0x200);   // virtual size
    Put32(bytes, section + 12, section_rva);
    Put32(bytes, section + 16, 0x200);  // raw size
    Put32(bytes, section + 20, section_file);
    // Descriptors at the section's start, names after them.
    uint32_t name_offset = 20 * static_cast<uint32_t>(imports.size() + 1);
    for (size_t i = 0; i < imports.size(); ++i) {
        Put32(bytes, section_file + 20 * i + 12, section_rva + name_offset);
        std::memcpy(&bytes[section_file + name_offset], imports[i].c_str(), imports[i].size() + 1);
        name_offset += static_cast<uint32_t>(imports[i].size() + 1);
    }
    return bytes;
}

std::vector<uint8_t> ElfFile(uint8_t elf_class, uint16_t machine) {
    std::vector<uint8_t> bytes(64, 0);
    std::memcpy(&bytes[0], "\x7f" "ELF", 4);
    bytes[4] = elf_class;
    bytes[5] = 1;  // little-endian
    Put16(bytes, 18, machine);
    return bytes;
}

}  // namespace

TEST(LibraryCheck, ArchitectureAndImportsOfWholeFiles) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int bits;
        const char* machine;
        std::vector<std::string> imports;
    } cases[] = {
        {"PE x86", PeFile(0x014C, false, {"KERNEL32.dll", "ovabsent.dll"}), 32, "x86", {"KERNEL32.dll", "ovabsent.dll"}},
        {"PE x86-64", PeFile(0x8664, true, {"msvcrt.dll"}), 64, "x86-64", {"msvcrt.dll"}},
        {"PE ARM64", PeFile(0xAA64, true, {}), 64, "ARM64", {}},
        {"PE other", PeFile(0x01C0, false, {}), 0, nullptr, {}},
        {"ELF 32", ElfFile(1, 3), 32, "x86", {}},
        {"ELF 64", ElfFile(2, 62), 64, "x86-64", {}},
    };
    for (const auto& c : cases) {
        ovLibraryFileInfo info;
        ASSERT_TRUE(OVI_ReadLibraryFileInfo(c.bytes.data(), c.bytes.size(), &info)) << c.name;
        EXPECT_EQ(info.bits, c.bits) << c.name;
        EXPECT_STREQ(info.machine ? info.machine : "", c.machine ? c.machine : "") << c.name;
        ASSERT_EQ(info.import_count, static_cast<int>(c.imports.size())) << c.name;
        for (size_t i = 0; i < c.imports.size(); ++i) EXPECT_EQ(info.imports[i], c.imports[i]) << c.name;
    }
}

TEST(LibraryCheck, DamagedOrCutHeadersAreNeverReadPast) {
    ovLibraryFileInfo info;
    EXPECT_FALSE(OVI_ReadLibraryFileInfo(nullptr, 0, &info));
    const uint8_t text[] = "just some text, not a library at all.............................";
    EXPECT_FALSE(OVI_ReadLibraryFileInfo(text, sizeof text, &info));

    // Every cut of a valid file: either no answer or an answer from what is there.
    const std::vector<uint8_t> whole = PeFile(0x014C, false, {"KERNEL32.dll"});
    for (size_t size = 0; size < whole.size(); size += 7) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        OVI_ReadLibraryFileInfo(cut.data(), cut.size(), &info);
        EXPECT_LE(info.import_count, 1) << size;
    }

    // Offsets that point outside the file: the PE header, the sections, an import name.
    std::vector<uint8_t> far_header = whole;
    Put32(far_header, 0x3C, 0xFFFFFFF0u);
    EXPECT_FALSE(OVI_ReadLibraryFileInfo(far_header.data(), far_header.size(), &info));
    std::vector<uint8_t> many_sections = whole;
    Put16(many_sections, 0x80 + 6, 0xFFFF);
    EXPECT_TRUE(OVI_ReadLibraryFileInfo(many_sections.data(), many_sections.size(), &info));
    std::vector<uint8_t> far_name = whole;
    Put32(far_name, 0x200 + 12, 0x7FFFFFFF);
    EXPECT_TRUE(OVI_ReadLibraryFileInfo(far_name.data(), far_name.size(), &info));
    EXPECT_EQ(info.import_count, 0);
}

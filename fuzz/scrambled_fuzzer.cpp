// Hostile files through the loader: scrambled containers (the input is also wrapped in a valid one,
// so the descrambled text reaches the reader) and plain documents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_manager.h"
#include "data/scramble.h"
#include "data/xml_reader.h"
#include "data_fuzz_support.h"

namespace {
void LoadAndRead(const std::string& content) {
    data_fuzz::FileContent() = content;
    ovXmlReader* reader = OVI_CreateXmlReader();
    if (OVI_XmlLoadFromFile(reader, "res://fuzz.dat")) {
        while (OVI_XmlReadBlock(reader)) {
        }
    }
    OVI_DestroyXmlReader(reader);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data_fuzz::SetUp();
    if (size > (1u << 20)) return 0;
    std::string raw(reinterpret_cast<const char*>(data), size);
    LoadAndRead(raw);
    // The same bytes after the magic: length and check fields come from the input.
    LoadAndRead(std::string("VOSTEL_SECRET\0", 14) + raw);
    std::string wrapped(size + kScrambleHeaderSize, '\0');
    OVI_Scramble(data, size, reinterpret_cast<uint8_t*>(&wrapped[0]));
    LoadAndRead(wrapped);
    return 0;
}

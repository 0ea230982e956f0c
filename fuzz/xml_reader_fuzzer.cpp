// Hostile XML through the reader and the data manager's root/array/node parse.
#include <cstddef>
#include <cstdint>

#include "data/data_manager.h"
#include "data/xml_reader.h"
#include "data_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    data_fuzz::SetUp();
    // Inputs over 1 MiB are skipped. The same bytes then go through two paths: the bare reader,
    // block by block until it stops, and the data manager's own load.
    if (size > (1u << 20)) return 0;
    ovXmlReader* reader = OVI_CreateXmlReader();
    if (OVI_XmlLoadFromMemory(reader, reinterpret_cast<const char*>(data), static_cast<int32_t>(size))) {
        // Each call reads one block; the empty loop runs until the reader reports none left or an
        // error.
        while (OVI_XmlReadBlock(reader)) {
        }
    }
    OVI_DestroyXmlReader(reader);

    ovDatabase* database = OVI_CreateDatabase("fuzz");
    // The result is ignored, and the database is released by the name it was created with.
    OVI_DatabaseLoadFromMemory(database, reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    OVI_ReleaseDatabase("fuzz");
    return 0;
}

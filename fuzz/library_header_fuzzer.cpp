// The program-library header reader (architecture and import table of a prog.dll that would not
// load) on arbitrary bytes.
#include <cstdint>

#include "core/library_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovLibraryFileInfo info;
    OVI_ReadLibraryFileInfo(data, size, &info);
    return 0;
}

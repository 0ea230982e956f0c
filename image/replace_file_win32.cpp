// Moving a finished temporary file over its target (the C library's rename refuses an existing
// target on Windows).
#include <windows.h>

#include "image/bitmap_sequence.h"

bool OVI_ReplaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

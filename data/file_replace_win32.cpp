// Replacing a file by a finished copy on Windows: one move that replaces the target and returns
// only when the data is on the disk.
#include <windows.h>

#include "data/data_manager.h"

bool OVI_RenameNativeFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

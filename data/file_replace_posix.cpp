// Replacing a file by a finished copy on POSIX systems: the copy's data reaches the disk, then a
// rename swaps it in atomically.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "data/data_manager.h"

bool OVI_RenameNativeFile(const char* from, const char* to) {
    int descriptor = open(from, O_RDONLY);
    if (descriptor < 0) return false;
    bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced && rename(from, to) == 0;
}

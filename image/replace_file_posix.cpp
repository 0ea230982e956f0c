// Moving a finished temporary file over its target (POSIX rename replaces atomically).
#include <cstdio>

#include "image/bitmap_sequence.h"

bool OVI_ReplaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

// A bump allocator for the texts and records of one loaded database: loading a file of thousands of
// nodes makes a handful of allocations instead of one per text, and releasing the database frees
// them all at once.
#pragma once

#include <cstddef>

struct ovDataArenaChunk;

struct ovDataArena {
    ovDataArenaChunk* chunks;
    char* cursor;
    size_t left;
};

void* OVI_ArenaAllocate(ovDataArena* arena, size_t bytes);  // 8-byte aligned; null when out of memory
char* OVI_ArenaCopy(ovDataArena* arena, const char* text, size_t length);  // adds the terminating 0
void OVI_ArenaFree(ovDataArena* arena);

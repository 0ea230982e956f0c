/*
 * Hands out 8-byte aligned pieces of malloc'ed 64 KiB chunks by advancing a cursor through the
 * newest one; a request above a quarter chunk gets a chunk of its own. All chunks hang off
 * arena->chunks, and OVI_ArenaFree releases them together and zeroes the arena, which is also a
 * valid empty state.
 */
#include "data/data_arena.h"

#include <cstdlib>
#include <cstring>

struct ovDataArenaChunk {
    ovDataArenaChunk* next;
    size_t size;
};

namespace {
constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kAlignment = 8;
constexpr size_t kHeader = (sizeof(ovDataArenaChunk) + kAlignment - 1) & ~(kAlignment - 1);
}  // namespace

void* OVI_ArenaAllocate(ovDataArena* arena, size_t bytes) {
    // Rounds up to a multiple of 8: 13 becomes 16, 0 stays 0.
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > arena->left) {
        // Over 16384 bytes the chunk fits the request exactly: 20000 gets 20000 bytes, while 100
        // gets 65536.
        size_t size = bytes > kChunkSize / 4 ? bytes : kChunkSize;
        ovDataArenaChunk* chunk = static_cast<ovDataArenaChunk*>(malloc(kHeader + size));
        if (!chunk) return nullptr;
        chunk->size = size;
        if (size == kChunkSize || !arena->chunks) {
            chunk->next = arena->chunks;
            arena->chunks = chunk;
            arena->cursor = reinterpret_cast<char*>(chunk) + kHeader;
            arena->left = size;
        } else {
            // A large block gets a chunk of its own behind the current one, which keeps its room.
            chunk->next = arena->chunks->next;
            arena->chunks->next = chunk;
            return reinterpret_cast<char*>(chunk) + kHeader;
        }
    }
    void* result = arena->cursor;
    arena->cursor += bytes;
    arena->left -= bytes;
    return result;
}

char* OVI_ArenaCopy(ovDataArena* arena, const char* text, size_t length) {
    char* copy = static_cast<char*>(OVI_ArenaAllocate(arena, length + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void OVI_ArenaFree(ovDataArena* arena) {
    ovDataArenaChunk* chunk = arena->chunks;
    while (chunk) {
        ovDataArenaChunk* next = chunk->next;
        free(chunk);
        chunk = next;
    }
    arena->chunks = nullptr;
    arena->cursor = nullptr;
    arena->left = 0;
}

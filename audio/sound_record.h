// The sound record programs hold (and read: GetChannelSound hands it out), completing the opaque
// declaration of orvek.h. Field order and sizes are part of the program interface.
#pragma once

#include <cstdint>

#include "orvek.h"

// Cache modes: loaded in the implementation, or not.
constexpr uint8_t OV_SOUND_CACHE_LOADED = 4;
constexpr uint8_t OV_SOUND_CACHE_NOTHING = 0;
// Flags: the record holds the one extra reference GetSound adds.
constexpr uint8_t OV_SOUND_FLAG_GET_REFERENCE = 1;
constexpr int32_t OV_SOUND_RESOURCE_KIND = 2;

struct ovSound {
    char* name;               // owned; null marks a free record; "!" first = permanent
    uint32_t name_hash;       // h = h * 37 + byte
    int32_t resource_kind;    // always 2
    int32_t pool_index;
    int16_t reference_count;
    uint8_t cache_mode;       // OV_SOUND_CACHE_...
    uint8_t reserved0;
    int32_t reserved1;
    char* file_name;          // the file actually loaded, or null
    uint8_t flags;            // OV_SOUND_FLAG_...
    int32_t reserved2;
    float duration;           // seconds
    int32_t reserved3;        // -1 at creation
    int32_t last_start_time;  // milliseconds, GetMilliseconds clock
    int32_t length;           // decoded bytes
    void* implementation_data;
};

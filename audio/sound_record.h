// Constants of the sound record (the record itself, ovSound, is in orvek.h: programs read it).
#pragma once

#include <cstdint>

#include "orvek.h"

// Cache modes: loaded in the implementation, or not.
constexpr uint8_t OV_SOUND_CACHE_LOADED = 4;
constexpr uint8_t OV_SOUND_CACHE_NOTHING = 0;
// Flags: the record holds the one extra reference GetSound adds.
constexpr uint8_t OV_SOUND_FLAG_GET_REFERENCE = 1;
constexpr int32_t OV_SOUND_RESOURCE_KIND = 2;


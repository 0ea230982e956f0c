// The engine log: numbered, levelled lines and developer popups.
#pragma once

#include <cstdint>

#include "orvek.h"  // the level numbers OV_LOG_INFO .. OV_LOG_SYSTEM

// Name of a level as it appears in text ("UNKNOWN" for 4..7).
const char* OVI_LevelName(int32_t level);
// Appends an already formatted message (never used as a format).
void OVI_LogText(int32_t level, const char* text);
// Per-level counters of every message seen, for the closing summary and tests.
int32_t OVI_LogCount(int32_t level);
// Shows the popups other threads queued since the last frame (main thread, frame end).
void OVI_ShowQueuedPopups();
// Forgets raised popup texts and queued popups (shutdown, tests).
void OVI_ResetPopups();

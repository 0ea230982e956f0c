// Sets up the engine's API table once for the audio fuzz targets (log and popups go nowhere).
#pragma once

#include "tests/support/silent_engine.h"

inline void AudioFuzzSetUp() { silent_engine::StartSilentEngine(); }

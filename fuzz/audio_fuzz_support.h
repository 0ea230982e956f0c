// Sets up the engine's API table once for the audio fuzz targets (log and popups go nowhere).
#pragma once

#include "core/core.h"
#include "threads/threads.h"

inline int OV_CALL AudioFuzzSilentPopup(int32_t, const char*, ...) { return 0; }
inline int OV_CALL AudioFuzzSilentLog(const char*, ...) { return 0; }
inline int OV_CALL AudioFuzzSilentLogLevel(int32_t, const char*, ...) { return 0; }

inline void AudioFuzzSetUp() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->ShowPopup = AudioFuzzSilentPopup;
    ov->Log = AudioFuzzSilentLog;
    ov->LogLevel = AudioFuzzSilentLogLevel;
}

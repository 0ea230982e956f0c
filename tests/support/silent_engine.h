// The engine state a benchmark or a fuzz target needs before it calls engine functions: the thread registry, the core
// state and the named locks, with logging and popups silenced so that they cost nothing. Runs once.
#pragma once

#include "core/core.h"
#include "threads/threads.h"

namespace silent_engine {

inline int OV_CALL Silent(const char*, ...) { return 0; }
inline int OV_CALL SilentLevel(int32_t, const char*, ...) { return 0; }

// True the first time, when the caller may add its own set-up.
inline bool StartSilentEngine() {
    static bool started = false;
    if (started) return false;
    started = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->Log = Silent;
    ov->LogLevel = SilentLevel;
    ov->ShowPopup = SilentLevel;
    return true;
}

}  // namespace silent_engine

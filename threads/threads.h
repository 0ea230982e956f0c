// Engine locks, program mutexes, engine threads with their registry, and the main-loop lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "orvek.h"
#include "system/system.h"

// One lock: named locks, program mutexes and the thread-registry lock share this record.
struct ovLock {
    char* name = nullptr;
    sys::CriticalSection* section = nullptr;
    std::atomic<uint8_t> held{0};  // 1 between lock and unlock; informative only
};

// The 13 named engine locks, by index.
enum ovNamedLock : int32_t {
    OV_LOCK_PRINT = 0,
    OV_LOCK_GET_MUTEX,
    OV_LOCK_CREATE_DIR,
    OV_LOCK_GET_PATH,
    OV_LOCK_GET_BITMAP,
    OV_LOCK_GET_SOUND,
    OV_LOCK_GET_FONT,
    OV_LOCK_GET_SHADER,
    OV_LOCK_MAIN_LOOP,
    OV_LOCK_RESOURCE_QUEUE,
    OV_LOCK_SHARED_BITMAP,
    OV_LOCK_CORE_IMP,
    OV_LOCK_CORE_VARIABLE,
    OV_NAMED_LOCK_COUNT
};

// A registry entry: one per thread that asked for it (engine threads always have one).
struct ovThreadEntry {
    char* name;     // heap text or null for threads the engine did not start
    uint32_t id;
    void* extra;    // heap pointer freed with the entry
};

// Lock records: create and delete (name copied), lock and unlock (null records are ignored).
void OVI_InitLock(ovLock* lock, const char* name);
void OVI_FreeLock(ovLock* lock);
void OVI_LockRecord(ovLock* lock);
void OVI_UnlockRecord(ovLock* lock);

// Named locks; operations on a missing record (before start-up, after shutdown) are ignored.
void OVI_CreateNamedLocks();
void OVI_DeleteNamedLocks();
void OVI_Lock(int32_t index);
void OVI_Unlock(int32_t index);
const char* OVI_LockName(int32_t index);  // "UNKNOWN" outside 0..12

// Scoped hold of a named lock.
class ovScopedLock {
public:
    explicit ovScopedLock(int32_t index) : index_(index) { OVI_Lock(index_); }
    ~ovScopedLock() { OVI_Unlock(index_); }
    ovScopedLock(const ovScopedLock&) = delete;
    ovScopedLock& operator=(const ovScopedLock&) = delete;

private:
    int32_t index_;
};

// The thread-registry lock "OVT_TIM", created first of all and deleted last.
void OVI_CreateThreadRegistryLock();
void OVI_DeleteThreadRegistryLock();

// The registry entry of the calling thread, created nameless on first use. The pointer stays valid
// until the thread ends (engine threads) or shutdown.
ovThreadEntry* OVI_GetThreadEntry();
// The calling thread's name, or null for a nameless thread. Copies into the buffer.
const char* OVI_GetThreadName(char* buffer, size_t size);
// Number of engine threads that are starting, running or ending.
int32_t OVI_LiveThreadCount();
// Logs "List of threads alive:" and one line per registry entry.
void OVI_ListLiveThreads();
// Frees every registry entry (shutdown, after the wait).
void OVI_ClearThreadRegistry();

// Main thread identity (recorded in the core state reset).
void OVI_SetMainThreadId(uint32_t id);
uint32_t OVI_MainThreadId();

// Program mutexes left at shutdown are deleted with their names.
void OVI_DestroyAllMutexes();

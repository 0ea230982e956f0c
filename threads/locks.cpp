// Lock records and the table of named engine locks.
#include <cstdlib>
#include <cstring>

#include "threads/threads.h"

namespace {

// The names follow the ovNamedLock order, so index i names lock i both in OVI_LockName and in the
// record that OVI_CreateNamedLocks makes.
const char* const kLockNames[OV_NAMED_LOCK_COUNT] = {
    "PRINT",     "GET_MUTEX",      "CREATE_DIR",    "GET_PATH", "GET_BITMAP",
    "GET_SOUND", "GET_FONT",       "GET_SHADER",    "MAIN_LOOP", "RESOURCE_QUEUE",
    "SHARED_BITMAP", "CORE_IMP",   "CORE_VARIABLE",
};

ovLock named_locks[OV_NAMED_LOCK_COUNT];

// A null text is copied as the empty string; the result is null only if malloc fails.
char* CopyText(const char* text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

// The lock owns the copied name until OVI_FreeLock releases it.
void OVI_InitLock(ovLock* lock, const char* name) {
    lock->name = CopyText(name);
    lock->section = sys::CreateCriticalSection();
    lock->held.store(0, std::memory_order_relaxed);
}

void OVI_FreeLock(ovLock* lock) {
    if (!lock) return;
    sys::DeleteCriticalSection(lock->section);
    lock->section = nullptr;
    free(lock->name);
    lock->name = nullptr;
    lock->held.store(0, std::memory_order_relaxed);
}

void OVI_LockRecord(ovLock* lock) {
    // A record without a section, one never initialised or already freed, is skipped, so locking
    // before start-up or after shutdown does nothing.
    if (!lock || !lock->section) return;
    sys::EnterCriticalSection(lock->section);
    lock->held.store(1, std::memory_order_relaxed);
}

void OVI_UnlockRecord(ovLock* lock) {
    if (!lock || !lock->section) return;
    // The held mark is cleared while the section is still owned, before another waiting thread can
    // enter.
    lock->held.store(0, std::memory_order_relaxed);
    sys::LeaveCriticalSection(lock->section);
}

void OVI_CreateNamedLocks() {
    for (int32_t i = 0; i < OV_NAMED_LOCK_COUNT; ++i) {
        // Records that already have a section are left alone, so repeated calls do not create
        // their locks again.
        if (!named_locks[i].section) OVI_InitLock(&named_locks[i], kLockNames[i]);
    }
}

void OVI_DeleteNamedLocks() {
    for (ovLock& lock : named_locks) OVI_FreeLock(&lock);
}

// An index outside 0..OV_NAMED_LOCK_COUNT-1 is ignored, as is one whose record was never created.
void OVI_Lock(int32_t index) {
    if (index >= 0 && index < OV_NAMED_LOCK_COUNT) OVI_LockRecord(&named_locks[index]);
}

void OVI_Unlock(int32_t index) {
    if (index >= 0 && index < OV_NAMED_LOCK_COUNT) OVI_UnlockRecord(&named_locks[index]);
}

const char* OVI_LockName(int32_t index) {
    return index >= 0 && index < OV_NAMED_LOCK_COUNT ? kLockNames[index] : "UNKNOWN";
}

// Program mutexes: re-entrant locks shared by name, freed when the last holder destroys them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/engine.h"
#include "threads/threads.h"

// A program mutex. Several CreateMutex calls with the same name share one record; each call counts
// one holder, and the record is freed only when the last holder destroys it.
struct ovMutex {
    ovLock lock;
    int32_t holders;
};

namespace {

std::vector<ovMutex*> mutex_list;  // creation order; guarded by GET_MUTEX

void FreeMutex(ovMutex* mutex) {
    OVI_FreeLock(&mutex->lock);
    delete mutex;
}

}  // namespace

ovMutex* OV_CALL OV_CreateMutex(const char* name) {
    if (!name) name = "";
    OVI_Lock(OV_LOCK_GET_MUTEX);
    if (name[0] != '\0') {
        for (ovMutex* mutex : mutex_list) {
            if (strcmp(mutex->lock.name, name) == 0) {
                ++mutex->holders;
                OVI_Unlock(OV_LOCK_GET_MUTEX);
                return mutex;
            }
        }
    }
    auto* mutex = new ovMutex;
    OVI_InitLock(&mutex->lock, name);
    mutex->holders = 1;
    mutex_list.push_back(mutex);
    OVI_Unlock(OV_LOCK_GET_MUTEX);
    ov->Log("Created Mutex '%s'..", name);
    return mutex;
}

void OV_CALL OV_DestroyMutex(ovMutex* mutex) {
    if (!mutex) return;
    OVI_Lock(OV_LOCK_GET_MUTEX);
    // A mutex that is not in the list was already freed (or never ours): touching it would be a use
    // after free, so only listed records are changed.
    for (size_t i = 0; i < mutex_list.size(); ++i) {
        if (mutex_list[i] == mutex) {
            if (--mutex->holders <= 0) {
                mutex_list.erase(mutex_list.begin() + static_cast<std::ptrdiff_t>(i));
                FreeMutex(mutex);
            }
            break;
        }
    }
    OVI_Unlock(OV_LOCK_GET_MUTEX);
}

void OV_CALL OV_LockMutex(ovMutex* mutex) {
    if (mutex) OVI_LockRecord(&mutex->lock);
}

void OV_CALL OV_UnlockMutex(ovMutex* mutex) {
    if (mutex) OVI_UnlockRecord(&mutex->lock);
}

void OVI_DestroyAllMutexes() {
    OVI_Lock(OV_LOCK_GET_MUTEX);
    for (ovMutex* mutex : mutex_list) FreeMutex(mutex);
    mutex_list.clear();
    OVI_Unlock(OV_LOCK_GET_MUTEX);
}

// Engine threads: CreateThread, the thread registry, the live-thread counter and the main-loop lock.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/engine.h"
#include "threads/threads.h"

namespace {

// Guards both thread_registry and live_threads; it must exist before any registry call, since a
// record without a section is never locked.
ovLock registry_lock;                  // "OVT_TIM"
// Lookups are a linear search by thread id under the registry lock.
std::vector<ovThreadEntry*> thread_registry;  // at most one entry per thread id
int32_t live_threads = 0;              // changed only under "OVT_TIM"
// The main thread's id; OV_IsMainThread compares the caller's id against it.
std::atomic<uint32_t> main_thread_id{0};
// A single flag for all threads: while any caller sits between OV_LockMainLoop and
// OV_UnlockMainLoop it is true, and OV_HasMainLoopAccess reads it.
std::atomic<bool> main_loop_flag{false};

// Heap bundle passed from OV_CreateThread to the new thread, which frees it once the thread
// function returns.
struct ThreadStart {
    char* name;
    ovThreadFunction function;
    void* argument;
};

// Unlike the copy in the lock code, the text must not be null; OV_CreateThread passes "" in place
// of a null name.
char* CopyText(const char* text) {
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

// The entry owns both its name and extra, and both are freed with it.
void FreeEntry(ovThreadEntry* entry) {
    free(entry->name);
    free(entry->extra);
    delete entry;
}

// Removes and frees the calling thread's entry.
void RemoveCurrentEntry() {
    // Only the calling thread's own entry is removed, matched by its id.
    uint32_t id = sys::CurrentThreadId();
    OVI_LockRecord(&registry_lock);
    for (size_t i = 0; i < thread_registry.size(); ++i) {
        if (thread_registry[i]->id == id) {
            FreeEntry(thread_registry[i]);
            thread_registry.erase(thread_registry.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    OVI_UnlockRecord(&registry_lock);
}

// Runs on the new thread. The thread was counted as live by CreateThread before it started, so
// shutdown never sees 0 while a thread is still starting; it is uncounted as the very last step,
// after its registry entry is gone, so nothing it uses is deleted under it.
void RunEngineThread(void* raw) {
    auto* start = static_cast<ThreadStart*>(raw);
    // The new thread gets its own entry here, created if needed, and the start name replaces any
    // earlier name, so the entry shows the given name while the function runs.
    ovThreadEntry* entry = OVI_GetThreadEntry();
    OVI_LockRecord(&registry_lock);
    free(entry->name);
    entry->name = start->name;  // the entry owns the name from now on
    free(entry->extra);
    entry->extra = nullptr;
    OVI_UnlockRecord(&registry_lock);

    start->function(start->argument);
    // Only the bundle is freed; its name now belongs to the entry and is released by
    // RemoveCurrentEntry.
    free(start);

    RemoveCurrentEntry();
    OVI_LockRecord(&registry_lock);
    int32_t live = --live_threads;
    OVI_UnlockRecord(&registry_lock);
    // A count below zero means more threads ended than were counted at start.
    if (live < 0) ov->LogLevel(OV_LOG_WARNING, "Thread ref counter reporting %d\n", live);
}

}  // namespace

void OVI_CreateThreadRegistryLock() {
    // Creates the lock only once; later calls keep the existing section.
    if (!registry_lock.section) OVI_InitLock(&registry_lock, "OVT_TIM");
}

void OVI_DeleteThreadRegistryLock() { OVI_FreeLock(&registry_lock); }

// Works on any thread, including those the engine did not start; such entries stay nameless and
// last until OVI_ClearThreadRegistry.
ovThreadEntry* OVI_GetThreadEntry() {
    uint32_t id = sys::CurrentThreadId();
    OVI_LockRecord(&registry_lock);
    ovThreadEntry* found = nullptr;
    for (ovThreadEntry* entry : thread_registry) {
        if (entry->id == id) {
            found = entry;
            break;
        }
    }
    if (!found) {
        found = new ovThreadEntry{nullptr, id, nullptr};
        thread_registry.push_back(found);
    }
    OVI_UnlockRecord(&registry_lock);
    return found;
}

// Returns null when the caller has no entry, the entry is nameless or size is 0; longer names are
// cut to size - 1 characters and always end with a terminator.
const char* OVI_GetThreadName(char* buffer, size_t size) {
    uint32_t id = sys::CurrentThreadId();
    const char* result = nullptr;
    OVI_LockRecord(&registry_lock);
    for (ovThreadEntry* entry : thread_registry) {
        if (entry->id == id && entry->name && size > 0) {
            strncpy(buffer, entry->name, size - 1);
            buffer[size - 1] = '\0';
            result = buffer;
            break;
        }
    }
    OVI_UnlockRecord(&registry_lock);
    return result;
}

// Read under the registry lock so the value matches the updates made by starting and ending
// threads.
int32_t OVI_LiveThreadCount() {
    OVI_LockRecord(&registry_lock);
    int32_t live = live_threads;
    OVI_UnlockRecord(&registry_lock);
    return live;
}

void OVI_ListLiveThreads() {
    OVI_LockRecord(&registry_lock);
    ov->Log("List of threads alive:");
    for (size_t i = 0; i < thread_registry.size(); ++i) {
        const char* name = thread_registry[i]->name ? thread_registry[i]->name : "<null>";
        ov->Log("#%d. '%s'", static_cast<int>(i), name);
    }
    OVI_UnlockRecord(&registry_lock);
}

void OVI_ClearThreadRegistry() {
    OVI_LockRecord(&registry_lock);
    for (ovThreadEntry* entry : thread_registry) FreeEntry(entry);
    thread_registry.clear();
    OVI_UnlockRecord(&registry_lock);
}

void OVI_SetMainThreadId(uint32_t id) { main_thread_id.store(id); }
uint32_t OVI_MainThreadId() { return main_thread_id.load(); }

ovThreadHandle OV_CALL OV_CreateThread(const char* name, ovThreadFunction function, void* argument, int32_t flags) {
    // A null name only draws a warning, and only in developer mode; the thread is then named "".
    if (!name && ovEngine.developer_mode) {
        ov->ShowPopup(OV_LOG_WARNING, "OV_CreateThread trying to create thread with null name.");
    }
    // Nonzero flags are refused before anything is allocated.
    if (flags != 0) {
        ov->ShowPopup(OV_LOG_WARNING, "OV_CreateThread flags parm must be set to zero - reserved for future use.");
        return nullptr;
    }
    if (!function) return nullptr;
    auto* start = static_cast<ThreadStart*>(malloc(sizeof(ThreadStart)));
    if (!start) return nullptr;
    start->name = CopyText(name ? name : "");
    start->function = function;
    start->argument = argument;

    OVI_LockRecord(&registry_lock);
    // The thread is counted before it starts, so its own decrement can never run first; if the
    // start fails, the count and the bundle are rolled back.
    ++live_threads;
    OVI_UnlockRecord(&registry_lock);
    void* handle = sys::StartThread(RunEngineThread, start);
    if (!handle) {
        OVI_LockRecord(&registry_lock);
        --live_threads;
        OVI_UnlockRecord(&registry_lock);
        free(start->name);
        free(start);
    }
    return handle;
}

uint32_t OV_CALL OV_GetCurrentThreadId(void) { return sys::CurrentThreadId(); }

bool OV_CALL OV_IsMainThread(void) { return sys::CurrentThreadId() == main_thread_id.load(); }

void OV_CALL OV_LockMainLoop(void) {
    // Off the main thread the caller waits for the gap between two frames.
    if (!OV_IsMainThread()) OVI_Lock(OV_LOCK_MAIN_LOOP);
    // The flag is set after the lock is taken and cleared before it is released, so it is true
    // only while a holder has main-loop access.
    main_loop_flag.store(true);
}

void OV_CALL OV_UnlockMainLoop(void) {
    main_loop_flag.store(false);
    if (!OV_IsMainThread()) OVI_Unlock(OV_LOCK_MAIN_LOOP);
}

// The main thread always has access; any other thread reports access while any holder has set the
// flag.
bool OV_CALL OV_HasMainLoopAccess(void) { return OV_IsMainThread() || main_loop_flag.load(); }

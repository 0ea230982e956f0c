// POSIX implementation of the thin system layer, used by the host build.
#include "system/system.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvek.h"

namespace sys {

// Recursive pthread mutex, so the thread that holds it may enter again without deadlocking, as the
// re-entrant lock in the header requires.
struct CriticalSection {
    pthread_mutex_t mutex;
};

CriticalSection* CreateCriticalSection() {
    auto* section = new CriticalSection;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return section;
}

void DeleteCriticalSection(CriticalSection* section) {
    if (!section) return;
    pthread_mutex_destroy(&section->mutex);
    delete section;
}

void EnterCriticalSection(CriticalSection* section) { pthread_mutex_lock(&section->mutex); }
void LeaveCriticalSection(CriticalSection* section) { pthread_mutex_unlock(&section->mutex); }

namespace {
// Carries the entry and its argument through the single pointer pthread_create passes; the new
// thread owns and frees it.
struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};
void* RunThread(void* raw) {
    // Copied before the block is freed, so the block is released even when the entry never
    // returns.
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    start.entry(start.argument);
    return nullptr;
}
}  // namespace

void* StartThread(ThreadEntry entry, void* argument) {
    auto* start = new ThreadStart{entry, argument};
    pthread_t thread;
    if (pthread_create(&thread, nullptr, RunThread, start) != 0) {
        // The thread never started, so nothing else will free the start block.
        delete start;
        return nullptr;
    }
    // A detached thread frees its own resources when it ends; the returned value is the pthread_t
    // cast to a pointer and cannot be joined.
    pthread_detach(thread);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(thread));
}

void* StartJoinableThread(ThreadEntry entry, void* argument) {
    auto* start = new ThreadStart{entry, argument};
    // The pthread_t lives on the heap so that the returned pointer identifies it until
    // WaitForThread joins and deletes it.
    auto* thread = new pthread_t;
    if (pthread_create(thread, nullptr, RunThread, start) != 0) {
        delete start;
        delete thread;
        return nullptr;
    }
    return thread;
}

void WaitForThread(void* thread) {
    if (!thread) return;
    pthread_join(*static_cast<pthread_t*>(thread), nullptr);
    delete static_cast<pthread_t*>(thread);
}

// gettid gives the kernel's thread id, which differs for each thread of the process.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }
uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }

void SleepMilliseconds(uint32_t milliseconds) {
    // For example, 2500 ms becomes 2 s and 500000000 ns.
    timespec duration{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time that is left back into duration, so an interrupted sleep goes on
    // only for the rest.
    while (nanosleep(&duration, &duration) != 0) {
    }
}

// No timer period is changed here; Milliseconds reads the monotonic clock directly.
void RaiseTimerResolution() {}

uint32_t Milliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The monotonic clock ignores changes to the wall clock; cut to 32 bits, the count wraps after
    // about 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

int64_t SecondsSince1970() { return static_cast<int64_t>(time(nullptr)); }

bool LocalDateTime(int64_t seconds, ovDateTime* out) {
    time_t value = static_cast<time_t>(seconds);
    tm local;
    // localtime_r fills a local tm, so threads share no static result.
    if (!localtime_r(&value, &local)) return false;
    // tm counts years from 1900 and months from 0; here they become the calendar year and a month
    // from 1 to 12.
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    return true;
}

namespace {
std::string library_error;  // dlerror of the last failed OpenLibrary: it names a missing dependency itself
}

void* OpenLibrary(const char* name) {
    // Windows looks beside the executable and in the current folder for a bare name; dlopen only
    // searches the system paths, so a bare name is tried in the current folder first.
    std::string path = name;
    // For example, "libgame.so" becomes "./libgame.so"; a name that holds a slash is used as
    // given.
    if (path.find('/') == std::string::npos) path = "./" + path;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    const char* error = dlerror();
    library_error = error ? error : "";
    // The second attempt uses the system search paths. Its error is cleared and not kept, so
    // LastLibraryError reports the message from the first attempt.
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) dlerror();
    return library;
}

void LastLibraryError(char* out, size_t size) {
    // snprintf cuts the text to size and always ends it with a terminator.
    if (out && size) snprintf(out, size, "%s", library_error.c_str());
}

// dlopen's own message already names a missing dependency.
bool LibraryFindable(const char*) { return true; }

void* FindSymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void CloseLibrary(void* library) {
    if (library) dlclose(library);
}

bool MoveFileOver(const char* from, const char* to) {
    // The source is opened only to fsync it, so its data is on the disk before rename swaps the
    // names; rename replaces the target in one step.
    int descriptor = open(from, O_RDONLY);
    if (descriptor < 0) return false;
    bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced && rename(from, to) == 0;
}

void WriteStandardError(const char* text, size_t length) {
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, text, length);
        // An interrupted write is retried; a partial write moves the pointer on, so the next call
        // sends the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // closed or full: the echo is only a copy of the log
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// The returned pointer belongs to the environment and is valid only until the environment changes.
const char* Environment(const char* name) { return getenv(name); }

}  // namespace sys

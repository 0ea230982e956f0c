// Win32 implementation of the thin system layer, used by the win32 build.
#include "system/system.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "orvek.h"

namespace sys {

// A Win32 critical section, which the thread that holds it may enter again.
struct CriticalSection {
    CRITICAL_SECTION section;
};

CriticalSection* CreateCriticalSection() {
    auto* section = new CriticalSection;
    InitializeCriticalSection(&section->section);
    return section;
}

void DeleteCriticalSection(CriticalSection* section) {
    if (!section) return;
    ::DeleteCriticalSection(&section->section);
    delete section;
}

// The global-scope qualifier calls the Win32 functions of the same names, not these wrappers.
void EnterCriticalSection(CriticalSection* section) { ::EnterCriticalSection(&section->section); }
void LeaveCriticalSection(CriticalSection* section) { ::LeaveCriticalSection(&section->section); }

namespace {
struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};
// Copied before the block is freed, so the block is released even when the entry never returns.
DWORD WINAPI RunThread(LPVOID raw) {
    ThreadStart start = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    start.entry(start.argument);
    return 0;
}
}  // namespace

void* StartThread(ThreadEntry entry, void* argument) {
    auto* start = new ThreadStart{entry, argument};
    HANDLE thread = ::CreateThread(nullptr, 0, RunThread, start, 0, nullptr);
    // On failure the thread never ran, so the start block is freed here; on success the raw handle
    // is returned.
    if (!thread) delete start;
    return thread;
}

// A Windows thread handle is waitable whether or not the thread was meant to be joined.
void* StartJoinableThread(ThreadEntry entry, void* argument) { return StartThread(entry, argument); }

// Blocks until the thread object is signalled at thread exit, then closes the handle, so a handle
// can be waited on only once.
void WaitForThread(void* thread) {
    if (!thread) return;
    ::WaitForSingleObject(static_cast<HANDLE>(thread), INFINITE);
    ::CloseHandle(static_cast<HANDLE>(thread));
}

uint32_t CurrentThreadId() { return ::GetCurrentThreadId(); }
uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }

void SleepMilliseconds(uint32_t milliseconds) { ::Sleep(milliseconds); }

// timeBeginPeriod(1) sets the system timer period to 1 ms, which is finer than the default for
// both Sleep and timeGetTime.
void RaiseTimerResolution() { timeBeginPeriod(1); }

// timeGetTime counts milliseconds since the system started and wraps after about 49.7 days.
uint32_t Milliseconds() { return timeGetTime(); }

// _time64 keeps the seconds in 64 bits.
int64_t SecondsSince1970() { return static_cast<int64_t>(_time64(nullptr)); }

bool LocalDateTime(int64_t seconds, ovDateTime* out) {
    __time64_t value = seconds;
    tm local;
    // _localtime64_s reports failure through a nonzero error code, not a null pointer.
    if (_localtime64_s(&local, &value) != 0) return false;
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
    return true;
}

namespace {
DWORD library_error;  // GetLastError of the last failed LoadLibraryA, before anything overwrites it
}

void* OpenLibrary(const char* name) {
    HMODULE library = ::LoadLibraryA(name);
    // GetLastError is read at once, before any other call can overwrite it.
    if (!library) library_error = GetLastError();
    return reinterpret_cast<void*>(library);
}

void LastLibraryError(char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    // Zero means no failure was recorded, so the output stays empty.
    if (!library_error) return;
    char text[400] = {};
    // Language 0 lets the system choose the language; the return is the character count without
    // the terminator, or 0 when no message exists.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, library_error,
                                  0, text, sizeof text, nullptr);
    // Trailing line ends and spaces of the system text are removed, so the text can go inside a
    // sentence.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) {
        text[--length] = '\0';
    }
    // The numeric code is always appended; without a system text the output becomes "system error
    // (error N)".
    snprintf(out, size, "%s (error %lu)", length ? text : "system error", static_cast<unsigned long>(library_error));
}

bool LibraryFindable(const char* name) {
    // As data only: nothing of the library runs, and its own imports are not loaded.
    HMODULE library = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library) return false;
    ::FreeLibrary(library);
    return true;
}

void* FindSymbol(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

void CloseLibrary(void* library) {
    if (library) ::FreeLibrary(static_cast<HMODULE>(library));
}

bool MoveFileOver(const char* from, const char* to) {
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void WriteStandardError(const char* text, size_t length) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;  // a program without one
    char buffer[1024];
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        // Flushes once used reaches 1023 in the 1024-byte buffer, so a "\r\n" pair always fits in
        // the rest.
        if (used + 2 > sizeof buffer) {  // long texts go out in pieces; each piece is one call
            DWORD written = 0;
            WriteFile(error, buffer, static_cast<DWORD>(used), &written, nullptr);
            used = 0;
        }
        // Each "\n" is written as "\r\n", as the C runtime's text mode would write it.
        if (text[i] == '\n') buffer[used++] = '\r';
        buffer[used++] = text[i];
    }
    DWORD written = 0;
    // Whatever is left after the last full piece goes out in one final call.
    if (used > 0) WriteFile(error, buffer, static_cast<DWORD>(used), &written, nullptr);
}

const char* Environment(const char* name) { return getenv(name); }

}  // namespace sys

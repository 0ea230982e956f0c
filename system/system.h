// Thin system layer: the few operating-system services the portable core needs, with one
// implementation for Win32 (system_win32.cpp) and one for POSIX (system_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

struct ovDateTime;

namespace sys {

// A re-entrant lock that stays in user mode when uncontended (a Win32 critical section).
struct CriticalSection;
CriticalSection* CreateCriticalSection();
void DeleteCriticalSection(CriticalSection* section);
void EnterCriticalSection(CriticalSection* section);
void LeaveCriticalSection(CriticalSection* section);

using ThreadEntry = void (*)(void* argument);
// Starts a detached system thread; returns its system handle (never closed by the engine) or null.
void* StartThread(ThreadEntry entry, void* argument);
// Starts a system thread whose end WaitForThread waits for; null when none could be started.
void* StartJoinableThread(ThreadEntry entry, void* argument);
// Waits until the thread has ended and releases it; everything it wrote is visible afterwards.
// Null is ignored.
void WaitForThread(void* thread);
uint32_t CurrentThreadId();
uint32_t CurrentProcessId();
void SleepMilliseconds(uint32_t milliseconds);

// Millisecond clock with the resolution raised to 1 ms by RaiseTimerResolution (timeGetTime).
void RaiseTimerResolution();
uint32_t Milliseconds();

int64_t SecondsSince1970();
// Local time of the given seconds; false when the conversion fails.
bool LocalDateTime(int64_t seconds, ovDateTime* out);

// Dynamic libraries.
void* OpenLibrary(const char* name);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);
// The system's reason why the last OpenLibrary failed, in words ("" when it gave none).
void LastLibraryError(char* out, size_t size);
// Whether a library of that name would be found where the system loads libraries from.
bool LibraryFindable(const char* name);

// Moves a finished file over its target in one step, replacing it, once the file's data is on the
// disk: a crash leaves either the old or the new file, never a mix. False when it failed.
bool MoveFileOver(const char* from, const char* to);

// Writes a text to the standard error stream in one system call, with the line ends the platform's
// C runtime would give it ("\r\n" on Windows). The Windows C runtime writes an unbuffered stream
// a character at a time, and under Wine each of those writes is a request to the server: a log
// line echoed through fputs cost about 4 ms when the error stream was redirected to /dev/null.
void WriteStandardError(const char* text, size_t length);

// Environment variable, or null when unset.
const char* Environment(const char* name);

}  // namespace sys

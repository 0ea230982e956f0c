// Desktop integration behind the string commands and the system information record: shell open,
// file dialogs, cursor confinement, mouse deltas, region, user name and the machine's identity.
// Win32 in the win32 build (platform/win32/desktop_win32.cpp); the host build answers from the
// stand-ins of platform/host/desktop_host.cpp, which tests can steer.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens a URL or mail link with the shell ("open", shown normally). Returns the shell's result
// code (above 32 means success).
intptr_t OVI_ShellOpen(const char* target);

// The standard open (open = true) or save dialog owned by the engine window, with the filter text
// (pairs of zero-terminated texts ending in an empty one) and filter index 1. The chosen native
// path goes into `path` (at most size - 1 characters); false when cancelled or when it failed.
bool OVI_FileDialog(bool open, const char* filter, char* path, size_t size);

// Confines the cursor to the window's client area (in screen coordinates), or releases it.
void OVI_ClipCursorToWindow(bool confine);

// Moves the cursor to the centre of the window rectangle and gives the cursor's offset from that
// centre before the move. False when there is no window.
bool OVI_ReadMouseDelta(int32_t* delta_x, int32_t* delta_y);

// The user's two-letter region code and log-in name, cut to size - 1 characters; false when unknown.
bool OVI_UserRegion(char* region, size_t size);
bool OVI_UserName(char* name, size_t size);

// The system information: "Windows %u.%u.%u" (major, minor, build), the first display device
// description shorter than 127 characters, and the adapter id ("" when no adapter answers).
void OVI_OsVersionText(char* text, size_t size);
void OVI_GpuDescription(char* text, size_t size);
void OVI_AdapterUniqueId(char* text, size_t size);

// Reloading the program library while the engine runs (developer mode): when prog.dll changes on
// disk, or on F9, the program is shut down, its library replaced by a copy of the new file and the
// program initialised again; the engine, its window, renderer and loaded resources stay.
#pragma once

// Called once per frame, at its start, with the main-loop lock held; also answers F9
// (platform/window_messages.h).
void OVI_HotReloadPoll();
// Reloads now: false (with a log line) when the new library cannot be used; the running program
// then goes on, or starts again from its old library when the new one failed after its shutdown.
bool OVI_HotReloadProgram(const char* reason);
// Opens prog.dll for the program host: in developer mode from a temporary copy, so that the file
// can be rebuilt while the program runs; the file itself otherwise (or when no copy can be made).
void* OVI_OpenProgramLibrary();
// Deletes the temporary copy the program was loaded from, once its library is closed: every run in
// developer mode left one behind in the temporary folder.
void OVI_RemoveProgramCopy();

// The program host: loads prog.dll, obtains and validates its descriptor, merges it with the
// configuration and unloads it.
#pragma once

#include <cstddef>

#include "orvek.h"

// The game library, beside the executable.
constexpr const char* kProgramLibrary = "prog.dll";

// Loads and validates the program. Exits the process when prog.dll is missing (code 1) or built for
// another interface version (code 0); returns false when the library has no usable descriptor.
bool OVI_LoadProgram();
// Makes the configuration authoritative for everything but the program's version and callbacks.
void OVI_MergeDescriptors();
// Folder names and developer warnings from the engine descriptor as configured.
void OVI_ApplyDescriptorDefaults();
// Logs, frees prog.dll and forgets the descriptor (skipped while the fallback descriptor runs).
void OVI_UnloadProgram();

// The folder name made from a title: every character other than '-', a digit or a letter becomes
// '_', so the name keeps the title's length; "unknown" for an empty title.
void OVI_ProgramFolderName(const char* title, char* out, size_t size);
// The developer folder name: the developer's name, or "Vostel" when empty.
void OVI_DeveloperFolderName(const char* developer, char* out, size_t size);

// Merge rule on bare records, for tests: the engine descriptor over the program's, keeping the
// program's interface version and callbacks; the program's developer-mode byte goes to the engine
// descriptor first.
void OVI_MergeDescriptorRecords(ovProgramDescriptor* engine, ovProgramDescriptor* program);

// The descriptor used on the incompatible-version path.
ovProgramDescriptor* OVI_FallbackDescriptor();

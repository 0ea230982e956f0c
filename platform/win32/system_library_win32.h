// Functions of system DLLs that only a rarely used feature needs (the file dialogs, the crash
// report, the adapter id), looked up on first use. Every DLL an executable imports is loaded and
// initialised before WinMain, and under Wine some of them (the common dialogs bring the common
// controls and their theming) cost more of the start than the engine's own set-up.
#pragma once

#include <windows.h>

// The named function of a DLL from the system folder (never one beside the executable or in the
// working folder), or null when either is missing. The library stays loaded for the process.
FARPROC OVI_SystemLibraryFunction(const char* library, const char* function);

// The same, typed after the declaration of the function in the system header:
//   auto open_dialog = OVI_SystemFunction<decltype(&GetOpenFileNameA)>("comdlg32.dll", "GetOpenFileNameA");
template <typename Function>
Function OVI_SystemFunction(const char* library, const char* function) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(OVI_SystemLibraryFunction(library, function)));
}

// Functions of system DLLs that only a rarely used feature or one back end needs (the file dialogs,
// the crash report, the adapter id, Direct3D 9, sockets, the DirectX version query), looked up on
// first use. Every DLL an executable imports is loaded and
// initialised before WinMain, and under Wine some of them (the common dialogs bring the common
// controls and their theming) cost more of the start than the engine's own set-up.
#pragma once

#include <windows.h>

// The named function of a DLL from the system folder (never one beside the executable or in the
// working folder), or null when either is missing. The library stays loaded for the process.
FARPROC OVI_SystemLibraryFunction(const char* library, const char* function);

// The same for a redistributable DLL that a game may also ship beside the executable (d3dx9_43.dll):
// the executable's folder first, then the system folder, as an import would be found.
FARPROC OVI_ProgramOrSystemLibraryFunction(const char* library, const char* function);

// The same, typed after the declaration of the function in the system header:
//   auto open_dialog = OVI_SystemFunction<decltype(&GetOpenFileNameA)>("comdlg32.dll", "GetOpenFileNameA");
template <typename Function>
Function OVI_SystemFunction(const char* library, const char* function) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(OVI_SystemLibraryFunction(library, function)));
}

template <typename Function>
Function OVI_ProgramOrSystemFunction(const char* library, const char* function) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(OVI_ProgramOrSystemLibraryFunction(library, function)));
}

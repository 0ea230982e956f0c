// The Windows GUI entry point of orvek.exe.
#include <windows.h>

#include "core/boot.h"
#include "platform/win32/crash_win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    OVI_InstallCrashHandler();
    return OVI_Main(instance, command_line);
}

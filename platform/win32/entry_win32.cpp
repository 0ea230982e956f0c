// The Windows GUI entry point of orvek.exe.
#include <windows.h>

#include "core/boot.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    return OVI_Main(instance, command_line);
}

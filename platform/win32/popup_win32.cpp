// Popups as Win32 message boxes, and the process exit.
#include <windows.h>

#include "core/core.h"
#include "platform/platform.h"

int32_t OVI_PlatformPopup(int32_t level, const char* caption, const char* text) {
    HWND owner = static_cast<HWND>(ovCore.window);
    if (ov && (ov->HasFeature("NON_BLOCKING_POPUPS") || !ovCore.current.windowed)) owner = GetDesktopWindow();
    switch (level) {
        case 0:
            MessageBoxA(owner, text, caption, MB_OK);
            return 1;
        case 1:
        case 2: {
            UINT icon = level == 1 ? MB_ICONWARNING : MB_ICONERROR;
            int answer = MessageBoxA(owner, text, caption, MB_OKCANCEL | icon);
            if (answer == IDOK) return 4;
            if (answer == IDCANCEL) ExitProcess(static_cast<UINT>(-1));
            return 1;
        }
        default: {
            int answer = MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONERROR);
            return answer == IDYES ? 5 : answer == IDNO ? 6 : 1;
        }
    }
}

void OVI_SystemMessageBox(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}

void OVI_ExitProcess(int32_t code) { ExitProcess(static_cast<UINT>(code)); }

// Single-instance check through a named mutex, and the renderer choice.
#include <windows.h>

#include <cstring>

#include "core/automation.h"
#include "platform/platform.h"
#include "render/headless_renderer.h"

namespace {

HANDLE g_instance_marker = nullptr;

struct WindowSearch {
    const char* title;
    bool found;
};

BOOL CALLBACK ActivateIfTitleMatches(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    char title[512];
    GetWindowTextA(window, title, sizeof title);
    if (strcmp(title, search->title) != 0) return TRUE;
    SetForegroundWindow(window);
    ShowWindow(window, SW_RESTORE);
    search->found = true;
    return FALSE;
}

}  // namespace

bool OVI_ActivateOtherInstance(const char* id, const char* title) {
    constexpr DWORD kAllAccess = 2031617;
    HANDLE existing = OpenMutexA(kAllAccess, FALSE, id);
    if (existing) {
        CloseHandle(existing);
        WindowSearch search = {title, false};
        EnumWindows(ActivateIfTitleMatches, reinterpret_cast<LPARAM>(&search));
        if (search.found) return true;
        return false;
    }
    g_instance_marker = CreateMutexA(nullptr, FALSE, id);
    return false;
}

void OVI_ReleaseInstanceMarker() {
    if (g_instance_marker) CloseHandle(g_instance_marker);
    g_instance_marker = nullptr;
}

// The Direct3D 9 renderer arrives with the rendering work; until then the headless renderer is the
// only one, and it is what ORVEK_RENDERER=headless selects afterwards.
RendererImplementation* OVI_ChooseRenderer() { return OVI_GetHeadlessRenderer(); }

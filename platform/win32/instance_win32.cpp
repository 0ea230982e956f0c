// Single-instance check through a named mutex, and the renderer choice.
#include <windows.h>

#include <cstring>

#include "base/automation.h"
#include "base/engine.h"
#include "platform/directx_version.h"
#include "platform/platform.h"
#include "render/headless_renderer.h"

RendererImplementation* OVI_GetD3D9Renderer();

namespace {

HANDLE instance_marker = nullptr;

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
    // Asynchronous: a first instance that hangs must not hang this one as well.
    ShowWindowAsync(window, SW_RESTORE);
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
    instance_marker = CreateMutexA(nullptr, FALSE, id);
    return false;
}

void OVI_ReleaseInstanceMarker() {
    if (instance_marker) CloseHandle(instance_marker);
    instance_marker = nullptr;
}

// The renderer library name only states which DirectX the renderer needs; the renderer itself is
// built in. ORVEK_RENDERER=headless picks the headless renderer without asking.
RendererImplementation* OVI_ChooseRenderer() {
    if (OVI_Automation().headless_renderer) return OVI_GetHeadlessRenderer();
    const char* library = OVI_RendererLibraryName();
    ov->LogLevel(OV_LOG_SYSTEM, "Using RendImp Library: '%s': ", library);
    if (strstr(library, "d3d9") || strstr(library, "d3d8")) {
        uint32_t version = 0;
        char text[32];
        if (!OVI_DetectDirectXVersion(&version, text, sizeof text)) {
            ov->LogLevel(OV_LOG_SYSTEM, "Unknown version of DirectX installed");
        } else if (version > 0) {
            ov->LogLevel(OV_LOG_SYSTEM, "DirectX %s installed (%X)", text, version);
        } else {
            ov->LogLevel(OV_LOG_SYSTEM, "DirectX not installed (%X)", version);
        }
        if (!OVI_DirectXAllowsRenderer(library, version)) {
            ov->LogLevel(OV_LOG_WARNING, "DirectX version not supported.");
            return nullptr;
        }
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Using static RendImp.");
    return OVI_GetD3D9Renderer();
}

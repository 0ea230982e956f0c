// Hostile command names and arguments through the string command interface, with the host build's
// desktop stand-ins behind the dialogs, clipboard and shell. The first byte picks a known command (or
// takes the next line as the name), the second whether the argument is null; the rest is the argument.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "core/system_info.h"
#include "platform/host/desktop_host.h"
#include "render/view.h"
#include "tests/support/silent_engine.h"

namespace {

const char* const kCommands[] = {
    "Cache", "IAP_RequestItemData", "GameCenter", "ReadWindowMouseMessages", "ClipCursor", "ReadMouseDelta",
    "Clipboard_SetText", "Clipboard_GetText", "OpenURL", "IPHONE_OpenURL", "GetNativeOSPath",
    "ConvertStaticPathToNativeOSPath", "ConvertNativeOSPathToStaticPath", "SetUGCBasePath", "ComposeMail",
    "GetRegion", "GetUserName", "SystemInfo", "RawInput", "OpenFileDialog", "SaveFileDialog", "EditValue",
    "Accounts", "GetLanguage", "GameCustomDialogSend", "Facebook_IsAvailable", "Renderer", "ProgramInfo",
    "GetProductValue", "PlatformInfo", "GetDate", "GetTimeStamp", "Hacks", "UI", "RefreshMemUsageEstimates",
    "ListResourceUsage", "SwitchProgramBasePath", "SwitchUserDataPath", "SetLocalNotification",
    "GetOverlayZoom", "SetOverlayZoom",
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

void OV_CALL IgnoreEvent(const ovEvent*) {}
void OV_CALL IgnoreConsoleCommand(const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (silent_engine::StartSilentEngine()) {
        OVI_FillSystemInfo();
        ovEngine.developer_mode = true;  // the test commands too
        ov->PostEvent = IgnoreEvent;   // nothing piles up between runs
        ov->AddConsoleCommand = IgnoreConsoleCommand;
    }
    if (size < 2 || size > 65536) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string name;
    if (data[0] < kCommandCount) {
        name = kCommands[data[0]];
    } else {
        size_t end = rest.find('\n');
        name = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    }
    ovHostDesktop& desktop = OVI_HostDesktop();
    desktop.opened.clear();
    desktop.dialog_path = rest;
    desktop.dialog_answers = (data[1] & 2) != 0;
    const char* argument = (data[1] & 1) ? nullptr : rest.c_str();
    const char* result = OV_Command(name.c_str(), argument);
    if (result) {
        volatile size_t length = strlen(result);
        (void)length;
    }
    ovView.overlay_zoom = 1.0f;
    return 0;
}

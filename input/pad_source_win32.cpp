// Game pads through XInput 1.3, loaded at run time: xinput1_3.dll comes with the DirectX
// redistributable, not with Windows, and an engine importing it would not start at all where it is
// missing. Without it every pad reads as not connected.
#include <windows.h>
#include <xinput.h>

#include "base/engine.h"
#include "input/xinput_imp.h"
#include "system/system.h"
#include "system/system_library_win32.h"

namespace {

constexpr const char* kXInputLibrary = "xinput1_3.dll";

struct XInputFunctions {
    decltype(&XInputGetState) get_state;
    decltype(&XInputSetState) set_state;
    decltype(&XInputEnable) enable;
};

// Beside the executable first, then the system folder, as an import would be found.
XInputFunctions LoadXInput() {
    XInputFunctions functions = {};
    functions.get_state = OVI_ProgramOrSystemFunction<decltype(&XInputGetState)>(kXInputLibrary, "XInputGetState");
    functions.set_state = OVI_ProgramOrSystemFunction<decltype(&XInputSetState)>(kXInputLibrary, "XInputSetState");
    functions.enable = OVI_ProgramOrSystemFunction<decltype(&XInputEnable)>(kXInputLibrary, "XInputEnable");
    return functions;
}

class ovPadSourceXInput : public ovPadSource {
public:
    // Loading the library sets up its device enumeration (under Wine it brings the HID and set-up
    // libraries): a thread of its own does it while the window is being created.
    void LoadAhead() override {
        if (loaded_ || loader_) return;
        loader_ = sys::StartJoinableThread(LoadThread, this);
    }
    bool GetState(int32_t pad, ovPadState* state) override {
        const XInputFunctions& xinput = Functions();
        XINPUT_STATE reading = {};
        if (!xinput.get_state || xinput.get_state(static_cast<DWORD>(pad), &reading) != ERROR_SUCCESS) return false;
        state->packet = reading.dwPacketNumber;
        state->buttons = reading.Gamepad.wButtons;
        state->left_trigger = reading.Gamepad.bLeftTrigger;
        state->right_trigger = reading.Gamepad.bRightTrigger;
        state->left_x = reading.Gamepad.sThumbLX;
        state->left_y = reading.Gamepad.sThumbLY;
        state->right_x = reading.Gamepad.sThumbRX;
        state->right_y = reading.Gamepad.sThumbRY;
        return true;
    }
    void SetVibration(int32_t pad, uint16_t left_speed, uint16_t right_speed) override {
        const XInputFunctions& xinput = Functions();
        XINPUT_VIBRATION vibration = {left_speed, right_speed};
        if (xinput.set_state) xinput.set_state(static_cast<DWORD>(pad), &vibration);
    }
    void Enable(bool enabled) override {
        const XInputFunctions& xinput = Functions();
        if (xinput.enable) xinput.enable(enabled ? TRUE : FALSE);
    }

private:
    static void LoadThread(void* source) {
        auto* self = static_cast<ovPadSourceXInput*>(source);
        self->functions_ = LoadXInput();
        // The library finds its devices on the first call; a reading of the first pad, which
        // changes nothing, makes that happen here rather than in the start's XInputEnable.
        XINPUT_STATE reading = {};
        if (self->functions_.get_state) self->functions_.get_state(0, &reading);
    }
    // The functions, once the loading thread has finished (what it wrote is visible after the
    // wait) or after loading them here; the first call without the library says so in the log.
    const XInputFunctions& Functions() {
        if (loaded_) return functions_;
        if (loader_) {
            sys::WaitForThread(loader_);
            loader_ = nullptr;
        } else {
            functions_ = LoadXInput();
        }
        loaded_ = true;
        if (!functions_.get_state || !functions_.set_state || !functions_.enable) {
            functions_ = {};
            if (ov) ov->LogLevel(OV_LOG_WARNING, "%s not found: game pads read as not connected.", kXInputLibrary);
        }
        return functions_;
    }

    XInputFunctions functions_ = {};
    void* loader_ = nullptr;
    bool loaded_ = false;
};

}  // namespace

ovPadSource* OVI_SystemPadSource() {
    static ovPadSourceXInput source;
    return &source;
}

// Game pads through XInput 1.3, linked with the engine.
#include <windows.h>
#include <xinput.h>

#include "input/xinput_imp.h"

namespace {

class ovPadSourceXInput : public ovPadSource {
public:
    bool GetState(int32_t pad, ovPadState* state) override {
        XINPUT_STATE reading = {};
        if (XInputGetState(static_cast<DWORD>(pad), &reading) != ERROR_SUCCESS) return false;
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
        XINPUT_VIBRATION vibration = {left_speed, right_speed};
        XInputSetState(static_cast<DWORD>(pad), &vibration);
    }
    void Enable(bool enabled) override { XInputEnable(enabled ? TRUE : FALSE); }
};

}  // namespace

ovPadSource* OVI_SystemPadSource() {
    static ovPadSourceXInput source;
    return &source;
}

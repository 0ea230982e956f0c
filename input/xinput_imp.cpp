// Game-pad polling: triggers, buttons and sticks become control values and key events; the motor
// speeds the program wrote become vibration.
#include "input/xinput_imp.h"

#include <cmath>
#include <cstring>

#include "base/engine.h"
#include "input/controls.h"
#include "input/events.h"

namespace {

// Each pad's codes are pad 0's codes plus 64 times its index. For example, pad 2's connected code
// is OV_GAMEPAD_CONNECTED + 128.
constexpr int32_t kPadStride = 64;

struct ovButtonBit {
    uint16_t bit;
    int32_t code;
};

// Bits 0x0400 and 0x0800 have no entry, so they never produce events.
const ovButtonBit kButtons[] = {
    {0x0001, OV_GAMEPAD_DPAD_UP},          {0x0002, OV_GAMEPAD_DPAD_DOWN},
    {0x0004, OV_GAMEPAD_DPAD_LEFT},        {0x0008, OV_GAMEPAD_DPAD_RIGHT},
    {0x0010, OV_GAMEPAD_BUTTON_START},     {0x0020, OV_GAMEPAD_BUTTON_BACK},
    {0x0040, OV_GAMEPAD_BUTTON_LEFT_THUMB}, {0x0080, OV_GAMEPAD_BUTTON_RIGHT_THUMB},
    {0x0100, OV_GAMEPAD_BUTTON_LEFT_SHOULDER}, {0x0200, OV_GAMEPAD_BUTTON_RIGHT_SHOULDER},
    {0x1000, OV_GAMEPAD_BUTTON_A},         {0x2000, OV_GAMEPAD_BUTTON_B},
    {0x4000, OV_GAMEPAD_BUTTON_X},         {0x8000, OV_GAMEPAD_BUTTON_Y},
};

// A digital control follows its input through key events; its state changes when they are processed.
void PostDigital(int32_t code, bool pressed) {
    // The comparison is with the state table, not with the previous reading, so an event is posted
    // only while the stored state disagrees with the input.
    int32_t state = OVI_ControlState(code);
    if (pressed == (state != 0)) return;
    ovEvent event;
    ov->InitEvent(&event, pressed ? OV_EVENT_KEY_DOWN : OV_EVENT_KEY_UP);
    event.word[1] = code;
    OVI_QueueEvent(&event);
}

void SetAnalog(int32_t code, float value, float press_threshold) {
    // The analog value is stored at once. Its digital state follows only once the queued key event
    // is dispatched.
    ov->SetAxisValue(code, value);
    PostDigital(code, std::fabs(value) > press_threshold);
}

uint16_t MotorSpeed(int32_t code) {
    float value = ov->GetAxisValue(code);
    // Negative values and NaN give 0, and values above 1 give full speed. For example, 0.5 gives
    // 32767, since 32767.5 is truncated.
    if (!(value > 0.0f)) value = 0.0f;  // also NaN
    if (value > 1.0f) value = 1.0f;
    return static_cast<uint16_t>(value * 65535.0f);
}

}  // namespace

void OVI_StickValues(int16_t raw_x, int16_t raw_y, float* x, float* y) {
    // Dividing by 32768 maps the raw range -32768..32767 onto -1 to just under 1. Y is negated, so
    // pushing the stick up gives a negative value.
    float sx = static_cast<float>(raw_x) / 32768.0f;
    float sy = -(static_cast<float>(raw_y) / 32768.0f);
    float length = std::sqrt(sx * sx + sy * sy);
    // The dead zone is radial. Above it, the length is capped at 1 and rescaled so the dead-zone
    // edge gives 0 and full deflection gives 1, while the direction is kept.
    if (length < kStickDeadZone) {
        *x = 0.0f;
        *y = 0.0f;
        return;
    }
    float capped = length > 1.0f ? 1.0f : length;
    float scale = (capped - kStickDeadZone) / (1.0f - kStickDeadZone);
    *x = sx / length * scale;
    *y = sy / length * scale;
}

bool InputImpXInput::IsAvailable() { return true; }

const char* InputImpXInput::GetName() { return "XInput"; }

bool InputImpXInput::Initialize(ovEngineContext* context) {
    context_ = context;
    // Zeroing the records makes the first poll's previous state all zero.
    memset(pads_, 0, sizeof pads_);
    source_->Enable(true);
    return true;
}

void InputImpXInput::Shutdown() { source_->Enable(false); }

void InputImpXInput::SetActive(bool active) { source_->Enable(active); }

void InputImpXInput::PollPad(int32_t pad) {
    ovPadRecord& record = pads_[pad];
    record.previous = record.current;
    ovPadState reading = {};
    record.answered = source_->GetState(pad, &reading);
    // A pad that answers with packet 0 counts as not connected. Its answered flag still lets
    // Update send it vibration.
    bool connected = record.answered && reading.packet != 0;
    int32_t base = kPadStride * pad;
    ov->SetKeyState(OV_GAMEPAD_CONNECTED + base, connected ? 1 : 0);
    if (!connected) return;  // an unplugged pad keeps its last values
    record.current = reading;

    SetAnalog(OV_GAMEPAD_LEFT_TRIGGER + base, reading.left_trigger / 255.0f, kTriggerPressThreshold);
    SetAnalog(OV_GAMEPAD_RIGHT_TRIGGER + base, reading.right_trigger / 255.0f, kTriggerPressThreshold);
    for (const ovButtonBit& button : kButtons) PostDigital(button.code + base, (reading.buttons & button.bit) != 0);
    float x, y;
    OVI_StickValues(reading.left_x, reading.left_y, &x, &y);
    SetAnalog(OV_GAMEPAD_LEFT_THUMB_X + base, x, kStickPressThreshold);
    SetAnalog(OV_GAMEPAD_LEFT_THUMB_Y + base, y, kStickPressThreshold);
    OVI_StickValues(reading.right_x, reading.right_y, &x, &y);
    SetAnalog(OV_GAMEPAD_RIGHT_THUMB_X + base, x, kStickPressThreshold);
    SetAnalog(OV_GAMEPAD_RIGHT_THUMB_Y + base, y, kStickPressThreshold);
}

void InputImpXInput::Update() {
    // All pads are polled before any vibration is sent. Motor speeds come from the value table,
    // and only pads that answered receive them.
    for (int32_t pad = 0; pad < kPadCount; ++pad) PollPad(pad);
    for (int32_t pad = 0; pad < kPadCount; ++pad) {
        if (!pads_[pad].answered) continue;
        int32_t base = kPadStride * pad;
        source_->SetVibration(pad, MotorSpeed(OV_GAMEPAD_VIBRATION_LEFT + base),
                              MotorSpeed(OV_GAMEPAD_VIBRATION_RIGHT + base));
    }
}

void InputImpXInput::EndFrame() {}

const char* InputImpXInput::HandleCommand(const char*, const char*) { return nullptr; }

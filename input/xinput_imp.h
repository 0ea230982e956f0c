// The XInput game-pad back end. The pads are read through an ovPadSource: the XInput library in the
// Windows build, a source without pads in the host build, and scripted pad states in tests.
#pragma once

#include <cstdint>

#include "input/input_imp.h"

constexpr int32_t kPadCount = 4;

// One pad reading, as XInputGetState reports it.
struct ovPadState {
    uint32_t packet;  // 0 reads as not connected
    uint16_t buttons;
    uint8_t left_trigger;
    uint8_t right_trigger;
    int16_t left_x, left_y;
    int16_t right_x, right_y;
};

class ovPadSource {
public:
    virtual ~ovPadSource() = default;
    // True when the pad answered (XInputGetState gave ERROR_SUCCESS); fills the state then.
    virtual bool GetState(int32_t pad, ovPadState* state) = 0;
    virtual void SetVibration(int32_t pad, uint16_t left_speed, uint16_t right_speed) = 0;
    virtual void Enable(bool enabled) = 0;
    // Begins loading what reading the pads needs, where that is slow enough to overlap with the
    // rest of start-up; the other operations wait for it.
    virtual void LoadAhead() {}
};

// The source of this build: XInput on Windows, no pads elsewhere.
ovPadSource* OVI_SystemPadSource();

class InputImpXInput : public InputImp {
public:
    explicit InputImpXInput(ovPadSource* source) : source_(source) {}
    bool IsAvailable() override;
    const char* GetName() override;
    bool Initialize(ovEngineContext* context) override;
    void Shutdown() override;
    void SetActive(bool active) override;
    void Update() override;
    void EndFrame() override;
    const char* HandleCommand(const char* command, const char* argument) override;

private:
    struct ovPadRecord {
        ovPadState previous;
        ovPadState current;
        bool answered;  // the last GetState succeeded
    };
    void PollPad(int32_t pad);

    ovPadSource* source_;
    ovEngineContext* context_ = nullptr;
    ovPadRecord pads_[kPadCount] = {};
};

// Dead zone and digital thresholds of the pad controls.
constexpr float kTriggerPressThreshold = 0.2f;
constexpr float kStickDeadZone = 0.2f;
constexpr float kStickPressThreshold = 0.4f;

// The radial dead zone with rescaling: raw stick axes to values in -1..1 (y positive downwards).
void OVI_StickValues(int16_t raw_x, int16_t raw_y, float* x, float* y);

// SDL game controllers reach the program through the pad back end exactly as XInput pads do: a
// virtual SDL controller is moved and the engine's controls are read back.
#ifdef ORVEK_HAVE_SDL
#include <SDL.h>

#include <cmath>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "input/xinput_imp.h"
#include "input_fixture.h"

namespace {

// One rumble request as the virtual device received it: the low- and high-frequency motor speeds.
struct Rumble {
    Uint16 low, high;
};
// Collected by RecordRumble. SetUp clears it after the pads initialise, so only rumbles sent by
// the test itself are counted.
std::vector<Rumble> g_rumbles;

// Returns 0, which SDL takes as a successful rumble.
int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
    g_rumbles.push_back({low, high});
    return 0;
}

class SdlPadTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // The joystick subsystem is started for each test and quit in TearDown, so each test
        // begins with no virtual device.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Every controller axis and button exists on the device, so each SDL_GameController value
        // can be set directly as its index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Orvek test pad";
        desc.Rumble = RecordRumble;
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        // A virtual trigger spans the whole raw axis: it rests at the bottom of it.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        // The pads start only after the device is attached and both triggers rest, so their first
        // read sees a released controller.
        pads_.Initialize(&ovEngine.context);
        g_rumbles.clear();
    }
    void TearDown() override {
        pads_.Shutdown();
        if (joystick_) SDL_JoystickClose(joystick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        InputTest::TearDown();
    }
    // Update reads the controller and queues engine events, and dispatching delivers them to
    // received. A test must call Frame after each change before it reads anything.
    void Frame() {
        pads_.Update();
        OVI_DispatchQueuedEvents();
    }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // Pairs of event type (word 0) and control code (word 1), in delivery order.
    std::vector<std::pair<int, int>> KeyEvents() const {
        std::vector<std::pair<int, int>> events;
        for (const RecordedEvent& e : received) events.push_back({static_cast<int>(e.word[0]), static_cast<int>(e.word[1])});
        return events;
    }

    // Reset to -1 and null when a test unplugs the pad itself, so TearDown skips closing and
    // detaching it.
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    InputImpXInput pads_{OVI_SystemPadSource()};
};

TEST_F(SdlPadTest, EveryButtonGivesItsPadCode) {
    const struct {
        SDL_GameControllerButton button;
        int32_t code;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, OV_GAMEPAD_BUTTON_A},
        {SDL_CONTROLLER_BUTTON_B, OV_GAMEPAD_BUTTON_B},
        {SDL_CONTROLLER_BUTTON_X, OV_GAMEPAD_BUTTON_X},
        {SDL_CONTROLLER_BUTTON_Y, OV_GAMEPAD_BUTTON_Y},
        {SDL_CONTROLLER_BUTTON_BACK, OV_GAMEPAD_BUTTON_BACK},
        {SDL_CONTROLLER_BUTTON_START, OV_GAMEPAD_BUTTON_START},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, OV_GAMEPAD_BUTTON_LEFT_THUMB},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, OV_GAMEPAD_BUTTON_RIGHT_THUMB},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, OV_GAMEPAD_BUTTON_LEFT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, OV_GAMEPAD_BUTTON_RIGHT_SHOULDER},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, OV_GAMEPAD_DPAD_UP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, OV_GAMEPAD_DPAD_DOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, OV_GAMEPAD_DPAD_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, OV_GAMEPAD_DPAD_RIGHT},
    };
    // A first frame lets the pads see the device and raise the connected state before any button
    // is pressed.
    Frame();
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_CONNECTED), 1);
    for (const auto& c : cases) {
        received.clear();
        Button(c.button, true);
        Frame();
        Button(c.button, false);
        Frame();
        // Press and release happen in separate frames, so each button gives exactly one down event
        // and one up event.
        std::vector<std::pair<int, int>> expected = {{OV_EVENT_KEY_DOWN, c.code}, {OV_EVENT_KEY_UP, c.code}};
        EXPECT_EQ(KeyEvents(), expected) << c.code;
    }
}

TEST_F(SdlPadTest, SticksAndTriggersKeepTheDeadZonesAndDirections) {
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 raw, rest;  // raw joystick values
        int32_t code;
        float value;
        bool pressed;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 3277, 0, OV_GAMEPAD_LEFT_THUMB_X, 0.0f, false},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, 16384, 0, OV_GAMEPAD_LEFT_THUMB_X, 0.375f, false},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0, OV_GAMEPAD_LEFT_THUMB_Y, 1.0f, true},  // down is positive
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0, OV_GAMEPAD_RIGHT_THUMB_X, -1.0f, true},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 0, OV_GAMEPAD_RIGHT_THUMB_Y, -1.0f, true},  // fully up
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, -32768, OV_GAMEPAD_LEFT_TRIGGER, 1.0f, true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, -32768, OV_GAMEPAD_RIGHT_TRIGGER, 0.5f, true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -19661, -32768, OV_GAMEPAD_RIGHT_TRIGGER, 0.2f, false},  // 0.2 is not pressed
    };
    // Thumb sticks lose a dead zone and are rescaled: 3277 of 32767 is about 0.1 and reads 0,
    // while 16384 is about 0.5 and reads 0.375, which is (0.5 - 0.2) / 0.8. Triggers map the whole
    // raw range onto 0 to 1 without that rescale. A raw 0 reads 0.5, and -19661 reads (−19661 +
    // 32768) / 65535, about 0.2, which is not yet a press.
    for (const auto& c : cases) {
        Axis(c.axis, c.raw);
        Frame();
        // The 4e-3 tolerance absorbs the rounding of 16-bit raw values.
        EXPECT_NEAR(OV_GetAxisValue(c.code), c.value, 4e-3) << c.code << " at " << c.raw;
        EXPECT_EQ(OV_GetKeyState(c.code) != 0, c.pressed) << c.code << " at " << c.raw;
        // Going back to rest must clear both the value and the pressed state exactly.
        Axis(c.axis, c.rest);
        Frame();
        EXPECT_EQ(OV_GetAxisValue(c.code), 0.0f) << c.code;
        EXPECT_EQ(OV_GetKeyState(c.code), 0) << c.code;
    }
}

TEST_F(SdlPadTest, VibrationReachesTheMotorsAndAnUnpluggedPadReadsDisconnected) {
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_LEFT, 1.0f);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_RIGHT, 0.5f);
    Frame();
    Frame();  // an unchanged speed is not sent again at once
    ASSERT_EQ(g_rumbles.size(), 1u);
    // Speed 1.0 gives 65535 and 0.5 gives 32767 on the 16-bit motor range.
    EXPECT_EQ(g_rumbles[0].low, 65535);
    EXPECT_EQ(g_rumbles[0].high, 32767);
    pads_.SetActive(false);  // an inactive engine stops the motors
    Frame();
    ASSERT_EQ(g_rumbles.size(), 2u);
    EXPECT_EQ(g_rumbles[1].low, 0);
    EXPECT_EQ(g_rumbles[1].high, 0);
    pads_.SetActive(true);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_LEFT, 0.0f);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_RIGHT, 0.0f);

    // The pad is unplugged by closing and detaching the virtual device, and the next frame must
    // report it disconnected.
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    Frame();
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_CONNECTED), 0);
}

}  // namespace
#endif

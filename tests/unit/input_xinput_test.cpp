// The XInput back end fed with scripted pad states, and the activation rules.
#include <cmath>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "input/input_imp.h"
#include "input/input_lifecycle.h"
#include "input/xinput_imp.h"
#include "input_fixture.h"

namespace {

// GetState fails for a pad not marked connected and leaves *state untouched; vibration and enable
// calls are recorded for the tests to inspect.
class ScriptedPads : public ovPadSource {
public:
    bool GetState(int32_t pad, ovPadState* state) override {
        if (!connected[pad]) return false;
        *state = states[pad];
        return true;
    }
    void SetVibration(int32_t pad, uint16_t left, uint16_t right) override {
        vibrations.push_back({pad, left, right});
    }
    void Enable(bool enabled) override { enables.push_back(enabled); }

    struct Vibration {
        int32_t pad;
        uint16_t left, right;
    };
    bool connected[kPadCount] = {};
    ovPadState states[kPadCount] = {};
    std::vector<Vibration> vibrations;
    std::vector<bool> enables;
};

class XInputTest : public InputTest {
protected:
    // Pad 1 is connected with a nonzero packet, since packet 0 reads as disconnected; pad 0 stays
    // unplugged. The pads are set up before Initialize.
    void SetUp() override {
        InputTest::SetUp();
        pads_.connected[1] = true;
        pads_.states[1].packet = 1;
        xinput_.Initialize(&ovEngine.context);
    }
    // One frame: poll, then dispatch the posted events as the frame does.
    void Frame() {
        xinput_.Update();
        OVI_DispatchQueuedEvents();
    }
    // Reduces each recorded event to its type and word 1, the control code.
    std::vector<std::pair<int, int>> KeyEvents() const {
        std::vector<std::pair<int, int>> events;
        for (const RecordedEvent& e : received) events.push_back({static_cast<int>(e.word[0]), static_cast<int>(e.word[1])});
        return events;
    }

    ScriptedPads pads_;
    InputImpXInput xinput_{&pads_};
};

// Pad n's codes are pad 0's plus n * 64, as in the GAMEPAD_2 key names.
constexpr int32_t kPad1 = 64;

}  // namespace

TEST(StickValues, RadialDeadZoneWithRescaling) {
    const struct {
        int16_t raw_x, raw_y;
        float x, y;
    } cases[] = {
        {3277, 0, 0.0f, 0.0f},                // 10 % deflection reads 0
        {0, -3277, 0.0f, 0.0f},
        {32767, 32767, 0.7071f, -0.7071f},   // full diagonal: y is positive downwards
        {-32768, 0, -1.0f, 0.0f},
        {16384, 0, 0.375f, 0.0f},             // (0.5 - 0.2) / 0.8
        {0, 16384, 0.0f, -0.375f},
    };
    for (const auto& c : cases) {
        float x, y;
        OVI_StickValues(c.raw_x, c.raw_y, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-3) << c.raw_x << "," << c.raw_y;
        EXPECT_NEAR(y, c.y, 1e-3) << c.raw_x << "," << c.raw_y;
    }
}

TEST_F(XInputTest, ATriggerPastTheThresholdGivesOneDownAndOneUpEvent) {
    // 128 / 255 is about 0.502, past the 0.2 threshold; two frames still give only one down event.
    pads_.states[1].right_trigger = 128;  // about 0.5
    Frame();
    Frame();
    EXPECT_NEAR(OV_GetAxisValue(OV_GAMEPAD_RIGHT_TRIGGER + kPad1), 128 / 255.0f, 1e-6);
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_CONNECTED + kPad1), 1);
    // 51 / 255 is exactly 0.2, which does not count as pressed, so the key goes up.
    pads_.states[1].right_trigger = 51;  // 0.2 exactly is not pressed
    Frame();
    Frame();
    std::vector<std::pair<int, int>> expected = {{OV_EVENT_KEY_DOWN, OV_GAMEPAD_RIGHT_TRIGGER + kPad1},
                                                 {OV_EVENT_KEY_UP, OV_GAMEPAD_RIGHT_TRIGGER + kPad1}};
    EXPECT_EQ(KeyEvents(), expected);
}

TEST_F(XInputTest, ButtonsAndSticksBecomeKeyEventsAtTheirThresholds) {
    // The expected order is d-pad left, then A, then the stick; right_y -32768 reads +1.0 and
    // counts as pressed, while 0.375 is below the press threshold.
    pads_.states[1].buttons = 0x1000 | 0x0004;  // A, d-pad left
    pads_.states[1].left_x = 16384;             // 0.375: moved, not pressed
    pads_.states[1].right_y = -32768;           // fully down: pressed
    Frame();
    std::vector<std::pair<int, int>> expected = {{OV_EVENT_KEY_DOWN, OV_GAMEPAD_DPAD_LEFT + kPad1},
                                                 {OV_EVENT_KEY_DOWN, OV_GAMEPAD_BUTTON_A + kPad1},
                                                 {OV_EVENT_KEY_DOWN, OV_GAMEPAD_RIGHT_THUMB_Y + kPad1}};
    EXPECT_EQ(KeyEvents(), expected);
    EXPECT_NEAR(OV_GetAxisValue(OV_GAMEPAD_LEFT_THUMB_X + kPad1), 0.375f, 1e-3);
    EXPECT_NEAR(OV_GetAxisValue(OV_GAMEPAD_RIGHT_THUMB_Y + kPad1), 1.0f, 1e-3);
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_BUTTON_A + kPad1), 3);
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_BUTTON_A), 0);  // pad 0 is not connected
    received.clear();
    // Held controls raise no new events.
    Frame();  // held: nothing new
    EXPECT_TRUE(received.empty());
}

// Unplugging sets the connected code to 0 and raises no up event, and the axis values keep their
// last readings (left trigger 1.0).
TEST_F(XInputTest, AnUnpluggedPadReadsDisconnectedAndKeepsItsValues) {
    pads_.states[1].left_trigger = 255;
    Frame();
    pads_.connected[1] = false;
    received.clear();
    Frame();
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_CONNECTED + kPad1), 0);
    EXPECT_EQ(OV_GetAxisValue(OV_GAMEPAD_LEFT_TRIGGER + kPad1), 1.0f);
    EXPECT_TRUE(received.empty());
    // A pad that answers with packet 0 counts as not connected either.
    pads_.connected[1] = true;
    pads_.states[1].packet = 0;
    Frame();
    EXPECT_EQ(OV_GetKeyState(OV_GAMEPAD_CONNECTED + kPad1), 0);
}

TEST_F(XInputTest, VibrationGoesToAnsweringPadsClampedToTheMotorRange) {
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_LEFT + kPad1, 0.5f);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_RIGHT + kPad1, 3.0f);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_LEFT, 1.0f);  // pad 0 does not answer
    pads_.vibrations.clear();
    xinput_.Update();
    ASSERT_EQ(pads_.vibrations.size(), 1u);
    EXPECT_EQ(pads_.vibrations[0].pad, 1);
    EXPECT_EQ(pads_.vibrations[0].left, 32767);
    EXPECT_EQ(pads_.vibrations[0].right, 65535);
    OV_SetAxisValue(OV_GAMEPAD_VIBRATION_RIGHT + kPad1, -1.0f);
    pads_.vibrations.clear();
    xinput_.Update();
    EXPECT_EQ(pads_.vibrations[0].right, 0);
}

using Activation = InputTest;

// Setting the same state does nothing. Going inactive clears held codes 1..254 but not 255 or
// mouse buttons, and disables the pad source; going active again re-enables it. The only event
// delivered is the one from going inactive (word 1 = 1), since nothing is posted while quitting.
TEST_F(Activation, ChangesPostEventTenAndForgetHeldKeysButNotMouseButtons) {
    ScriptedPads pads;
    InputImpXInput xinput(&pads);
    int32_t saved_count = ovInput.count;
    // Installs the local back end as the only implementation so the activation change reaches its
    // Enable.
    ovInput.implementations[0] = &xinput;
    ovInput.count = 1;
    for (int32_t code : {1, 65, 254, 255, OV_MOUSE_BUTTON_LEFT}) OV_SetKeyState(code, 3);

    OVI_SetApplicationActive(true);  // no change: nothing happens
    EXPECT_EQ(OVI_PendingEventCount(), 0);
    OVI_SetApplicationActive(false);
    EXPECT_FALSE(ovEngine.application_active);
    for (int32_t code : {1, 65, 254}) EXPECT_EQ(OVI_ControlState(code), 0) << code;
    EXPECT_EQ(OVI_ControlState(255), 3);
    EXPECT_EQ(OVI_ControlState(OV_MOUSE_BUTTON_LEFT), 3);
    EXPECT_EQ(pads.enables, std::vector<bool>{false});

    ovEngine.quit_requested.store(true);  // while quitting no event, but the rest still happens
    OVI_SetApplicationActive(true);
    EXPECT_EQ(pads.enables, (std::vector<bool>{false, true}));
    OVI_DispatchQueuedEvents();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].word[0], OV_EVENT_ACTIVATION);
    EXPECT_EQ(received[0].word[1], 1);  // became inactive
    ovInput.count = saved_count;
}

// Game pads through SDL's game-controller API, read into the same pad states XInput reports, so
// the pad back end gives the program the same codes, dead zones, triggers and vibration as on
// Windows. SDL's mapping database reaches pads XInput never saw; a gamecontrollerdb.txt among the
// game's resources adds mappings of its own.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/image_loader.h"
#include "input/xinput_imp.h"

namespace {

constexpr const char* kMappingFile = "res://gamecontrollerdb.txt";
// SDL stops a rumble after its duration: a held speed is sent again before it runs out.
constexpr uint32_t kRumbleDurationMs = 2000;
constexpr uint32_t kRumbleRefreshMs = 1000;

struct ovButtonMap {
    SDL_GameControllerButton button;
    uint16_t bit;  // the XInput button bit
};

const ovButtonMap kButtonMap[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
    {SDL_CONTROLLER_BUTTON_START, 0x0010},        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
    {SDL_CONTROLLER_BUTTON_A, 0x1000},            {SDL_CONTROLLER_BUTTON_B, 0x2000},
    {SDL_CONTROLLER_BUTTON_X, 0x4000},            {SDL_CONTROLLER_BUTTON_Y, 0x8000},
};

// SDL's stick y grows downwards, XInput's upwards.
int16_t UpwardAxis(int16_t sdl_value) { return sdl_value == -32768 ? 32767 : static_cast<int16_t>(-sdl_value); }

// SDL triggers run 0..32767, XInput's 0..255.
uint8_t TriggerByte(int16_t sdl_value) {
    if (sdl_value <= 0) return 0;
    return static_cast<uint8_t>((sdl_value * 255 + 16383) / 32767);
}

class ovPadSourceSdl : public ovPadSource {
public:
    bool GetState(int32_t pad, ovPadState* state) override {
        if (!Start()) return false;
        // The back end asks for every pad in turn each frame: the first question reads the devices.
        if (pad == 0) Refresh();
        Slot& slot = slots_[pad];
        if (!slot.controller) return false;
        ovPadState reading = {};
        if (enabled_) Read(slot.controller, &reading);
        reading.packet = slot.state.packet;
        if (memcmp(&reading, &slot.state, sizeof reading) != 0 || reading.packet == 0) {
            reading.packet = slot.state.packet + 1 == 0 ? 1 : slot.state.packet + 1;  // 0 means unplugged
        }
        slot.state = reading;
        *state = reading;
        return true;
    }

    void SetVibration(int32_t pad, uint16_t left_speed, uint16_t right_speed) override {
        Slot& slot = slots_[pad];
        if (!slot.controller) return;
        if (!enabled_) left_speed = right_speed = 0;
        uint32_t now = SDL_GetTicks();
        bool changed = left_speed != slot.left_speed || right_speed != slot.right_speed;
        bool running = (left_speed || right_speed) && now - slot.rumble_sent >= kRumbleRefreshMs;
        if (!changed && !running) return;
        // The left motor is the heavy, low-frequency one on XInput pads.
        SDL_GameControllerRumble(slot.controller, left_speed, right_speed, kRumbleDurationMs);
        slot.left_speed = left_speed;
        slot.right_speed = right_speed;
        slot.rumble_sent = now;
    }

    void Enable(bool enabled) override {
        enabled_ = enabled;
        if (enabled) Start();
    }

private:
    struct Slot {
        SDL_GameController* controller;
        SDL_JoystickID id;
        ovPadState state;
        uint16_t left_speed, right_speed;
        uint32_t rumble_sent;
    };

    bool Start() {
        if (tried_) return started_;
        tried_ = true;
        // Activation is the engine's business (SetActive), not the window focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            if (ov) ov->LogLevel(OV_LOG_SYSTEM, "Game pads unavailable: %s", SDL_GetError());
            return false;
        }
        // The pads are polled each frame; their events would only fill the queue.
        SDL_GameControllerEventState(SDL_IGNORE);
        SDL_JoystickEventState(SDL_IGNORE);
        started_ = true;
        LoadMappings();
        return true;
    }

    // Read through the engine's file system, so the file may also sit in a package.
    void LoadMappings() {
        if (!ov || !OVI_FileExists(kMappingFile)) return;
        uint8_t* data = nullptr;
        size_t size = 0;
        if (!OVI_ReadWholeFile(kMappingFile, &data, &size)) return;
        int added = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
        if (added < 0) {
            ov->LogLevel(OV_LOG_WARNING, "Game pad mappings in '%s' not read: %s", kMappingFile, SDL_GetError());
        } else {
            ov->LogLevel(OV_LOG_SYSTEM, "Game pad mappings: %d from '%s'.", added, kMappingFile);
        }
        free(data);
    }

    // Drops pads that went away, then gives each new game controller the first free slot.
    void Refresh() {
        SDL_GameControllerUpdate();
        for (Slot& slot : slots_) {
            if (slot.controller && !SDL_GameControllerGetAttached(slot.controller)) {
                SDL_GameControllerClose(slot.controller);
                slot = Slot{};
            }
        }
        int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device)) continue;
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
            Slot* free_slot = nullptr;
            bool open = false;
            for (Slot& slot : slots_) {
                if (slot.controller && slot.id == id) open = true;
                if (!slot.controller && !free_slot) free_slot = &slot;
            }
            if (open || !free_slot) continue;
            SDL_GameController* controller = SDL_GameControllerOpen(device);
            if (!controller) continue;
            *free_slot = Slot{};
            free_slot->controller = controller;
            free_slot->id = id;
            SDL_GameControllerSetPlayerIndex(controller, static_cast<int>(free_slot - slots_));
            if (ov) {
                ov->LogLevel(OV_LOG_SYSTEM, "Game pad %d: %s", static_cast<int>(free_slot - slots_),
                             SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "(unnamed)");
            }
        }
    }

    static void Read(SDL_GameController* controller, ovPadState* state) {
        for (const ovButtonMap& map : kButtonMap) {
            if (SDL_GameControllerGetButton(controller, map.button)) state->buttons |= map.bit;
        }
        state->left_trigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state->right_trigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        state->left_x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        state->left_y = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        state->right_x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        state->right_y = UpwardAxis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    }

    bool tried_ = false;
    bool started_ = false;
    bool enabled_ = true;
    Slot slots_[kPadCount] = {};
};

}  // namespace

ovPadSource* OVI_SystemPadSource() {
    static ovPadSourceSdl source;
    return &source;
}

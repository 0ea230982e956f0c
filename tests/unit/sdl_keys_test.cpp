// SDL keys as Windows virtual-key codes and the characters Windows adds for keys without text.
#ifdef ORVEK_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace {

struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int32_t virtual_key;
};

TEST(SdlKeys, VirtualKeyCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A'},
        {SDL_SCANCODE_Q, SDLK_a, 'A'},             // a French layout: letters follow the layout
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},     // digits follow their position
        {SDL_SCANCODE_0, SDLK_0, '0'},
        {SDL_SCANCODE_F1, SDLK_F1, 0x70},
        {SDL_SCANCODE_F12, SDLK_F12, 0x7B},
        {SDL_SCANCODE_F13, SDLK_F13, 0x7C},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0x10},  // either side: the generic code, as in key messages
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11},
        {SDL_SCANCODE_RALT, SDLK_RALT, 0x12},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, 0x28},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0x0D},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0xBA},
        {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0xDE},
        {SDL_SCANCODE_MUTE, SDLK_MUTE, 0},        // no virtual key: not passed on
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(OVI_SdlVirtualKey(c.scancode, c.keycode), c.virtual_key) << SDL_GetScancodeName(c.scancode);
    }
}

TEST(SdlKeys, ControlCharacters) {
    struct {
        int32_t virtual_key;
        bool control;
        int32_t character;
    } const cases[] = {
        {0x08, false, 0x08}, {0x08, true, 0x7F}, {0x0D, false, 0x0D}, {0x0D, true, 0x0A}, {0x09, false, 0x09},
        {0x1B, false, 0x1B}, {'C', true, 3},     {'C', false, 0},     {0x70, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OVI_SdlControlCharacter(c.virtual_key, c.control), c.character) << c.virtual_key << " " << c.control;
    }
}

}  // namespace
#endif

// SDL keys as the Windows virtual-key codes the engine's control codes and key events use.
#pragma once

#include <cstdint>

// The virtual-key code of a key (SDL scancode and keycode), 0 for keys without one. Letters follow
// the keyboard layout (the keycode), every other key its position (the scancode), as Windows does.
int32_t OVI_SdlVirtualKey(int32_t scancode, int32_t keycode);
// The character Windows' message translation gives a key press without text input (Escape,
// Backspace, Tab, Enter, Ctrl+letter), 0 for none.
int32_t OVI_SdlControlCharacter(int32_t virtual_key, bool control_held);

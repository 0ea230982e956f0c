// The control state and value tables: one entry per control code (0..2047) shared by keyboard,
// mouse, pointers and game pads. Written on the main thread, read by the program from any thread.
#pragma once

#include <cstdint>

#include "orvek.h"

constexpr int32_t kControlCount = OV_CONTROL_COUNT;
// State written on a press: held now and pressed since the last read.
constexpr int32_t kKeyPressedState = OV_KEY_STATE_DOWN | OV_KEY_STATE_PRESSED;

inline bool OVI_IsControlCode(int32_t code) { return code >= 0 && code < kControlCount; }

// Reads without the read-clears-pressed rule of GetKeyState; 0 outside the table.
int32_t OVI_ControlState(int32_t code);
// Sets the states of the codes first..last (inclusive, clipped to the table) to 0.
void OVI_ClearControlStates(int32_t first, int32_t last);
// Zeroes both tables (start of a test).
void OVI_ResetControls();

// Slots 58 to 61 over the two control tables.
#include "input/controls.h"

#include <cstring>

#include "base/api_slots.h"

namespace {
// Both tables are indexed by control code, and every accessor here checks the code with
// OVI_IsControlCode first: an out-of-range code reads 0 and a write to it is ignored.
int32_t states[kControlCount];
float values[kControlCount];
}  // namespace

int32_t OV_CALL OV_GetKeyState(int32_t code) {
    if (!OVI_IsControlCode(code)) return 0;
    // The value returned is the state before the pressed bit is cleared, so the first read after a
    // press still sees that bit. Codes above 255 keep it until something writes their state again.
    int32_t state = states[code];
    // Keyboard keys report a press once: the pressed bit goes with the first read.
    if (code <= 255) states[code] = state & ~OV_KEY_STATE_PRESSED;
    return state;
}

void OV_CALL OV_SetKeyState(int32_t code, int32_t state) {
    if (OVI_IsControlCode(code)) states[code] = state;
}

float OV_CALL OV_GetAxisValue(int32_t code) { return OVI_IsControlCode(code) ? values[code] : 0.0f; }

void OV_CALL OV_SetAxisValue(int32_t code, float value) {
    if (OVI_IsControlCode(code)) values[code] = value;
}

int32_t OVI_ControlState(int32_t code) { return OVI_IsControlCode(code) ? states[code] : 0; }

void OVI_ClearControlStates(int32_t first, int32_t last) {
    // Clipping lets callers pass wide ranges. When first is greater than last after clipping,
    // nothing is written.
    if (first < 0) first = 0;
    if (last >= kControlCount) last = kControlCount - 1;
    for (int32_t code = first; code <= last; ++code) states[code] = 0;
}

void OVI_ResetControls() {
    memset(states, 0, sizeof states);
    memset(values, 0, sizeof values);
}

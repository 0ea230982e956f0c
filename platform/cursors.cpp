// SetCursor: a cursor name to one of the fixed system cursors, "NULL" (or the option HIDE_CURSOR)
// to no cursor.
#include "platform/cursors.h"

#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"

namespace {
// In the order of the platform's system-cursor table.
const char* const kCursorNames[kCursorCount] = {
    "ARROW", "FINGER_POINT", "IBEAM", "WAIT", "CROSS", "UPARROW", "SIZE_DIAGONAL_DOWN",
    "SIZE_DIAGONAL_UP", "SIZE_HORIZONTAL", "SIZE_VERTICAL", "SIZE_ALL", "NO", "HELP",
};
int32_t current_shape = kCursorArrow;

void Show(int32_t index) {
    current_shape = index;
    OVI_ShowCursorShape(index);
}
}  // namespace

int32_t OVI_FindCursor(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kCursorCount; ++i) {
        if (strcmp(name, kCursorNames[i]) == 0) return i;
    }
    return -1;
}

const char* OVI_CursorName(int32_t index) { return index >= 0 && index < kCursorCount ? kCursorNames[index] : ""; }

int32_t OVI_CurrentCursorShape() { return current_shape; }

void OV_CALL OV_SetCursor(const char* name) {
    if (ovEngine.flags.hide_cursor || !name || strcmp(name, "NULL") == 0) {
        Show(kCursorHidden);
        return;
    }
    int32_t index = OVI_FindCursor(name);
    // Any other name shows the arrow.
    Show(index >= 0 ? index : kCursorArrow);
}

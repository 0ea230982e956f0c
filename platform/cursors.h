// The named mouse cursors of SetCursor (slot 24). The names are fixed; the platform maps each
// index to a system cursor when the main loop starts.
#pragma once

#include <cstdint>

constexpr int32_t kCursorCount = 13;
constexpr int32_t kCursorHidden = -1;
constexpr int32_t kCursorArrow = 0;

// Index of a cursor name (exact, case-sensitive), or -1 when the table has no such name.
int32_t OVI_FindCursor(const char* name);
const char* OVI_CursorName(int32_t index);
// The index SetCursor last showed (kCursorHidden for none); the arrow before the first call.
int32_t OVI_CurrentCursorShape();
// Shows cursor index (0..12) or hides the cursor (kCursorHidden): the platform's part.
void OVI_ShowCursorShape(int32_t index);

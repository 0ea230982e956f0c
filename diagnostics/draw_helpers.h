// Short forms of the drawing entries the overlays use (the entries take their numbers by address).
#pragma once

#include "base/engine.h"


namespace diag {

inline void Color(float red, float green, float blue) { ov->SetColor(&red, &green, &blue); }
inline void Grey(float level) { Color(level, level, level); }
inline void Alpha(float alpha) { ov->SetAlpha(&alpha); }
inline void Rect(float x, float y, float width, float height) { ov->DrawRectangle(&x, &y, &width, &height); }
inline void Line(float x0, float y0, float x1, float y1) { ov->DrawLine(&x0, &y0, &x1, &y1); }
inline void TextScale(float x, float y) {
    float angle = 0.0f;
    ov->SetTextScale(&x, &y, &angle);
}

// The text state the overlays start from: no wrapping, scale 1, left and top aligned.
inline void ResetTextState() {
    float no_wrap = 0.0f;
    ov->SetTextWrapWidth(&no_wrap);
    TextScale(1, 1);
    ov->SetTextAlignment(0);
}

}  // namespace diag

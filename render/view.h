// The inputs of the view transform: the screen sizes, the overlay zoom and the autoscaling of the
// program's reference size onto the screen. The display (display/) decides and writes them; the
// renderer's base transform, scissor and borders, the window's pointer mapping and the overlays
// read them.
#pragma once

#include <cstdint>

// Native and desktop screen sizes; native sizes are 0 until known.
struct ovScreenInfo {
    int32_t native_width;
    int32_t native_height;
    int32_t native_orientation;
    int32_t desktop_width;
    int32_t desktop_height;
};

struct ovViewState {
    ovScreenInfo screen;
    float overlay_zoom;
    float zoom_offset_x;
    float zoom_offset_y;
    uint8_t zoom_lock[2];
    float autoscale_offset_x, autoscale_offset_y;
    float autoscale_scale_x, autoscale_scale_y;
    float autoscale_inverse_x, autoscale_inverse_y;
};

extern ovViewState ovView;

// Screen sizes unknown, zoom 1 with no offsets, no lock (engine start-up).
void OVI_ResetView();

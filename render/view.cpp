// The view-transform inputs written by the display.
#include "render/view.h"

#include <cstring>

ovViewState ovView;

void OVI_ResetView() {
    memset(&ovView.screen, 0, sizeof ovView.screen);
    ovView.overlay_zoom = 1.0f;
    ovView.zoom_offset_x = 0.0f;
    ovView.zoom_offset_y = 0.0f;
    ovView.zoom_lock[0] = ovView.zoom_lock[1] = 0;
}

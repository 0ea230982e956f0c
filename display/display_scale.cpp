// Autoscaling a program authored for a reference resolution onto the screen, the overlay zoom around
// the screen centre, the base transform that does both, and the black borders they leave.
#include <cmath>

#include "base/engine.h"
#include "display/display.h"
#include "render/view.h"

namespace {

// The screen the program area is scaled onto. The screen is never rotated here, so a program whose
// reference size is held the other way round than the screen is fitted onto the screen as it is:
// swapping width and height would stretch it past the screen's edges.
void ScreenSize(float* width, float* height) {
    *width = static_cast<float>(ovView.screen.native_width);
    *height = static_cast<float>(ovView.screen.native_height);
}

// Any zoom other than exactly 1.0 counts as active, so 0.999 already turns on the zoom scale in
// OVI_BaseTransform.
bool ZoomActive() { return ovView.overlay_zoom != 1.0f; }

// Builds a row-major 4x4 identity, where i % 5 == 0 hits indices 0, 5, 10 and 15 on the diagonal.
// It then puts x and y in elements 3 and 7, the last column of the first two rows, so it moves
// column vectors. With (0, 0) it serves as a plain identity.
void Translation(float x, float y, float* out) {
    for (int32_t i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    out[3] = x;
    out[7] = y;
}

// Row-major product out = a * b. out must be an array apart from a and b, as every caller passes,
// because entries of out are written while a and b are still being read.
void Multiply(const float* a, const float* b, float* out) {
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
}

// DrawRectangle takes pointers, so the values are copied into the parameters and their addresses
// are passed.
void Rectangle(float x, float y, float width, float height) { ov->DrawRectangle(&x, &y, &width, &height); }

}  // namespace

// On the first call this records the autoscale flag the engine started with. Later calls restore
// the flag from that record before deciding, because the checks below may clear the flag. Without
// the record, one call that found no scaling needed would keep autoscaling off for every later
// call.
void OVI_SetUpAutoscale() {
    if (!ovDisplay.autoscale_wanted_known) {
        ovDisplay.autoscale_wanted = ovEngine.flags.autoscale;
        ovDisplay.autoscale_wanted_known = true;
    }
    ovEngine.flags.autoscale = ovDisplay.autoscale_wanted;
    // Neutral values (offset 0, scale and inverse 1) stay in place whenever the function returns
    // early with autoscaling off.
    ovView.autoscale_offset_x = ovView.autoscale_offset_y = 0.0f;
    ovView.autoscale_scale_x = ovView.autoscale_scale_y = 1.0f;
    ovView.autoscale_inverse_x = ovView.autoscale_inverse_y = 1.0f;
    if (!ovEngine.flags.autoscale) return;

    ovParameters& descriptor = ovEngine.active_descriptor->parameters;
    int32_t reference_width = descriptor.reference_width;
    int32_t reference_height = descriptor.reference_height;
    ov->LogLevel(OV_LOG_SYSTEM, "Setting up autoscaling from %dx%d -> %dx%d.", reference_width, reference_height,
                 descriptor.width, descriptor.height);
    if (reference_width <= 0 || reference_height <= 0) {
        // Scaling needs a size to scale from; without one the program draws in screen pixels.
        ov->LogLevel(OV_LOG_WARNING, "AUTOSCALE needs reference_resolution; autoscaling is off.");
        ovEngine.flags.autoscale = false;
        return;
    }
    // Equal sizes would give a scale of 1 on both axes, so autoscaling is switched off instead.
    if (reference_width == descriptor.width && reference_height == descriptor.height) {
        ov->LogLevel(OV_LOG_SYSTEM, "Target resolution matches source, no need for scaling.");
        ovEngine.flags.autoscale = false;
        return;
    }
    // From here the program's size is the reference size, which OVI_BaseTransform centres on.
    // ovEngine.current must hold the reference size before OVI_UpdateAutoscale runs, because that
    // function reads it from there.
    descriptor.width = reference_width;
    descriptor.height = reference_height;
    ovEngine.current.reference_width = reference_width;
    ovEngine.current.reference_height = reference_height;
    OVI_UpdateAutoscale();
    OVI_UpdateZoomOffsets();
    ov->LogLevel(OV_LOG_SYSTEM, "Offset x=%.2f y=%.2f", ovView.autoscale_offset_x, ovView.autoscale_offset_y);
    ov->LogLevel(OV_LOG_SYSTEM, "Scale x=%.2f y=%.2f", ovView.autoscale_scale_x, ovView.autoscale_scale_y);
}

// Example: a 1920x1080 screen and a 1024x640 reference give scale_x 1.875 and scale_y 1.6875. With
// the aspect kept, both become 1.6875, so 1024 * 1.6875 = 1728 leaves offset_x = trunc(192 / 2) =
// 96, while 640 * 1.6875 = 1080 leaves offset_y 0.
void OVI_UpdateAutoscale() {
    if (!ovEngine.flags.autoscale) return;
    const ovParameters& current = ovEngine.current;
    if (current.reference_width <= 0 || current.reference_height <= 0) return;
    float width, height;
    ScreenSize(&width, &height);
    float reference_width = static_cast<float>(current.reference_width);
    float reference_height = static_cast<float>(current.reference_height);
    float scale_x = width / reference_width;
    float scale_y = height / reference_height;
    // The smaller factor makes the whole area fit. The unused screen space on the other axis
    // becomes that axis's offset.
    if (ov->HasFeature("AUTOSCALE_RETAIN_ASPECT_RATIO")) scale_x = scale_y = std::fmin(scale_x, scale_y);
    ovView.autoscale_scale_x = scale_x;
    ovView.autoscale_scale_y = scale_y;
    // The offsets are truncated toward zero, so they are whole pixels.
    ovView.autoscale_offset_x = std::trunc((width - reference_width * scale_x) / 2.0f);
    ovView.autoscale_offset_y = std::trunc((height - reference_height * scale_y) / 2.0f);
    ovView.autoscale_inverse_x = 1.0f / scale_x;
    ovView.autoscale_inverse_y = 1.0f / scale_y;
}

// !(zoom > 0) also rejects NaN, because every comparison with NaN is false; isfinite rejects
// infinity. On rejection the old zoom and its offsets stay as they were.
bool OVI_SetOverlayZoom(float zoom) {
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) {
        ov->LogLevel(OV_LOG_WARNING, "SetOverlayZoom: the zoom must be a positive number; keeping %.2f.",
                     ovView.overlay_zoom);
        return false;
    }
    ovView.overlay_zoom = zoom;
    OVI_UpdateZoomOffsets();
    return true;
}

// Example on a 1280x720 screen: zoom 0.5 gives offsets trunc(640 / 2) = 320 and 180. Zoom 2 gives
// -640 and -360, so the offsets are negative when zoomed in.
void OVI_UpdateZoomOffsets() {
    float width, height;
    ScreenSize(&width, &height);
    float zoom = ovView.overlay_zoom;
    ovView.zoom_offset_x = std::trunc((width - zoom * width) / 2.0f);
    ovView.zoom_offset_y = std::trunc((height - zoom * height) / 2.0f);
}

// out = to_centre * scale * from_program, applied right to left: the program's centre moves to the
// origin, is scaled, then moves to the screen centre. Example from above: program corner (0, 0)
// becomes (-512, -320), then (-864, -540) at scale 1.6875, then (96, 0), which matches
// autoscale_offset_x.
void OVI_BaseTransform(float out[16]) {
    const ovParameters& descriptor = ovEngine.active_descriptor->parameters;
    float to_centre[16], scale[16], from_program[16], product[16];
    Translation(ovView.screen.native_width / 2.0f, ovView.screen.native_height / 2.0f, to_centre);
    // scale stays the identity when neither autoscale nor zoom is active, so the result is then
    // just a shift by half the size difference.
    Translation(0.0f, 0.0f, scale);
    if (ovEngine.flags.autoscale || ZoomActive()) {
        float zoom = ovView.overlay_zoom;
        // With autoscale off but zoom active, only the zoom is applied.
        float scale_x = ovEngine.flags.autoscale ? ovView.autoscale_scale_x : 1.0f;
        float scale_y = ovEngine.flags.autoscale ? ovView.autoscale_scale_y : 1.0f;
        scale[0] = zoom * scale_x;
        scale[5] = zoom * scale_y;
    }
    Translation(-descriptor.width / 2.0f, -descriptor.height / 2.0f, from_program);
    // The order of the products matters because matrix products do not commute.
    Multiply(to_centre, scale, product);
    Multiply(product, from_program, out);
}

void OVI_PushBaseTransform() {
    float base[16];
    OVI_BaseTransform(base);
    ov->PushTransform(base);
}

// Rectangles are given in program coordinates. Screen-pixel offsets are therefore divided by the
// zoom, and bands reach past the program area on each side where borders show.
void OVI_DrawBorders() {
    const ovParameters& descriptor = ovEngine.active_descriptor->parameters;
    float zoom = ovView.overlay_zoom;
    bool zoomed_out = zoom < 1.0f && zoom > 0.0f;
    // Letterbox bands fill space above and below the program area; pillarbox bands fill space left
    // and right of it.
    bool letterbox = ovEngine.flags.autoscale && ovView.autoscale_offset_y > 0.0f;
    bool pillarbox = ovEngine.flags.autoscale && ovView.autoscale_offset_x > 0.0f;
    if (!zoomed_out && !letterbox && !pillarbox) return;

    // The setters take pointers, so the values live in locals.
    float one = 1.0f, black = 0.0f;
    ov->SetAlpha(&one);
    ov->SetColor(&black, &black, &black);
    ov->SetBlendMode(1);
    float width = static_cast<float>(descriptor.width);
    float height = static_cast<float>(descriptor.height);
    if (zoomed_out) {
        float native_width = static_cast<float>(ovView.screen.native_width);
        float native_height = static_cast<float>(ovView.screen.native_height);
        // Example: zoom 0.5 with zoom_offset_x 320 gives left = -640 and band_x = 642. The top
        // band runs from two units above the visible top down to y = 0, so the extra 2 reaches
        // beyond the screen edge rather than into the program area.
        float left = -ovView.zoom_offset_x / zoom;
        float top = -ovView.zoom_offset_y / zoom;
        float band_x = ovView.zoom_offset_x / zoom + 2.0f;
        float band_y = ovView.zoom_offset_y / zoom + 2.0f;
        Rectangle(left, top - 2.0f, native_width / zoom, band_y);
        Rectangle(left, height, native_width / zoom, band_y);
        Rectangle(left - 2.0f, top, band_x, native_height / zoom);
        Rectangle(width, top, band_x, native_height / zoom);
    }
    if (letterbox) {
        // Each band is a full program height tall and three widths wide, starting one width to the
        // left, so it also covers the corners beside the area.
        Rectangle(-width, -height, 3.0f * width, height);
        Rectangle(-width, height, 3.0f * width, height);
    }
    if (pillarbox) {
        // These bands start one unit above the area and are two units taller than it, so they
        // overlap the top and bottom edges by one unit.
        Rectangle(-width, -1.0f, width, height + 2.0f);
        Rectangle(width, -1.0f, width, height + 2.0f);
    }
    // Only the colour goes back to white; alpha remains 1 from above.
    ov->SetColor(&one, &one, &one);
}

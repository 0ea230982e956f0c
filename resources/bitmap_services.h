// What the bitmap code needs from drawing (draw batcher, render-target stack), from the resource
// manifests and the download cache. The drawing entries are a table only so that
// unit tests can watch them; the table starts out holding the real functions, never empty.
#pragma once

#include <cstddef>
#include <cstdint>

struct ovBitmap;

// A resource manifest node for an image: drawing size and packing mode.
struct ovManifestEntry {
    bool has_width;
    bool has_height;
    int32_t width;
    int32_t height;
    char pack_mode[32];  // "" when the node has none
};

struct ovBitmapServices {
    // Sends pending vertices to the renderer before a texture changes.
    void (*flush_draw_batcher)();
    // Unbinds a texture handle from every texture stage that has it.
    void (*unbind_texture)(void* texture);
    // The current colour and depth render targets (null for the frame buffer).
    ovBitmap* (*current_color_target)();
    ovBitmap* (*current_depth_target)();
    // Binds the frame buffer as target: flush, renderer targets null, full-screen viewport, zoom.
    void (*bind_frame_buffer)();
};

// The one services record, filled with the drawing functions before any code runs.
ovBitmapServices& OVI_BitmapServices();

// The manifest node of a resource name (a name without extension also finds name + ".png",
// ".jpg", ".tga", ".bms"); false when none.
bool OVI_FindManifestEntry(const char* name, ovManifestEntry* out);

// What the bitmap code needs from subsystems built beside it (draw batcher, render-target stack,
// configuration manifests, native paths, the download cache). Each owner fills its entries when it
// starts; an empty entry means the service is absent and the bitmap code does without it.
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
    // The manifest node of a resource name (a name without extension also finds name + ".png",
    // ".jpg", ".tga", ".bms"); false when none.
    bool (*find_manifest_entry)(const char* name, ovManifestEntry* out);
    // Converts a static path to a native path; false when it cannot.
    bool (*native_path)(const char* path, char* out, size_t size);
    // The download-cache file name of a URL ("cache://...").
    bool (*url_cache_name)(const char* url, char* out, size_t size);
};

// The one services record; every entry starts empty.
ovBitmapServices& OVI_BitmapServices();

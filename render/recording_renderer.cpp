// The recording renderer: textures are plain memory copies made through the engine's packer, exactly
// as a graphics renderer would fill its locked surfaces.
#include "render/recording_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap.h"
#include "image/bitmap_flags.h"
#include "render/bitmap_packer.h"

// Deletes the textures still listed. Textures freed through FreeBitmapTexture were already deleted
// and erased, so none is deleted twice.
RendImpRecording::~RendImpRecording() {
    for (RecordedTexture* texture : textures_) delete texture;
}

// Calls the engine API through ov, so ov must be set before any bitmap operation reaches this
// renderer.
void RendImpRecording::NoteThread() {
    if (!ov->IsMainThread()) ++off_thread_calls;
}

// Looks the handle up among the live textures instead of casting it, so a freed or foreign pointer
// yields null rather than a dangling texture.
RecordedTexture* RendImpRecording::Texture(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = std::find(textures_.begin(), textures_.end(), static_cast<RecordedTexture*>(handle));
    return found == textures_.end() ? nullptr : *found;
}

int32_t RendImpRecording::LiveTextures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int32_t>(textures_.size());
}

// Only records the targets for tests; it binds nothing and checks nothing.
bool RendImpRecording::SetRenderTargets(ovBitmap* color, ovBitmap* depth) {
    color_target = color;
    depth_target = depth;
    return true;
}

// Render-target textures get power-of-two sizes and zeroed pixels. If OVI_NextPowerOfTwo turns a
// 100x60 bitmap into 128x64, the texture holds 32768 bytes, right = 100/128 = 0.78125 and bottom =
// 60/64 = 0.9375. It does not set hardware.loaded.
bool RendImpRecording::CreateBitmapTexture(ovBitmap* bitmap) {
    NoteThread();
    ++creates;
    auto* texture = new RecordedTexture;
    texture->render_target = true;
    texture->width = OVI_NextPowerOfTwo(bitmap->pixel_width);
    texture->height = OVI_NextPowerOfTwo(bitmap->pixel_height);
    texture->pixels.assign(static_cast<size_t>(texture->width) * texture->height * 4, 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        textures_.push_back(texture);
    }
    OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET);
    bitmap->hardware.texture = texture;
    bitmap->hardware.texture_width = texture->width;
    bitmap->hardware.texture_height = texture->height;
    bitmap->hardware.left = bitmap->hardware.top = 0.0f;
    bitmap->hardware.right = static_cast<float>(bitmap->pixel_width) / texture->width;
    bitmap->hardware.bottom = static_cast<float>(bitmap->pixel_height) / texture->height;
    return true;
}

bool RendImpRecording::LoadBitmapTexture(ovBitmap* bitmap) {
    NoteThread();
    ++loads;
    BitmapPacker packer;
    packer.BeginPacking(bitmap);
    auto* texture = new RecordedTexture;
    texture->width = packer.texture_width;
    texture->height = packer.texture_height;
    // The 0xcd fill stays in every byte the packer does not write, so a test can tell which bytes
    // the upload left untouched.
    texture->pixels.assign(static_cast<size_t>(texture->width) * texture->height * 4, 0xcd);
    // The row pitch is width * 4, matching the tightly packed vector. On failure the texture is
    // deleted before it is registered; Finish is skipped, and loads still counts the attempt.
    if (!packer.PackInto(texture->pixels.data(), texture->width * 4)) {
        delete texture;
        return false;
    }
    packer.Finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        textures_.push_back(texture);
    }
    // Unlike CreateBitmapTexture, this sets no texture sizes or coordinates in hardware, only the
    // handle.
    OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET);
    bitmap->hardware.texture = texture;
    return true;
}

// Counts every call, null ones included. A handle missing from the list, for example one already
// freed, is ignored, but the hardware fields are still cleared.
void RendImpRecording::FreeBitmapTexture(ovBitmapHardwareData* hardware) {
    NoteThread();
    ++frees;
    if (!hardware) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = std::find(textures_.begin(), textures_.end(), static_cast<RecordedTexture*>(hardware->texture));
        if (found != textures_.end()) {
            delete *found;
            textures_.erase(found);
        }
    }
    hardware->loaded = 0;
    hardware->texture = nullptr;
}

// Needs a live texture and hardware.loaded set, and CreateBitmapTexture does not set loaded. It
// copies only the overlap of the two sizes: a 100x60 bitmap reading a 128x64 texture copies 60
// rows of 400 bytes, each taken at a 512-byte texture stride.
bool RendImpRecording::CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) {
    NoteThread();
    RecordedTexture* texture = bitmap ? Texture(bitmap->hardware.texture) : nullptr;
    if (!texture || !bitmap->hardware.loaded) return false;
    const size_t bytes = static_cast<size_t>(bitmap->width) * bitmap->height * 4;
    // Allocates only when the bitmap has no pixels, and at least 4 bytes so an empty bitmap still
    // gets a non-null buffer. An existing buffer is taken as already large enough.
    if (!bitmap->pixels) bitmap->pixels = static_cast<uint8_t*>(malloc(bytes ? bytes : 4));
    const int32_t rows = std::min(bitmap->height, texture->height);
    const int32_t columns = std::min(bitmap->width, texture->width);
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(bitmap->pixels + static_cast<size_t>(y) * bitmap->width * 4,
                    texture->pixels.data() + static_cast<size_t>(y) * texture->width * 4, static_cast<size_t>(columns) * 4);
    }
    return true;
}

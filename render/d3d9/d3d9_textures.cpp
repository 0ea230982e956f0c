// Bitmap textures of the Direct3D 9 renderer: uploaded images (managed pool, padded to a power of
// two by the bitmap packer), render targets (default pool) and their read-back into bitmap pixels.
#include "render/d3d9/d3d9_renderer.h"

#include <cstddef>
#include <cstring>

#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "render/bitmap_packer.h"

namespace {

// Color targets get 32-bit or single-float formats. Every other type falls to the 16-bit depth
// format.
D3DFORMAT RenderTargetFormat(int32_t type) {
    switch (type) {
        case OV_BITMAP_RENDER_TARGET: return D3DFMT_X8R8G8B8;
        case OV_BITMAP_RENDER_TARGET_ALPHA: return D3DFMT_A8R8G8B8;
        case OV_BITMAP_RENDER_TARGET_FLOAT: return D3DFMT_R32F;
        default: return D3DFMT_D16;
    }
}

// The bitmap a hardware block belongs to (the block is a field of the bitmap record).
ovBitmap* OwnerOf(ovBitmapHardwareData* hardware) {
    // Subtracts the field offset from the block's address. This is valid only for a block that
    // really is the hardware field of an ovBitmap.
    return reinterpret_cast<ovBitmap*>(reinterpret_cast<char*>(hardware) - offsetof(ovBitmap, hardware));
}

}  // namespace

// Creates an empty render or depth target in the default pool, with no pixels uploaded.
bool RendImpD3D9::CreateBitmapTexture(ovBitmap* bitmap) {
    if (!ready_ || !bitmap) return false;
    const int32_t type = bitmap->type;
    if (type < OV_BITMAP_RENDER_TARGET || type > OV_BITMAP_DEPTH_TARGET) return false;
    int32_t width = bitmap->pixel_width;
    int32_t height = bitmap->pixel_height;
    if (width <= 0 || height <= 0) return false;
    // When the device needs power-of-two sizes, 300 × 200 becomes 512 × 256. Right and bottom
    // below then become 300 / 512 = 0.5859375 and 200 / 256 = 0.78125, the part of the texture the
    // bitmap uses.
    if (RequiresPowerOfTwo()) {
        width = OVI_NextPowerOfTwo(width);
        height = OVI_NextPowerOfTwo(height);
    }
    DWORD usage = type == OV_BITMAP_DEPTH_TARGET ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    // One level is requested; with the mipmap flag the device generates the rest.
    if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_MIPMAP)) usage |= D3DUSAGE_AUTOGENMIPMAP;
    IDirect3DTexture9* texture = nullptr;
    HRESULT result = device_->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, usage,
                                            RenderTargetFormat(type), D3DPOOL_DEFAULT, &texture, nullptr);
    if (FAILED(result) || !texture) {
        if (type == OV_BITMAP_DEPTH_TARGET) {
            api_->LogLevel(OV_LOG_ERROR, "Unable to Create D3D9 Texture.");
        } else {
            api_->LogLevel(OV_LOG_ERROR, "Unable to Create D3D9 Texture for bitmap type %d.", static_cast<int>(type));
        }
        return false;
    }
    // The flag lets CopyRenderTargetToBitmapPixels read this texture back; LoadBitmapTexture
    // clears it for uploaded images.
    OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET);
    bitmap->hardware.texture_width = width;
    bitmap->hardware.texture_height = height;
    bitmap->hardware.texture = texture;
    bitmap->hardware.loaded = 1;
    bitmap->hardware.left = 0.0f;
    bitmap->hardware.top = 0.0f;
    bitmap->hardware.right = static_cast<float>(bitmap->pixel_width) / static_cast<float>(width);
    bitmap->hardware.bottom = static_cast<float>(bitmap->pixel_height) / static_cast<float>(height);
    return true;
}

// Uploads the bitmap's pixels into a managed A8R8G8B8 texture whose size the packer chooses.
bool RendImpD3D9::LoadBitmapTexture(ovBitmap* bitmap) {
    if (!ready_ || !bitmap) return false;
    BitmapPacker packer;
    packer.BeginPacking(bitmap);
    // If the packer finds no size, there is nothing to create.
    if (packer.texture_width <= 0 || packer.texture_height <= 0) return false;
    DWORD usage = OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_MIPMAP) ? D3DUSAGE_AUTOGENMIPMAP : 0;
    IDirect3DTexture9* texture = nullptr;
    HRESULT result = device_->CreateTexture(static_cast<UINT>(packer.texture_width),
                                            static_cast<UINT>(packer.texture_height), 1, usage, D3DFMT_A8R8G8B8,
                                            D3DPOOL_MANAGED, &texture, nullptr);
    if (FAILED(result) || !texture) {
        api_->LogLevel(OV_LOG_ERROR, "Unable to Create D3D9 Texture.");
        return false;
    }
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &surface)) || !surface) {
        api_->LogLevel(OV_LOG_ERROR, "Unable to GetSurfaceLevel for D3D9 Texture.");
        texture->Release();
        return false;
    }
    D3DLOCKED_RECT locked;
    // PackInto then writes rows Pitch bytes apart, and Pitch can exceed width × 4.
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_DISCARD))) {
        api_->LogLevel(OV_LOG_ERROR, "Unable to lock bitmap surface.");
        surface->Release();
        texture->Release();
        return false;
    }
    bool packed = packer.PackInto(static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    // The surface is unlocked and released, and the packer finished, before the result is checked,
    // so every path completes all three.
    surface->UnlockRect();
    surface->Release();
    packer.Finish();
    if (!packed) {
        texture->Release();
        return false;
    }
    // An uploaded texture is not a render target, so read-back refuses it.
    OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET);
    bitmap->hardware.texture = texture;
    bitmap->hardware.loaded = 1;
    return true;
}

// Only a loaded texture is released, and loaded is cleared first.
void RendImpD3D9::FreeBitmapTexture(ovBitmapHardwareData* hardware) {
    if (!hardware || !hardware->texture || !hardware->loaded) return;
    hardware->loaded = 0;
    auto* texture = static_cast<IDirect3DBaseTexture9*>(hardware->texture);
    // A texture still bound to a stage would keep a reference the device holds, not a leak.
    for (int32_t stage = 0; stage < 4; ++stage) {
        // Each stage still holding it is unbound both in the device and in stage_textures_, so
        // later stage checks see no stale pointer.
        if (stage_textures_[stage] == texture) {
            stage_textures_[stage] = nullptr;
            if (device_) device_->SetTexture(static_cast<DWORD>(stage), nullptr);
        }
    }
    // Release returns the count left. More than one remaining reference triggers a popup naming
    // the bitmap, which is found through OwnerOf.
    ULONG remaining = texture->Release();
    if (remaining > 1 && api_) {
        ovBitmap* owner = OwnerOf(hardware);
        api_->ShowPopup(OV_LOG_ERROR, "'%s' D3D Texture/Surface reference count is %d, not zero!",
                        owner->name ? owner->name : "", static_cast<int>(remaining));
    }
    hardware->texture = nullptr;
}

// Reads a color render target back into bitmap->pixels at 4 bytes per pixel and width × 4 bytes
// per row.
bool RendImpD3D9::CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) {
    if (!ready_ || !bitmap || !bitmap->hardware.loaded || !bitmap->hardware.texture) return false;
    if (!OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET)) return false;
    // Only types from RENDER_TARGET to RENDER_TARGET_ALPHA pass.
    if (bitmap->type < OV_BITMAP_RENDER_TARGET || bitmap->type > OV_BITMAP_RENDER_TARGET_ALPHA) return false;
    auto* texture = static_cast<IDirect3DTexture9*>(bitmap->hardware.texture);
    const int32_t texture_width = bitmap->hardware.texture_width;
    const int32_t texture_height = bitmap->hardware.texture_height;

    IDirect3DSurface9* target = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &target)) || !target) {
        api_->ShowPopup(OV_LOG_WARNING, "Failed to GetSurfaceLevel.");
        return false;
    }
    // The copy has the target's own format: the device copies only between equal formats, so an
    // alpha target needs an A8R8G8B8 copy (and keeps its alpha that way).
    const D3DFORMAT format = bitmap->type == OV_BITMAP_RENDER_TARGET_ALPHA ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device_->CreateOffscreenPlainSurface(static_cast<UINT>(texture_width), static_cast<UINT>(texture_height),
                                                    format, D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        !copy) {
        api_->ShowPopup(OV_LOG_WARNING, "Failed to CreateOffscreenPlainSurface.");
        target->Release();
        return false;
    }
    bool done = false;
    D3DLOCKED_RECT locked;
    // GetRenderTargetData fills the system-memory copy, since only that copy can be locked for
    // reading. A failure there warns and returns false.
    if (FAILED(device_->GetRenderTargetData(target, copy))) {
        api_->ShowPopup(OV_LOG_WARNING, "Failed to GetRenderTargetData.");
    } else if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // The pixel array must be exactly width × height.
        ImageLoaderImp* loader = OVI_GetImageLoader();
        // A pixel array whose pixel_width × pixel_height differs from width × height is freed and
        // allocated again.
        if (bitmap->pixels && (bitmap->pixel_width != bitmap->width || bitmap->pixel_height != bitmap->height)) {
            loader->FreeImagePixels(bitmap);
            bitmap->pixels = nullptr;
        }
        if (!bitmap->pixels) loader->AllocateImagePixels(bitmap, bitmap->width, bitmap->height);
        if (bitmap->pixels) {
            // The used rectangle comes from the texture coordinates: with right at 0.5859375 on a
            // 512-wide texture, x0 = 0 and width = 300.
            int32_t x0 = static_cast<int32_t>(bitmap->hardware.left * texture_width);
            int32_t y0 = static_cast<int32_t>(bitmap->hardware.top * texture_height);
            int32_t width = static_cast<int32_t>(bitmap->hardware.right * texture_width) - x0;
            int32_t height = static_cast<int32_t>(bitmap->hardware.bottom * texture_height) - y0;
            if (width > bitmap->width || height > bitmap->height) {
                api_->ShowPopup(OV_LOG_WARNING,
                                "CopyRenderTargetToBitmapPixels surface dimension %dx%d is bigger than bitmap %dx%d.",
                                static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitmap->width),
                                static_cast<int>(bitmap->height));
                // Anything larger than the bitmap is cut to its size after the warning.
                if (width > bitmap->width) width = bitmap->width;
                if (height > bitmap->height) height = bitmap->height;
            }
            // The rectangle never leaves the texture either.
            if (x0 < 0) x0 = 0;
            if (y0 < 0) y0 = 0;
            if (x0 + width > texture_width) width = texture_width - x0;
            if (y0 + height > texture_height) height = texture_height - y0;
            const auto* source = static_cast<const uint8_t*>(locked.pBits);
            // Each output row starts at row × width × 4. Source rows are Pitch bytes apart and
            // offset by x0 × 4.
            for (int32_t row = 0; row < height; ++row) {
                uint8_t* out = bitmap->pixels + static_cast<size_t>(row) * bitmap->width * 4;
                memcpy(out, source + static_cast<size_t>(y0 + row) * locked.Pitch + static_cast<size_t>(x0) * 4,
                       static_cast<size_t>(width > 0 ? width : 0) * 4);
                // The fourth byte of an X8R8G8B8 pixel is undefined: a target without alpha is opaque.
                if (format == D3DFMT_X8R8G8B8) {
                    for (int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 0xFF;
                }
            }
            done = true;
        }
        // The copy is unlocked before release, and both surfaces are released on every path once
        // they exist.
        copy->UnlockRect();
    }
    copy->Release();
    target->Release();
    return done;
}

// Copies the back buffer into pixels as tight rows of width × 4 bytes in the surface's own byte
// order. width and height are set only on success.
bool RendImpD3D9::ReadBackBuffer(std::vector<uint8_t>* pixels, int32_t* width, int32_t* height) {
    if (!ready_ || !device_ || !pixels || !width || !height) return false;
    IDirect3DSurface9* back = nullptr;
    if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return false;
    D3DSURFACE_DESC description;
    // Only 32-bit X8R8G8B8 and A8R8G8B8 back buffers are read; any other format returns false.
    if (FAILED(back->GetDesc(&description)) ||
        (description.Format != D3DFMT_X8R8G8B8 && description.Format != D3DFMT_A8R8G8B8)) {
        back->Release();
        return false;
    }
    // A multisampled back buffer cannot be copied to system memory directly: resolve it first.
    IDirect3DSurface9* source = back;
    IDirect3DSurface9* resolved = nullptr;
    if (description.MultiSampleType != D3DMULTISAMPLE_NONE) {
        // The resolve target has the back buffer's size and format, and StretchRect with no
        // filtering copies the samples down into it.
        if (FAILED(device_->CreateRenderTarget(description.Width, description.Height, description.Format,
                                               D3DMULTISAMPLE_NONE, 0, FALSE, &resolved, nullptr)) ||
            !resolved || FAILED(device_->StretchRect(back, nullptr, resolved, nullptr, D3DTEXF_NONE))) {
            if (resolved) resolved->Release();
            back->Release();
            return false;
        }
        source = resolved;
    }
    IDirect3DSurface9* copy = nullptr;
    bool done = false;
    if (SUCCEEDED(device_->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                       D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        copy) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(device_->GetRenderTargetData(source, copy)) &&
            SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            // Pitch padding is dropped, because each row copies exactly width × 4 bytes.
            const size_t row_bytes = static_cast<size_t>(description.Width) * 4;
            pixels->resize(row_bytes * description.Height);
            const auto* rows = static_cast<const uint8_t*>(locked.pBits);
            for (UINT row = 0; row < description.Height; ++row) {
                memcpy(pixels->data() + row * row_bytes, rows + static_cast<size_t>(row) * locked.Pitch, row_bytes);
            }
            copy->UnlockRect();
            *width = static_cast<int32_t>(description.Width);
            *height = static_cast<int32_t>(description.Height);
            done = true;
        }
        copy->Release();
    }
    // resolved is null when there was no multisampling.
    if (resolved) resolved->Release();
    back->Release();
    return done;
}

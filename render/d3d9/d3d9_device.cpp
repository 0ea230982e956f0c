// The Direct3D 9 renderer's device: creation, default states, frame operations, presenting, the
// reset sequence after a lost device or a mode change, supported resolutions and shutdown.
#include "render/d3d9/d3d9_renderer.h"

#include <cstdio>
#include <cstring>

#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "system/system_library_win32.h"
#include "platform/win32/window_frame.h"
#include "render/screenshot.h"
#include "resources/bitmap_registry.h"

namespace {

// Releases the object and nulls the caller's pointer, so a second call on the same pointer does
// nothing and returns 0. The returned count of remaining references is what Shutdown logs.
template <typename T>
ULONG ReleaseObject(T*& object) {
    if (!object) return 0;
    ULONG remaining = object->Release();
    object = nullptr;
    return remaining;
}

// Mode 4 subtracts the source from the destination and every other mode adds. With the factors
// SetBlendMode gives mode 4 (source alpha, one), mode 4 darkens by source times alpha where mode
// 2, with the same factors, brightens.
DWORD BlendOperationFor(int32_t mode) { return mode == 4 ? D3DBLENDOP_REVSUBTRACT : D3DBLENDOP_ADD; }

// d3d9.dll loads when this renderer first needs it, not with the executable: with it come the
// driver layers and the GL libraries, a large part of the start of a program that never draws
// through Direct3D (the headless renderer, the tools). Null when the library or its entry is missing.
IDirect3D9* CreateDirect3D() {
    auto create = OVI_SystemFunction<decltype(&Direct3DCreate9)>("d3d9.dll", "Direct3DCreate9");
    return create ? create(D3D_SDK_VERSION) : nullptr;
}

}  // namespace

RendImpD3D9::RendImpD3D9() = default;
RendImpD3D9::~RendImpD3D9() = default;

int32_t RendImpD3D9::GetMaximumTextureSize() {
    // Returns 0 until Initialize has created the device, because caps_ is filled only then.
    if (!d3d_ || !device_) return 0;
    DWORD width = caps_.MaxTextureWidth;
    DWORD height = caps_.MaxTextureHeight;
    // Takes the smaller limit so a square texture of that size fits both. For example, caps of
    // 8192 by 4096 give 4096.
    return static_cast<int32_t>(width < height ? width : height);
}

const char* RendImpD3D9::GetSupportedResolutions() {
    // The list is rebuilt on every call. The returned pointer points into resolutions_, so it
    // changes with the next call.
    resolutions_.clear();
    // Creates the Direct3D object on demand so the list can be read before Initialize, which then
    // reuses it.
    if (!d3d_) d3d_ = CreateDirect3D();
    // Without d3d9 the result is the empty string.
    if (!d3d_) return resolutions_.c_str();
    // Only X8R8G8B8 modes of the default adapter are listed, the same format a fullscreen back
    // buffer uses.
    UINT count = d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    std::vector<std::pair<UINT, UINT>> seen;
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        // A mode that fails to enumerate is skipped, not treated as an error.
        if (FAILED(d3d_->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode))) continue;
        bool known = false;
        // Modes that differ only in refresh rate repeat a size. This scan keeps the first one, so
        // 1920x1080 at 60 and at 144 Hz appears once.
        for (const auto& size : seen) known = known || (size.first == mode.Width && size.second == mode.Height);
        if (known) continue;
        seen.emplace_back(mode.Width, mode.Height);
        char item[32];
        // Two unsigned values of up to ten digits each, the 'x' and the terminator fit in 32
        // bytes.
        snprintf(item, sizeof item, "%ux%u", mode.Width, mode.Height);
        // Comma-separated with no trailing comma, for example "800x600,1024x768".
        if (!resolutions_.empty()) resolutions_ += ",";
        resolutions_ += item;
    }
    return resolutions_.c_str();
}

bool RendImpD3D9::IsResolutionSupported(int32_t width, int32_t height) {
    // Re-enumerates the adapter's modes on each call.
    return OVI_ResolutionListHas(GetSupportedResolutions(), width, height);
}

void RendImpD3D9::BuildPresentParameters(int32_t width, int32_t height, bool windowed) {
    // Zeroing leaves every field not set here at zero: no multisampling unless ANTIALIAS is on,
    // and no flags.
    memset(&present_, 0, sizeof present_);
    present_.BackBufferWidth = static_cast<UINT>(width);
    present_.BackBufferHeight = static_cast<UINT>(height);
    // window_ must already be assigned. Initialize sets it before calling this.
    present_.hDeviceWindow = window_;
    present_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present_.EnableAutoDepthStencil = TRUE;
    present_.AutoDepthStencilFormat = D3DFMT_D16;
    // Immediate presentation is only the starting value. The check below switches to waiting for
    // the retrace.
    present_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (windowed) {
        present_.Windowed = TRUE;
        // An unknown windowed format means the desktop's format. Fullscreen needs the explicit
        // format that GetSupportedResolutions enumerates.
        present_.BackBufferFormat = D3DFMT_UNKNOWN;
        // Direct3D requires a zero refresh rate for windowed presentation.
        present_.FullScreen_RefreshRateInHz = 0;
    } else {
        present_.Windowed = FALSE;
        present_.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    // Developer mode never waits for the vertical retrace, so frame times show the real cost.
    bool developer = settings_ && settings_->developer_mode;
    // Vsync is used only when neither developer mode nor DISABLE_VSYNC is set. A null HasFeature
    // counts as the feature being absent.
    if (!developer && !(api_ && api_->HasFeature && api_->HasFeature("DISABLE_VSYNC"))) {
        present_.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }
    if (api_ && api_->HasFeature && api_->HasFeature("ANTIALIAS")) {
        // MultiSampleQuality stays 0 from the memset. Multisampling works here because the swap
        // effect is DISCARD.
        present_.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    }
}

bool RendImpD3D9::Initialize(ovEngineAPI* api, ovEngineContext* context, ovParameters* parameters) {
    // The pointers are kept, and later calls read them: BuildPresentParameters reads settings_ and
    // api_, and the reset path uses api_.
    api_ = api;
    context_ = context;
    settings_ = parameters;
    // The window stays null when no context is given.
    window_ = static_cast<HWND>(context ? context->window : nullptr);
    ready_ = false;
    // Reuses the object if GetSupportedResolutions already created it.
    if (!d3d_) d3d_ = CreateDirect3D();
    if (!d3d_) return false;

    BuildPresentParameters(parameters->width, parameters->height, parameters->windowed != 0);
    // The D3D9_FALLBACK feature selects software vertex processing. A null HasFeature leaves
    // hardware processing on.
    hardware_vertex_processing_ = !(api->HasFeature && api->HasFeature("D3D9_FALLBACK"));
    api->LogLevel(OV_LOG_SYSTEM, "D3D9 %s hardware vertex processing.",
                  hardware_vertex_processing_ ? "is using" : "is not using");

    DWORD behaviour = hardware_vertex_processing_ ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                  : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // present_ stays in the member because ResetDevice passes the same structure to Reset later.
    HRESULT result = d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, behaviour, &present_, &device_);
    if (FAILED(result) || !device_) {
        // Clearing the pointer makes the null checks in Present, ResetDevice and ChangeDisplayMode
        // treat the renderer as having no device.
        device_ = nullptr;
        api->LogLevel(OV_LOG_ERROR, "Unable to CreateDevice.");
        return false;
    }
    // ready_ must be true before the next steps, because ApplyDefaultStates and SetBlendMode
    // return early while it is false.
    ready_ = true;
    api->LogLevel(OV_LOG_SYSTEM, "Direct3D9 device created.");

    // Forgets the tracked blend mode, since a fresh device starts with its own render states.
    applied_blend_mode_ = 0;
    // The caps are read before ApplyDefaultStates, which clamps anisotropy from
    // caps_.MaxAnisotropy.
    device_->GetDeviceCaps(&caps_);
    ApplyDefaultStates();
    // Captures the device's own back buffer and depth surface, so SetColorTarget(nullptr) and
    // SetDepthTarget(nullptr) can bind them again.
    TakeDefaultSurfaces();

    api->LogLevel(OV_LOG_SYSTEM, "Vertex Shader level %d.%d", static_cast<int>(D3DSHADER_VERSION_MAJOR(caps_.VertexShaderVersion)),
                  static_cast<int>(D3DSHADER_VERSION_MINOR(caps_.VertexShaderVersion)));
    api->LogLevel(OV_LOG_SYSTEM, "Pixel Shader level %d.%d", static_cast<int>(D3DSHADER_VERSION_MAJOR(caps_.PixelShaderVersion)),
                  static_cast<int>(D3DSHADER_VERSION_MINOR(caps_.PixelShaderVersion)));
    api->LogLevel(OV_LOG_SYSTEM, "NPOT textures %s",
                  (caps_.TextureCaps & D3DPTEXTURECAPS_POW2) ? "not supported" : "supported");
    api->LogLevel(OV_LOG_SYSTEM, "NPOT textures conditional %s",
                  (caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) ? "true" : "false");

    if (window_) {
        SetFocus(window_);
        SetForegroundWindow(window_);
    }
    return true;
}

void RendImpD3D9::TakeDefaultSurfaces() {
    // Drops any earlier references first, so calling this again after a reset does not keep the
    // old surfaces. Both getters add a reference that is held until ReleaseDefaultSurfaces.
    ReleaseDefaultSurfaces();
    device_->GetRenderTarget(0, &default_color_);
    device_->GetDepthStencilSurface(&default_depth_);
}

void RendImpD3D9::ReleaseDefaultSurfaces() {
    // ReleaseObject nulls both pointers, so a second call does nothing.
    ReleaseObject(default_color_);
    ReleaseObject(default_depth_);
}

void RendImpD3D9::ApplyDefaultStates() {
    // Does nothing until a device is ready, including during a reset before Reset has succeeded.
    if (!ready_) return;
    // The engine's own blend and filter state goes through its API so its caches agree; the device
    // gets the same values directly in case no batcher is running yet.
    if (api_ && api_->SetBlendMode) api_->SetBlendMode(OV_BLEND_ALPHA);
    if (api_ && api_->SetTextureFilter) api_->SetTextureFilter(OV_FILTER_LINEAR);
    // Also records the mode in applied_blend_mode_.
    SetBlendMode(OV_BLEND_ALPHA);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Depth testing and depth writes start off. SetDepthTest and SetDepthWrite turn them on.
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Alpha testing is off, but the reference value 1 with GREATEREQUAL is prepared, so enabling
    // the test drops only pixels whose alpha is 0.
    device_->SetRenderState(D3DRS_ALPHAREF, 1);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // Stage 0 multiplies the texture by the vertex diffuse colour for both colour and alpha.
    // Disabling stage 1 ends the cascade after stage 0.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device_->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Clamps the anisotropy to between 1 and 4. A cap of 16 gives 4, and a cap of 0 gives 1.
    DWORD anisotropy = caps_.MaxAnisotropy < 4 ? caps_.MaxAnisotropy : 4;
    if (anisotropy < 1) anisotropy = 1;
    // This loop sets samplers 0, 1 and 2.
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        device_->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device_->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device_->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        device_->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        device_->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC);
        device_->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, anisotropy);
    }
}

void RendImpD3D9::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minimum_depth,
                              float maximum_depth) {
    if (!ready_) return;
    // Each value is cast to DWORD, so callers pass non-negative coordinates and sizes.
    D3DVIEWPORT9 viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width),
                             static_cast<DWORD>(height), minimum_depth, maximum_depth};
    device_->SetViewport(&viewport);
}

// The eye index is unused. Every frame starts with no shader bound.
void RendImpD3D9::BeginFrame(int32_t) { SetShader(nullptr); }

void RendImpD3D9::Clear(float red, float green, float blue) {
    if (!ready_) return;
    // Each channel in 0..1 is scaled to 0..255 and truncated, so 0.5 gives 127. Alpha is always
    // 255.
    D3DCOLOR color = D3DCOLOR_ARGB(0xff, static_cast<int>(red * 255.0f), static_cast<int>(green * 255.0f),
                                   static_cast<int>(blue * 255.0f));
    // Only the colour target is cleared. ClearDepth clears depth separately.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
}

void RendImpD3D9::ClearDepth(float depth) {
    if (!ready_) return;
    device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, depth, 0);
}

bool RendImpD3D9::SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!ready_) return false;
    // Each call turns the scissor test on, and it stays on until DisableScissor.
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    // RECT's right and bottom edges are exclusive. For example, x = 10 and width = 100 give left
    // 10 and right 110.
    RECT rectangle = {x, y, x + width, y + height};
    // Returns false, after the test was already enabled, if Direct3D rejects the rectangle.
    return SUCCEEDED(device_->SetScissorRect(&rectangle));
}

void RendImpD3D9::DisableScissor() {
    if (ready_) device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
}

void RendImpD3D9::SetBlendMode(int32_t mode) {
    if (!ready_) return;
    // Opaque only turns blending off and leaves the factors alone. The recorded mode lets the next
    // non-opaque call turn blending back on.
    if (mode == OV_BLEND_OPAQUE) {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        applied_blend_mode_ = mode;
        return;
    }
    // Blending is re-enabled only when leaving opaque, since every other path leaves it on.
    if (applied_blend_mode_ == OV_BLEND_OPAQUE) device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The mode is recorded before the switch, so an unknown mode also counts as applied.
    applied_blend_mode_ = mode;
    DWORD source = D3DBLEND_SRCALPHA;
    DWORD destination;
    switch (mode) {
        // Mode 1 gives ordinary alpha blending: source times alpha plus destination times one
        // minus alpha.
        case 1: destination = D3DBLEND_INVSRCALPHA; break;
        case 2:
        case 4: destination = D3DBLEND_ONE; break;
        // Mode 5 multiplies: source times destination.
        case 5: source = D3DBLEND_DESTCOLOR; destination = D3DBLEND_ZERO; break;
        // Mode 6 gives source times destination twice, which is twice the product.
        case 6: source = D3DBLEND_DESTCOLOR; destination = D3DBLEND_SRCCOLOR; break;
        // Mode 7 gives destination times source plus destination.
        case 7: source = D3DBLEND_DESTCOLOR; destination = D3DBLEND_ONE; break;
        default: return;  // 0 and unknown modes only switch blending back on
    }
    // The operation is set on every call, since mode 4 changes it to subtract. Without this, modes
    // after a mode 4 would keep subtracting.
    device_->SetRenderState(D3DRS_BLENDOP, BlendOperationFor(mode));
    device_->SetRenderState(D3DRS_SRCBLEND, source);
    device_->SetRenderState(D3DRS_DESTBLEND, destination);
}

void RendImpD3D9::SetTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) {
    // Only stages 0 to 3 are accepted.
    if (!ready_ || stage < 0 || stage > 3) return;
    auto filter = [](int32_t value) -> DWORD {
        switch (value) {
            case 1: return D3DTEXF_POINT;
            case 2: return D3DTEXF_LINEAR;
            case 3: return D3DTEXF_ANISOTROPIC;
            default: return D3DTEXF_NONE;
        }
    };
    // A value outside 1..3, such as 0, leaves that filter unchanged, so the lambda's NONE case is
    // never sent.
    if (minification >= 1 && minification <= 3) device_->SetSamplerState(stage, D3DSAMP_MINFILTER, filter(minification));
    if (magnification >= 1 && magnification <= 3) device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, filter(magnification));
    if (mip >= 1 && mip <= 3) {
        device_->SetSamplerState(stage, D3DSAMP_MIPFILTER, filter(mip));
        // An anisotropic mip filter raises the limit to at most 8, above the 4 that
        // ApplyDefaultStates uses, and never below 1.
        if (mip == 3) {
            DWORD anisotropy = caps_.MaxAnisotropy < 8 ? caps_.MaxAnisotropy : 8;
            device_->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, anisotropy < 1 ? 1 : anisotropy);
        }
    }
}

void RendImpD3D9::SetTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w) {
    if (!ready_ || stage < 0 || stage > 3) return;
    auto mode = [](int32_t value) -> DWORD {
        switch (value) {
            case 2: return D3DTADDRESS_WRAP;
            case 3: return D3DTADDRESS_MIRROR;
            // Code 1, like any other code, maps to clamp.
            default: return D3DTADDRESS_CLAMP;
        }
    };
    // A value of 0 or out of range leaves that axis unchanged.
    if (u >= 1 && u <= 3) device_->SetSamplerState(stage, D3DSAMP_ADDRESSU, mode(u));
    if (v >= 1 && v <= 3) device_->SetSamplerState(stage, D3DSAMP_ADDRESSV, mode(v));
    if (w >= 1 && w <= 3) device_->SetSamplerState(stage, D3DSAMP_ADDRESSW, mode(w));
}

void RendImpD3D9::SetDepthTest(bool enabled) {
    if (ready_) device_->SetRenderState(D3DRS_ZENABLE, enabled ? D3DZB_TRUE : D3DZB_FALSE);
}

void RendImpD3D9::SetDepthFunction(int32_t function) {
    static const DWORD kFunctions[8] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                        D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    if (!ready_) return;
    // Codes 0 to 7 map in order to never, less, equal, less-equal, greater, not-equal,
    // greater-equal and always. For example, 3 gives less-equal, and -1 or 8 gives less.
    device_->SetRenderState(D3DRS_ZFUNC, function >= 0 && function < 8 ? kFunctions[function] : static_cast<DWORD>(D3DCMP_LESS));
}

void RendImpD3D9::SetDepthWrite(bool enabled) {
    if (ready_) device_->SetRenderState(D3DRS_ZWRITEENABLE, enabled ? TRUE : FALSE);
}

void RendImpD3D9::SetColorWrite(bool enabled) {
    if (!ready_) return;
    DWORD all = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE |
                D3DCOLORWRITEENABLE_ALPHA;
    // Turning colour writes off masks all four channels, while depth writes still follow
    // SetDepthWrite.
    device_->SetRenderState(D3DRS_COLORWRITEENABLE, enabled ? all : 0);
}

void RendImpD3D9::SetCullMode(int32_t mode) {
    if (!ready_) return;
    DWORD cull = D3DCULL_NONE;
    // Mode 1 culls clockwise faces, 2 counter-clockwise faces, and any other mode none.
    if (mode == 1) cull = D3DCULL_CW;
    if (mode == 2) cull = D3DCULL_CCW;
    device_->SetRenderState(D3DRS_CULLMODE, cull);
}

void RendImpD3D9::SetTexture(int32_t stage, void* texture) {
    if (!ready_ || stage < 0 || stage > 3) return;
    // The pointer is taken as a Direct3D base texture, and null unbinds the stage. The copy here
    // lets ResetDevice clear every stage.
    stage_textures_[stage] = static_cast<IDirect3DBaseTexture9*>(texture);
    device_->SetTexture(static_cast<DWORD>(stage), stage_textures_[stage]);
}

void RendImpD3D9::GetPixelCenterOffset(float* x, float* y) {
    // Direct3D 9 puts pixel centres at integer coordinates, hence the half-pixel offset. A null
    // pointer is skipped.
    if (x) *x = 0.5f;
    if (y) *y = 0.5f;
}

bool RendImpD3D9::SetRenderTargets(ovBitmap* color, ovBitmap* depth) {
    // Both targets are always attempted, even if the colour target fails. Passing two nulls
    // restores the device's own surfaces.
    bool color_set = SetColorTarget(color);
    bool depth_set = SetDepthTarget(depth);
    return color_set && depth_set;
}

bool RendImpD3D9::SetColorTarget(ovBitmap* bitmap) {
    if (!ready_) return false;
    current_target_ = bitmap;
    // A null bitmap binds the back buffer captured by TakeDefaultSurfaces.
    if (!bitmap) return SUCCEEDED(device_->SetRenderTarget(0, default_color_));
    if (!OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) || !bitmap->hardware.texture) return false;
    // Accepts only types from RENDER_TARGET to RENDER_TARGET_FLOAT, which relies on the order of
    // those type codes.
    if (bitmap->type < OV_BITMAP_RENDER_TARGET || bitmap->type > OV_BITMAP_RENDER_TARGET_FLOAT) return false;
    IDirect3DSurface9* surface = nullptr;
    auto* texture = static_cast<IDirect3DTexture9*>(bitmap->hardware.texture);
    // GetSurfaceLevel adds a reference, which is released once the surface is bound.
    if (FAILED(texture->GetSurfaceLevel(0, &surface))) return false;
    bool set = SUCCEEDED(device_->SetRenderTarget(0, surface));
    surface->Release();
    return set;
}

bool RendImpD3D9::SetDepthTarget(ovBitmap* bitmap) {
    if (!ready_) return false;
    if (!bitmap) return SUCCEEDED(device_->SetDepthStencilSurface(default_depth_));
    if (!OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) || !bitmap->hardware.texture) return false;
    // A depth target must have exactly the DEPTH_TARGET type.
    if (bitmap->type != OV_BITMAP_DEPTH_TARGET) return false;
    IDirect3DSurface9* surface = nullptr;
    auto* texture = static_cast<IDirect3DTexture9*>(bitmap->hardware.texture);
    if (FAILED(texture->GetSurfaceLevel(0, &surface))) return false;
    bool set = SUCCEEDED(device_->SetDepthStencilSurface(surface));
    surface->Release();
    return set;
}

void RendImpD3D9::Present() {
    // With a device that is not ready, presenting still runs, so a lost device is noticed and
    // reset here.
    if (!device_) return;
    // The screenshot switch keeps a copy of every frame: the run may end after any of them, and the
    // back buffer's contents are gone once presented.
    if (ready_ && !screenshot_failed_ && OVI_ScreenshotFile()) {
        // The frame is read before Present, since the back buffer's contents are gone afterwards
        // with the DISCARD swap effect. Each successful frame replaces the previous copy.
        screenshot_failed_ = !ReadBackBuffer(&screenshot_, &screenshot_width_, &screenshot_height_);
        if (screenshot_failed_) {
            api_->LogLevel(OV_LOG_ERROR, "Unable to read the frame buffer back for the screenshot.");
            screenshot_.clear();
        }
    }
    HRESULT result = device_->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(result)) return;
    // A lost device that cannot be reset yet just waits; the next frame tries again.
    if (device_->TestCooperativeLevel() != D3DERR_DEVICENOTRESET) return;
    // The message is logged only when leaving the ready state, so repeated failed resets do not
    // log on every frame.
    if (ready_) api_->LogLevel(OV_LOG_SYSTEM, "D3D Device lost. Not rendering until properly reset.");
    ready_ = false;
    // A failed reset leaves ready_ false, and the next Present tries again.
    ResetDevice();
}

bool RendImpD3D9::ResetDevice() {
    if (!device_) return false;
    // Every draw and state call returns early from here until the reset succeeds.
    ready_ = false;
    // Direct3D's Reset fails while references to default-pool resources are held, so the default
    // surfaces and bound textures are dropped first.
    ReleaseDefaultSurfaces();
    for (int32_t stage = 0; stage < 4; ++stage) {
        stage_textures_[stage] = nullptr;
        device_->SetTexture(static_cast<DWORD>(stage), nullptr);
    }

    // Render-target textures live in the default pool and must go before the reset.
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        // Only named render-target bitmaps whose texture is loaded are freed.
        if (bitmap->name && OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) && bitmap->hardware.loaded) {
            FreeBitmapTexture(&bitmap->hardware);
        }
    }
    if (hooks.release_draw_buffers) hooks.release_draw_buffers();
    for (VertexBufferImp* buffer : vertex_buffers_) {
        auto* data = static_cast<ovD3D9Buffer*>(buffer->implementation);
        // Managed-pool buffers survive a reset. Every other pool's buffer is released, while the
        // shadow copy stays.
        if (data->pool != D3DPOOL_MANAGED) ReleaseObject(data->buffer);
    }
    for (IndexBufferImp* buffer : index_buffers_) {
        auto* data = static_cast<ovD3D9Buffer*>(buffer->implementation);
        if (data->pool != D3DPOOL_MANAGED) ReleaseObject(data->buffer);
    }

    // When called from ChangeDisplayMode, present_ already holds the new mode. On failure
    // everything stays released, ready_ stays false, and the 50 ms sleep spaces out retries.
    if (FAILED(device_->Reset(&present_))) {
        if (api_->Sleep) api_->Sleep(50);
        return false;
    }
    api_->LogLevel(OV_LOG_SYSTEM, "D3D Device reset.");
    ready_ = true;
    applied_blend_mode_ = 0;
    ApplyDefaultStates();
    // The reset replaced the back buffer and depth surface, so they are captured again.
    TakeDefaultSurfaces();

    api_->Log("Reallocating vertex and index buffers...");
    for (VertexBufferImp* buffer : vertex_buffers_) {
        auto* data = static_cast<ovD3D9Buffer*>(buffer->implementation);
        if (data->pool == D3DPOOL_MANAGED) continue;
        // The vertex buffer's format is passed as its FVF, while index buffers pass 0. With a
        // shadow copy, locked is set true first so UnlockVertexBuffer runs as after a real lock.
        // Buffers without a shadow get only the new object.
        if (CreateBufferObject(data, buffer->format) && data->shadow) {
            buffer->locked = true;
            UnlockVertexBuffer(buffer);
        }
    }
    for (IndexBufferImp* buffer : index_buffers_) {
        auto* data = static_cast<ovD3D9Buffer*>(buffer->implementation);
        if (data->pool == D3DPOOL_MANAGED) continue;
        if (CreateBufferObject(data, 0) && data->shadow) {
            buffer->locked = true;
            UnlockIndexBuffer(buffer);
        }
    }
    if (hooks.restore_draw_buffers) hooks.restore_draw_buffers();

    api_->Log("Regenerating render targets...");
    std::vector<ovBitmap*> regenerated;
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap->name || !OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET)) continue;
        // The range includes depth targets. Every bitmap in range is recreated, even one that was
        // not loaded before the reset.
        if (bitmap->type < OV_BITMAP_RENDER_TARGET || bitmap->type > OV_BITMAP_DEPTH_TARGET) continue;
        if (CreateBitmapTexture(bitmap)) regenerated.push_back(bitmap);
    }
    // The events are posted only after every render target has been created again.
    for (ovBitmap* bitmap : regenerated) {
        api_->Log("Regenerating '%s'..", bitmap->name);
        if (api_->PostEvent && api_->InitEvent) {
            ovEvent event;
            api_->InitEvent(&event, OV_EVENT_RENDER_TARGET_LOST);
            // word[1] carries the bitmap, so receivers know which texture is new.
            event.word[1] = reinterpret_cast<ovEventWord>(bitmap);
            api_->PostEvent(&event);
        }
    }
    api_->Log("All bitmaps regenerated.");

    // The reset left the back buffer bound, so the tracked colour target is forgotten.
    current_target_ = nullptr;
    if (hooks.restore_draw_state) hooks.restore_draw_state();
    api_->LogLevel(OV_LOG_SYSTEM, "D3D Device reset finalized.");
    return true;
}

bool RendImpD3D9::ChangeDisplayMode(int32_t width, int32_t height, bool windowed) {
    if (!device_) return false;
    if (window_) {
        // The window gets its new style and size before the reset, and is placed again after it.
        ovWindowFrame frame = OVI_ComputeWindowFrame(width, height, windowed);
        SetWindowLongPtrA(window_, GWL_STYLE, static_cast<LONG_PTR>(frame.style));
        SetWindowLongPtrA(window_, GWL_EXSTYLE, static_cast<LONG_PTR>(frame.ex_style));
        SetWindowPos(window_, HWND_NOTOPMOST, frame.x, frame.y, frame.width, frame.height, SWP_SHOWWINDOW);
    }
    // Must come before ResetDevice, which passes present_ to Reset.
    BuildPresentParameters(width, height, windowed);
    // A failed reset is reported, so the caller can fall back to a full re-initialisation.
    if (!ResetDevice()) return false;
    // Binds the previous shader again and repeats the default states on the new device.
    SetShader(current_shader_);
    ApplyDefaultStates();
    if (hooks.begin_eye) hooks.begin_eye();
    // The viewport covers the whole new size with depths 0 to 1.
    SetViewport(0, 0, width, height, 0.0f, 1.0f);
    if (window_) {
        ovWindowFrame frame = OVI_ComputeWindowFrame(width, height, windowed);
        MoveWindow(window_, frame.x, frame.y, frame.width, frame.height, TRUE);
        BringWindowToTop(window_);
    }
    return true;
}

void RendImpD3D9::Shutdown() {
    if (api_) api_->Log("RendImpD3D9::Shutdown..");
    // The screenshot is saved only here, from the last frame Present read back.
    if (const char* file = OVI_ScreenshotFile()) {
        if (!screenshot_.empty()) {
            OVI_SaveScreenshot(file, screenshot_.data(), screenshot_width_, screenshot_height_);
        } else if (api_) {
            api_->LogLevel(OV_LOG_ERROR, "No frame was presented: no screenshot saved to '%s'.", file);
        }
        screenshot_.clear();
        // Gives the pixel memory back.
        screenshot_.shrink_to_fit();
    }
    // The reference counts are checked only on a ready device.
    if (ready_) {
        ULONG remaining = ReleaseObject(default_color_);
        if (remaining && api_) {
            api_->LogLevel(OV_LOG_ERROR, "D3D9 RT Color Surface reference count %d on shutdown. Should be zero.",
                           static_cast<int>(remaining));
        }
        remaining = ReleaseObject(default_depth_);
        if (remaining && api_) {
            api_->LogLevel(OV_LOG_ERROR, "D3D9 RT Depth Surface reference count %d on shutdown. Should be zero.",
                           static_cast<int>(remaining));
        }
    }
    // If the device was not ready, the surfaces are released here without their counts being
    // checked.
    ReleaseDefaultSurfaces();
    ready_ = false;
    for (int32_t stage = 0; stage < 4; ++stage) stage_textures_[stage] = nullptr;
    current_target_ = nullptr;
    // The device goes before the Direct3D object that created it.
    ULONG remaining = ReleaseObject(device_);
    if (remaining && api_) {
        api_->LogLevel(OV_LOG_ERROR, "D3D9 pd3dDevice reference count %d on shutdown. Should be zero.",
                       static_cast<int>(remaining));
    }
    remaining = ReleaseObject(d3d_);
    if (remaining && api_) {
        api_->LogLevel(OV_LOG_ERROR, "D3D9 pD3D reference count %d on shutdown. Should be zero.",
                       static_cast<int>(remaining));
    }
}

bool RendImpD3D9::RequiresPowerOfTwo() const {
    // caps_ is all zero before Initialize, so only force_power_of_two can make this true then.
    return force_power_of_two || (caps_.TextureCaps & D3DPTEXTURECAPS_POW2);
}

/*
 * Implements the headless renderer as fixed answers and empty bodies. Only Initialize, Shutdown
 * and Present change anything, through initialized_ and frames_presented_. Initialize must succeed
 * before GetMaximumTextureSize reports a nonzero size, and Shutdown sets it back to 0. One
 * instance serves the process, reached through OVI_GetHeadlessRenderer.
 */
#include "render/headless_renderer.h"

// Reports 8192 only between a successful Initialize and the next Shutdown, so a caller that sizes
// textures before start-up gets 0.
int32_t RendImpHeadless::GetMaximumTextureSize() { return initialized_ ? 8192 : 0; }
const char* RendImpHeadless::GetName() { return "Headless"; }
// Accepts any positive size without checking the list from GetSupportedResolutions, so 3000x2000
// counts as supported even though it is not listed.
bool RendImpHeadless::IsResolutionSupported(int32_t width, int32_t height) { return width > 0 && height > 0; }
const char* RendImpHeadless::GetSupportedResolutions() { return "640x480,800x600,1024x768,1280x720,1920x1080"; }

bool RendImpHeadless::Initialize(ovEngineAPI*, ovEngineContext*, ovParameters* parameters) {
    // A null parameter block or a zero or negative size fails, and it also clears an earlier
    // success. For example, 800x0 returns false and leaves the renderer uninitialized.
    initialized_ = parameters && parameters->width > 0 && parameters->height > 0;
    return initialized_;
}

bool RendImpHeadless::ChangeDisplayMode(int32_t width, int32_t height, bool) { return width > 0 && height > 0; }
void RendImpHeadless::Shutdown() { initialized_ = false; }
bool RendImpHeadless::SetRenderTargets(ovBitmap*, ovBitmap*) { return true; }
bool RendImpHeadless::CopyRenderTargetToBitmapPixels(ovBitmap*) { return true; }
bool RendImpHeadless::CreateBitmapTexture(ovBitmap*) { return true; }
bool RendImpHeadless::LoadBitmapTexture(ovBitmap*) { return true; }
void RendImpHeadless::FreeBitmapTexture(ovBitmapHardwareData*) {}
bool RendImpHeadless::RequiresPrecompiledShaders() { return false; }
void RendImpHeadless::BeginFrame(int32_t) {}
// Counting presented frames is the only trace of drawing that tests can read back.
void RendImpHeadless::Present() { ++frames_presented_; }
void RendImpHeadless::Clear(float, float, float) {}
bool RendImpHeadless::SetScissorRectangle(int32_t, int32_t, int32_t, int32_t) { return true; }
void RendImpHeadless::DisableScissor() {}
void RendImpHeadless::SetBlendMode(int32_t) {}
void RendImpHeadless::SetTextureFiltering(int32_t, int32_t, int32_t, int32_t) {}
void RendImpHeadless::SetTextureAddressing(int32_t, int32_t, int32_t, int32_t) {}
void RendImpHeadless::SetDepthTest(bool) {}
void RendImpHeadless::SetDepthFunction(int32_t) {}
void RendImpHeadless::SetDepthWrite(bool) {}
void RendImpHeadless::SetColorWrite(bool) {}
void RendImpHeadless::SetCullMode(int32_t) {}
void RendImpHeadless::SetTexture(int32_t, void*) {}

RendererImplementation* OVI_GetHeadlessRenderer() {
    // A function-local static, built on the first call; every later call returns the same object,
    // which lives until program exit.
    static RendImpHeadless renderer;
    return &renderer;
}

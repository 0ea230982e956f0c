// A renderer that initialises, reports itself ready, accepts every call and draws nothing. It lets
// the whole frame loop run with no graphics device: automated runs, servers, tests.
#pragma once

#include "render/renderer.h"

// Overrides every pure operation of RendererImplementation, so it can be instantiated. The
// remaining operations keep the base defaults: not thread safe, byte order 0, and system-memory
// vertex and index buffers.
class RendImpHeadless : public RendererImplementation {
public:
    int32_t GetMaximumTextureSize() override;
    const char* GetName() override;
    bool IsResolutionSupported(int32_t width, int32_t height) override;
    const char* GetSupportedResolutions() override;
    bool Initialize(ovEngineAPI* api, ovEngineContext* context, ovParameters* parameters) override;
    bool ChangeDisplayMode(int32_t width, int32_t height, bool windowed) override;
    void Shutdown() override;
    bool SetRenderTargets(ovBitmap* color, ovBitmap* depth) override;
    bool CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) override;
    bool CreateBitmapTexture(ovBitmap* bitmap) override;
    bool LoadBitmapTexture(ovBitmap* bitmap) override;
    void FreeBitmapTexture(ovBitmapHardwareData* hardware) override;
    bool RequiresPrecompiledShaders() override;
    void BeginFrame(int32_t eye) override;
    void Present() override;
    void Clear(float red, float green, float blue) override;
    bool SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void DisableScissor() override;
    void SetBlendMode(int32_t mode) override;
    void SetTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) override;
    void SetTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w) override;
    void SetDepthTest(bool enabled) override;
    void SetDepthFunction(int32_t function) override;
    void SetDepthWrite(bool enabled) override;
    void SetColorWrite(bool enabled) override;
    void SetCullMode(int32_t mode) override;
    void SetTexture(int32_t stage, void* texture) override;

    // True only when the last Initialize succeeded and no Shutdown has followed it.
    bool initialized() const { return initialized_; }
    // Counts Present calls since construction. Neither Initialize nor Shutdown resets the count,
    // so a test should compare readings taken before and after the frames it checks.
    int32_t frames_presented() const { return frames_presented_; }

private:
    // Set by Initialize (true only for non-null parameters with a positive width and height) and
    // cleared by Shutdown. It decides what GetMaximumTextureSize answers.
    bool initialized_ = false;
    int32_t frames_presented_ = 0;
};

// The one headless renderer object of the process.
RendererImplementation* OVI_GetHeadlessRenderer();

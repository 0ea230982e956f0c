// A renderer test double: accepts every call, keeps a CPU copy of every texture it creates and counts
// the bitmap operations, so that tests can check uploads, padding, render targets and the thread each
// call came from.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "render/renderer.h"

struct RecordedTexture {
    int32_t width = 0;
    int32_t height = 0;
    bool render_target = false;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

class RendImpRecording : public RendererImplementation {
public:
    ~RendImpRecording() override;
    int32_t GetMaximumTextureSize() override { return 8192; }
    const char* GetName() override { return "Recording"; }
    bool IsResolutionSupported(int32_t width, int32_t height) override { return width > 0 && height > 0; }
    const char* GetSupportedResolutions() override { return "640x480"; }
    bool IsThreadSafe() override { return thread_safe; }
    int32_t GetPixelByteOrder() override { return byte_order; }
    bool Initialize(ovEngineAPI*, ovEngineContext*, ovParameters*) override { return true; }
    void Shutdown() override {}
    bool SetRenderTargets(ovBitmap* color, ovBitmap* depth) override;
    bool CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) override;
    bool CreateBitmapTexture(ovBitmap* bitmap) override;
    bool LoadBitmapTexture(ovBitmap* bitmap) override;
    void FreeBitmapTexture(ovBitmapHardwareData* hardware) override;
    bool RequiresPrecompiledShaders() override { return false; }
    void BeginFrame(int32_t) override {}
    void Present() override {}
    void Clear(float, float, float) override {}
    bool SetScissorRectangle(int32_t, int32_t, int32_t, int32_t) override { return true; }
    void DisableScissor() override {}
    void SetBlendMode(int32_t) override {}
    void SetTextureFiltering(int32_t, int32_t, int32_t, int32_t) override {}
    void SetTextureAddressing(int32_t, int32_t, int32_t, int32_t) override {}
    void SetDepthTest(bool) override {}
    void SetDepthFunction(int32_t) override {}
    void SetDepthWrite(bool) override {}
    void SetColorWrite(bool) override {}
    void SetCullMode(int32_t) override {}
    void SetTexture(int32_t, void*) override {}

    // The texture behind a handle (null when it was freed or never existed).
    RecordedTexture* Texture(void* handle);
    int32_t LiveTextures();

    int32_t byte_order = 0;
    bool thread_safe = false;
    int32_t loads = 0;
    int32_t creates = 0;
    int32_t frees = 0;
    int32_t off_thread_calls = 0;  // bitmap operations made from a thread other than the main thread
    ovBitmap* color_target = nullptr;
    ovBitmap* depth_target = nullptr;

private:
    void NoteThread();
    std::mutex mutex_;
    std::vector<RecordedTexture*> textures_;
};

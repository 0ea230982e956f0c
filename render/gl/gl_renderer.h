// The OpenGL 2.1 renderer of the native runtime: draws into the SDL window's GL context with the
// fixed-function pipeline, keeps textures and render targets (framebuffer objects) in GL objects
// and reads targets and the frame back for the program and for screenshots. A GL context is not
// lost on a mode change: the window is resized and the draw state applied again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/renderer.h"

// The GL objects behind a bitmap's hardware texture handle.
struct ovGlTexture {
    uint32_t texture;       // GL texture name
    uint32_t framebuffer;   // render targets: their framebuffer object, else 0
    uint32_t depth_buffer;  // render targets: a depth renderbuffer of the same size, else 0
    int32_t width, height;  // texture size in texels
    bool depth;             // a depth target (no colour texture of its own)
    bool mipmapped;         // has a mipmap chain, so a mip filter may sample it
};

class RendImpGL : public RendererImplementation {
public:
    int32_t GetMaximumTextureSize() override;
    const char* GetName() override { return "OpenGL"; }
    bool IsResolutionSupported(int32_t width, int32_t height) override;
    const char* GetSupportedResolutions() override;
    int32_t GetPixelByteOrder() override { return 1; }  // B, G, R, A in memory, as Direct3D 9
    bool UsesBgraVertexColors() override { return true; }
    bool Initialize(ovEngineAPI* api, ovEngineContext* context, ovParameters* parameters) override;
    bool ChangeDisplayMode(int32_t width, int32_t height, bool windowed) override;
    void Shutdown() override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minimum_depth,
                     float maximum_depth) override;
    bool SetRenderTargets(ovBitmap* color, ovBitmap* depth) override;
    bool CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) override;
    bool CreateBitmapTexture(ovBitmap* bitmap) override;
    bool LoadBitmapTexture(ovBitmap* bitmap) override;
    void FreeBitmapTexture(ovBitmapHardwareData* hardware) override;
    bool RequiresPrecompiledShaders() override { return false; }
    // Shaders come as GLSL 1.20; without one the fixed-function pipeline draws (no default shader).
    int32_t GetShaderLanguage() override { return 2; }
    ovShader* CreateDefaultShader() override { return nullptr; }
    bool CreateShader(ovShader* shader, const char* const* code_buffers) override;
    void FreeShader(ovShader* shader) override;
    void SetShader(ovShader* shader) override;
    void BeginFrame(int32_t eye) override;
    void Present() override;
    void Clear(float red, float green, float blue) override;
    void ClearDepth(float depth) override;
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
    void DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices,
                              int32_t triangle_count) override;
    void DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count) override;

    // Copies the frame being drawn into width x height pixels, B, G, R, A, top row first.
    bool ReadFrame(std::vector<uint8_t>* pixels, int32_t* width, int32_t* height);
    bool ready() const { return ready_; }
    std::vector<ovShader*> ShaderKeys() const;

private:
    void ApplyDefaultStates();
    void ApplyTransforms();
    void ApplySampler(int32_t stage);
    void BindTarget(ovGlTexture* target);
    int32_t TargetHeight() const;
    bool BindProgramInputs(VertexBufferImp* vertices);
    void UnbindProgramInputs();
    bool Draw(VertexBufferImp* vertices, IndexBufferImp* indices, uint32_t mode, int32_t index_count);

    ovEngineAPI* api_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool ready_ = false;
    int32_t width_ = 0, height_ = 0;  // the window's frame buffer
    int32_t maximum_texture_size_ = 0;
    ovBitmap* color_target_ = nullptr;
    ovGlTexture* bound_target_ = nullptr;
    ovGlTexture* stage_textures_[4] = {};
    // Sampler state per stage as the engine set it (GL keeps it per texture: applied on binding).
    int32_t filter_[4][3] = {};
    int32_t address_[4][2] = {};
    int32_t cull_mode_ = 0;
    int32_t scissor_[4] = {};
    bool scissor_on_ = false;
    struct Program;
    std::unordered_map<ovShader*, Program*> programs_;
    ovShader* current_shader_ = nullptr;
    Program* current_program_ = nullptr;
    int32_t enabled_attributes_ = 0;
    std::vector<uint8_t> screenshot_;
    int32_t screenshot_width_ = 0, screenshot_height_ = 0;
    bool screenshot_failed_ = false;
};

// The one GL renderer object of the process.
RendererImplementation* OVI_GetGLRenderer();

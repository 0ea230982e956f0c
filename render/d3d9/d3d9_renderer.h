// The Direct3D 9 renderer: the engine's graphics back end on Windows. It owns the device, the
// default frame-buffer surfaces, every GPU buffer and the compiled shader objects, and rebuilds the
// GPU resources after the device was lost or the display mode changed.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/renderer.h"

// What the renderer needs to know of a shader to create it (the shader registry fills it in).
struct ovD3D9ShaderInfo {
    const char* name;
    int32_t vertex_format;           // mask of OV_VERTEX_* attribute bits
    int32_t texture_count;           // pixel textures, at most four
    const char* texture_names[4];
};

// The engine-side collaborators the renderer calls around a device reset and before a draw. Each
// owner fills its entries when it starts; an empty entry is skipped (a missing transform source
// draws with identity world and view and the default projection).
struct ovD3D9EngineHooks {
    // Reset step 3: unlock the batcher's current ring buffer if locked, then destroy its buffers.
    void (*release_draw_buffers)();
    // Reset step 8: create the batcher's buffers again.
    void (*restore_draw_buffers)();
    // Reset step 10: batcher state, frame-buffer target and default projection applied again.
    void (*restore_draw_state)();
    // After a display-mode change: the batcher's begin-eye reset.
    void (*begin_eye)();
    // The tops of the world, view and projection stacks (row by row, the engine's column-vector
    // convention); false when no stacks exist.
    bool (*transform_tops)(float world[16], float view[16], float projection[16]);
    // The name, vertex format and pixel texture names of a shader; false when unknown.
    bool (*describe_shader)(ovShader* shader, ovD3D9ShaderInfo* info);
    // Sends a shader's constants through the renderer's SendShaderConstant before a draw.
    void (*send_shader_constants)(ovShader* shader);
};

// The implementation data of VertexBufferImp and IndexBufferImp.
struct ovD3D9Buffer {
    IDirect3DResource9* buffer;  // IDirect3DVertexBuffer9 or IDirect3DIndexBuffer9
    DWORD usage;
    D3DPOOL pool;
    uint8_t* shadow;             // full-size system-memory copy, or null
    void* locked_pointer;
    uint32_t size;               // bytes
    bool index;
};

// The renderer handle of a shader.
struct ovD3D9ShaderData {
    IDirect3DVertexShader9* vertex_shader;
    IDirect3DPixelShader9* pixel_shader;
    IDirect3DVertexDeclaration9* declaration;
    struct ID3DXConstantTable* vertex_constants;
    struct ID3DXConstantTable* pixel_constants;
    const char* reciprocal_dimensions[4];  // constant handles (D3DXHANDLE), null when absent
};

// Shader constant type codes as the shader registry stores them.
enum ovShaderConstantType : int32_t {
    OV_CONSTANT_BOOL = 1,
    OV_CONSTANT_FLOAT = 2,
    OV_CONSTANT_FLOAT2 = 3,
    OV_CONSTANT_FLOAT3 = 4,
    OV_CONSTANT_FLOAT4 = 5,
    OV_CONSTANT_FLOAT2X2 = 6,
    OV_CONSTANT_FLOAT3X3 = 7,
    OV_CONSTANT_FLOAT4X4 = 8,
    OV_CONSTANT_INT = 9,
};

class RendImpD3D9 : public RendererImplementation {
public:
    RendImpD3D9();
    ~RendImpD3D9() override;

    int32_t GetMaximumTextureSize() override;
    const char* GetName() override { return "Direct3D9"; }
    bool IsResolutionSupported(int32_t width, int32_t height) override;
    const char* GetSupportedResolutions() override;
    int32_t GetPixelByteOrder() override { return 1; }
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
    int32_t GetShaderLanguage() override { return 4; }
    bool RequiresPrecompiledShaders() override { return false; }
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
    const char* HandleCommand(const char*, const char*) override { return nullptr; }
    void SetDepthTest(bool enabled) override;
    void SetDepthFunction(int32_t function) override;
    void SetDepthWrite(bool enabled) override;
    void SetColorWrite(bool enabled) override;
    void SetCullMode(int32_t mode) override;
    void SetTexture(int32_t stage, void* texture) override;
    void DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices,
                              int32_t triangle_count) override;
    void DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count) override;
    VertexBufferImp* CreateVertexBuffer(int32_t format, int32_t vertex_count, int32_t dynamic) override;
    void FreeVertexBuffer(VertexBufferImp* buffer) override;
    void* LockVertexBuffer(VertexBufferImp* buffer) override;
    void UnlockVertexBuffer(VertexBufferImp* buffer) override;
    IndexBufferImp* CreateIndexBuffer(int32_t index_count, int32_t dynamic) override;
    void FreeIndexBuffer(IndexBufferImp* buffer) override;
    void* LockIndexBuffer(IndexBufferImp* buffer) override;
    void UnlockIndexBuffer(IndexBufferImp* buffer) override;
    void GetPixelCenterOffset(float* x, float* y) override;

    // Added after the inherited operations, in this order.
    virtual bool OV_METHOD SetColorTarget(ovBitmap* bitmap);
    virtual bool OV_METHOD SetDepthTarget(ovBitmap* bitmap);
    virtual void OV_METHOD ApplyShaderConstants(ovShader* shader);

    // Sends one constant of the current shader by type code (the shader registry's walk calls it).
    // False when Direct3D refused it or the constant does not exist.
    bool SendShaderConstant(ovShader* shader, bool pixel, const char* name, int32_t type, int32_t count,
                            const void* data);

    // Runs the full reset sequence (device lost or mode change). False when the device reset failed.
    bool ResetDevice();

    // Copies the frame buffer's current contents (the back buffer being drawn) into width x height
    // 32-bit pixels, B, G, R, X in memory, rows without gaps. False when the device is not ready or
    // the back buffer's format is not a 32-bit one.
    bool ReadBackBuffer(std::vector<uint8_t>* pixels, int32_t* width, int32_t* height);

    bool ready() const { return ready_; }
    IDirect3DDevice9* device() const { return device_; }
    ovBitmap* current_color_target() const { return current_target_; }
    const D3DPRESENT_PARAMETERS& present_parameters() const { return present_; }

    ovD3D9EngineHooks hooks = {};
    // Tests: treat the device as requiring power-of-two textures, as some devices do.
    bool force_power_of_two = false;

private:
    void BuildPresentParameters(int32_t width, int32_t height, bool windowed);
    void ApplyDefaultStates();
    void TakeDefaultSurfaces();
    void ReleaseDefaultSurfaces();
    bool CreateBufferObject(ovD3D9Buffer* data, int32_t fvf_format);
    void SetFixedFunctionTransforms();
    bool RequiresPowerOfTwo() const;
    void FreeShaderData(ovD3D9ShaderData* data);

    HWND window_ = nullptr;
    IDirect3DSurface9* default_color_ = nullptr;
    IDirect3DSurface9* default_depth_ = nullptr;
    ovBitmap* current_target_ = nullptr;
    D3DPRESENT_PARAMETERS present_ = {};
    bool hardware_vertex_processing_ = true;
    IDirect3DBaseTexture9* stage_textures_[4] = {};
    D3DCAPS9 caps_ = {};
    ovShader* current_shader_ = nullptr;
    ovEngineContext* context_ = nullptr;
    ovParameters* settings_ = nullptr;
    ovEngineAPI* api_ = nullptr;
    int32_t applied_blend_mode_ = 0;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    bool ready_ = false;
    std::vector<VertexBufferImp*> vertex_buffers_;
    std::vector<IndexBufferImp*> index_buffers_;
    std::unordered_map<ovShader*, ovD3D9ShaderData*> shaders_;
    std::string resolutions_;
    bool constant_error_logged_ = false;
    // The last presented frame while the screenshot switch is on, written at shutdown.
    std::vector<uint8_t> screenshot_;
    int32_t screenshot_width_ = 0;
    int32_t screenshot_height_ = 0;
    bool screenshot_failed_ = false;
};

// The one renderer object, created on the first call.
RendImpD3D9* OVI_D3D9Renderer();

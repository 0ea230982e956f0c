// The abstract renderer: the only way the engine reaches the graphics hardware. It is both an
// interface and a small default implementation; the order of the virtual operations is part of the
// interface (a renderer module built separately relies on it).
#pragma once

#include <cstdint>

#include "orvek.h"

struct ovBitmap;
struct ovBitmapHardwareData;
struct ovShader;
struct ovEngineContext;

// Bytes per vertex of a format, from the fixed table; any other format counts as 24 bytes.
int32_t OVI_VertexStride(int32_t format);

// Renderer-side vertex buffer.
struct VertexBufferImp {
    int32_t format;
    int32_t vertex_count;
    bool locked;
    int32_t dynamic;        // 1 rewritten every frame, 0 static
    void* implementation;   // default: system-memory array of vertex_count * stride bytes
    int32_t lock_count;
};

// Renderer-side index buffer; indices are unsigned 16-bit.
struct IndexBufferImp {
    int32_t index_count;
    bool locked;
    int32_t dynamic;
    void* implementation;   // default: system-memory array of index_count indices
};

class RendererImplementation {
public:
    virtual ~RendererImplementation();
    virtual bool ReservedA();
    virtual bool IsThreadSafe();
    virtual int32_t GetMaximumTextureSize() = 0;
    virtual bool IsReadyToDraw();
    virtual const char* GetName() = 0;
    virtual bool IsResolutionSupported(int32_t width, int32_t height) = 0;
    virtual const char* GetSupportedResolutions() = 0;
    virtual int32_t GetPixelByteOrder();
    virtual bool UsesBgraVertexColors();
    virtual bool ReservedB();
    virtual bool Initialize(ovEngineAPI* api, ovEngineContext* context, ovParameters* parameters) = 0;
    virtual bool ChangeDisplayMode(int32_t width, int32_t height, bool windowed);
    virtual void Shutdown() = 0;
    virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minimum_depth, float maximum_depth);
    virtual void SetActive(bool active);
    virtual bool SetRenderTargets(ovBitmap* color, ovBitmap* depth) = 0;
    virtual bool CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) = 0;
    virtual bool CreateBitmapTexture(ovBitmap* bitmap) = 0;
    virtual bool LoadBitmapTexture(ovBitmap* bitmap) = 0;
    virtual void FreeBitmapTexture(ovBitmapHardwareData* hardware) = 0;
    virtual int32_t GetShaderLanguage();
    virtual bool RequiresPrecompiledShaders() = 0;
    virtual ovShader* CreateDefaultShader();
    virtual bool CreateShader(ovShader* shader, const char* const* code_buffers);
    virtual void FreeShader(ovShader* shader);
    virtual void SetShader(ovShader* shader);
    virtual void BeginFrame(int32_t eye) = 0;
    virtual void FrameStarted();
    virtual void EndFrame();
    virtual void Present() = 0;
    virtual void Clear(float red, float green, float blue) = 0;
    virtual void ClearDepth(float depth);
    virtual bool SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void DisableScissor() = 0;
    virtual void SetBlendMode(int32_t mode) = 0;
    virtual void SetTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) = 0;
    virtual void SetTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w) = 0;
    virtual const char* HandleCommand(const char* category, const char* value);
    virtual void ReservedC();
    virtual void ReservedD();
    virtual void SetDepthTest(bool enabled) = 0;
    virtual void SetDepthFunction(int32_t function) = 0;
    virtual void SetDepthWrite(bool enabled) = 0;
    virtual void SetColorWrite(bool enabled) = 0;
    virtual void SetCullMode(int32_t mode) = 0;
    virtual void SetTexture(int32_t stage, void* texture) = 0;
    virtual void DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices, int32_t triangle_count);
    virtual void DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count);
    virtual VertexBufferImp* CreateVertexBuffer(int32_t format, int32_t vertex_count, int32_t dynamic);
    virtual void FreeVertexBuffer(VertexBufferImp* buffer);
    virtual void* LockVertexBuffer(VertexBufferImp* buffer);
    virtual void UnlockVertexBuffer(VertexBufferImp* buffer);
    virtual void FillVertexBuffer(VertexBufferImp* buffer, const void* data);
    virtual IndexBufferImp* CreateIndexBuffer(int32_t index_count, int32_t dynamic);
    virtual void FreeIndexBuffer(IndexBufferImp* buffer);
    virtual void* LockIndexBuffer(IndexBufferImp* buffer);
    virtual void UnlockIndexBuffer(IndexBufferImp* buffer);
    virtual void FillIndexBuffer(IndexBufferImp* buffer, const void* data);
    virtual void GetPixelCenterOffset(float* x, float* y);
    virtual void SetBitmapTextureRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
};

// The texture rectangle computation behind SetBitmapTextureRectangle, for a texture of the given
// size: left, top, right, bottom in texture coordinates.
void OVI_TextureRectangle(int32_t texture_width, int32_t texture_height, int32_t x, int32_t y, int32_t width,
                          int32_t height, float out[4]);

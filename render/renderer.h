// The abstract renderer: the only way the engine reaches the graphics hardware. It is both an
// interface and a small default implementation; the order of the virtual operations is part of the
// interface (a renderer module built separately relies on it), and so is each operation's calling
// convention, OV_METHOD.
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
    virtual bool OV_METHOD ReservedA();
    virtual bool OV_METHOD IsThreadSafe();
    virtual int32_t OV_METHOD GetMaximumTextureSize() = 0;
    virtual bool OV_METHOD IsReadyToDraw();
    virtual const char* OV_METHOD GetName() = 0;
    virtual bool OV_METHOD IsResolutionSupported(int32_t width, int32_t height) = 0;
    virtual const char* OV_METHOD GetSupportedResolutions() = 0;
    virtual int32_t OV_METHOD GetPixelByteOrder();
    virtual bool OV_METHOD UsesBgraVertexColors();
    virtual bool OV_METHOD ReservedB();
    virtual bool OV_METHOD Initialize(ovEngineAPI* api, ovEngineContext* context, ovParameters* parameters) = 0;
    virtual bool OV_METHOD ChangeDisplayMode(int32_t width, int32_t height, bool windowed);
    virtual void OV_METHOD Shutdown() = 0;
    virtual void OV_METHOD SetViewport(int32_t x, int32_t y, int32_t width, int32_t height, float minimum_depth, float maximum_depth);
    virtual void OV_METHOD SetActive(bool active);
    virtual bool OV_METHOD SetRenderTargets(ovBitmap* color, ovBitmap* depth) = 0;
    virtual bool OV_METHOD CopyRenderTargetToBitmapPixels(ovBitmap* bitmap) = 0;
    virtual bool OV_METHOD CreateBitmapTexture(ovBitmap* bitmap) = 0;
    virtual bool OV_METHOD LoadBitmapTexture(ovBitmap* bitmap) = 0;
    virtual void OV_METHOD FreeBitmapTexture(ovBitmapHardwareData* hardware) = 0;
    virtual int32_t OV_METHOD GetShaderLanguage();
    virtual bool OV_METHOD RequiresPrecompiledShaders() = 0;
    virtual ovShader* OV_METHOD CreateDefaultShader();
    virtual bool OV_METHOD CreateShader(ovShader* shader, const char* const* code_buffers);
    virtual void OV_METHOD FreeShader(ovShader* shader);
    virtual void OV_METHOD SetShader(ovShader* shader);
    virtual void OV_METHOD BeginFrame(int32_t eye) = 0;
    virtual void OV_METHOD FrameStarted();
    virtual void OV_METHOD EndFrame();
    virtual void OV_METHOD Present() = 0;
    virtual void OV_METHOD Clear(float red, float green, float blue) = 0;
    virtual void OV_METHOD ClearDepth(float depth);
    virtual bool OV_METHOD SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void OV_METHOD DisableScissor() = 0;
    virtual void OV_METHOD SetBlendMode(int32_t mode) = 0;
    virtual void OV_METHOD SetTextureFiltering(int32_t stage, int32_t minification, int32_t magnification, int32_t mip) = 0;
    virtual void OV_METHOD SetTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w) = 0;
    virtual const char* OV_METHOD HandleCommand(const char* category, const char* value);
    virtual void OV_METHOD ReservedC();
    virtual void OV_METHOD ReservedD();
    virtual void OV_METHOD SetDepthTest(bool enabled) = 0;
    virtual void OV_METHOD SetDepthFunction(int32_t function) = 0;
    virtual void OV_METHOD SetDepthWrite(bool enabled) = 0;
    virtual void OV_METHOD SetColorWrite(bool enabled) = 0;
    virtual void OV_METHOD SetCullMode(int32_t mode) = 0;
    virtual void OV_METHOD SetTexture(int32_t stage, void* texture) = 0;
    virtual void OV_METHOD DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices, int32_t triangle_count);
    virtual void OV_METHOD DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count);
    virtual VertexBufferImp* OV_METHOD CreateVertexBuffer(int32_t format, int32_t vertex_count, int32_t dynamic);
    virtual void OV_METHOD FreeVertexBuffer(VertexBufferImp* buffer);
    virtual void* OV_METHOD LockVertexBuffer(VertexBufferImp* buffer);
    virtual void OV_METHOD UnlockVertexBuffer(VertexBufferImp* buffer);
    virtual void OV_METHOD FillVertexBuffer(VertexBufferImp* buffer, const void* data);
    virtual IndexBufferImp* OV_METHOD CreateIndexBuffer(int32_t index_count, int32_t dynamic);
    virtual void OV_METHOD FreeIndexBuffer(IndexBufferImp* buffer);
    virtual void* OV_METHOD LockIndexBuffer(IndexBufferImp* buffer);
    virtual void OV_METHOD UnlockIndexBuffer(IndexBufferImp* buffer);
    virtual void OV_METHOD FillIndexBuffer(IndexBufferImp* buffer, const void* data);
    virtual void OV_METHOD GetPixelCenterOffset(float* x, float* y);
    virtual void OV_METHOD SetBitmapTextureRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
};

// The texture rectangle computation behind SetBitmapTextureRectangle, for a texture of the given
// size: left, top, right, bottom in texture coordinates.
void OVI_TextureRectangle(int32_t texture_width, int32_t texture_height, int32_t x, int32_t y, int32_t width,
                          int32_t height, float out[4]);

// Whether a "WxH" list (items separated by " ", "," or ";", as GetSupportedResolutions gives it)
// holds the size; the back ends answer IsResolutionSupported with it.
bool OVI_ResolutionListHas(const char* list, int32_t width, int32_t height);

// The renderer in use and the drawing state the frame and the draw functions share.
struct ovRenderState {
    RendererImplementation* implementation;  // null until chosen
    bool ready;                              // the device runs (between start and stop)
    int32_t failures;                        // failed starts in a row
    int32_t current_eye;                     // 1 left, 2 right while a stereo pass draws; 0 otherwise
    float draw_depth;
    float projection_near, projection_value, projection_far;
};

extern ovRenderState ovRender;

// No renderer, not ready, depth 0.5 and the default projection (engine start-up).
void OVI_ResetRenderState();

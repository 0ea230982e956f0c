// Default behaviour of the renderer interface: harmless answers and system-memory buffers, enough
// for the engine to run its logic with no graphics device.
#include "render/renderer.h"

#include "render/bitmap_packer.h"
#include "render/shader_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Namespace-scope, so every field starts at zero before OVI_ResetRenderState runs.
ovRenderState ovRender;

// Leaves failures and current_eye untouched; they keep whatever they last held.
void OVI_ResetRenderState() {
    ovRender.implementation = nullptr;
    ovRender.ready = false;
    ovRender.draw_depth = 0.5f;
    ovRender.projection_near = 0.1f;
    ovRender.projection_value = 0.5f;
    ovRender.projection_far = 1.0f;
}

// Any format outside the table is sized as 24 bytes, the same as format 7.
int32_t OVI_VertexStride(int32_t format) {
    switch (format) {
        case 7: return 24;
        case 15: return 36;
        case 47: return 48;
        case 111: return 60;
        case 399: return 56;
        case 495: return 80;
        default: return 24;
    }
}

// Texture sizes must be nonzero. For example, 100x60 at (0,0) in a 128x64 texture gives 0, 0,
// 0.78125 and 0.9375.
void OVI_TextureRectangle(int32_t texture_width, int32_t texture_height, int32_t x, int32_t y, int32_t width,
                          int32_t height, float out[4]) {
    float tw = static_cast<float>(texture_width);
    float th = static_cast<float>(texture_height);
    out[0] = static_cast<float>(x) / tw;
    out[1] = static_cast<float>(y) / th;
    out[2] = static_cast<float>(x + width) / tw;
    out[3] = static_cast<float>(y + height) / th;
}

// Defaults for the non-pure operations. A renderer that overrides none of them is not thread safe,
// is always ready, uses byte order 0 and BGRA vertex colours, refuses display-mode changes,
// reports shader language 0, and accepts every shader while compiling none.
RendererImplementation::~RendererImplementation() = default;
bool RendererImplementation::ReservedA() { return true; }
bool RendererImplementation::IsThreadSafe() { return false; }
bool RendererImplementation::IsReadyToDraw() { return true; }
int32_t RendererImplementation::GetPixelByteOrder() { return 0; }
bool RendererImplementation::UsesBgraVertexColors() { return true; }
bool RendererImplementation::ReservedB() { return false; }
bool RendererImplementation::ChangeDisplayMode(int32_t, int32_t, bool) { return false; }
void RendererImplementation::SetViewport(int32_t, int32_t, int32_t, int32_t, float, float) {}
void RendererImplementation::SetActive(bool) {}
int32_t RendererImplementation::GetShaderLanguage() { return 0; }
// The built-in default shader of the renderer's shader language; null where none is built in (the
// engine then draws through the fixed basic-vertex pipeline).
ovShader* RendererImplementation::CreateDefaultShader() { return OVI_CreateBuiltInDefaultShader(this); }
bool RendererImplementation::CreateShader(ovShader*, const char* const*) { return true; }
void RendererImplementation::FreeShader(ovShader*) {}
void RendererImplementation::SetShader(ovShader*) {}
void RendererImplementation::FrameStarted() {}
void RendererImplementation::EndFrame() {}
void RendererImplementation::ClearDepth(float) {}
// Null means the renderer handles no commands.
const char* RendererImplementation::HandleCommand(const char*, const char*) { return nullptr; }
void RendererImplementation::ReservedC() {}
void RendererImplementation::ReservedD() {}
// Draw calls do nothing by default, so the buffers below are only storage.
void RendererImplementation::DrawIndexedTriangles(VertexBufferImp*, int32_t, IndexBufferImp*, int32_t) {}
void RendererImplementation::DrawIndexedLines(VertexBufferImp*, IndexBufferImp*, int32_t) {}

// calloc zeroes the record, so locked and lock_count start at 0. A negative count is refused, and
// a zero count still gets a 1-byte block, so implementation is never null on success. For example,
// 10 vertices of an unknown format take 10 * 24 = 240 bytes. If either allocation fails, whatever
// was taken is freed and the result is null.
VertexBufferImp* RendererImplementation::CreateVertexBuffer(int32_t format, int32_t vertex_count, int32_t dynamic) {
    if (vertex_count < 0) return nullptr;
    auto* buffer = static_cast<VertexBufferImp*>(calloc(1, sizeof(VertexBufferImp)));
    if (!buffer) return nullptr;
    buffer->format = format;
    buffer->vertex_count = vertex_count;
    buffer->dynamic = dynamic;
    size_t bytes = static_cast<size_t>(vertex_count) * static_cast<size_t>(OVI_VertexStride(format));
    buffer->implementation = calloc(bytes ? bytes : 1, 1);
    if (!buffer->implementation) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

// Frees with free to match the calloc in CreateVertexBuffer, so a renderer overriding one of the
// two must override the other.
void RendererImplementation::FreeVertexBuffer(VertexBufferImp* buffer) {
    if (!buffer) return;
    free(buffer->implementation);
    free(buffer);
}

// Locking only sets the flag and hands out the system memory; it keeps no nesting count, and
// lock_count is untouched.
void* RendererImplementation::LockVertexBuffer(VertexBufferImp* buffer) {
    if (!buffer) return nullptr;
    buffer->locked = true;
    return buffer->implementation;
}

void RendererImplementation::UnlockVertexBuffer(VertexBufferImp* buffer) {
    if (buffer) buffer->locked = false;
}

// Copies vertex_count * stride bytes, so data must hold at least that many. It goes through the
// virtual Lock and Unlock calls, so a renderer's overrides of those take effect here too.
void RendererImplementation::FillVertexBuffer(VertexBufferImp* buffer, const void* data) {
    if (!buffer || !data) return;
    void* target = LockVertexBuffer(buffer);
    if (!target) return;
    memcpy(target, data, static_cast<size_t>(buffer->vertex_count) * static_cast<size_t>(OVI_VertexStride(buffer->format)));
    UnlockVertexBuffer(buffer);
}

// Indices take 2 bytes each, so 300 indices take 600 bytes. The zero-count and failure rules match
// CreateVertexBuffer.
IndexBufferImp* RendererImplementation::CreateIndexBuffer(int32_t index_count, int32_t dynamic) {
    if (index_count < 0) return nullptr;
    auto* buffer = static_cast<IndexBufferImp*>(calloc(1, sizeof(IndexBufferImp)));
    if (!buffer) return nullptr;
    buffer->index_count = index_count;
    buffer->dynamic = dynamic;
    size_t bytes = static_cast<size_t>(index_count) * sizeof(uint16_t);
    buffer->implementation = calloc(bytes ? bytes : 1, 1);
    if (!buffer->implementation) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

void RendererImplementation::FreeIndexBuffer(IndexBufferImp* buffer) {
    if (!buffer) return;
    free(buffer->implementation);
    free(buffer);
}

void* RendererImplementation::LockIndexBuffer(IndexBufferImp* buffer) {
    if (!buffer) return nullptr;
    buffer->locked = true;
    return buffer->implementation;
}

void RendererImplementation::UnlockIndexBuffer(IndexBufferImp* buffer) {
    if (buffer) buffer->locked = false;
}

// Copies index_count * 2 bytes through the virtual Lock and Unlock, the same way FillVertexBuffer
// does.
void RendererImplementation::FillIndexBuffer(IndexBufferImp* buffer, const void* data) {
    if (!buffer || !data) return;
    void* target = LockIndexBuffer(buffer);
    if (!target) return;
    memcpy(target, data, static_cast<size_t>(buffer->index_count) * sizeof(uint16_t));
    UnlockIndexBuffer(buffer);
}

// Each pointer may be null; the default puts pixel centres at offset zero.
void RendererImplementation::GetPixelCenterOffset(float* x, float* y) {
    if (x) *x = 0.0f;
    if (y) *y = 0.0f;
}

void RendererImplementation::SetBitmapTextureRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width,
                                                       int32_t height) {
    OVI_SetBitmapTextureRectangle(bitmap, x, y, width, height);
}

// Matches whole tokens only: the size is formatted as "WxH" and each item between separators is
// compared in full, so 800x600 matches neither 1800x600 nor 800x6000. In "640x480, 800x600" the
// first item fails, ", " is skipped, and the second item matches. A null or empty list gives
// false.
bool OVI_ResolutionListHas(const char* list, int32_t width, int32_t height) {
    if (!list) return false;
    // 32 bytes hold any two int32 values with the x and the terminator (24 at most).
    char wanted[32];
    snprintf(wanted, sizeof wanted, "%dx%d", width, height);
    const size_t length = strlen(wanted);
    for (const char* item = list; *item;) {
        size_t span = strcspn(item, " ,;");
        if (span == length && strncmp(item, wanted, length) == 0) return true;
        item += span;
        item += strspn(item, " ,;");
    }
    return false;
}

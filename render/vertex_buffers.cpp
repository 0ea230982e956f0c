// DrawTriangles and the program-facing vertex and index buffers (the VertexBuffers sub-table).
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/renderer.h"

namespace {

RendererImplementation* Renderer() { return ovRender.implementation; }

int32_t QuadBufferSlot(int32_t format) {
    // Maps three quad vertex formats to the batcher's quad buffer slots. Any other format gives
    // -1, and OV_DrawQuadVertices then draws nothing.
    switch (format) {
        case 15: return 0;
        case 47: return 1;
        case 111: return 2;
        default: return -1;
    }
}

// Copies count elements into a renderer buffer through lock and unlock; false when the lock fails.
bool FillVertices(VertexBufferImp* buffer, const void* data, size_t bytes) {
    // bytes must fit the renderer buffer. Unlock is called only after a successful lock.
    void* target = Renderer()->LockVertexBuffer(buffer);
    if (!target) return false;
    std::memcpy(target, data, bytes);
    Renderer()->UnlockVertexBuffer(buffer);
    return true;
}

bool FillIndices(IndexBufferImp* buffer, const uint16_t* data, int32_t count) {
    void* target = Renderer()->LockIndexBuffer(buffer);
    if (!target) return false;
    std::memcpy(target, data, static_cast<size_t>(count) * sizeof(uint16_t));
    Renderer()->UnlockIndexBuffer(buffer);
    return true;
}

// Shared by OV_DrawIndexed and OV_DrawIndexedRange. Queued batch geometry is flushed, and the
// batcher's states and shader are applied before the buffers are drawn. index_count / 3 drops any
// remainder: 10 indices draw 3 triangles. The vertex statistic counts indices.
void DrawProgramBuffers(ovVertexBuffer* vertices, ovIndexBuffer* indices, int32_t index_count) {
    OVI_BatcherFlush();
    OVI_BatcherSetPrimitive(OV_PRIMITIVE_TRIANGLES);
    OVI_BatcherFlush();
    OVI_BatcherApplyStates();
    OVI_BatcherApplyShader();
    auto* vertex_buffer = static_cast<VertexBufferImp*>(vertices->renderer_buffer);
    auto* index_buffer = static_cast<IndexBufferImp*>(indices->renderer_buffer);
    Renderer()->DrawIndexedTriangles(vertex_buffer, vertices->vertex_count, index_buffer, index_count / 3);
    ovDrawStatistics& stats = OVI_Batcher().statistics;
    stats.vertices += index_count;
    stats.triangles += index_count / 3;
    if (vertices->dynamic) {
        ++stats.dynamic_draw_calls;
    } else {
        ++stats.static_draw_calls;
    }
}

}  // namespace

// The flush, state, primitive and texture binding happen before the limit checks, so a refused
// call still leaves the bitmap bound.
void OV_CALL OV_DrawTriangles(ovBitmap* bitmap, const ovVertex* vertices, int32_t vertex_count,
                              const uint16_t* indices, int32_t index_count) {
    ovDrawBatcher& batcher = OVI_Batcher();
    OVI_BatcherFlush();
    OVI_BatcherApplyStates();
    OVI_BatcherSetPrimitive(OV_PRIMITIVE_TRIANGLES);
    OVI_BatcherBindTexture(0, bitmap);
    if (vertex_count > kTriangleLimit) {
        ov->LogLevel(OV_LOG_ERROR,
                     "Too many vertices (%d) for DrawTriangles call. Draw using vertex and index buffers instead. "
                     "Maximum is %d. Not drawing anything for this call.",
                     vertex_count, kTriangleLimit);
        return;
    }
    if (index_count > kTriangleLimit) {
        ov->LogLevel(OV_LOG_ERROR,
                     "Too many indices (%d) for DrawTriangles call. Draw using vertex and index buffers instead. "
                     "Maximum is %d. Not drawing anything for this call.",
                     index_count, kTriangleLimit);
        return;
    }
    // Negative counts and missing arrays would pass the limits and copy from nowhere.
    if (vertex_count <= 0 || index_count <= 0 || !vertices || !indices) return;
    // The batcher keeps two buffer pairs. Each successful draw flips triangle_pair between 0 and
    // 1, so consecutive calls fill the pair not used by the previous draw.
    int32_t pair = batcher.triangle_pair;
    IndexBufferImp* index_buffer = batcher.triangle_indices[pair];
    VertexBufferImp* vertex_buffer = batcher.triangle_vertices[pair];
    if (!index_buffer || !vertex_buffer) return;
    // Indices are filled before vertices. A failed lock of either returns without drawing and
    // without flipping the pair.
    if (!FillIndices(index_buffer, indices, index_count)) return;
    if (!FillVertices(vertex_buffer, vertices, static_cast<size_t>(vertex_count) * sizeof(ovVertex))) return;
    OVI_BatcherApplyShader();
    // The renderer gets the full vertex count and the index count / 3 as the triangle count.
    Renderer()->DrawIndexedTriangles(vertex_buffer, vertex_count, index_buffer, index_count / 3);
    batcher.statistics.triangles += index_count / 3;
    batcher.statistics.vertices += index_count;
    ++batcher.statistics.dynamic_draw_calls;
    batcher.triangle_pair = 1 - pair;
    // Flushes again after the direct draw.
    OVI_BatcherFlush();
}

void OV_CALL OV_DrawQuadVertices(int32_t format, const void* vertices) {
    ovDrawBatcher& batcher = OVI_Batcher();
    OVI_BatcherFlush();
    OVI_BatcherApplyStates();
    OVI_BatcherSetPrimitive(OV_PRIMITIVE_TRIANGLES);
    ++batcher.statistics.dynamic_buffer_locks;
    ++batcher.statistics.dynamic_draw_calls;
    OVI_BatcherApplyShader();
    int32_t slot = QuadBufferSlot(format);
    // An unknown format, null data or a missing quad buffer returns without drawing.
    if (slot < 0 || !vertices || !batcher.quad_buffers[slot]) return;
    VertexBufferImp* buffer = batcher.quad_buffers[slot];
    // Copies four vertices at the format's stride.
    if (!FillVertices(buffer, vertices, 4 * static_cast<size_t>(OVI_VertexStride(format)))) return;
    // The four vertices are drawn as two triangles with the batcher's shared quad index buffer.
    Renderer()->DrawIndexedTriangles(buffer, 4, batcher.quad_indices, 2);
}

ovVertexBuffer* OV_CALL OV_CreateVertexBuffer(int32_t format, const void* data, int32_t vertex_count, bool dynamic) {
    // A non-positive count or no renderer gives null before any allocation.
    if (vertex_count <= 0 || !Renderer()) return nullptr;
    VertexBufferImp* implementation = Renderer()->CreateVertexBuffer(format, vertex_count, dynamic ? 1 : 0);
    if (!implementation) return nullptr;
    // calloc starts locked and data at zero. The wrapper is freed with std::free in
    // OV_ReleaseVertexBuffer.
    auto* buffer = static_cast<ovVertexBuffer*>(std::calloc(1, sizeof(ovVertexBuffer)));
    if (!buffer) {
        // When the wrapper allocation fails, the renderer buffer is freed so it is not left
        // without an owner.
        Renderer()->FreeVertexBuffer(implementation);
        return nullptr;
    }
    buffer->vertex_count = vertex_count;
    buffer->format = format;
    buffer->dynamic = dynamic ? 1 : 0;
    buffer->renderer_buffer = implementation;
    // Initial data is optional. A failed fill still returns the buffer, with its contents unset.
    if (data) {
        FillVertices(implementation, data,
                     static_cast<size_t>(vertex_count) * static_cast<size_t>(OVI_VertexStride(format)));
    }
    return buffer;
}

void OV_CALL OV_ReleaseVertexBuffer(ovVertexBuffer* buffer) {
    if (!buffer) return;
    auto* implementation = static_cast<VertexBufferImp*>(buffer->renderer_buffer);
    // A buffer still locked is unlocked before the renderer frees it.
    if (buffer->locked) Renderer()->UnlockVertexBuffer(implementation);
    Renderer()->FreeVertexBuffer(implementation);
    std::free(buffer);
}

// Frame statistics count program buffer locks by kind.
static void CountBufferLock(bool dynamic) {
    ovDrawStatistics& stats = OVI_Batcher().statistics;
    if (dynamic) {
        ++stats.dynamic_buffer_locks;
    } else {
        ++stats.static_buffer_locks;
    }
}

bool OV_CALL OV_LockVertexBuffer(ovVertexBuffer* buffer) {
    if (!buffer) return false;
    // The lock is counted in the statistics whether or not it succeeds. A failed lock stores null
    // and leaves locked false.
    buffer->data = Renderer()->LockVertexBuffer(static_cast<VertexBufferImp*>(buffer->renderer_buffer));
    buffer->locked = buffer->data != nullptr;
    CountBufferLock(buffer->dynamic != 0);
    return buffer->locked != 0;
}

void OV_CALL OV_UnlockVertexBuffer(ovVertexBuffer* buffer) {
    // Only a locked buffer is unlocked. data is cleared so the program keeps no pointer into the
    // renderer's memory.
    if (!buffer || !buffer->locked) return;
    Renderer()->UnlockVertexBuffer(static_cast<VertexBufferImp*>(buffer->renderer_buffer));
    buffer->locked = 0;
    buffer->data = nullptr;
}

ovIndexBuffer* OV_CALL OV_CreateIndexBuffer(const uint16_t* data, int32_t index_count, bool dynamic) {
    if (index_count <= 0 || !Renderer()) return nullptr;
    IndexBufferImp* implementation = Renderer()->CreateIndexBuffer(index_count, dynamic ? 1 : 0);
    if (!implementation) return nullptr;
    // Same ownership as vertex buffers: the renderer buffer is freed if the wrapper cannot be
    // allocated.
    auto* buffer = static_cast<ovIndexBuffer*>(std::calloc(1, sizeof(ovIndexBuffer)));
    if (!buffer) {
        Renderer()->FreeIndexBuffer(implementation);
        return nullptr;
    }
    buffer->index_count = index_count;
    buffer->dynamic = dynamic ? 1 : 0;
    buffer->renderer_buffer = implementation;
    if (data) FillIndices(implementation, data, index_count);
    return buffer;
}

void OV_CALL OV_ReleaseIndexBuffer(ovIndexBuffer* buffer) {
    if (!buffer) return;
    auto* implementation = static_cast<IndexBufferImp*>(buffer->renderer_buffer);
    // Unlocks a still-locked index buffer before freeing it.
    if (buffer->locked) Renderer()->UnlockIndexBuffer(implementation);
    Renderer()->FreeIndexBuffer(implementation);
    std::free(buffer);
}

bool OV_CALL OV_LockIndexBuffer(ovIndexBuffer* buffer) {
    if (!buffer) return false;
    // A failed lock stores null in data and leaves locked false. The lock is counted either way.
    buffer->data = static_cast<uint16_t*>(
        Renderer()->LockIndexBuffer(static_cast<IndexBufferImp*>(buffer->renderer_buffer)));
    buffer->locked = buffer->data != nullptr;
    CountBufferLock(buffer->dynamic != 0);
    return buffer->locked != 0;
}

void OV_CALL OV_UnlockIndexBuffer(ovIndexBuffer* buffer) {
    if (!buffer || !buffer->locked) return;
    Renderer()->UnlockIndexBuffer(static_cast<IndexBufferImp*>(buffer->renderer_buffer));
    buffer->locked = 0;
    buffer->data = nullptr;
}

void OV_CALL OV_DrawIndexed(ovVertexBuffer* vertices, ovIndexBuffer* indices) {
    if (!vertices || !indices) return;
    DrawProgramBuffers(vertices, indices, indices->index_count);
}

void OV_CALL OV_DrawIndexedRange(ovVertexBuffer* vertices, ovIndexBuffer* indices, int32_t, int32_t index_count) {
    // The unnamed third argument is not read: the draw always starts at the first index.
    if (!vertices || !indices || index_count <= 0) return;
    // The count may not reach past the buffer's indices.
    if (index_count > indices->index_count) index_count = indices->index_count;
    DrawProgramBuffers(vertices, indices, index_count);
}

/*
 * Both sprite frame paths run against one shared CountingRenderer. StartEngine installs it as
 * ovRender's implementation for EngineFrame, which goes through ov->DrawBitmap and the batcher.
 * FloorFrame writes quads by hand into its own vertex and index buffers made on the same renderer.
 * Every DrawIndexedTriangles call from either path lands in the one draws counter that DrawCalls
 * returns. StartEngine has to run before EngineFrame.
 */
#include "bench/draw_batch_paths.h"

#include "tests/support/silent_engine.h"

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "threads/threads.h"

namespace drawbench {

namespace {

// Counts draws; the buffers are the base class's system-memory arrays.
class CountingRenderer : public RendImpRecording {
public:
    // Only the call is counted; the vertex and index contents are ignored.
    void DrawIndexedTriangles(VertexBufferImp*, int32_t, IndexBufferImp*, int32_t) override { ++draws; }
    int64_t draws = 0;
};

CountingRenderer& Renderer() {
    static CountingRenderer renderer;
    return renderer;
}

// A ready 32x32 bitmap with texture coordinates spanning 0 to 1. Its texture pointer is the
// address of its own storage, so each Sprite has a distinct texture identity. A copy would still
// point at the original's storage.
struct Sprite {
    ovBitmap bitmap{};
    int storage = 0;
    Sprite() {
        bitmap.width = bitmap.height = 32;
        bitmap.state = OV_BITMAP_STATE_READY;
        bitmap.hardware.right = bitmap.hardware.bottom = 1.0f;
        bitmap.hardware.texture = &storage;
    }
};

// EngineFrame alternates between these two, which changes texture from sprite to sprite.
Sprite sprite_a, sprite_b;

struct FloorBuffers {
    VertexBufferImp* vertices = nullptr;
    IndexBufferImp* indices = nullptr;
};

// The buffers are made on first call. The index buffer holds six indices per quad, for two
// triangles of three indices each.
FloorBuffers& Floor() {
    static FloorBuffers floor;
    if (!floor.vertices) {
        floor.vertices = Renderer().CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, kBatchVertices, 1);
        floor.indices = Renderer().CreateIndexBuffer(kBatchQuads * 6, 0);
    }
    return floor;
}

}  // namespace

void StartEngine() {
    // If the silent engine does not start, no renderer is installed and the batcher's buffers are
    // not created.
    if (!silent_engine::StartSilentEngine()) return;
    ovRender.implementation = &Renderer();
    ovRender.ready = true;
    ovRender.draw_depth = 0.5f;
    OVI_SetDrawColorOrder(true);
    OVI_BatcherCreateBuffers();
}

int64_t DrawCalls() { return Renderer().draws; }

__attribute__((noinline)) void EngineFrame(bool alternate) {
    OVI_BatcherBeginEye();
    // Through the API table, as a game calls it.
    void(OV_CALL * draw)(ovBitmap*, const float*, const float*) = ov->DrawBitmap;
    for (int i = 0; i < kSprites; ++i) {
        // x is i mod 512 and y is i / 512. For example, i = 9999 gives x = 271, y = 19.
        float x = static_cast<float>(i & 511), y = static_cast<float>(i >> 9);
        // With alternate set, odd i draw sprite_b and even i draw sprite_a.
        draw(alternate && (i & 1) ? &sprite_b.bitmap : &sprite_a.bitmap, &x, &y);
    }
    OVI_BatcherEndFrame();
}

__attribute__((noinline)) void FloorFrame() {
    RendererImplementation& renderer = Renderer();
    FloorBuffers& floor = Floor();
    const uint32_t color = 0xFFFFFFFFu;
    const float z = 0.5f;
    auto* out = static_cast<ovVertex*>(renderer.LockVertexBuffer(floor.vertices));
    int pending = 0;
    for (int i = 0; i < kSprites; ++i) {
        float x = static_cast<float>(i & 511), y = static_cast<float>(i >> 9);
        ovVertex* quad = out + pending;
        quad[0] = {x, y, z, color, 0.0f, 0.0f};
        quad[1] = {x + 32.0f, y, z, color, 1.0f, 0.0f};
        quad[2] = {x, y + 32.0f, z, color, 0.0f, 1.0f};
        // Corners are top-left, top-right, bottom-left, bottom-right, each with 0/1 texture
        // coordinates, 32 units apart to match the Sprite size.
        quad[3] = {x + 32.0f, y + 32.0f, z, color, 1.0f, 1.0f};
        pending += 4;
        // When the buffer is full it is unlocked, drawn as pending / 2 triangles (every 4 vertices
        // make 2 triangles) and locked again for the next batch.
        if (pending == kBatchVertices) {
            renderer.UnlockVertexBuffer(floor.vertices);
            renderer.DrawIndexedTriangles(floor.vertices, pending, floor.indices, pending / 2);
            out = static_cast<ovVertex*>(renderer.LockVertexBuffer(floor.vertices));
            pending = 0;
        }
    }
    // This unlock balances the last lock even when nothing is pending. With 96 sprites a batch,
    // 10000 sprites are 104 full batches plus 16 left over, so 105 draws a frame.
    renderer.UnlockVertexBuffer(floor.vertices);
    if (pending) renderer.DrawIndexedTriangles(floor.vertices, pending, floor.indices, pending / 2);
}

}  // namespace drawbench

// DrawBitmap through the draw batcher into a recording renderer, side by side with the floor: a
// hand-written loop that writes the same four vertices per sprite into a buffer and draws every 96
// sprites. Counters report draw calls per frame for one texture and for alternating textures.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/api_slots.h"
#include "core/core.h"
#include "render/batcher.h"
#include "render/recording_renderer.h"
#include "threads/threads.h"

namespace {

constexpr int kSprites = 10000;

int OV_CALL Silent(const char*, ...) { return 0; }
int OV_CALL SilentLevel(int32_t, const char*, ...) { return 0; }

// Counts draws; the buffers are the base class's system-memory arrays.
class CountingRenderer : public RendImpRecording {
public:
    void DrawIndexedTriangles(VertexBufferImp*, int32_t, IndexBufferImp*, int32_t) override { ++draws; }
    int64_t draws = 0;
};

CountingRenderer& Renderer() {
    static CountingRenderer renderer;
    return renderer;
}

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->Log = Silent;
    ov->LogLevel = SilentLevel;
    ov->ShowPopup = SilentLevel;
    ovCore.renderer = &Renderer();
    ovCore.renderer_ready = true;
    ovCore.draw_depth = 0.5f;
    OVI_SetDrawColorOrder(true);
    OVI_BatcherCreateBuffers();
}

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

void RunFrames(benchmark::State& state, bool alternate) {
    StartEngine();
    static Sprite a, b;
    int64_t draws_before = Renderer().draws;
    int64_t frames = 0;
    for (auto _ : state) {
        OVI_BatcherBeginEye();
        for (int i = 0; i < kSprites; ++i) {
            float x = static_cast<float>(i & 511), y = static_cast<float>(i >> 9);
            OV_DrawBitmap(alternate && (i & 1) ? &b.bitmap : &a.bitmap, &x, &y);
        }
        OVI_BatcherEndFrame();
        ++frames;
    }
    state.counters["draws_per_frame"] = static_cast<double>(Renderer().draws - draws_before) / frames;
    state.SetItemsProcessed(frames * kSprites);
}

void BM_BatcherDrawBitmap(benchmark::State& state) { RunFrames(state, false); }
void BM_BatcherDrawBitmapAlternatingTextures(benchmark::State& state) { RunFrames(state, true); }

// The floor: the same four vertices per sprite straight into a buffer, a draw call every 96 sprites.
void BM_HandWrittenFloor(benchmark::State& state) {
    StartEngine();
    RendererImplementation& renderer = Renderer();
    VertexBufferImp* buffer = renderer.CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, kBatchVertices, 1);
    IndexBufferImp* indices = renderer.CreateIndexBuffer(kBatchQuads * 6, 0);
    ovVertex quad[4] = {};
    for (ovVertex& v : quad) {
        v.color = 0xFFFFFFFFu;
        v.z = 0.5f;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        auto* out = static_cast<ovVertex*>(renderer.LockVertexBuffer(buffer));
        int pending = 0;
        for (int i = 0; i < kSprites; ++i) {
            float x = static_cast<float>(i & 511), y = static_cast<float>(i >> 9);
            quad[0].x = x, quad[0].y = y, quad[0].u = 0, quad[0].v = 0;
            quad[1].x = x + 32, quad[1].y = y, quad[1].u = 1, quad[1].v = 0;
            quad[2].x = x, quad[2].y = y + 32, quad[2].u = 0, quad[2].v = 1;
            quad[3].x = x + 32, quad[3].y = y + 32, quad[3].u = 1, quad[3].v = 1;
            std::memcpy(out + pending, quad, sizeof quad);
            pending += 4;
            if (pending == kBatchVertices) {
                renderer.UnlockVertexBuffer(buffer);
                renderer.DrawIndexedTriangles(buffer, pending, indices, pending / 2);
                out = static_cast<ovVertex*>(renderer.LockVertexBuffer(buffer));
                pending = 0;
            }
        }
        renderer.UnlockVertexBuffer(buffer);
        if (pending) renderer.DrawIndexedTriangles(buffer, pending, indices, pending / 2);
        benchmark::DoNotOptimize(out);
        ++frames;
    }
    state.SetItemsProcessed(frames * kSprites);
    renderer.FreeVertexBuffer(buffer);
    renderer.FreeIndexBuffer(indices);
}

BENCHMARK(BM_HandWrittenFloor);
BENCHMARK(BM_BatcherDrawBitmap);
BENCHMARK(BM_BatcherDrawBitmapAlternatingTextures);

}  // namespace

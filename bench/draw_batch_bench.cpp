// DrawBitmap through the draw batcher into a recording renderer, side by side with the floor: a
// hand-written loop that writes the same four vertices per sprite into a buffer and draws every 96
// sprites. Counters report draw calls per frame for one texture and for alternating textures.
// bench/draw_batch_callgrind.sh counts instructions per sprite of the same frames.
#include <benchmark/benchmark.h>

#include "bench/draw_batch_paths.h"

namespace {

void RunFrames(benchmark::State& state, bool alternate) {
    drawbench::StartEngine();
    int64_t draws_before = drawbench::DrawCalls();
    int64_t frames = 0;
    for (auto _ : state) {
        drawbench::EngineFrame(alternate);
        ++frames;
    }
    state.counters["draws_per_frame"] = static_cast<double>(drawbench::DrawCalls() - draws_before) / frames;
    state.SetItemsProcessed(frames * drawbench::kSprites);
}

void BM_BatcherDrawBitmap(benchmark::State& state) { RunFrames(state, false); }
void BM_BatcherDrawBitmapAlternatingTextures(benchmark::State& state) { RunFrames(state, true); }

void BM_HandWrittenFloor(benchmark::State& state) {
    drawbench::StartEngine();
    int64_t draws_before = drawbench::DrawCalls();
    int64_t frames = 0;
    for (auto _ : state) {
        drawbench::FloorFrame();
        ++frames;
    }
    state.counters["draws_per_frame"] = static_cast<double>(drawbench::DrawCalls() - draws_before) / frames;
    state.SetItemsProcessed(frames * drawbench::kSprites);
}

BENCHMARK(BM_HandWrittenFloor);
BENCHMARK(BM_BatcherDrawBitmap);
BENCHMARK(BM_BatcherDrawBitmapAlternatingTextures);

}  // namespace

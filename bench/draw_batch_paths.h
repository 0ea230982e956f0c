// The two ways of drawing a frame of sprites that the draw batch benchmarks compare, shared by the
// Google Benchmark program (time) and the frame counter run under callgrind (instructions).
#pragma once

#include <cstdint>

#include "base/engine.h"

namespace drawbench {

constexpr int kSprites = 10000;

// Core state, API table and the batcher's buffers on a recording renderer that counts draws. Once.
void StartEngine();

// One frame of kSprites sprites through ov->DrawBitmap and the batcher: one texture, or two
// textures alternating from sprite to sprite.
void EngineFrame(bool alternate);

// The floor: one frame of the same sprites written by hand, four vertices each, straight into a
// locked buffer, with a draw every 96 sprites.
void FloorFrame();

// Draw calls the renderer has received so far.
int64_t DrawCalls();

}  // namespace drawbench

// Draws a fixed number of sprite frames one way and prints the draw calls per frame, so that an
// instruction counter (bench/draw_batch_callgrind.sh) sees exactly that work:
//   draw_batch_frames engine|alternating|floor FRAMES
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/draw_batch_paths.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s engine|alternating|floor FRAMES\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    int frames = std::atoi(argv[2]);
    bool floor = std::strcmp(path, "floor") == 0;
    bool alternate = std::strcmp(path, "alternating") == 0;
    if (!floor && !alternate && std::strcmp(path, "engine") != 0) return 2;
    drawbench::StartEngine();
    int64_t before = drawbench::DrawCalls();
    for (int i = 0; i < frames; ++i) {
        if (floor) {
            drawbench::FloorFrame();
        } else {
            drawbench::EngineFrame(alternate);
        }
    }
    std::printf("sprites_per_frame %d\ndraws_per_frame %.2f\n", drawbench::kSprites,
                frames ? static_cast<double>(drawbench::DrawCalls() - before) / frames : 0.0);
    return 0;
}

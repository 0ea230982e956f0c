// The bare SDL2 + OpenGL side of the native sprite frame benchmark (bench/gl_frame_bench.sh): the
// same window size and sprites as the bench_sprites program run by the engine, square quads (32x32
// unless given) from one white texture, four vertices each with a colour and a texture coordinate,
// drawn 96 quads per call from client-memory arrays, as the engine's GL renderer draws its
// batches. Presents without waiting for the retrace and prints the mean frame time.
//   raw_gl_sprites [frames] [warm-up frames] [sprites] [sprite size]
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The same 800x600 back buffer as the Direct3D 9 program.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// 384 vertices per draw, so every index fits in a GLushort.
constexpr int kBatchQuads = 96;

// Interleaved 24-byte vertices; sizeof(Vertex) is the stride given to each array pointer.
struct Vertex {
    float x, y, z;
    Uint32 color;
    float u, v;
};

// Missing, non-numeric, zero or negative arguments all fall back to the default, so none of the
// four can be set to 0.
int Argument(int argc, char** argv, int index, int fallback) {
    int value = index < argc ? std::atoi(argv[index]) : 0;
    return value > 0 ? value : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = Argument(argc, argv, 1, 300);
    const int warm_up = Argument(argc, argv, 2, 30);
    const int sprites = Argument(argc, argv, 3, 10000);
    const int size = Argument(argc, argv, 4, 32);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "raw-gl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_Window* window = SDL_CreateWindow("raw-gl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "raw-gl: %s\n", SDL_GetError());
        return 1;
    }
    // Interval 0 turns off waiting for the retrace, so frame time is not tied to the refresh rate.
    SDL_GL_SetSwapInterval(0);

    std::vector<Uint32> white(static_cast<size_t>(size) * size, 0xFFFFFFFFu);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Every texel is 0xFFFFFFFF, so the texture is opaque white whatever the channel order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, white.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Under the default GL_MODULATE texture environment, the white texture leaves the vertex
    // colour and alpha as they are, and blending uses that alpha.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y runs from 0 at the top to 600 at the bottom, matching the top-left pixel coordinates of
    // the quads.
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    std::vector<GLushort> indices(kBatchQuads * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
        GLushort base = static_cast<GLushort>(4 * q);
        // Two triangles per quad over the top-left, top-right, bottom-left and bottom-right
        // corners. Every batch restarts at vertex 0 in `batch`, so one index list serves all
        // draws.
        const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 3),
                                  static_cast<GLushort>(base + 2)};
        for (int k = 0; k < 6; ++k) indices[q * 6 + k] = quad[k];
    }
    std::vector<Vertex> batch(kBatchQuads * 4);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The pointers are set once into `batch`, which is never resized. Client arrays are read at
    // each draw call, so refilling `batch` between draws is picked up.
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &batch[0].x);
    // A size of GL_BGRA reads the packed Uint32 colour as B, G, R, A bytes.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), &batch[0].color);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &batch[0].u);

    const float extent = static_cast<float>(size);
    const Uint32 color = 0xFFFFFFFFu;
    const float z = 0.5f;
    Uint64 start = 0;
    bool quit = false;
    for (int frame = 0; frame < warm_up + frames && !quit; ++frame) {
        // Warm-up frames are drawn but not timed.
        if (frame == warm_up) start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        glClearColor(13 / 255.0f, 13 / 255.0f, 20 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        int pending = 0;
        for (int i = 0; i < sprites; ++i) {
            const float x = static_cast<float>((i * 37) % (kWidth - size));
            const float y = static_cast<float>((i * 53) % (kHeight - size));
            Vertex* quad = &batch[pending];
            quad[0] = {x, y, z, color, 0.0f, 0.0f};
            quad[1] = {x + extent, y, z, color, 1.0f, 0.0f};
            quad[2] = {x, y + extent, z, color, 0.0f, 1.0f};
            quad[3] = {x + extent, y + extent, z, color, 1.0f, 1.0f};
            pending += 4;
            // For example, 10000 sprites make 104 draws of 96 quads plus one draw of 16.
            if (pending == kBatchQuads * 4 || i + 1 == sprites) {
                // Four vertices become six indices: 384 vertices draw 576 indices.
                glDrawElements(GL_TRIANGLES, pending / 4 * 6, GL_UNSIGNED_SHORT, indices.data());
                pending = 0;
            }
        }
        SDL_GL_SwapWindow(window);
    }
    // Counter ticks from the first measured frame to the end, divided by the counter frequency.
    const double seconds =
        static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
    std::printf("raw-gl: mean frame time %.3f ms over %d frames of %d sprites\n", seconds * 1000.0 / frames, frames,
                sprites);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/* The engine side of the sprite frame benchmark (bench/wine_frame_bench.sh): every frame draws the
 * same sprites as the bare Direct3D 9 program beside it, square quads (32x32 unless set) from one
 * texture through DrawBitmap, and after the warm-up frames it times the measured frames with the engine's clock and
 * logs their mean frame time, then quits. prog.xml may set bench_frames, bench_warm_up,
 * bench_sprites and bench_sprite_size. Frames measured while the window was inactive (the main loop then sleeps) are
 * counted and logged. Built against orvek.h alone. */
#include <stdlib.h>
#include <string.h>

#include "orvek.h"

#define SCREEN_WIDTH 800
#define SCREEN_HEIGHT 600

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static ovBitmap* sprite;
static int frames = 300, warm_up = 30, sprites = 10000, size = 32;
static int frame;
static int32_t start_ms;
static int inactive;          /* the window is inactive now */
static int inactive_frames;   /* measured frames drawn while inactive */

static int setting(const char* key, int fallback) {
    const char* value = ov->GetProductValue(key);
    int number = value ? atoi(value) : 0;
    return number > 0 ? number : fallback;
}

static bool OV_CALL init(void) {
    ov = program->ov;
    frames = setting("bench_frames", frames);
    warm_up = setting("bench_warm_up", warm_up);
    sprites = setting("bench_sprites", sprites);
    size = setting("bench_sprite_size", size);
    if (size > 256) size = 256;
    sprite = ov->CreateBitmap("bench_sprite", size, size, OV_BITMAP_MEMORY);
    if (!sprite || !sprite->pixels) {
        ov->Log("bench-sprites: no sprite bitmap");
        ov->Quit();
        return true;
    }
    memset(sprite->pixels, 255, (size_t)sprite->pixel_width * (size_t)sprite->pixel_height * 4);
    ov->RefreshBitmap(sprite);
    ov->Log("bench-sprites: %d frames of %d sprites of %dx%d after %d warm-up frames", frames, sprites, size, size, warm_up);
    return true;
}

static void OV_CALL shutdown(void) {}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    int i;
    float x, y;
    (void)time_step;
    if (!sprite) return;
    if (frame == warm_up) start_ms = ov->GetMilliseconds();
    if (frame == warm_up + frames) {
        int32_t elapsed = ov->GetMilliseconds() - start_ms;
        ov->Log("bench-sprites: mean frame time %.3f ms over %d frames of %d sprites (%d inactive)",
                (double)elapsed / frames, frames, sprites, inactive_frames);
        ov->Quit();
        return;
    }
    if (frame >= warm_up && inactive) ++inactive_frames;
    ++frame;
    ov->Clear(0.05f, 0.05f, 0.08f);
    for (i = 0; i < sprites; ++i) {
        x = (float)((i * 37) % (SCREEN_WIDTH - size));
        y = (float)((i * 53) % (SCREEN_HEIGHT - size));
        ov->DrawBitmap(sprite, &x, &y);
    }
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_ACTIVATION) inactive = w1 != 0;
    if (type == OV_EVENT_PARAMETER_CHECK) {
        ovParameters* parameters = (ovParameters*)w2;
        parameters->width = SCREEN_WIDTH;
        parameters->height = SCREEN_HEIGHT;
        parameters->windowed = 1;
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->shutdown = shutdown;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->event = event;
    return true;
}

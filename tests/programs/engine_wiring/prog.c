/* What the engine must do for a game by itself, with nothing but its own start-up behind it:
 * manifest sizes on bitmaps and fonts, bitmaps saved under prefixed names, a numbered image
 * sequence written as a sequence file, a font generated from its source and saved where it is read
 * back, render targets reported lost before a window-size change. With the feature ZOOM_PICTURE it
 * draws one scissored rectangle under an overlay zoom of 0.5 instead. On Windows it also checks that
 * the engine's cursor table, loaded on a thread of its own during start-up, shows the system hand
 * cursor. Built against orvek.h alone. */
#include "orvek.h"
#ifdef _WIN32
/* The two user32 functions of the cursor check; windows.h would clash with the engine's names. */
#include <stdint.h>
__declspec(dllimport) void* __stdcall GetCursor(void);
__declspec(dllimport) void* __stdcall LoadCursorA(void* instance, const char* name);
#define SYSTEM_HAND_CURSOR ((const char*)(uintptr_t)32649) /* IDC_HAND */
#endif

static ovProgramDescriptor* program;
static ovBitmap* tiny;
static ovBitmap* walk;
static ovBitmap* target;
static ovFont* scaled;
static ovFont* generated;
static int draws;
static int draws_after_resize;
static int picture_mode;

static void report_bitmaps(void) {
    const ovEngineAPI* ov = program->ov;
    tiny = ov->GetBitmap("wired/tiny.png");
    if (tiny) {
        ov->Log("wiring-prog: tiny %dx%d pixels %dx%d pad %d", (int)tiny->width, (int)tiny->height,
                (int)tiny->pixel_width, (int)tiny->pixel_height, (int)tiny->pad_mode);
    }
    walk = ov->GetBitmap("walk.bms");
    if (walk) ov->Log("wiring-prog: walk frames %d", (int)walk->frame_count);
}

static void save_bitmaps(void) {
    const ovEngineAPI* ov = program->ov;
    static const char* const names[3] = {"res://out/sv.png", "res://out/sv.tga", "res://out/sv.jpg"};
    ovBitmap* canvas = ov->CreateBitmap("canvas", 4, 2, OV_BITMAP_MEMORY);
    int i;
    if (!canvas || !canvas->pixels) {
        ov->Log("wiring-prog: no canvas");
        return;
    }
    for (i = 0; i < 4 * 2 * 4; ++i) canvas->pixels[i] = (uint8_t)(i % 4 == 3 ? 255 : 40 * (i % 4));
    ov->CreateDirectory("res://out/");
    for (i = 0; i < 3; ++i) ov->Log("wiring-prog: saved %s %d", names[i], (int)ov->SaveBitmap(canvas, names[i], 90));
    ov->ReleaseBitmap(canvas);
}

static void report_fonts(void) {
    const ovEngineAPI* ov = program->ov;
    scaled = ov->GetFont("fonts/ui.mft");
    if (scaled) ov->Log("wiring-prog: ui font size %d scale %.2f", (int)scaled->size, (double)scaled->scale);
    generated = ov->GetFont("fonts/gen.mft");
    if (generated) ov->Log("wiring-prog: generated font size %d", (int)generated->size);
}

static void report_cursor(void) {
#ifdef _WIN32
    program->ov->SetCursor("FINGER_POINT");
    program->ov->Log("wiring-prog: cursor from the table %d", GetCursor() == LoadCursorA(NULL, SYSTEM_HAND_CURSOR));
    program->ov->SetCursor("ARROW");
#endif
}

static bool OV_CALL init(void) {
    picture_mode = program->ov->HasFeature("ZOOM_PICTURE");
    if (picture_mode) {
        program->ov->Command("SetOverlayZoom", "0.5");
        return true;
    }
    report_bitmaps();
    save_bitmaps();
    report_fonts();
    report_cursor();
    target = program->ov->CreateBitmap("wiring-target", 64, 64, OV_BITMAP_RENDER_TARGET);
    return true;
}

static void OV_CALL shutdown(void) {
    const ovEngineAPI* ov = program->ov;
    if (tiny) ov->ReleaseBitmap(tiny);
    if (walk) ov->ReleaseBitmap(walk);
    if (target) ov->ReleaseBitmap(target);
    if (scaled) ov->ReleaseFont(scaled);
    if (generated) ov->ReleaseFont(generated);
    ov->Log("wiring-prog: shutdown");
}

static void OV_CALL update(float time_step) { (void)time_step; }

/* Red over the whole program area, clipped by a scissor rectangle in program units. */
static void draw_picture(void) {
    const ovEngineAPI* ov = program->ov;
    float red = 1.0f, none = 0.0f, one = 1.0f;
    float x = 0.0f, y = 0.0f, w = 640.0f, h = 480.0f;
    ov->SetAlpha(&one);
    ov->SetColor(&red, &none, &none);
    ov->SetScissorRectangle(320, 240, 160, 120);
    ov->DrawRectangle(&x, &y, &w, &h);
    ov->ResetScissorRectangle();
}

static void OV_CALL draw(float time_step) {
    (void)time_step;
    ++draws;
    if (picture_mode) {
        draw_picture();
        return;
    }
    if (draws == 3) {
        ovParameters parameters = program->parameters;
        parameters.width = 640;
        parameters.height = 480;
        parameters.windowed = 1;
        program->ov->ReinitializeWithParameters(parameters);
    }
    if (draws_after_resize && ++draws_after_resize == 3) program->ov->Quit();
    if (draws > 60) program->ov->Quit(); /* the change never came */
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_RENDER_TARGET_LOST) {
        const ovBitmap* lost = (const ovBitmap*)w1;
        program->ov->Log("wiring-prog: event 15 %s", lost && lost->name ? lost->name : "?");
    } else if (type == OV_EVENT_NEW_SIZE) {
        program->ov->Log("wiring-prog: event 12 %dx%d", (int)(w1 & 0xFFFF), (int)((w1 >> 16) & 0xFFFF));
        draws_after_resize = 1;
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

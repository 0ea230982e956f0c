/* A program authored for 400x300 shown in a 640x300 window with autoscaling that keeps the aspect
 * ratio (prog.xml beside it): it fills more than its own area in green and marks its corners, and
 * the engine's black borders must cover everything outside the centred 400x300 area. The screenshot
 * switch saves the frame for tests/e2e/pictures_check.py. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static int frames;

static void set_color(float r, float g, float b) { ov->SetColor(&r, &g, &b); }
static void rectangle(float x, float y, float w, float h) { ov->DrawRectangle(&x, &y, &w, &h); }

static bool OV_CALL init(void) {
    ov = program->ov;
    ov->Log("autoscale-prog: program size %dx%d", (int)program->parameters.width, (int)program->parameters.height);
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    ov->Clear(0.0f, 0.0f, 1.0f);
    set_color(0.0f, 1.0f, 0.0f);
    rectangle(-200.0f, -50.0f, 800.0f, 400.0f); /* beyond every edge: the borders must hide the rest */
    set_color(1.0f, 0.0f, 0.0f);
    rectangle(0.0f, 0.0f, 10.0f, 10.0f);
    rectangle(390.0f, 290.0f, 10.0f, 10.0f);
    set_color(1.0f, 1.0f, 1.0f);
    if (++frames == 3) ov->Log("autoscale-prog: drew %d frames", frames);
}

static void OV_CALL shutdown(void) { ov->Log("autoscale-prog: shutdown"); }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->shutdown = shutdown;
    return true;
}

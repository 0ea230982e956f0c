/* A program that only has the older export and hands out its own descriptor record. */
#include "orvek.h"

static ovProgramDescriptor descriptor;
static int frames;

static bool OV_CALL init(void) {
    descriptor.ov->Log("legacy-prog: init");
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    if (++frames == 3) descriptor.ov->Quit();
}

OV_PROGRAM_EXPORT ovProgramDescriptor* OV_CALL OV_GetInterface(void) {
    descriptor.interface_version = OV_INTERFACE_VERSION;
    descriptor.init = init;
    descriptor.update = update;
    descriptor.draw = draw;
    return &descriptor;
}

/* A program built twice, as version A (this file as it is) and version B (RELOAD_VERSION "B"), to
 * be swapped under a running engine: it logs its version in every callback; version B quits after
 * three drawn frames, version A runs until it is replaced. */
#include "orvek.h"

#ifndef RELOAD_VERSION
#define RELOAD_VERSION "A"
#endif

static ovProgramDescriptor* program;
static int draws;

static bool OV_CALL init(void) {
    draws = 0;
    program->ov->Log("reload-prog: init " RELOAD_VERSION);
    return true;
}

static void OV_CALL shutdown(void) { program->ov->Log("reload-prog: shutdown " RELOAD_VERSION); }

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    if (++draws == 1) program->ov->Log("reload-prog: draw " RELOAD_VERSION);
    if (RELOAD_VERSION[0] == 'B' && draws == 3) program->ov->Quit();
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->shutdown = shutdown;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

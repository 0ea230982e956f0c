/* A program that writes through a null pointer in its third update: the engine must report the
 * crash and end the run instead of hanging. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static int updates;
static volatile int* nowhere; /* volatile: the compiler may not drop the write */

static bool OV_CALL init(void) {
    program->ov->Log("crash-prog: init");
    return true;
}

static void OV_CALL update(float time_step) {
    (void)time_step;
    if (++updates == 3) {
        program->ov->Log("crash-prog: writing through a null pointer");
        *nowhere = 42;
    }
}

static void OV_CALL draw(float time_step) { (void)time_step; }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

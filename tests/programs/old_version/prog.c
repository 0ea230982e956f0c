/* A program built against an older engine interface (1352). */
#include "orvek.h"

static bool OV_CALL init(void) { return true; }
static void OV_CALL frame(float time_step) { (void)time_step; }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    /* Reports the older version 1352 instead of OV_INTERFACE_VERSION and ignores the version the
       engine passes, so one empty frame function serves both update and draw. */
    descriptor->interface_version = 1352;
    descriptor->init = init;
    descriptor->update = frame;
    descriptor->draw = frame;
    return true;
}

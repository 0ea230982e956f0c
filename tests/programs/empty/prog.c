/* An empty program: every callback does nothing. The baseline for start-up and memory figures. */
#include "orvek.h"

static bool OV_CALL init(void) { return true; }
static void OV_CALL frame(float time_step) { (void)time_step; }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = frame;
    descriptor->draw = frame;
    return true;
}

/* A program that imports a function from another library, ovabsent.dll, which the game folder
 * does not hold: the engine must say which library is missing. Built against orvek.h alone. */
#include "orvek.h"

#ifdef _WIN32
__declspec(dllimport)
#endif
int ovabsent_value(void);

static ovProgramDescriptor* program;

static bool OV_CALL init(void) { return ovabsent_value() == 1; }
static void OV_CALL update(float time_step) { (void)time_step; }
static void OV_CALL draw(float time_step) { (void)time_step; program->ov->Quit(); }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

/* Loads a PNG that comes from a package and a JPEG that is a loose file, by name without extension,
 * through GetBitmap; logs what it got and quits after two frames. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovBitmap* logo;
static ovBitmap* beach;
static int draws;

static void report(const char* label, ovBitmap* bitmap) {
    if (!bitmap) {
        program->ov->Log("images-prog: %s missing", label);
        return;
    }
    program->ov->Log("images-prog: %s %dx%d state %d texture %d", label, (int)bitmap->width, (int)bitmap->height,
                     (int)bitmap->state, (int)bitmap->hardware.loaded);
}

static bool OV_CALL init(void) {
    logo = program->ov->GetBitmap("ui/logo");
    beach = program->ov->GetBitmap("photos/beach");
    report("logo", logo);
    report("beach", beach);
    return true;
}

static void OV_CALL shutdown(void) {
    program->ov->ReleaseBitmap(logo);
    program->ov->ReleaseBitmap(beach);
    program->ov->Log("images-prog: shutdown");
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    if (++draws == 2) program->ov->Quit();
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)type; (void)w1; (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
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

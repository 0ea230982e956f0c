/* Asks for bitmaps and a sound that do not exist (misspelt names, with and without extension, with
 * and without a prefix), then quits: the log must name each missing file and where it was looked
 * for. */
#include "orvek.h"

static ovProgramDescriptor* program;
static int frames;

static bool OV_CALL init(void) {
    ovBitmap* typo = program->ov->GetBitmap("images/typo.png");
    ovBitmap* bare = program->ov->GetBitmap("images/typo");
    ovBitmap* prefixed = program->ov->GetBitmap("res://images/elsewhere.png");
    ovSound* sound = program->ov->GetSound("sounds/tpyo");
    program->ov->LogLevel(OV_LOG_SYSTEM, "missing-prog: asked for %d bitmaps and %d sound", (typo != 0) + (bare != 0) + (prefixed != 0),
                          sound != 0);
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }
static void OV_CALL draw(float time_step) {
    (void)time_step;
    if (++frames == 2) program->ov->Quit();
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

/* Changes the display mode at run time: after three frames it asks for a 640x480 window through
 * ReinitializeWithParameters, logs the re-initialisation events it receives and keeps drawing a
 * few frames in the new mode before it quits. Built against orvek.h alone. */
#include "orvek.h"

/* Asks for a windowed 640x480 mode on the third drawn frame. The event callback sets reinitialised
   once a re-initialisation event carries 1 in its first word. From then on draw counts and logs
   its frames and quits on the third. The static counters are shared by draw and event. */
static ovProgramDescriptor* program;
static int draws;
static int draws_after;
static int reinitialised;

static bool OV_CALL init(void) {
    program->ov->Log("display-prog: init %dx%d", (int)program->parameters.width, (int)program->parameters.height);
    return true;
}

static void OV_CALL shutdown(void) { program->ov->Log("display-prog: shutdown"); }

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    float x = 10.0f, y = 10.0f, w = 100.0f, h = 50.0f;
    (void)time_step;
    program->ov->DrawRectangle(&x, &y, &w, &h);
    ++draws;
    /* draws equals 3 only once, so the request is made a single time. */
    if (draws == 3) {
        /* Starting from a copy of the current parameters keeps every other setting; only the size
           and windowed change. */
        ovParameters parameters = program->parameters;
        parameters.width = 640;
        parameters.height = 480;
        parameters.windowed = 1;
        program->ov->Log("display-prog: asking for 640x480: %s",
                         program->ov->ReinitializeWithParameters(parameters) ? "accepted" : "refused");
    }
    if (reinitialised) {
        ++draws_after;
        /* Reads the descriptor's parameters, so it shows the size the engine has stored there by
           then, not necessarily the requested one. */
        program->ov->Log("display-prog: draw %d after reinit at %dx%d", draws_after, (int)program->parameters.width,
                         (int)program->parameters.height);
        if (draws_after == 3) program->ov->Quit();
    }
    if (draws > 60) program->ov->Quit(); /* the change never came */
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_REINITIALIZATION) {
        program->ov->Log("display-prog: event 11 %d", (int)w1);
        if (w1 == 1) reinitialised = 1;
    } else if (type == OV_EVENT_NEW_SIZE) {
        /* The first word packs the width in its low 16 bits and the height in the next 16: 640x480
           arrives as (480 << 16) | 640 = 31457920. */
        program->ov->Log("display-prog: event 12 %dx%d", (int)(w1 & 0xFFFF), (int)((w1 >> 16) & 0xFFFF));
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

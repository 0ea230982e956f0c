/* The Orvek demo game. For now it runs its frames, reports its frame rate once a second, logs where
 * the player clicks and quits on Escape or when the window is closed. Built against orvek.h alone,
 * as every game is. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static float seconds;
static int frames;

static bool OV_CALL demo_init(void) {
    ov = program->ov; /* the engine stores its table in the descriptor after loading */
    ov->Log("Demo: started.");
    return true;
}

static void OV_CALL demo_shutdown(void) { ov->Log("Demo: finished."); }

static void OV_CALL demo_update(float time_step) {
    seconds += time_step;
    if (seconds >= 1.0f) {
        ov->Log("Demo: %d frames per second.", frames);
        seconds -= 1.0f;
        frames = 0;
    }
}

static void OV_CALL demo_draw(float time_step) {
    (void)time_step;
    ++frames;
}

/* Keeps the window at a size every desktop shows; the engine asks before it opens the window. */
static ovEventWord OV_CALL demo_event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3,
                                      ovEventWord w4, ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_KEY_DOWN && w1 == 27) ov->Quit(); /* Escape */
    if (type == OV_EVENT_BUTTON_DOWN && (w4 & 0xFFFF) == 510) ov->Log("Demo: click at %d, %d.", (int)w2, (int)w3);
    if (type == OV_EVENT_PARAMETER_CHECK) {
        ovParameters* parameters = (ovParameters*)w2;
        (void)w1;
        parameters->width = 1024;
        parameters->height = 640;
        parameters->windowed = 1;
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = demo_init;
    descriptor->shutdown = demo_shutdown;
    descriptor->update = demo_update;
    descriptor->draw = demo_draw;
    descriptor->event = demo_event;
    program = descriptor;
    return true;
}

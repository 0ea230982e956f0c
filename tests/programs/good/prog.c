/* A well-behaved test program: logs every callback so the end-to-end tests can check call order,
 * counts and time steps, runs one worker thread that ends when the engine quits, and quits by
 * itself after six drawn frames. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static int draws;

static void OV_CALL worker(void* argument) {
    (void)argument;
    while (!program->parameters.quit_requested) program->ov->Sleep(5);
    /* Still busy for a while after the quit request: shutdown must wait for this thread. */
    program->ov->Sleep(1000);
    program->ov->Log("test-prog: worker done");
}

static bool OV_CALL init(void) {
    program->ov->Log("test-prog: init");
    program->ov->CreateThread("worker", worker, 0, 0);
    return true;
}

static void OV_CALL shutdown(void) { program->ov->Log("test-prog: shutdown"); }

static void OV_CALL update(float time_step) { program->ov->Log("test-prog: update %.3f", time_step); }

static void OV_CALL draw(float time_step) {
    ++draws;
    program->ov->Log("test-prog: draw %d %.3f", draws, time_step);
    if (draws == 2) program->ov->Sleep(250); /* a slow frame: the next step is capped to 0.030 */
    if (draws == 6) program->ov->Quit();
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w1; (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    program->ov->Log("test-prog: event %d", (int)type);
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

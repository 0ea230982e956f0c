/* The developer console's test program: registers console commands (one through the string
 * command, one refused because an existing name covers it), logs three lines in the warning, error
 * and system colours followed by many plain lines, fills its 640x480 window with grey, logs every
 * console command it receives and quits on F5. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;

static bool OV_CALL init(void) {
    int i;
    ov = program->ov;
    ov->AddConsoleCommand("error_test", "Logs a test error.");
    ov->AddConsoleCommand("show_errors", "Lists the errors.");
    ov->AddConsoleCommand("fps_show", "Shows the frame rate.");
    ov->AddConsoleCommand("fps", "Covered by fps_show: refused.");
    ov->Command("Console_AddCommand", "reload_all");
    ov->LogLevel(OV_LOG_ERROR, "marker red");
    ov->LogLevel(OV_LOG_WARNING, "marker yellow");
    ov->LogLevel(OV_LOG_SYSTEM, "marker green");
    for (i = 0; i < 60; ++i) ov->Log("filler line number %d with some text to draw", i);
    ov->Log("console-prog: ready");
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    ov->Clear(0.5f, 0.5f, 0.5f);
}

static void OV_CALL shutdown(void) { ov->Log("console-prog: shutdown"); }

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    if (type == OV_EVENT_CONSOLE_COMMAND) {
        ov->Log("console-prog: command '%s' console open %d", w1 ? (const char*)w1 : "(null)",
                (int)program->parameters.console_open);
    }
    if (type == OV_EVENT_KEY_DOWN && w1 == 116) { /* F5 */
        ov->Log("console-prog: quitting");
        ov->Quit();
    }
    if (type == OV_EVENT_PARAMETER_CHECK) {
        ovParameters* parameters = (ovParameters*)w2;
        (void)w1;
        parameters->width = 640;
        parameters->height = 480;
        parameters->windowed = 1;
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->shutdown = shutdown;
    descriptor->event = event;
    return true;
}

/* Records the input it receives for the end-to-end input test: every event with its words, and the
 * control states read at that moment. Refuses the first close request and accepts the second. The
 * driver (tests/e2e/input_xdotool.py) compares the log lines with the input it sent.
 * Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static int close_requests;

#define LOG program->ov->Log

static bool OV_CALL init(void) {
    LOG("input-prog: ready");
    return true;
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) { (void)time_step; }

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    ovEngineAPI* ov = program->ov;
    switch (type) {
        case OV_EVENT_CHAR:
            LOG("input-prog: char %d", (int)(w1 & 0xFF));
            break;
        case OV_EVENT_KEY_DOWN:
        case OV_EVENT_KEY_UP: {
            int code = (int)w1;
            int first = ov->GetKeyState(code);
            int second = ov->GetKeyState(code);
            LOG("input-prog: key %s %d changed %d state %d then %d", type == OV_EVENT_KEY_DOWN ? "down" : "up", code,
                (int)(w2 & 0xFF), first, second);
            break;
        }
        case OV_EVENT_MOUSE_MOVE:
            LOG("input-prog: move pointer %d to %d %d from %d %d mouse %d %d", (int)(w1 & 0xFF), (int)w2, (int)w3,
                (int)w5, (int)w6, (int)ov->GetKeyState(OV_MOUSE_X), (int)ov->GetKeyState(OV_MOUSE_Y));
            break;
        case OV_EVENT_BUTTON_DOWN:
        case OV_EVENT_BUTTON_UP: {
            int button = (int)(w4 & 0xFFFF);
            LOG("input-prog: button %s %d at %d %d device %d state %d", type == OV_EVENT_BUTTON_DOWN ? "down" : "up",
                button, (int)w2, (int)w3, (int)w7, (int)ov->GetKeyState(button));
            break;
        }
        case OV_EVENT_MOUSE_WHEEL:
            /* The wheel state holds the sum of the deltas so far. */
            LOG("input-prog: wheel %d at %d %d device %d total %d", (int)(short)((w4 >> 16) & 0xFFFF), (int)w2,
                (int)w3, (int)w7, (int)ov->GetKeyState(OV_MOUSE_WHEEL));
            break;
        case OV_EVENT_ACTIVATION:
            LOG("input-prog: activation %d", (int)w1);
            break;
        case OV_EVENT_CLOSE_REQUEST:
            ++close_requests;
            if (close_requests == 1) {
                LOG("input-prog: close refused");
                return OV_EVENT_RESULT_REFUSE_CLOSE;
            }
            LOG("input-prog: close accepted");
            return 0;
        default:
            break;
    }
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->event = event;
    return true;
}

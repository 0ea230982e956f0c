// Slots 56 and 57, the pending and dispatch queues, and the engine's processing of each event.
#include "input/events.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "input/controls.h"
#include "input/input_imp.h"
#include "input/outside_hooks.h"
#include "log/log.h"
#include "threads/threads.h"

namespace {

// A copy of a posted event, together with whether the queue must free the texts in its words after
// dispatch or when the queues are cleared.
struct ovQueuedEvent {
    ovEvent event;
    bool engine_owned;  // the texts in its words were allocated by the engine for the queue
};

std::vector<ovQueuedEvent> pending_queue;   // guarded by RESOURCE_QUEUE
// The pending queue is swapped into this one, so events run without the lock held. Events posted
// while they run go into the fresh pending queue and wait for the next dispatch.
std::vector<ovQueuedEvent> dispatch_queue;  // main thread only

// Events of this type are never offered to the open console in OVI_ProcessEvent.
constexpr int32_t kConsoleCommandEvent = 7;

// The event is copied by value, so the caller may reuse its buffer at once, but pointers held in
// its words are copied as they are. A null event is ignored.
void Queue(const ovEvent* event, bool engine_owned) {
    if (!event) return;
    OVI_Lock(OV_LOCK_RESOURCE_QUEUE);
    pending_queue.push_back({*event, engine_owned});
    OVI_Unlock(OV_LOCK_RESOURCE_QUEUE);
}

void FreeWord(ovEventWord word) { free(reinterpret_cast<void*>(word)); }

bool IsConsoleToggle(const ovEvent* event) {
    // Only the low byte of the configured key counts. For a key of 0x1C0 the byte is 0xC0: a
    // character event matches when its low byte is 0xC0, and a key-down event matches when word 1
    // is -64.
    int32_t key_byte = ovLog.console_toggle_key & 0xFF;
    if (event->word[0] == OV_EVENT_CHAR) return (event->word[1] & 0xFF) == key_byte;
    // Key codes compare with the byte read as a signed character.
    if (event->word[0] == OV_EVENT_KEY_DOWN) return event->word[1] == static_cast<signed char>(key_byte);
    return false;
}

void SetLowByte(ovEvent* event, int index, bool value) {
    // Replaces only the low byte of the chosen word with 0 or 1 and keeps its higher bits.
    event->word[index] = (event->word[index] & ~static_cast<ovEventWord>(0xFF)) | (value ? 1 : 0);
}

void ProcessKey(ovEvent* event) {
    int32_t code = static_cast<int32_t>(event->word[1]);
    // Code 0 and codes outside the table get no state change, but the event still goes on to the
    // program.
    if (code <= 0 || code >= kControlCount) return;
    // OVI_ControlState is read rather than GetKeyState, so looking at the state does not clear the
    // pressed bit.
    int32_t before = OVI_ControlState(code);
    if (event->word[0] == OV_EVENT_KEY_DOWN) {
        // An auto-repeat keeps the key down without reporting a new press.
        SetLowByte(event, 2, before == 0);
        // A first press stores DOWN|PRESSED and sets word 2's low byte to 1. A repeat ORs DOWN
        // into the current state, so a pressed bit not yet read survives, and the low byte becomes
        // 0.
        ov->SetKeyState(code, before == 0 ? kKeyPressedState : before | OV_KEY_STATE_DOWN);
    } else {
        // On key-up, the low byte of word 2 is 1 only when the key had been held.
        SetLowByte(event, 2, before != 0);
        ov->SetKeyState(code, 0);
    }
}

// False when the pointer lies outside the table: such an event is dropped.
bool ProcessPointer(ovEvent* event) {
    int32_t type = static_cast<int32_t>(event->word[0]);
    // The pointer index is the low byte of word 1 (0..255), so it can never be negative.
    int32_t pointer = static_cast<int32_t>(event->word[1] & 0xFF);
    if (pointer >= kPointerCount) {
        ov->LogLevel(OV_LOG_WARNING, "Pointer %d is out of range (0..%d); event %d ignored.", pointer,
                     kPointerCount - 1, type);
        return false;
    }
    int32_t x_code = OV_POINTER_X(pointer);
    int32_t y_code = OV_POINTER_Y(pointer);
    int32_t x = static_cast<int32_t>(event->word[2]);
    int32_t y = static_cast<int32_t>(event->word[3]);
    // Words 5 and 6 receive the previous position, truncated to integers, before the new one is
    // stored. The program therefore sees both the old and the new coordinates.
    event->word[5] = static_cast<int32_t>(ov->GetAxisValue(x_code));
    event->word[6] = static_cast<int32_t>(ov->GetAxisValue(y_code));
    ov->SetAxisValue(x_code, static_cast<float>(x));
    ov->SetAxisValue(y_code, static_cast<float>(y));

    bool button_event = type == OV_EVENT_BUTTON_DOWN || type == OV_EVENT_BUTTON_UP;
    // The button is the low 16 bits of word 4. Only the left and right buttons update the
    // per-pointer button codes, and a mouse move touches neither.
    int32_t button = static_cast<int32_t>(event->word[4] & 0xFFFF);
    int32_t button_state = type == OV_EVENT_BUTTON_DOWN ? kKeyPressedState : 0;
    if (button_event && button == OV_MOUSE_BUTTON_LEFT) ov->SetKeyState(OV_POINTER_LEFT(pointer), button_state);
    if (button_event && button == OV_MOUSE_BUTTON_RIGHT) ov->SetKeyState(OV_POINTER_RIGHT(pointer), button_state);
    // Pointer 0 also drives the mouse codes. Its position is written to both tables under
    // OV_MOUSE_X and OV_MOUSE_Y, and a button change is stored under the button's own code.
    if (pointer == 0) {
        ov->SetKeyState(OV_MOUSE_X, x);
        ov->SetKeyState(OV_MOUSE_Y, y);
        ov->SetAxisValue(OV_MOUSE_X, static_cast<float>(x));
        ov->SetAxisValue(OV_MOUSE_Y, static_cast<float>(y));
        if (button_event) ov->SetKeyState(button, button_state);
    }
    return true;
}

}  // namespace

void OV_CALL OV_PostEvent(const ovEvent* event) { Queue(event, false); }

void OV_CALL OV_InitEvent(ovEvent* event, int32_t type) {
    if (!event) return;
    memset(event, 0, sizeof *event);
    event->word[0] = type;
}

void OVI_QueueEvent(const ovEvent* event) { Queue(event, false); }
void OVI_QueueEngineEvent(const ovEvent* event) { Queue(event, true); }

void OVI_PostWindowEvent(ovEvent* event) {
    // Until event_queuing is set, the event is processed at once on the calling thread.
    if (ovInput.event_queuing) {
        Queue(event, false);
    } else {
        OVI_ProcessEvent(event);
    }
}

ovEventWord OVI_ProcessEvent(ovEvent* event) {
    if (!event) return 0;
    // The toggle key is always consumed here and never reaches the program. When ovLog.console is
    // false it can only close the console.
    if (IsConsoleToggle(event)) {
        if (ovLog.console) {
            bool open = OVI_ToggleConsole();
            if (ovEngine.program) ovEngine.program->parameters.console_open = open ? 1 : 0;
        } else {
            OVI_CloseConsole();
        }
        return 0;
    }
    int32_t type = static_cast<int32_t>(event->word[0]);
    // While the console is open it may take any event except type 7. A taken event skips the
    // engine's handling and the program callback.
    if (type != kConsoleCommandEvent && OVI_IsConsoleOpen() && OVI_OfferEventToConsole(event) != 0) return 0;

    switch (type) {
        case OV_EVENT_KEY_DOWN:
        case OV_EVENT_KEY_UP:
            ProcessKey(event);
            break;
        case OV_EVENT_MOUSE_MOVE:
        case OV_EVENT_BUTTON_UP:
        case OV_EVENT_BUTTON_DOWN:
            if (!ProcessPointer(event)) return 0;
            break;
        case OV_EVENT_NEW_SIZE:
            OVI_ReportRenderTargetsLost();
            break;
        default:
            break;
    }
    ovProgramDescriptor* program = ovEngine.program;
    // The engine's handling above has run even when there is no callback or the core is not ready.
    // In that case the result is 0.
    if (!program || !program->event || !ovEngine.core_ready) return 0;
    return program->event(event->word[0], event->word[1], event->word[2], event->word[3], event->word[4],
                          event->word[5], event->word[6], event->word[7]);
}

// Each type lists which words hold malloc'ed pointers. Types not listed free nothing.
void OVI_FreeEventTexts(ovEvent* event) {
    ovEventWord* word = event->word;
    switch (word[0]) {
        case OV_EVENT_CONSOLE_COMMAND:  // the console's copy of the submitted line
        case 18:
        case 20:
            FreeWord(word[1]);
            break;
        case 19:
            FreeWord(word[2]);
            FreeWord(word[3]);
            FreeWord(word[7]);
            break;
        case 23:
            FreeWord(word[2]);
            break;
        case 33:
        case 34:
            FreeWord(word[1]);
            FreeWord(word[2]);
            break;
        case 36:
            FreeWord(word[1]);
            FreeWord(word[2]);
            FreeWord(word[3]);
            break;
        case 37: {
            FreeWord(word[2]);
            // For type 37, word 3 points at a two-word record whose words are both texts. The
            // texts are freed before the record itself.
            auto* record = reinterpret_cast<ovEventWord*>(word[3]);
            if (record) {
                FreeWord(record[0]);
                FreeWord(record[1]);
                free(record);
            }
            break;
        }
        case 38: {
            // For type 38, word 1 points at entries of three words each and word 2 holds their
            // count. The first two words of each entry are freed, the third is not.
            auto* entries = reinterpret_cast<ovEventWord*>(word[1]);
            if (entries) {
                for (ovEventWord i = 0; i < word[2]; ++i) {
                    FreeWord(entries[3 * i]);
                    FreeWord(entries[3 * i + 1]);
                }
                free(entries);
            }
            break;
        }
        default:
            break;
    }
}

void OVI_DispatchQueuedEvents() {
    OVI_Lock(OV_LOCK_RESOURCE_QUEUE);
    // The lock is held only for the swap. Clearing the pending side leaves it empty whatever the
    // dispatch queue held.
    dispatch_queue.swap(pending_queue);
    pending_queue.clear();
    OVI_Unlock(OV_LOCK_RESOURCE_QUEUE);
    for (ovQueuedEvent& queued : dispatch_queue) {
        OVI_ProcessEvent(&queued.event);
        // Texts are freed right after the callback returns, so pointers in an engine-owned event
        // stay valid only while it is processed.
        if (queued.engine_owned) OVI_FreeEventTexts(&queued.event);
    }
    // The dispatch queue must be empty here, because the next call swaps it into the pending
    // queue.
    dispatch_queue.clear();
}

int32_t OVI_PendingEventCount() {
    OVI_Lock(OV_LOCK_RESOURCE_QUEUE);
    auto count = static_cast<int32_t>(pending_queue.size());
    OVI_Unlock(OV_LOCK_RESOURCE_QUEUE);
    return count;
}

void OVI_ClearEventQueues() {
    OVI_Lock(OV_LOCK_RESOURCE_QUEUE);
    // Engine-owned events that were never dispatched free their texts here. The dispatch queue is
    // left alone; it is empty outside OVI_DispatchQueuedEvents.
    for (ovQueuedEvent& queued : pending_queue) {
        if (queued.engine_owned) OVI_FreeEventTexts(&queued.event);
    }
    pending_queue.clear();
    OVI_Unlock(OV_LOCK_RESOURCE_QUEUE);
}

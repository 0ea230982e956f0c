// The event queue: events wait in the pending queue (any thread may post) until the frame moves
// them to the dispatch list, where the engine processes each one before the program sees it.
#pragma once

#include <cstdint>

#include "orvek.h"

// Pointers whose x, y and button codes (524 + 20 p .. 531 + 20 p) lie below the game-pad codes.
constexpr int32_t kPointerCount = 14;

// Appends a copy to the pending queue. Texts in the words stay the poster's (slot 56).
void OVI_QueueEvent(const ovEvent* event);
// Appends a copy whose texts the queue owns and frees after dispatch (the engine's own events of
// types 18 to 38, built by the HTTP client and the services with malloc'ed texts).
void OVI_QueueEngineEvent(const ovEvent* event);
// Window events: queued once event queuing is on (end of initialisation), processed at once before.
void OVI_PostWindowEvent(ovEvent* event);
// The engine's own handling of one event, then the program's event callback; returns the
// callback's result (0 when there is none or the engine consumed the event). May change the event.
ovEventWord OVI_ProcessEvent(ovEvent* event);
// Frees the texts an engine-built event of the given type owns.
void OVI_FreeEventTexts(ovEvent* event);

// Number of events waiting in the pending queue; emptying both queues (tests, shutdown).
int32_t OVI_PendingEventCount();
void OVI_ClearEventQueues();

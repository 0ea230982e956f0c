// Result events of the local services and the random numbers of the simulated ones.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "input/events.h"
#include "services/local_services.h"

namespace {

// A nonzero start matters: xorshift maps 0 to 0 and would then return 0 forever.
std::atomic<uint32_t> random_state{0x2545F491u};

// The copy is made with malloc so the event owns it independently of the caller's buffer; a null
// text or a failed allocation gives null.
char* CopyText(const char* text) {
    if (!text) return nullptr;
    size_t length = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(length));
    if (copy) memcpy(copy, text, length);
    return copy;
}

}  // namespace

uint32_t OVI_ServiceRandom() {
    uint32_t state = random_state.load();
    uint32_t next;
    // The xorshift step is computed from the value last seen; if another thread moved the state in
    // between, compare_exchange_weak reloads it into state and the step is redone, so concurrent
    // callers each advance the state once.
    do {
        next = state;
        next ^= next << 13;
        next ^= next >> 17;
        next ^= next << 5;
    } while (!random_state.compare_exchange_weak(state, next));
    // Dropping the lowest bit gives a value no larger than 0x7FFFFFFF.
    return next >> 1;  // non-negative as a signed value
}

// A seed of 0 is replaced by 1 for the same reason as the initial value.
void OVI_SeedServiceRandom(uint32_t seed) { random_state.store(seed ? seed : 1u); }

void OVI_MakeLeaderboardEvent(ovEvent* event, bool success, const char* error, const char* category, int32_t total,
                              int32_t scope, const ovScore* records, int32_t count) {
    // Zeroing first leaves every word not set below at 0.
    memset(event, 0, sizeof *event);
    event->word[0] = OV_EVENT_LEADERBOARD_RESULT;
    event->word[1] = success ? 1 : 0;
    // The error text is copied only for a failed result; a successful event always carries null
    // there.
    event->word[2] = reinterpret_cast<ovEventWord>(success ? nullptr : CopyText(error));
    // A null category becomes an empty copy, so the word is null only if the allocation fails.
    event->word[3] = reinterpret_cast<ovEventWord>(CopyText(category ? category : ""));
    event->word[4] = total;
    event->word[5] = scope;
    ovScore* copy = nullptr;
    // Null records, a count of 0 or less, and a failed allocation all end with count 0 and a null
    // pointer, so the count word and the records word always agree.
    if (records && count > 0) {
        copy = static_cast<ovScore*>(malloc(sizeof(ovScore) * static_cast<size_t>(count)));
        if (copy) {
            memcpy(copy, records, sizeof(ovScore) * static_cast<size_t>(count));
        } else {
            count = 0;
        }
    } else {
        count = 0;
    }
    event->word[6] = count;
    event->word[7] = reinterpret_cast<ovEventWord>(copy);
}

// Service results enter the same queue as the engine's other events.
void OVI_PostServiceEvent(const ovEvent* event) { OVI_QueueEngineEvent(event); }

// Engine API slots for time, sleeping, quitting and heap memory.
#include <cstdlib>

#include "base/api_slots.h"
#include "base/frame_clock.h"
#include "core/core.h"
#include "system/system.h"

void OV_CALL OV_Sleep(uint32_t milliseconds) { sys::SleepMilliseconds(milliseconds); }

// Milliseconds since the frame clock's start; the unsigned subtraction survives a wrap of the
// system counter before the cast to 32 bits.
int32_t OV_CALL OV_GetMilliseconds(void) { return static_cast<int32_t>(sys::Milliseconds() - ovFrame.start_time); }

int64_t OV_CALL OV_GetTime(void) { return sys::SecondsSince1970(); }

ovDateTime* OV_CALL OV_GetDateTimeFromTime(ovDateTime* out, int32_t seconds) {
    if (!out) return out;
    // The 32-bit value is widened with a zero high half, so times past 2038 stay positive.
    int64_t widened = static_cast<int64_t>(static_cast<uint32_t>(seconds));
    // A failed conversion returns an all-zero date instead of partly filled fields.
    if (!sys::LocalDateTime(widened, out)) *out = ovDateTime{};
    return out;
}

ovDateTime* OV_CALL OV_GetLocalDateTime(ovDateTime* out) {
    if (!out) return out;
    if (!sys::LocalDateTime(sys::SecondsSince1970(), out)) *out = ovDateTime{};
    return out;
}

void OV_CALL OV_Quit(void) {
    // The atomic flag is what OV_IsQuitting reads; the byte is also set in both descriptors, which
    // may be the same record.
    ovEngine.quit_requested.store(true);
    if (ovEngine.active_descriptor) ovEngine.active_descriptor->parameters.quit_requested = 1;
    if (ovEngine.program) ovEngine.program->parameters.quit_requested = 1;
}

bool OV_CALL OV_IsQuitting(void) { return ovEngine.quit_requested.load(); }

void* OV_CALL OV_Malloc(size_t bytes) { return malloc(bytes); }

void OV_CALL OV_Free(void* pointer) { free(pointer); }

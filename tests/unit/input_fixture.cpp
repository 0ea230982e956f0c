// The recording program of input_fixture.h.
#include "input_fixture.h"

#include "base/engine.h"
#include "input/input_imp.h"

// Static so that Record, a plain callback with no object, can reach it; each SetUp clears it.
std::vector<RecordedEvent> InputTest::received;
ovEventWord InputTest::answer = 0;

// Saves every engine and input global it changes so TearDown can restore them, then points both
// program and active_descriptor at descriptor_ so events reach Record.
void InputTest::SetUp() {
    saved_api_ = ovEngine.api;
    saved_program_ = ovEngine.program;
    saved_active_ = ovEngine.active_descriptor;
    saved_core_ready_ = ovEngine.core_ready;
    saved_queuing_ = ovInput.event_queuing;
    saved_active_flag_ = ovEngine.application_active;
    descriptor_.event = Record;
    descriptor_.parameters.windowed = 1;
    descriptor_.parameters.width = 800;
    descriptor_.parameters.height = 600;
    ovEngine.program = &descriptor_;
    ovEngine.active_descriptor = &descriptor_;
    ovEngine.core_ready = true;
    ovInput.event_queuing = true;
    ovEngine.application_active = true;
    received.clear();
    answer = 0;
    OVI_ResetControls();
    OVI_ClearEventQueues();
}

void InputTest::TearDown() {
    // Queues are emptied before the saved program returns, so no event left by a test reaches it;
    // quit_requested is reset to false, not restored.
    OVI_ClearEventQueues();
    OVI_ResetControls();
    ovEngine.api = saved_api_;
    ovEngine.program = saved_program_;
    ovEngine.active_descriptor = saved_active_;
    ovEngine.core_ready = saved_core_ready_;
    ovInput.event_queuing = saved_queuing_;
    ovEngine.application_active = saved_active_flag_;
    ovEngine.quit_requested.store(false);
}

// Copies the type and all seven words and returns answer, which the event path hands back to its
// caller.
ovEventWord OV_CALL InputTest::Record(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                      ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    received.push_back({{type, w1, w2, w3, w4, w5, w6, w7}});
    return answer;
}

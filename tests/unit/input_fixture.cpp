// The recording program of input_fixture.h.
#include "input_fixture.h"

std::vector<RecordedEvent> InputTest::received;
ovEventWord InputTest::answer = 0;

void InputTest::SetUp() {
    saved_api_ = ovCore.api;
    saved_program_ = ovCore.program;
    saved_active_ = ovCore.active_descriptor;
    saved_core_ready_ = ovCore.core_ready;
    saved_queuing_ = ovCore.event_queuing;
    saved_active_flag_ = ovCore.application_active;
    descriptor_.event = Record;
    descriptor_.parameters.windowed = 1;
    descriptor_.parameters.width = 800;
    descriptor_.parameters.height = 600;
    ovCore.program = &descriptor_;
    ovCore.active_descriptor = &descriptor_;
    ovCore.core_ready = true;
    ovCore.event_queuing = true;
    ovCore.application_active = true;
    received.clear();
    answer = 0;
    OVI_ResetControls();
    OVI_ClearEventQueues();
}

void InputTest::TearDown() {
    OVI_ClearEventQueues();
    OVI_ResetControls();
    ovCore.api = saved_api_;
    ovCore.program = saved_program_;
    ovCore.active_descriptor = saved_active_;
    ovCore.core_ready = saved_core_ready_;
    ovCore.event_queuing = saved_queuing_;
    ovCore.application_active = saved_active_flag_;
    ovCore.quit_requested.store(false);
}

ovEventWord OV_CALL InputTest::Record(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                      ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    received.push_back({{type, w1, w2, w3, w4, w5, w6, w7}});
    return answer;
}

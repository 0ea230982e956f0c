// A recording program for input and window tests: the core looks ready, the program's event
// callback records every event it receives, and the control tables and queues start empty.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "input/controls.h"
#include "input/events.h"

struct RecordedEvent {
    ovEventWord word[8];
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static ovEventWord OV_CALL Record(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                      ovEventWord w5, ovEventWord w6, ovEventWord w7);
    static std::vector<RecordedEvent> received;
    static ovEventWord answer;  // what the callback returns

    ovProgramDescriptor descriptor_{};
    ovProgramDescriptor* saved_program_ = nullptr;
    ovProgramDescriptor* saved_active_ = nullptr;
    bool saved_core_ready_ = false;
    bool saved_queuing_ = false;
    bool saved_active_flag_ = true;
    ovEngineAPI saved_api_{};
};

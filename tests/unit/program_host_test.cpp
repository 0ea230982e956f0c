/*
 * Unit tests for the program host's helper functions. They cover the folder names made from a
 * program title or developer name, and the merge of the configuration's descriptor into the one a
 * program filled in. They also check the fallback descriptor and the rule that turns a frame's
 * seconds into whole milliseconds. Each test calls one function with fixed inputs and compares the
 * result with literal expectations, so no engine has to run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/frame_clock.h"
#include "core/boot.h"
#include "core/program_host.h"

namespace {

TEST(ProgramFolderName, KeepsLettersDigitsAndHyphens) {
    // Each character that is not a letter, digit or hyphen becomes one underscore, so the folder
    // keeps the title's length: 'My Game: Deluxe!' has 16 characters and gives 16. An empty or
    // null title falls back to a fixed name.
    struct Case {
        const char* title;
        const char* folder;
    } cases[] = {
        {"My Game: Deluxe!", "My_Game__Deluxe_"},
        {"space-race-2", "space-race-2"},
        {"", "unknown"},
        {nullptr, "unknown"},
        {"a.b/c\\d", "a_b_c_d"},
    };
    for (const Case& c : cases) {
        char folder[128];
        OVI_ProgramFolderName(c.title, folder, sizeof folder);
        EXPECT_STREQ(folder, c.folder) << (c.title ? c.title : "(null)");
        // The length check is skipped for empty and null titles, because their fallback name has
        // its own length.
        if (c.title && c.title[0]) {
            EXPECT_EQ(strlen(folder), strlen(c.title));
        }
    }
}

TEST(ProgramFolderName, DeveloperDefaultsToVostel) {
    char folder[64];
    OVI_DeveloperFolderName("", folder, sizeof folder);
    EXPECT_STREQ(folder, "Vostel");
    OVI_DeveloperFolderName("Studio", folder, sizeof folder);
    EXPECT_STREQ(folder, "Studio");
}

// Do-nothing callbacks whose addresses the merge test looks for after the merge.
bool OV_CALL TestInit(void) { return true; }
void OV_CALL TestFrame(float) {}

// The configuration wins over what the program wrote, except its version and callbacks.
TEST(DescriptorMerge, ConfigurationIsAuthoritative) {
    ovProgramDescriptor engine{};
    ovProgramDescriptor program{};
    strcpy(engine.id, "demo");
    engine.parameters.minimum_frame_time = 16;
    program.interface_version = OV_INTERFACE_VERSION;
    strcpy(program.title, "Set by the program");
    program.parameters.minimum_frame_time = 5;
    program.parameters.developer_mode = 1;
    program.init = TestInit;
    program.update = TestFrame;
    program.draw = TestFrame;

    // The engine record plays the configuration and the program record holds what the program
    // wrote. The merge edits both in place, so the shutdown callback the program left unset stays
    // null.
    OVI_MergeDescriptorRecords(&engine, &program);

    EXPECT_STREQ(program.title, "");  // prog.xml without a name leaves the title empty
    EXPECT_STREQ(program.id, "demo");
    EXPECT_EQ(program.parameters.minimum_frame_time, 16);
    EXPECT_EQ(program.interface_version, OV_INTERFACE_VERSION);
    EXPECT_EQ(program.init, &TestInit);
    EXPECT_EQ(program.update, &TestFrame);
    EXPECT_EQ(program.draw, &TestFrame);
    EXPECT_EQ(program.shutdown, nullptr);
    EXPECT_EQ(engine.parameters.developer_mode, 1);  // the program's byte went to the engine first
    EXPECT_EQ(program.parameters.developer_mode, 1);
}

TEST(FallbackDescriptor, RunsWindowedWithEveryCallback) {
    ovProgramDescriptor* fallback = OVI_FallbackDescriptor();
    EXPECT_EQ(fallback->interface_version, OV_INTERFACE_VERSION);
    EXPECT_EQ(fallback->parameters.windowed, 1);
    ASSERT_NE(fallback->init, nullptr);
    EXPECT_TRUE(fallback->init());
    EXPECT_NE(fallback->shutdown, nullptr);
    EXPECT_NE(fallback->update, nullptr);
    EXPECT_NE(fallback->draw, nullptr);
    ASSERT_NE(fallback->event, nullptr);
    EXPECT_EQ(fallback->event(1, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST(FrameClock, TimeStepRules) {
    // Frame times up to 0.2 s become whole milliseconds (0.016 gives 16, 0.2 gives 200), and
    // anything longer is cut to 30. Zero stays 0, while any negative time gives 1.
    struct Case {
        float seconds;
        int32_t milliseconds;
    } cases[] = {
        {0.0f, 0}, {0.016f, 16}, {0.2f, 200}, {0.201f, 30}, {0.25f, 30}, {-0.005f, 1}, {-2.0f, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(OVI_FrameMilliseconds(c.seconds), c.milliseconds) << c.seconds;
}

}  // namespace

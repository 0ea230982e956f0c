// The module list: loading the platform module (the plain C test module, copied beside the game as
// module-steam.dll), every failure of it, the resolution order with its log lines, the per-frame
// update, string commands and shutdown.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/engine.h"
#include "services/service_tables.h"
#include "services_test_support.h"

namespace {

using servicestest::ServicesTest;

// Drives the extension module loader from the test side: each test copies a library beside the
// game as module-steam.dll, sets the configuration features and a mode string in the
// ORVEK_TEST_MODULE environment variable, then calls OVI_LoadExtensionModules and compares the
// exact log lines and popups. The cases cover a missing file, a library without the interface
// export, a null interface, a version mismatch and a failed initialize, and they show which
// implementations come from the module and which from 'Local Fallbacks'. Later tests use the
// loaded services: leaderboard calls, the per-frame update step and string commands. Each load is
// paired with OVI_ShutdownExtensionModules, so the next case starts from an empty module list.
const char kResolving[] = "Resolving implementations inside extensions modules.";
const char kInitializing[] = "Initializing resolved implementations inside extensions modules.";
const char kRegistering[] = "Registering module from file 'module-steam.dll'";

class ModulesTest : public ServicesTest {
protected:
    // The base teardown runs first and shuts the modules down. Only then is the mode cleared, so a
    // mode left by one test cannot reach the next test's load.
    void TearDown() override {
        ServicesTest::TearDown();
        SetModuleMode(nullptr);
    }
    // A null mode removes the variable. On Windows, _putenv_s with an empty value deletes it,
    // which matches unsetenv on other systems.
    static void SetModuleMode(const char* mode) {
#ifdef _WIN32
        _putenv_s("ORVEK_TEST_MODULE", mode ? mode : "");
#else
        if (mode) {
            setenv("ORVEK_TEST_MODULE", mode, 1);
        } else {
            unsetenv("ORVEK_TEST_MODULE");
        }
#endif
    }
    // Puts a library beside the game under the platform module's name.
    void PlaceModule(const char* library) {
        // overwrite_existing lets one test place the module again without removing the earlier
        // copy first.
        std::filesystem::copy_file(library, Path("res/module-steam.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The features and the mode are both set before the load, because the cases show that which
    // modules register, and how the test module behaves, depend on them.
    void Start(const char* features, const char* module_mode) {
        SetFeatures(features);
        SetModuleMode(module_mode);
        OVI_LoadExtensionModules();
    }
};

#ifndef _WIN32  // under Wine the end-to-end runs load the module (tests/e2e/services.cmake)

TEST_F(ModulesTest, ResolutionFollowsTheModuleListAndReportsEveryFailure) {
    const std::string ok = ORVEK_TEST_MODULE_FILE;
    const std::string no_export = ORVEK_TEST_NOT_A_MODULE_FILE;
    // Each case gives the feature string, the library to place (nullptr places nothing), the
    // module mode, and the full expected logs and popups in order.
    const struct Case {
        const char* features;
        const std::string* library;  // placed as module-steam.dll, or none
        const char* mode;
        std::vector<std::string> logs;
        std::vector<std::string> popups;
    } cases[] = {
        {"NO_SOUND", &ok, "", {kResolving, kInitializing}, {}},
        {"STEAM", nullptr, "", {kRegistering, kResolving, kInitializing},
         {"Unable to load module 'module-steam.dll'.", "Unable to load module 'module-steam.dll' interface."}},
        {"STEAM", &ok, "",
         {kRegistering, "test-module: initialize", kResolving,
          "Using Leaderboards implementation from module 'Test Steam Module'",
          "Using Achievements implementation from module 'Test Steam Module'",
          "Using Notification implementation from module 'Test Steam Module'", kInitializing,
          "test-module: implementation initialized", "test-module: implementation initialized",
          "test-module: implementation initialized"},
         {}},
        {"STEAM REGISTER_FOR_LOCAL_NOTIFICATIONS_ON_LAUNCH", &ok, "",
         {kRegistering, "test-module: initialize", kResolving,
          "Using Leaderboards implementation from module 'Test Steam Module'",
          "Using Achievements implementation from module 'Test Steam Module'",
          "Using Notification implementation from module 'Test Steam Module'", kInitializing,
          "test-module: implementation initialized", "test-module: implementation initialized",
          "test-module: implementation initialized", "test-module: register for notifications"},
         {}},
        {"STEAM SIMULATED_LEADERBOARDS", &ok, "",
         {kRegistering, "test-module: initialize", kResolving,
          "Using Leaderboards implementation from module 'Local Fallbacks'",
          "Using Achievements implementation from module 'Test Steam Module'",
          "Using Notification implementation from module 'Test Steam Module'", kInitializing,
          "test-module: implementation initialized", "test-module: implementation initialized"},
         {}},
        {"STEAM", &ok, "version2", {kRegistering, kResolving, kInitializing},
         {"Module 'module-steam.dll' interface version mismatch. (2 != 1)"}},
        {"STEAM", &ok, "null", {kRegistering, kResolving, kInitializing},
         {"Call to module 'module-steam.dll' interface 'OV_GetExtensionModuleInterface' returned null.",
          "Unable to load module 'module-steam.dll' interface."}},
        {"STEAM", &no_export, "", {kRegistering, kResolving, kInitializing},
         {"Unable to get module 'module-steam.dll' interface 'OV_GetExtensionModuleInterface'.",
          "Unable to load module 'module-steam.dll' interface."}},
        {"STEAM", &ok, "fail-init", {kRegistering, "test-module: initialize", kResolving, kInitializing},
         {"Failed to initialize extension 'Test Steam Module'"}},
        {"SIMULATED_SOCIAL;LOCAL_LEADERBOARDS,SIMULATED_CLOUD", nullptr, "",
         {kResolving, "Using Cloud implementation from module 'Local Fallbacks'",
          "Using Leaderboards implementation from module 'Local Fallbacks'",
          "Using Social implementation from module 'Local Fallbacks'", kInitializing},
         {}},
    };
    // The cases run in one process, so each one clears the file, the recorder and the module list.
    // Otherwise a library or a log line from the previous case would leak in. With "NO_SOUND" the
    // module file is present but never registered, because only STEAM asks for it. The last case
    // shows that spaces, semicolons and commas all separate features.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.features) + " / " + (c.library ? *c.library : "no file") + " / " + c.mode);
        // Removing first is what makes the nullptr cases real "no file" runs after a case that
        // copied the library.
        std::filesystem::remove(Path("res/module-steam.dll"));
        if (c.library) PlaceModule(c.library->c_str());
        recorder_->Clear();
        Start(c.features, c.mode);
        EXPECT_EQ(Logs(), c.logs);
        EXPECT_EQ(Popups(), c.popups);
        // Every failure in the table is reported as a warning popup, never at another level.
        for (const fstest::Report& popup : recorder_->popups) EXPECT_EQ(popup.level, OV_LOG_WARNING);
        // Without this shutdown the next case would load on top of a module list that is still
        // filled.
        OVI_ShutdownExtensionModules();
    }
}

// Once the STEAM module is loaded, ov->Leaderboards and ov->Achievements forward to it. The
// engine's own log line is written before each module line.
TEST_F(ModulesTest, TheModulesLeaderboardsAreReachedThroughTheSubTable) {
    PlaceModule(ORVEK_TEST_MODULE_FILE);
    Start("STEAM", "");
    ASSERT_EQ(OVI_ExtensionModuleCount(), 3);
    recorder_->Clear();
    ovScore score = servicestest::Score(77, {1, 2, 3});
    ov->Leaderboards->SubmitScore(score, "board");
    EXPECT_TRUE(ov->Leaderboards->RequestScoresAroundUser(0, 5, 0, "board"));
    EXPECT_STREQ(ov->Leaderboards->GetPlayerId(0), "MODULE_PLAYER");
    // The module reports a user who is already logged in, so Login answers 2 without calling the
    // module, and no log line appears.
    EXPECT_EQ(ov->Leaderboards->Login(0), 2);  // logged in already: not forwarded
    ov->Achievements->UnlockAchievement("WIN", 3);
    EXPECT_EQ(ov->Achievements->Entry4(41), 42);
    const std::vector<std::string> expected = {
        "Submitting score of 77 points to category 'board'",
        "test-module: submit to 'board' 77 points",
        "test-module: submitted data byte 187 = 0, size 3",
        "Requesting 5 scores around user #0 for category 'board'",
        "test-module: around user in 'board' player 0",
        "test-module: request from 'board' first 1 count 5 scope 0",
        "test-module: unlock 'WIN' 3",
    };
    EXPECT_EQ(Logs(), expected);

    recorder_->Clear();
    // Shutting down calls the module's shutdown and then destroys it. After that the leaderboard
    // table no longer reaches any module, so RequestScores fails.
    OVI_ShutdownExtensionModules();
    EXPECT_EQ(Logs(), (std::vector<std::string>{"test-module: shutdown", "test-module: destroyed with flags 1"}));
    EXPECT_EQ(OVI_ExtensionModuleCount(), 0);
    EXPECT_FALSE(ov->Leaderboards->RequestScores(1, 5, 0, "board"));
}

// The step is 0.25 s, which the module logs as 250 ms. In "pausing" mode the module holds the
// game, so the services clock returns a step of 0, and the module also logs 0 ms.
TEST_F(ModulesTest, AModuleHoldingTheGameStopsTheServicesClock) {
    PlaceModule(ORVEK_TEST_MODULE_FILE);
    const struct {
        const char* mode;
        float expected_step;
        const char* module_log;
    } cases[] = {{"", 0.25f, "test-module: update 250 ms"}, {"pausing", 0.0f, "test-module: update 0 ms"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Start("STEAM", c.mode);
        recorder_->Clear();
        EXPECT_EQ(OVI_UpdateExtensionModules(0.25f), c.expected_step);
        EXPECT_EQ(Logs(), std::vector<std::string>{c.module_log});
        OVI_ShutdownExtensionModules();
    }
}

// SIMULATED_LEADERBOARDS makes the local fallbacks answer GetPlayerOnlineID, while the module
// still answers its own echo and the notification command.
TEST_F(ModulesTest, CommandsAreOfferedToTheModulesInListOrder) {
    PlaceModule(ORVEK_TEST_MODULE_FILE);
    Start("STEAM SIMULATED_LEADERBOARDS", "");
    const struct {
        const char* command;
        const char* parameters;
        bool answered;
        const char* result;
    } cases[] = {
        {"TestModuleEcho", "abc", true, "echo:abc"},
        {"GetPlayerOnlineID", "", true, "SimulatedPlayer"},
        {"NoSuchCommand", "", false, nullptr},
        {"SetLocalNotification", "Title;Body", true, nullptr},  // the module's notifications
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Starting with a non-null marker proves that the call writes the result even when it
        // returns nullptr, including for an unknown command.
        const char* result = "untouched";
        EXPECT_EQ(OVI_ServicesCommand(c.command, c.parameters, &result), c.answered);
        if (c.result) {
            EXPECT_STREQ(result, c.result);
        } else {
            EXPECT_EQ(result, nullptr);
        }
    }
    // The two-piece argument reaches the module with an empty sound and the value 5, the same
    // defaults the split test below records.
    EXPECT_EQ(recorder_->Logged("test-module: notification 'Title' 'Body' '' 5"), 1);
}

#endif  // _WIN32

// Turns each notification call into one string, so that a test can compare the exact argument
// split: the three texts and the number are joined with '|'.
class RecordingNotifications : public NotificationImplementation {
public:
    void RegisterForNotifications() override { calls.push_back("register"); }
    void RemoveAllLocalNotifications() override { calls.push_back("remove all"); }
    void SetLocalNotification(const char* a, const char* b, const char* c, int32_t value) override {
        calls.push_back(std::string(a) + "|" + b + "|" + c + "|" + std::to_string(value));
    }
    std::vector<std::string> calls;
};

TEST_F(ModulesTest, NotificationCommandsSplitTheirArgument) {
    RecordingNotifications notifications;
    // The recorder is installed straight into the service table, so the command path is tested
    // without loading any module.
    ovServices.notification = &notifications;
    const char* result = "untouched";
    EXPECT_TRUE(OVI_ServicesCommand("SetLocalNotification", "Title;Body;sound.wav;30", &result));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(OVI_ServicesCommand("SetLocalNotification", "Title;Body", &result));
    EXPECT_TRUE(OVI_ServicesCommand("SetLocalNotification", "a;b;c;d;e", &result));
    EXPECT_TRUE(OVI_ServicesCommand("RemoveAllLocalNotifications", nullptr, &result));
    // With two pieces the sound is empty and the value is 5. Five pieces record as 'a|b|c|0'. A
    // null parameter string is accepted by RemoveAllLocalNotifications.
    const std::vector<std::string> expected = {"Title|Body|sound.wav|30", "Title|Body||5", "a|b|c|0", "remove all"};
    EXPECT_EQ(notifications.calls, expected);
    // notifications is a local, so the table must not keep a pointer to it after the test returns.
    ovServices.notification = nullptr;
}

}  // namespace

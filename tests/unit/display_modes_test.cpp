// The display mode choice before the window exists, the supported test, orientation and override,
// ReinitializeWithParameters and the applying of a pending change at the start of a frame.
#include <algorithm>
#include <cstring>

#include "base/api_slots.h"
#include "base/automation.h"
#include "core/boot.h"
#include "display_test_support.h"
#include "base/engine.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "render/view.h"

using display_test::DisplayTest;
using display_test::Features;
using display_test::Lines;

namespace {

// Tests how the display code picks, checks and applies screen modes through the DisplayTest
// fixture, which sets the global engine, view, configuration and display records before each call
// and reads them back afterwards, along with the recording renderer, the captured log lines and
// the events the program received. A table of cases runs OVI_SelectOptimalResolution over
// different lists, desktop, native and forced sizes. Other tests cover OVI_IsResolutionSupported,
// the parameter check with the program, orientation and override, and reinitialization.
// Reinitialization is checked in two steps: OV_ReinitializeWithParameters sets the request and
// marks it pending, and OVI_ApplyReinitialize then carries it out, either by a quick mode change
// or by shutting down and restarting the renderer and window.
struct ChoiceCase {
    const char* name;
    const char* list;
    bool windowed;
    int32_t desktop_width, desktop_height;
    int32_t native_width, native_height;
    // nullptr leaves no variant forced; otherwise the name is stored in the configuration.
    const char* forced_variant;
    int32_t forced_width, forced_height;  // 0: no forced resolution
    // The fake renderer's answer to every size it is asked about.
    bool renderer_supports_all;
    // The return value expected from OVI_SelectOptimalResolution.
    bool chosen;
    int32_t width, height;  // the request afterwards
    // Text expected inside one captured log line; nullptr skips this check.
    const char* logged;
};

// Worked example for the third row: the desktop aspect is 1920/1080 = 1.78. The entry 1024x768 is
// 1.33 and 1600x900 is 1.78, so the second entry wins. In the second row, 1920x1080 is larger than
// the largest window the supported test accepts on this desktop (1870x1010), so 1600x900 is
// picked.
const ChoiceCase kChoices[] = {
    // 1280x720 has the desktop's aspect exactly, but lies within 0.03 of the first entry's.
    {"closest aspect, first of near ties", "1366x768,1280x720", false, 1920, 1080, 0, 0, nullptr, 0, 0, true, true,
     1366, 768, "Closest supported aspect ratio is 1366x768 (aspect 1.78 vs desktop 1.78)"},
    {"window must leave room for frame and task bar", "1920x1080,1600x900", true, 1920, 1080, 0, 0, nullptr, 0, 0,
     true, true, 1600, 900, "Closest supported aspect ratio is 1600x900"},
    {"closer aspect wins over list order", "1024x768,1600x900", true, 1920, 1080, 0, 0, nullptr, 0, 0, true, true,
     1600, 900, "Closest supported aspect ratio is 1600x900"},
    {"forced resolution", "1366x768", false, 1920, 1080, 0, 0, nullptr, 1024, 600, true, true, 1024, 600,
     "Selected 1024x600. (forced)"},
    {"native entry", "*", true, 1920, 1080, 1280, 720, nullptr, 0, 0, false, true, 1280, 720,
     "Closest supported aspect ratio is 1280x720"},
    {"unknown native size in full screen takes the desktop", "*", false, 1920, 1080, 0, 0, nullptr, 0, 0, false, true,
     1920, 1080, "Selecting desktop resolution for fullscreen."},
    {"forced variant on an unknown screen uses the platform's usual size", "*", true, 1920, 1080, 0, 0, "IOS/SMALL", 0,
     0, false, true, 960, 640, "Device screen size not set. Using typical fallback resolution 960x640."},
    {"window: the smallest entry as last choice", "3000x2000,2560x1600", true, 1920, 1080, 0, 0, nullptr, 0, 0, false,
     true, 2560, 1600, "Trying to select the smallest possible resolution."},
    {"nothing fits and no desktop", "3000x2000", false, 0, 0, 0, 0, nullptr, 0, 0, false, false, 640, 480,
     "[WARNING] No resolution found in OVI_SelectOptimalResolution!"},
    {"empty list", "", false, 1920, 1080, 0, 0, nullptr, 0, 0, true, false, 640, 480, nullptr},
};

// Joins the display fixture with gtest's parameter interface so that each kChoices row runs as its
// own test.
class ResolutionChoice : public DisplayTest, public ::testing::WithParamInterface<ChoiceCase> {};

}  // namespace

TEST_P(ResolutionChoice, PicksTheExpectedMode) {
    const ChoiceCase& c = GetParam();
    SetResolutions(c.list);
    // Field order as used here: native width and height, a third field left at 0, then desktop
    // width and height.
    ovView.screen = {c.native_width, c.native_height, 0, c.desktop_width, c.desktop_height};
    // The configuration field is a plain char*, so the table's literal is cast.
    ovConfig.forced_variant = const_cast<char*>(c.forced_variant);
    // A zero width means the row forces nothing; ForceResolution also sets the override size.
    if (c.forced_width) ForceResolution(c.forced_width, c.forced_height);
    renderer.supports_all = c.renderer_supports_all;
    // A known 640x480 starting request, so rows that choose nothing can show that the request
    // stayed as it was.
    ovEngine.requested.width = 640;
    ovEngine.requested.height = 480;

    // On failure the whole captured log is printed to show which branch was taken.
    EXPECT_EQ(OVI_SelectOptimalResolution(c.windowed, false), c.chosen) << AllLines();
    EXPECT_EQ(ovEngine.requested.width, c.width);
    EXPECT_EQ(ovEngine.requested.height, c.height);
    // The windowed flag is checked only when a mode was chosen.
    if (c.chosen) {
        EXPECT_EQ(ovEngine.requested.windowed, c.windowed ? 1 : 0);
    }
    if (c.logged) {
        EXPECT_TRUE(Logged(c.logged)) << AllLines();
    }
}

// Runs each kChoices row and builds the test name from its name field. Characters other than
// letters and digits become underscores, because gtest names allow only those.
INSTANTIATE_TEST_SUITE_P(Display, ResolutionChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127.
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST_F(DisplayTest, SupportedTestFollowsDesktopFeaturesForcingAndTheRenderer) {
    struct Case {
        int32_t width, height;
        bool windowed;
        bool free_resolution;
        bool desktop_known;
        bool forced_variant;
        bool renderer_says;
        bool expected;
        bool renderer_asked;
    };
    // Columns after the size and windowed flag: FREE_RESOLUTION feature, desktop known, forced
    // variant, renderer answer, expected result, renderer asked. Zero width or height is refused
    // before anything else, even with a forced variant (second row). The largest accepted window
    // is 50 by 70 pixels under the desktop size.
    const Case cases[] = {
        {0, 600, true, false, true, false, true, false, false},
        {800, 0, false, false, true, true, true, false, false},
        {1870, 1010, true, false, true, false, false, true, false},   // the largest window
        {1871, 1010, true, false, true, false, true, false, false},
        {1870, 1011, true, false, true, false, true, false, false},
        {1920, 1080, true, false, true, false, true, false, false},   // desktop size needs FREE_RESOLUTION
        {1920, 1080, true, true, true, false, false, true, false},
        {1920, 1080, false, false, true, false, false, true, false},  // full screen at desktop size
        {1366, 768, false, false, true, false, false, false, true},   // other full-screen sizes: the renderer
        {1366, 768, false, false, true, false, true, true, true},
        {2500, 2000, true, false, false, false, true, true, true},    // unknown desktop: the renderer
        {5000, 5000, false, false, true, true, false, true, false},   // forced variant takes anything
    };
    for (const Case& c : cases) {
        // Features, renderer record and log are cleared for each case, so asked and logged reflect
        // this call alone.
        Features().clear();
        if (c.free_resolution) Features().insert("FREE_RESOLUTION");
        ovView.screen.desktop_width = c.desktop_known ? 1920 : 0;
        ovView.screen.desktop_height = c.desktop_known ? 1080 : 0;
        // Static and non-const so that the char* stored in the configuration stays valid and
        // matches the field's type; the pointer is cleared after the loop.
        static char variant[] = "WINDOWS";
        ovConfig.forced_variant = c.forced_variant ? variant : nullptr;
        renderer.supports_all = c.renderer_says;
        renderer.asked.clear();
        Lines().clear();
        EXPECT_EQ(OVI_IsResolutionSupported(c.width, c.height, c.windowed), c.expected)
            << c.width << "x" << c.height << " windowed=" << c.windowed;
        EXPECT_EQ(!renderer.asked.empty(), c.renderer_asked) << c.width << "x" << c.height;
        // A size the renderer had to approve is logged only when the renderer accepted it.
        if (c.renderer_asked && c.expected) {
            EXPECT_TRUE(Logged("[SYSTEM] Requested resolution"));
        }
    }
    ovConfig.forced_variant = nullptr;
    // With a forced resolution only that exact size passes, even though the renderer refuses
    // everything: 1001x700 fails.
    ForceResolution(1000, 700);
    renderer.supports_all = false;
    EXPECT_TRUE(OVI_IsResolutionSupported(1000, 700, false));
    EXPECT_FALSE(OVI_IsResolutionSupported(1001, 700, false));
}

TEST_F(DisplayTest, ParameterCheckLetsTheProgramAskAndWritesTheChoiceBack) {
    // The program asks for a supported window size itself; FREE_RESOLUTION lets it have it.
    Features().insert("FREE_RESOLUTION");
    SetResolutions("1280x720");
    descriptor_.parameters.width = 1000;
    descriptor_.parameters.height = 700;
    descriptor_.parameters.windowed = 1;
    // Sends OV_EVENT_PARAMETER_CHECK to the program (the first received event), then takes the
    // descriptor's size into both current and requested.
    OVI_CheckParametersWithProgram();
    EXPECT_EQ(ovEngine.current.width, 1000);
    EXPECT_EQ(ovEngine.requested.height, 700);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].word[0], OV_EVENT_PARAMETER_CHECK);

    // Too large for a window: the list decides and the descriptor learns the result.
    Lines().clear();
    // 2500x1500 exceeds the 1870x1010 limit for a window, so the only list entry, 1280x720, is
    // picked and copied back into the descriptor.
    descriptor_.parameters.width = 2500;
    descriptor_.parameters.height = 1500;
    OVI_CheckParametersWithProgram();
    EXPECT_TRUE(Logged("Resolution is not supported, falling back to autoselected resolution for this run."));
    EXPECT_EQ(descriptor_.parameters.width, 1280);
    EXPECT_EQ(descriptor_.parameters.height, 720);
    EXPECT_EQ(ovEngine.current.width, 1280);
}

// The reference size 600x800 is taller than wide and the program orientation comes out portrait.
// The override size 1024x768 is wider than tall and becomes the native size with a landscape
// native orientation.
TEST_F(DisplayTest, OrientationAndOverride) {
    // A program without a size takes the override source; the native size follows the descriptor.
    ovConfig.override_width = 1024;
    ovConfig.override_height = 768;
    descriptor_.parameters.width = 0;
    descriptor_.parameters.height = 0;
    descriptor_.parameters.reference_width = 600;
    descriptor_.parameters.reference_height = 800;
    OVI_ApplyOrientationAndParameterOverride();
    EXPECT_TRUE(Logged("Important parameter is 0: width=0 height=0 override=0. Forcing override.")) << AllLines();
    EXPECT_TRUE(Logged("Parameters after override: width=1024 height=768 override=0."));
    EXPECT_EQ(ovDisplay.orientation, OV_ORIENTATION_PORTRAIT);
    EXPECT_EQ(ovDisplay.allowed_orientation_mask, 3);
    EXPECT_EQ(ovView.screen.native_width, 1024);
    EXPECT_EQ(ovView.screen.native_orientation, OV_ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_TRUE(Logged("Program orientation: PORTRAIT."));
    EXPECT_TRUE(Logged("Native device screen buffer orientation: LANDSCAPE."));

    // A forced resolution keeps the native size it set.
    ForceResolution(720, 1280);
    ovView.screen.native_width = ovView.screen.native_height = 0;
    descriptor_.parameters.reference_width = 0;
    descriptor_.parameters.reference_height = 0;
    descriptor_.parameters.width = 720;
    descriptor_.parameters.height = 1280;
    OVI_ApplyOrientationAndParameterOverride();
    EXPECT_EQ(ovDisplay.orientation, OV_ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(ovView.screen.native_width, 720);
    EXPECT_EQ(ovView.screen.native_orientation, OV_ORIENTATION_PORTRAIT);
}

TEST_F(DisplayTest, ReinitializeAcceptsAndRefusesRequests) {
    SetResolutions("1024x768,1600x900");
    // Starting from the descriptor's parameters keeps every field except size and windowed as the
    // program set them.
    ovParameters asked = descriptor_.parameters;

    // Accepted: pending, and the failure count starts over.
    ovDisplay.failed_reinitializations = 2;
    asked.width = 1024;
    asked.height = 768;
    asked.windowed = 1;
    EXPECT_TRUE(OV_ReinitializeWithParameters(asked));
    EXPECT_TRUE(OVI_ReinitializePending());
    EXPECT_EQ(ovDisplay.failed_reinitializations, 0);
    EXPECT_TRUE(Logged("[SYSTEM] Attempting to reinitialize with parameters: 1024x768 windowed=1"));
    // The asked 1024x768 has aspect 1.33; 1600x900 has the desktop's 1.78.
    EXPECT_TRUE(Logged("Resolution 1600x900 is supported by device."));
    EXPECT_EQ(ovEngine.requested.width, 1600);  // without FREE_RESOLUTION the list chooses (closest aspect)

    // Refused: the only entry is too large for a window; the old request comes back.
    ovDisplay.reinitialize_pending = false;
    SetResolutions("3000x2000");
    asked.windowed = 1;
    asked.width = 3000;
    asked.height = 2000;
    Lines().clear();
    EXPECT_FALSE(OV_ReinitializeWithParameters(asked));
    EXPECT_TRUE(Logged("[WARNING] Requested resolution 3000x2000 (windowed=1) not available.")) << AllLines();
    EXPECT_FALSE(OVI_ReinitializePending());
    EXPECT_EQ(ovDisplay.failed_reinitializations, 1);
    // On refusal the request falls back to the current mode in all three fields.
    EXPECT_EQ(ovEngine.requested.width, ovEngine.current.width);
    EXPECT_EQ(ovEngine.requested.height, ovEngine.current.height);
    EXPECT_EQ(ovEngine.requested.windowed, ovEngine.current.windowed);
    // Each further refusal adds one more to the failure count.
    EXPECT_FALSE(OV_ReinitializeWithParameters(asked));
    EXPECT_EQ(ovDisplay.failed_reinitializations, 2);

    // All resolutions allowed: any window goes.
    EXPECT_EQ(OV_Command("Hacks", "AllowAllResolutions"), nullptr);
    EXPECT_TRUE(OV_ReinitializeWithParameters(asked));
    EXPECT_TRUE(Logged("[SYSTEM] Allowing all resolutions."));
    EXPECT_EQ(ovEngine.requested.width, 3000);

    // No renderer: refused without counting.
    ovRender.implementation = nullptr;
    EXPECT_FALSE(OV_ReinitializeWithParameters(asked));
    EXPECT_EQ(ovDisplay.failed_reinitializations, 2);
}

// A forced resolution overrides the asked size and mode, yet the call still succeeds with the
// forced values as the request.
TEST_F(DisplayTest, ForcedResolutionPinsReinitialization) {
    SetResolutions("1280x720");
    ForceResolution(1024, 600);
    ovParameters asked = descriptor_.parameters;
    asked.width = 1920;
    asked.height = 1080;
    asked.windowed = 0;
    EXPECT_TRUE(OV_ReinitializeWithParameters(asked));
    EXPECT_TRUE(Logged("[WARNING] ReinitializeWithParameters - Forcing resolution to 1024x600 based on developer.xml."));
    EXPECT_TRUE(Logged("[WARNING] ReinitializeWithParameters - Forcing screen mode to windowed because force_resolution "
                       "is set in developer.xml."));
    EXPECT_EQ(ovEngine.requested.width, 1024);
    EXPECT_EQ(ovEngine.requested.height, 600);
    EXPECT_EQ(ovEngine.requested.windowed, 1);
}

TEST_F(DisplayTest, ApplyUsesTheQuickChangeAndTellsTheProgram) {
    ovEngine.current.width = 800;
    ovEngine.current.height = 600;
    ovEngine.current.windowed = 1;
    // The request starts as a copy of current so that only the fields set below differ.
    ovEngine.requested = ovEngine.current;
    ovEngine.requested.width = 600;  // full screen this small runs as a window
    ovEngine.requested.height = 400;
    ovEngine.requested.windowed = 0;
    // Key states are set before applying so that the test can see the change reset them to 0.
    ov->SetKeyState(65, 1);
    ov->SetKeyState(512, 1);
    ovDisplay.reinitialize_pending = true;

    // The quick path makes one ChangeDisplayMode call and no Initialize call, then updates
    // current, the descriptor and the native screen size to the new mode.
    OVI_ApplyReinitialize();
    EXPECT_FALSE(OVI_ReinitializePending());
    EXPECT_TRUE(Logged("[SYSTEM] Applying ReInit: 800x600 (w) -> 600x400 (w)")) << AllLines();
    ASSERT_EQ(renderer.changes.size(), 1u);
    EXPECT_EQ(renderer.changes[0], (std::vector<int32_t>{600, 400, 1}));
    EXPECT_TRUE(renderer.initialized.empty());
    EXPECT_EQ(ovEngine.current.width, 600);
    EXPECT_EQ(descriptor_.parameters.width, 600);
    EXPECT_EQ(descriptor_.parameters.height, 400);
    EXPECT_EQ(ovView.screen.native_width, 600);
    EXPECT_EQ(ovView.screen.native_height, 400);
    EXPECT_EQ(ov->GetKeyState(65), 0);
    EXPECT_EQ(ov->GetKeyState(512), 0);

    // The program hears OV_EVENT_REINITIALIZATION with second word 0 and then 1 around the change,
    // and then OV_EVENT_NEW_SIZE.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].word[0], OV_EVENT_REINITIALIZATION);
    EXPECT_EQ(received[0].word[1], 0);
    EXPECT_EQ(received[1].word[0], OV_EVENT_REINITIALIZATION);
    EXPECT_EQ(received[1].word[1], 1);
    EXPECT_EQ(received[2].word[0], OV_EVENT_NEW_SIZE);
    // The new size is packed with the width in the low 16 bits: 600 | (400 << 16) = 600 + 26214400
    // = 26215000.
    EXPECT_EQ(received[2].word[1], static_cast<ovEventWord>(600 | (400 << 16)));

    // The same mode again changes nothing.
    received.clear();
    ovDisplay.reinitialize_pending = true;
    OVI_ApplyReinitialize();
    EXPECT_EQ(renderer.changes.size(), 1u);
    EXPECT_TRUE(received.empty());
}

TEST_F(DisplayTest, FailedQuickChangeRestartsRendererAndWindow) {
    // Makes ChangeDisplayMode report failure, which forces the full shutdown and restart path.
    renderer.quick_change_works = false;
    ovEngine.current.width = 800;
    ovEngine.current.height = 600;
    ovEngine.current.windowed = 1;
    ovEngine.requested = ovEngine.current;
    ovEngine.requested.width = 1024;
    ovEngine.requested.height = 768;
    ovView.screen.native_width = 800;
    ovView.screen.native_height = 600;
    ovDisplay.reinitialize_pending = true;
    // A render target that exists before the change, so the test can see it reported lost during
    // the restart.
    ovBitmap* target = ov->CreateBitmap("lost-target", 8, 8, OV_BITMAP_RENDER_TARGET);
    ASSERT_NE(target, nullptr);

    OVI_ApplyReinitialize();
    EXPECT_TRUE(Logged("[SYSTEM] Unable to do quick reinit. Doing full shutdown and init.")) << AllLines();
    // The target was recreated empty: the program hears of it after the restart and again before
    // the new size, as with every size change.
    std::vector<ovEventWord> types;
    for (const auto& event : received) {
        types.push_back(event.word[0]);
        if (event.word[0] == OV_EVENT_RENDER_TARGET_LOST) {
            // The second word of each lost event carries the bitmap's address.
            EXPECT_EQ(event.word[1], reinterpret_cast<ovEventWord>(target));
        }
    }
    EXPECT_EQ(types, (std::vector<ovEventWord>{OV_EVENT_REINITIALIZATION, OV_EVENT_RENDER_TARGET_LOST,
                                               OV_EVENT_REINITIALIZATION, OV_EVENT_RENDER_TARGET_LOST,
                                               OV_EVENT_NEW_SIZE}));
    // The bitmap is released and the lost events removed, so the remaining three events can be
    // checked by index.
    ov->ReleaseBitmap(target);
    received.erase(std::remove_if(received.begin(), received.end(),
                                  [](const auto& event) { return event.word[0] == OV_EVENT_RENDER_TARGET_LOST; }),
                   received.end());
    // Exactly one shutdown and one Initialize call. The windowed flag 1 comes from current,
    // because only the size was changed in the request.
    EXPECT_EQ(renderer.shutdowns, 1);
    ASSERT_EQ(renderer.initialized.size(), 1u);
    EXPECT_EQ(renderer.initialized[0], (std::vector<int32_t>{1024, 768, 1}));
    EXPECT_TRUE(ovRender.ready);
    // The restart created a new window and the context points at it.
    EXPECT_NE(ovEngine.window, nullptr);
    EXPECT_EQ(ovEngine.context.window, ovEngine.window);
    // The screen follows the new mode on this path as well.
    EXPECT_EQ(ovView.screen.native_width, 1024);
    EXPECT_EQ(ovView.screen.native_height, 768);
    EXPECT_EQ(descriptor_.parameters.width, 1024);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].word[0], OV_EVENT_NEW_SIZE);
    EXPECT_EQ(received[2].word[1], static_cast<ovEventWord>(1024 | (768 << 16)));
    // A successful restart must not ask the engine to quit.
    EXPECT_FALSE(ovEngine.quit_requested.load());

    // The restart left a live renderer and window. TearDown only puts saved values back, so both
    // are closed here.
    OVI_RendererShutdown();
    OVI_DestroyAppWindow();
}

namespace {
// A program that states its reference size and full screen only when asked in the parameter check.
ovEventWord OV_CALL SetReferenceOnCheck(ovEventWord type, ovEventWord, ovEventWord w2, ovEventWord, ovEventWord,
                                        ovEventWord, ovEventWord, ovEventWord) {
    // Only the parameter check is answered; every other event is ignored and returns 0.
    if (type == OV_EVENT_PARAMETER_CHECK) {
        // The second word carries a pointer to the parameters under check, so writes through it
        // reach what the engine keeps, as the next test checks.
        auto* parameters = reinterpret_cast<ovParameters*>(w2);
        parameters->reference_width = 1024;
        parameters->reference_height = 768;
        parameters->windowed = 0;
    }
    return 0;
}
}  // namespace

TEST_F(DisplayTest, ParameterCheckKeepsWhatTheProgramChanged) {
    descriptor_.event = SetReferenceOnCheck;
    descriptor_.parameters.width = descriptor_.parameters.height = 0;
    descriptor_.parameters.windowed = 1;
    // With "*" and a screen whose native size is unknown, the reference size the program sets in
    // the check becomes the mode.
    SetResolutions("*");
    renderer.supports_all = true;

    OVI_CheckParametersWithProgram();
    // The reference size and full screen set inside the callback end up in current.
    EXPECT_EQ(ovEngine.current.reference_width, 1024);
    EXPECT_EQ(ovEngine.current.reference_height, 768);
    EXPECT_EQ(ovEngine.current.windowed, 0);
    // "*" on a screen of unknown size stands for the reference size.
    EXPECT_TRUE(Logged("Device screen size not set. Using typical fallback resolution 1024x768.")) << AllLines();
    EXPECT_EQ(descriptor_.parameters.width, 1024);
    EXPECT_EQ(descriptor_.parameters.height, 768);

    // Unattended runs start windowed; with no size known anywhere they get a plain 800x600 window.
    ovAutomationSettings saved = OVI_Automation();
    OVI_SetAutomation({true, 0, true});
    descriptor_.event = nullptr;
    // A descriptor with no size, no reference size and no event handler, so no size is known
    // anywhere.
    descriptor_.parameters = {};
    OVI_CheckParametersWithProgram();
    OVI_SetAutomation(saved);
    EXPECT_TRUE(Logged("Automation: starting windowed.")) << AllLines();
    // Selection fails, and the start still gets a windowed 800x600 mode.
    EXPECT_TRUE(Logged("[WARNING] No resolution found in OVI_SelectOptimalResolution!"));
    EXPECT_EQ(ovEngine.current.width, 800);
    EXPECT_EQ(ovEngine.current.height, 600);
    EXPECT_EQ(ovEngine.current.windowed, 1);
}

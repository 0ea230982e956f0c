// Autoscaling, the overlay zoom and its commands, the base transform (checked against the pointer
// mapping that has to undo it) and the borders.
#include <cmath>
#include <limits>

#include "base/api_slots.h"
#include "display_test_support.h"
#include "base/engine.h"
#include "platform/window_messages.h"
#include "render/view.h"

using display_test::DisplayTest;
using display_test::Features;
using display_test::Lines;

namespace {

// Tests the view arithmetic. OVI_SetUpAutoscale fits the program's reference size onto the native
// screen and then rewrites the descriptor size to the reference size, so later calls work in
// reference coordinates. OVI_SetOverlayZoom and OVI_UpdateZoomOffsets set a zoom factor and the
// offsets that centre it. OVI_BaseTransform combines both into a 4x4 matrix, read here as rows,
// with the translation in elements 3 and 7; OVI_MapPointToProgram is checked to turn screen points
// back into program points. OVI_DrawBorders is checked with the drawing slots swapped for
// recorders that store each rectangle and the colour in use.
struct AutoscaleCase {
    const char* name;
    int32_t reference_width, reference_height;
    int32_t screen_width, screen_height;
    // Adds the AUTOSCALE_RETAIN_ASPECT_RATIO feature before the set-up.
    bool retain_aspect;
    // The expected autoscale flag after the set-up.
    bool on;
    float scale_x, scale_y;
    float offset_x, offset_y;
    // Text expected inside one captured log line; nullptr skips this check.
    const char* logged;
};

// Worked numbers: stretch gives 1920/1024 = 1.875 and 1080/768 = 1.40625. Keeping the aspect takes
// the smaller scale for both axes, giving a 1440-wide area and an offset of (1920-1440)/2 = 240.
// In letterbox the smaller scale is 1, so the offset is (1024-600)/2 = 212. In portrait the scale
// is 1080/1024 = 1.0546875, the width is 810 and the offset is (1920-810)/2 = 555.
const AutoscaleCase kAutoscale[] = {
    {"stretch", 1024, 768, 1920, 1080, false, true, 1.875f, 1.40625f, 0.0f, 0.0f, "[SYSTEM] Scale x=1.88 y=1.41"},
    {"retain aspect ratio", 1024, 768, 1920, 1080, true, true, 1.40625f, 1.40625f, 240.0f, 0.0f,
     "[SYSTEM] Offset x=240.00 y=0.00"},
    {"letterbox", 1280, 600, 1280, 1024, true, true, 1.0f, 1.0f, 0.0f, 212.0f, nullptr},
    // A portrait program on a landscape screen is fitted onto the screen as it stands.
    {"portrait reference on a landscape screen", 768, 1024, 1920, 1080, true, true, 1.0546875f, 1.0546875f, 555.0f,
     0.0f, nullptr},
    {"reference equals screen", 1920, 1080, 1920, 1080, false, false, 1.0f, 1.0f, 0.0f, 0.0f,
     "[SYSTEM] Target resolution matches source, no need for scaling."},
    {"no reference size", 0, 0, 1920, 1080, false, false, 1.0f, 1.0f, 0.0f, 0.0f,
     "[WARNING] AUTOSCALE needs reference_resolution; autoscaling is off."},
};

// Joins the display fixture with gtest's parameter interface so that each kAutoscale row runs as
// its own test.
class Autoscale : public DisplayTest, public ::testing::WithParamInterface<AutoscaleCase> {};

// The program's point in screen pixels under the base transform.
void Transform(const float* m, float x, float y, float* out_x, float* out_y) {
    *out_x = m[0] * x + m[1] * y + m[3];
    *out_y = m[4] * x + m[5] * y + m[7];
}

}  // namespace

TEST_P(Autoscale, ScalesTheReferenceSizeOntoTheScreen) {
    const AutoscaleCase& c = GetParam();
    if (c.retain_aspect) Features().insert("AUTOSCALE_RETAIN_ASPECT_RATIO");
    ovEngine.flags.autoscale = true;
    descriptor_.parameters.reference_width = c.reference_width;
    descriptor_.parameters.reference_height = c.reference_height;
    descriptor_.parameters.width = c.screen_width;
    descriptor_.parameters.height = c.screen_height;
    // current is copied from the descriptor so the set-up sees both the reference size and the
    // screen size.
    ovEngine.current = descriptor_.parameters;
    ovView.screen.native_width = c.screen_width;
    ovView.screen.native_height = c.screen_height;

    OVI_SetUpAutoscale();
    EXPECT_EQ(ovEngine.flags.autoscale, c.on) << AllLines();
    EXPECT_FLOAT_EQ(ovView.autoscale_scale_x, c.scale_x);
    EXPECT_FLOAT_EQ(ovView.autoscale_scale_y, c.scale_y);
    EXPECT_FLOAT_EQ(ovView.autoscale_offset_x, c.offset_x);
    EXPECT_FLOAT_EQ(ovView.autoscale_offset_y, c.offset_y);
    // The inverse must be the reciprocal of the scale; with autoscale off both are 1.
    EXPECT_FLOAT_EQ(ovView.autoscale_inverse_x * ovView.autoscale_scale_x, 1.0f);
    if (c.logged) {
        EXPECT_TRUE(Logged(c.logged)) << AllLines();
    }
    // The program draws in reference coordinates from now on.
    if (c.on) {
        EXPECT_EQ(descriptor_.parameters.width, c.reference_width);
        EXPECT_EQ(descriptor_.parameters.height, c.reference_height);

        // Its corners land inside the screen, and the pointer mapping brings them back.
        float m[16];
        // Row-major use: x' = m[0]x + m[1]y + m[3], y' = m[4]x + m[5]y + m[7].
        OVI_BaseTransform(m);
        const float corners[][2] = {{0.0f, 0.0f}, {static_cast<float>(c.reference_width),
                                                   static_cast<float>(c.reference_height)}};
        for (const auto& corner : corners) {
            float x, y;
            Transform(m, corner[0], corner[1], &x, &y);
            EXPECT_GE(x, 0.0f);
            EXPECT_GE(y, 0.0f);
            EXPECT_LE(x, static_cast<float>(c.screen_width));
            EXPECT_LE(y, static_cast<float>(c.screen_height));
            // The pointer mapping works in whole pixels, so points are rounded and the way back is
            // allowed a one-pixel error.
            int32_t px = static_cast<int32_t>(std::lround(x)), py = static_cast<int32_t>(std::lround(y));
            OVI_MapPointToProgram(&px, &py);
            EXPECT_NEAR(px, corner[0], 1.0f);
            EXPECT_NEAR(py, corner[1], 1.0f);
        }
    }
}

// Names each autoscale test from its case name, with characters other than letters and digits
// turned into underscores.
INSTANTIATE_TEST_SUITE_P(Display, Autoscale, ::testing::ValuesIn(kAutoscale),
                         [](const ::testing::TestParamInfo<AutoscaleCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// A mode equal to the reference size switches autoscale off, but a later set-up for a larger
// screen must switch it on again.
TEST_F(DisplayTest, AutoscaleComesBackAfterAModeEqualToTheReference) {
    ovEngine.flags.autoscale = true;
    descriptor_.parameters.reference_width = 1024;
    descriptor_.parameters.reference_height = 768;
    descriptor_.parameters.width = 1024;
    descriptor_.parameters.height = 768;
    ovEngine.current = descriptor_.parameters;
    OVI_SetUpAutoscale();
    EXPECT_FALSE(ovEngine.flags.autoscale);
    // A later change to a larger mode scales again.
    descriptor_.parameters.width = ovView.screen.native_width = 1920;
    descriptor_.parameters.height = ovView.screen.native_height = 1080;
    OVI_SetUpAutoscale();
    EXPECT_TRUE(ovEngine.flags.autoscale);
    EXPECT_FLOAT_EQ(ovView.autoscale_scale_x, 1.875f);
}

// Offsets are native size times (1 - zoom) / 2. At zoom 0.5 that is 1920*0.5/2 = 480 and
// 1080*0.5/2 = 270; at 2.0 it is -960 and -540; at 0.25 it is 720 and 405.
TEST_F(DisplayTest, OverlayZoomOffsetsAndRefusedValues) {
    ovView.screen.native_width = 1920;
    ovView.screen.native_height = 1080;
    struct Case {
        float zoom;
        bool accepted;
        float offset_x, offset_y;
    };
    const Case cases[] = {
        {0.5f, true, 480.0f, 270.0f},
        {2.0f, true, -960.0f, -540.0f},
        {0.25f, true, 720.0f, 405.0f},
        {0.0f, false, 720.0f, 405.0f},
        {-1.0f, false, 720.0f, 405.0f},
        {std::numeric_limits<float>::quiet_NaN(), false, 720.0f, 405.0f},
        {std::numeric_limits<float>::infinity(), false, 720.0f, 405.0f},
    };
    // The order matters: the refused rows expect the zoom and offsets left by 0.25, the last
    // accepted value.
    for (const Case& c : cases) {
        Lines().clear();
        EXPECT_EQ(OVI_SetOverlayZoom(c.zoom), c.accepted) << c.zoom;
        EXPECT_FLOAT_EQ(ovView.zoom_offset_x, c.offset_x) << c.zoom;
        EXPECT_FLOAT_EQ(ovView.zoom_offset_y, c.offset_y) << c.zoom;
        if (!c.accepted) {
            EXPECT_FLOAT_EQ(ovView.overlay_zoom, 0.25f);
            EXPECT_TRUE(Logged("[WARNING] SetOverlayZoom")) << c.zoom;
        }
    }
}

TEST_F(DisplayTest, ZoomCommands) {
    ovView.screen.native_width = 800;
    ovView.screen.native_height = 600;
    EXPECT_EQ(OV_Command("SetOverlayZoom", "0.5"), nullptr);
    EXPECT_FLOAT_EQ(ovView.overlay_zoom, 0.5f);
    // The current zoom comes back as text.
    EXPECT_STREQ(OV_Command("GetOverlayZoom", nullptr), "0.5");
    EXPECT_EQ(OV_Command("SetOverlayZoom", "-2"), nullptr);  // refused
    EXPECT_FLOAT_EQ(ovView.overlay_zoom, 0.5f);
    EXPECT_EQ(OV_Command("SetOverlayZoom", nullptr), nullptr);  // a missing value means 1
    EXPECT_FLOAT_EQ(ovView.overlay_zoom, 1.0f);
    // At zoom 1 the offset is 800 * (1 - 1) / 2 = 0.
    EXPECT_FLOAT_EQ(ovView.zoom_offset_x, 0.0f);
}

TEST_F(DisplayTest, BaseTransformCentresTheProgramArea) {
    struct Case {
        int32_t native_width, native_height, program_width, program_height;
        float zoom;
        float expected[16];
    };
    const Case cases[] = {
        // Same size, no zoom: identity.
        {800, 600, 800, 600, 1.0f, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // A smaller program area is centred.
        {1920, 1080, 1280, 720, 1.0f, {1, 0, 0, 320, 0, 1, 0, 180, 0, 0, 1, 0, 0, 0, 0, 1}},
        // Zoom around the screen centre.
        {1920, 1080, 1920, 1080, 0.5f, {0.5f, 0, 0, 480, 0, 0.5f, 0, 270, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        ovView.screen.native_width = c.native_width;
        ovView.screen.native_height = c.native_height;
        descriptor_.parameters.width = c.program_width;
        descriptor_.parameters.height = c.program_height;
        ovView.overlay_zoom = c.zoom;
        // The zoom is written directly rather than through OVI_SetOverlayZoom, so the offsets are
        // recomputed here before the matrix is read.
        OVI_UpdateZoomOffsets();
        float m[16];
        OVI_BaseTransform(m);
        for (int32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], c.expected[i]) << "element " << i;
        if (c.zoom != 1.0f) {
            int32_t x = 480, y = 270;  // the program's top left corner on the screen
            OVI_MapPointToProgram(&x, &y);
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
        }
    }
}

namespace {

// One recorded rectangle, with the red component that was in effect when it was drawn.
struct Drawn {
    float x, y, width, height;
    float red;
};
// Recorder state shared by the callbacks below and reset in Borders::SetUp; g_blend is -1 until a
// blend mode is set.
std::vector<Drawn> g_rectangles;
float g_red = 1.0f;
int32_t g_blend = -1;

void OV_CALL RecordRectangle(const float* x, const float* y, const float* width, const float* height) {
    g_rectangles.push_back({*x, *y, *width, *height, g_red});
}
void OV_CALL RecordColor(const float* red, const float*, const float*) { g_red = *red; }
void OV_CALL RecordBlend(int32_t mode) { g_blend = mode; }
void OV_CALL IgnoreAlpha(const float*) {}

// Puts the recorders into the API slots after the base set-up, then clears what earlier tests
// recorded.
class Borders : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ov->DrawRectangle = RecordRectangle;
        ov->SetColor = RecordColor;
        ov->SetBlendMode = RecordBlend;
        ov->SetAlpha = IgnoreAlpha;
        g_rectangles.clear();
        g_red = 1.0f;
        g_blend = -1;
    }
};

}  // namespace

TEST_F(Borders, FillTheScreenOutsideTheProgramArea) {
    ovView.screen.native_width = 1920;
    ovView.screen.native_height = 1080;
    descriptor_.parameters.width = 1920;
    descriptor_.parameters.height = 1080;

    OVI_DrawBorders();  // neither zoomed nor scaled: nothing to cover
    EXPECT_TRUE(g_rectangles.empty());

    // At zoom 0.5 the screen shows program x from -960 to 2880 and y from -540 to 1620. The four
    // black bars reach 2 units past that span, for example the top bar runs from y = -542 to 0.
    OVI_SetOverlayZoom(0.5f);
    OVI_DrawBorders();
    const Drawn zoomed[] = {
        {-960, -542, 3840, 542, 0}, {-960, 1080, 3840, 542, 0}, {-962, -540, 962, 2160, 0}, {1920, -540, 962, 2160, 0}};
    ASSERT_EQ(g_rectangles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(g_rectangles[i].x, zoomed[i].x) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].y, zoomed[i].y) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].width, zoomed[i].width) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].height, zoomed[i].height) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].red, 0.0f);
    }
    EXPECT_EQ(g_blend, 1);
    EXPECT_FLOAT_EQ(g_red, 1.0f);  // white again afterwards

    // Autoscaled with kept aspect ratio: bars left and right of the 1024x768 area.
    OVI_SetOverlayZoom(1.0f);
    g_rectangles.clear();
    Features().insert("AUTOSCALE_RETAIN_ASPECT_RATIO");
    ovEngine.flags.autoscale = true;
    descriptor_.parameters.reference_width = 1024;
    descriptor_.parameters.reference_height = 768;
    ovEngine.current = descriptor_.parameters;
    // The scale is 1.40625, so each 240-pixel side strip is 240/1.40625 = 170.67 reference units
    // wide. Each 1024-wide bar covers that strip and reaches 1 unit above and below the 768-high
    // area.
    OVI_SetUpAutoscale();
    OVI_DrawBorders();
    const Drawn bars[] = {{-1024, -1, 1024, 770, 0}, {1024, -1, 1024, 770, 0}};
    ASSERT_EQ(g_rectangles.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(g_rectangles[i].x, bars[i].x) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].y, bars[i].y) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].width, bars[i].width) << i;
        EXPECT_FLOAT_EQ(g_rectangles[i].height, bars[i].height) << i;
    }
}

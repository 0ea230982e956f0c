// Transform, scissor and render-target stacks and the render-state cache against a recording renderer.
#include <cmath>
#include "base/api_slots.h"
#include "draw_test_support.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "render/view.h"

using draw_test::DrawFixture;
using draw_test::FakeBitmap;

namespace {

// Scales x and y by s and leaves z and translation as in the identity.
void Scale(float* m, float s) {
    OVI_IdentityMatrix(m);
    m[0] = m[5] = s;
}

// The fixture fixes the native screen at 800 by 600, which the scissor and projection checks rely
// on. It puts back the previous size afterwards so other tests keep theirs.
class StacksFixture : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        saved_width_ = ovView.screen.native_width;
        saved_height_ = ovView.screen.native_height;
        ovView.screen.native_width = 800;
        ovView.screen.native_height = 600;
    }
    void TearDown() override {
        ovView.screen.native_width = saved_width_;
        ovView.screen.native_height = saved_height_;
        DrawFixture::TearDown();
    }
    int32_t saved_width_ = 0, saved_height_ = 0;
};

}  // namespace

TEST_F(StacksFixture, WorldPushMultipliesViewAndProjectionDoNot) {
    float two[16], three[16], out[16];
    Scale(two, 2.0f);
    Scale(three, 3.0f);
    // World pushes compose with the current top, so 2 then 3 gives 6.
    OV_PushTransform(two);
    OV_PushTransform(three);
    EXPECT_FLOAT_EQ(OV_GetTransform(out)[0], 6.0f);
    OV_PushTransform(nullptr);  // null pushes the identity, not the previous top
    EXPECT_FLOAT_EQ(OV_GetTransform(out)[0], 1.0f);
    OV_PushViewTransform(two);
    // View and projection pushes replace the top rather than multiplying, so the result is 3, not
    // 6.
    OV_PushViewTransform(three);
    EXPECT_FLOAT_EQ(OV_GetViewTransform(out)[0], 3.0f);
    OV_PushProjectionTransform(two);
    OV_PushProjectionTransform(three);
    EXPECT_FLOAT_EQ(OV_GetProjectionTransform(out)[0], 3.0f);
    OV_PopTransform();
    // After one world pop the world top is 2 × 3 = 6. Combined with the view's 3, that gives 18.
    EXPECT_FLOAT_EQ(OVI_WorldViewMatrix()[0], 18.0f);  // view 3 x world 6
    // The world had three pushes and one pop, so two more pops empty each stack to index −1.
    for (int i = 0; i < 2; ++i) {
        OV_PopTransform();
        OV_PopViewTransform();
        OV_PopProjectionTransform();
    }
    EXPECT_EQ(OVI_RenderStacks().world.top, -1);
    EXPECT_FLOAT_EQ(OV_GetTransform(out)[0], 1.0f);
    // Popping an empty stack only logs, and the index stays at −1.
    OV_PopTransform();
    OV_PopViewTransform();
    OV_PopProjectionTransform();
    EXPECT_TRUE(Logged("Calling OV_PopTransform() too many times! Check your code!"));
    EXPECT_TRUE(Logged("Calling OV_PopViewTransform() too many times! Check your code!"));
    EXPECT_TRUE(Logged("Calling OV_PopProjectionTransform() too many times. Check your code."));
    EXPECT_EQ(OVI_RenderStacks().world.top, -1);

    // The world stack holds 32 entries. The 33rd push is logged and dropped, leaving the top index
    // at 31.
    for (int i = 0; i < 33; ++i) OV_PushTransform(nullptr);
    EXPECT_TRUE(Logged("World Transform stack is full (max size 32). Not pushing transform."));
    EXPECT_EQ(OVI_RenderStacks().world.top, 31);
    // The stack is emptied again so that later tests start with the identity.
    for (int i = 0; i < 32; ++i) OV_PopTransform();
}

TEST_F(StacksFixture, PushingFlushesPendingGeometry) {
    float x = 0, y = 0, w = 4, h = 4;
    OV_DrawRectangle(&x, &y, &w, &h);
    // The pending rectangle is drawn before the matrix changes, so it keeps the transform it was
    // queued under.
    OV_PushTransform(nullptr);
    EXPECT_EQ(renderer.draws.size(), 1u);
    OV_PopTransform();
}

TEST_F(StacksFixture, DefaultProjectionMapsScreenUnitsAndSurvivesFarEqualNear) {
    float p[16];
    OV_GetProjectionTransform(p);
    // (800, 600, 0.5) lands on clip (1, -1) after the divide by w.
    float x = 800, y = 600, z = 0.5f;
    float cx = p[0] * x + p[1] * y + p[2] * z + p[3];
    float cy = p[4] * x + p[5] * y + p[6] * z + p[7];
    float cw = p[12] * x + p[13] * y + p[14] * z + p[15];
    EXPECT_NEAR(cx / cw, 1.0f, 1e-5f);
    EXPECT_NEAR(cy / cw, -1.0f, 1e-5f);
    // With far equal to near the depth range is zero, yet every element of the matrix must stay
    // finite.
    OV_SetProjectionParameters(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(ovRender.projection_far, 0.5f);
    OV_GetProjectionTransform(p);
    for (float value : p) EXPECT_TRUE(std::isfinite(value));
    // Leaves the projection parameters at 0.1, 0.5 and 1.0 for the tests that follow.
    OV_SetProjectionParameters(0.1f, 0.5f, 1.0f);
}

TEST_F(StacksFixture, ScissorStackIntersectsAndPopsToEmpty) {
    OV_PushScissorRectangle(10, 10, 100, 100);
    OV_PushScissorRectangle(50, 60, 100, 100);
    ASSERT_EQ(renderer.scissor_calls.size(), 2u);
    // The intersection of (10, 10, 100, 100) and (50, 60, 100, 100) spans x 50 to 110 and y 60 to
    // 110. As x, y, width and height that is 50, 60, 60, 50.
    EXPECT_EQ(renderer.scissor_calls[1], (std::vector<int32_t>{50, 60, 60, 50}));
    OV_PushScissorRectangle(500, 500, 10, 10);  // empty intersection: stored, not applied
    EXPECT_EQ(renderer.scissor_calls.size(), 2u);
    // Popping the empty rectangle applies the one beneath it again.
    OV_PopScissorRectangle();
    EXPECT_EQ(renderer.scissor_calls.back(), (std::vector<int32_t>{50, 60, 60, 50}));
    OV_PopScissorRectangle();
    OV_PopScissorRectangle();
    // Popping the last rectangle turns scissoring off once, instead of sending a rectangle.
    EXPECT_EQ(renderer.scissor_disables, 1);
    OV_PopScissorRectangle();
    EXPECT_TRUE(Logged("OV_PopScissorRectangle: too many pop operations called!"));
    EXPECT_EQ(OVI_RenderStacks().scissor_top, -1);
    // Negative origins are cut at the screen edge.
    EXPECT_TRUE(OV_SetScissorRectangle(-10, -20, 2000, 100));
    // The origin is cut to (0, 0), the width to the 800-unit screen, and the height by the 20
    // units above the edge: 100 − 20 = 80.
    EXPECT_EQ(renderer.scissor_calls.back(), (std::vector<int32_t>{0, 0, 800, 80}));
    // A zero-width rectangle is refused.
    EXPECT_FALSE(OV_SetScissorRectangle(0, 0, 0, 10));
}

TEST_F(StacksFixture, RenderTargetPushAndPopSaveAndRestoreTheZoom) {
    FakeBitmap target(64, 32);
    target.bitmap.type = OV_BITMAP_RENDER_TARGET;
    target.bitmap.flags = OV_BITMAP_FLAG_RENDER_TARGET;
    // A zoom other than 1 shows that the push saves it and the pop restores it.
    ovView.overlay_zoom = 2.0f;
    int32_t depth = OVI_RenderStacks().target_depth;
    OV_PushRenderTarget(&target.bitmap);
    EXPECT_EQ(renderer.color_target, &target.bitmap);
    EXPECT_EQ(OV_GetRenderTarget(), &target.bitmap);
    EXPECT_EQ(ovView.overlay_zoom, 1.0f);
    // The viewport takes the texture's size, which for this 64 by 32 bitmap is 128 by 32.
    EXPECT_EQ(renderer.viewports.back(), std::make_pair(128, 32));  // the texture size
    EXPECT_EQ(OVI_RenderStacks().target_depth, depth + 1);
    // The push also pushes one world entry and one projection entry, and the pop removes both.
    EXPECT_EQ(OVI_RenderStacks().world.top, 0);
    EXPECT_EQ(OVI_RenderStacks().projection.top, 0);
    OV_PopRenderTarget();
    EXPECT_EQ(renderer.color_target, nullptr);
    EXPECT_EQ(OV_GetRenderTarget(), nullptr);
    EXPECT_EQ(ovView.overlay_zoom, 2.0f);
    EXPECT_EQ(OVI_RenderStacks().target_depth, depth);
    EXPECT_EQ(OVI_RenderStacks().world.top, -1);
    OV_PopRenderTarget();
    EXPECT_TRUE(Logged("PopRenderTarget: Render Target Stack is empty!"));
    // A plain bitmap is no target: nothing changes but the stack stays balanced.
    FakeBitmap plain;
    EXPECT_FALSE(OVI_SetRenderTargets(&plain.bitmap, nullptr));
    // The shared view zoom is left at 1 for later tests.
    ovView.overlay_zoom = 1.0f;
}

TEST_F(StacksFixture, RenderStatesAreCachedAndUnknownIdsOnlyReport) {
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, true);
    // The second call sets the value already cached, so it never reaches the renderer.
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, true);
    EXPECT_EQ(renderer.state_calls.size(), 1u);
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, false);
    EXPECT_EQ(renderer.state_calls.size(), 2u);
    // Clearing the flags discards the cache, so the next set is sent even though the value is
    // unchanged.
    OVI_ClearRenderStateFlags();
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, false);  // flag cleared: sent again
    EXPECT_EQ(renderer.state_calls.size(), 3u);
    EXPECT_FALSE(OV_GetRenderStateb(OV_RENDER_STATE_DEPTH_TEST));

    // Unsupported ids, including a negative one, only log. The integer getter returns 0 for id 99.
    OV_SetRenderStatei(99, 1);
    OV_SetRenderStateb(-1, true);
    OV_SetRenderStatei(3, 7);
    EXPECT_TRUE(Logged("SetRenderStatei (99, 1) state not supported with this method."));
    EXPECT_TRUE(Logged("SetRenderStateb (-1, true) state not supported with this method."));
    EXPECT_TRUE(Logged("SetRenderStatei (3, 7) state not supported with this method."));
    EXPECT_EQ(OV_GetRenderStatei(99), 0);
    OV_SetRenderStatef(2, 1.5f);
    EXPECT_TRUE(Logged("SetRenderStatef (2, 1.5) state not supported with this method."));
    // The float state is still readable after the log, so the value 1.5 was kept.
    EXPECT_FLOAT_EQ(OV_GetRenderStatef(2), 1.5f);
    // The cached states are reset so that the next test starts from a clean cache.
    OVI_ResetRenderStates();
}

TEST_F(StacksFixture, SubRectangleOfAnUnloadedBitmapIsRefused) {
    // A null bitmap and a zero-initialised bitmap are both refused. Only the second case is
    // checked for the log.
    OV_SetBitmapSubRectangle(nullptr, 0, 0, 4, 4);
    ovBitmap unloaded{};
    OV_SetBitmapSubRectangle(&unloaded, 0, 0, 4, 4);
    EXPECT_TRUE(Logged("SetBitmapSubRectangle"));
    FakeBitmap bitmap(32, 16);
    OV_SetBitmapSubRectangle(&bitmap.bitmap, 8, 0, 8, 8);
    // A sub-rectangle starting at x 8 moves the left texture coordinate above zero.
    EXPECT_GT(bitmap.bitmap.hardware.left, 0.0f);
}

// Display-mode changes through the full reset sequence: buffers and render targets come back, the
// program hears that targets lost their contents, and drawing continues. A reset that fails is
// reported as a failure.
#ifdef _WIN32
#include "d3d9_test_support.h"

namespace d3d9_test {
namespace {

TEST_F(D3D9Test, ModeChangeResetsAndDrawingContinues) {
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    static const float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // A dynamic buffer lives in the default pool and is refilled from its shadow copy; a static one
    // lives in the managed pool and survives on its own.
    VertexBufferImp* dynamic_quad = QuadBuffer(0, 0, 16, 16, 0xffff0000u, kWhole, 1);
    VertexBufferImp* static_quad = QuadBuffer(16, 0, 32, 16, 0xff0000ffu, kWhole, 0);
    IndexBufferImp* indices = QuadIndices();
    ASSERT_NE(dynamic_quad, nullptr);
    ASSERT_NE(static_quad, nullptr);
    ASSERT_NE(indices, nullptr);

    Capture().events.clear();
    ASSERT_TRUE(renderer_.ChangeDisplayMode(96, 80, true));
    EXPECT_TRUE(renderer_.ready());
    EXPECT_EQ(renderer_.present_parameters().BackBufferWidth, 96u);
    EXPECT_EQ(renderer_.present_parameters().BackBufferHeight, 80u);
    for (const char* line : {"D3D Device reset.", "Reallocating vertex and index buffers...",
                             "Regenerating render targets...", "Regenerating 'target'..", "All bitmaps regenerated.",
                             "D3D Device reset finalized."}) {
        EXPECT_TRUE(Logged(line)) << line;
    }
    ASSERT_EQ(Capture().events.size(), 1u);
    EXPECT_EQ(Capture().events[0].word[0], OV_EVENT_RENDER_TARGET_LOST);
    EXPECT_EQ(Capture().events[0].word[1], reinterpret_cast<ovEventWord>(target));
    EXPECT_TRUE(target->hardware.loaded);

    // The old buffers draw into the regenerated target without being filled again.
    EXPECT_TRUE(renderer_.SetRenderTargets(target, nullptr));
    renderer_.SetViewport(0, 0, kSize, kSize, 0.0f, 1.0f);
    renderer_.Clear(0.0f, 0.0f, 0.0f);
    BindWhite();
    renderer_.DrawIndexedTriangles(dynamic_quad, 4, indices, 2);
    renderer_.DrawIndexedTriangles(static_quad, 4, indices, 2);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[static_cast<size_t>(8) * kSize + 8], 0xff0000u);
    EXPECT_EQ(pixels[static_cast<size_t>(8) * kSize + 24], 0x0000ffu);
    EXPECT_EQ(pixels[static_cast<size_t>(40) * kSize + 40], 0u);

    // The frame buffer has the new size.
    IDirect3DSurface9* back = nullptr;
    ASSERT_TRUE(SUCCEEDED(renderer_.device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)));
    D3DSURFACE_DESC description;
    back->GetDesc(&description);
    back->Release();
    EXPECT_EQ(description.Width, 96u);
    EXPECT_EQ(description.Height, 80u);
    EXPECT_TRUE(renderer_.SetRenderTargets(nullptr, nullptr));
    renderer_.Present();
}

TEST_F(D3D9Test, FailedResetIsReportedAndLaterRecovered) {
    // A back buffer larger than any texture the device takes cannot be reset to.
    const int32_t huge = renderer_.GetMaximumTextureSize() * 4;
    EXPECT_FALSE(renderer_.ChangeDisplayMode(huge, huge, true));
    EXPECT_FALSE(renderer_.ready());
    EXPECT_FALSE(Logged("D3D Device reset finalized."));
    // While not ready, nothing draws and nothing is created.
    EXPECT_EQ(renderer_.CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, 4, 1), nullptr);
    EXPECT_FALSE(renderer_.SetRenderTargets(nullptr, nullptr));

    ASSERT_TRUE(renderer_.ChangeDisplayMode(kSize, kSize, true));
    EXPECT_TRUE(renderer_.ready());
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    renderer_.Clear(0.0f, 1.0f, 0.0f);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0x00ff00u);
}

}  // namespace
}  // namespace d3d9_test
#endif  // _WIN32

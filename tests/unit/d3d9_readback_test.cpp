// Reading pixels back from the Direct3D 9 renderer: render targets with and without alpha (what
// RefreshBitmap and SaveBitmap rely on), and the frame buffer (the screenshot switch's source).
#ifdef _WIN32
#include "d3d9_test_support.h"

namespace d3d9_test {
namespace {

TEST_F(D3D9Test, BackBufferReadsBackWhatWasDrawn) {
    ASSERT_TRUE(renderer_.SetRenderTargets(nullptr, nullptr));
    renderer_.Clear(0.0f, 0.0f, 1.0f);
    BindWhite();
    // The quad covers x 8..23 and y 4..11, so (24, 11) and (8, 12) are the first pixels outside it
    // on each side.
    DrawQuad(8, 4, 24, 12, 0xffff8000u);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(renderer_.ReadBackBuffer(&pixels, &width, &height));
    ASSERT_EQ(width, kSize);
    ASSERT_EQ(height, kSize);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize * 4));
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
        // Each pixel is 4 bytes with blue at byte 0, green at 1 and red at 2. The lambda packs
        // them into 0xRRGGBB for comparison.
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(at(0, 0), 0x0000ffu);
    EXPECT_EQ(at(8, 4), 0xff8000u);
    EXPECT_EQ(at(23, 11), 0xff8000u);
    EXPECT_EQ(at(24, 11), 0x0000ffu);
    EXPECT_EQ(at(8, 12), 0x0000ffu);
    EXPECT_EQ(at(kSize - 1, kSize - 1), 0x0000ffu);
}

TEST_F(D3D9Test, RenderTargetReadBackKeepsAlphaOnlyWhereTheTargetHasIt) {
    struct Case {
        int32_t type;
        uint8_t left_alpha;  // written with alpha 0x80 and blending off
    };
    // The same drawing goes into a target with alpha and one without. Only the first keeps the
    // written alpha of 0x80, and the second reads back 0xFF.
    for (const Case& item : {Case{OV_BITMAP_RENDER_TARGET_ALPHA, 0x80}, Case{OV_BITMAP_RENDER_TARGET, 0xFF}}) {
        ovBitmap* target = OV_CreateBitmap(item.type == OV_BITMAP_RENDER_TARGET ? "plain" : "alpha", 16, 16, item.type);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(renderer_.SetRenderTargets(target, nullptr));
        renderer_.SetViewport(0, 0, 16, 16, 0.0f, 1.0f);
        renderer_.Clear(0.0f, 0.0f, 1.0f);
        // Opaque mode writes the vertex alpha 0x80 into the target instead of blending it. The
        // mode is set back to alpha before the read-back.
        renderer_.SetBlendMode(OV_BLEND_OPAQUE);
        BindWhite();
        DrawQuad(0, 0, 8, 16, 0x80ff0000u);
        renderer_.SetBlendMode(OV_BLEND_ALPHA);
        ASSERT_TRUE(renderer_.CopyRenderTargetToBitmapPixels(target)) << "type " << item.type;
        ASSERT_NE(target->pixels, nullptr);
        // The row stride is 16 pixels of 4 bytes. Pixel (2, 4) starts at byte (4 * 16 + 2) * 4 =
        // 264 in the red left half, and pixel (12, 4) starts at byte 304 in the blue right half.
        const uint8_t* left = target->pixels + (4 * 16 + 2) * 4;
        const uint8_t* right = target->pixels + (4 * 16 + 12) * 4;
        EXPECT_EQ(left[2], 0xFF) << "type " << item.type;  // B, G, R, A in memory
        EXPECT_EQ(left[3], item.left_alpha) << "type " << item.type;
        EXPECT_EQ(right[0], 0xFF) << "type " << item.type;
        EXPECT_EQ(right[3], 0xFF) << "type " << item.type;
    }
    EXPECT_TRUE(renderer_.SetRenderTargets(nullptr, nullptr));
}

}  // namespace
}  // namespace d3d9_test

#endif  // _WIN32

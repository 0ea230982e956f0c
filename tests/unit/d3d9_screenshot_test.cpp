// The Direct3D 9 renderer reading its frame buffer back (the screenshot switch's source): the pixels
// of the back buffer being drawn, top row first, at the back buffer's size.
#ifdef _WIN32
#include "d3d9_test_support.h"

namespace d3d9_test {
namespace {

TEST_F(D3D9Test, BackBufferReadsBackWhatWasDrawn) {
    ASSERT_TRUE(renderer_.SetRenderTargets(nullptr, nullptr));
    renderer_.Clear(0.0f, 0.0f, 1.0f);
    BindWhite();
    DrawQuad(8, 4, 24, 12, 0xffff8000u);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(renderer_.ReadBackBuffer(&pixels, &width, &height));
    ASSERT_EQ(width, kSize);
    ASSERT_EQ(height, kSize);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize * 4));
    auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(at(0, 0), 0x0000ffu);
    EXPECT_EQ(at(8, 4), 0xff8000u);
    EXPECT_EQ(at(23, 11), 0xff8000u);
    EXPECT_EQ(at(24, 11), 0x0000ffu);
    EXPECT_EQ(at(8, 12), 0x0000ffu);
    EXPECT_EQ(at(kSize - 1, kSize - 1), 0x0000ffu);
}

}  // namespace
}  // namespace d3d9_test

#endif  // _WIN32

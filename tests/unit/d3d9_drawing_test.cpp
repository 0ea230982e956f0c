// The Direct3D 9 renderer drawing into a render target under a real device: clears, textured quads
// through the renderer's own buffers, blend modes, scissor and the read-back.
#ifdef _WIN32
#include "d3d9_test_support.h"

namespace d3d9_test {
namespace {

TEST_F(D3D9Test, ClearAndSolidQuadReadBackExactly) {
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->hardware.loaded);
    // The clear values are 10, 200 and 30 out of 255, so the cleared pixels read back as 0x0ac81e,
    // which is 0x0a, 0xc8, 0x1e. The read-back values carry no alpha byte.
    renderer_.Clear(10.0f / 255.0f, 200.0f / 255.0f, 30.0f / 255.0f);
    BindWhite();
    // The right and bottom coordinates are exclusive, so a 16..48 quad fills pixels 16..47. The
    // checks at x 48 and at y 48 confirm that the next pixel keeps the clear colour.
    DrawQuad(16, 16, 48, 48, 0xffff0000u);
    // Pixels come back row by row, so pixel (x, y) sits at index y * kSize + x. That gives kSize *
    // kSize entries for the whole target.
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kSize + x]; };
    EXPECT_EQ(at(0, 0), 0x0ac81eu);
    EXPECT_EQ(at(15, 15), 0x0ac81eu);
    // The quad covers exactly the pixels 16..47 on both axes.
    EXPECT_EQ(at(16, 16), 0xff0000u);
    EXPECT_EQ(at(47, 47), 0xff0000u);
    EXPECT_EQ(at(48, 32), 0x0ac81eu);
    EXPECT_EQ(at(32, 48), 0x0ac81eu);
    // Passing nullptr binds the frame buffer again, and the call is expected to report success.
    EXPECT_TRUE(renderer_.SetRenderTargets(nullptr, nullptr));
}

TEST_F(D3D9Test, TexturedQuadShowsEveryTexel) {
    // A 4x3 texture with a different colour per texel, drawn four times larger with point sampling.
    std::vector<uint32_t> texels;
    for (uint32_t y = 0; y < 3; ++y) {
        // Red grows with the column and green with the row. For example, texel (3, 2) is
        // 0xffb4c840, since 3 * 60 = 180 = 0xb4 and 2 * 100 = 200 = 0xc8.
        for (uint32_t x = 0; x < 4; ++x) texels.push_back(0xff000000u | (x * 60u) << 16 | (y * 100u) << 8 | 0x40u);
    }
    ovBitmap* image = Upload(4, 3, texels);
    EXPECT_EQ(image->hardware.texture_width, 4);
    // The texture is expected to be 4 rows high although the image has 3, so one row of the
    // texture is padding.
    EXPECT_EQ(image->hardware.texture_height, 4);
    EXPECT_TRUE(image->hardware.loaded);
    EXPECT_FALSE(image->flags & OV_BITMAP_FLAG_RENDER_TARGET);

    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    renderer_.Clear(0.0f, 0.0f, 0.0f);
    renderer_.SetTexture(0, image->hardware.texture);
    renderer_.SetTextureFiltering(0, OV_FILTER_POINT, OV_FILTER_POINT, OV_FILTER_POINT);
    // The quad's UVs come from the bitmap's hardware rectangle, not from 0..1, so only the image's
    // own rows are sampled and the padding row never shows.
    const float uv[4] = {image->hardware.left, image->hardware.top, image->hardware.right, image->hardware.bottom};
    // The quad spans 16 by 12 pixels for a 4 by 3 texture, so each texel should cover a 4 by 4
    // block of pixels.
    DrawQuad(8, 8, 24, 20, 0xffffffffu, uv);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize));
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            for (int32_t corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner picks offset 0 or 3 in x and bit 1 does the same in y. For
                // texel (1, 2), corner 3 lands on pixel (15, 19). Checking all four corners of a
                // block catches a sampling shift at any block edge.
                int32_t px = 8 + x * 4 + (corner & 1) * 3;
                int32_t py = 8 + y * 4 + (corner >> 1) * 3;
                EXPECT_EQ(pixels[static_cast<size_t>(py) * kSize + px], Rgb(texels[static_cast<size_t>(y) * 4 + x]))
                    << "texel " << x << "," << y << " pixel " << px << "," << py;
            }
        }
    }
    // Pixel (8, 20) lies just below the quad and pixel (24, 8) just to its right, so both must
    // keep the black clear colour.
    EXPECT_EQ(pixels[static_cast<size_t>(20) * kSize + 8], 0u);
    EXPECT_EQ(pixels[static_cast<size_t>(8) * kSize + 24], 0u);
}

TEST_F(D3D9Test, BlendModesCombineSourceAndDestination) {
    // Source red at alpha 128 over the clear colour (51, 102, 153).
    struct Case {
        int32_t mode;
        int r, g, b;
    } cases[] = {
        {OV_BLEND_ALPHA, 153, 51, 76},           {OV_BLEND_ADDITIVE, 179, 102, 153},
        {OV_BLEND_OPAQUE, 255, 0, 0},            {OV_BLEND_SUBTRACTIVE, 0, 102, 153},
        {OV_BLEND_MULTIPLY, 51, 0, 0},           {OV_BLEND_DOUBLE_MULTIPLY, 102, 0, 0},
        {OV_BLEND_MULTIPLY_ADD, 102, 102, 153},
        // After opaque, the next mode switches blending on again.
        {OV_BLEND_ALPHA, 153, 51, 76},
    };
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    BindWhite();
    for (const Case& c : cases) {
        // Each case clears again, so every mode blends onto the same destination colour.
        renderer_.Clear(0.2f, 0.4f, 0.6f);
        renderer_.SetBlendMode(c.mode);
        DrawQuad(0, 0, kSize, kSize, 0x80ff0000u);
        std::vector<uint32_t> pixels = ReadBack(target);
        ASSERT_FALSE(pixels.empty());
        uint32_t p = pixels[static_cast<size_t>(32) * kSize + 32];
        // A tolerance of 2 absorbs the rounding of alpha 128/255 and of the half-weights.
        EXPECT_NEAR(static_cast<int>(p >> 16 & 255), c.r, 2) << "mode " << c.mode;
        EXPECT_NEAR(static_cast<int>(p >> 8 & 255), c.g, 2) << "mode " << c.mode;
        EXPECT_NEAR(static_cast<int>(p & 255), c.b, 2) << "mode " << c.mode;
    }
}

TEST_F(D3D9Test, ScissorLimitsDrawingUntilDisabled) {
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    BindWhite();
    renderer_.Clear(0.0f, 0.0f, 1.0f);
    // The rectangle is x, y, width, height, so it covers x 10..17 and y 20..23. That is 8 * 4 = 32
    // pixels, the count checked after the loop.
    EXPECT_TRUE(renderer_.SetScissorRectangle(10, 20, 8, 4));
    DrawQuad(0, 0, kSize, kSize, 0xff00ff00u);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    int32_t green = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            uint32_t expected = inside ? 0x00ff00u : 0x0000ffu;
            if (pixels[static_cast<size_t>(y) * kSize + x] != expected) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                // The test stops at the first wrong pixel, so a broken scissor reports one failure
                // instead of thousands.
                return;
            }
            green += inside;
        }
    }
    EXPECT_EQ(green, 32);
    renderer_.DisableScissor();
    DrawQuad(0, 0, kSize, kSize, 0xff00ff00u);
    pixels = ReadBack(target);
    // Pixel 0 lies outside the old rectangle, so turning green shows that the scissor no longer
    // clips.
    EXPECT_EQ(pixels[0], 0x00ff00u);
}

TEST_F(D3D9Test, RenderTargetSizesAndRectangles) {
    ovBitmap* target = OV_CreateBitmap("plain", 100, 30, OV_BITMAP_RENDER_TARGET);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->flags & OV_BITMAP_FLAG_RENDER_TARGET);
    // A device that requires power-of-two textures rounds both sides up.
    renderer_.force_power_of_two = true;
    ovBitmap* rounded = OV_CreateBitmap("rounded", 1000, 300, OV_BITMAP_RENDER_TARGET);
    ASSERT_NE(rounded, nullptr);
    EXPECT_EQ(rounded->hardware.texture_width, 1024);
    EXPECT_EQ(rounded->hardware.texture_height, 512);
    EXPECT_FLOAT_EQ(rounded->hardware.left, 0.0f);
    EXPECT_FLOAT_EQ(rounded->hardware.top, 0.0f);
    // The UV rectangle covers only the bitmap's own part of the larger texture. Right is 1000 /
    // 1024 ≈ 0.977 and bottom is 300 / 512 ≈ 0.586.
    EXPECT_FLOAT_EQ(rounded->hardware.right, 1000.0f / 1024.0f);
    EXPECT_FLOAT_EQ(rounded->hardware.bottom, 300.0f / 512.0f);

    // Read-back of a rounded target copies exactly the bitmap's own pixels.
    EXPECT_TRUE(renderer_.SetRenderTargets(rounded, nullptr));
    // The viewport spans the whole 1024 by 512 texture, so the clear reaches every pixel of the
    // bitmap.
    renderer_.SetViewport(0, 0, 1024, 512, 0.0f, 1.0f);
    renderer_.Clear(1.0f, 0.0f, 1.0f);
    std::vector<uint32_t> pixels = ReadBack(rounded);
    // Read-back returns 1000 * 300 pixels, not the 1024 * 512 of the texture.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(1000 * 300));
    EXPECT_EQ(pixels.front(), 0xff00ffu);
    EXPECT_EQ(pixels.back(), 0xff00ffu);
    EXPECT_TRUE(Capture().popups.empty());

    // Memory bitmaps are no targets.
    ovBitmap memory = {};
    memory.type = OV_BITMAP_MEMORY;
    EXPECT_FALSE(renderer_.SetColorTarget(&memory));
}

TEST_F(D3D9Test, BuffersRejectBadCountsAndClampDraws) {
    // A negative vertex count or a negative index count makes creation return nullptr instead of a
    // buffer.
    EXPECT_EQ(renderer_.CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, -1, 0), nullptr);
    EXPECT_EQ(renderer_.CreateIndexBuffer(-6, 1), nullptr);
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    BindWhite();
    renderer_.Clear(0.0f, 0.0f, 0.0f);
    static const float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    VertexBufferImp* quad = QuadBuffer(0, 0, 8, 8, 0xffffffffu, kWhole, 0);
    IndexBufferImp* indices = QuadIndices();
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(indices, nullptr);
    // Counts beyond the buffers draw what the buffers hold, never more.
    renderer_.DrawIndexedTriangles(quad, 400, indices, 50);
    renderer_.DrawIndexedTriangles(quad, 4, indices, -1);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0xffffffu);
    EXPECT_EQ(pixels[8], 0u);
}

TEST_F(D3D9Test, DeviceFactsAndResolutions) {
    EXPECT_STREQ(renderer_.GetName(), "Direct3D9");
    EXPECT_EQ(renderer_.GetPixelByteOrder(), 1);
    EXPECT_EQ(renderer_.GetShaderLanguage(), 4);
    EXPECT_GE(renderer_.GetMaximumTextureSize(), 2048);
    float x = 0, y = 0;
    renderer_.GetPixelCenterOffset(&x, &y);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.5f);
    EXPECT_TRUE(Logged("Direct3D9 device created."));
    EXPECT_TRUE(Logged("D3D9 is using hardware vertex processing."));
    EXPECT_TRUE(Logged("Vertex Shader level "));

    std::string list = renderer_.GetSupportedResolutions();
    ASSERT_FALSE(list.empty());
    // Each size once, as "WxH" items joined by commas.
    std::vector<std::string> items;
    // The loop runs while start <= size, so a trailing comma produces an empty item, which then
    // fails the sscanf check. The last item ends at npos, which is mapped to the string's end.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        int w = 0, h = 0;
        EXPECT_EQ(sscanf(items[i].c_str(), "%dx%d", &w, &h), 2) << items[i];
        // Every pair of items is compared, so any repeated size fails the test.
        for (size_t j = i + 1; j < items.size(); ++j) EXPECT_NE(items[i], items[j]);
        EXPECT_TRUE(renderer_.IsResolutionSupported(w, h)) << items[i];
    }
    int w = 0, h = 0;
    sscanf(items[0].c_str(), "%dx%d", &w, &h);
    // Whole items only: a size that is a tail or head of a listed one is not supported.
    EXPECT_FALSE(renderer_.IsResolutionSupported(w % 1000, h));
    // For example, 800x600 becomes 800x6001, whose text begins with the listed item, yet it must
    // be rejected.
    EXPECT_FALSE(renderer_.IsResolutionSupported(w, h * 10 + 1));
}

}  // namespace
}  // namespace d3d9_test
#endif  // _WIN32

/*
 * Tests for the renderer layer that need no graphics device: the vertex stride table,
 * texture-rectangle math, and the headless renderer whose buffers live in system memory. Each test
 * builds a RendImpHeadless on the stack and checks the answers of its default methods.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/engine.h"
#include "render/headless_renderer.h"

namespace {

TEST(VertexFormats, StrideComesFromTheFixedTable) {
    struct Case {
        int32_t format;
        int32_t stride;
    } cases[] = {{7, 24}, {15, 36}, {47, 48}, {111, 60}, {399, 56}, {495, 80}, {3, 24}, {1, 24}, {0, 24}};
    for (const Case& c : cases) EXPECT_EQ(OVI_VertexStride(c.format), c.stride) << c.format;
}

TEST(TextureRectangle, FullTextureIsUnitSquare) {
    float rectangle[4];
    OVI_TextureRectangle(256, 128, 0, 0, 256, 128, rectangle);
    EXPECT_FLOAT_EQ(rectangle[0], 0.0f);
    EXPECT_FLOAT_EQ(rectangle[1], 0.0f);
    EXPECT_FLOAT_EQ(rectangle[2], 1.0f);
    EXPECT_FLOAT_EQ(rectangle[3], 1.0f);
    // The rectangle is left, top, right, bottom in texture units. A 64 by 32 region at (64, 32) in
    // a 256 by 128 texture gives 64/256 = 0.25, 32/128 = 0.25, (64+64)/256 = 0.5 and (32+32)/128 =
    // 0.5.
    OVI_TextureRectangle(256, 128, 64, 32, 64, 32, rectangle);
    EXPECT_FLOAT_EQ(rectangle[0], 0.25f);
    EXPECT_FLOAT_EQ(rectangle[1], 0.25f);
    EXPECT_FLOAT_EQ(rectangle[2], 0.5f);
    EXPECT_FLOAT_EQ(rectangle[3], 0.5f);
}

// With no device, buffers live in system memory: create, fill, read back and free.
TEST(DefaultBuffers, FillCopiesExactlyTheBufferSize) {
    RendImpHeadless renderer;
    VertexBufferImp* vertices = renderer.CreateVertexBuffer(15, 3, 0);
    ASSERT_NE(vertices, nullptr);
    // Format 15 has a 36-byte stride, so three vertices take 108 bytes. The 8 extra source bytes
    // check that the fill copies only the buffer's size.
    unsigned char source[3 * 36 + 8];
    for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<unsigned char>(i);
    renderer.FillVertexBuffer(vertices, source);
    // Filling does not leave the buffer locked; only LockVertexBuffer sets the flag, and
    // UnlockVertexBuffer must follow before the free.
    EXPECT_FALSE(vertices->locked);
    auto* stored = static_cast<unsigned char*>(renderer.LockVertexBuffer(vertices));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(vertices->locked);
    EXPECT_EQ(memcmp(stored, source, 3 * 36), 0);
    renderer.UnlockVertexBuffer(vertices);
    renderer.FreeVertexBuffer(vertices);

    IndexBufferImp* indices = renderer.CreateIndexBuffer(6, 1);
    ASSERT_NE(indices, nullptr);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    renderer.FillIndexBuffer(indices, quad);
    // Six 16-bit indices take 12 bytes, compared directly in the buffer's storage.
    EXPECT_EQ(memcmp(indices->implementation, quad, sizeof quad), 0);
    renderer.DrawIndexedTriangles(nullptr, 0, indices, 2);  // draws nothing, must not fault
    renderer.FreeIndexBuffer(indices);

    // A negative vertex or index count gives no buffer at all.
    EXPECT_EQ(renderer.CreateVertexBuffer(7, -1, 0), nullptr);
    EXPECT_EQ(renderer.CreateIndexBuffer(-4, 0), nullptr);
}

TEST(DefaultRenderer, HarmlessAnswers) {
    RendImpHeadless renderer;
    EXPECT_TRUE(renderer.ReservedA());
    EXPECT_FALSE(renderer.ReservedB());
    EXPECT_FALSE(renderer.IsThreadSafe());
    EXPECT_TRUE(renderer.IsReadyToDraw());
    EXPECT_TRUE(renderer.UsesBgraVertexColors());
    EXPECT_EQ(renderer.GetPixelByteOrder(), 0);
    EXPECT_EQ(renderer.GetShaderLanguage(), 0);
    EXPECT_EQ(renderer.CreateDefaultShader(), nullptr);
    EXPECT_EQ(renderer.HandleCommand("Renderer", "Anything"), nullptr);
    float x = 9, y = 9;
    renderer.GetPixelCenterOffset(&x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(HeadlessRenderer, InitialisesForAnyPositiveSize) {
    RendImpHeadless renderer;
    ovParameters parameters{};
    // Zero width and height make initialisation fail.
    EXPECT_FALSE(renderer.Initialize(ov, nullptr, &parameters));
    parameters.width = 640;
    parameters.height = 480;
    EXPECT_TRUE(renderer.Initialize(ov, nullptr, &parameters));
    EXPECT_GT(renderer.GetMaximumTextureSize(), 0);
    renderer.BeginFrame(0);
    renderer.Present();
    EXPECT_EQ(renderer.frames_presented(), 1);
    // After shutdown the maximum texture size reads 0 again, so the value holds only while the
    // renderer is initialised.
    renderer.Shutdown();
    EXPECT_EQ(renderer.GetMaximumTextureSize(), 0);
}

}  // namespace

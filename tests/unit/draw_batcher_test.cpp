// The draw batcher against a recording renderer: flush rules, ring rotation, state and texture
// caching, the geometry of the drawing entries, DrawTriangles limits and the buffer calls.
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/api_slots.h"
#include "draw_test_support.h"

using draw_test::DrawFixture;
using draw_test::FakeBitmap;

namespace {

// Each helper copies its arguments into locals because the drawing calls take pointers. One
// rectangle becomes a quad of four vertices (see the single-quad draw below) and one line becomes
// two vertices.
void Rectangle(float x = 1, float y = 2, float w = 3, float h = 4) { OV_DrawRectangle(&x, &y, &w, &h); }
void Line(float x0 = 0, float y0 = 0, float x1 = 10, float y1 = 10) { OV_DrawLine(&x0, &y0, &x1, &y1); }

}  // namespace

// The batch limit is 96 quads. That is 96 × 4 = 384 vertices and 96 × 2 = 192 triangles, and the
// quad that reaches it triggers the draw at once rather than the next one.
TEST_F(DrawFixture, NinetySixQuadsMakeOneDrawAndTheNextStartsANewRingBuffer) {
    // Ninety-five quads stay pending with no renderer call. Only the ninety-sixth fills the batch.
    for (int i = 0; i < 95; ++i) Rectangle();
    EXPECT_TRUE(renderer.draws.empty());
    Rectangle();
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].vertex_count, 384);
    EXPECT_EQ(renderer.draws[0].primitives, 192);
    // The ninety-seventh quad starts a fresh batch. It is drawn only by the explicit flush, as a
    // single quad of four vertices.
    Rectangle();
    OVI_BatcherFlush();
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[1].vertex_count, 4);
    // Each flush moves the batcher on to another ring buffer, so the second draw cannot reuse the
    // first one's buffer.
    EXPECT_NE(renderer.draws[0].buffer, renderer.draws[1].buffer);
}

// Seventeen one-quad flushes are recorded as indices 0 to 16. The ring holds sixteen buffers, so
// index 16 wraps back onto index 0 and indices 1 to 15 are all distinct from it.
TEST_F(DrawFixture, TheRingComesBackToItsFirstBufferAfterSixteenFlushes) {
    std::vector<VertexBufferImp*> buffers;
    for (int i = 0; i < 17; ++i) {
        Rectangle();
        OVI_BatcherFlush();
        buffers.push_back(renderer.draws.back().buffer);
    }
    EXPECT_EQ(buffers[16], buffers[0]);
    for (int i = 1; i < 16; ++i) EXPECT_NE(buffers[i], buffers[0]) << i;
}

// Lines and quads never share a batch. Each change of primitive kind flushes what is pending, so
// three line and rectangle pairs give six draws, with lines at the even positions.
TEST_F(DrawFixture, SwitchingBetweenLinesAndQuadsFlushesEveryTime) {
    for (int i = 0; i < 3; ++i) {
        Line();
        Rectangle();
    }
    OVI_BatcherFlush();
    ASSERT_EQ(renderer.draws.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(renderer.draws[i].lines, i % 2 == 0) << i;
    // A lone line is drawn with just its two endpoints.
    EXPECT_EQ(renderer.draws[0].vertex_count, 2);
}

TEST_F(DrawFixture, OneTextureBatchesAndAlternatingTexturesFlushEachSprite) {
    FakeBitmap a, b;
    float x = 0, y = 0;
    // 200 sprites of one texture split as 96 + 96 + 8, so three draws and a single bind.
    for (int i = 0; i < 200; ++i) OV_DrawBitmap(&a.bitmap, &x, &y);
    OVI_BatcherFlush();
    EXPECT_EQ(renderer.draws.size(), 3u);  // ceil(200 / 96)
    // ResetRecords clears only the recordings. The batcher still remembers that a is bound.
    ResetRecords();
    // Every sprite here switches texture, so each one ends the batch before it. That gives ten
    // draws but only nine binds, because the first sprite uses the texture that is still bound.
    for (int i = 0; i < 10; ++i) OV_DrawBitmap(i % 2 ? &b.bitmap : &a.bitmap, &x, &y);
    OVI_BatcherFlush();
    EXPECT_EQ(renderer.draws.size(), 10u);
    EXPECT_EQ(renderer.texture_calls.size(), 9u);  // a was still bound from the first loop
}

TEST_F(DrawFixture, BlendAndFilterChangesAreSentOnceAndOnlyWhenTheyDiffer) {
    Rectangle();
    // Alpha blending is evidently the default, because setting it again neither flushes nor
    // reaches the renderer.
    OV_SetBlendMode(OV_BLEND_ALPHA);  // unchanged: no flush
    Rectangle();
    EXPECT_TRUE(renderer.draws.empty());
    OV_SetBlendMode(OV_BLEND_ADDITIVE);
    // Changing the blend mode flushes the rectangle drawn under the old mode. The new mode is sent
    // to the renderer once, and the next rectangle does not send it again.
    Rectangle();
    EXPECT_EQ(renderer.draws.size(), 1u);
    Rectangle();
    EXPECT_EQ(renderer.blend_calls, std::vector<int32_t>{OV_BLEND_ADDITIVE});
    EXPECT_EQ(OV_GetBlendMode(), OV_BLEND_ADDITIVE);

    OV_SetTextureFilter(OV_FILTER_POINT);
    Rectangle();
    ASSERT_EQ(renderer.filter_calls.size(), 1u);
    // The filter goes out as a pair whose first member is 0 and whose second is the filter value.
    EXPECT_EQ(renderer.filter_calls[0], std::make_pair(0, static_cast<int32_t>(OV_FILTER_POINT)));
    EXPECT_EQ(OV_GetTextureFilter(), OV_FILTER_POINT);
    // A triple with a zero member is never sent.
    OV_SetTextureFilter(OV_FILTER_NOT_SET);
    Rectangle();
    EXPECT_EQ(renderer.filter_calls.size(), 1u);
}

TEST_F(DrawFixture, ZeroAlphaSkipsRectanglesButRotatedBitmapsStillBatch) {
    float minus = -1.0f;
    // Alpha is clamped at zero, so −1 reads back as 0.
    OV_SetAlpha(&minus);
    EXPECT_EQ(OV_GetAlpha(), 0.0f);
    Rectangle();
    FakeBitmap bitmap;
    float x = 0, y = 0, angle = 0, scale = 1;
    OV_DrawBitmap(&bitmap.bitmap, &x, &y);
    // At zero alpha the rectangle and the plain bitmap add no vertices.
    EXPECT_EQ(OVI_BatcherPending(), 0);
    OV_DrawBitmapRotatedScaled(&bitmap.bitmap, &x, &y, &angle, &scale);
    // The rotated-and-scaled bitmap still queues its four vertices at zero alpha.
    EXPECT_EQ(OVI_BatcherPending(), 4);
}

// Sprites of one texture go straight into the ring buffer until something they depend on changes:
// every such change must end the run of sprites, and a bitmap without a texture never joins it.
TEST_F(DrawFixture, TheSpriteFastPathEndsAtEveryChangeItDependsOn) {
    FakeBitmap a;
    float x = 0, y = 0, zero = 0, one = 1;
    auto sprite = [&] { OV_DrawBitmap(&a.bitmap, &x, &y); };
    sprite();
    sprite();
    OV_SetBlendMode(OV_BLEND_ADDITIVE);
    // The two queued sprites go out under the old blend mode, and the new mode is applied before
    // this sprite is queued.
    sprite();  // flushes the first two, then applies the blend mode
    EXPECT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.blend_calls, std::vector<int32_t>{OV_BLEND_ADDITIVE});
    OV_SetAlpha(&zero);
    sprite();
    // The four pending vertices are the sprite queued before alpha went to zero. The zero-alpha
    // sprite added nothing.
    EXPECT_EQ(OVI_BatcherPending(), 4);  // nothing drawn at alpha 0
    OV_SetAlpha(&one);
    sprite();
    EXPECT_EQ(OVI_BatcherPending(), 8);
    // The line flushes the eight sprite vertices as the second draw. The next sprite flushes the
    // line as the third draw, with two vertices.
    Line();
    sprite();  // back from lines to triangles
    EXPECT_EQ(renderer.draws.size(), 3u);
    ASSERT_EQ(renderer.draws[2].vertex_count, 2);
    FakeBitmap no_texture;
    no_texture.bitmap.hardware.texture = nullptr;
    OV_DrawBitmap(&no_texture.bitmap, &x, &y);
    FakeBitmap loading;
    loading.bitmap.state = OV_BITMAP_STATE_LOADING;
    OV_DrawBitmap(&loading.bitmap, &x, &y);
    // A bitmap whose texture pointer is null and a bitmap still loading both leave the pending
    // count at the one sprite queued after the line.
    EXPECT_EQ(OVI_BatcherPending(), 4);
    OVI_BatcherEndFrame();  // unlocked for presenting: a sprite now must not write anywhere
    sprite();
    EXPECT_EQ(OVI_BatcherPending(), 0);
}

// The first sprite of a texture goes through the batcher's general path, the next ones straight
// into the ring buffer: both must give the same corners, texture rectangle, depth and colour.
TEST_F(DrawFixture, SpritesWrittenStraightIntoTheRingMatchTheGeneralPath) {
    FakeBitmap sprite(33, 16);
    ovBitmapHardwareData& hw = sprite.bitmap.hardware;
    hw.left = 0.125f, hw.top = 0.25f, hw.right = 0.75f, hw.bottom = 0.875f;
    // Depth, colour and alpha are set once so that both passes must carry identical values in
    // every vertex.
    float depth = 0.25f, red = 1.0f, green = 0.5f, blue = 0.0f, half = 0.5f;
    OV_SetDrawDepth(&depth);
    OV_SetColorRgba(&red, &green, &blue);
    OV_SetAlpha(&half);
    float x = 10.5f, y = -20.0f;
    // Each pass flushes, so each sprite gets its own draw. The first sprite binds the texture and
    // the second sprite finds it already bound.
    for (int pass = 0; pass < 2; ++pass) {
        OV_DrawBitmap(&sprite.bitmap, &x, &y);
        OVI_BatcherFlush();
    }
    ASSERT_EQ(renderer.draws.size(), 2u);
    const uint32_t color = OVI_DrawState().color_word;
    // The corners are x and x + 33 = 43.5 horizontally, and y and y + 16 = −4 vertically. The
    // texture coordinates are taken unchanged from the bitmap's hardware rectangle.
    const ovVertex expected[4] = {{10.5f, -20.0f, 0.25f, color, 0.125f, 0.25f},
                                  {43.5f, -20.0f, 0.25f, color, 0.75f, 0.25f},
                                  {10.5f, -4.0f, 0.25f, color, 0.125f, 0.875f},
                                  {43.5f, -4.0f, 0.25f, color, 0.75f, 0.875f}};
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<ovVertex>& v = renderer.draws[pass].first_vertices;
        ASSERT_EQ(v.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            // Bytes are compared with memcmp rather than as floats, so a difference such as −0.0
            // against 0.0 or in padding would also fail.
            EXPECT_EQ(std::memcmp(&v[i], &expected[i], sizeof(ovVertex)), 0) << "pass " << pass << " vertex " << i;
        }
    }
}

TEST_F(DrawFixture, DrawingGeometry) {
    FakeBitmap odd(33, 16);
    float x = 100, y = 50, angle = 0, scale = 1;
    // The rotated path centres the bitmap on x and y instead of using them as the top-left corner.
    OV_DrawBitmapRotatedScaled(&odd.bitmap, &x, &y, &angle, &scale);
    OVI_BatcherFlush();
    const std::vector<ovVertex>& v = renderer.draws.back().first_vertices;
    ASSERT_EQ(v.size(), 4u);
    // Odd width: centred half a unit left of x.
    EXPECT_FLOAT_EQ((v[0].x + v[3].x) / 2, 99.5f);
    EXPECT_FLOAT_EQ((v[0].y + v[3].y) / 2, 50.0f);
    // With no rotation and a scale of 1 the quad keeps the full 33-unit width.
    EXPECT_FLOAT_EQ(v[3].x - v[0].x, 33.0f);

    FakeBitmap plain(32, 16);
    float sl = 8, st = 4, sr = 24, sb = 12;
    // The section runs from (8, 4) to (24, 12), so the quad is 16 by 8. Its far corner is (100 +
    // 16, 50 + 8) = (116, 58).
    OV_DrawBitmapSection(&plain.bitmap, &x, &y, &sl, &st, &sr, &sb);
    OVI_BatcherFlush();
    const std::vector<ovVertex>& s = renderer.draws.back().first_vertices;
    EXPECT_FLOAT_EQ(s[3].x, 116.0f);
    EXPECT_FLOAT_EQ(s[3].y, 58.0f);
    // u carries a factor of one half that v does not: u is 8 × 0.5 / 32 = 0.125, while v is 12 /
    // 16 = 0.75.
    EXPECT_FLOAT_EQ(s[0].u, 8.0f * 0.5f / 32.0f);
    EXPECT_FLOAT_EQ(s[3].v, 12.0f / 16.0f);

    float a[2] = {0, 0}, b[2] = {10, 0}, red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 0.5f};
    // The line runs along the x axis with width 4 at its start and 2 at its end. Its edges sit at
    // ±2 at the start and ±1 at the end.
    OV_DrawBitmapLine(&plain.bitmap, a, b, 4.0f, 2.0f, red, blue);
    OVI_BatcherFlush();
    const std::vector<ovVertex>& l = renderer.draws.back().first_vertices;
    EXPECT_FLOAT_EQ(l[0].y, 2.0f);
    EXPECT_FLOAT_EQ(l[1].y, -2.0f);
    EXPECT_FLOAT_EQ(l[3].y, -1.0f);
    // Colours are packed as 0xAARRGGBB. Red at alpha 1 gives 0xFFFF0000, and blue at alpha 0.5
    // gives 0x7F0000FF, because 0.5 packs to 0x7F.
    EXPECT_EQ(l[0].color, 0xFFFF0000u);
    EXPECT_EQ(l[2].color, 0x7F0000FFu);
    // A line whose ends coincide has no direction to widen along, so nothing is queued.
    OV_DrawBitmapLine(&plain.bitmap, a, a, 4.0f, 2.0f, red, blue);  // zero length: nothing
    EXPECT_EQ(OVI_BatcherPending(), 0);
}

TEST_F(DrawFixture, ColourWordsFollowTheRendererByteOrder) {
    float r = 1.0f, g = 0.5f, b = 0.0f, half = 0.5f;
    OV_SetColorBgra(&r, &g, &b);
    OV_SetAlpha(&half);
    // With the Bgra setter, red lands in bits 16 to 23. Red 1.0 → FF, green 0.5 → 7F, blue 0 → 00,
    // and alpha 0.5 → 7F give 0x7FFF7F00.
    EXPECT_EQ(OVI_DrawState().color_word, 0x7FFF7F00u);
    OV_SetColorRgba(&r, &g, &b);
    // The Rgba setter puts red in the low byte instead, which gives 0x7F007FFF.
    EXPECT_EQ(OVI_DrawState().color_word, 0x7F007FFFu);
    float big = 3.0f;
    OV_SetColorBgra(&big, &big, &big);  // stored unclamped, packed saturated
    float rgba[4];
    OV_GetColor(rgba);
    EXPECT_EQ(rgba[0], 3.0f);
    // Each channel of 3.0 packs to FF, so the low three bytes are all set.
    EXPECT_EQ(OVI_DrawState().color_word & 0xFFFFFFu, 0xFFFFFFu);

    // DrawBitmapQuad takes 0xAARRGGBB and swaps for an RGBA renderer.
    OVI_SetDrawColorOrder(false);
    ovQuadVertices quad{};
    for (ovVertex& vertex : quad.vertex) vertex.color = 0xFF112233u;
    // A null bitmap is accepted here, and the quad is still drawn.
    OV_DrawBitmapQuad(nullptr, &quad);
    OVI_BatcherFlush();
    // Bytes 0 and 2 are exchanged while alpha and green stay put: 0xFF112233 becomes 0xFF332211.
    EXPECT_EQ(renderer.draws.back().first_vertices[0].color, 0xFF332211u);
}

TEST_F(DrawFixture, DrawTrianglesLimitsAndBadArguments) {
    // Both arrays hold one element past the limit, so the over-limit calls read nothing out of
    // range.
    std::vector<ovVertex> vertices(kTriangleLimit + 1);
    std::vector<uint16_t> indices(kTriangleLimit + 1, 0);
    // Exactly kTriangleLimit vertices (16384, as the log text shows) are still drawn.
    OV_DrawTriangles(nullptr, vertices.data(), kTriangleLimit, indices.data(), 3);
    EXPECT_EQ(renderer.draws.size(), 1u);
    OV_DrawTriangles(nullptr, vertices.data(), kTriangleLimit + 1, indices.data(), 3);
    EXPECT_TRUE(Logged("Too many vertices (16385) for DrawTriangles call. Draw using vertex and index buffers "
                       "instead. Maximum is 16384. Not drawing anything for this call."));
    OV_DrawTriangles(nullptr, vertices.data(), 3, indices.data(), kTriangleLimit + 1);
    EXPECT_TRUE(Logged("Too many indices (16385)"));
    // Negative vertex or index counts and null arrays are rejected without a draw, as the
    // unchanged count of one afterwards shows.
    OV_DrawTriangles(nullptr, vertices.data(), -5, indices.data(), 3);
    OV_DrawTriangles(nullptr, vertices.data(), 3, indices.data(), -3);
    OV_DrawTriangles(nullptr, nullptr, 3, indices.data(), 3);
    OV_DrawTriangles(nullptr, vertices.data(), 3, nullptr, 3);
    EXPECT_EQ(renderer.draws.size(), 1u);
    // Consecutive calls alternate between the two buffer pairs.
    OV_DrawTriangles(nullptr, vertices.data(), 3, indices.data(), 3);
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_NE(renderer.draws[0].buffer, renderer.draws[1].buffer);
}

TEST_F(DrawFixture, QuadVerticesDrawOnlyTheirThreeFormats) {
    float data[4 * 64] = {};
    // The basic format draws nothing through this entry point.
    OV_DrawQuadVertices(OV_VERTEX_FORMAT_BASIC, data);
    EXPECT_TRUE(renderer.draws.empty());
    // Format value 15 is accepted and draws its one quad as two triangles.
    OV_DrawQuadVertices(15, data);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].primitives, 2);
}

TEST_F(DrawFixture, ProgramBuffersCountLocksAndClampTheRange) {
    ovVertex vertices[4] = {};
    uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    // Negative element counts make the create calls return null.
    EXPECT_EQ(OV_CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, vertices, -4, false), nullptr);
    EXPECT_EQ(OV_CreateIndexBuffer(indices, -1, false), nullptr);
    // The two buffers are created with opposite final arguments. One lock therefore counts as
    // static and the other as dynamic.
    ovVertexBuffer* vb = OV_CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, vertices, 4, false);
    ovIndexBuffer* ib = OV_CreateIndexBuffer(indices, 6, true);
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(ib, nullptr);
    ovDrawStatistics before = OVI_Batcher().statistics;
    ASSERT_TRUE(OV_LockVertexBuffer(vb));
    EXPECT_NE(vb->data, nullptr);
    OV_UnlockVertexBuffer(vb);
    // Unlocking clears the data pointer that locking set.
    EXPECT_EQ(vb->data, nullptr);
    ASSERT_TRUE(OV_LockIndexBuffer(ib));
    OV_UnlockIndexBuffer(ib);
    EXPECT_EQ(OVI_Batcher().statistics.static_buffer_locks, before.static_buffer_locks + 1);
    EXPECT_EQ(OVI_Batcher().statistics.dynamic_buffer_locks, before.dynamic_buffer_locks + 1);

    // Asking for 600 indices is cut to the buffer's six, which is two triangles.
    OV_DrawIndexedRange(vb, ib, 0, 600);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].primitives, 2);  // clamped to the buffer's six indices
    // A negative count and a null vertex buffer are both refused without a draw.
    OV_DrawIndexedRange(vb, ib, 0, -3);
    OV_DrawIndexed(nullptr, ib);
    EXPECT_EQ(renderer.draws.size(), 1u);
    OV_DrawIndexed(vb, ib);
    EXPECT_EQ(renderer.draws.size(), 2u);
    // Both indexed draws count as static draw calls.
    EXPECT_EQ(OVI_Batcher().statistics.static_draw_calls, before.static_draw_calls + 2);
    OV_ReleaseVertexBuffer(vb);
    OV_ReleaseIndexBuffer(ib);
}

TEST_F(DrawFixture, FrameStatisticsAndTheRingIsRelockedNextFrame) {
    // The 200 rectangles give two full batches of 96. The first line flushes the remaining eight
    // as a third batch, and the end of the frame flushes the three lines as a fourth.
    for (int i = 0; i < 200; ++i) Rectangle();
    for (int i = 0; i < 3; ++i) Line();
    OVI_BatcherEndFrame();
    const ovDrawStatistics& s = OVI_Batcher().statistics;
    EXPECT_EQ(s.bitmap_batches, 4);
    EXPECT_EQ(s.dynamic_draw_calls, 4);
    EXPECT_EQ(s.triangles, 400);
    EXPECT_EQ(s.lines, 3);
    // The vertex total is 200 × 4 = 800 for the quads plus 3 × 2 = 6 for the lines.
    EXPECT_EQ(s.vertices, 806);
    // After the frame ends no ring buffer stays locked, so drawing cannot write until the next eye
    // begins.
    EXPECT_EQ(OVI_Batcher().locked, nullptr);
    // Beginning an eye zeroes the statistics and locks a ring buffer again, so a rectangle queues
    // its four vertices.
    OVI_BatcherBeginEye();
    EXPECT_EQ(OVI_Batcher().statistics.bitmap_batches, 0);
    Rectangle();
    EXPECT_EQ(OVI_BatcherPending(), 4);
}

// Sprite runs against a plain model of the batcher: every DrawBitmap is the template quad of its
// bitmap (x and y exactly as given, x + width, y + height, the current depth and colour), a batch
// ends at a texture switch or at 96 quads, and the stream the renderer receives is exactly that,
// vertex for vertex, whichever way each sprite took into the ring buffer.
namespace {

// kSprites always draws bitmap a. kAlternating switches between a and b, starting with a. The
// other steps change one piece of state, or for kBitmapLine draw one bitmap line.
enum class SpriteStep { kSprites, kAlternating, kAlpha, kDepth, kColor, kBitmapLine };
struct SpriteScript {
    const char* name;
    // For kBitmapLine the int picks the bitmap by index. For kSprites and kAlternating it is the
    // sprite count.
    std::vector<std::tuple<SpriteStep, int, float>> steps;  // step, sprite count or bitmap, value
};

}  // namespace

TEST_F(DrawFixture, SpriteRunsGiveTheModelsVerticesDrawsAndBinds) {
    using S = SpriteStep;
    const SpriteScript scripts[] = {
        {"one texture over three batches", {{S::kSprites, 200, 0}}},
        {"alternating textures", {{S::kAlternating, 9, 0}}},
        {"texture switches across the 96-quad limit",
         {{S::kSprites, 95, 0}, {S::kSprites, 3, 1}, {S::kSprites, 97, 0}, {S::kAlternating, 4, 0}}},
        {"colour, alpha and depth inside a run",
         {{S::kSprites, 10, 0},
          {S::kAlpha, 0, 0.5f},
          {S::kSprites, 10, 0},
          {S::kDepth, 0, 0.125f},
          {S::kSprites, 90, 0},
          {S::kColor, 0, 0.25f},
          {S::kSprites, 3, 0}}},
        {"alpha 0 draws nothing", {{S::kSprites, 2, 0}, {S::kAlpha, 0, 0.0f}, {S::kSprites, 2, 0},
                                   {S::kAlpha, 0, 1.0f}, {S::kSprites, 2, 1}}},
        {"a bitmap line's colours stay its own", {{S::kSprites, 2, 0}, {S::kBitmapLine, 0, 0}, {S::kSprites, 2, 0},
                                                  {S::kBitmapLine, 1, 0}, {S::kSprites, 2, 1}}},
    };
    // Each script starts a fresh eye and clears the recordings, so its draws and binds are counted
    // alone.
    for (const SpriteScript& script : scripts) {
        SCOPED_TRACE(script.name);
        OVI_BatcherBeginEye();
        ResetRecords();
        // a gets a texture rectangle that is not the full texture, so wrong texture coordinates
        // would show up. The two bitmaps also differ in size.
        FakeBitmap a(33, 17), b(16, 8);
        a.bitmap.hardware.left = 0.125f, a.bitmap.hardware.top = 0.25f;
        a.bitmap.hardware.right = 0.75f, a.bitmap.hardware.bottom = 0.875f;
        ovBitmap* bitmaps[2] = {&a.bitmap, &b.bitmap};
        // One entry of the model per queued quad, in the order the batcher should emit them.
        struct Quad {
            void* texture;
            bool known;  // the model's vertices; a bitmap line's geometry is checked elsewhere
            ovVertex v[4];
        };
        std::vector<Quad> model;
        // depth mirrors what has been set on the batcher, because the model quad must carry the
        // current depth.
        float depth = 0.5f, one = 1.0f;
        OV_SetDrawDepth(&depth);
        OV_SetColorBgra(&one, &one, &one);
        OV_SetAlpha(&one);
        // serial gives each sprite a distinct position. For example, serial 1 gives x = −5.75 and
        // y = −2.5.
        int serial = 0;
        auto sprite = [&](ovBitmap* bitmap) {
            ++serial;
            // Negative zero, fractions and negative positions must come through bit for bit.
            float x = serial % 7 == 0 ? -0.0f : serial * 1.25f - 7.0f;
            float y = serial % 5 == 0 ? -0.0f : serial * 0.5f - 3.0f;
            OV_DrawBitmap(bitmap, &x, &y);
            // Sprites at zero or negative alpha add no quad to the model, just as the batcher
            // skips them.
            if (OV_GetAlpha() <= 0.0f) return;
            const ovBitmapHardwareData& hw = bitmap->hardware;
            // The right and bottom edges are computed in float, in the same way the batcher is
            // expected to compute them, so the bitwise comparison holds.
            const float r = x + static_cast<float>(bitmap->width), bottom = y + static_cast<float>(bitmap->height);
            // The colour word is read after the call, from the state the sprite was drawn with.
            const uint32_t c = OVI_DrawState().color_word;
            model.push_back({hw.texture, true,
                             {{x, y, depth, c, hw.left, hw.top},
                              {r, y, depth, c, hw.right, hw.top},
                              {x, bottom, depth, c, hw.left, hw.bottom},
                              {r, bottom, depth, c, hw.right, hw.bottom}}});
        };
        for (const auto& [step, count, value] : script.steps) {
            float v = value;
            switch (step) {
                case S::kSprites:
                    for (int i = 0; i < count; ++i) sprite(bitmaps[0]);
                    break;
                case S::kAlternating:
                    for (int i = 0; i < count; ++i) sprite(bitmaps[i % 2]);
                    break;
                case S::kAlpha:
                    OV_SetAlpha(&v);
                    break;
                case S::kDepth:
                    OV_SetDrawDepth(&v);
                    depth = v;
                    break;
                case S::kColor:
                    // Red and blue take the step's value while green stays at one. This changes
                    // the colour word in the middle of a run.
                    OV_SetColorBgra(&v, &one, &v);
                    break;
                case S::kBitmapLine: {
                    float from[2] = {0, 0}, to[2] = {10, 0}, red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 0.5f};
                    OV_DrawBitmapLine(bitmaps[count], from, to, 4.0f, 2.0f, red, blue);
                    // A bitmap line is four vertices under its bitmap's texture. It therefore
                    // counts toward batches and binds, but its vertices are not compared.
                    model.push_back({bitmaps[count]->hardware.texture, false, {}});
                    break;
                }
            }
        }
        OVI_BatcherFlush();

        std::vector<int32_t> expected_counts;
        size_t expected_binds = 0;
        void* bound = nullptr;
        for (size_t i = 0; i < model.size(); ++i) {
            if (model[i].texture != bound) ++expected_binds;
            // A new batch starts at the first quad, at every texture change, and after a batch
            // reaches kBatchVertices. For example, 200 quads of a give counts of 384, 384 and 32
            // with one bind.
            if (i == 0 || model[i].texture != bound || expected_counts.back() == kBatchVertices) {
                expected_counts.push_back(0);
            }
            expected_counts.back() += 4;
            bound = model[i].texture;
        }
        std::vector<int32_t> counts;
        std::vector<ovVertex> stream;
        // Every draw's full vertex list is joined into one stream, which must match the model quad
        // by quad.
        for (const draw_test::DrawCall& draw : renderer.draws) {
            EXPECT_FALSE(draw.lines);
            counts.push_back(draw.vertex_count);
            stream.insert(stream.end(), draw.vertices.begin(), draw.vertices.end());
        }
        EXPECT_EQ(counts, expected_counts);
        EXPECT_EQ(renderer.texture_calls.size(), expected_binds);
        ASSERT_EQ(stream.size(), model.size() * 4);
        for (size_t q = 0; q < model.size(); ++q) {
            // The comparison is bytewise, so a −0.0 that came through as +0.0 counts as a
            // difference.
            if (model[q].known && std::memcmp(&stream[q * 4], model[q].v, sizeof(model[q].v)) != 0) {
                ADD_FAILURE() << "quad " << q << " differs from the model";  // the first one says enough
                break;
            }
        }
    }
}

// The draw batcher's buffers, flush rules, state cache and frame steps.
#include "base/engine.h"
#include "render/batcher.h"
#include "render/renderer.h"

#include <cstring>


// Constructed with its own address, the same value ready_texture is set back to after an unlock, a
// failed lock or buffer destruction. Nothing is batched until OVI_BatcherCreateBuffers has locked
// a ring buffer.
ovDrawBatcher ovBatcher{&ovBatcher};  // not ready for sprites until its buffers exist
ovDrawState ovCurrentDrawState;

namespace {

ovDrawBatcher& batcher = ovBatcher;
ovDrawState& draw_state = ovCurrentDrawState;

constexpr int32_t kQuadBufferFormats[3] = {15, 47, 111};
constexpr int32_t kQuadIndexCount = kBatchQuads * 6;   // 576
constexpr int32_t kLineIndexCount = kBatchVertices;    // 192 lines
constexpr int32_t kWhiteTextureSize = 16;
constexpr int32_t kStatisticsKey = 118;                // F7

RendererImplementation* Renderer() { return ovRender.implementation; }

uint8_t ChannelByte(float value) {
    // Channels are stored unclamped; the byte saturates instead of wrapping.
    float scaled = value * 255.0f;
    // The negated test also maps NaN to 0. Example: 0.5 scales to 127.5 and truncates to 127, and
    // 1.2 gives 255.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(scaled);
}

// Quad q owns vertices 4q to 4q+3 and gets triangles (0,1,2) and (1,3,2) of them, so quad 1 reads
// 4,5,6,5,7,6. Line indices are the identity, so vertices 2i and 2i+1 form line i. Both buffers
// are filled once, after creation.
void FillStaticIndices() {
    RendererImplementation* renderer = Renderer();
    uint16_t quad[kQuadIndexCount];
    for (int32_t q = 0; q < kBatchQuads; ++q) {
        uint16_t base = static_cast<uint16_t>(4 * q);
        uint16_t* out = quad + 6 * q;
        out[0] = base;
        out[1] = base + 1;
        out[2] = base + 2;
        out[3] = base + 1;
        out[4] = base + 3;
        out[5] = base + 2;
    }
    renderer->FillIndexBuffer(batcher.quad_indices, quad);
    uint16_t line[kLineIndexCount];
    for (int32_t i = 0; i < kLineIndexCount; ++i) line[i] = static_cast<uint16_t>(i);
    renderer->FillIndexBuffer(batcher.line_indices, line);
}

// Takes the current ring buffer; nothing is pending in it.
void TakeRing(ovVertex* locked) {
    // last_quad is the first vertex of the final four-vertex slot, 380 vertices in when a buffer
    // holds 384.
    batcher.locked = locked;
    batcher.cursor = locked;
    batcher.last_quad = locked ? locked + (kBatchVertices - 4) : nullptr;
}

void LockRing() {
    ++batcher.statistics.dynamic_buffer_locks;
    // Each lock counts in the statistics. A failed lock leaves locked null, and every add then
    // returns without writing.
    TakeRing(static_cast<ovVertex*>(Renderer()->LockVertexBuffer(batcher.ring[batcher.ring_index])));
    OVI_BatcherRefreshReadyTexture();
}

// Whatever is pending in the buffer is forgotten: flush first.
void UnlockRing() {
    if (!batcher.locked) return;
    Renderer()->UnlockVertexBuffer(batcher.ring[batcher.ring_index]);
    TakeRing(nullptr);
    batcher.ready_texture = &batcher;
}

void RefreshTemplateColors() {
    // Every vertex of the template quad takes the packed colour word, so a colour or order change
    // must call this.
    for (ovVertex& vertex : draw_state.quad) vertex.color = draw_state.color_word;
}

}  // namespace

uint32_t OVI_PackColor(float red, float green, float blue, float alpha, bool bgra) {
    uint32_t r = ChannelByte(red), g = ChannelByte(green), b = ChannelByte(blue), a = ChannelByte(alpha);
    // With bgra the word holds A,R,G,B from the high byte down; otherwise it holds A,B,G,R.
    // Example: (1, 0.5, 0, 1) gives 0xFFFF7F00 with bgra and 0xFF007FFF without.
    return bgra ? (a << 24 | r << 16 | g << 8 | b) : (a << 24 | b << 16 | g << 8 | r);
}

void OVI_SetDrawColorOrder(bool bgra) {
    draw_state.bgra = bgra;
    draw_state.color_word =
        OVI_PackColor(draw_state.red, draw_state.green, draw_state.blue, draw_state.alpha, draw_state.bgra);
    RefreshTemplateColors();
}

void OVI_ResetDrawState() {
    draw_state.red = draw_state.green = draw_state.blue = 1.0f;
    draw_state.alpha = 1.0f;
    // 0xFFFFFFFF is opaque white in either channel order, so no packing is needed.
    draw_state.color_word = 0xFFFFFFFFu;
    OVI_BatcherRefreshReadyTexture();
    RefreshTemplateColors();
    for (ovVertex& vertex : draw_state.quad) vertex.z = ovRender.draw_depth;
    // States are invalidated only when the blend mode actually changes, so a reset with alpha
    // blending already requested costs no flush.
    if (batcher.requested.blend_mode != OV_BLEND_ALPHA) {
        batcher.requested.blend_mode = OV_BLEND_ALPHA;
        OVI_BatcherInvalidateStates();
    }
}

bool OVI_BatcherCreateBuffers() {
    RendererImplementation* renderer = Renderer();
    if (!renderer) return false;
    for (int32_t i = 0; i < kRingBuffers; ++i) {
        batcher.ring[i] = renderer->CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, kBatchVertices, 1);
    }
    batcher.quad_indices = renderer->CreateIndexBuffer(kQuadIndexCount, 0);
    batcher.line_indices = renderer->CreateIndexBuffer(kLineIndexCount, 0);
    for (int32_t i = 0; i < 2; ++i) {
        batcher.triangle_indices[i] = renderer->CreateIndexBuffer(kTriangleLimit, 1);
        batcher.triangle_vertices[i] = renderer->CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, kTriangleLimit, 1);
    }
    for (int32_t i = 0; i < 3; ++i) {
        batcher.quad_buffers[i] = renderer->CreateVertexBuffer(kQuadBufferFormats[i], kBatchVertices, 1);
    }
    // Success depends only on the ring buffers and the two static index buffers. On failure,
    // everything created so far is freed again.
    bool complete = batcher.quad_indices && batcher.line_indices;
    for (VertexBufferImp* buffer : batcher.ring) complete = complete && buffer;
    if (!complete) {
        ov->LogLevel(OV_LOG_ERROR, "Unable to create the draw batcher's buffers.");
        OVI_BatcherDestroyBuffers();
        return false;
    }
    FillStaticIndices();
    batcher.ring_index = 0;
    LockRing();
    return true;
}

void OVI_BatcherDestroyBuffers() {
    RendererImplementation* renderer = Renderer();
    if (renderer) {
        // A locked ring buffer is unlocked before it is freed.
        if (batcher.locked) renderer->UnlockVertexBuffer(batcher.ring[batcher.ring_index]);
        for (VertexBufferImp*& buffer : batcher.ring) {
            renderer->FreeVertexBuffer(buffer);
            buffer = nullptr;
        }
        for (VertexBufferImp*& buffer : batcher.quad_buffers) {
            renderer->FreeVertexBuffer(buffer);
            buffer = nullptr;
        }
        for (int32_t i = 0; i < 2; ++i) {
            renderer->FreeVertexBuffer(batcher.triangle_vertices[i]);
            renderer->FreeIndexBuffer(batcher.triangle_indices[i]);
            batcher.triangle_vertices[i] = nullptr;
            batcher.triangle_indices[i] = nullptr;
        }
        renderer->FreeIndexBuffer(batcher.quad_indices);
        renderer->FreeIndexBuffer(batcher.line_indices);
    }
    // The pointers and counters are reset even without a renderer, leaving nothing locked.
    batcher.quad_indices = batcher.line_indices = nullptr;
    TakeRing(nullptr);
    batcher.ready_texture = &batcher;
    batcher.ring_index = 0;
    std::memset(&batcher.statistics, 0, sizeof(batcher.statistics));
    // The renderer forgets its bindings with its buffers; bind again on the next draw.
    std::memset(batcher.bound_texture, 0, sizeof(batcher.bound_texture));
    std::memset(batcher.bound_bitmap, 0, sizeof(batcher.bound_bitmap));
    batcher.applied_shader = nullptr;
}

void OVI_BatcherCreateDefaults() {
    RendererImplementation* renderer = Renderer();
    if (!renderer) return;
    batcher.default_shader = renderer->CreateDefaultShader();
    batcher.requested_shader = batcher.default_shader;
    // The white texture is made only once and only when a default shader exists; a later call
    // replaces only the shader.
    if (!batcher.default_shader || batcher.white_texture) return;
    ovBitmap* white = ov->CreateBitmap("WHITE_TEXTURE", kWhiteTextureSize, kWhiteTextureSize, OV_BITMAP_MEMORY);
    if (!white) return;
    if (white->pixels) {
        // Every byte of every 4-byte pixel is set to 255, which is opaque white. A bitmap without
        // memory pixels is kept unfilled.
        std::memset(white->pixels, 255, static_cast<size_t>(white->pixel_width) * white->pixel_height * 4);
        ov->RefreshBitmap(white);
    }
    batcher.white_texture = white;
}

void OVI_BatcherApplyShader() {
    // The renderer's shader changes only when the request differs, but the constants callback runs
    // on every call.
    if (batcher.requested_shader != batcher.applied_shader) {
        batcher.applied_shader = batcher.requested_shader;
        Renderer()->SetShader(batcher.applied_shader);
    }
    if (batcher.applied_shader && batcher.update_shader_constants) {
        batcher.update_shader_constants(batcher.applied_shader);
    }
}

void OVI_BatcherFlush() {
    const uint32_t pending = static_cast<uint32_t>(OVI_BatcherPending());
    // With nothing pending there is no draw, no unlock and no ring advance.
    if (pending == 0) return;
    RendererImplementation* const renderer = Renderer();
    VertexBufferImp* const buffer = batcher.ring[batcher.ring_index];
    // Nothing is pending while the renderer draws. The ready texture stays: a flush changes no
    // state, primitive or binding, so sprites go on into the next buffer once it is locked.
    batcher.cursor = batcher.locked = nullptr;
    renderer->UnlockVertexBuffer(buffer);
    if (batcher.requested_shader != batcher.applied_shader || batcher.applied_shader) OVI_BatcherApplyShader();
    ovDrawStatistics& stats = batcher.statistics;
    ++stats.bitmap_batches;
    ++stats.dynamic_draw_calls;
    stats.vertices += pending;
    if (batcher.primitive_kind == OV_PRIMITIVE_TRIANGLES) {
        // Four vertices make two triangles: 8 pending vertices are 2 quads, 4 triangles and 12
        // indices from quad_indices.
        stats.triangles += pending / 2;
        renderer->DrawIndexedTriangles(buffer, pending, batcher.quad_indices, pending / 2);
    } else {
        stats.lines += pending / 2;
        // Pairs of vertices are lines, so 10 pending vertices draw 5.
        renderer->DrawIndexedLines(buffer, batcher.line_indices, pending / 2);
    }
    static_assert((kRingBuffers & (kRingBuffers - 1)) == 0, "the ring index wraps by masking");
    // If kRingBuffers is 4, index 3 wraps to (3 + 1) & 3 = 0.
    const int32_t next = (batcher.ring_index + 1) & (kRingBuffers - 1);
    batcher.ring_index = next;
    ++stats.dynamic_buffer_locks;
    TakeRing(static_cast<ovVertex*>(renderer->LockVertexBuffer(batcher.ring[next])));
    // A failed lock of the next buffer leaves nothing to write into, and later adds return without
    // drawing.
    if (!batcher.locked) batcher.ready_texture = &batcher;
}

void OVI_BatcherApplyStates() {
    // Runs at most once per invalidation. The flag is set first, then the vertices already pending
    // are drawn under the old states before any new state is sent.
    if (batcher.states_valid) return;
    batcher.states_valid = true;
    OVI_BatcherFlush();
    OVI_BatcherRefreshReadyTexture();
    RendererImplementation* renderer = Renderer();
    ovSamplerStates& want = batcher.requested;
    ovSamplerStates& have = batcher.applied;
    if (want.blend_mode != have.blend_mode) {
        renderer->SetBlendMode(want.blend_mode);
        have.blend_mode = want.blend_mode;
    }
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        const int32_t* filter = want.filtering[stage];
        // A stage is updated only when its three values differ from the applied ones and none of
        // them is zero. A zero entry leaves the stage's filtering or addressing as the renderer
        // has it.
        if (std::memcmp(filter, have.filtering[stage], sizeof(int32_t) * 3) != 0 && filter[0] && filter[1] &&
            filter[2]) {
            renderer->SetTextureFiltering(stage, filter[0], filter[1], filter[2]);
            std::memcpy(have.filtering[stage], filter, sizeof(int32_t) * 3);
        }
        const int32_t* address = want.addressing[stage];
        if (std::memcmp(address, have.addressing[stage], sizeof(int32_t) * 3) != 0 && address[0] && address[1] &&
            address[2]) {
            renderer->SetTextureAddressing(stage, address[0], address[1], address[2]);
            std::memcpy(have.addressing[stage], address, sizeof(int32_t) * 3);
        }
    }
}

namespace {

// The texture a stage gets for a bitmap; for none, the white texture while the default shader is
// requested.
void* StageTexture(const ovBitmap* bitmap) {
    if (bitmap) return bitmap->hardware.texture;
    if (batcher.requested_shader == batcher.default_shader && batcher.white_texture) {
        return batcher.white_texture->hardware.texture;
    }
    return nullptr;
}

void SwitchTexture(int32_t stage, ovBitmap* bitmap, void* handle) {
    // Pending vertices are flushed before the binding changes, so they draw with the texture they
    // were added under.
    OVI_BatcherFlush();
    batcher.bound_bitmap[stage] = bitmap;
    batcher.bound_texture[stage] = handle;
    Renderer()->SetTexture(stage, handle);
}

}  // namespace

void OVI_BatcherBindTexture(int32_t stage, ovBitmap* bitmap) {
    if (stage < 0 || stage >= kTextureStages) return;
    void* handle = StageTexture(bitmap);
    // The comparison is by hardware handle, so two bitmaps sharing one texture cause no switch and
    // bound_bitmap keeps the first.
    if (handle == batcher.bound_texture[stage]) return;
    SwitchTexture(stage, bitmap, handle);
    if (stage == 0) OVI_BatcherRefreshReadyTexture();
}

void OVI_BatcherUnbindTexture(void* texture) {
    if (!texture) return;
    // Every stage holding the texture is cleared, flushing first so pending vertices still draw
    // with it. A renderer that is gone gets no call.
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        if (batcher.bound_texture[stage] != texture) continue;
        OVI_BatcherFlush();
        batcher.bound_texture[stage] = nullptr;
        batcher.bound_bitmap[stage] = nullptr;
        if (Renderer()) Renderer()->SetTexture(stage, nullptr);
    }
    OVI_BatcherRefreshReadyTexture();
}

void OVI_BatcherSetPrimitive(int32_t kind) {
    // One batch holds one primitive kind, so a change flushes the vertices of the old kind first.
    if (batcher.primitive_kind == kind) return;
    OVI_BatcherFlush();
    batcher.primitive_kind = kind;
    OVI_BatcherRefreshReadyTexture();
}

bool OVI_BatcherPrepareQuad(ovBitmap* bitmap) {
    // Without a locked buffer (after the frame's end or a failed lock), the quad is dropped.
    if (!batcher.locked) return false;
    if (!batcher.states_valid) OVI_BatcherApplyStates();
    if (batcher.primitive_kind != OV_PRIMITIVE_TRIANGLES) OVI_BatcherSetPrimitive(OV_PRIMITIVE_TRIANGLES);
    // Binding stage 0 as OVI_BatcherBindTexture does, without its stage checks.
    void* handle = StageTexture(bitmap);
    if (handle != batcher.bound_texture[0]) {
        SwitchTexture(0, bitmap, handle);
        OVI_BatcherRefreshReadyTexture();
    }
    return batcher.locked != nullptr;  // a flush above may have found no buffer to lock
}

void OVI_BatcherAddQuad(ovBitmap* bitmap, const ovVertex* vertices) {
    if (!OVI_BatcherPrepareQuad(bitmap)) return;
    ovVertex* out = batcher.cursor;
    std::memcpy(out, vertices, 4 * sizeof(ovVertex));
    OVI_BatcherCommitQuad(out);
}

void OVI_BatcherAddLine(const ovVertex* vertices) {
    OVI_BatcherSetPrimitive(OV_PRIMITIVE_LINES);
    // Lines use no bitmap: stage 0 gets the white texture under the default shader, and none
    // otherwise.
    OVI_BatcherBindTexture(0, nullptr);
    OVI_BatcherApplyStates();
    if (!batcher.locked) return;
    std::memcpy(batcher.cursor, vertices, 2 * sizeof(ovVertex));
    batcher.cursor += 2;
    // The buffer is full when the cursor reaches its end, at 384 vertices or 192 lines, and
    // flushing locks the next ring buffer.
    if (batcher.cursor >= batcher.last_quad + 4) OVI_BatcherFlush();
}

void OVI_BatcherBeginEye() {
    batcher.in_frame = true;
    // The end of the previous frame unlocked the ring buffer for Present; take it again.
    if (!batcher.locked && batcher.ring[batcher.ring_index]) LockRing();
    std::memset(&batcher.statistics, 0, sizeof(batcher.statistics));
    // Zeroing the applied copy makes each nonzero requested blend mode, filter and address count
    // as changed, so the OVI_BatcherApplyStates at the end sends it again.
    std::memset(&batcher.applied, 0, sizeof(batcher.applied));
    batcher.requested.blend_mode = OV_BLEND_ALPHA;
    for (int32_t stage = 0; stage < kTextureStages; ++stage) {
        for (int32_t i = 0; i < 3; ++i) {
            batcher.requested.addressing[stage][i] = OV_ADDRESS_CLAMP;
            batcher.requested.filtering[stage][i] = OV_FILTER_LINEAR;
        }
    }
    OVI_BatcherInvalidateStates();
    for (int32_t stage = 0; stage < kTextureStages; ++stage) OVI_BatcherBindTexture(stage, nullptr);
    OVI_ResetDrawState();
    batcher.requested_shader = batcher.default_shader;
    batcher.applied_shader = batcher.default_shader;
    // The default shader is set directly and recorded as applied, so the first flush does not set
    // it again.
    Renderer()->SetShader(batcher.default_shader);
    OVI_BatcherApplyStates();
}

namespace {

void DrawStatisticsOverlay() {
    const ovDrawStatistics s = batcher.statistics;  // the overlay's own draws must not count
    ovFont* font = ov->GetFont("core/console.mft");
    float line_height = 0.0f;
    if (font) ov->GetTextSize(font, nullptr, &line_height, "X");
    // Without the font or a positive height, lines are 16 pixels apart, which gives a panel 165
    // pixels tall.
    if (line_height <= 0.0f) line_height = 16.0f;
    float black = 0.0f, white = 1.0f, shade = 0.6f, opaque = 1.0f;
    float x = 45.0f, y = 5.0f, width = 350.0f, height = 10.0f * line_height + 5.0f;
    ov->SetColor(&black, &black, &black);
    ov->SetAlpha(&shade);
    ov->DrawRectangle(&x, &y, &width, &height);
    ov->SetColor(&white, &white, &white);
    ov->SetAlpha(&opaque);
    // Without the font, only the shaded panel is drawn.
    if (!font) return;
    float line_y = 10.0f;
    auto line = [&](const char* format, int32_t value) {
        ov->DrawText(font, 50.0f, line_y, format, value);
        line_y += line_height;
    };
    line("%d draw calls", s.dynamic_draw_calls + s.static_draw_calls);
    line(" %d static", s.static_draw_calls);
    // Counts dynamic draw calls other than bitmap batches; both counters rise together in
    // OVI_BatcherFlush.
    line(" %d dynamic", s.dynamic_draw_calls - s.bitmap_batches);
    line(" %d bitmap batches", s.bitmap_batches);
    line("%d buffer locks", s.static_buffer_locks + s.dynamic_buffer_locks);
    line(" %d static", s.static_buffer_locks);
    line(" %d dynamic", s.dynamic_buffer_locks);
    line("%d triangles", s.triangles);
    line("%d vertices", s.vertices);
    line("%d lines", s.lines);
}

}  // namespace

void OVI_BatcherEndFrame() {
    OVI_ResetDrawState();
    // Pending vertices are drawn before the ring is unlocked, because UnlockRing itself would drop
    // them.
    OVI_BatcherFlush();
    // The overlay draws while F7 is held in developer mode. It comes after the frame's own
    // vertices so its counts exclude itself, and it is flushed before the unlock.
    if (ovEngine.developer_mode && (ov->GetKeyState(kStatisticsKey) & OV_KEY_STATE_DOWN)) {
        DrawStatisticsOverlay();
        OVI_ResetDrawState();
        OVI_BatcherFlush();
    }
    // The ring stays unlocked until OVI_BatcherBeginEye locks it again.
    UnlockRing();
    batcher.in_frame = false;
}

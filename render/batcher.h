// The draw batcher: turns immediate drawing calls into few renderer draws. Quads and lines of the
// basic vertex format collect in a ring of dynamic vertex buffers; any change that affects pending
// vertices (state, texture, shader, primitive kind, stacks) flushes them first.
#pragma once

#include <cstdint>

#include "orvek.h"
#include "render/renderer.h"

constexpr int32_t kBatchVertices = 384;             // vertices per ring buffer
constexpr int32_t kBatchQuads = kBatchVertices / 4;  // 96 quads per draw
constexpr int32_t kRingBuffers = 16;
constexpr int32_t kTriangleLimit = 16384;            // vertices and indices per DrawTriangles call
constexpr int32_t kTextureStages = 4;

enum ovPrimitiveKind : int32_t { OV_PRIMITIVE_LINES = 0, OV_PRIMITIVE_TRIANGLES = 1 };

struct ovDrawStatistics {
    int32_t dynamic_draw_calls;
    int32_t static_draw_calls;
    int32_t static_buffer_locks;
    int32_t dynamic_buffer_locks;
    int32_t triangles;
    int32_t vertices;
    int32_t lines;
    int32_t bitmap_batches;
    int32_t unused[2];
};

struct ovSamplerStates {
    int32_t blend_mode;
    int32_t addressing[kTextureStages][3];  // u, v, w
    int32_t filtering[kTextureStages][3];   // minification, magnification, mip
};

struct ovDrawBatcher {
    // The texture a sprite may be written for straight into the ring buffer: the stage-0 texture
    // while the buffer is locked, the states are applied, triangles are pending and the drawing
    // alpha is above 0; otherwise the batcher's own address, which no texture handle can equal.
    // Kept up to date wherever one of those changes, so a sprite tests one word instead of five.
    // First, so that the one batcher can start with it set to its own address.
    void* ready_texture;
    int32_t primitive_kind;
    ovSamplerStates applied;
    ovSamplerStates requested;
    bool states_valid;
    ovBitmap* bound_bitmap[kTextureStages];
    void* bound_texture[kTextureStages];
    bool in_frame;
    VertexBufferImp* quad_buffers[3];  // formats 15, 47, 111
    VertexBufferImp* ring[kRingBuffers];
    IndexBufferImp* quad_indices;
    IndexBufferImp* line_indices;
    IndexBufferImp* triangle_indices[2];
    VertexBufferImp* triangle_vertices[2];
    int32_t triangle_pair;
    int32_t pending;
    int32_t ring_index;
    ovVertex* locked;  // the current ring buffer while locked
    ovShader* requested_shader;
    ovShader* applied_shader;
    ovShader* default_shader;
    ovBitmap* white_texture;
    ovDrawStatistics statistics;
    // Brings a shader's constants up to date before a draw; set by the shader registry.
    void (*update_shader_constants)(ovShader* shader);
};

// The current drawing colour, depth and the vertex template the drawing calls fill in.
struct ovDrawState {
    float red, green, blue, alpha;
    uint32_t color_word;
    bool bgra;  // the renderer takes colour words as 0xAARRGGBB
    ovVertex quad[4];
};

// The one batcher of the engine and its drawing state (main thread only). Reached inline: every
// sprite drawn reads them.
extern ovDrawBatcher ovBatcher;
extern ovDrawState ovCurrentDrawState;
inline ovDrawBatcher& OVI_Batcher() { return ovBatcher; }
inline ovDrawState& OVI_DrawState() { return ovCurrentDrawState; }

// Buffers: created after the renderer starts and after a device reset; destroyed before either.
bool OVI_BatcherCreateBuffers();
void OVI_BatcherDestroyBuffers();
// The default shader and the white stand-in texture, after the buffers exist.
void OVI_BatcherCreateDefaults();

void OVI_BatcherFlush();
void OVI_BatcherApplyStates();
void OVI_BatcherApplyShader();
void OVI_BatcherBindTexture(int32_t stage, ovBitmap* bitmap);
void OVI_BatcherSetPrimitive(int32_t kind);
// Unbinds a texture handle from every stage that holds it (the bitmap code frees textures).
void OVI_BatcherUnbindTexture(void* texture);
void OVI_BatcherAddQuad(ovBitmap* bitmap, const ovVertex* vertices);

// Marks the requested sampler states as changed; the next draw applies them.
inline void OVI_BatcherInvalidateStates() {
    ovBatcher.states_valid = false;
    ovBatcher.ready_texture = &ovBatcher;
}
// Recomputes the sprite fast path after the lock, the states, the primitive, the stage-0 binding or
// the drawing alpha changed.
inline void OVI_BatcherRefreshReadyTexture() {
    ovDrawBatcher& b = ovBatcher;
    const bool ready = b.locked && b.states_valid && b.primitive_kind == OV_PRIMITIVE_TRIANGLES && b.bound_texture[0] &&
                       ovCurrentDrawState.alpha > 0.0f;
    b.ready_texture = ready ? b.bound_texture[0] : &ovBatcher;
}
// The common case of a sprite: states applied, quads pending and the same texture bound. Then the
// caller may write four vertices straight into the ring buffer and commit them; otherwise (null)
// it goes through OVI_BatcherAddQuad, which takes the slow path with the same result. A null
// texture never takes the fast path.
inline ovVertex* OVI_BatcherQuadSlot(void* texture) {
    ovDrawBatcher& b = ovBatcher;
    return b.ready_texture == texture ? b.locked + b.pending : nullptr;
}
inline void OVI_BatcherCommitQuad() {
    ovDrawBatcher& b = ovBatcher;
    b.pending += 4;
    if (b.pending >= kBatchVertices) OVI_BatcherFlush();
}
void OVI_BatcherAddLine(const ovVertex* vertices);
// Start of an eye: default states, shader and drawing state; statistics zeroed.
void OVI_BatcherBeginEye();
// End of the frame: flush, the statistics overlay on F7 in developer mode, ring buffer unlocked.
void OVI_BatcherEndFrame();

// Drawing state: white, alpha 1, blend mode 1.
void OVI_ResetDrawState();
// Rebuilds the template colour words from the current colour (after the byte order changes).
void OVI_SetDrawColorOrder(bool bgra);
// Packs four floats (0..1) as a colour word in the renderer's order.
uint32_t OVI_PackColor(float red, float green, float blue, float alpha, bool bgra);

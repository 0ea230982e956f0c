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
    // The next free vertex of the locked ring buffer and the place of the buffer's last quad (both
    // null while no buffer is locked): a quad is written at the cursor, and the batch is drawn
    // once the last quad is written.
    ovVertex* cursor;
    ovVertex* last_quad;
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
// sprite drawn reads them. Hidden where objects are position-independent, so that a sprite reaches
// them directly instead of through the global offset table; only the engine itself uses them.
#if defined(__ELF__)
#define OVI_ENGINE_STATE __attribute__((visibility("hidden")))
#else
#define OVI_ENGINE_STATE
#endif
extern ovDrawBatcher ovBatcher OVI_ENGINE_STATE;
extern ovDrawState ovCurrentDrawState OVI_ENGINE_STATE;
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
// Vertices written since the last flush.
inline int32_t OVI_BatcherPending() { return static_cast<int32_t>(ovBatcher.cursor - ovBatcher.locked); }
// The common case of a sprite: states applied, quads pending and this texture bound (never null).
// Then the caller writes four vertices at the cursor and commits them; otherwise it asks
// OVI_BatcherPrepareQuad first.
inline bool OVI_BatcherSpriteReady(const void* texture) { return ovBatcher.ready_texture == texture; }
// Gets the batcher ready for a quad of this bitmap (or none): states applied, triangles, the
// texture bound at stage 0. False when no ring buffer is locked: the quad is dropped.
bool OVI_BatcherPrepareQuad(ovBitmap* bitmap);
// Counts the four vertices written at `written` (the cursor) and draws a full batch at once.
inline void OVI_BatcherCommitQuad(const ovVertex* written) {
    ovBatcher.cursor += 4;
    if (written >= ovBatcher.last_quad) OVI_BatcherFlush();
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

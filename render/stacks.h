// Transform, scissor and render-target stacks and the render-state cache. The stacks' state is one
// record owned here; the frame loop reads its tops to check that a draw callback left them balanced.
#pragma once

#include <cstdint>
#include <vector>

#include "orvek.h"

constexpr int32_t kTransformStackSize = 32;
constexpr int32_t kScissorStackSize = 32;
constexpr int32_t kRenderStateCount = 32;

// A stack of 4 x 4 matrices; top is the index of the top entry, -1 when the stack is empty.
struct ovTransformStack {
    float entries[kTransformStackSize][16];
    int32_t top;
};

struct ovRenderTargetPair {
    ovBitmap* color;
    ovBitmap* depth;
};

struct ovRenderStacks {
    ovTransformStack world;
    ovTransformStack view;
    ovTransformStack projection;
    // View top x world top, recomputed on every change of either.
    float world_view[16];
    bool world_view_valid;
    // Scissor rectangles as left, top, right, bottom, each cut to the one below; -1 is empty.
    int32_t scissor[kScissorStackSize][4];
    int32_t scissor_top;
    // The render-target stack; its bottom entry stands for the frame buffer.
    std::vector<ovRenderTargetPair> targets;
    ovRenderTargetPair current_target;
    // Pushed render targets above the frame buffer (checked by the frame loop).
    int32_t target_depth;
    // The overlay zoom while a render target is bound (targets draw in their own pixels).
    float saved_zoom;
};

ovRenderStacks& OVI_RenderStacks();
// Every stack empty, no target pushed (engine start-up).
void OVI_ResetStackTops();

// 4 x 4 floats, row by row. out may not alias a or b.
void OVI_MultiplyMatrix(const float* a, const float* b, float* out);
void OVI_IdentityMatrix(float* out);
// The projection for the current target (its texture size) or the screen, with the depth parameters.
void OVI_DefaultProjection(float* out);
// The cached view top x world top (identity when both are empty).
const float* OVI_WorldViewMatrix();
const float* OVI_ProjectionMatrix();  // projection top, or null when the stack is empty

// Sets the render targets (the internal operation behind the render-target stack).
bool OVI_SetRenderTargets(ovBitmap* color, ovBitmap* depth);
ovBitmap* OVI_CurrentColorTarget();
ovBitmap* OVI_CurrentDepthTarget();
// Binds the frame buffer: used by the bitmap code when a bound target goes away.
void OVI_BindFrameBuffer();

// Clears the render-state set flags (renderer start and the start of every eye).
void OVI_ClearRenderStateFlags();
// After the program's draw callback: cull none, depth test off, depth function less-or-equal, depth
// write off.
void OVI_ResetRenderStates();
// After a renderer start or reset: the frame-buffer target, viewport and projection applied again.
void OVI_ReapplyTargetAndProjection();

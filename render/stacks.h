// Transform, scissor and render-target stacks and the render-state cache. The stack indices live in
// ovCore (the frame loop checks them); the stacks themselves are here.
#pragma once

#include <cstdint>

#include "orvek.h"

constexpr int32_t kTransformStackSize = 32;
constexpr int32_t kScissorStackSize = 32;
constexpr int32_t kRenderStateCount = 32;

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

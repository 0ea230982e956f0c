// World, view and projection stacks, the scissor stack, the render-target stack, the projection
// parameters and the render-state cache. Every change flushes the draw batcher first so pending
// geometry is drawn under the state it was recorded with.
#include "render/stacks.h"

#include <cmath>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "render/batcher.h"
#include "render/renderer.h"
#include "render/view.h"

namespace {

// Cached value of one render state, indexed by state id. set records that a value has gone through
// a setter since the last OVI_ClearRenderStateFlags, so the first set after a clear reaches the
// renderer even when the value matches. Each setter reads and writes only its own value field.
struct RenderState {
    bool set;
    bool bool_value;
    int32_t int_value;
    float float_value;
};

// The tops start at 0 like the rest of the zeroed engine state until start-up empties them.
ovRenderStacks StartingStacks() {
    // Value-initialisation leaves all three transform tops, the scissor top and target_depth at 0.
    ovRenderStacks start = {};
    // One entry, the null pair, stands for the frame buffer. OV_PopRenderTarget needs at least two
    // entries to pop, so this entry stays.
    start.targets = {{nullptr, nullptr}};
    // Gives a restore that comes before any save a zoom of 1.
    start.saved_zoom = 1.0f;
    return start;
}

// File-scope state. OVI_RenderStacks hands out a reference to it, and every function here reads or
// changes it.
ovRenderStacks stacks = StartingStacks();
// Static storage, so every state starts unset with false, 0 and 0.0.
RenderState render_states[kRenderStateCount];

RendererImplementation* Renderer() { return ovRender.implementation; }
// All three conditions must hold. Hardware calls are skipped when any fails, but the stack and
// cache state kept here is still updated.
bool RendererReady() { return ovRender.implementation && ovRender.ready && ovRender.implementation->IsReadyToDraw(); }

void CopyMatrix(float* out, const float* in) { std::memcpy(out, in, 16 * sizeof(float)); }

// The top entry, or null when the stack is empty.
const float* TopOf(const ovTransformStack& stack) { return stack.top >= 0 ? stack.entries[stack.top] : nullptr; }

// The entry a push fills, or null after the "full" popup (full_text takes the stack size). Pending
// geometry is flushed before the caller fills the entry and raises the top.
float* EntryToPush(ovTransformStack& stack, const char* full_text) {
    // top indexes the last filled entry, so a push needs top + 1 to stay a valid index. With 32
    // entries, a push at top 31 gets the popup.
    if (stack.top >= kTransformStackSize - 1) {
        ov->ShowPopup(OV_LOG_WARNING, full_text, kTransformStackSize);
        return nullptr;
    }
    OVI_BatcherFlush();
    return stack.entries[stack.top + 1];
}

// Lowers the top after a flush; on an empty stack shows the popup instead and returns false.
bool PopEntry(ovTransformStack& stack, const char* empty_text) {
    if (stack.top < 0) {
        ov->ShowPopup(OV_LOG_WARNING, empty_text);
        return false;
    }
    OVI_BatcherFlush();
    // Only the index moves. The old entry's floats stay until a later push overwrites them.
    --stack.top;
    return true;
}

// Copies the top entry out; an empty stack gives the identity.
float* CopyTopOrIdentity(const ovTransformStack& stack, float* out_matrix) {
    // A null out_matrix is returned as is, and nothing is copied.
    if (!out_matrix) return out_matrix;
    if (const float* top = TopOf(stack)) {
        CopyMatrix(out_matrix, top);
    } else {
        OVI_IdentityMatrix(out_matrix);
    }
    return out_matrix;
}

// Rebuilds the cached product from the two tops. The view top is on the left, so a point is taken
// through world first and view second (row-major, as OVI_MultiplyMatrix computes). With one stack
// empty, the other's top is copied; with both empty, the identity is used.
void RecomputeWorldView() {
    stacks.world_view_valid = false;
    const float* world = TopOf(stacks.world);
    const float* view = TopOf(stacks.view);
    if (world && view) {
        OVI_MultiplyMatrix(view, world, stacks.world_view);
    } else if (world) {
        CopyMatrix(stacks.world_view, world);
    } else if (view) {
        CopyMatrix(stacks.world_view, view);
    } else {
        OVI_IdentityMatrix(stacks.world_view);
    }
    stacks.world_view_valid = true;
}

// For a bound colour target this uses the hardware texture size, not the bitmap's width and height
// that OV_SetScissorRectangle clamps to. Without a target it uses the native screen size.
void TargetSize(int32_t* width, int32_t* height) {
    if (stacks.current_target.color) {
        *width = stacks.current_target.color->hardware.texture_width;
        *height = stacks.current_target.color->hardware.texture_height;
    } else {
        *width = ovView.screen.native_width;
        *height = ovView.screen.native_height;
    }
}

// A bitmap carrying the render-target flag passes both this check and IsDepthTarget, whatever its
// type.
bool IsColorTarget(const ovBitmap* bitmap) {
    return OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) || bitmap->type == OV_BITMAP_RENDER_TARGET ||
           bitmap->type == OV_BITMAP_RENDER_TARGET_ALPHA || bitmap->type == OV_BITMAP_RENDER_TARGET_FLOAT;
}

bool IsDepthTarget(const ovBitmap* bitmap) {
    return OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) || bitmap->type == OV_BITMAP_DEPTH_TARGET;
}

// Program units to screen pixels for a scissor rectangle on the frame buffer: the autoscale, then
// the overlay zoom around the screen centre, as the base transform draws. A rectangle covering the
// whole screen stays whole under the zoom.
void ProgramToScreen(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    // Autoscale applies only when the engine flag is on and both scales are positive. For example,
    // x 10 with scale 2 and offset 5 gives 25, and width 100 gives 200. The casts truncate toward
    // zero.
    float sx = ovView.autoscale_scale_x, sy = ovView.autoscale_scale_y;
    if (ovEngine.flags.autoscale && sx > 0.0f && sy > 0.0f) {
        *x = static_cast<int32_t>(*x * sx + ovView.autoscale_offset_x);
        *y = static_cast<int32_t>(*y * sy + ovView.autoscale_offset_y);
        *width = static_cast<int32_t>(*width * sx);
        *height = static_cast<int32_t>(*height * sy);
    }
    const float zoom = ovView.overlay_zoom;
    // A zoom within 1e-6 of 1 leaves the rectangle unchanged, and so does a zoom that is zero,
    // negative or NaN (the negated test catches NaN).
    if (std::fabs(zoom - 1.0f) < 1e-6f || !(zoom > 0.0f)) return;
    if (*x == 0 && *y == 0 && *width == ovView.screen.native_width && *height == ovView.screen.native_height) return;
    *x = static_cast<int32_t>(*x * zoom + ovView.zoom_offset_x);
    *y = static_cast<int32_t>(*y * zoom + ovView.zoom_offset_y);
    *width = static_cast<int32_t>(*width * zoom);
    *height = static_cast<int32_t>(*height * zoom);
}

// Turns the stored left, top, right, bottom into a size and routes it through
// OV_SetScissorRectangle, which applies the screen mapping and clamping. An empty or inverted
// rectangle, from intersections with no overlap, makes no renderer call.
void ApplyScissorTop() {
    const int32_t* r = stacks.scissor[stacks.scissor_top];
    int32_t width = r[2] - r[0], height = r[3] - r[1];
    if (width > 0 && height > 0) OV_SetScissorRectangle(r[0], r[1], width, height);
}

// The batch is flushed even when the renderer is not ready. The scissor and world-view work needs
// it ready.
void DisableScissor() {
    OVI_BatcherFlush();
    if (RendererReady()) {
        Renderer()->DisableScissor();
        RecomputeWorldView();
    }
}

// Only three boolean states reach the renderer. Any other valid id has already been cached by
// OV_SetRenderStateb before this popup shows.
void ApplyBoolState(int32_t id, bool value) {
    switch (id) {
        case OV_RENDER_STATE_DEPTH_TEST: Renderer()->SetDepthTest(value); break;
        case OV_RENDER_STATE_DEPTH_WRITE: Renderer()->SetDepthWrite(value); break;
        case OV_RENDER_STATE_COLOR_WRITE: Renderer()->SetColorWrite(value); break;
        default:
            ov->ShowPopup(OV_LOG_WARNING, "SetRenderStateb (%d, %s) state not supported with this method.", id,
                          value ? "true" : "false");
    }
}

void ApplyIntState(int32_t id, int32_t value) {
    switch (id) {
        case OV_RENDER_STATE_DEPTH_FUNCTION: Renderer()->SetDepthFunction(value); break;
        case OV_RENDER_STATE_CULL_MODE: Renderer()->SetCullMode(value); break;
        default:
            ov->ShowPopup(OV_LOG_WARNING, "SetRenderStatei (%d, %d) state not supported with this method.", id,
                          value);
    }
}

// Ids index render_states directly, so this check guards every array access in the setters and
// getters.
bool ValidStateId(int32_t id) { return id >= 0 && id < kRenderStateCount; }

}  // namespace

void OVI_IdentityMatrix(float* out) {
    // i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal of a row-major 4 x 4 matrix.
    for (int32_t i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void OVI_MultiplyMatrix(const float* a, const float* b, float* out) {
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            // Computes row of a times column of b. out is written element by element while a and b
            // are still being read.
            for (int32_t k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
}

// Builds a projection that maps target pixels to clip space. In x, 0 maps to -1 and width maps to
// +1 (for width 800 with no offset, x 400 gives 0). In y the axis is flipped, so 0 maps to +1. A
// zero or negative size is replaced by 1 so the divisions stay finite.
void OVI_DefaultProjection(float* out) {
    int32_t w = 0, h = 0;
    TargetSize(&w, &h);
    float width = w > 0 ? static_cast<float>(w) : 1.0f;
    float height = h > 0 ? static_cast<float>(h) : 1.0f;
    float ox = 0.0f, oy = 0.0f;
    // Shifts the mapping by the renderer's pixel-centre offset. With no renderer the offset stays
    // 0.
    if (Renderer()) Renderer()->GetPixelCenterOffset(&ox, &oy);
    float ortho[16];
    OVI_IdentityMatrix(ortho);
    ortho[0] = 2.0f / width;
    ortho[3] = -(2.0f * ox / width + 1.0f);
    ortho[5] = -2.0f / height;
    ortho[7] = 2.0f * oy / height + 1.0f;
    float d = ovRender.projection_value, n = ovRender.projection_near, f = ovRender.projection_far;
    // Far equal to near leaves no depth range; keep the stored values and use a tiny one instead.
    float range = f - n;
    if (!(range > 1e-6f)) range = 1e-6f;
    float depth[16] = {};
    depth[0] = depth[5] = 9.0f * d;
    depth[10] = f / range;
    depth[11] = 0.99f * 8.0f * d - n * f / range;
    depth[14] = 1.0f;
    depth[15] = 8.0f * d;
    // out = depth x ortho, so the pixel-to-clip mapping comes first. The two temporaries keep out
    // from aliasing an input.
    OVI_MultiplyMatrix(depth, ortho, out);
}

ovRenderStacks& OVI_RenderStacks() { return stacks; }

// Empties the three transform stacks and the scissor stack, and zeroes target_depth. The targets
// vector and current_target are left as they are.
void OVI_ResetStackTops() {
    stacks.world.top = -1;
    stacks.view.top = -1;
    stacks.projection.top = -1;
    stacks.scissor_top = -1;
    stacks.target_depth = 0;
}

const float* OVI_WorldViewMatrix() {
    // Recomputes only when the flag is clear. Every change made in this file already recomputes at
    // once.
    if (!stacks.world_view_valid) RecomputeWorldView();
    return stacks.world_view;
}

const float* OVI_ProjectionMatrix() { return TopOf(stacks.projection); }

// ---- World, view and projection ------------------------------------------------------------------

void OV_CALL OV_PushTransform(const float* matrix) {
    ovTransformStack& world = stacks.world;
    float* entry = EntryToPush(world, "World Transform stack is full (max size %d). Not pushing transform.");
    if (!entry) return;
    // A null matrix pushes the identity, which replaces the accumulated transform instead of
    // composing with it. Otherwise the new matrix is composed on the right of the top (top x
    // matrix), so nested pushes accumulate. On an empty stack the matrix is copied.
    if (!matrix) {
        OVI_IdentityMatrix(entry);
    } else if (const float* top = TopOf(world)) {
        OVI_MultiplyMatrix(top, matrix, entry);
    } else {
        CopyMatrix(entry, matrix);
    }
    // The top is raised only after the entry is filled, so TopOf above still read the previous
    // entry.
    ++world.top;
    RecomputeWorldView();
}

void OV_CALL OV_PopTransform(void) {
    ovTransformStack& world = stacks.world;
    if (!PopEntry(world, "Calling OV_PopTransform() too many times! Check your code!")) return;
    // After the last entry is popped, entry 0 is reset to the identity. TopOf still reports an
    // empty stack, so the getter returns the identity from CopyTopOrIdentity.
    if (world.top < 0) OVI_IdentityMatrix(world.entries[0]);
    RecomputeWorldView();
}

float* OV_CALL OV_GetTransform(float* out_matrix) { return CopyTopOrIdentity(stacks.world, out_matrix); }

void OV_CALL OV_PushViewTransform(const float* matrix) {
    ovTransformStack& view = stacks.view;
    float* entry = EntryToPush(view, "View Transform stack is full (max size %d). Not pushing transform.");
    if (!entry) return;
    // View pushes do not compose. Each push replaces the view transform, and a pop restores the
    // one below.
    if (matrix) {
        CopyMatrix(entry, matrix);
    } else {
        OVI_IdentityMatrix(entry);
    }
    ++view.top;
    RecomputeWorldView();
}

void OV_CALL OV_PopViewTransform(void) {
    if (!PopEntry(stacks.view, "Calling OV_PopViewTransform() too many times! Check your code!")) return;
    RecomputeWorldView();
}

float* OV_CALL OV_GetViewTransform(float* out_matrix) { return CopyTopOrIdentity(stacks.view, out_matrix); }

void OV_CALL OV_PushProjectionTransform(const float* matrix) {
    ovTransformStack& projection = stacks.projection;
    float* entry =
        EntryToPush(projection, "Projection Transform stack is full (max size %d). Not pushing transform.");
    if (!entry) return;
    if (matrix) {
        CopyMatrix(entry, matrix);
    } else {
        // A null matrix pushes the default projection computed now, for the target bound at this
        // moment.
        OVI_DefaultProjection(entry);
    }
    ++projection.top;
}

void OV_CALL OV_PopProjectionTransform(void) {
    // The world-view cache leaves out the projection, so no recompute follows.
    PopEntry(stacks.projection, "Calling OV_PopProjectionTransform() too many times. Check your code.");
}

float* OV_CALL OV_GetProjectionTransform(float* out_matrix) {
    if (!out_matrix) return out_matrix;
    // Unlike the world and view getters, an empty stack gives the default projection, not the
    // identity.
    if (const float* top = TopOf(stacks.projection)) {
        CopyMatrix(out_matrix, top);
    } else {
        OVI_DefaultProjection(out_matrix);
    }
    return out_matrix;
}

void OV_CALL OV_SetProjectionParameters(float near_plane, float depth, float far_plane) {
    OVI_BatcherFlush();
    // Near is at least 0.1, and NaN becomes 0.1 too. Far is at least near, so (0, d, 0) stores 0.1
    // and 0.1, and OVI_DefaultProjection handles the zero range.
    if (!(near_plane > 0.1f)) near_plane = 0.1f;
    if (!(far_plane > near_plane)) far_plane = near_plane;
    ovRender.projection_near = near_plane;
    ovRender.projection_value = depth;
    ovRender.projection_far = far_plane;
    ovTransformStack& projection = stacks.projection;
    // Only the top projection entry is rewritten, with the default projection, replacing whatever
    // matrix was pushed there. Entries below keep their old parameters.
    if (projection.top >= 0) OVI_DefaultProjection(projection.entries[projection.top]);
}

// ---- Scissor -------------------------------------------------------------------------------------

bool OV_CALL OV_SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A non-positive size returns false before any flush.
    if (width <= 0 || height <= 0) return false;
    OVI_BatcherFlush();
    int32_t limit_width, limit_height;
    // On a target the coordinates are used unmapped and the bitmap's width and height are the
    // limits. On the frame buffer they first go through the autoscale and zoom mapping.
    if (stacks.current_target.color) {
        limit_width = stacks.current_target.color->width;
        limit_height = stacks.current_target.color->height;
    } else {
        ProgramToScreen(&x, &y, &width, &height);
        limit_width = ovView.screen.native_width;
        limit_height = ovView.screen.native_height;
    }
    if (!RendererReady()) return false;
    // A negative origin is clipped at 0 and its overhang taken off the size. For example, x -20
    // with width 100 gives left 0 and w 80. Each size is then capped at the limit.
    int32_t left = x > 0 ? x : 0, top = y > 0 ? y : 0;
    int32_t w = x < 0 ? width + x : width, h = y < 0 ? height + y : height;
    if (w > limit_width) w = limit_width;
    if (h > limit_height) h = limit_height;
    // The world-view cache is recomputed only after the renderer accepts the rectangle.
    if (!Renderer()->SetScissorRectangle(left, top, w, h)) return false;
    RecomputeWorldView();
    return true;
}

void OV_CALL OV_ResetScissorRectangle(void) { DisableScissor(); }

void OV_CALL OV_PushScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    int32_t& top = stacks.scissor_top;
    // The stack holds up to 32 rectangles: a push is refused once top reaches 31.
    if (top > kScissorStackSize - 2) {
        ov->ShowPopup(OV_LOG_ERROR,
                      "OV_PushScissorRectangle: scissor rectangle stack overflow (%d): make sure each push operation "
                      "matches pop in each frame.",
                      kScissorStackSize);
        return;
    }
    // Rectangles are stored as left, top, right, bottom and intersected with the one below, so
    // nested pushes can only shrink. For example, 0,0,100,100 then 50,50,100,100 stores
    // 50,50,100,100, which applies as size 50 x 50.
    int32_t r[4] = {x, y, x + width, y + height};
    if (top >= 0) {
        const int32_t* previous = stacks.scissor[top];
        if (previous[0] > r[0]) r[0] = previous[0];
        if (previous[1] > r[1]) r[1] = previous[1];
        if (previous[2] < r[2]) r[2] = previous[2];
        if (previous[3] < r[3]) r[3] = previous[3];
    }
    ++top;
    std::memcpy(stacks.scissor[top], r, sizeof r);
    ApplyScissorTop();
}

void OV_CALL OV_PopScissorRectangle(void) {
    int32_t& top = stacks.scissor_top;
    // The top is lowered first, so a pop on an empty stack reaches -2. It is reset to -1 after the
    // popup, and the scissor is then disabled.
    --top;
    if (top < -1) {
        ov->ShowPopup(OV_LOG_ERROR,
                      "OV_PopScissorRectangle: too many pop operations called! Make sure only one pop is called per "
                      "each push each frame.");
        top = -1;
    }
    // Emptying the stack turns the scissor off. Otherwise the rectangle below is applied again.
    if (top == -1) {
        DisableScissor();
    } else {
        ApplyScissorTop();
    }
}

// ---- Render targets ------------------------------------------------------------------------------

bool OVI_SetRenderTargets(ovBitmap* color, ovBitmap* depth) {
    // Null is accepted for either argument: null colour means the frame buffer, and null depth
    // means no depth target.
    if ((color && !IsColorTarget(color)) || (depth && !IsDepthTarget(depth))) return false;
    // An unchanged pair returns at once, with no flush, no renderer call and no viewport reset.
    if (color == stacks.current_target.color && depth == stacks.current_target.depth) return true;
    OVI_BatcherFlush();
    bool result = true;
    if (RendererReady()) {
        result = Renderer()->SetRenderTargets(color, depth);
        // The viewport covers the whole target texture or the screen, with depth range 0 to 1.
        int32_t width = color ? color->hardware.texture_width : ovView.screen.native_width;
        int32_t height = color ? color->hardware.texture_height : ovView.screen.native_height;
        Renderer()->SetViewport(0, 0, width, height, 0.0f, 1.0f);
    }
    // Targets draw in their own pixels: the overlay zoom applies to the frame buffer only.
    if (!stacks.current_target.color && color) {
        // The zoom is saved only when moving from the frame buffer to a target, and restored only
        // on the way back. Moving between two targets leaves it at 1.
        stacks.saved_zoom = ovView.overlay_zoom;
        ovView.overlay_zoom = 1.0f;
    } else if (stacks.current_target.color && !color) {
        ovView.overlay_zoom = stacks.saved_zoom;
    }
    // Recorded even when the renderer was not ready or refused the targets, so the comparison
    // above uses the requested pair.
    stacks.current_target = {color, depth};
    return result;
}

ovBitmap* OVI_CurrentColorTarget() { return stacks.current_target.color; }
ovBitmap* OVI_CurrentDepthTarget() { return stacks.current_target.depth; }
void OVI_BindFrameBuffer() { OVI_SetRenderTargets(nullptr, nullptr); }

// The targets are bound first, so OVI_DefaultProjection reads the new target's size. Each call
// then adds one entry to the target stack, one to the projection stack and an identity to the
// world stack, and OV_PopRenderTarget removes all three. The first push over the frame buffer
// gives target_depth 1.
void OV_CALL OV_PushRenderTargetEx(ovBitmap* color, ovBitmap* depth) {
    OVI_SetRenderTargets(color, depth);
    stacks.targets.push_back({color, depth});
    stacks.target_depth = static_cast<int32_t>(stacks.targets.size()) - 1;
    float projection[16];
    OVI_DefaultProjection(projection);
    OV_PushProjectionTransform(projection);
    OV_PushTransform(nullptr);
}

void OV_CALL OV_PushRenderTarget(ovBitmap* color) { OV_PushRenderTargetEx(color, nullptr); }

void OV_CALL OV_PopRenderTarget(void) {
    // Fewer than two entries means only the frame-buffer entry is left.
    if (stacks.targets.size() < 2) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "PopRenderTarget: Render Target Stack is empty! You're calling PopRenderTarget() too many "
                      "times. The amount of PushRenderTarget and PopRenderTarget calls during a render frame needs "
                      "to be the same.");
    } else {
        OVI_BatcherFlush();
        // The entry below is bound before the top is removed.
        const ovRenderTargetPair& below = stacks.targets[stacks.targets.size() - 2];
        OVI_SetRenderTargets(below.color, below.depth);
        stacks.targets.pop_back();
        stacks.target_depth = static_cast<int32_t>(stacks.targets.size()) - 1;
    }
    // Both pops run even after the popup, so the projection and world stacks are still popped
    // once.
    OV_PopTransform();
    OV_PopProjectionTransform();
}

ovBitmap* OV_CALL OV_GetRenderTarget(void) {
    // The frame-buffer entry alone reports null.
    return stacks.targets.size() < 2 ? nullptr : stacks.targets.back().color;
}

void OV_CALL OV_SetBitmapSubRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height) {
    // The texture rectangle divides by the texture size: only a bitmap with its texture has one.
    if (!bitmap || !bitmap->hardware.texture || bitmap->hardware.texture_width <= 0 ||
        bitmap->hardware.texture_height <= 0) {
        ov->ShowPopup(OV_LOG_WARNING, "SetBitmapSubRectangle: the bitmap is null or not loaded.");
        return;
    }
    if (Renderer()) Renderer()->SetBitmapTextureRectangle(bitmap, x, y, width, height);
}

// Each push is matched by its pop, so the target, projection and world stacks end as they started.
void OVI_ReapplyTargetAndProjection() {
    OV_PushRenderTarget(nullptr);
    OV_PopRenderTarget();
    OV_PushProjectionTransform(nullptr);
    OV_PopProjectionTransform();
}

// ---- Render states -------------------------------------------------------------------------------

void OVI_ClearRenderStateFlags() {
    // Only the flags are cleared. The cached values stay, so the getters still return the last
    // values set.
    for (RenderState& state : render_states) state.set = false;
}

void OV_CALL OV_SetRenderStateb(int32_t id, bool value) {
    if (!ValidStateId(id)) {
        ov->ShowPopup(OV_LOG_WARNING, "SetRenderStateb (%d, %s) state not supported with this method.", id,
                      value ? "true" : "false");
        return;
    }
    RenderState& state = render_states[id];
    // A repeated value is skipped only while set is true, so the first call after a clear always
    // reaches the renderer.
    if (state.set && state.bool_value == value) return;
    state.set = true;
    state.bool_value = value;
    // The flush comes before the change so queued geometry draws under the old state. Without a
    // renderer the value is still cached and flagged.
    OVI_BatcherFlush();
    if (Renderer()) ApplyBoolState(id, value);
}

bool OV_CALL OV_GetRenderStateb(int32_t id) { return ValidStateId(id) && render_states[id].bool_value; }

void OV_CALL OV_SetRenderStatei(int32_t id, int32_t value) {
    if (!ValidStateId(id)) {
        ov->ShowPopup(OV_LOG_WARNING, "SetRenderStatei (%d, %d) state not supported with this method.", id, value);
        return;
    }
    RenderState& state = render_states[id];
    if (state.set && state.int_value == value) return;
    state.set = true;
    state.int_value = value;
    OVI_BatcherFlush();
    if (Renderer()) ApplyIntState(id, value);
}

int32_t OV_CALL OV_GetRenderStatei(int32_t id) { return ValidStateId(id) ? render_states[id].int_value : 0; }

// No float state reaches the renderer. For a valid id, a repeated value returns without the popup;
// every other call ends in the popup.
void OV_CALL OV_SetRenderStatef(int32_t id, float value) {
    if (ValidStateId(id)) {
        RenderState& state = render_states[id];
        if (state.set && state.float_value == value) return;
        state.set = true;
        state.float_value = value;
    }
    ov->ShowPopup(OV_LOG_WARNING, "SetRenderStatef (%d, %g) state not supported with this method.", id,
                  static_cast<double>(value));
}

float OV_CALL OV_GetRenderStatef(int32_t id) { return ValidStateId(id) ? render_states[id].float_value : 0.0f; }

void OVI_ResetRenderStates() {
    // Each reset goes through the setters, so a state already at its reset value causes no flush
    // or renderer call.
    OV_SetRenderStatei(OV_RENDER_STATE_CULL_MODE, OV_CULL_NONE);
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, false);
    OV_SetRenderStatei(OV_RENDER_STATE_DEPTH_FUNCTION, OV_DEPTH_LESS_EQUAL);
    OV_SetRenderStateb(OV_RENDER_STATE_DEPTH_WRITE, false);
}

void OV_CALL OV_ClearDepth(float value) {
    OVI_BatcherFlush();
    // Reads the cached depth-write value, which survives OVI_ClearRenderStateFlags. The popup
    // shows only in developer mode, but the return happens either way.
    if (!render_states[OV_RENDER_STATE_DEPTH_WRITE].bool_value) {
        if (ovEngine.developer_mode) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "OV_ClearDepth: Depth writes not enabled - calling ClearDepth has no effect. Set depth "
                          "write enabled before calling.");
        }
        return;
    }
    if (Renderer()) Renderer()->ClearDepth(value);
}

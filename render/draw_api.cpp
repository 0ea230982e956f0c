// The immediate drawing entries of the API table: colour, alpha, depth, blend and filter state,
// clearing, and the quads and lines they hand to the draw batcher.
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/renderer.h"

namespace {

// A bitmap can be drawn when its pixels are ready and its texture exists on the GPU.
bool Drawable(const ovBitmap* bitmap) {
    return bitmap && bitmap->state == OV_BITMAP_STATE_READY && bitmap->hardware.texture;
}

// Writes the texture rectangle of a bitmap into the template corners.
void SetTemplateUv(ovVertex* quad, float left, float top, float right, float bottom) {
    quad[0].u = left;
    quad[0].v = top;
    quad[1].u = right;
    quad[1].v = top;
    quad[2].u = left;
    quad[2].v = bottom;
    quad[3].u = right;
    quad[3].v = bottom;
}

void SetTemplateCorners(ovVertex* quad, float left, float top, float right, float bottom) {
    quad[0].x = left;
    quad[0].y = top;
    quad[1].x = right;
    quad[1].y = top;
    quad[2].x = left;
    quad[2].y = bottom;
    quad[3].x = right;
    quad[3].y = bottom;
}

void SetColor(const float* red, const float* green, const float* blue, bool bgra) {
    ovDrawState& state = OVI_DrawState();
    if (red) state.red = *red;
    if (green) state.green = *green;
    if (blue) state.blue = *blue;
    state.bgra = bgra;
    state.color_word = OVI_PackColor(state.red, state.green, state.blue, state.alpha, bgra);
    for (ovVertex& vertex : state.quad) vertex.color = state.color_word;
}

// The four corners of an unrotated sprite, written at the batcher's cursor. Depth and colour come
// from the template's first vertex, which always holds the current ones. The corners are exactly
// what the template path gives: x and y as given, x + width and y + height.
#if defined(__SSE2__)
// Each 24-byte vertex is three 8-byte pairs (position, depth and colour, texture coordinate), so the
// quad is six 16-byte rows of two pairs:
//   [l t | z c] [u0 v0 | r t] [z c | u1 v0] [l b | z c] [u0 v1 | r b] [z c | u1 v1]
// Each row takes one shuffle of two registers, done in place on a register whose other half is no
// longer needed, so nothing is copied: six shuffles and six stores after the loads.
inline void WriteSpriteQuad(ovVertex* out, const float* x, const float* y, const ovBitmap& bitmap,
                            const ovVertex& current) {
    const __m128 xy = _mm_unpacklo_ps(_mm_load_ss(x), _mm_load_ss(y));  // x y 0 0
    const __m128 size = _mm_cvtepi32_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bitmap.width)));
    __m128d corners = _mm_castps_pd(_mm_movelh_ps(xy, _mm_add_ps(xy, size)));  // l t | r b
    __m128d crossed = _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(corners), _MM_SHUFFLE(3, 0, 1, 2)));
    __m128d uv = _mm_loadu_pd(reinterpret_cast<const double*>(&bitmap.hardware.left));  // u0 v0 | u1 v1
    __m128d uv_crossed = _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(uv), _MM_SHUFFLE(3, 0, 1, 2)));
    __m128d depth_color = _mm_load_sd(reinterpret_cast<const double*>(&current.z));  // z c | 0 0
    // crossed is r t | l b and uv_crossed u1 v0 | u0 v1; the rows are stored in the order that lets
    // every shuffle overwrite its own register. `pair` counts 8-byte pairs from the first vertex.
    double* pair = reinterpret_cast<double*>(out);
    depth_color = _mm_unpacklo_pd(depth_color, uv_crossed);  // z c | u1 v0
    _mm_storeu_pd(pair + 4, depth_color);
    uv_crossed = _mm_shuffle_pd(uv_crossed, corners, 3);  // u0 v1 | r b
    _mm_storeu_pd(pair + 8, uv_crossed);
    corners = _mm_unpacklo_pd(corners, depth_color);  // l t | z c
    _mm_storeu_pd(pair + 0, corners);
    depth_color = _mm_shuffle_pd(depth_color, uv, 2);  // z c | u1 v1
    _mm_storeu_pd(pair + 10, depth_color);
    uv = _mm_unpacklo_pd(uv, crossed);  // u0 v0 | r t
    _mm_storeu_pd(pair + 2, uv);
    crossed = _mm_shuffle_pd(crossed, corners, 3);  // l b | z c
    _mm_storeu_pd(pair + 6, crossed);
}
#else
inline void WriteSpriteQuad(ovVertex* out, const float* x, const float* y, const ovBitmap& bitmap,
                            const ovVertex& current) {
    // Everything read into locals first: the vertex stores could otherwise alias the bitmap and
    // the drawing state, and the compiler would read them again after every store.
    const ovBitmapHardwareData& hw = bitmap.hardware;
    const float left = *x, top = *y;
    const float u0 = hw.left, v0 = hw.top, u1 = hw.right, v1 = hw.bottom;
    const float right = left + static_cast<float>(bitmap.width), bottom = top + static_cast<float>(bitmap.height);
    const float z = current.z;
    const uint32_t color = current.color;
    out[0] = {left, top, z, color, u0, v0};
    out[1] = {right, top, z, color, u1, v0};
    out[2] = {left, bottom, z, color, u0, v1};
    out[3] = {right, bottom, z, color, u1, v1};
}
#endif

// Writes a sprite at the cursor and counts it.
inline void AddSprite(const ovBitmap& bitmap, const float* x, const float* y) {
    ovVertex* out = OVI_Batcher().cursor;
    WriteSpriteQuad(out, x, y, bitmap, OVI_DrawState().quad[0]);
    OVI_BatcherCommitQuad(out);
}

// The uncommon start of a run of sprites: a bitmap without a texture or a drawing alpha of 0 draws
// nothing; otherwise the batcher flushes, applies states and binds as any quad needs. Out of line
// and reached by a jump, so that the common case needs no stack frame.
__attribute__((noinline)) void StartSprites(ovBitmap* bitmap, const float* x, const float* y) {
    if (!bitmap->hardware.texture || OVI_DrawState().alpha <= 0.0f) return;
    if (OVI_BatcherPrepareQuad(bitmap)) AddSprite(*bitmap, x, y);
}

}  // namespace

void OV_CALL OV_Clear(float red, float green, float blue) {
    OVI_BatcherFlush();
    if (ovRender.implementation) ovRender.implementation->Clear(red, green, blue);
}

void OV_CALL OV_SetBlendMode(int32_t mode) {
    ovDrawBatcher& batcher = OVI_Batcher();
    if (batcher.requested.blend_mode == mode) return;
    batcher.requested.blend_mode = mode;
    OVI_BatcherInvalidateStates();
}

int32_t OV_CALL OV_GetBlendMode(void) { return OVI_Batcher().requested.blend_mode; }

void OV_CALL OV_SetTextureFilter(int32_t value) {
    int32_t* filter = OVI_Batcher().requested.filtering[0];
    if (filter[0] == value && filter[1] == value && filter[2] == value) return;
    filter[0] = filter[1] = filter[2] = value;
    OVI_BatcherInvalidateStates();
}

int32_t OV_CALL OV_GetTextureFilter(void) { return OVI_Batcher().requested.filtering[0][1]; }

void OV_CALL OV_SetColorBgra(const float* red, const float* green, const float* blue) {
    SetColor(red, green, blue, true);
}

void OV_CALL OV_SetColorRgba(const float* red, const float* green, const float* blue) {
    SetColor(red, green, blue, false);
}

float* OV_CALL OV_GetColor(float* out_rgba) {
    if (!out_rgba) return out_rgba;
    const ovDrawState& state = OVI_DrawState();
    out_rgba[0] = state.red;
    out_rgba[1] = state.green;
    out_rgba[2] = state.blue;
    out_rgba[3] = state.alpha;
    return out_rgba;
}

void OV_CALL OV_SetAlpha(const float* alpha) {
    if (!alpha) return;
    ovDrawState& state = OVI_DrawState();
    float value = *alpha;
    if (!(value > 0.0f)) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    state.alpha = value;
    OVI_BatcherRefreshReadyTexture();  // no sprite is drawn at alpha 0
    uint32_t byte = static_cast<uint32_t>(value * 255.0f);
    state.color_word = (state.color_word & 0x00FFFFFFu) | (byte << 24);
    for (ovVertex& vertex : state.quad) vertex.color = state.color_word;
}

float OV_CALL OV_GetAlpha(void) { return OVI_DrawState().alpha; }

void OV_CALL OV_SetDrawDepth(const float* depth) {
    if (!depth) return;
    ovRender.draw_depth = *depth;
    for (ovVertex& vertex : OVI_DrawState().quad) vertex.z = *depth;
}

float OV_CALL OV_GetDrawDepth(void) { return ovRender.draw_depth; }

void OV_CALL OV_DrawRectangle(const float* x, const float* y, const float* width, const float* height) {
    ovDrawState& state = OVI_DrawState();
    if (!x || !y || !width || !height || state.alpha <= 0.0f) return;
    ovVertex* quad = state.quad;
    SetTemplateCorners(quad, *x, *y, *x + *width, *y + *height);
    SetTemplateUv(quad, 0.5f, 0.5f, 0.5f, 0.5f);
    OVI_BatcherAddQuad(nullptr, quad);
}

void OV_CALL OV_DrawBitmap(ovBitmap* bitmap, const float* x, const float* y) {
    if (!bitmap || bitmap->state != OV_BITMAP_STATE_READY || !x || !y) return;
    // A ready texture also stands for a texture on the GPU and an alpha above 0.
    if (!OVI_BatcherSpriteReady(bitmap->hardware.texture)) return StartSprites(bitmap, x, y);
    AddSprite(*bitmap, x, y);
}

void OV_CALL OV_DrawBitmapRotatedScaled(ovBitmap* bitmap, const float* x, const float* y, const float* angle,
                                        const float* scale) {
    if (!Drawable(bitmap) || !x || !y || !angle || !scale) return;
    float h = *scale * 0.5f;
    float hw = static_cast<float>(bitmap->width) * h;
    float hh = static_cast<float>(bitmap->height) * h;
    // An odd pixel size has no pixel edge at the centre; shift by half a pixel to keep texels on pixels.
    float cx = *x - ((bitmap->width & 1) ? h : 0.0f);
    float cy = *y - ((bitmap->height & 1) ? h : 0.0f);
    float sa = std::sin(*angle), ca = std::cos(*angle);
    const float local[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    ovVertex* quad = OVI_DrawState().quad;
    for (int32_t i = 0; i < 4; ++i) {
        quad[i].x = cx + ca * local[i][0] - sa * local[i][1];
        quad[i].y = cy + sa * local[i][0] + ca * local[i][1];
    }
    const ovBitmapHardwareData& tex = bitmap->hardware;
    SetTemplateUv(quad, tex.left, tex.top, tex.right, tex.bottom);
    OVI_BatcherAddQuad(bitmap, quad);
}

void OV_CALL OV_DrawBitmapLine(ovBitmap* bitmap, const float* a, const float* b, float width_a, float width_b,
                               const float* color_a, const float* color_b) {
    if (!Drawable(bitmap) || !a || !b || !color_a || !color_b) return;
    float dx = b[0] - a[0], dy = b[1] - a[1];
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < 1e-6f) return;
    float nx = dy / distance, ny = -dx / distance;
    const ovDrawState& state = OVI_DrawState();
    // The end colours are this band's own: a copy of the template keeps them out of later draws.
    ovVertex quad[4];
    std::memcpy(quad, state.quad, sizeof(quad));
    float ha = width_a * 0.5f, hb = width_b * 0.5f;
    quad[0].x = a[0] - nx * ha;
    quad[0].y = a[1] - ny * ha;
    quad[1].x = a[0] + nx * ha;
    quad[1].y = a[1] + ny * ha;
    quad[2].x = b[0] - nx * hb;
    quad[2].y = b[1] - ny * hb;
    quad[3].x = b[0] + nx * hb;
    quad[3].y = b[1] + ny * hb;
    // Packed in the renderer's byte order.
    uint32_t word_a = OVI_PackColor(color_a[0], color_a[1], color_a[2], color_a[3], state.bgra);
    uint32_t word_b = OVI_PackColor(color_b[0], color_b[1], color_b[2], color_b[3], state.bgra);
    quad[0].color = quad[1].color = word_a;
    quad[2].color = quad[3].color = word_b;
    const ovBitmapHardwareData& tex = bitmap->hardware;
    SetTemplateUv(quad, tex.left, tex.top, tex.right, tex.bottom);
    OVI_BatcherAddQuad(bitmap, quad);
}

void OV_CALL OV_DrawBitmapSection(ovBitmap* bitmap, const float* x, const float* y, const float* source_left,
                                  const float* source_top, const float* source_right, const float* source_bottom) {
    if (!Drawable(bitmap) || !x || !y || !source_left || !source_top || !source_right || !source_bottom) return;
    if (bitmap->width <= 0 || bitmap->height <= 0) return;
    float sl = *source_left, st = *source_top, sr = *source_right, sb = *source_bottom;
    ovVertex* quad = OVI_DrawState().quad;
    SetTemplateCorners(quad, *x, *y, *x + sr - sl, *y + sb - st);
    const ovBitmapHardwareData& tex = bitmap->hardware;
    float du = (tex.right - tex.left) / static_cast<float>(bitmap->width);
    float dv = (tex.bottom - tex.top) / static_cast<float>(bitmap->height);
    SetTemplateUv(quad, tex.left + sl * du, tex.top + st * dv, tex.left + sr * du, tex.top + sb * dv);
    OVI_BatcherAddQuad(bitmap, quad);
}

void OV_CALL OV_DrawLine(const float* x0, const float* y0, const float* x1, const float* y1) {
    if (!x0 || !y0 || !x1 || !y1) return;
    const ovDrawState& state = OVI_DrawState();
    float z = ovRender.draw_depth;
    ovVertex line[2] = {{*x0, *y0, z, state.color_word, 0.0f, 0.0f}, {*x1, *y1, z, state.color_word, 0.0f, 0.0f}};
    OVI_BatcherAddLine(line);
}

void OV_CALL OV_DrawLineEx(const ovLineVertices* line) {
    if (line) OVI_BatcherAddLine(line->vertex);
}

void OV_CALL OV_DrawBitmapQuad(ovBitmap* bitmap, const ovQuadVertices* given) {
    if (!given) return;
    if (bitmap && !Drawable(bitmap)) return;
    ovVertex quad[4];
    std::memcpy(quad, given->vertex, sizeof(quad));
    if (!OVI_DrawState().bgra) {
        for (ovVertex& vertex : quad) {
            uint32_t c = vertex.color;
            vertex.color = (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
        }
    }
    if (bitmap) {
        const ovBitmapHardwareData& tex = bitmap->hardware;
        for (ovVertex& vertex : quad) {
            vertex.u = tex.left + vertex.u * (tex.right - tex.left);
            vertex.v = tex.top + vertex.v * (tex.bottom - tex.top);
        }
    }
    OVI_BatcherAddQuad(bitmap, quad);
}

// Drawing and measuring text: the engine-wide text state, the formatting buffer, glyph quads sent
// through the drawing slots of the API table, inline images and colour tags.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "font/text_layout.h"

namespace {

// Settings that persist between calls and apply to every later draw or measure; last_width and
// last_height hold the result of the most recent measurement, or 0 when that call had no text.
struct ovTextState {
    int32_t alignment = 0;
    float wrap_width = 0.0f;
    float x_scale = 1.0f;
    float y_scale = 1.0f;
    float angle = 0.0f;
    float last_width = 0.0f;
    float last_height = 0.0f;
};

ovTextState draw_state;
// Holds the formatted text of the current call; the extra byte leaves room for the terminator at
// index OV_TEXT_MAX_CHARACTERS.
char format_buffer[OV_TEXT_MAX_CHARACTERS + 1];
// One layout is reused by every call, so each draw or measure replaces whatever the previous call
// laid out.
ovTextLayout layout;

// Formats into the shared buffer, never splitting a UTF-8 sequence at the cut. False for no text.
bool FormatText(const char* format, va_list arguments) {
    if (!format) return false;
    // vsnprintf returns the length the full text would have had, so a value above the limit means
    // the buffer holds a cut copy.
    const int written = vsnprintf(format_buffer, sizeof format_buffer, format, arguments);
    if (written < 0) return false;
    if (written > OV_TEXT_MAX_CHARACTERS) {
        // Trimming steps back past an incomplete trailing sequence, so a three-byte character with
        // only two bytes kept is dropped whole.
        const int32_t kept = OVI_TrimUtf8(format_buffer, OV_TEXT_MAX_CHARACTERS);
        format_buffer[kept] = 0;
    }
    return true;
}

// Packs 0..1 channels into bytes with alpha highest, then red, green and blue; values clamp to 0
// or 255, and rounding maps 0.5 to 128.
uint32_t PackColor(const float rgba[4]) {
    auto channel = [](float value) -> uint32_t {
        // The negated test also sends NaN to 0.
        if (!(value > 0.0f)) return 0;
        if (value >= 1.0f) return 255;
        return static_cast<uint32_t>(value * 255.0f + 0.5f);
    };
    return (channel(rgba[3]) << 24) | (channel(rgba[0]) << 16) | (channel(rgba[1]) << 8) | channel(rgba[2]);
}

// Per-draw snapshot: the origin is the aligned anchor that rotation and scale pivot on, sx and sy
// combine font scale with user scale, and color and alpha mirror the engine's current colour.
struct DrawContext {
    ovFont* font;
    float origin_x, origin_y;
    float sx, sy;
    float cos_a, sin_a;
    bool transformed;
    uint32_t color;
    float alpha;

    // Must run after sx, sy or the angle change; transformed is false only for a zero angle with
    // both scales within 0.0001 of 1, letting Transform skip the maths.
    void Recompute(float angle) {
        cos_a = std::cos(angle);
        sin_a = std::sin(angle);
        transformed = angle != 0.0f || std::fabs(sx - 1.0f) > 0.0001f || std::fabs(sy - 1.0f) > 0.0001f;
    }
    void Transform(float x, float y, float* out_x, float* out_y) const {
        if (!transformed) {
            *out_x = x;
            *out_y = y;
            return;
        }
        // Scales the offset from the origin, then rotates it: with angle 0, sx 2 and origin (10,
        // 0), the point (15, 0) maps to (20, 0).
        const float dx = x - origin_x, dy = y - origin_y;
        *out_x = origin_x + cos_a * sx * dx - sin_a * sy * dy;
        *out_y = origin_y + sin_a * sx * dx + cos_a * sy * dy;
    }
    // Falls back to opaque white when the engine has no colour getters; must be rerun whenever the
    // engine colour changes so later glyph vertices pick it up.
    void ReadColor() {
        float rgba[4] = {1, 1, 1, 1};
        if (ov->GetColor) ov->GetColor(rgba);
        if (ov->GetAlpha) rgba[3] = ov->GetAlpha();
        alpha = rgba[3];
        color = PackColor(rgba);
    }
    // Builds a quad from the glyph bitmap's size at (x, y) and lets Transform scale and rotate it;
    // corners run top-left, top-right, bottom-left, bottom-right with matching u and v.
    void Glyph(ovFontGlyph* glyph, float x, float y) const {
        if (glyph->image.width <= 0 || glyph->image.height <= 0) return;
        if (!transformed && alpha <= 0.0f) return;
        const float w = static_cast<float>(glyph->image.width), h = static_cast<float>(glyph->image.height);
        const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x, y + h, 0, 1}, {x + w, y + h, 1, 1}};
        ovQuadVertices quad;
        for (int32_t k = 0; k < 4; ++k) {
            ovVertex& vertex = quad.vertex[k];
            Transform(corners[k][0], corners[k][1], &vertex.x, &vertex.y);
            // Depth is read per vertex from the engine, or 0 when it has no depth getter.
            vertex.z = ov->GetDrawDepth ? ov->GetDrawDepth() : 0.0f;
            vertex.color = color;
            vertex.u = corners[k][2];
            vertex.v = corners[k][3];
        }
        ov->DrawBitmapQuad(&glyph->image, &quad);
    }
};

// Alpha is set only when with_alpha is true; otherwise the engine keeps its current alpha.
void SetColorAndAlpha(const float rgba[4], bool with_alpha) {
    ov->SetColor(&rgba[0], &rgba[1], &rgba[2]);
    if (with_alpha) ov->SetAlpha(&rgba[3]);
}

// Draws an image tag at the pen and returns the pen's advance.
float DrawImageTag(DrawContext& context, int32_t at, float pen_x, float line_y) {
    ovFont* font = context.font;
    ovTextImageTag tag;
    OVI_ReadImageTag(&layout, at, &tag);
    if (!tag.bitmap) return 0.0f;
    // Colour and alpha are saved so a tag's own colour lasts only for this image; they are
    // restored before returning.
    float saved[4] = {1, 1, 1, 1};
    if (ov->GetColor) ov->GetColor(saved);
    if (ov->GetAlpha) saved[3] = ov->GetAlpha();
    if (tag.has_color) SetColorAndAlpha(tag.color, tag.has_alpha);
    // Dividing by font->scale gives the same width ImageTagWidth adds during layout, so drawn
    // advances match the measured line.
    const float s = tag.scale / font->scale;
    // Centred on the height of the letter a, where the font has that glyph.
    int32_t letter_height = 0, letter_top = 0;
    if (font->glyph_count > 97) {
        letter_height = font->glyphs[97].image.height;
        letter_top = font->glyphs[97].y_offset;
    }
    // Integer halving and a truncating cast: height 10, y_offset 4, scale 1 and offset 0 give (10
    // - 4) / 2 = 3, plus 3 plus 4, so 10.
    const float centre = static_cast<float>(static_cast<int32_t>(
        static_cast<float>((letter_height - letter_top) / 2) + 3.0f / font->scale + static_cast<float>(letter_top) +
        static_cast<float>(tag.offset)));
    const float width = static_cast<float>(tag.bitmap->width) * s;
    float x = pen_x + width * 0.5f, y = line_y + centre;
    float angle = tag.angle * 3.14159265358979f / 180.0f;
    float scale = s;
    // Under a transform the point moves with the text, the text angle is added, and the smaller of
    // sx and sy scales the image so its proportions stay the same.
    if (context.transformed) {
        context.Transform(x, y, &x, &y);
        angle += draw_state.angle;
        scale = (context.sx < context.sy ? context.sx : context.sy) * s;
    }
    ov->DrawBitmapRotatedScaled(tag.bitmap, &x, &y, &angle, &scale);
    SetColorAndAlpha(saved, true);
    return width;
}

// Draws the lines already in layout and returns the widest one unscaled; OVI_LayoutText must have
// run on the same font first.
float DrawLaidOutText(ovFont* font, float x, float y) {
    const bool utf8 = font->utf8 != 0;
    DrawContext context{};
    context.font = font;
    context.sx = font->scale * draw_state.x_scale;
    context.sy = font->scale * draw_state.y_scale;
    const float line_height = static_cast<float>(font->line_height) / font->scale;
    const int32_t lines = layout.line_count;
    if (!utf8) y -= 2.0f * draw_state.y_scale;
    // Bottom alignment lifts the block by its full height, vertical centring by half of it
    // truncated to whole units: 3 lines of 20 lift by 30.
    if (draw_state.alignment & OV_ALIGN_BOTTOM) {
        y -= static_cast<float>(lines) * line_height;
    } else if (draw_state.alignment & OV_ALIGN_VCENTER) {
        y -= static_cast<float>(static_cast<int32_t>(static_cast<float>(lines) * line_height * 0.5f));
    }
    // The origin is set after vertical alignment, so rotation pivots on the aligned anchor rather
    // than on the caller's y.
    context.origin_x = x;
    context.origin_y = y;
    context.Recompute(draw_state.angle);
    context.ReadColor();
    float line_y = y;
    for (int32_t l = 0; l < lines; ++l) {
        const ovTextLine& line = layout.lines[l];
        float pen = x;
        // Each line is aligned on its own width, so every line of a right-aligned block ends at x.
        if (draw_state.alignment & OV_ALIGN_RIGHT) {
            pen = x - line.width;
        } else if (draw_state.alignment & OV_ALIGN_HCENTER) {
            pen = x - line.width * 0.5f;
        }
        uint32_t previous = 0;
        // Set by a doubled bar so the second bar is drawn as a glyph instead of opening a tag.
        bool literal = false;
        for (int32_t i = line.start; i < line.end;) {
            const uint32_t c = layout.text[i];
            if (c == '|' && !literal) {
                int32_t next = 0;
                const ovTextTagKind kind = OVI_ReadTextTag(&layout, i, utf8, &next);
                // Layout already cut the text at an unclosed tag, so this only stops the current
                // line.
                if (kind == OV_TAG_NONE) break;
                literal = kind == OV_TAG_BAR;
                if (kind == OV_TAG_COLOR) {
                    float rgba[4];
                    const bool with_alpha = OVI_ReadColorTag(&layout, i, rgba);
                    SetColorAndAlpha(rgba, with_alpha);
                    // The packed colour must be refreshed, or the following glyphs would keep the
                    // previous colour.
                    context.ReadColor();
                } else if (kind == OV_TAG_IMAGE) {
                    pen += DrawImageTag(context, i, pen, line_y);
                } else if (kind == OV_TAG_SCALE) {
                    if (utf8) {
                        if (ovEngine.developer_mode) {
                            ov->ShowPopup(OV_LOG_WARNING, "|scale=x| tag is deprecated. Remove all references to it.");
                        }
                    } else {
                        const float value = OVI_ReadScaleTag(&layout, i);
                        // A scale tag replaces the current sx and sy rather than multiplying them,
                        // and Recompute must follow so Transform uses the new values.
                        context.sx = value * draw_state.x_scale * font->scale;
                        context.sy = value * draw_state.y_scale * font->scale;
                        context.Recompute(draw_state.angle);
                    }
                }
                i = next;
                continue;
            }
            literal = false;
            ovFontGlyph* glyph = layout.glyph[i];
            if (glyph) {
                // Kerning applies only to 8-bit fonts and is indexed by the previous byte;
                // previous is 0 at the start of each line.
                if (!utf8 && glyph->kerning && previous < static_cast<uint32_t>(font->glyph_count)) {
                    pen += glyph->kerning[previous];
                }
                context.Glyph(glyph, pen + glyph->x_offset, line_y + glyph->y_offset);
                pen += glyph->advance;
            }
            // Characters without a glyph still become the kerning partner, while tags leave
            // previous unchanged.
            previous = c;
            ++i;
        }
        line_y += line_height;
    }
    return layout.widest;
}

// Lays out without drawing and scales the result; the outputs and last_width/last_height become 0
// for a null or sizeless font, a null format or empty text.
void Measure(ovFont* font, float* out_width, float* out_height, const char* format, va_list arguments) {
    float width = 0.0f, height = 0.0f;
    if (font && font->size >= 1 && FormatText(format, arguments) && format_buffer[0]) {
        // Divides the wrap only by font->scale; the x scale is applied to the measured width
        // afterwards.
        OVI_LayoutText(font, format_buffer, draw_state.wrap_width / font->scale, false, &layout);
        const float scale = font->scale;
        width = scale * draw_state.x_scale * layout.widest;
        const float lines = static_cast<float>(layout.line_count);
        // Height is every line step but the last plus the taller of size and line_height: 3 lines,
        // line_height 20, size 24, scale 1 and y_scale 1 give 2 * 20 + 24 = 64.
        const float tallest = static_cast<float>(font->size > font->line_height ? font->size : font->line_height);
        height = ((lines - 1.0f) * static_cast<float>(font->line_height) / scale + tallest / scale) * scale *
                 draw_state.y_scale;
    }
    draw_state.last_width = width;
    draw_state.last_height = height;
    if (out_width) *out_width = width;
    if (out_height) *out_height = height;
}

}  // namespace

namespace {
// A single slot: a second save overwrites the first, and restoring without a save brings back the
// start values.
ovTextState saved_state;
}  // namespace

void OVI_SaveTextState() { saved_state = draw_state; }
void OVI_RestoreTextState() { draw_state = saved_state; }

// Flags are stored as given and tested bitwise while drawing: right wins over horizontal centre,
// bottom over vertical centre.
void OV_CALL OV_SetTextAlignment(int32_t flags) { draw_state.alignment = flags; }

void OV_CALL OV_SetTextWrapWidth(const float* width) {
    if (!width) return;
    // A null pointer changes nothing; widths below 0.1, including 0 and negatives, are replaced by
    // 64000.
    draw_state.wrap_width = *width < 0.1f ? 64000.0f : *width;
}

void OV_CALL OV_SetTextScale(const float* x_scale, const float* y_scale, const float* angle) {
    // A null pointer leaves that setting unchanged; scales are clamped to at least 1e-6, so zero,
    // negative or NaN input becomes 1e-6.
    if (x_scale) draw_state.x_scale = *x_scale > 1e-6f ? *x_scale : 1e-6f;
    if (y_scale) draw_state.y_scale = *y_scale > 1e-6f ? *y_scale : 1e-6f;
    if (angle) draw_state.angle = *angle;
}

float OV_CALL OV_DrawText(ovFont* font, float x, float y, const char* format, ...) {
    if (!font || font->size < 1 || !format) return 0.0f;
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = FormatText(format, arguments);
    va_end(arguments);
    if (!formatted || !format_buffer[0]) return 0.0f;
    // Dividing by font scale times x scale puts the wrap in the layout's unscaled units.
    OVI_LayoutText(font, format_buffer, draw_state.wrap_width / (font->scale * draw_state.x_scale), true, &layout);
    return DrawLaidOutText(font, x, y);
}

// Null output pointers are allowed; the result is still kept in last_width and last_height.
void OV_CALL OV_GetTextSize(ovFont* font, float* out_width, float* out_height, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Measure(font, out_width, out_height, format, arguments);
    va_end(arguments);
}

float OV_CALL OV_GetTextWidth(ovFont* font, const char* format, ...) {
    float width = 0.0f;
    va_list arguments;
    va_start(arguments, format);
    Measure(font, &width, nullptr, format, arguments);
    va_end(arguments);
    return width;
}

float OV_CALL OV_GetTextHeight(ovFont* font, const char* format, ...) {
    float height = 0.0f;
    va_list arguments;
    va_start(arguments, format);
    Measure(font, nullptr, &height, format, arguments);
    va_end(arguments);
    return height;
}

// Resets the text state to its start values (tests).
void OVI_ResetTextState() { draw_state = ovTextState{}; }

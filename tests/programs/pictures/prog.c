/* Draws known scenes into render targets during the second frame (64x64 ones, a 40x24 one and one
 * with alpha), reads each target back and saves it as picture_<name>.png in the game folder, where
 * tests/e2e/pictures_check.py compares the pixels with what the scene must show. Also draws a known
 * string with the demo's title font twice (DrawText, and glyph by glyph from the font's metrics)
 * and a line with colour tags in its UTF-8 font. Built against orvek.h alone; needs quads.png
 * (16x16: red, green over blue, white quadrants) and the demo's fonts in res://. */
#include "orvek.h"

#include <stdio.h>

#define SIZE 64

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static ovBitmap* quads;
static ovBitmap* strip;
static ovBitmap* scene;
static ovBitmap* small;
static ovBitmap* text_target;
static ovBitmap* odd;
static ovBitmap* with_alpha;
static ovFont* title;
static ovFont* ui;
static int draws;

static void set_color(float r, float g, float b) { ov->SetColor(&r, &g, &b); }
static void set_alpha(float a) { ov->SetAlpha(&a); }
static void rectangle(float x, float y, float w, float h) { ov->DrawRectangle(&x, &y, &w, &h); }
static void line(float x0, float y0, float x1, float y1) { ov->DrawLine(&x0, &y0, &x1, &y1); }
static void bitmap_at(ovBitmap* bitmap, float x, float y) { ov->DrawBitmap(bitmap, &x, &y); }

static void reset_state(void) {
    float no_wrap = 0.0f; /* below 0.1: no wrapping (until set, every space breaks the line) */
    ov->SetTextWrapWidth(&no_wrap);
    set_color(1.0f, 1.0f, 1.0f);
    set_alpha(1.0f);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    ov->SetTextureFilter(OV_FILTER_LINEAR);
}

/* Reads the target back into its pixels and writes them out; the checker finds the file by name. */
static void save(ovBitmap* target, const char* name) {
    char file[64];
    snprintf(file, sizeof file, "picture_%s.png", name);
    ov->RefreshBitmap(target);
    ov->Log("pictures-prog: %s %s", ov->SaveBitmap(target, file, 100) ? "saved" : "could not save", file);
}

static void scene_clear(void) { ov->Clear(0.2f, 0.4f, 0.6f); }

/* The sprite at its own size with linear filtering: exact only when texels land on pixel centres. */
static void scene_sprite(void) {
    ov->Clear(0.0f, 0.0f, 0.0f);
    bitmap_at(quads, 10.0f, 20.0f);
    /* The bottom-right 8x8 quadrant alone (a section) further right. */
    {
        float x = 40.0f, y = 4.0f, l = 8.0f, t = 8.0f, r = 16.0f, b = 16.0f;
        ov->DrawBitmapSection(quads, &x, &y, &l, &t, &r, &b);
    }
}

/* A quarter turn clockwise at twice the size, centred on the target. */
static void scene_rotate(void) {
    float x = 32.0f, y = 32.0f, angle = 1.5707963f, scale = 2.0f;
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetTextureFilter(OV_FILTER_POINT);
    ov->DrawBitmapRotatedScaled(quads, &x, &y, &angle, &scale);
}

/* With linear filtering: the sprite three times larger, and a 5x3 bitmap at its own size centred
 * on a pixel corner. An odd size has no pixel edge at its centre, so the bitmap moves by half a
 * pixel to keep its texels on whole pixels. */
static void scene_scaled(void) {
    float x = 20.0f, y = 32.0f, angle = 0.0f, three = 3.0f, one = 1.0f;
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->DrawBitmapRotatedScaled(quads, &x, &y, &angle, &three);
    x = 52.0f;
    y = 32.0f;
    ov->DrawBitmapRotatedScaled(strip, &x, &y, &angle, &one);
}

/* Eight-pixel bands, one per blend mode, each over a grey background. */
static void scene_blend(void) {
    static const struct {
        int mode;
        float r, g, b, a;
    } bands[] = {
        {OV_BLEND_ALPHA, 1.0f, 0.0f, 0.0f, 0.5f},    {OV_BLEND_ADDITIVE, 0.0f, 0.0f, 1.0f, 0.5f},
        {OV_BLEND_OPAQUE, 0.0f, 1.0f, 0.0f, 0.5f},   {OV_BLEND_SUBTRACTIVE, 1.0f, 0.5f, 0.0f, 0.5f},
        {OV_BLEND_MULTIPLY, 1.0f, 0.5f, 0.0f, 1.0f}, {OV_BLEND_MULTIPLY_ADD, 1.0f, 0.5f, 0.0f, 1.0f},
    };
    int i;
    ov->Clear(0.25f, 0.25f, 0.25f);
    for (i = 0; i < (int)(sizeof bands / sizeof bands[0]); ++i) {
        ov->SetBlendMode(bands[i].mode);
        set_color(bands[i].r, bands[i].g, bands[i].b);
        set_alpha(bands[i].a);
        rectangle(0.0f, 8.0f * (float)i, (float)SIZE, 8.0f);
    }
}

/* The sprite tinted and half transparent over black, and again over white. */
static void scene_alpha(void) {
    ov->Clear(0.0f, 0.0f, 0.0f);
    rectangle(32.0f, 0.0f, 32.0f, (float)SIZE);
    set_color(1.0f, 0.5f, 1.0f);
    set_alpha(0.5f);
    bitmap_at(quads, 8.0f, 8.0f);
    bitmap_at(quads, 40.0f, 8.0f);
    /* Alpha 0 draws nothing at all. */
    set_alpha(0.0f);
    set_color(1.0f, 1.0f, 1.0f);
    rectangle(0.0f, 40.0f, (float)SIZE, 24.0f);
}

/* A plain scissor rectangle, then two nested pushes whose intersection alone is drawn. */
static void scene_scissor(void) {
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetScissorRectangle(8, 16, 20, 12);
    rectangle(0.0f, 0.0f, (float)SIZE, (float)SIZE);
    ov->ResetScissorRectangle();
    ov->PushScissorRectangle(32, 32, 24, 24);
    ov->PushScissorRectangle(40, 20, 30, 20);
    set_color(1.0f, 0.0f, 0.0f);
    rectangle(0.0f, 0.0f, (float)SIZE, (float)SIZE);
    ov->PopScissorRectangle();
    set_color(0.0f, 0.0f, 1.0f);
    rectangle(0.0f, 48.0f, (float)SIZE, 16.0f); /* the outer rectangle again: 32..56 x 48..56 */
    ov->PopScissorRectangle();
}

/* A 16x16 target painted first, then drawn onto the scene at (20, 24). Called while the scene
 * target is pushed, so the small target's push and pop nest inside it. */
static void scene_target(void) {
    ov->PushRenderTarget(small);
    ov->Clear(0.0f, 0.0f, 1.0f);
    set_color(1.0f, 1.0f, 0.0f);
    rectangle(0.0f, 0.0f, 8.0f, 8.0f);
    ov->PopRenderTarget();
    set_color(1.0f, 1.0f, 1.0f);
    ov->Clear(0.0f, 0.0f, 0.0f);
    bitmap_at(small, 20.0f, 24.0f);
}

/* Lines through pixel centres: a horizontal, a vertical and a diagonal one. */
static void scene_lines(void) {
    ov->Clear(0.0f, 0.0f, 0.0f);
    line(4.0f, 10.5f, 60.0f, 10.5f);
    set_color(0.0f, 1.0f, 0.0f);
    line(50.5f, 4.0f, 50.5f, 60.0f);
    set_color(1.0f, 0.0f, 1.0f);
    line(4.0f, 20.0f, 44.0f, 60.0f);
}

/* An untextured triangle with one colour per corner region, and a textured quad of two
 * triangles, all through DrawTriangles. */
static void scene_triangles(void) {
    float z = ov->GetDrawDepth();
    ovVertex solid[3] = {
        {4.0f, 4.0f, 0.0f, 0xFFFF0000u, 0.0f, 0.0f},
        {36.0f, 4.0f, 0.0f, 0xFFFF0000u, 0.0f, 0.0f},
        {4.0f, 36.0f, 0.0f, 0xFFFF0000u, 0.0f, 0.0f},
    };
    uint16_t solid_indices[3] = {0, 1, 2};
    ovVertex quad[4] = {
        {40.0f, 40.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
        {56.0f, 40.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
        {40.0f, 56.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
        {56.0f, 56.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
    };
    uint16_t quad_indices[6] = {0, 1, 2, 1, 3, 2};
    int i;
    for (i = 0; i < 3; ++i) solid[i].z = z;
    for (i = 0; i < 4; ++i) quad[i].z = z;
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->DrawTriangles(NULL, solid, 3, solid_indices, 3);
    ov->DrawTriangles(quads, quad, 4, quad_indices, 6);
}

/* The world transform: twice the size, moved by (8, 4); the sprite's top-left lands at (16, 12). */
static void scene_transform(void) {
    static const float matrix[16] = {2, 0, 0, 8, 0, 2, 0, 4, 0, 0, 1, 0, 0, 0, 0, 1};
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetTextureFilter(OV_FILTER_POINT);
    ov->PushTransform(matrix);
    bitmap_at(quads, 4.0f, 4.0f);
    ov->PopTransform();
}

/* The other textured drawing calls, with point sampling: a quad with given corners, an untextured
 * quad whose colour word is 0xAARRGGBB, a textured band from a to b in green only, and a
 * sub-rectangle (the green quadrant) stretched over the bitmap's whole size. The band's colours are
 * its own: the whole bitmap drawn after it keeps every colour. */
static void scene_variants(void) {
    ovQuadVertices quad = {{
        {4.0f, 4.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
        {20.0f, 4.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
        {4.0f, 20.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
        {20.0f, 20.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
    }};
    float a[2] = {8.0f, 40.0f}, b[2] = {56.0f, 40.0f}, green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float z = ov->GetDrawDepth();
    int i;
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetTextureFilter(OV_FILTER_POINT);
    for (i = 0; i < 4; ++i) quad.vertex[i].z = z;
    ov->DrawBitmapQuad(quads, &quad);
    for (i = 0; i < 4; ++i) {
        quad.vertex[i].x += 20.0f;
        quad.vertex[i].color = 0xFFFF0000u;
    }
    ov->DrawBitmapQuad(NULL, &quad);
    ov->DrawBitmapLine(quads, a, b, 8.0f, 8.0f, green, green);
    ov->SetBitmapSubRectangle(quads, 8, 0, 8, 8);
    bitmap_at(quads, 44.0f, 4.0f);
    ov->SetBitmapSubRectangle(quads, 0, 0, 16, 16);
    bitmap_at(quads, 44.0f, 48.0f);
}

/* More quads than one batch buffer holds (a 32x32 grid of 2x2 squares, each its own colour), so
 * the batcher flushes and moves on to further buffers in the middle. */
static void scene_many(void) {
    int x, y;
    ov->Clear(0.0f, 0.0f, 0.0f);
    for (y = 0; y < 32; ++y) {
        for (x = 0; x < 32; ++x) {
            set_color((float)(x * 8) / 255.0f, (float)(y * 8) / 255.0f, 0.5f);
            rectangle(2.0f * (float)x, 2.0f * (float)y, 2.0f, 2.0f);
        }
    }
}

/* Depth test and depth write: a red square nearer to the viewer hides the part of a green square
 * drawn after it further away; with colour writes off a square changes nothing. */
static void scene_depth(void) {
    float near_depth = 0.4f, far_depth = 0.6f, depth = ov->GetDrawDepth();
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetRenderStateb(OV_RENDER_STATE_DEPTH_WRITE, true);
    ov->ClearDepth(1.0f);
    ov->SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, true);
    ov->SetRenderStatei(OV_RENDER_STATE_DEPTH_FUNCTION, OV_DEPTH_LESS_EQUAL);
    ov->SetDrawDepth(&near_depth);
    set_color(1.0f, 0.0f, 0.0f);
    rectangle(8.0f, 8.0f, 32.0f, 32.0f);
    ov->SetDrawDepth(&far_depth);
    set_color(0.0f, 1.0f, 0.0f);
    rectangle(24.0f, 24.0f, 32.0f, 32.0f);
    ov->SetRenderStateb(OV_RENDER_STATE_DEPTH_TEST, false);
    ov->SetRenderStateb(OV_RENDER_STATE_DEPTH_WRITE, false);
    ov->SetDrawDepth(&depth);
    ov->SetRenderStateb(OV_RENDER_STATE_COLOR_WRITE, false);
    set_color(1.0f, 1.0f, 1.0f);
    rectangle(0.0f, 0.0f, (float)SIZE, (float)SIZE);
    ov->SetRenderStateb(OV_RENDER_STATE_COLOR_WRITE, true);
}

static const struct {
    const char* name;
    void (*draw)(void);
} scenes[] = {
    {"clear", scene_clear},   {"sprite", scene_sprite},   {"rotate", scene_rotate},
    {"scaled", scene_scaled},
    {"blend", scene_blend},   {"alpha", scene_alpha},     {"scissor", scene_scissor},
    {"target", scene_target}, {"lines", scene_lines},     {"triangles", scene_triangles},
    {"transform", scene_transform}, {"variants", scene_variants}, {"many", scene_many},
    {"depth", scene_depth},
};

/* A target whose size is no power of two: marks in two corners show that the projection, the
 * viewport and the read-back all cover exactly its 40x24 pixels. */
static void draw_odd_target(void) {
    ov->PushRenderTarget(odd);
    reset_state();
    ov->Clear(0.0f, 1.0f, 0.0f);
    set_color(1.0f, 0.0f, 0.0f);
    rectangle(0.0f, 0.0f, 4.0f, 4.0f);
    set_color(1.0f, 1.0f, 1.0f);
    rectangle(36.0f, 20.0f, 4.0f, 4.0f);
    ov->PopRenderTarget();
    save(odd, "odd");
}

static void draw_scenes(void) {
    int i;
    for (i = 0; i < (int)(sizeof scenes / sizeof scenes[0]); ++i) {
        ov->PushRenderTarget(scene);
        reset_state();
        scenes[i].draw();
        reset_state();
        ov->PopRenderTarget();
        save(scene, scenes[i].name);
    }
}

#define TEXT "Orvek"

/* A target with an alpha channel keeps the alpha that was written: opaque blending writes the
 * colour's alpha as it is. The saved picture carries it. */
static void draw_alpha_target(void) {
    ov->PushRenderTarget(with_alpha);
    reset_state();
    ov->Clear(0.0f, 0.0f, 1.0f);
    ov->SetBlendMode(OV_BLEND_OPAQUE);
    set_color(1.0f, 0.0f, 0.0f);
    set_alpha(0.5f);
    rectangle(0.0f, 0.0f, 16.0f, 32.0f);
    reset_state();
    ov->PopRenderTarget();
    save(with_alpha, "with_alpha");
}

/* The known string on black, left and top aligned at (4, 4), drawn by DrawText. */
static void draw_text_picture(void) {
    float width = 0.0f, height = 0.0f;
    ov->PushRenderTarget(text_target);
    reset_state();
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetTextAlignment(OV_ALIGN_LEFT | OV_ALIGN_TOP);
    ov->DrawText(title, 4.0f, 4.0f, TEXT);
    ov->PopRenderTarget();
    ov->GetTextSize(title, &width, &height, TEXT);
    ov->Log("pictures-prog: text size %d %d", (int)width, (int)height);
    save(text_target, "text");
}

/* The same string glyph by glyph from the font's published metrics, each glyph image drawn with
 * DrawBitmap: an 8-bit font's glyph i is character i, the pen starts at x and moves by each
 * glyph's kerning against the previous character and its advance; such fonts draw their line two
 * pixels above the given y. */
static void draw_text_by_glyphs(void) {
    const char* c;
    float pen = 4.0f, top = 4.0f - 2.0f;
    unsigned previous = 0;
    ov->PushRenderTarget(text_target);
    reset_state();
    ov->Clear(0.0f, 0.0f, 0.0f);
    for (c = TEXT; *c; ++c) {
        ovFontGlyph* glyph = &title->glyphs[(unsigned char)*c];
        if (glyph->kerning && previous < (unsigned)title->glyph_count) pen += glyph->kerning[previous];
        bitmap_at(&glyph->image, pen + glyph->x_offset, top + glyph->y_offset);
        pen += glyph->advance;
        previous = (unsigned char)*c;
    }
    ov->PopRenderTarget();
    save(text_target, "text_glyphs");
}

/* Colour tags and right alignment: red then green letters in the white UTF-8 font, ending at
 * x = 252. */
static void draw_text_tags(void) {
    ov->PushRenderTarget(text_target);
    reset_state();
    ov->Clear(0.0f, 0.0f, 0.0f);
    ov->SetTextAlignment(OV_ALIGN_RIGHT | OV_ALIGN_TOP);
    ov->DrawText(ui, 252.0f, 4.0f, "|ff0000|HHHH|00ff00|HHHH");
    ov->SetTextAlignment(OV_ALIGN_LEFT | OV_ALIGN_TOP);
    ov->PopRenderTarget();
    save(text_target, "text_tags");
}

static bool OV_CALL init(void) {
    ov = program->ov;
    quads = ov->GetBitmap("quads");
    strip = ov->GetBitmap("strip");
    scene = ov->CreateBitmap("picture scene", SIZE, SIZE, OV_BITMAP_RENDER_TARGET);
    small = ov->CreateBitmap("picture small", 16, 16, OV_BITMAP_RENDER_TARGET);
    text_target = ov->CreateBitmap("picture text", 256, 64, OV_BITMAP_RENDER_TARGET);
    odd = ov->CreateBitmap("picture odd", 40, 24, OV_BITMAP_RENDER_TARGET);
    with_alpha = ov->CreateBitmap("picture with alpha", 32, 32, OV_BITMAP_RENDER_TARGET_ALPHA);
    title = ov->GetFont("fonts/title.mft");
    ui = ov->GetFont("fonts/ui.mft");
    if (!quads || !strip || !scene || !small || !text_target || !odd || !with_alpha || !title || !ui) ov->Log("pictures-prog: resource missing");
    return true;
}

static void OV_CALL shutdown(void) {
    ov->ReleaseBitmap(quads);
    ov->ReleaseBitmap(strip);
    ov->ReleaseBitmap(scene);
    ov->ReleaseBitmap(small);
    ov->ReleaseBitmap(text_target);
    ov->ReleaseBitmap(odd);
    ov->ReleaseBitmap(with_alpha);
    ov->ReleaseFont(title);
    ov->ReleaseFont(ui);
    ov->Log("pictures-prog: shutdown");
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    /* The second frame: by then every texture is on the GPU. */
    if (draws == 1 && quads && strip && scene && small && text_target && odd && with_alpha && title && ui) {
        draw_scenes();
        draw_odd_target();
        draw_alpha_target();
        draw_text_picture();
        if (!title->utf8 && title->glyph_count == 256) draw_text_by_glyphs();
        draw_text_tags();
    }
    if (++draws == 3) ov->Quit();
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)type; (void)w1; (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    return 0;
}

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->shutdown = shutdown;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->event = event;
    return true;
}

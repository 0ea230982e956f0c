/* Shaders from definition files, drawn into render targets whose centre pixel is logged.
 * - shaders/solid.xml carries only OVSL sources: the engine translates it for the renderer when it
 *   loads, and the renderer compiles the translation.
 * - shaders/coded.xml has ready-made code files under shaders/<target>/, which take precedence.
 * - shaders/sampled.xml samples a texture, which some shader compilers refuse.
 * - shaders/tinted.xml multiplies the vertex colour, yellow (1, 1, 0), by the constant.
 * Each quad takes its colour from the pixel constant "fill" (0.2, 0.6, 1.0); a shader that failed
 * to load draws with the default path instead (the quad in its vertex colour). Built against
 * orvek.h alone. */
#include "orvek.h"

#define SIZE 64

struct case_ {
    const char* name;
    ovShader* shader;
    ovBitmap* target;
    float blue; /* of the vertex colour (1, 1, blue) */
};

static ovProgramDescriptor* program;
static struct case_ cases[] = {{"shaders/solid.xml", 0, 0, 1.0f},
                               {"shaders/coded.xml", 0, 0, 1.0f},
                               {"shaders/sampled.xml", 0, 0, 1.0f},
                               {"shaders/tinted.xml", 0, 0, 0.0f}};
static int draws;

#define CASES ((int)(sizeof cases / sizeof cases[0]))

/* Loaded from the first draw, when load failures are reported in the log. */
static void load(void) {
    const ovShaderAPI* shaders = program->ov->Shader;
    int i;
    for (i = 0; i < CASES; ++i) {
        const char* kind;
        cases[i].target = program->ov->CreateBitmap(cases[i].name, SIZE, SIZE, OV_BITMAP_RENDER_TARGET);
        cases[i].shader = shaders->GetShader(cases[i].name);
        kind = shaders->GetShaderUserValue(cases[i].shader, "kind");
        program->ov->Log("shader-prog: %s %s, fill index %d, world_view_proj index %d, user kind '%s'", cases[i].name,
                         cases[i].shader ? "found" : "missing", (int)shaders->GetPixelConstantIndex(cases[i].shader, "fill"),
                         (int)shaders->GetVertexConstantIndex(cases[i].shader, "world_view_proj"), kind ? kind : "");
    }
}

static void draw_case(const struct case_* c) {
    const ovShaderAPI* shaders = program->ov->Shader;
    float x = 8.0f, y = 8.0f, width = SIZE - 16.0f, height = SIZE - 16.0f;
    float fill[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    float one = 1.0f;
    const uint8_t* pixel;
    program->ov->PushRenderTarget(c->target);
    program->ov->SetColor(&one, &one, &c->blue);
    program->ov->Clear(0.0f, 0.0f, 0.0f);
    shaders->SetCurrentShader(c->shader);
    shaders->SetPixelConstant(c->shader, shaders->GetPixelConstantIndex(c->shader, "fill"), 0, fill);
    program->ov->DrawRectangle(&x, &y, &width, &height);
    shaders->SetCurrentShader(NULL);
    program->ov->SetColor(&one, &one, &one);
    program->ov->PopRenderTarget();

    program->ov->RefreshBitmap(c->target); /* a render target's pixels come back from the GPU */
    if (!c->target || !c->target->pixels) {
        program->ov->Log("shader-prog: %s no pixels", c->name);
        return;
    }
    /* Blue, green, red, unused: the renderer's byte order. */
    pixel = c->target->pixels + ((SIZE / 2) * c->target->width + SIZE / 2) * 4;
    program->ov->Log("shader-prog: %s centre pixel %02x %02x %02x", c->name, pixel[2], pixel[1], pixel[0]);
    pixel = c->target->pixels;
    program->ov->Log("shader-prog: %s corner pixel %02x %02x %02x", c->name, pixel[2], pixel[1], pixel[0]);
}

static bool OV_CALL init(void) { return true; }

static void OV_CALL shutdown(void) { program->ov->Log("shader-prog: shutdown"); }

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    int i;
    (void)time_step;
    ++draws;
    if (draws == 1) load();
    if (draws == 2) {
        for (i = 0; i < CASES; ++i) draw_case(&cases[i]);
    }
    if (draws == 3) program->ov->Quit();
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

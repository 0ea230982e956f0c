/* Crosses every kind of boundary a separately built program meets, compiled with the other default
 * calling convention where the compiler has one (-mrtd on 32-bit x86: the called function removes
 * the arguments). Each call below therefore works only when its convention is spelled out: the
 * engine functions and sub-table entries, variadic and float-by-address ones among them, this
 * program's callbacks and export (all OV_CALL), and the renderer's virtual operations, reached
 * through the executable's export ORVEK_RendImp_GetInterface and called through its table by hand,
 * as a module written in C would (OV_METHOD). A wrong convention shows as a crash or as a wrong value
 * in the log lines the test reads. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovFont* font;
static float plain_text_width;
static int draws;
static int updates;

static void report_renderer(ovEngineAPI* ov);

static void OV_CALL worker(void* argument) {
    program->ov->Log("conv: worker %d", *(int*)argument);
}

static bool OV_CALL init(void) {
    ovEngineAPI* ov = program->ov;
    static int worker_value = 7;
    static const char tag[] = "CONV";
    const float red = 0.25f, green = 0.5f, blue = 0.75f, alpha = 0.5f, depth = 0.25f;
    float colour[4] = {0, 0, 0, 0};
    float width = 0, height = 0;
    ovDateTime date;
    static ovScore score; /* zeroed */
    ovEvent event;
    ovVertex quad[4] = {{0}};
    ovVertexBuffer* buffer;
    int i;

    ov->Log("conv: log %d %s %.3f %c %u", 42, "text", 2.5, 'x', 4000000000u);
    ov->LogLevel(OV_LOG_WARNING, "conv: warning %d+%d=%s", 20, 22, "42");

    ov->Log("conv: time plausible %d", ov->GetTime() > 1500000000);
    ov->Log("conv: date %d %d same record %d", (int)ov->GetDateTimeFromTime(&date, 86400 * 400)->year,
            (int)date.month, ov->GetDateTimeFromTime(&date, 86400 * 400) == &date);

    ov->SetColor(&red, &green, &blue);
    ov->SetAlpha(&alpha);
    ov->GetColor(colour);
    ov->Log("conv: colour %.2f %.2f %.2f %.2f alpha %.2f", colour[0], colour[1], colour[2], colour[3],
            ov->GetAlpha());
    ov->SetDrawDepth(&depth);
    ov->Log("conv: depth %.2f", ov->GetDrawDepth());

    font = ov->GetFont("fonts/ui.mft");
    if (font) {
        plain_text_width = ov->GetTextWidth(font, "abc 42 2.5 -7");
        ov->GetTextSize(font, &width, &height, "%s %d %.1f %d", "abc", 42, 2.5, -7);
        ov->Log("conv: text width %d same formatted %d height %d", plain_text_width > 0,
                ov->GetTextWidth(font, "%s %d %.1f %d", "abc", 42, 2.5, -7) == plain_text_width,
                height > 0 && width == plain_text_width);
    }

    /* A file served from a package (images/gem.png exists only inside data-core.pak). */
    {
        ovFileHandle* file = ov->OpenFile("images/gem.png", "r");
        unsigned char signature[8] = {0};
        int32_t read = file ? ov->ReadFile(signature, 8, file) : -1;
        ov->Log("conv: package file read %d png %d", (int)read,
                signature[1] == 'P' && signature[2] == 'N' && signature[3] == 'G');
        if (file) ov->CloseFile(file);
    }

    /* Sub-tables: a 332-byte record by value, pointers in and out. */
    score.points = 1234;
    ov->Leaderboards->SubmitScore(score, "daily"); /* no implementation here: only the stack must hold */
    ov->Log("conv: cloud %d texture size positive %d", ov->Cloud->IsAvailable(),
            ov->Shader->GetMaximumTextureSize() > 0);
    for (i = 0; i < 4; ++i) quad[i].color = 0xffffffffu;
    buffer = ov->VertexBuffers->CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, quad, 4, false);
    ov->Log("conv: vertex buffer %d", buffer != 0);
    if (buffer) ov->VertexBuffers->ReleaseVertexBuffer(buffer);

    /* Callbacks into this program: a thread function and the event callback with eight words. */
    ov->CreateThread("conv-worker", worker, &worker_value, 0);
    ov->InitEvent(&event, OV_EVENT_NOTIFICATION);
    event.word[1] = (ovEventWord)tag;
    for (i = 2; i < 8; ++i) event.word[i] = 10 + i;
    ov->PostEvent(&event);

    report_renderer(ov);
    return true;
}

static void OV_CALL update(float time_step) {
    if (updates++ == 0) program->ov->Log("conv: update step positive %d", time_step > 0.0f);
}

static void OV_CALL draw(float time_step) {
    ovEngineAPI* ov = program->ov;
    (void)time_step;
    if (font) {
        float width = ov->DrawText(font, 10.0f, 20.0f, "%s %d %.1f %d", "abc", 42, 2.5, -7);
        if (draws == 0) ov->Log("conv: drawn text width same %d", width == plain_text_width);
    }
    if (++draws == 3) ov->Quit();
}

static ovEventWord OV_CALL event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    if (type == OV_EVENT_NOTIFICATION && w1 && ((const char*)w1)[0] == 'C')
        program->ov->Log("conv: event %s %d %d %d %d %d %d", (const char*)w1, (int)w2, (int)w3, (int)w4,
                         (int)w5, (int)w6, (int)w7);
    return 0;
}

static void OV_CALL shutdown(void) {
    if (font) program->ov->ReleaseFont(font);
    program->ov->Log("conv: shutdown");
}

#ifdef _WIN32
/* Declared here rather than through <windows.h>, whose macros rename several API slots. */
__declspec(dllimport) void* __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);

typedef void* (OV_CALL* GetRendererFunction)(void);
typedef int32_t (OV_METHOD* IntOperation)(void* self);
typedef const char* (OV_METHOD* TextOperation)(void* self);
typedef bool (OV_METHOD* ResolutionOperation)(void* self, int32_t width, int32_t height);

/* The renderer's operations by position. The engine's C++ compiler gives the virtual destructor two
 * entries (complete and deleting object); the operations follow in their fixed order. */
enum {
    DESTRUCTOR_ENTRIES = 2,
    MAXIMUM_TEXTURE_SIZE = DESTRUCTOR_ENTRIES + 2,
    NAME = DESTRUCTOR_ENTRIES + 4,
    RESOLUTION_SUPPORTED = DESTRUCTOR_ENTRIES + 5,
    PIXEL_BYTE_ORDER = DESTRUCTOR_ENTRIES + 7,
    BGRA_VERTEX_COLORS = DESTRUCTOR_ENTRIES + 8
};

static void report_renderer(ovEngineAPI* ov) {
    GetRendererFunction get = (GetRendererFunction)GetProcAddress(GetModuleHandleA(0), "ORVEK_RendImp_GetInterface");
    void* renderer;
    void** operations;
    int i, answers = 0;
    if (!get) {
        ov->Log("conv: renderer export missing");
        return;
    }
    renderer = get();
    operations = *(void***)renderer;
    /* Many calls with arguments: a mismatch in who removes them moves the stack each time. */
    for (i = 0; i < 1000; ++i)
        answers += ((ResolutionOperation)operations[RESOLUTION_SUPPORTED])(renderer, 800, 600) ? 1 : 0;
    ov->Log("conv: renderer %s same texture size %d order %d bgra %d resolution answers %d",
            ((TextOperation)operations[NAME])(renderer),
            ((IntOperation)operations[MAXIMUM_TEXTURE_SIZE])(renderer) == ov->Shader->GetMaximumTextureSize(),
            (int)((IntOperation)operations[PIXEL_BYTE_ORDER])(renderer),
            (int)(((IntOperation)operations[BGRA_VERTEX_COLORS])(renderer) & 0xff), answers == 0 || answers == 1000);
}
#else
static void report_renderer(ovEngineAPI* ov) { (void)ov; }
#endif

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

/* Loads a PNG that comes from a package and a JPEG that is a loose file, by name without extension,
 * through GetBitmap; logs what it got and quits after two frames. Also loads, keeping the pixels, one
 * PNG of each kind the decoders tell apart (bit depths, transparency, interlacing, a neutral gamma)
 * and logs a checksum of its pixels that does not depend on the renderer's red-blue order. Built
 * against orvek.h alone. */
#include <stdio.h>

#include "orvek.h"

static ovProgramDescriptor* program;
static ovBitmap* logo;
static ovBitmap* beach;
static int draws;

static const char* const formats[] = {"grey2", "grey_alpha16", "rgb16", "rgba16", "rgb_trns", "palette_trns",
                                      "rgba8_interlaced", "palette_interlaced", "rgb_gamma45"};
#define FORMAT_COUNT (sizeof formats / sizeof formats[0])
static ovBitmap* format_bitmaps[FORMAT_COUNT];

/* FNV-1a over each pixel's smaller of red and blue, green, larger of red and blue, alpha. */
static void report_pixels(const char* name, ovBitmap* bitmap) {
    uint32_t hash = 2166136261u;
    int32_t i, count;
    if (!bitmap || !bitmap->pixels) {
        program->ov->Log("images-prog: format %s missing", name);
        return;
    }
    count = bitmap->width * bitmap->height;
    for (i = 0; i < count; ++i) {
        const uint8_t* p = bitmap->pixels + i * 4;
        uint8_t values[4];
        int k;
        values[0] = p[0] < p[2] ? p[0] : p[2];
        values[1] = p[1];
        values[2] = p[0] < p[2] ? p[2] : p[0];
        values[3] = p[3];
        for (k = 0; k < 4; ++k) hash = (hash ^ values[k]) * 16777619u;
    }
    program->ov->Log("images-prog: format %s %dx%d pixels %08x", name, (int)bitmap->width, (int)bitmap->height,
                     (unsigned)hash);
}

static void report(const char* label, ovBitmap* bitmap) {
    if (!bitmap) {
        program->ov->Log("images-prog: %s missing", label);
        return;
    }
    program->ov->Log("images-prog: %s %dx%d state %d texture %d", label, (int)bitmap->width, (int)bitmap->height,
                     (int)bitmap->state, (int)bitmap->hardware.loaded);
}

static bool OV_CALL init(void) {
    logo = program->ov->GetBitmap("ui/logo");
    beach = program->ov->GetBitmap("photos/beach");
    report("logo", logo);
    report("beach", beach);
    {
        unsigned f;
        char name[64];
        for (f = 0; f < FORMAT_COUNT; ++f) {
            snprintf(name, sizeof name, "formats/%s", formats[f]);
            format_bitmaps[f] = program->ov->LoadBitmap(name, OV_CACHE_MEMORY);
            report_pixels(formats[f], format_bitmaps[f]);
        }
    }
    return true;
}

static void OV_CALL shutdown(void) {
    program->ov->ReleaseBitmap(logo);
    program->ov->ReleaseBitmap(beach);
    {
        unsigned f;
        for (f = 0; f < FORMAT_COUNT; ++f) program->ov->ReleaseBitmap(format_bitmaps[f]);
    }
    program->ov->Log("images-prog: shutdown");
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    (void)time_step;
    if (++draws == 2) program->ov->Quit();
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

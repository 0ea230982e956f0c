/* Drives the engine's diagnostics and string commands from a program: it loads a known font, bitmap
 * and sound, reports what a few commands answer, and holds the developer function keys through the
 * key-state table as the words of its command line ask ("--overlay-memory", "--overlay-frame-time",
 * "--overlay-info", "--list-resources"). Built against orvek.h alone. */
#include <stdio.h>
#include <string.h>

#include "orvek.h"

static ovProgramDescriptor* program;
static ovFont* font;
static ovBitmap* ship;
static ovSound* click;
static ovEngineAPI* ov;
static int frames;

static int has_word(const char* word) {
    const char* line = program->parameters.command_line;
    return line && strstr(line, word) != NULL;
}

static const char* text(const char* result) { return result ? result : "(null)"; }

static bool OV_CALL init(void) {
    ov = program->ov;
    font = ov->GetFont("fonts/ui.mft");
    ship = ov->GetBitmap("images/ship");
    click = ov->GetSound("sounds/click");
    /* Two channels that wait long enough to stay listed for the whole run. */
    if (has_word("--sound-channels") && click) {
        ov->PlaySoundEx(click, 1.0f, 0.0f, 1.0f, false, 10.0f);
        ov->PlaySoundEx(click, 1.0f, 0.0f, 1.0f, true, 12.0f);
    }
    /* 4 MiB in memory and a 4 MiB render target: bars tall enough to see in the memory graph. */
    if (has_word("--overlay-memory")) {
        ov->CreateBitmap("memory-probe", 1024, 1024, OV_BITMAP_MEMORY);
        ov->CreateBitmap("memory-probe-target", 1024, 1024, OV_BITMAP_RENDER_TARGET);
    }
    ov->Log("diag-prog: language '%s'", text(ov->Command("GetLanguage", NULL)));
    ov->Log("diag-prog: platform '%s' model '%s'", text(ov->Command("PlatformInfo", "PlatformId")),
            text(ov->Command("PlatformInfo", "DeviceModel")));
    {
        /* The id is looked up on its first query; the second gives the same text. */
        char first[256];
        const char* second;
        size_t length;
        snprintf(first, sizeof first, "%s", text(ov->Command("PlatformInfo", "UniqueId")));
        second = text(ov->Command("PlatformInfo", "UniqueId"));
        length = strlen(first);
        ov->Log("diag-prog: unique id %s", length >= 3 && strcmp(first, second) == 0 ? "set and stable" : first);
    }
    ov->Command("Clipboard_SetText", "orvek clipboard 42");
    ov->Log("diag-prog: clipboard '%s'", text(ov->Command("Clipboard_GetText", NULL)));
    ov->Log("diag-prog: features '%s'", text(ov->Command("ProgramInfo", "Features")));
    ov->Log("diag-prog: open file outside '%s'", text(ov->Command("OpenURL", "C:\\windows\\notepad.exe")));
    return true;
}

static void OV_CALL update(float time_step) {
    (void)time_step;
    ++frames;
    /* F4 pressed once, then held: the listing runs once. */
    if (has_word("--list-resources") && frames >= 3) ov->SetKeyState(115, frames == 3 ? 3 : 2);
    /* F5 once: every bitmap is unloaded and loaded again, and the ship has a texture afterwards (the
       renderer may well hand out the freed texture's address again). */
    if (has_word("--reload-bitmaps") && ship) {
        if (frames == 3) {
            ov->SetKeyState(116, 3);
        }
        if (frames == 6) {
            ov->Log("diag-prog: ship texture %s", ship->hardware.texture && ship->state == OV_BITMAP_STATE_READY
                                                      ? "ready" : "missing");
        }
    }
    if (has_word("--overlay-memory")) ov->SetKeyState(113, 2);
    if (has_word("--overlay-frame-time")) ov->SetKeyState(114, 2);
    if (has_word("--overlay-info")) ov->SetKeyState(117, 2);
}

static void set_color(float r, float g, float b) { ov->SetColor(&r, &g, &b); }
static void set_alpha(float a) { ov->SetAlpha(&a); }
static void rectangle(float x, float y, float w, float h) { ov->DrawRectangle(&x, &y, &w, &h); }

/* One column of the information panel as this program knows it should read, 300 pixels lower. */
static void draw_column(float x, const char* heading, const char* const* lines, int count) {
    float step = (float)font->line_height * font->scale * 0.8f;
    float y = 305.0f;
    int i;
    set_color(1.0f, 1.0f, 1.0f);
    ov->DrawText(font, x, y, "%s", heading);
    set_color(0.7f, 0.7f, 0.7f);
    for (i = 0; i < count; ++i) ov->DrawText(font, x, y + step * (float)(i + 1), "%s", lines[i]);
}

static void draw_expected_panel(void) {
    char current[64], validated[64], title[160], version[64];
    const char* program_lines[5];
    static const char* const resource_lines[] = {"Bitmaps: 1 / 2048", "Sounds: 1 / 512", "Fonts: 1 / 32",
                                                 "Shaders: 0 / 128"};
    float scale = 0.8f, angle = 0.0f;
    snprintf(current, sizeof current, "Current size %dx%d", (int)program->parameters.width,
             (int)program->parameters.height);
    snprintf(validated, sizeof validated, "Validated size %dx%d", (int)program->parameters.width,
             (int)program->parameters.height);
    snprintf(title, sizeof title, "Title: %s", "Diagnostics Probe");
    snprintf(version, sizeof version, "Version: %s", "2.5.1");
    program_lines[0] = current;
    program_lines[1] = "Ref size 0x0";
    program_lines[2] = validated;
    program_lines[3] = title;
    program_lines[4] = version;
    set_color(0.0f, 0.0f, 0.0f);
    set_alpha(0.8f);
    rectangle(0.0f, 300.0f, 1024.0f, 210.0f);
    set_alpha(1.0f);
    ov->SetTextScale(&scale, &scale, &angle);
    ov->SetTextAlignment(0);
    draw_column(405.0f, "Program:", program_lines, 5);
    draw_column(805.0f, "Resources:", resource_lines, 4);
    scale = 1.0f;
    ov->SetTextScale(&scale, &scale, &angle);
    set_color(1.0f, 1.0f, 1.0f);
}

/* The channel overlay as this program knows it must read, 300 pixels lower. */
static void draw_expected_channels(void) {
    float scale = 1.0f, small = 0.75f, angle = 0.0f;
    ov->SetTextScale(&scale, &scale, &angle);
    ov->DrawText(font, 50.0f, 310.0f, "%d / %d", 2, 256);
    ov->SetTextScale(&small, &small, &angle);
    ov->DrawText(font, 50.0f, 350.0f, "#%d - '%s'", 1, "sounds/click");
    ov->DrawText(font, 50.0f, 372.5f, "#%d - '%s'", 2, "sounds/click");
    ov->SetTextScale(&scale, &scale, &angle);
}

static void OV_CALL draw(float time_step) {
    (void)time_step;
    ov->Clear(0.0f, 0.0f, 0.5f);
    if (has_word("--overlay-info") && font) draw_expected_panel();
    if (has_word("--sound-channels") && font) draw_expected_channels();
}

static void OV_CALL shutdown(void) { ov->Log("diag-prog: shutdown after %d frames", frames); }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t version) {
    (void)version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    descriptor->shutdown = shutdown;
    return true;
}

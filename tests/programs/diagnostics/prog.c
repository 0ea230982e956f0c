/* Drives the engine's diagnostics and string commands from a program: it loads a known font, bitmap
 * and sound, reports what a few commands answer, and holds the developer function keys through the
 * key-state table as the words of its command line ask ("--overlay-memory", "--overlay-frame-time",
 * "--overlay-info", "--list-resources"). Built against orvek.h alone. */
#include <stdio.h>
#include <string.h>

#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static int frames;

static int has_word(const char* word) {
    const char* line = program->parameters.command_line;
    return line && strstr(line, word) != NULL;
}

static const char* text(const char* result) { return result ? result : "(null)"; }

static bool OV_CALL init(void) {
    ov = program->ov;
    ov->GetFont("fonts/ui.mft");
    ov->GetBitmap("images/ship");
    ov->GetSound("sounds/click");
    /* 4 MiB in memory and 4 MiB on the GPU: bars tall enough to see in the memory graph. */
    if (has_word("--overlay-memory")) ov->CreateBitmap("memory-probe", 1024, 1024, OV_BITMAP_MEMORY);
    ov->Log("diag-prog: language '%s'", text(ov->Command("GetLanguage", NULL)));
    ov->Log("diag-prog: platform '%s' model '%s'", text(ov->Command("PlatformInfo", "PlatformId")),
            text(ov->Command("PlatformInfo", "DeviceModel")));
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
    if (has_word("--overlay-memory")) ov->SetKeyState(113, 2);
    if (has_word("--overlay-frame-time")) ov->SetKeyState(114, 2);
    if (has_word("--overlay-info")) ov->SetKeyState(117, 2);
}

static void OV_CALL draw(float time_step) {
    (void)time_step;
    ov->Clear(0.0f, 0.0f, 0.5f);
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

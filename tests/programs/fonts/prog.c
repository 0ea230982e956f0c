/* Loads the demo's fonts (an 8-bit title font and a UTF-8 font), measures and draws text with tags
 * and characters only the fallback font has, logs what it got and quits after two frames. Built
 * against orvek.h alone. */
#include "orvek.h"

/* Loads two fonts in init and logs their measured widths and a height. It then draws with both
   fonts on each frame, logs on the first frame only the width that DrawText returns for the tagged
   UTF-8 line, and quits during the second draw. */
static ovProgramDescriptor* program;
static ovFont* title;
static ovFont* ui;
static int draws;

static bool OV_CALL init(void) {
    ovEngineAPI* ov = program->ov;
    title = ov->GetFont("fonts/title.mft");
    ui = ov->GetFont("fonts/ui.mft");
    /* With a font missing, init still succeeds, so the run goes on to its frames. */
    if (!title || !ui) {
        ov->Log("fonts-prog: font missing");
        return true;
    }
    ov->Log("fonts-prog: title width %d height %d", (int)ov->GetTextWidth(title, "Orvek"),
            (int)ov->GetTextHeight(title, "Orvek"));
    /* The width is that of the formatted text, "Frames: 42". */
    ov->Log("fonts-prog: ui width %d", (int)ov->GetTextWidth(ui, "Frames: %d", 42));
    return true;
}

static void OV_CALL shutdown(void) {
    /* Releases the two fonts acquired in init. */
    program->ov->ReleaseFont(title);
    program->ov->ReleaseFont(ui);
    program->ov->Log("fonts-prog: shutdown");
}

static void OV_CALL update(float time_step) { (void)time_step; }

static void OV_CALL draw(float time_step) {
    ovEngineAPI* ov = program->ov;
    float width;
    (void)time_step;
    ov->DrawText(title, 20.0f, 20.0f, "Orvek");
    /* The line opens with a tag, and DrawText's return value is kept as the drawn width. */
    width = ov->DrawText(ui, 20.0f, 80.0f, "|ff8040|UTF-8: \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xD0\x96");
    if (draws == 0) ov->Log("fonts-prog: utf8 line width %d", (int)width);
    /* The increment comes first, so Quit is called in the second draw call. */
    if (++draws == 2) ov->Quit();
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

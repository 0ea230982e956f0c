/* Feeds the engine hostile input a game could meet: images declaring huge sizes, Windows device
 * names as file names, a sound released more often than acquired from two threads at once, more
 * delayed sounds than there are channels. Logs what each call gave and quits after two frames.
 * Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovSound* beep;
static volatile long releases_left;
static int draws;

static void report_bitmap(const char* label, ovBitmap* bitmap) {
    if (!bitmap || bitmap->width <= 0) {
        program->ov->Log("hostile-prog: %s refused", label);
    } else {
        program->ov->Log("hostile-prog: %s loaded %dx%d", label, (int)bitmap->width, (int)bitmap->height);
    }
}

static void OV_CALL release_twice(void* argument) {
    (void)argument;
    program->ov->ReleaseSound(beep);
    program->ov->ReleaseSound(beep);
    __atomic_sub_fetch(&releases_left, 1, __ATOMIC_SEQ_CST);
}

static bool OV_CALL init(void) {
    ovEngineAPI* ov = program->ov;
    ovBitmap* huge = ov->GetBitmap("hostile/huge");
    ovBitmap* giga = ov->GetBitmap("hostile/gigatext");
    report_bitmap("huge jpeg", huge);
    report_bitmap("gigabyte text png", giga);
    ov->ReleaseBitmap(huge);
    ov->ReleaseBitmap(giga);

    ovFileHandle* device = ov->OpenFile("user://nul.txt", "w");
    ov->Log("hostile-prog: nul.txt %s", device ? "opened" : "refused");
    if (device) ov->CloseFile(device);
    ov->Log("hostile-prog: delete aux.txt %s", ov->DeleteFile("user://aux.txt") ? "done" : "refused");

    /* One reference, four releases from two threads. */
    beep = ov->LoadSound("sfx/beep");
    releases_left = 2;
    ov->CreateThread("release-a", release_twice, 0, 0);
    ov->CreateThread("release-b", release_twice, 0, 0);
    while (__atomic_load_n(&releases_left, __ATOMIC_SEQ_CST) > 0) ov->Sleep(1);
    ov->Log("hostile-prog: releases done, count %d", beep ? (int)beep->reference_count : -1);

    /* 300 delayed starts for 256 channels. */
    beep = ov->LoadSound("sfx/beep");
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        if (!ov->PlaySoundEx(beep, 1.0f, 0.0f, 1.0f, false, 10.0f)) ++refused;
    }
    ov->Log("hostile-prog: %d delayed sounds refused", refused);
    return true;
}

static void OV_CALL shutdown(void) { program->ov->Log("hostile-prog: shutdown"); }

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

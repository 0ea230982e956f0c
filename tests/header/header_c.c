/* A small game program written in C99 against orvek.h alone. It must compile without a single
 * warning; run, it checks the sizes of the binary interface on the 32-bit target. */
#include "orvek.h"

#include <stdio.h>

/* Set by OV_GetProgramInterface and used by every callback; the other handles are filled by Init
   and released by Shutdown. */
static ovEngineAPI* engine;
static ovFont* font;
static ovBitmap* hero;
static ovSound* jump;
static ovChannel jump_channel;

/* Only the font decides whether Init succeeds; a null bitmap or sound does not stop the start. */
static bool OV_CALL Init(void) {
    engine->LogLevel(OV_LOG_SYSTEM, "Starting %s", "header test");
    font = engine->GetFont("core/console.mft");
    hero = engine->GetBitmapEx("gfx/hero", OV_CACHE_GPU);
    jump = engine->GetSoundEx("sfx/jump", OV_SOUND_LOAD);
    return font != NULL;
}

/* Releases in the reverse order of Init. */
static void OV_CALL Shutdown(void) {
    engine->ReleaseSound(jump);
    engine->ReleaseBitmap(hero);
    engine->ReleaseFont(font);
}

static void OV_CALL Update(float time_step) {
    ovEvent event;
    /* The key state is a set of flags, so the pressed flag is tested with a bitwise and. */
    if (engine->GetKeyState(OV_GAMEPAD(1, OV_GAMEPAD_BUTTON_A)) & OV_KEY_STATE_PRESSED) {
        jump_channel = engine->PlaySoundEx(jump, 1.0f, 0.0f, 1.0f, false, 0.0f);
    }
    /* InitEvent prepares the event before word 1 is set and the event is posted. */
    if (time_step > 1.0f) {
        engine->InitEvent(&event, OV_EVENT_NOTIFICATION);
        event.word[1] = 1;
        engine->PostEvent(&event);
    }
}

static void OV_CALL Draw(float time_step) {
    float x = 10.0f, y = 20.0f, white = 1.0f, half = 0.5f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float size[2];
    ovQuadVertices quad = {0};
    ovFileHandle* file;
    ovScore score = {0};

    engine->Clear(0.0f, 0.0f, 0.0f);
    engine->SetBlendMode(OV_BLEND_ALPHA);
    engine->SetColor(&white, &white, &white);
    engine->SetAlpha(&half);
    engine->PushTransform(matrix);
    engine->DrawBitmap(hero, &x, &y);
    engine->DrawBitmapQuad(hero, &quad);
    /* The casts give the variadic arguments exactly the types that %d and %.1f expect. */
    engine->GetTextSize(font, &size[0], &size[1], "%d fps", (int)(1.0f / time_step));
    engine->DrawText(font, x, y + size[1], "%.1f ms", (double)(time_step * 1000.0f));
    engine->PopWorldTransform();
    engine->SetRenderStatei(OV_RENDER_STATE_DEPTH_FUNCTION, OV_DEPTH_LESS_EQUAL);
    engine->Shader->SetCurrentShader(engine->Shader->GetShader("shaders/blur.xml"));
    engine->VertexBuffers->DrawQuadVertices(OV_VERTEX_FORMAT_NORMAL, NULL);

    /* The file is written and closed only when it opened. */
    file = engine->OpenFile("user://score.txt", "w");
    if (file) {
        engine->WriteFile("1", 1, file);
        engine->CloseFile(file);
    }
    score.points = 100;
    engine->Leaderboards->SubmitScore(score, "arcade");
    /* Once the sound has stopped, the channel is reset to 0. */
    if (!engine->IsChannelPlaying(jump_channel)) jump_channel = 0;
}

static ovEventWord OV_CALL Event(ovEventWord type, ovEventWord w1, ovEventWord w2, ovEventWord w3, ovEventWord w4,
                                 ovEventWord w5, ovEventWord w6, ovEventWord w7) {
    (void)w1; (void)w2; (void)w3; (void)w4; (void)w5; (void)w6; (void)w7;
    /* Refuses every close request; any other event type gets 0. */
    return type == OV_EVENT_CLOSE_REQUEST ? OV_EVENT_RESULT_REFUSE_CLOSE : 0;
}

/* Rejects any interface version other than its own; otherwise it fills in the callbacks and keeps
   the engine table the descriptor carries. */
OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    if (interface_version != OV_INTERFACE_VERSION) return false;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = Init;
    descriptor->shutdown = Shutdown;
    descriptor->update = Update;
    descriptor->draw = Draw;
    descriptor->event = Event;
    engine = descriptor->ov;
    return true;
}

static int failures;

static void Expect(const char* what, size_t actual, size_t expected) {
    if (actual != expected) {
        /* The casts make the printf arguments match %u. */
        printf("%s is %u, expected %u\n", what, (unsigned)actual, (unsigned)expected);
        ++failures;
    }
}

int main(void) {
    /* The descriptor is zeroed, so engine becomes null; main calls no callback, so the engine
       table is compiled against but never used. */
    ovProgramDescriptor descriptor = {0};
    /* A true bool converts to 1. */
    Expect("interface accepted", OV_GetProgramInterface(&descriptor, OV_INTERFACE_VERSION), 1);
    Expect("event callback set", descriptor.event == Event, 1);
    /* These checks are written in multiples of the pointer size, so they hold on any target;
       ovScore alone has a fixed size of 332. */
    Expect("engine API table", sizeof(ovEngineAPI), 160 * sizeof(void*));
    Expect("OpenFile slot", offsetof(ovEngineAPI, OpenFile), 38 * sizeof(void*));
    Expect("ovEvent", sizeof(ovEvent), 8 * sizeof(ovEventWord));
    Expect("ovScore", sizeof(ovScore), 332);
    /* Absolute byte counts for 4-byte pointers: 640 is 160 × 4, CreateThread at 52 is slot 13, and
       VertexBuffers at 636 is slot 159, the last slot. */
    if (sizeof(void*) == 4) {
        Expect("ovEvent on the 32-bit target", sizeof(ovEvent), 32);
        Expect("ovProgramDescriptor", sizeof(ovProgramDescriptor), 372);
        Expect("ovParameters", sizeof(ovParameters), 104);
        Expect("descriptor parameters", offsetof(ovProgramDescriptor, parameters), 248);
        Expect("descriptor event callback", offsetof(ovProgramDescriptor, event), 368);
        Expect("ovEngineAPI", sizeof(ovEngineAPI), 640);
        Expect("CreateThread slot", offsetof(ovEngineAPI, CreateThread), 52);
        Expect("VertexBuffers slot", offsetof(ovEngineAPI, VertexBuffers), 636);
        Expect("ovFileHandle", sizeof(ovFileHandle), 12);
    }
    /* The exit status is 1 when any check failed. */
    return failures == 0 ? 0 : 1;
}

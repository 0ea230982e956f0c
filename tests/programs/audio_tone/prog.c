/* Plays a scripted sequence through the engine's sound entries and logs each step:
 *   0.0 s  the tone "sfx/tone" looping, panned hard left
 *   1.0 s  panned hard right
 *   2.0 s  faded out over 1 s (the channel then stops)
 *   3.5 s  the Ogg track "music/theme" as music
 *   5.0 s  music stopped; quits at 5.6 s
 * With a sound device the output is the one tests/programs/audio_capture/check_capture.py checks;
 * without one the engine runs silent and the same steps still run. Built against orvek.h alone. */
#include "orvek.h"

static ovProgramDescriptor* program;
static ovEngineAPI* ov;
static ovSound* tone;
static ovSound* music;
static ovChannel channel;
static float seconds;
static int step;

static bool OV_CALL init(void) {
    ov = program->ov;
    tone = ov->GetSound("sfx/tone");
    music = ov->GetSound("music/theme");
    ov->Log("audio-prog: sounds %s %s", tone ? "tone" : "-", music ? "music" : "-");
    return true;
}

static void OV_CALL update(float time_step) {
    seconds += time_step;
    if (step == 0) {
        channel = ov->PlaySoundEx(tone, 1.0f, -1.0f, 1.0f, true, 0.0f);
        ov->Log("audio-prog: tone on channel %d", (int)channel);
        step = 1;
    } else if (step == 1 && seconds >= 1.0f) {
        ov->SetChannelPan(channel, 1.0f);
        step = 2;
    } else if (step == 2 && seconds >= 2.0f) {
        ov->FadeOutChannel(channel, 1.0f);
        step = 3;
    } else if (step == 3 && seconds >= 3.5f) {
        ov->Log("audio-prog: channel playing after its fade: %d", ov->IsChannelPlaying(channel) ? 1 : 0);
        ov->PlayMusic(music, 1.0f, 0.0f);
        ov->Log("audio-prog: current music %s", ov->GetCurrentMusic() == music ? "theme" : "none");
        step = 4;
    } else if (step == 4 && seconds >= 5.0f) {
        ov->StopMusic(0.0f);
        step = 5;
    } else if (step == 5 && seconds >= 5.6f) {
        ov->Log("audio-prog: done");
        ov->Quit();
        step = 6;
    }
}

static void OV_CALL draw(float time_step) { (void)time_step; }

OV_PROGRAM_EXPORT bool OV_CALL OV_GetProgramInterface(ovProgramDescriptor* descriptor, int32_t interface_version) {
    (void)interface_version;
    program = descriptor;
    descriptor->interface_version = OV_INTERFACE_VERSION;
    descriptor->init = init;
    descriptor->update = update;
    descriptor->draw = draw;
    return true;
}

// The whole sound path on the real output: registry, channels and music through TARN into
// DirectSound. Runs only when ORVEK_AUDIO_CAPTURE names the file the output device writes (under
// Wine with an ALSA "file" device: see tests/e2e/audio.cmake, which then checks the captured
// samples). Elsewhere it is skipped.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "audio/sound_implementation.h"
#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "base/frame_clock.h"
#include "base/subsystem_hooks.h"
#include "system/system.h"
#include "tests/unit/audio_test_support.h"

namespace {

using namespace audio_test;

struct ovCaptureStep {
    int32_t at_milliseconds;
    const char* what;
};

// The script the capture check expects (times from the first tone sample on).
const ovCaptureStep kSteps[] = {
    {0, "tone left"}, {1000, "pan right"}, {2000, "fade out"}, {3500, "music"}, {5000, "stop music"}, {5600, "end"},
};

TEST(AudioCapture, ToneThenPanThenFadeThenOggMusicReachTheDevice) {
    if (!sys::Environment("ORVEK_AUDIO_CAPTURE")) GTEST_SKIP() << "no capture device configured";
    ovEngineAPI saved = *ov;
    ov->OpenFile = OpenFake;
    ov->CloseFile = CloseFake;
    ov->ReadFile = ReadFake;
    ov->ShowPopup = RecordPopup;
    // A 1 kHz tone at half scale, one second long (looped while it plays).
    std::vector<int16_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int16_t>(16384.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / 44100.0));
    }
    Files()["sfx/tone.wav"] = MakeWav(1, 44100, tone);
    Files()["music/theme.ogg"] = Fixture("tone660_stereo_3s.ogg");
#ifdef _WIN32
    ovEngine.context.window = GetDesktopWindow();
#endif
    OVI_SetSoundMixer(nullptr);
    OVI_StartSound();
    ASSERT_STREQ(ovAudio.implementation->GetName(), "Vostel Tarnhollow");
    ovSound* sound = OV_GetSound("sfx/tone");
    ovSound* music = OV_GetSound("music/theme");
    ASSERT_EQ(sound->length, 88200);
    ASSERT_GT(music->length, 0);

    ovChannel channel = 0;
    uint32_t start = sys::Milliseconds();
    uint32_t last = start;
    size_t next = 0;
    while (next < sizeof kSteps / sizeof kSteps[0]) {
        uint32_t now = sys::Milliseconds();
        if (static_cast<int32_t>(now - start) >= kSteps[next].at_milliseconds) {
            std::string what = kSteps[next++].what;
            if (what == "tone left") channel = OV_PlaySoundEx(sound, 1.0f, -1.0f, 1.0f, true, 0.0f);
            if (what == "pan right") OV_SetChannelPan(channel, 1.0f);
            if (what == "fade out") OV_FadeOutChannel(channel, 1.0f);
            if (what == "music") {
                EXPECT_FALSE(OV_IsChannelPlaying(channel));
                OV_PlayMusic(music, 1.0f, 0.0f);
            }
            if (what == "stop music") OV_StopMusic(0.0f);
        }
        ovFrame.seconds = static_cast<float>(now - last) / 1000.0f;
        last = now;
        OVI_UpdateSound();
        sys::SleepMilliseconds(10);
    }
    EXPECT_NE(channel, 0);
    OVI_ShutdownSound();
    OVI_ResetSoundPool();
    ovAudio.implementation = nullptr;
    *ov = saved;
}

}  // namespace

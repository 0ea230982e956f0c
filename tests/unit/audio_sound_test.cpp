// The sound registry, the channel table and music, over a recording implementation and a clock the
// test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "audio/sound_implementation.h"
#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "base/frame_clock.h"
#include "base/subsystem_hooks.h"
#include "tests/unit/audio_test_support.h"

namespace {

using namespace audio_test;

// Records each call the sound layer makes into the public fields below so tests can assert on
// them; it loads only file names listed in loadable and numbers voices 1, 2, 3 in start order, so
// a test's nth started voice is voice n.
class RecordingImplementation : public SoundImpNull {
public:
    const char* GetName() override { return "recording"; }
    bool Initialize(ovEngineContext*, const ovParameters*) override { return initialize_result; }
    void Shutdown() override { ++shutdowns; }
    // Every attempt is recorded before the check, failing ones included, which is how tests see
    // the extension search order; on success the sound points back at this object, so a non-null
    // implementation_data marks a loaded record.
    bool LoadSound(ovSound* sound, const char* file) override {
        loads.push_back(file);
        if (!loadable.count(file)) return false;
        sound->implementation_data = this;
        sound->duration = 1.0f;
        sound->length = 88200;
        return true;
    }
    void FreeSound(ovSound* sound) override { frees.push_back(sound->name); }
    // Volume is kept per voice so fades and clamps can be read back from volumes; pan and pitch
    // are ignored.
    int32_t PlaySoundSimple(ovSound*, float volume, float, float) override {
        ++last_voice;
        playing.insert(last_voice);
        volumes[last_voice] = volume;
        return last_voice;
    }
    // Removing the voice from playing is what makes IsVoicePlaying report it ended; stopped keeps
    // the order of stops.
    void StopVoice(int32_t voice) override {
        playing.erase(voice);
        stopped.push_back(voice);
    }
    void SetVoiceVolume(int32_t voice, float volume) override { volumes[voice] = volume; }
    void SetVoiceLooping(int32_t voice, bool looping) override { loops[voice] = looping; }
    bool IsVoicePlaying(int32_t voice) override { return playing.count(voice) != 0; }
    void PlayMusic(ovSound* sound, float volume) override { music.push_back({sound, volume}); }
    void StopMusic() override { ++music_stops; }
    void SetMusicVolume(float volume) override { music_volume = volume; }

    bool initialize_result = true;
    std::set<std::string> loadable;
    std::vector<std::string> loads;
    std::vector<std::string> frees;
    int32_t last_voice = 0;
    std::set<int32_t> playing;
    std::vector<int32_t> stopped;
    std::map<int32_t, float> volumes;
    std::map<int32_t, bool> loops;
    std::vector<std::pair<ovSound*, float>> music;
    int32_t music_stops = 0;
    // Stays -1 until SetMusicVolume is first called.
    float music_volume = -1.0f;
    int32_t shutdowns = 0;
};

class SoundTest : public ::testing::Test {
protected:
    // The mixer is installed before OVI_StartSound so start-up picks it, the pool is emptied so no
    // record survives an earlier test, and the log is cleared last so start-up lines cannot
    // satisfy later Contains checks.
    void SetUp() override {
        implementation_.loadable = {"sfx/hit.wav", "sfx/hit2.ogg", "music/a.ogg", "music/b.ogg"};
        OVI_SetSoundMixer(&implementation_);
        OVI_ResetSoundPool();
        OVI_StartSound();
        LogLines().clear();
    }
    // Both the active implementation and the installed mixer are cleared because implementation_
    // is destroyed with the fixture and the next test must not reach it.
    void TearDown() override {
        OVI_ResetSoundPool();
        OVI_ShutdownSound();
        ovAudio.implementation = nullptr;
        OVI_SetSoundMixer(nullptr);
        ovEngine.developer_mode = false;
    }
    // Frames of at most 100 ms (the frame loop counts longer ones as 30 ms) for the given time:
    // the clock moves, then sound updates.
    void Frame(int32_t milliseconds) {
        // Worked example: Frame(250) runs steps of 100, 100 and 50 ms, setting ovFrame.seconds to
        // 0.1, 0.1 and 0.05 before each update; Frame(14999) is 149 steps of 100 ms and one of 99.
        while (milliseconds > 0) {
            int32_t step = milliseconds < 100 ? milliseconds : 100;
            milliseconds -= step;
            Clock() += step;
            ovFrame.seconds = static_cast<float>(step) / 1000.0f;
            OVI_UpdateSound();
        }
    }

    ApiFakes fakes_;
    RecordingImplementation implementation_;
};

TEST_F(SoundTest, StartUpUsesTheMixerOrFallsBackToTheSilentImplementation) {
    EXPECT_EQ(ovAudio.implementation, &implementation_);
    // SetUp already started with implementation_; starting again while Initialize fails leaves the
    // null implementation active, logs the library tried and the failure, and implementation_ sees
    // one Shutdown.
    implementation_.initialize_result = false;
    OVI_StartSound();
    EXPECT_EQ(ovAudio.implementation, OVI_NullSoundImplementation());
    EXPECT_TRUE(Contains(LogLines(), "SoundImplementation Library: 'si_tarn.dll'"));
    EXPECT_TRUE(Contains(LogLines(), "No Sound Implementation available."));
    EXPECT_EQ(implementation_.shutdowns, 1);
    EXPECT_STREQ(ovAudio.implementation->GetName(), "SoundImp Null");
    ovSound* sound = OV_GetSound("sfx/hit");
    ASSERT_NE(sound, nullptr);
    ovChannel channel = OV_PlaySound(sound, 1, 0, 1);  // a channel without a voice
    EXPECT_NE(channel, 0);
    EXPECT_FALSE(OV_IsChannelPlaying(channel));
}

// sfx/hit2 is loadable only as .ogg, so .wav is tried first and fails, .ogg succeeds and .mp3 is
// never tried; the record keeps the file that worked.
TEST_F(SoundTest, NamesWithoutExtensionTryWavOggMp3AndKeepTheFileFound) {
    ovSound* sound = OV_LoadSound("sfx/hit2");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(implementation_.loads, (std::vector<std::string>{"sfx/hit2.wav", "sfx/hit2.ogg"}));
    EXPECT_STREQ(sound->file_name, "sfx/hit2.ogg");
    EXPECT_EQ(sound->cache_mode, OV_SOUND_CACHE_LOADED);
    EXPECT_EQ(sound->resource_kind, 2);
    EXPECT_EQ(sound->reserved3, -1);
    // The hash is taken from the name as asked for, without the extension that was found.
    EXPECT_EQ(sound->name_hash, OVI_SoundNameHash("sfx/hit2"));
    implementation_.loads.clear();
    // An unknown name still yields a record, after all three extensions were tried and a popup
    // raised.
    ovSound* missing = OV_LoadSound("sfx/none");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(implementation_.loads.size(), 3u);
    EXPECT_TRUE(Contains(Popups(), "Sound resource 'sfx/none' not found."));
    // Before the popup, the log names what was tried and where.
    EXPECT_TRUE(Contains(LogLines(), "not found: 'sfx/none' as .wav, .ogg or .mp3 (searched "));
    implementation_.loads.clear();
    // The dot in dir.v2 is not taken as an extension: the name ends in .wav, so it is tried
    // exactly as given.
    OV_LoadSound("dir.v2/sfx/hit.wav");
    EXPECT_EQ(implementation_.loads, (std::vector<std::string>{"dir.v2/sfx/hit.wav"}));
}

TEST_F(SoundTest, ReferenceCountsHibernationAndWakingUp) {
    ovSound* sound = OV_GetSound("sfx/hit");
    EXPECT_EQ(OV_GetSound("sfx/hit"), sound);
    EXPECT_EQ(sound->reference_count, 1);  // GetSound counts one reference in total
    // The count is 1 although GetSound was called twice, so this release takes it to zero with the
    // popup and frees the sample; the record keeps its name and stays in the pool without a
    // sample.
    OV_ReleaseSound(sound);
    EXPECT_TRUE(Contains(Popups(), "Releasing sound 'sfx/hit' too many times: ref counting will get messed up."));
    EXPECT_TRUE(Contains(LogLines(), "Hibernating sound 'sfx/hit'.."));
    EXPECT_EQ(implementation_.frees, (std::vector<std::string>{"sfx/hit"}));
    EXPECT_EQ(sound->cache_mode, OV_SOUND_CACHE_NOTHING);
    EXPECT_STREQ(sound->name, "sfx/hit");
    EXPECT_EQ(sound->implementation_data, nullptr);

    // Asked for again, the same record wakes up loaded.
    EXPECT_EQ(OV_GetSound("sfx/hit"), sound);
    EXPECT_EQ(sound->reference_count, 1);
    EXPECT_EQ(sound->cache_mode, OV_SOUND_CACHE_LOADED);
    EXPECT_NE(sound->implementation_data, nullptr);
    // LoadSound adds a reference where GetSound did not: 1 becomes 2.
    EXPECT_EQ(OV_LoadSound("sfx/hit"), sound);
    EXPECT_EQ(sound->reference_count, 2);
    OV_ReleaseSound(sound);
    OV_ReleaseSound(sound);
    Popups().clear();
    // Two releases took the count from 2 to 0; this third one raises the below-zero popup and the
    // count stays at 0.
    OV_ReleaseSound(sound);
    EXPECT_TRUE(Contains(Popups(), "Sound 'sfx/hit' reference count less than zero."));
    EXPECT_EQ(sound->reference_count, 0);

    // FIND_ONLY never creates a record, so an unknown name gives null; DONT_LOAD creates one
    // without calling LoadSound, which FIND_ONLY then finds.
    EXPECT_EQ(OV_GetSoundEx("sfx/other", OV_SOUND_FIND_ONLY), nullptr);
    ovSound* lazy = OV_GetSoundEx("sfx/hit2", OV_SOUND_DONT_LOAD);
    EXPECT_EQ(lazy->cache_mode, 0);
    EXPECT_EQ(lazy->implementation_data, nullptr);
    EXPECT_EQ(OV_GetSoundEx("sfx/hit2", OV_SOUND_FIND_ONLY), lazy);

    // A record named "!NONE" comes back loaded, and a release leaves its count at 1.
    ovSound* permanent = OV_GetSound("!NONE");
    EXPECT_EQ(permanent->cache_mode, OV_SOUND_CACHE_LOADED);
    OV_ReleaseSound(permanent);
    EXPECT_EQ(permanent->reference_count, 1);
}

// Threads releasing one sound more often than it was acquired: the sample is freed once, later
// releases are ignored with a warning, with and without reference counting.
TEST_F(SoundTest, OverReleaseFromThreadsFreesTheSampleOnce) {
    // Each round loads the record back to a count of 1, then four threads release it at once: one
    // release reaches zero and frees, three are over-releases.
    for (bool counting : {true, false}) {
        ovEngine.flags.reference_counting = counting;
        for (int round = 0; round < 50; ++round) {
            implementation_.frees.clear();
            ovSound* sound = OV_LoadSound("sfx/hit");
            ASSERT_NE(sound, nullptr);
            std::atomic<int> waiting{4};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t) {
                threads.emplace_back([&] {
                    // Each thread counts itself in and spins until all four have, so the releases
                    // start as close together as the threads allow.
                    --waiting;
                    while (waiting.load() > 0) {
                    }
                    OV_ReleaseSound(sound);
                });
            }
            for (std::thread& thread : threads) thread.join();
            // frees is cleared each round, so exactly one entry means exactly one free per round.
            ASSERT_EQ(implementation_.frees, (std::vector<std::string>{"sfx/hit"})) << counting << " round " << round;
            EXPECT_EQ(sound->reference_count, 0);
        }
        if (counting) EXPECT_TRUE(Contains(Popups(), "Sound 'sfx/hit' reference count less than zero."));
    }
    // TearDown does not restore this flag, so the test puts it back itself.
    ovEngine.flags.reference_counting = true;
}

TEST_F(SoundTest, CountsAreCappedAndThePoolHas512Records) {
    ovSound* sound = OV_LoadSound("sfx/hit");
    // One load plus 4100 more would make 4101 references; the count stops at 4096 with a popup.
    for (int32_t i = 0; i < 4100; ++i) OV_LoadSound("sfx/hit");
    EXPECT_EQ(sound->reference_count, 4096);
    EXPECT_TRUE(Contains(Popups(), "Sound 'sfx/hit' reference count suspiciously high: capping at 4096."));
    // sfx/hit plus s1 to s511 fill all 512 records, so the next new name gets null and the
    // out-of-records popup.
    for (int32_t i = 1; i < 512; ++i) ASSERT_NE(OV_GetSoundEx(("s" + std::to_string(i)).c_str(), 0), nullptr);
    EXPECT_EQ(OV_GetSound("one-too-many"), nullptr);
    EXPECT_TRUE(Contains(Popups(), " ! Orvek out of free sounds."));
    // With reference counting off, a single release of s7 makes room for a new name.
    ovEngine.flags.reference_counting = false;
    OV_ReleaseSound(OV_GetSoundEx("s7", OV_SOUND_FIND_ONLY));
    ovEngine.flags.reference_counting = true;
    EXPECT_NE(OV_GetSound("fits-again"), nullptr);
}

TEST_F(SoundTest, ASoundStartedLessThan25MsAgoOrOn20ChannelsIsRefused) {
    ovSound* sound = OV_GetSound("sfx/hit");
    // Starts of one sound need 25 ms between them: 24 ms after the first is refused, 25 ms is
    // accepted.
    EXPECT_NE(OV_PlaySound(sound, 1, 0, 1), 0);
    Clock() += 24;
    EXPECT_EQ(OV_PlaySound(sound, 1, 0, 1), 0);
    Clock() += 1;
    EXPECT_NE(OV_PlaySound(sound, 1, 0, 1), 0);
    // i runs from 2 to 19: 18 more starts 25 ms apart, 20 channels of sfx/hit with the two before.
    for (int32_t i = 2; i < 20; ++i) {
        Clock() += 25;
        ASSERT_NE(OV_PlaySound(sound, 1, 0, 1), 0) << i;
    }
    Clock() += 25;
    EXPECT_EQ(OV_PlaySound(sound, 1, 0, 1), 0);  // the 21st at once
    // Handles only grow; a refused start leaves its record to be reclaimed.
    ovChannel a = OV_PlaySound(OV_GetSound("sfx/hit2"), 1, 0, 1);
    Clock() += 25;
    ovChannel b = OV_PlaySound(OV_GetSound("sfx/hit2"), 1, 0, 1);
    EXPECT_GT(b, a);
}

TEST_F(SoundTest, DelayedStartsAreCappedAt15SecondsAndStartLater) {
    ovSound* sound = OV_GetSound("sfx/hit");
    // A 20 s delay raises a popup and is cut to 15 s; the 0.5 volume and the looping flag reach
    // the mixer only when the voice starts.
    ovChannel channel = OV_PlaySoundEx(sound, 0.5f, 0, 1, true, 20.0f);
    ASSERT_NE(channel, 0);
    EXPECT_TRUE(Contains(Popups(), "Trying to play sound 'sfx/hit' with too long delay 20.0s (warning triggers at 15s)"));
    EXPECT_TRUE(OV_IsChannelPlaying(channel));  // waiting counts as playing
    EXPECT_EQ(implementation_.last_voice, 0);
    // Frame(14999) leaves the clock 1 ms short of 15 s, so there is no voice yet; the next 1 ms
    // starts voice 1.
    Frame(14999);
    EXPECT_EQ(implementation_.last_voice, 0);
    Frame(1);
    EXPECT_EQ(implementation_.last_voice, 1);
    EXPECT_FLOAT_EQ(implementation_.volumes[1], 0.5f);
    EXPECT_TRUE(implementation_.loops[1]);
    // A delayed channel faded out before it starts is simply dropped.
    ovChannel later = OV_PlaySoundEx(sound, 1, 0, 1, false, 1.0f);
    OV_FadeOutChannel(later, 1.0f);
    EXPECT_FALSE(OV_IsChannelPlaying(later));
}

TEST_F(SoundTest, FadesReachTheirTargetExactlyAndFadeOutsStop) {
    ovSound* sound = OV_GetSound("sfx/hit");
    ovChannel channel = OV_PlaySound(sound, 1.0f, 0, 1);
    // Slides are linear in time: 1.0 to 0.3 over 0.5 s gives 1.0 - 0.7 x 0.25 / 0.5 = 0.65 after
    // 250 ms, and the last step sets the target itself.
    OV_SlideChannelVolume(channel, 0.3f, 0.5f);
    Frame(250);
    EXPECT_NEAR(implementation_.volumes[1], 0.65f, 0.001f);
    Frame(250);
    EXPECT_EQ(implementation_.volumes[1], 0.3f);  // exactly the target
    Clock() += 25;
    ovChannel other = OV_PlaySound(sound, 1.0f, 0, 1);
    OV_SlideChannelVolume(other, 0.00005f, 0.2f);  // as good as silent: fades out and stops
    // The 0.2 s slide takes two 100 ms frames: the channel still plays after the first, and its
    // voice 2 is stopped after the second.
    Frame(100);
    EXPECT_TRUE(OV_IsChannelPlaying(other));
    Frame(100);
    EXPECT_FALSE(OV_IsChannelPlaying(other));
    EXPECT_EQ(implementation_.stopped, (std::vector<int32_t>{2}));
    // Channel volume clamps and ignores changes below 0.0001.
    OV_SetChannelVolume(channel, 0.30005f);
    EXPECT_EQ(implementation_.volumes[1], 0.3f);
    OV_SetChannelVolume(channel, 0.9995f);
    EXPECT_EQ(implementation_.volumes[1], 1.0f);
}

TEST_F(SoundTest, FinishedChannelsAreReclaimedWhenTheTableIsFull) {
    ovSound* sound = OV_GetSound("sfx/hit");
    std::vector<ovChannel> handles;
    // Each channel is delayed 1 + i seconds and no frame runs, so all 256 stay waiting and none
    // can finish; the 25 ms steps keep the same-sound rule from refusing them.
    for (int32_t i = 0; i < 256; ++i) {
        Clock() += 25;
        handles.push_back(OV_PlaySoundEx(sound, 1, 0, 1, false, 1.0f + i));
        ASSERT_NE(handles.back(), 0);
    }
    EXPECT_EQ(OVI_ChannelsUsed(), 256);
    // Full, nothing finished: refused with one log line however often it is asked (every frame).
    LogLines().clear();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(OV_PlaySound(OV_GetSound("sfx/hit2"), 1, 0, 1), 0);
        EXPECT_EQ(OV_PlaySoundEx(OV_GetSound("sfx/hit2"), 1, 0, 1, true, 0.5f), 0);
    }
    const std::string full = "Sound 'sfx/hit2' not played: all 256 sound channels are in use.";
    EXPECT_EQ(std::count(LogLines().begin(), LogLines().end(), full), 1);
    OV_StopChannel(handles[5]);
    EXPECT_EQ(OVI_ChannelsUsed(), 255);
    ovChannel channel = OV_PlaySound(OV_GetSound("sfx/hit2"), 1, 0, 1);
    // Handles are never reused: the new channel gets one past the last handle, not the stopped
    // handles[5].
    EXPECT_EQ(channel, handles.back() + 1);
    EXPECT_EQ(OV_GetChannelSound(channel), OV_GetSoundEx("sfx/hit2", OV_SOUND_FIND_ONLY));
    // Clearing playing makes IsVoicePlaying report this channel's voice as ended.
    implementation_.playing.clear();  // the voice ended
    Clock() += 1000;
    // A channel whose voice ended reports no sound and no longer counts: 255 again after the 256th
    // was taken.
    EXPECT_EQ(OV_GetChannelSound(channel), nullptr);
    EXPECT_EQ(OVI_ChannelsUsed(), 255);
}

TEST_F(SoundTest, MusicChangesFadeTheOldTrackOutThenStartTheNewWithItsFadeIn) {
    ovSound* a = OV_GetSound("music/a");
    ovSound* b = OV_GetSound("music/b");
    // The current track is set at once, but the mixer gets PlayMusic only on a frame, hence
    // Frame(16) before the first check.
    OV_PlayMusic(a, 0.8f, 0.0f);
    EXPECT_EQ(OV_GetCurrentMusic(), a);
    Frame(16);
    ASSERT_EQ(implementation_.music.size(), 1u);
    EXPECT_FLOAT_EQ(implementation_.music_volume, 0.8f);

    // The same track again: a 1 s slide, no restart.
    OV_PlayMusic(a, 0.4f, 0.0f);
    Frame(500);
    // Sliding from 0.8 to 0.4 over 1 s puts 500 ms at the midpoint, 0.6.
    EXPECT_NEAR(implementation_.music_volume, 0.6f, 0.01f);
    Frame(500);
    EXPECT_FLOAT_EQ(implementation_.music_volume, 0.4f);
    EXPECT_EQ(implementation_.music.size(), 1u);

    // Another track: the old one fades out over 1 s and stops, then the new one fades in.
    OV_PlayMusic(b, 1.0f, 2.0f);
    EXPECT_EQ(OV_GetCurrentMusic(), b);
    Frame(500);
    // Half of the 1 s fade-out from 0.4 leaves about 0.2.
    EXPECT_NEAR(implementation_.music_volume, 0.195f, 0.01f);
    EXPECT_EQ(implementation_.music_stops, 0);
    Frame(500);
    EXPECT_EQ(implementation_.music_stops, 1);
    ASSERT_EQ(implementation_.music.size(), 2u);
    EXPECT_EQ(implementation_.music[1].first, b);
    // The new track starts at volume 0 and climbs to 1.0 over its 2 s fade-in: 0.5 after 1 s.
    EXPECT_EQ(implementation_.music[1].second, 0.0f);
    Frame(1000);
    EXPECT_NEAR(implementation_.music_volume, 0.5f, 0.01f);
    Frame(1000);
    EXPECT_FLOAT_EQ(implementation_.music_volume, 1.0f);

    // Stopping: no current music during the fade-out; a second stop does nothing.
    OV_StopMusic(0.5f);
    EXPECT_EQ(OV_GetCurrentMusic(), nullptr);
    OV_StopMusic(0.1f);
    // The first stop's 0.5 s fade decides the end, not the 0.1 s of the ignored one: no stop after
    // 250 ms, a stop after 500.
    Frame(250);
    EXPECT_EQ(implementation_.music_stops, 1);
    Frame(250);
    EXPECT_EQ(implementation_.music_stops, 2);
    Frame(1000);
    EXPECT_EQ(implementation_.music_stops, 2);
}

TEST_F(SoundTest, PausedMusicHoldsItsFadeAndTheDeprecatedLoopingWarns) {
    ovSound* a = OV_GetSound("music/a");
    // Fade-in of 1 s from 0 to 1: 500 ms gives 0.5, the 5 s pause adds nothing, and 250 ms after
    // resuming gives 0.75.
    OV_PlayMusic(a, 1.0f, 1.0f);
    Frame(10);  // the track starts at the next frame, its fade-in from there
    Frame(500);
    OV_PauseMusic(true);
    Frame(5000);
    OV_PauseMusic(false);
    Frame(250);
    EXPECT_NEAR(implementation_.music_volume, 0.75f, 0.01f);
    OV_SetMusicLooping(true);
    EXPECT_TRUE(Contains(Popups(), "SetMusicLooping is deprecated: music is always looping."));
}

// Each suspicious argument raises its own popup; the test checks only the popup texts, not what
// the calls then do.
TEST_F(SoundTest, DeveloperModeReportsSuspiciousArguments) {
    ovEngine.developer_mode = true;
    OV_GetSound("sfx/hit.wav");
    EXPECT_TRUE(Contains(Popups(), "Sound name 'sfx/hit.wav' has file extension. Remove it from the file name."));
    OV_PlayMusic(OV_GetSound("music/a"), 1.5f, 11.0f);
    EXPECT_TRUE(Contains(Popups(), "OV_PlayMusic: Fade in time is suspiciously high (11)"));
    EXPECT_TRUE(Contains(Popups(), "OV_PlayMusic: Volume parameter out of range 0..1 (1.5)"));
    OV_StopMusic(8.0f);
    EXPECT_TRUE(Contains(Popups(), "Fade out time in OV_StopMusic suspiciously high (8)"));
    OV_LoadSound(nullptr);
    EXPECT_TRUE(Contains(Popups(), "ov->LoadSound called with null parameter (forbidden)."));
}

// With no_sound set in the active descriptor, GetSound gives null and PlaySound 0 even for a
// pointer that is no sound record; the saved descriptor is put back at the end.
TEST_F(SoundTest, NoSoundInTheDescriptorSilencesEveryEntry) {
    ovProgramDescriptor descriptor = {};
    descriptor.parameters.no_sound = 1;
    ovProgramDescriptor* saved = ovEngine.active_descriptor;
    ovEngine.active_descriptor = &descriptor;
    OVI_StartSound();
    EXPECT_TRUE(Contains(LogLines(), "Sounds disabled. Null Sound Implementation in use."));
    EXPECT_EQ(OV_GetSound("sfx/hit"), nullptr);
    EXPECT_EQ(OV_PlaySound(reinterpret_cast<ovSound*>(&descriptor), 1, 0, 1), 0);
    ovEngine.active_descriptor = saved;
}

}  // namespace

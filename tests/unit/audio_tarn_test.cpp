// The TARN mixer against the memory output device, driven tick by tick with its clock.
#include <gtest/gtest.h>

#include <climits>

#include "audio/tarn/tarn.h"
#include "audio/tarn/tarn_memory_device.h"
#include "tests/unit/audio_test_support.h"

namespace {

using namespace audio_test;

constexpr int32_t kRate = 44100;
constexpr int32_t kBufferBytes = 2 * kRate;  // 88200: 1 s of mono, 0.5 s of stereo
// 44100 bytes, 22050 mono 16-bit samples; the mixer refills the ring one such half at a time.
constexpr int32_t kHalf = kBufferBytes / 2;

// Each test runs on a started mixer with 64 voices over a memory device whose clock moves only
// when Tick advances it; the trace sink is set before TARN_Start so start-up traces are recorded.
class TarnTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARN_SetTraceSink(RecordTrace);
        device_ = new TarnDeviceMemory;
        ASSERT_TRUE(TARN_Start(device_, kRate, 64, nullptr));
    }
    // Samples are freed before TARN_Stop; a sample a test frees itself must not be put in
    // samples_, or it would be freed twice.
    void TearDown() override {
        for (tarnSample* sample : samples_) TARN_FreeSample(sample);
        TARN_Stop();
        TARN_SetTraceSink(nullptr);
    }
    // Builds a WAV file in memory and reads it into a sample created without a file, so no file
    // lookup is involved; the sample joins samples_ to be freed in TearDown.
    tarnSample* Pcm(int32_t channels, const std::vector<int16_t>& data, int32_t rate = kRate) {
        tarnSample* sample = TARN_LoadSample("test", TARN_LOAD_WITHOUT_FILE);
        std::vector<uint8_t> wav = MakeWav(channels, rate, data);
        EXPECT_TRUE(TARN_ReadWav(sample, wav.data(), static_cast<int32_t>(wav.size())));
        samples_.push_back(sample);
        return sample;
    }
    // Linear search of every voice slot by id; null when no slot holds that id.
    tarnVoice* Voice(int32_t id) {
        for (int32_t i = 0; i < TARN_VoiceCount(); ++i) {
            if (TARN_Voices()[i].id == id) return &TARN_Voices()[i];
        }
        return nullptr;
    }
    // Dereferences Voice(id), so it may only be called for an id that still exists.
    TarnBufferMemory* BufferOf(int32_t id) { return static_cast<TarnBufferMemory*>(Voice(id)->buffer); }
    // One mixing tick after the clock moved on.
    void Tick(double milliseconds) {
        device_->AdvanceMilliseconds(milliseconds);
        TARN_Update();
    }
    // Reads a little-endian 16-bit sample: bytes 0x01, 0x00 give 1, and the cast to int16_t turns
    // 0xff, 0xff into -1.
    int16_t SampleAt(TarnBufferMemory* buffer, int32_t byte) {
        return static_cast<int16_t>(buffer->data[byte] | buffer->data[byte + 1] << 8);
    }

    ApiFakes fakes_;
    TarnDeviceMemory* device_ = nullptr;
    std::vector<tarnSample*> samples_;
};

TEST_F(TarnTest, StartsSixtyFourVoicesFortyMonoTwentyFourStereoAndTheSilentBuffer) {
    ASSERT_EQ(TARN_VoiceCount(), 64);
    // Slots 0 to 39 are mono and 40 to 63 stereo, 40 + 24 = 64.
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(TARN_Voices()[i].channels, i < 40 ? 1 : 2) << i;
    // One buffer more than the 64 voices; buffers[0] is a whole 88200-byte ring.
    ASSERT_EQ(device_->buffers.size(), 65u);
    EXPECT_EQ(device_->primary_rate, kRate);
    EXPECT_EQ(device_->buffers[0]->data.size(), static_cast<size_t>(kBufferBytes));
    auto* silent = static_cast<TarnBufferMemory*>(TARN_SilentBuffer());
    EXPECT_EQ(silent->channels, 2);
    EXPECT_TRUE(silent->playing);
    EXPECT_TRUE(silent->looping);
}

TEST_F(TarnTest, StereoSamplesTakeOnlyStereoVoices) {
    // All 24 stereo voices get taken, so the 25th stereo play is refused with a trace although 40
    // mono voices are free; a mono sample still gets a mono voice.
    tarnSample* stereo = Pcm(2, Ramp(2000));
    tarnSample* mono = Pcm(1, Ramp(2000));
    for (int32_t i = 0; i < 24; ++i) {
        int32_t id = TARN_Play(stereo, 1, 0, 1, true);
        ASSERT_NE(id, 0);
        EXPECT_EQ(Voice(id)->channels, 2);
    }
    EXPECT_EQ(TARN_Play(stereo, 1, 0, 1, true), 0);
    EXPECT_TRUE(Contains(Trace(), "TARN out of free sound channels, not playing 'test'.."));
    int32_t id = TARN_Play(mono, 1, 0, 1, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Voice(id)->channels, 1);
    // More than two channels are refused when the file is read, with the reason; the empty sample
    // then plays on no voice.
    tarnSample* surround = TARN_LoadSample("surround", TARN_LOAD_WITHOUT_FILE);
    samples_.push_back(surround);
    std::vector<uint8_t> wav = MakeWav(4, kRate, Ramp(4000));
    EXPECT_FALSE(TARN_ReadWav(surround, wav.data(), static_cast<int32_t>(wav.size())));
    EXPECT_EQ(TARN_Play(surround, 1, 0, 1, false), 0);
}

TEST_F(TarnTest, VoiceIdsGrowAndWrapPastZero) {
    tarnSample* mono = Pcm(1, Ramp(2000));
    // Id 0 is skipped: after -1 the next id would be 0, so the first play gets 1. The id after
    // INT_MAX is INT_MIN, which is not 0 and so is used.
    TARN_SetLastVoiceId(-1);
    EXPECT_EQ(TARN_Play(mono, 1, 0, 1, true), 1);
    EXPECT_EQ(TARN_Play(mono, 1, 0, 1, true), 2);
    TARN_SetLastVoiceId(INT_MAX);
    EXPECT_EQ(TARN_Play(mono, 1, 0, 1, true), INT_MIN);
}

TEST_F(TarnTest, RingHalvesAreRefilledOnlyWhenBothCursorsLeftThem) {
    // 264600 bytes against an 88200-byte ring, so refills are needed. Expected values follow
    // sample index % 30000 + 1: byte kHalf - 2 is sample 22049, holding 22050.
    tarnSample* mono = Pcm(1, Ramp(kRate * 3));  // 3 s: longer than the ring
    int32_t id = TARN_Play(mono, 1, 0, 1, false);
    TarnBufferMemory* buffer = BufferOf(id);
    // The first fill before playing: the first half holds the sample's start.
    EXPECT_EQ(SampleAt(buffer, 0), 1);
    EXPECT_EQ(SampleAt(buffer, kHalf - 2), kHalf / 2);
    EXPECT_EQ(SampleAt(buffer, kHalf), 0);
    EXPECT_TRUE(buffer->playing);
    // Each refill of a half shows as one more lock, so the count is compared against this starting
    // value.
    int32_t locks = buffer->lock_count;

    Tick(0);  // both cursors in the first half: the second half is filled
    EXPECT_EQ(SampleAt(buffer, kHalf), kHalf / 2 + 1);
    EXPECT_EQ(buffer->lock_count, locks + 1);
    // 18 ticks of 25 ms bring the clock to 450 ms, before either cursor leaves the first half, so
    // no lock is taken.
    for (int32_t i = 0; i < 18; ++i) Tick(25);  // still inside the first half: nothing to do
    EXPECT_EQ(buffer->lock_count, locks + 1);
    Tick(25);  // 500 ms: the play cursor entered the second half, the write cursor too
    Tick(25);
    EXPECT_EQ(buffer->lock_count, locks + 2);
    // Byte 0 now holds sample 44100: 44100 % 30000 + 1 = 14101; the next refill goes to the second
    // half.
    EXPECT_EQ(SampleAt(buffer, 0), kHalf % 30000 + 1);  // the first half now holds the third half-ring
    EXPECT_EQ(Voice(id)->next_half, 1);
}

TEST_F(TarnTest, OneShotStopsAfterItsLengthNotWhenTheRingWraps) {
    // remaining counts these 26460 bytes down; the ring is 1 s, so an end near 300 ms can only
    // come from remaining, not from wrapping.
    tarnSample* mono = Pcm(1, Ramp(kRate * 3 / 10));  // 0.3 s, 26460 bytes
    int32_t id = TARN_Play(mono, 1, 0, 1, false);
    EXPECT_EQ(Voice(id)->remaining, kRate * 3 / 10 * 2);
    // 11 ticks: 275 ms played, still under 300.
    for (int32_t t = 0; t < 275; t += 25) Tick(25);
    EXPECT_TRUE(TARN_VoiceExists(id));
    Tick(25);
    Tick(25);  // 325 ms played
    EXPECT_FALSE(TARN_VoiceExists(id));
    // With no voice playing the silent buffer plays again, and the sample's count of playing
    // voices is back to 0.
    EXPECT_EQ(TARN_PlayingVoiceCount(), 0);
    EXPECT_TRUE(static_cast<TarnBufferMemory*>(TARN_SilentBuffer())->playing);
    EXPECT_EQ(mono->voices_playing, 0);
}

TEST_F(TarnTest, LoopingVoiceWrapsTheSampleAndSwitchingLoopingOffCountsWhatIsLeft) {
    std::vector<int16_t> data = Ramp(1000);
    tarnSample* mono = Pcm(1, data);  // 2000 bytes
    // A looping voice fills the ring with repeated copies of the 2000 bytes, so byte 2000 holds
    // the first sample again and remaining is -1.
    int32_t id = TARN_Play(mono, 1, 0, 1, true);
    TarnBufferMemory* buffer = BufferOf(id);
    EXPECT_EQ(SampleAt(buffer, 0), 1);
    EXPECT_EQ(SampleAt(buffer, 1998), 1000);
    EXPECT_EQ(SampleAt(buffer, 2000), 1);  // looping: the sample starts again
    EXPECT_EQ(Voice(id)->remaining, -1);
    for (int32_t i = 0; i < 40; ++i) Tick(25);  // a whole second: far past the sample's end
    EXPECT_TRUE(TARN_VoiceExists(id));
    int32_t played = Voice(id)->bytes_played;
    // Only what is left of the current pass is counted: had 88200 bytes been played, 88200 % 2000
    // = 200 and 1800 bytes, about 20 ms, remain, so two ticks end it.
    TARN_SetVoiceLooping(id, false);
    EXPECT_EQ(Voice(id)->remaining, 2000 - played % 2000);
    for (int32_t i = 0; i < 2; ++i) Tick(25);
    EXPECT_FALSE(TARN_VoiceExists(id));

    // Without looping the rest of the ring after the sample is silence.
    int32_t once = TARN_Play(mono, 1, 0, 1, false);
    EXPECT_EQ(SampleAt(BufferOf(once), 1998), 1000);
    EXPECT_EQ(SampleAt(BufferOf(once), 2000), 0);
}

TEST_F(TarnTest, VolumePanAndFrequencyMappings) {
    struct VolumeCase {
        float volume, master;
        int32_t attenuation;
    };
    // The expected values follow -1000 x log2(1 / (volume x master)), truncated toward zero and
    // clamped to 0..-10000: 0.1 gives -3321.9, so -3321; 0.0001 gives about -13288, so -10000; 1.5
    // gives 0; 0.5 x 0.5 gives -2000; zero and negative volumes give -10000.
    const VolumeCase volumes[] = {
        {1.0f, 1.0f, 0},      {1.5f, 1.0f, 0},         {0.5f, 1.0f, -1000}, {0.25f, 1.0f, -2000},
        {0.125f, 1.0f, -3000}, {1.0f, 0.5f, -1000},    {0.5f, 0.5f, -2000}, {0.0f, 1.0f, -10000},
        {-1.0f, 1.0f, -10000}, {0.1f, 1.0f, -3321},    {0.0001f, 1.0f, -10000},
    };
    for (const VolumeCase& c : volumes) {
        EXPECT_EQ(TARN_VolumeToAttenuation(c.volume, c.master), c.attenuation) << c.volume << " x " << c.master;
    }
    // Pan is multiplied by 10000 and clamped to plus or minus 10000: -0.5 gives -5000, 3.0 gives
    // 10000.
    const std::pair<float, int32_t> pans[] = {{-2.0f, -10000}, {-1.0f, -10000}, {-0.5f, -5000},
                                              {0.0f, 0},       {0.25f, 2500},   {3.0f, 10000}};
    for (const auto& c : pans) EXPECT_EQ(TARN_PanToDevice(c.first), c.second) << c.first;
    // Frequency is rate x pitch clamped to 100..100000: 3.0 would give 132300, so 100000; 0.001
    // gives 44.1, so 100; negative pitches also give 100.
    const std::pair<float, uint32_t> pitches[] = {{1.0f, 44100u}, {0.5f, 22050u}, {2.0f, 88200u},
                                                  {3.0f, 100000u}, {0.001f, 100u}, {-1.0f, 100u}};
    for (const auto& c : pitches) EXPECT_EQ(TARN_PitchToFrequency(kRate, c.first), c.second) << c.first;
}

TEST_F(TarnTest, VoiceControlsReachTheBuffer) {
    tarnSample* mono = Pcm(1, Ramp(2000));
    int32_t id = TARN_Play(mono, 0.5f, -0.25f, 3.0f, true);
    TarnBufferMemory* buffer = BufferOf(id);
    EXPECT_EQ(buffer->volume, -1000);
    EXPECT_EQ(buffer->pan, -2500);
    EXPECT_EQ(buffer->frequency, 3u * kRate);  // given at play time: not clamped
    // Set later, the same pitch 3 is clamped to 100000.
    TARN_SetVoicePitch(id, 3.0f);
    EXPECT_EQ(buffer->frequency, 100000u);
    TARN_SetVoicePan(id, 5.0f);
    EXPECT_EQ(buffer->pan, 10000);
    // The master volume reaches running voices at once: voice 0.5 x master 0.5 gives -2000, then
    // voice 1.0 x master 0.5 gives -1000.
    TARN_SetMasterVolume(0.5f);
    EXPECT_EQ(buffer->volume, -2000);
    TARN_SetVoiceVolume(id, 1.0f);
    EXPECT_EQ(buffer->volume, -1000);
    TARN_SetMasterVolume(1.0f);
    // Pausing stops the buffer but keeps the voice; resuming restores playing and the looping
    // flag.
    TARN_SetVoicePaused(id, true);
    EXPECT_FALSE(buffer->playing);
    EXPECT_TRUE(TARN_VoiceExists(id));
    TARN_SetVoicePaused(id, false);
    EXPECT_TRUE(buffer->playing);
    EXPECT_TRUE(buffer->looping);
    // While a voice plays the silent buffer is off; stopping the last voice turns it back on.
    EXPECT_FALSE(static_cast<TarnBufferMemory*>(TARN_SilentBuffer())->playing);
    TARN_StopVoice(id);
    EXPECT_FALSE(buffer->playing);
    EXPECT_FALSE(TARN_VoiceExists(id));
    EXPECT_TRUE(static_cast<TarnBufferMemory*>(TARN_SilentBuffer())->playing);
}

TEST_F(TarnTest, FreeingASampleStopsItsVoicesFirst) {
    // Freed by the test itself, so kept out of samples_; its looping voice must be gone as soon as
    // the sample is freed.
    tarnSample* mono = TARN_LoadSample("gone", TARN_LOAD_WITHOUT_FILE);
    std::vector<uint8_t> wav = MakeWav(1, kRate, Ramp(kRate * 2));
    ASSERT_TRUE(TARN_ReadWav(mono, wav.data(), static_cast<int32_t>(wav.size())));
    int32_t id = TARN_Play(mono, 1, 0, 1, true);
    TARN_FreeSample(mono);
    EXPECT_FALSE(TARN_VoiceExists(id));
    for (int32_t i = 0; i < 40; ++i) Tick(25);  // the mixing tick must not touch the freed sample
    EXPECT_EQ(TARN_PlayingVoiceCount(), 0);
}

TEST_F(TarnTest, VorbisLoadsDecodedWhenShortAndStreamedWhenLong) {
    Files()["short.ogg"] = Fixture("tone440_mono.ogg");
    Files()["long.ogg"] = Fixture("tone660_stereo_3s.ogg");
    tarnSample* short_sample = TARN_LoadSample("short.ogg", 0);
    samples_.push_back(short_sample);
    // The short fixture decodes to PCM: 88200 bytes of 16-bit mono at 44100 Hz, 1 s.
    EXPECT_EQ(short_sample->kind, TARN_PCM);
    EXPECT_EQ(short_sample->channels, 1);
    EXPECT_EQ(short_sample->rate, kRate);
    EXPECT_EQ(short_sample->data_size, kRate * 2);
    tarnSample* long_sample = TARN_LoadSample("long.ogg", 0);
    samples_.push_back(long_sample);
    EXPECT_EQ(long_sample->kind, TARN_VORBIS);
    // The 3 s stereo fixture stays Vorbis, its length being the decoded size, 3 x 44100 x 4 =
    // 529200 bytes.
    EXPECT_EQ(long_sample->decoded_size, kRate * 3 * 4);
    EXPECT_EQ(TARN_SampleLength(long_sample), kRate * 3 * 4);
    tarnSample* streamed = TARN_LoadSample("short.ogg", TARN_LOAD_STREAM);
    samples_.push_back(streamed);
    // TARN_LOAD_STREAM keeps even the short file as Vorbis.
    EXPECT_EQ(streamed->kind, TARN_VORBIS);

    // A streamed voice decodes as it plays, and its ring holds the tone (not silence).
    int32_t id = TARN_Play(long_sample, 1, 0, 1, false);
    ASSERT_NE(id, 0);
    for (int32_t i = 0; i < 40; ++i) Tick(25);
    TarnBufferMemory* buffer = BufferOf(id);
    int32_t peak = 0;
    for (int32_t byte = 0; byte < kBufferBytes; byte += 2) peak = std::max(peak, std::abs(SampleAt(buffer, byte)));
    // After 40 ticks, 1 s, the loudest sample in the ring must exceed 8000.
    EXPECT_GT(peak, 8000);
    for (int32_t i = 0; i < 100; ++i) Tick(25);  // 3.5 s in all: the stream ended
    EXPECT_FALSE(TARN_VoiceExists(id));
}

TEST_F(TarnTest, PlayListAdvancesThroughItemsAndSkipsOtherFormats) {
    Files()["a.ogg"] = Fixture("tone550_stereo.ogg");
    // 44100 values of stereo 16-bit are 22050 frames, 0.5 s.
    Files()["b.wav"] = MakeWav(2, kRate, std::vector<int16_t>(kRate, 1234));  // 0.5 s of a constant
    Files()["slow.ogg"] = Fixture("tone330_stereo_22k.ogg");
    const char list[] = "a.ogg\r\n\n  comment\nslow.ogg\nb.wav\n\tindented\n";
    Files()["music.mpl"] = std::vector<uint8_t>(list, list + sizeof list - 1);
    tarnSample* playlist = TARN_LoadPlayList("music.mpl");
    samples_.push_back(playlist);
    EXPECT_TRUE(Contains(Trace(), "TARN sample 'music.mpl' NULL created ok."));
    // Only a.ogg and b.wav become items: slow.ogg at 22 kHz is dropped with a log line, and the
    // blank and indented lines add none; channels and rate come from the first item, and length -1
    // marks the list as endless.
    ASSERT_EQ(playlist->item_count, 2);
    EXPECT_EQ(playlist->kind, TARN_PLAY_LIST);
    EXPECT_EQ(playlist->channels, 2);
    EXPECT_EQ(playlist->rate, kRate);
    EXPECT_TRUE(Contains(LogLines(), "Sample format of 'slow.ogg' differs from the first play list sample.\n"));
    EXPECT_EQ(TARN_SampleLength(playlist), -1);

    // Not looping, yet endless: the list plays on from item to item.
    int32_t id = TARN_Play(playlist, 1, 0, 1, false);
    ASSERT_NE(id, 0);
    std::vector<int32_t> items = {Voice(id)->stream.item};
    for (int32_t i = 0; i < 100; ++i) {  // 2.5 s: each item lasts 0.5 s
        Tick(25);
        ASSERT_TRUE(TARN_VoiceExists(id));
        if (Voice(id)->stream.item != items.back()) items.push_back(Voice(id)->stream.item);
    }
    // 100 ticks of 25 ms are 2.5 s, five switches after item 0, so the two items alternate six
    // times.
    EXPECT_EQ(items, (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
    // The constant of the WAV item reached the ring.
    bool found = false;
    // The loop stops at the first 16-bit value equal to 1234.
    for (int32_t byte = 0; byte < kBufferBytes && !found; byte += 2) found = SampleAt(BufferOf(id), byte) == 1234;
    EXPECT_TRUE(found);
}

// Breaks are \r, \n or \r\n and an empty line adds nothing, so "one\rtwo\r\n\r\nthree" gives three
// items; the 600-character line is skipped with a log line, 511 characters are kept, and the last
// line counts without a trailing break: five items.
TEST(TarnPlayList, LinesAreSplitAtEitherBreakAndOverlongLinesAreSkipped) {
    ApiFakes fakes;
    std::vector<std::string> items;
    auto collect = [](const char* name, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(name);
    };
    std::string text = "one\rtwo\r\n\r\nthree";
    text += "\n" + std::string(600, 'x') + "\nfour\n" + std::string(511, 'y');
    TARN_ParsePlayList(text.data(), static_cast<int32_t>(text.size()), collect, &items);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "one");
    EXPECT_EQ(items[2], "three");
    EXPECT_EQ(items[3], "four");
    EXPECT_EQ(items[4].size(), 511u);
    EXPECT_TRUE(Contains(LogLines(), "Play list line of 600 characters skipped"));
}

// Each case reads its bytes into a fresh sample; a null popup means the read must succeed, any
// other text must appear among the popups.
TEST(TarnWav, HeaderChecksAndHostileSizes) {
    ApiFakes fakes;
    std::vector<uint8_t> good = MakeWav(2, kRate, Ramp(400));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* popup;  // null: loads
    };
    std::vector<Case> cases;
    cases.push_back({"stereo 16-bit", good, nullptr});
    cases.push_back({"8-bit", MakeWav(1, kRate, Ramp(400), 8),
                     "Bad format TARN LoadSampleWAV 'w': Bits per sample 8 is not 16 as expected."});
    std::vector<uint8_t> riff = good;
    riff[3] = 'X';
    cases.push_back({"fourth letter", riff, "Bad format TARN LoadSampleWAV 'w': Header 'RIFX' is not RIFF as expected."});
    std::vector<uint8_t> format = good;
    format[12] = 'F';
    cases.push_back({"format", format, "Bad format TARN LoadSampleWAV 'w': Format 'Fmt ' is not 'fmt ' as expected."});
    std::vector<uint8_t> data = good;
    data[36] = 'D';
    cases.push_back({"data", data,
                     "Bad format TARN LoadSampleWAV 'w': DATA value 'Data' is not 'DATA' or 'data' as expected."});
    std::vector<uint8_t> no_channels = good;
    no_channels[22] = 0;
    cases.push_back({"no channels", no_channels, "Channel count 0 is not valid."});
    cases.push_back({"nine channels", MakeWav(9, kRate, Ramp(900)),
                     "Bad format TARN LoadSampleWAV 'w': Channel count 9 is not 1 or 2."});
    cases.push_back({"0 Hz", MakeWav(2, 0, Ramp(400)), "Bad format TARN LoadSampleWAV 'w': Sample rate 0 Hz is outside 1000 to 384000 Hz."});
    std::vector<uint8_t> gigahertz = good;  // 4 GB a second
    // Four 0xff bytes make 4294967295; divided by 4, the frame size of stereo 16-bit, that is the
    // 1073741823 Hz the popup reports.
    gigahertz[28] = gigahertz[29] = gigahertz[30] = gigahertz[31] = 0xff;
    cases.push_back({"4 GHz", gigahertz, "Sample rate 1073741823 Hz is outside 1000 to 384000 Hz."});
    cases.push_back({"8 kHz mono", MakeWav(1, 8000, Ramp(400)), nullptr});
    cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20),
                     "shorter than its header"});
    cases.push_back({"empty", {}, "Header '?" "?" "?" "?' is not RIFF as expected."});
    for (const Case& c : cases) {
        Popups().clear();
        tarnSample* sample = TARN_LoadSample("w", TARN_LOAD_WITHOUT_FILE);
        // An empty case passes a null pointer with size 0.
        bool loaded = TARN_ReadWav(sample, c.bytes.empty() ? nullptr : c.bytes.data(),
                                   static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(loaded, c.popup == nullptr) << c.what;
        if (c.popup) {
            EXPECT_TRUE(Contains(Popups(), c.popup)) << c.what << ": " << (Popups().empty() ? "" : Popups()[0]);
        }
        TARN_FreeSample(sample);
    }

    // A data size larger than the file is cut to the bytes present, in whole frames.
    std::vector<uint8_t> lying = good;
    // Ramp(400) in stereo is 800 data bytes; with the size field at its maximum and one byte cut,
    // 799 bytes remain, and whole 4-byte frames of them give 796.
    lying[40] = lying[41] = lying[42] = lying[43] = 0xff;
    lying.pop_back();
    tarnSample* sample = TARN_LoadSample("w", TARN_LOAD_WITHOUT_FILE);
    ASSERT_TRUE(TARN_ReadWav(sample, lying.data(), static_cast<int32_t>(lying.size())));
    EXPECT_EQ(sample->data_size, 796);
    EXPECT_EQ(sample->rate, kRate);
    TARN_FreeSample(sample);
}

// Start fails when the device will not open: the mixer is not running, and the first trace line
// names the failed call with the text for a code it knows; an unknown code is shown in hex.
TEST(TarnStart, DeviceFailureIsTracedAndStartsNothing) {
    ApiFakes fakes;
    TARN_SetTraceSink(RecordTrace);
    auto* device = new TarnDeviceMemory;
    device->fail_open_code = static_cast<int32_t>(0x88780078u);
    EXPECT_FALSE(TARN_Start(device, kRate, 64, nullptr));
    EXPECT_FALSE(TARN_IsRunning());
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace()[0], "TARN DirectSound error: 'DirectSoundCreate: No audio device found'\n");
    auto* other = new TarnDeviceMemory;
    other->fail_open_code = 0x12345;
    EXPECT_FALSE(TARN_Start(other, kRate, 64, nullptr));
    EXPECT_EQ(Trace().back(), "TARN DirectSound error: 'DirectSoundCreate: Unknown DirectSound error: 0x12345'\n");
    TARN_SetTraceSink(nullptr);
}

#ifdef _WIN32
// Built only for Windows. A second prepare while one is pending starts nothing more; the first
// create takes the prepared device and the second opens a fresh one, and both must give the same
// open result and failed call.
TEST(TarnPlatformDevice, ADeviceOpenedAheadGivesWhatOpeningItThenWouldGive) {
    TARN_PrepareDevice();
    TARN_PrepareDevice();  // one is being prepared already: nothing more starts
    TarnDevice* ahead = TARN_CreatePlatformDevice();
    TarnDevice* now = TARN_CreatePlatformDevice();
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(ahead, now);
    EXPECT_EQ(ahead->Open(), now->Open());  // with or without a sound device, the same answer
    EXPECT_STREQ(ahead->failed_call, now->failed_call);
    delete ahead;
    delete now;
    // One that nothing takes is waited for and closed; discarding again finds nothing.
    TARN_PrepareDevice();
    TARN_DiscardPreparedDevice();
    TARN_DiscardPreparedDevice();
}
#endif

}  // namespace

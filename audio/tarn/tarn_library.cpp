// The TARN library: start and stop on an output device, the voices, the mixing thread and the ring
// refill, and the mapping of volume, pan and pitch onto the device's controls.
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "audio/tarn/tarn_device.h"
#include "audio/tarn/tarn_internal.h"
#include "system/system.h"

namespace {

// The one library state, shared by the API calls and the mixing thread; the atomics are the flags
// read across threads without the lock.
struct tarnLibrary {
    // True only between a completed TARN_Start and TARN_Stop; TARN_Play and TARN_SetWindow refuse
    // to act while it is false.
    std::atomic<bool> running{false};
    bool initialised = false;
    int32_t sample_rate = 0;
    int32_t voice_count = 0;
    // The size of each voice ring and of the silent buffer is twice the sample rate, for example
    // 88200 bytes at 44100 Hz, so each half is 44100 bytes.
    int32_t bytes_per_buffer = 0;
    float master_volume = 1.0f;
    // Counts voices started by TARN_Play and not yet stopped; the silent buffer plays only while
    // this is zero.
    int32_t playing_voices = 0;
    TarnDevice* device = nullptr;
    // A zeroed, looping stereo buffer that plays while no voice plays; TARN_Play stops it as soon
    // as a voice starts.
    TarnBuffer* silent = nullptr;
    void* window = nullptr;
    std::atomic<bool> stop_thread{false};
    // The starter sets this before the thread starts, and the thread clears it as it exits;
    // StopThread waits on it.
    std::atomic<bool> thread_running{false};
    // Held by the one TARN_Update that is refilling the rings; other callers wait until it is
    // released.
    std::atomic<bool> updating{false};
    // The last voice id handed out; the next id is one more, wrapping through negative values and
    // skipping 0.
    int32_t last_id = 0;
    // Only the first voice_count entries are set up; an id of 0 marks a free voice.
    tarnVoice voices[TARN_MAX_VOICES];
};

tarnLibrary library;
// Created at the first start and kept: samples may be freed (under it) after the library stopped.
sys::CriticalSection* section = nullptr;
void (*trace_sink)(const char* text) = nullptr;

// Returns true and traces the described error when code is nonzero; zero means success and returns
// false, so callers read it as "if failed, abandon".
bool ReportDeviceError(int32_t code, const char* call) {
    if (code == 0) return false;
    char text[1024];
    TARN_DescribeDeviceError(call, code, text, sizeof text);
    TARN_Trace("TARN DirectSound error: '%s'\n", text);
    return true;
}

// A linear search of the active voices; id 0 is the free marker, so it is refused up front and can
// never match a free voice.
tarnVoice* FindVoice(int32_t id) {
    if (id == 0) return nullptr;
    for (int32_t i = 0; i < library.voice_count; ++i) {
        if (library.voices[i].id == id) return &library.voices[i];
    }
    return nullptr;
}

// The attenuation comes from the voice volume multiplied by the master volume.
void ApplyVolume(tarnVoice* voice) {
    voice->buffer->SetVolume(TARN_VolumeToAttenuation(voice->volume, library.master_volume));
}

// Caller holds the lock.
void StopVoiceLocked(tarnVoice* voice) {
    // The voice's own decoder is closed here, since TARN_Play opens one for each voice that plays
    // a streamed sample.
    if (voice->stream.vorbis) {
        TARN_CloseVorbis(voice->stream.vorbis);
        voice->stream.vorbis = nullptr;
    }
    if (voice->sample) --voice->sample->voices_playing;
    // Only a started voice counts down. At zero the count is clamped so it never goes negative,
    // and the silent buffer plays again.
    if (voice->playing && --library.playing_voices <= 0) {
        library.playing_voices = 0;
        if (library.silent) library.silent->Play(true);
    }
    voice->buffer->Stop();
    // Clearing the id frees the voice for TARN_Play and makes FindVoice miss it.
    voice->id = 0;
    voice->sample = nullptr;
    voice->playing = false;
    voice->paused = false;
}

// Writes half a ring of sample data into the given half and flips the half to fill next.
void FillHalf(tarnVoice* voice, int32_t half) {
    // The whole ring is locked at once, and only the chosen half is written; in an 88200-byte
    // ring, half 1 is written at offset 44100.
    uint32_t half_bytes = static_cast<uint32_t>(voice->buffer_size / 2);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (ReportDeviceError(voice->buffer->Lock(0, static_cast<uint32_t>(voice->buffer_size), &part1, &bytes1, &part2,
                                              &bytes2),
                          "Lock")) {
        return;
    }
    // The half is written only when the first locked part reaches its end, so a short lock is
    // never written past.
    if (part1 && bytes1 >= half_bytes * static_cast<uint32_t>(half + 1)) {
        TARN_ProduceSampleData(voice, static_cast<uint8_t*>(part1) + half_bytes * static_cast<uint32_t>(half),
                               static_cast<int32_t>(half_bytes));
    }
    voice->buffer->Unlock(part1, bytes1, part2, bytes2);
    // Flipping next_half makes RefillVoice wait until the cursors have moved into the other half
    // before writing again.
    voice->next_half = 1 - half;
}

// Caller holds the lock.
void RefillVoice(tarnVoice* voice) {
    if (!voice->id || !voice->sample) return;
    int32_t half = 0;
    // A voice that has not yet started (the call from TARN_Play) fills half 0 directly; a playing
    // voice first accounts for the bytes played since the last call.
    if (voice->playing) {
        uint32_t play = 0, write = 0;
        if (voice->buffer->GetCurrentPosition(&play, &write) != 0) return;
        int32_t played = static_cast<int32_t>(play) - static_cast<int32_t>(voice->last_play_position);
        // The play cursor wraps around the ring. With a ring of 88200, a last position of 80000
        // and a current one of 1000: -79000 + 88200 = 9200 bytes played. This holds only when less
        // than one full ring passed between calls.
        if (played < 0) played += voice->buffer_size;
        voice->bytes_played += played;
        // A remaining count of -1 (endless: looping, or a play list) is never counted down.
        if (!voice->looping && voice->remaining >= 0) {
            voice->remaining -= played;
            // A one-shot voice stops once its sample length has been played, even if the ring
            // still holds data.
            if (voice->remaining < 1) {
                StopVoiceLocked(voice);
                return;
            }
        }
        voice->last_play_position = play;
        uint32_t middle = static_cast<uint32_t>(voice->buffer_size / 2);
        int32_t play_half = play < middle ? 0 : 1;
        int32_t write_half = write < middle ? 0 : 1;
        // Writing waits while the play and write cursors sit on different sides of the middle, so
        // the half being read is never the half being written.
        if (play_half != write_half) return;
        // The half to fill is the one the play cursor is not in. Play 50000 and write 52000 in an
        // 88200 ring are both in half 1, so half 0 is filled, but only if it is the expected next
        // half.
        half = 1 - play_half;
        if (half != voice->next_half) return;
    }
    FillHalf(voice, half);
}

// Walks every voice slot, not just the first voice_count. It stops active voices, releases their
// buffers and zeroes each slot, then drops the silent buffer. The caller holds the lock.
void ReleaseBuffers() {
    for (int32_t i = 0; i < TARN_MAX_VOICES; ++i) {
        tarnVoice* voice = &library.voices[i];
        if (voice->id && voice->buffer) StopVoiceLocked(voice);
        if (voice->buffer) voice->buffer->Release();
        memset(voice, 0, sizeof *voice);
    }
    if (library.silent) {
        library.silent->Stop();
        library.silent->Release();
        library.silent = nullptr;
    }
}

// Returns at once when no mixing thread runs, since thread_running is then false. Otherwise it
// polls every 10 ms until the thread has left its loop, then clears the request for the next
// start.
void StopThread() {
    library.stop_thread = true;
    while (library.thread_running) sys::SleepMilliseconds(10);
    library.stop_thread = false;
}

// Refills the rings every TARN_TICK_MILLISECONDS until asked to stop; the flag is cleared last, so
// StopThread returns only after the final update.
void MixingThread(void*) {
    while (!library.stop_thread) {
        TARN_Update();
        sys::SleepMilliseconds(TARN_TICK_MILLISECONDS);
    }
    library.thread_running = false;
}

// Stops the mixing thread and releases the buffers and the device (after a failed start or at stop).
void ReleasePlayback() {
    // The thread stops before the buffers are released, so no update touches a released buffer;
    // the device is closed and deleted last, after every buffer it made.
    StopThread();
    TARN_Lock();
    ReleaseBuffers();
    TARN_Unlock();
    if (library.device) {
        library.device->Close();
        delete library.device;
        library.device = nullptr;
    }
    library.voice_count = 0;
}

// Releases what a failed start created.
bool AbandonStart() {
    ReleasePlayback();
    return false;
}

// Saturates instead of overflowing: NaN and values at or below INT32_MIN give INT32_MIN, values at
// or above INT32_MAX give INT32_MAX, and the rest truncate toward zero.
int32_t SafeInt(double value) {
    if (!(value > -2147483648.0)) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

// Before the first TARN_Start there is no section, so these calls do nothing.
void TARN_Lock() {
    if (section) sys::EnterCriticalSection(section);
}
void TARN_Unlock() {
    if (section) sys::LeaveCriticalSection(section);
}

void TARN_SetTraceSink(void (*sink)(const char* text)) { trace_sink = sink; }

// Formats into 1200 bytes, with longer texts cut by vsnprintf, and forwards the result to the
// sink; nothing is formatted when no sink is set.
void TARN_Trace(const char* format, ...) {
    if (!trace_sink) return;
    char text[1200];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    trace_sink(text);
}

// Any earlier session stops first. Unless device is null, the library owns the device from here on
// and deletes it on failure or at stop. A failure at any step unwinds everything through
// AbandonStart.
bool TARN_Start(TarnDevice* device, int32_t sample_rate, int32_t voice_count, void* window) {
    TARN_Stop();
    if (!device) return false;
    if (!section) section = sys::CreateCriticalSection();
    library.device = device;
    library.sample_rate = sample_rate;
    // The voice count is capped at TARN_MAX_VOICES.
    library.voice_count = voice_count < TARN_MAX_VOICES ? voice_count : TARN_MAX_VOICES;
    library.bytes_per_buffer = 2 * sample_rate;
    library.master_volume = 1.0f;
    library.playing_voices = 0;
    library.window = window;

    int32_t result = device->Open();
    if (ReportDeviceError(result, device->failed_call)) return AbandonStart();
    if (ReportDeviceError(device->SetCooperativeLevel(window), "SetCooperativeLevel")) return AbandonStart();
    result = device->SetPrimaryFormat(sample_rate);
    if (ReportDeviceError(result, device->failed_call)) return AbandonStart();
    // The last TARN_STEREO_VOICES voices are stereo and the rest mono; if voice_count is smaller,
    // first_stereo is negative and every voice is stereo.
    int32_t first_stereo = library.voice_count - TARN_STEREO_VOICES;
    for (int32_t i = 0; i < library.voice_count; ++i) {
        tarnVoice* voice = &library.voices[i];
        memset(voice, 0, sizeof *voice);
        voice->channels = i < first_stereo ? 1 : 2;
        voice->buffer_size = library.bytes_per_buffer;
        if (ReportDeviceError(device->CreateBuffer(voice->channels, sample_rate, voice->buffer_size, &voice->buffer),
                              "CreateSoundBuffer")) {
            // A failed buffer is not kept, so the release step does not release it.
            voice->buffer = nullptr;
            return AbandonStart();
        }
    }
    if (device->WantsMixingThread()) {
        // Set before the thread starts, so a StopThread that comes right after still waits for a
        // thread that has not yet run.
        library.thread_running = true;
        if (!sys::StartThread(MixingThread, nullptr)) {
            library.thread_running = false;
            return AbandonStart();
        }
    }
    TarnBuffer* silent = nullptr;
    // The silent buffer is created, zero-filled across both locked parts and looped, so the device
    // plays silence while no voice plays.
    if (ReportDeviceError(device->CreateBuffer(2, sample_rate, library.bytes_per_buffer, &silent),
                          "CreateSoundBuffer")) {
        return AbandonStart();
    }
    library.silent = silent;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    if (ReportDeviceError(silent->Lock(0, static_cast<uint32_t>(library.bytes_per_buffer), &part1, &bytes1, &part2,
                                       &bytes2),
                          "Lock")) {
        return AbandonStart();
    }
    if (part1) memset(part1, 0, bytes1);
    if (part2) memset(part2, 0, bytes2);
    silent->Unlock(part1, bytes1, part2, bytes2);
    if (ReportDeviceError(silent->Play(true), "Play")) return AbandonStart();
    // Only from this point do TARN_Play and TARN_SetWindow accept calls.
    library.initialised = true;
    library.running = true;
    return true;
}

void TARN_Stop() {
    // running goes false first, so new plays are refused while playback is torn down.
    library.running = false;
    library.initialised = false;
    ReleasePlayback();
    library.playing_voices = 0;
}

bool TARN_IsRunning() { return library.running; }

bool TARN_SetWindow(void* window) {
    // Works only while running; the window is recorded even when the device then refuses it.
    if (!library.running || !library.device) return false;
    library.window = window;
    return !ReportDeviceError(library.device->SetCooperativeLevel(window), "SetCooperativeLevel");
}

void TARN_Update() {
    bool expected = false;
    // Sleeps in 5 ms steps until this call owns the update flag, so the mixing thread and direct
    // callers never refill at the same time. A weak exchange can fail spuriously and overwrites
    // expected, so expected is reset on each try.
    while (!library.updating.compare_exchange_weak(expected, true)) {
        expected = false;
        sys::SleepMilliseconds(5);
    }
    TARN_Lock();
    for (int32_t i = 0; i < library.voice_count; ++i) RefillVoice(&library.voices[i]);
    TARN_Unlock();
    library.updating = false;
}

// Returns the new voice id, or 0 when the library is not running, the sample is null, or no free
// voice has the sample's channel count.
int32_t TARN_Play(tarnSample* sample, float volume, float pan, float pitch, bool looping) {
    if (!library.running || !sample) return 0;
    TARN_Lock();
    tarnVoice* voice = nullptr;
    for (int32_t i = 0; i < library.voice_count && !voice; ++i) {
        // Takes the first free voice whose channel count matches the sample, so a stereo sample
        // only takes a stereo voice.
        if (library.voices[i].id == 0 && library.voices[i].channels == sample->channels) voice = &library.voices[i];
    }
    if (!voice) {
        TARN_Unlock();
        TARN_Trace("TARN out of free sound channels, not playing '%s'..", sample->name ? sample->name : "");
        return 0;
    }
    // Unsigned addition wraps without overflow: INT32_MAX becomes INT32_MIN, and -1 becomes 0,
    // which is replaced by 1.
    int32_t id = static_cast<int32_t>(static_cast<uint32_t>(library.last_id) + 1u);
    if (id == 0) id = 1;
    library.last_id = id;
    voice->stream = tarnStreamState{};
    voice->pitch = pitch;
    voice->sample = sample;
    voice->pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    voice->volume = volume;
    voice->looping = looping;
    voice->paused = false;
    voice->playing = false;
    // A value of -1 means endless: looping voices and play lists, whose length is -1, never count
    // down.
    voice->remaining = looping ? -1 : TARN_SampleLength(sample);
    voice->bytes_played = 0;
    voice->next_half = 0;
    voice->last_play_position = 0;
    if (sample->kind == TARN_VORBIS) voice->stream.vorbis = TARN_OpenVorbis(sample->data, sample->data_size);
    // The id is set before the first fill because RefillVoice ignores voices without one.
    voice->id = id;
    // The voice is not yet playing, so this fills half 0 of the ring before the cursor is reset
    // and play starts.
    RefillVoice(voice);
    ApplyVolume(voice);
    voice->buffer->SetCurrentPosition(0);
    // At play time the frequency goes to the device as asked; later pitch changes are clamped.
    voice->buffer->SetFrequency(static_cast<uint32_t>(SafeInt(static_cast<double>(sample->rate) * pitch)));
    voice->buffer->SetPan(TARN_PanToDevice(voice->pan));
    voice->buffer->Play(true);
    // The first playing voice stops the silent buffer; StopVoiceLocked restarts it when the last
    // one stops.
    ++library.playing_voices;
    if (library.silent) library.silent->Stop();
    voice->playing = true;
    ++sample->voices_playing;
    TARN_Unlock();
    return id;
}

void TARN_StopVoice(int32_t id) {
    TARN_Lock();
    if (tarnVoice* voice = FindVoice(id)) StopVoiceLocked(voice);
    TARN_Unlock();
}

void TARN_SetVoiceVolume(int32_t id, float volume) {
    TARN_Lock();
    if (tarnVoice* voice = FindVoice(id)) {
        voice->volume = volume;
        ApplyVolume(voice);
    }
    TARN_Unlock();
}

void TARN_SetVoicePan(int32_t id, float pan) {
    TARN_Lock();
    if (tarnVoice* voice = FindVoice(id)) {
        voice->pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        voice->buffer->SetPan(TARN_PanToDevice(voice->pan));
    }
    TARN_Unlock();
}

void TARN_SetVoicePitch(int32_t id, float pitch) {
    TARN_Lock();
    if (tarnVoice* voice = FindVoice(id)) {
        voice->pitch = pitch;
        // Unlike at play time, the frequency is clamped to 100..100000 Hz: a 44100 Hz sample at
        // pitch 2.5 gives 110250, which is sent as 100000.
        voice->buffer->SetFrequency(TARN_PitchToFrequency(voice->sample->rate, pitch));
    }
    TARN_Unlock();
}

void TARN_SetVoicePaused(int32_t id, bool paused) {
    TARN_Lock();
    tarnVoice* voice = FindVoice(id);
    // Acts only on a change. Pausing stops the buffer but leaves the voice counted as playing, so
    // the silent buffer stays off.
    if (voice && voice->paused != paused) {
        voice->paused = paused;
        if (paused) {
            voice->buffer->Stop();
        } else {
            voice->buffer->Play(true);
        }
    }
    TARN_Unlock();
}

void TARN_SetVoiceLooping(int32_t id, bool looping) {
    TARN_Lock();
    tarnVoice* voice = FindVoice(id);
    if (voice && voice->looping != looping) {
        voice->looping = looping;
        int32_t length = TARN_SampleLength(voice->sample);
        if (looping) {
            voice->remaining = -1;
        } else if (length > 0) {
            // Turning looping off plays out the rest of the current pass: a length of 1000 with
            // 2500 bytes played leaves 500. A length of 0 or -1 (a play list) leaves remaining
            // unchanged.
            voice->remaining = length - voice->bytes_played % length;
        }
    }
    TARN_Unlock();
}

bool TARN_VoiceExists(int32_t id) {
    TARN_Lock();
    bool exists = FindVoice(id) != nullptr;
    TARN_Unlock();
    return exists;
}

void TARN_SetMasterVolume(float volume) {
    TARN_Lock();
    library.master_volume = volume;
    for (int32_t i = 0; i < library.voice_count; ++i) {
        if (library.voices[i].id) ApplyVolume(&library.voices[i]);
    }
    TARN_Unlock();
}

void TARN_FreeSample(tarnSample* sample) {
    if (!sample) return;
    // Voices still playing the sample stop first, so the mixing thread never reads freed data.
    TARN_Lock();
    for (int32_t i = 0; i < library.voice_count; ++i) {
        if (library.voices[i].id && library.voices[i].sample == sample) StopVoiceLocked(&library.voices[i]);
    }
    TARN_Unlock();
    // Play list items are freed the same way, which also stops any voice that plays an item.
    for (int32_t i = 0; i < sample->item_count; ++i) TARN_FreeSample(sample->items[i]);
    delete[] sample->name;
    delete[] sample->data;
    delete sample;
}

// Gives the length in decoded bytes: the data size for PCM, the decoded size for Vorbis, -1 for an
// endless play list, and 0 for silent or unknown kinds.
int32_t TARN_SampleLength(const tarnSample* sample) {
    if (!sample) return 0;
    switch (sample->kind) {
        case TARN_PCM: return sample->data_size;
        case TARN_VORBIS: return sample->decoded_size;
        case TARN_PLAY_LIST: return -1;
        default: return 0;
    }
}

// Maps a linear volume to hundredths of a decibel. A product of 1 or more gives 0; zero, negative
// and NaN give -10000. For example, volume 0.5 with master 0.5 gives 0.25, log2 of -2, so -2000.
int32_t TARN_VolumeToAttenuation(float volume, float master) {
    float effective = volume * master;
    if (effective >= 1.0f) return 0;
    if (!(effective > 0.0f)) return -10000;
    // 1000 * log2: each halving is 10 dB quieter. Computed in single precision so that halvings
    // come out exact (0.5 gives -1000, not -999). The device accepts nothing below -10000.
    int32_t attenuation = static_cast<int32_t>(1000.0f * std::log2(effective));
    return attenuation < -10000 ? -10000 : attenuation;
}

// Clamps to -1..1, treating NaN as -1, and scales to -10000..10000; 0.5 gives 5000.
int32_t TARN_PanToDevice(float pan) {
    if (!(pan >= -1.0f)) pan = -1.0f;
    if (pan > 1.0f) pan = 1.0f;
    return static_cast<int32_t>(pan * 10000.0f);
}

uint32_t TARN_PitchToFrequency(int32_t sample_rate, float pitch) {
    int32_t frequency = SafeInt(static_cast<double>(sample_rate) * static_cast<double>(pitch));
    if (frequency < 100) frequency = 100;
    if (frequency > 100000) frequency = 100000;
    return static_cast<uint32_t>(frequency);
}

tarnVoice* TARN_Voices() { return library.voices; }
int32_t TARN_VoiceCount() { return library.voice_count; }
int32_t TARN_PlayingVoiceCount() { return library.playing_voices; }
TarnBuffer* TARN_SilentBuffer() { return library.silent; }
// Sets the base for the next TARN_Play id, which is one more than the value given here.
void TARN_SetLastVoiceId(int32_t id) { library.last_id = id; }

/*
 * Adapts the engine's sound interface onto the TARN library through a single SoundImpTARN object
 * that is created at first use and kept for the rest of the run. Initialize starts TARN on a
 * device that comes from the installed factory or, with none, from the platform. LoadSound
 * attaches TARN samples to ovSound records, and the voice calls forward TARN voice ids unchanged.
 * Music is an ordinary looping voice whose id sits in music_voice_, where 0 means none. The
 * factory also decides OVI_PrepareTarnDevice: while one is installed, no platform device is opened
 * ahead.
 */
#include "audio/tarn/sound_imp_tarn.h"

#include <cstring>

#include "audio/sound_record.h"
#include "audio/tarn/tarn.h"
#include "audio/tarn/tarn_device.h"
#include "base/engine.h"

namespace {

// Every Initialize passes this rate and voice count to TARN_Start.
constexpr int32_t kSampleRate = 44100;
constexpr int32_t kVoices = 64;

// Null selects the platform device.
TarnDevice* (*device_factory)() = nullptr;

// The sample pointer is what LoadSound stored in implementation_data; a null sound gives null.
tarnSample* SampleOf(ovSound* sound) { return sound ? static_cast<tarnSample*>(sound->implementation_data) : nullptr; }

bool EndsWith(const char* text, const char* ending) {
    size_t length = strlen(text);
    size_t ending_length = strlen(ending);
    // The length test comes first, so a text shorter than the ending returns false before the
    // pointer arithmetic. Example: "a.ogg" against ".mp3" compares "ogg" with ".mp3" after the
    // offset of 1 and fails.
    return length >= ending_length && strcmp(text + length - ending_length, ending) == 0;
}

}  // namespace

void OVI_SetTarnDeviceFactory(TarnDevice* (*factory)()) { device_factory = factory; }

void OVI_PrepareTarnDevice() {
    // With a factory installed, Initialize takes its device from the factory, so opening a
    // platform device ahead would be wasted.
    if (!device_factory) TARN_PrepareDevice();
}

void OVI_DiscardPreparedTarnDevice() { TARN_DiscardPreparedDevice(); }

SoundImplementation* OVI_TarnSoundImplementation() {
    // The object is never deleted, so its state outlives Shutdown; Initialize and Shutdown reset
    // music_voice_ for that reason.
    static SoundImpTARN* mixer = new SoundImpTARN;
    return mixer;
}

bool SoundImpTARN::Initialize(ovEngineContext* context, const ovParameters*) {
    music_voice_ = 0;
    // TARN_Start takes over the device, and TARN_Stop in Shutdown deletes it.
    TarnDevice* device = device_factory ? device_factory() : TARN_CreatePlatformDevice();
    return TARN_Start(device, kSampleRate, kVoices, context ? context->window : nullptr);
}

bool SoundImpTARN::WindowChanged(ovEngineContext* context) {
    ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation TARN acknowledging window change.");
    return TARN_SetWindow(context ? context->window : nullptr);
}

void SoundImpTARN::Shutdown() {
    ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation TARN Shutdown.");
    // The stop ends every voice, so an old music voice id would be stale.
    TARN_Stop();
    music_voice_ = 0;
}

bool SoundImpTARN::LoadSound(ovSound* sound, const char* file_name) {
    if (!sound || !file_name) return false;
    // Only the file's opening is checked here; the record's sample, length and duration are left
    // as they were.
    if (EndsWith(file_name, ".mp3")) {
        ovFileHandle* file = ov->OpenFile(file_name, "rb");
        if (!file) return false;
        ov->CloseFile(file);
        ov->LogLevel(OV_LOG_WARNING, "SoundImplementation TARN pretending it can load mp3.");
        return true;
    }
    // TARN_LoadSample returns a sample even when reading failed, then with 0 channels, and the
    // channel check below catches that.
    tarnSample* sample = EndsWith(file_name, ".mpl") ? TARN_LoadPlayList(file_name) : TARN_LoadSample(file_name, 0);
    if (!sample) return false;
    // A sound being loaded again replaces its old sample.
    if (SampleOf(sound) && SampleOf(sound) != sample) TARN_FreeSample(SampleOf(sound));
    sound->implementation_data = sample;
    int32_t length = TARN_SampleLength(sample);
    // TARN_SampleLength gives -1 for play lists, so they end up with length 0 and duration 0.
    if (length < 0) length = 0;
    sound->length = length;
    int32_t bytes_per_sample = sample->bits / 8;
    if (length > 0 && bytes_per_sample > 0 && sample->channels > 0 && sample->rate > 0) {
        // Bytes divided by bytes per sample, channels and rate. Example: 176400 bytes of 16-bit
        // stereo at 44100 Hz gives 176400 / 2 / 2 / 44100 = 1.0 second.
        sound->duration = static_cast<float>(length) / static_cast<float>(bytes_per_sample) /
                          static_cast<float>(sample->channels) / static_cast<float>(sample->rate);
    } else {
        sound->duration = 0.0f;
    }
    if (sample->channels > 0) return true;
    // A failed candidate leaves nothing behind: the next file name is tried on a clean record.
    TARN_FreeSample(sample);
    // Duration is already 0 here, because 0 channels failed the test above.
    sound->implementation_data = nullptr;
    sound->length = 0;
    return false;
}

void SoundImpTARN::FreeSound(ovSound* sound) {
    if (!sound) return;
    // TARN_FreeSample stops every voice playing the sample before freeing it.
    TARN_FreeSample(SampleOf(sound));
    sound->implementation_data = nullptr;
}

void SoundImpTARN::SetMasterVolume(float volume) { TARN_SetMasterVolume(volume); }

int32_t SoundImpTARN::PlaySoundSimple(ovSound* sound, float volume, float pan, float pitch) {
    return PlaySound(sound, volume, pan, pitch, false);
}

int32_t SoundImpTARN::PlaySound(ovSound* sound, float volume, float pan, float pitch, bool looping) {
    return TARN_Play(SampleOf(sound), volume, pan, pitch, looping);
}

void SoundImpTARN::StopVoice(int32_t voice) { TARN_StopVoice(voice); }
void SoundImpTARN::SetVoicePan(int32_t voice, float pan) { TARN_SetVoicePan(voice, pan); }
void SoundImpTARN::SetVoiceVolume(int32_t voice, float volume) { TARN_SetVoiceVolume(voice, volume); }
void SoundImpTARN::SetVoicePaused(int32_t voice, bool paused) { TARN_SetVoicePaused(voice, paused); }
void SoundImpTARN::SetVoiceLooping(int32_t voice, bool looping) { TARN_SetVoiceLooping(voice, looping); }
void SoundImpTARN::SetVoicePitch(int32_t voice, float pitch) { TARN_SetVoicePitch(voice, pitch); }
bool SoundImpTARN::IsVoicePlaying(int32_t voice) { return TARN_VoiceExists(voice); }

void SoundImpTARN::PlayMusic(ovSound* sound, float volume) {
    int32_t voice = PlaySoundSimple(sound, volume, 0.0f, 1.0f);
    // The id is kept for StopMusic, PauseMusic and SetMusicVolume; a second PlayMusic overwrites
    // it without stopping the earlier voice.
    music_voice_ = voice;
    SetVoiceLooping(voice, true);
}

void SoundImpTARN::StopMusic() {
    // StopVoice is reached even while music_voice_ is 0.
    StopVoice(music_voice_);
    music_voice_ = 0;
}

void SoundImpTARN::PauseMusic(bool paused) {
    if (music_voice_) SetVoicePaused(music_voice_, paused);
}

void SoundImpTARN::SetMusicVolume(float volume) { SetVoiceVolume(music_voice_, volume); }

// TARN, the engine's sound library: WAV and Ogg Vorbis samples and play lists, a fixed set of
// voices (each its own output buffer, a ring of two halves) and a mixing thread that keeps every
// playing voice's ring filled. The output device mixes the voices; TARN maps volume, pan and
// pitch onto its controls.
#pragma once

#include <cstdint>

class TarnDevice;
class TarnBuffer;
struct tarnVorbisStream;

constexpr int32_t TARN_STEREO_VOICES = 24;
constexpr int32_t TARN_MAX_VOICES = 256;
constexpr int32_t TARN_PLAY_LIST_ITEMS = 64;
constexpr int32_t TARN_TICK_MILLISECONDS = 25;
// Vorbis files that decode to at least this many bytes are streamed instead of decoded ahead.
constexpr int32_t TARN_STREAM_THRESHOLD = 256001;

enum tarnSampleKind : int32_t { TARN_SILENT = 0, TARN_PCM = 1, TARN_VORBIS = 2, TARN_PLAY_LIST = 3 };
enum tarnLoadFlags : int32_t { TARN_LOAD_STREAM = 1, TARN_LOAD_WITHOUT_FILE = 8 };

struct tarnSample {
    char* name;
    int32_t voices_playing;
    int32_t kind;   // tarnSampleKind
    int32_t flags;  // tarnLoadFlags
    int32_t channels;
    int32_t bits;
    int32_t rate;
    uint8_t* data;  // PCM, or the whole compressed file
    int32_t data_size;
    int32_t decoded_size;  // Vorbis streams
    tarnSample* items[TARN_PLAY_LIST_ITEMS];
    int32_t item_count;
};

// Where a voice reads its sample: PCM position, Vorbis decoder, play-list item.
struct tarnStreamState {
    int32_t read_position;
    tarnVorbisStream* vorbis;  // open decoder or null
    int32_t item;
};

struct tarnVoice {
    int32_t id;  // 0 = free
    int32_t channels;
    TarnBuffer* buffer;
    int32_t buffer_size;
    int32_t next_half;
    uint32_t last_play_position;
    bool playing;
    tarnSample* sample;
    bool looping;
    bool paused;
    float volume;
    float pan;
    float pitch;
    int32_t remaining;  // bytes; -1 = endless
    int32_t bytes_played;
    tarnStreamState stream;
};

// Library: start on a device (taken over; deleted by TARN_Stop), stop.
bool TARN_Start(TarnDevice* device, int32_t sample_rate, int32_t voice_count, void* window);
void TARN_Stop();
bool TARN_IsRunning();
// Sets the cooperative level again for another window.
bool TARN_SetWindow(void* window);
// One mixing tick: refills every playing voice (the mixing thread runs it every 25 ms).
void TARN_Update();

// Samples. A sample is returned even when reading failed (then with 0 channels).
tarnSample* TARN_LoadSample(const char* name, int32_t flags);
// Reads a sample from a file image in memory (the loaders behind TARN_LoadSample).
bool TARN_ReadWav(tarnSample* sample, const uint8_t* bytes, int32_t size);
bool TARN_ReadVorbis(tarnSample* sample, const uint8_t* bytes, int32_t size);
// Calls back once per play-list line that names an item. Lines longer than 511 characters are
// skipped with a log line.
void TARN_ParsePlayList(const char* text, int32_t size, void (*item)(const char* name, void* context),
                        void* context);
tarnSample* TARN_LoadPlayList(const char* name);
// Stops every voice playing the sample, then frees it.
void TARN_FreeSample(tarnSample* sample);
// Bytes of sample data: PCM size, decoded size, -1 for play lists (endless), 0 when silent.
int32_t TARN_SampleLength(const tarnSample* sample);

// Voices.
int32_t TARN_Play(tarnSample* sample, float volume, float pan, float pitch, bool looping);
void TARN_StopVoice(int32_t id);
void TARN_SetVoiceVolume(int32_t id, float volume);
void TARN_SetVoicePan(int32_t id, float pan);
void TARN_SetVoicePitch(int32_t id, float pitch);
void TARN_SetVoicePaused(int32_t id, bool paused);
void TARN_SetVoiceLooping(int32_t id, bool looping);
bool TARN_VoiceExists(int32_t id);
void TARN_SetMasterVolume(float volume);

// Output mappings.
int32_t TARN_VolumeToAttenuation(float volume, float master);  // hundredths of a decibel
int32_t TARN_PanToDevice(float pan);
uint32_t TARN_PitchToFrequency(int32_t sample_rate, float pitch);  // clamped to 100..100000 Hz

// The library's own messages; the engine does not show them. Tests may install a sink.
void TARN_Trace(const char* format, ...);
void TARN_SetTraceSink(void (*sink)(const char* text));

// Inspection for tests and benchmarks.
tarnVoice* TARN_Voices();
int32_t TARN_VoiceCount();
int32_t TARN_PlayingVoiceCount();
TarnBuffer* TARN_SilentBuffer();
void TARN_SetLastVoiceId(int32_t id);

// The TARN mixer's cost, against the memory output device:
//  - one 25 ms mixing tick with all 64 voices busy (PCM, then Vorbis streams), reported as the
//    share of the tick's 25 ms ("tick_share"; goal for PCM: at most 0.02);
//  - Vorbis decoding through the library against bare vorbisfile on the same file, in the same run
//    (compare their times: goal at most 1.1), and as a multiple of real time ("x_realtime").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "audio/tarn/tarn.h"
#include "audio/tarn/tarn_internal.h"
#include "audio/tarn/tarn_memory_device.h"
#include "core/core.h"
#include "threads/threads.h"

namespace {

// Replace the log and popup entries so runs print nothing and never wait on a dialog.
int OV_CALL Quiet(const char*, ...) { return 0; }
int OV_CALL QuietLevel(int32_t, const char*, ...) { return 0; }

// Runs once per process. The locks and the core state come first; the quiet hooks are installed
// after the reset.
void SetUpEngine() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    ov->Log = Quiet;
    ov->LogLevel = QuietLevel;
    ov->ShowPopup = QuietLevel;
}

// The path is found from this source file's folder. A missing file gives an empty vector, with no
// error.
std::vector<uint8_t> Fixture(const char* name) {
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of('/')) + "/../tests/fixtures/audio/" + name;
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        fclose(file);
    }
    return bytes;
}

// Two seconds at 44100 Hz: 176400 bytes mono, 352800 stereo. The byte pattern i*7 keeps the data
// from being silent.
tarnSample* PcmSample(int32_t channels) {
    tarnSample* sample = TARN_LoadSample("pcm", TARN_LOAD_WITHOUT_FILE);
    sample->kind = TARN_PCM;
    sample->channels = channels;
    sample->bits = 16;
    sample->rate = 44100;
    sample->data_size = 44100 * 2 * channels * 2;  // 2 s
    sample->data = new uint8_t[sample->data_size];
    for (int32_t i = 0; i < sample->data_size; ++i) sample->data[i] = static_cast<uint8_t>(i * 7);
    return sample;
}

// The stream flag is set before the read, so the voices decode as they play.
tarnSample* VorbisSample(const char* fixture) {
    std::vector<uint8_t> file = Fixture(fixture);
    tarnSample* sample = TARN_LoadSample(fixture, TARN_LOAD_WITHOUT_FILE);
    sample->flags = TARN_LOAD_STREAM;
    TARN_ReadVorbis(sample, file.data(), static_cast<int32_t>(file.size()));
    return sample;
}

// 40 mono and 24 stereo looping voices fill all 64 voices given to TARN_Start. Each iteration
// moves the memory device on by one tick and mixes once.
void RunTicks(benchmark::State& state, tarnSample* mono, tarnSample* stereo) {
    auto* device = new TarnDeviceMemory;
    TARN_Start(device, 44100, 64, nullptr);
    for (int32_t i = 0; i < 40; ++i) TARN_Play(mono, 1, 0, 1, true);
    for (int32_t i = 0; i < 24; ++i) TARN_Play(stereo, 1, 0, 1, true);
    if (TARN_PlayingVoiceCount() != 64) state.SkipWithError("not every voice plays");
    for (auto _ : state) {
        device->AdvanceMilliseconds(TARN_TICK_MILLISECONDS);
        TARN_Update();
    }
    // A rate that is then inverted gives elapsed time / (iterations × 0.025 s), the share of each
    // 25 ms tick. At 0.5 ms per tick that is 0.02.
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.025,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    TARN_Stop();
    TARN_FreeSample(mono);
    TARN_FreeSample(stereo);
}

void BM_Tick64VoicesPcm(benchmark::State& state) {
    SetUpEngine();
    RunTicks(state, PcmSample(1), PcmSample(2));
}
BENCHMARK(BM_Tick64VoicesPcm);

void BM_Tick64VoicesVorbisStreams(benchmark::State& state) {
    SetUpEngine();
    RunTicks(state, VorbisSample("tone440_mono.ogg"), VorbisSample("tone660_stereo_3s.ogg"));
}
BENCHMARK(BM_Tick64VoicesVorbisStreams);

// Must match the fixture's length, since x_realtime is derived from it.
constexpr double kFileSeconds = 3.0;  // tone660_stereo_3s.ogg

void BM_DecodeVorbisThroughTarn(benchmark::State& state) {
    SetUpEngine();
    std::vector<uint8_t> file = Fixture("tone660_stereo_3s.ogg");
    // 705600 bytes, 4 s of 16-bit stereo, more than the 529200-byte file. One non-looping call
    // therefore decodes the whole file.
    std::vector<uint8_t> out(44100 * 4 * 4);
    for (auto _ : state) {
        tarnVorbisStream* stream = TARN_OpenVorbis(file.data(), static_cast<int32_t>(file.size()));
        int32_t bytes = TARN_DecodeVorbis(stream, out.data(), static_cast<int32_t>(out.size()), false);
        benchmark::DoNotOptimize(bytes);
        TARN_CloseVorbis(stream);
    }
    // Seconds of audio decoded per second of wall time.
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFileSeconds,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeVorbisThroughTarn);

// The peer: vorbisfile on its own, with the simplest memory callbacks.
struct BareMemory {
    const uint8_t* bytes;
    size_t size;
    size_t position;
};
// Returns whole items, like ReadMemory, but with no overflow checks.
size_t BareRead(void* out, size_t size, size_t count, void* source) {
    auto* memory = static_cast<BareMemory*>(source);
    size_t bytes = size * count;
    if (bytes > memory->size - memory->position) bytes = memory->size - memory->position;
    memcpy(out, memory->bytes + memory->position, bytes);
    memory->position += bytes;
    return size ? bytes / size : 0;
}
int BareSeek(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<BareMemory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? memory->position : memory->size;
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(memory->size)) return -1;
    memory->position = static_cast<size_t>(base + offset);
    return 0;
}
long BareTell(void* source) { return static_cast<long>(static_cast<BareMemory*>(source)->position); }

// Decodes into the same buffer size and stops at the first result that is not positive, with no
// retry on errors.
void BM_DecodeVorbisBare(benchmark::State& state) {
    std::vector<uint8_t> file = Fixture("tone660_stereo_3s.ogg");
    std::vector<char> out(44100 * 4 * 4);
    ov_callbacks callbacks = {BareRead, BareSeek, nullptr, BareTell};
    for (auto _ : state) {
        BareMemory memory = {file.data(), file.size(), 0};
        OggVorbis_File vorbis;
        ov_open_callbacks(&memory, &vorbis, nullptr, 0, callbacks);
        long total = 0, got = 0;
        int section = 0;
        while ((got = ov_read(&vorbis, out.data() + total, static_cast<int>(out.size() - total), 0, 2, 1, &section)) > 0) {
            total += got;
        }
        benchmark::DoNotOptimize(total);
        ov_clear(&vorbis);
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFileSeconds,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeVorbisBare);

}  // namespace

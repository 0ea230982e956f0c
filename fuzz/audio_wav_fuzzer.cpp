// The WAV loader on arbitrary bytes; a loaded sample is then played through one ring fill.
#include <cstdint>
#include <cstring>

#include "audio/tarn/tarn.h"
#include "audio/tarn/tarn_internal.h"
#include "fuzz/audio_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioFuzzSetUp();
    if (size > (1u << 24)) return 0;
    tarnSample* sample = TARN_LoadSample("fuzz", TARN_LOAD_WITHOUT_FILE);
    if (TARN_ReadWav(sample, data, static_cast<int32_t>(size))) {
        tarnVoice voice = {};
        voice.sample = sample;
        voice.looping = true;
        static uint8_t out[44100];
        TARN_ProduceSampleData(&voice, out, sizeof out);
    }
    TARN_FreeSample(sample);
    return 0;
}

// The Ogg Vorbis loader on arbitrary bytes, decoded ahead and as a looping stream.
#include <cstdint>
#include <initializer_list>

#include "audio/tarn/tarn.h"
#include "audio/tarn/tarn_internal.h"
#include "fuzz/audio_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AudioFuzzSetUp();
    // Inputs over 1 MiB are skipped.
    if (size > (1u << 20)) return 0;
    // Each input runs twice: with flags 0 and with TARN_LOAD_STREAM.
    for (int32_t flags : {0, static_cast<int32_t>(TARN_LOAD_STREAM)}) {
        tarnSample* sample = TARN_LoadSample("fuzz.ogg", TARN_LOAD_WITHOUT_FILE);
        // The flags are set before the read, which is handed this sample.
        sample->flags = flags;
        if (TARN_ReadVorbis(sample, data, static_cast<int32_t>(size))) {
            tarnVoice voice = {};
            voice.sample = sample;
            voice.looping = true;
            static uint8_t out[16384];
            TARN_ProduceSampleData(&voice, out, sizeof out);
            // The Vorbis stream is closed here, before the sample is freed.
            TARN_CloseVorbis(voice.stream.vorbis);
        }
        TARN_FreeSample(sample);
    }
    return 0;
}

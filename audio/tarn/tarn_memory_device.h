// A memory implementation of the output seam: buffers are byte arrays whose play cursors move with
// a clock that tests and benchmarks advance. Nothing is heard.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/tarn/tarn_device.h"

class TarnBufferMemory : public TarnBuffer {
public:
    TarnBufferMemory(int32_t channels, int32_t sample_rate, int32_t bytes);
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2) override;
    int32_t Unlock(void*, uint32_t, void*, uint32_t) override;
    int32_t Play(bool looping) override;
    int32_t Stop() override;
    int32_t SetCurrentPosition(uint32_t position) override;
    int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override;
    int32_t SetVolume(int32_t value) override { volume = value; return 0; }
    int32_t SetPan(int32_t value) override { pan = value; return 0; }
    int32_t SetFrequency(uint32_t value) override { frequency = value; return 0; }
    void Release() override;

    // Moves the play cursor by the bytes the buffer plays in the time.
    void Advance(double seconds);

    std::vector<uint8_t> data;
    int32_t channels;
    bool playing = false;
    bool looping = false;
    uint32_t position = 0;
    double position_fraction = 0.0;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency;
    int32_t lock_count = 0;
    bool released = false;
};

class TarnDeviceMemory : public TarnDevice {
public:
    ~TarnDeviceMemory() override;
    int32_t Open() override;
    int32_t SetCooperativeLevel(void*) override { return 0; }
    int32_t SetPrimaryFormat(int32_t sample_rate) override;
    int32_t CreateBuffer(int32_t channels, int32_t sample_rate, int32_t bytes, TarnBuffer** out) override;
    void Close() override;
    bool WantsMixingThread() override { return mixing_thread; }

    // Advances every playing buffer (call with the mixer's lock held or no mixing thread running).
    void AdvanceMilliseconds(double milliseconds);

    std::vector<TarnBufferMemory*> buffers;  // in creation order; released ones stay listed
    int32_t primary_rate = 0;
    bool open = false;
    bool mixing_thread = false;
    int32_t fail_open_code = 0;  // a result Open returns instead of success (tests)
};

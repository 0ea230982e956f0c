/*
 * Implements the device and buffer interface in memory. Each buffer is a byte vector, and Lock
 * hands out pointers into it. A play cursor moves only when AdvanceMilliseconds calls Advance on
 * every buffer the device created. While a buffer plays, its write cursor is reported a fixed lead
 * ahead of the play cursor, which RefillVoice compares against the middle of the ring. The device
 * owns its buffers and deletes them in its destructor; Release only marks a buffer, so it stops
 * moving.
 */
#include "audio/tarn/tarn_memory_device.h"

#include <cstring>

namespace {
// How far the write cursor runs ahead of the play cursor, as a real device's does.
constexpr double kWriteLeadSeconds = 0.010;
}  // namespace

TarnBufferMemory::TarnBufferMemory(int32_t channel_count, int32_t sample_rate, int32_t bytes)
    : data(static_cast<size_t>(bytes), 0), channels(channel_count), frequency(static_cast<uint32_t>(sample_rate)) {}

int32_t TarnBufferMemory::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                               uint32_t* bytes2) {
    uint32_t size = static_cast<uint32_t>(data.size());
    if (offset >= size || bytes > size) return static_cast<int32_t>(0x80070057u);  // invalid parameter
    // A lock that runs past the end wraps to the start. For example, size 100, offset 80 and bytes
    // 50 give 20 bytes at offset 80 and 30 bytes from the start.
    uint32_t first = bytes < size - offset ? bytes : size - offset;
    *part1 = data.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = first < bytes ? data.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    // Only successful locks are counted.
    ++lock_count;
    return 0;
}

int32_t TarnBufferMemory::Unlock(void*, uint32_t, void*, uint32_t) { return 0; }

int32_t TarnBufferMemory::Play(bool loop) {
    playing = true;
    looping = loop;
    return 0;
}

int32_t TarnBufferMemory::Stop() {
    playing = false;
    return 0;
}

int32_t TarnBufferMemory::SetCurrentPosition(uint32_t value) {
    position = value % static_cast<uint32_t>(data.size());
    position_fraction = 0.0;
    return 0;
}

int32_t TarnBufferMemory::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    uint32_t block = static_cast<uint32_t>(channels) * 2u;
    // The lead follows the current frequency, so SetFrequency changes it too: 44100 Hz gives 441
    // frames, which is 1764 bytes in stereo.
    uint32_t lead = static_cast<uint32_t>(frequency * kWriteLeadSeconds) * block;
    uint32_t size = static_cast<uint32_t>(data.size());
    if (play) *play = position;
    if (write) *write = playing ? (position + lead) % size : position;
    return 0;
}

void TarnBufferMemory::Release() { released = true; }

void TarnBufferMemory::Advance(double seconds) {
    if (!playing || released) return;
    uint32_t block = static_cast<uint32_t>(channels) * 2u;
    // Fractional frames carry over between calls, so small steps still add up: 10 ms at 44100 Hz
    // moves exactly 441 frames.
    double frames = seconds * frequency + position_fraction;
    uint64_t whole = static_cast<uint64_t>(frames);
    position_fraction = frames - static_cast<double>(whole);
    uint64_t size = data.size();
    uint64_t next = position + whole * block;
    // A one-shot buffer that reaches its end stops with the cursor back at 0.
    if (!looping && next >= size) {
        position = 0;
        playing = false;
        return;
    }
    position = static_cast<uint32_t>(next % size);
}

int32_t TarnDeviceMemory::Open() {
    // A nonzero fail_open_code makes Open fail with that code and names the failing call, which
    // TARN_Start reports.
    if (fail_open_code) {
        failed_call = "DirectSoundCreate";
        return fail_open_code;
    }
    open = true;
    return 0;
}

int32_t TarnDeviceMemory::SetPrimaryFormat(int32_t sample_rate) {
    primary_rate = sample_rate;
    return 0;
}

int32_t TarnDeviceMemory::CreateBuffer(int32_t channels, int32_t sample_rate, int32_t bytes, TarnBuffer** out) {
    // Creation always succeeds; the device keeps the pointer for advancing and deletion.
    auto* buffer = new TarnBufferMemory(channels, sample_rate, bytes);
    buffers.push_back(buffer);
    *out = buffer;
    return 0;
}

void TarnDeviceMemory::Close() { open = false; }

TarnDeviceMemory::~TarnDeviceMemory() {
    for (TarnBufferMemory* buffer : buffers) delete buffer;
}

void TarnDeviceMemory::AdvanceMilliseconds(double milliseconds) {
    for (TarnBufferMemory* buffer : buffers) buffer->Advance(milliseconds / 1000.0);
}

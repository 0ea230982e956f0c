// The seam between the TARN mixer and the sound output: the few DirectSound object and buffer
// operations the mixer uses. The Windows build implements them with DirectSound; tests and
// benchmarks use a memory implementation whose clock they advance.
//
// Every operation returns 0 on success or the failing call's result code (a DirectSound HRESULT).
#pragma once

#include <cstdint>

class TarnBuffer {
public:
    virtual ~TarnBuffer() = default;
    // Locks bytes from offset; the region may wrap, giving a second part (null when it does not).
    virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                         uint32_t* bytes2) = 0;
    virtual int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;
    virtual int32_t Play(bool looping) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t SetCurrentPosition(uint32_t position) = 0;
    virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
    virtual int32_t SetVolume(int32_t hundredths_of_decibel) = 0;  // -10000..0
    virtual int32_t SetPan(int32_t pan) = 0;                       // -10000..10000
    virtual int32_t SetFrequency(uint32_t hertz) = 0;
    virtual void Release() = 0;  // gives the buffer back; the object is not used afterwards
};

class TarnDevice {
public:
    virtual ~TarnDevice() = default;
    // Loads the output library and creates the device object on the default device.
    virtual int32_t Open() = 0;
    virtual int32_t SetCooperativeLevel(void* window) = 0;
    // Creates the primary buffer, sets its format (PCM, stereo, 16 bits, the rate) and releases it.
    virtual int32_t SetPrimaryFormat(int32_t sample_rate) = 0;
    // A secondary 16-bit PCM buffer with volume, pan and frequency control.
    virtual int32_t CreateBuffer(int32_t channels, int32_t sample_rate, int32_t bytes, TarnBuffer** out) = 0;
    // Releases the device object and unloads the output library.
    virtual void Close() = 0;
    // Whether the mixer runs its own thread; the memory device lets tests drive every tick.
    virtual bool WantsMixingThread() { return true; }

    const char* failed_call = "";  // name of the call behind the last error
};

// The platform's output device (DirectSound on Windows), or null where there is none. Hands over
// the device TARN_PrepareDevice began to open, if there is one.
TarnDevice* TARN_CreatePlatformDevice();

// Begins opening the platform's output device on a thread of its own. Loading the output library
// and finding the default device take tens of milliseconds (more under Wine, where every sound
// server is tried in turn), and the engine starts sound only after its window: begun before the
// window, the opening overlaps the window's creation. The next TARN_CreatePlatformDevice hands
// this device over, and its Open() waits for the thread and returns what opening gave. Does
// nothing where the platform has no such device, or when a device is already being prepared.
void TARN_PrepareDevice();
// Closes a prepared device that nothing took (sound was turned off, or start-up ended early).
void TARN_DiscardPreparedDevice();

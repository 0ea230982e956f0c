// The mixer's output on an SDL audio device (the native runtime): the secondary buffers the mixer
// fills are mixed into the device's callback with DirectSound's volume, pan and frequency
// mappings, and their play cursors move with what the device consumed.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/tarn/tarn_device.h"

namespace {

// Returned by Lock, CreateBuffer and the setters when an argument is out of range, and by Open and
// SetPrimaryFormat when an SDL call fails; failed_call names that call.
constexpr int32_t kInvalidParameter = static_cast<int32_t>(0x80070057u);
constexpr int32_t kFailure = static_cast<int32_t>(0x80004005u);
// How far the write cursor runs ahead of the play cursor: the device takes data in blocks.
constexpr double kWriteLeadSeconds = 0.010;

// Hundredths of a decibel (-10000..0) as an amplitude factor; -10000 is silence.
float Amplitude(int32_t hundredths) {
    // A gain of hundredths/2000 as a power of ten, so 20 dB is a factor of ten: -2000 gives 0.1,
    // and -600 gives about 0.501.
    if (hundredths <= -10000) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

class TarnDeviceSdl;

// Holds 16-bit interleaved frames in data_. The setters change the fields under the device lock,
// and the audio callback reads them through MixInto. Lock hands out pointers into data_ itself, so
// writes through them land in the ring without taking the device lock.
class TarnBufferSdl : public TarnBuffer {
public:
    TarnBufferSdl(TarnDeviceSdl* device, int32_t channels, int32_t sample_rate, int32_t bytes)
        : device_(device), data_(static_cast<size_t>(bytes), 0), channels_(channels),
          frequency_(static_cast<uint32_t>(sample_rate)) {}

    // A request that runs past the end is split. With size 8000, offset 7000 and bytes 2000, part1
    // is 1000 bytes at offset 7000 and part2 is 1000 bytes at the start. bytes may equal size, but
    // not exceed it.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2) override {
        uint32_t size = static_cast<uint32_t>(data_.size());
        if (!part1 || !bytes1 || offset >= size || bytes > size) return kInvalidParameter;
        uint32_t first = std::min(bytes, size - offset);
        *part1 = data_.data() + offset;
        *bytes1 = first;
        if (part2) *part2 = first < bytes ? data_.data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        return 0;
    }
    // Lock returned the buffer's own memory, so there is nothing to copy back.
    int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return 0; }
    int32_t Play(bool looping) override;
    int32_t Stop() override;
    int32_t SetCurrentPosition(uint32_t position) override;
    int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override;
    int32_t SetVolume(int32_t value) override;
    int32_t SetPan(int32_t value) override;
    int32_t SetFrequency(uint32_t hertz) override;
    void Release() override;

    // Adds frames of this buffer to the device's stereo mix (the device is locked).
    void MixInto(int32_t* mix, int frames, int device_rate);

private:
    // Assumes 2-byte samples, so a trailing partial frame is not counted.
    uint32_t Frames() const { return static_cast<uint32_t>(data_.size() / (channels_ * 2)); }

    TarnDeviceSdl* device_;
    std::vector<uint8_t> data_;
    int32_t channels_;
    uint32_t frequency_;
    bool playing_ = false;
    bool looping_ = false;
    // Kept as a fraction so a resampling step such as 0.5 adds up across callbacks.
    double position_ = 0.0;  // in frames
    int32_t volume_ = 0;
    int32_t pan_ = 0;
};

// Owns the SDL device and every buffer it creates. The callback runs on SDL's audio thread and
// walks buffers_, so every change to buffers_ or to buffer state goes through Guard. Buffers may
// be created before SetPrimaryFormat; Guard then locks nothing.
class TarnDeviceSdl : public TarnDevice {
public:
    // Deletes the buffers still listed, so pointers handed out earlier dangle afterwards.
    ~TarnDeviceSdl() override { Close(); }

    // Only starts SDL audio; the device itself is opened by SetPrimaryFormat.
    int32_t Open() override {
        failed_call = "SDL_InitSubSystem";
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kFailure;
        subsystem_ = true;
        return 0;
    }
    int32_t SetCooperativeLevel(void*) override { return 0; }
    // Asks for 16-bit stereo with 1024-frame blocks; a rate of zero or less falls back to 44100.
    // With no changes allowed, SDL converts internally to this format.
    int32_t SetPrimaryFormat(int32_t sample_rate) override {
        SDL_AudioSpec wanted = {};
        wanted.freq = sample_rate > 0 ? sample_rate : 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = Callback;
        wanted.userdata = this;
        failed_call = "SDL_OpenAudioDevice";
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, 0);
        if (device_ == 0) return kFailure;
        // Sized for one block of two channels; Callback grows it if SDL asks for more.
        mix_.assign(static_cast<size_t>(spec_.samples) * 2, 0);
        // Unpausing starts the callbacks, which from here run at the same time as this thread.
        SDL_PauseAudioDevice(device_, 0);
        return 0;
    }
    int32_t CreateBuffer(int32_t channels, int32_t sample_rate, int32_t bytes, TarnBuffer** out) override {
        failed_call = "CreateSoundBuffer";
        // A buffer must hold at least one frame: 2 bytes mono, 4 stereo.
        if (!out || (channels != 1 && channels != 2) || bytes < channels * 2 || sample_rate <= 0) {
            return kInvalidParameter;
        }
        auto* buffer = new TarnBufferSdl(this, channels, sample_rate, bytes);
        Guard guard(device_);
        buffers_.push_back(buffer);
        *out = buffer;
        return 0;
    }
    // The device is closed before the buffers are deleted, so no callback can still be reading
    // them. Resetting device_ and subsystem_ makes a second Close do nothing.
    void Close() override {
        if (device_) SDL_CloseAudioDevice(device_);
        device_ = 0;
        for (TarnBufferSdl* buffer : buffers_) delete buffer;
        buffers_.clear();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }

    // Called by Release before the delete, so the callback never sees a freed buffer.
    void Forget(TarnBufferSdl* buffer) {
        Guard guard(device_);
        buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
    }
    SDL_AudioDeviceID id() const { return device_; }

    // Holds the device's lock: the callback does not run meanwhile.
    struct Guard {
        // An id of 0 skips locking, for calls made before a device is open or after Close.
        explicit Guard(SDL_AudioDeviceID id) : id(id) {
            if (id) SDL_LockAudioDevice(id);
        }
        ~Guard() {
            if (id) SDL_UnlockAudioDevice(id);
        }
        SDL_AudioDeviceID id;
    };

private:
    // Runs with SDL's device lock held. length is in bytes at 4 per stereo frame, so 4096 bytes
    // gives 1024 frames and 2048 mix slots. Buffers are summed in 32 bits and clamped at the end,
    // so loud sums saturate instead of wrapping.
    static void SDLCALL Callback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<TarnDeviceSdl*>(user);
        int frames = length / 4;
        // Grows only when SDL asks for more frames than mix_ holds.
        if (static_cast<int>(self->mix_.size()) < frames * 2) self->mix_.assign(static_cast<size_t>(frames) * 2, 0);
        std::fill(self->mix_.begin(), self->mix_.begin() + frames * 2, 0);
        for (TarnBufferSdl* buffer : self->buffers_) buffer->MixInto(self->mix_.data(), frames, self->spec_.freq);
        auto* out = reinterpret_cast<int16_t*>(stream);
        for (int i = 0; i < frames * 2; ++i) {
            out[i] = static_cast<int16_t>(std::clamp(self->mix_[i], -32768, 32767));
        }
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_ = {};
    bool subsystem_ = false;
    std::vector<TarnBufferSdl*> buffers_;
    std::vector<int32_t> mix_;
};

// Does not rewind: playback resumes at position_.
int32_t TarnBufferSdl::Play(bool looping) {
    TarnDeviceSdl::Guard guard(device_->id());
    playing_ = true;
    looping_ = looping;
    return 0;
}

// Keeps position_, so a later Play continues where it stopped.
int32_t TarnBufferSdl::Stop() {
    TarnDeviceSdl::Guard guard(device_->id());
    playing_ = false;
    return 0;
}

int32_t TarnBufferSdl::SetCurrentPosition(uint32_t position) {
    TarnDeviceSdl::Guard guard(device_->id());
    // The byte offset wraps at the ring size and is then cut down to a whole frame. With stereo
    // and 8000 bytes, 9003 becomes 1003 and then frame 250.
    position_ = static_cast<double>((position % data_.size()) / (channels_ * 2));
    return 0;
}

int32_t TarnBufferSdl::GetCurrentPosition(uint32_t* play, uint32_t* write) {
    TarnDeviceSdl::Guard guard(device_->id());
    uint32_t block = static_cast<uint32_t>(channels_) * 2u;
    uint32_t size = static_cast<uint32_t>(data_.size());
    // The modulo keeps the cursor inside the ring when position_ has just reached the frame count.
    uint32_t at = static_cast<uint32_t>(position_) * block % size;
    // The write cursor leads by 10 ms of whole frames at the current frequency. At 44100 Hz stereo
    // that is 441 frames, or 1764 bytes. A stopped buffer reports write equal to play.
    uint32_t lead = static_cast<uint32_t>(frequency_ * kWriteLeadSeconds) * block;
    if (play) *play = at;
    if (write) *write = playing_ ? (at + lead) % size : at;
    return 0;
}

int32_t TarnBufferSdl::SetVolume(int32_t value) {
    // Checked before taking the lock, so a rejected value leaves the buffer unchanged.
    if (value < -10000 || value > 0) return kInvalidParameter;
    TarnDeviceSdl::Guard guard(device_->id());
    volume_ = value;
    return 0;
}

int32_t TarnBufferSdl::SetPan(int32_t value) {
    if (value < -10000 || value > 10000) return kInvalidParameter;
    TarnDeviceSdl::Guard guard(device_->id());
    pan_ = value;
    return 0;
}

int32_t TarnBufferSdl::SetFrequency(uint32_t hertz) {
    if (hertz < 100 || hertz > 200000) return kInvalidParameter;
    TarnDeviceSdl::Guard guard(device_->id());
    frequency_ = hertz;
    return 0;
}

// After this call the pointer is invalid.
void TarnBufferSdl::Release() {
    device_->Forget(this);
    delete this;
}

// Linear interpolation between neighbouring frames; a looping buffer wraps, a one-shot buffer stops
// at its end with the cursor back at the start, as a DirectSound buffer does.
void TarnBufferSdl::MixInto(int32_t* mix, int frames, int device_rate) {
    // Positive pan attenuates the left side and negative pan the right; pan 600 leaves the left at
    // about half amplitude. step is the source frames per output frame: a 22050 Hz buffer on a
    // 44100 Hz device gives 0.5.
    if (!playing_ || device_rate <= 0) return;
    const float volume = Amplitude(volume_);
    const float left_gain = volume * (pan_ > 0 ? Amplitude(-pan_) : 1.0f);
    const float right_gain = volume * (pan_ < 0 ? Amplitude(pan_) : 1.0f);
    const double step = static_cast<double>(frequency_) / device_rate;
    const auto* samples = reinterpret_cast<const int16_t*>(data_.data());
    const uint32_t count = Frames();
    for (int i = 0; i < frames; ++i) {
        uint32_t at = static_cast<uint32_t>(position_);
        if (at >= count) {
            // A one-shot buffer leaves the rest of this callback's frames untouched.
            if (!looping_) {
                playing_ = false;
                position_ = 0.0;
                return;
            }
            // Subtracting the count keeps the fraction: with 1000 frames, 1000.4 becomes 0.4.
            position_ -= count;
            at = static_cast<uint32_t>(position_);
        }
        // At the last frame, a looping buffer interpolates toward frame 0, and a one-shot buffer
        // toward itself.
        uint32_t next = at + 1 < count ? at + 1 : (looping_ ? 0 : at);
        float t = static_cast<float>(position_ - at);
        float left, right;
        if (channels_ == 1) {
            // Mono data goes to both sides before the gains.
            left = right = samples[at] + (samples[next] - samples[at]) * t;
        } else {
            left = samples[at * 2] + (samples[next * 2] - samples[at * 2]) * t;
            right = samples[at * 2 + 1] + (samples[next * 2 + 1] - samples[at * 2 + 1]) * t;
        }
        mix[i * 2] += static_cast<int32_t>(std::lround(left * left_gain));
        mix[i * 2 + 1] += static_cast<int32_t>(std::lround(right * right_gain));
        position_ += step;
    }
}

}  // namespace

// The caller owns the returned device.
TarnDevice* TARN_CreatePlatformDevice() { return new TarnDeviceSdl; }
// SDL opens its audio device quickly enough that there is nothing to overlap.
void TARN_PrepareDevice() {}
// Nothing is prepared, so there is nothing to discard.
void TARN_DiscardPreparedDevice() {}

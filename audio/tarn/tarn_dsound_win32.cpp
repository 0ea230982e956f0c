// The DirectSound output of the TARN mixer. DirectSound is loaded at run time, so the engine still
// starts (silent) on a machine without it.
#include <windows.h>

#include <mmreg.h>
#include <dsound.h>

#include "audio/tarn/tarn_device.h"
#include "system/system.h"

// The mixer's error table holds these values without the Windows headers.
static_assert(static_cast<uint32_t>(DSERR_ALLOCATED) == 0x8878000Au, "DirectSound result code");
// A changed header value fails the build here instead of giving the wrong text.
static_assert(static_cast<uint32_t>(DSERR_CONTROLUNAVAIL) == 0x8878001Eu, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_INVALIDCALL) == 0x88780032u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_PRIOLEVELNEEDED) == 0x88780046u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_BADFORMAT) == 0x88780064u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_NODRIVER) == 0x88780078u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_BUFFERLOST) == 0x88780096u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_OUTOFMEMORY) == 0x8007000Eu, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_INVALIDPARAM) == 0x80070057u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_UNSUPPORTED) == 0x80004001u, "DirectSound result code");
static_assert(static_cast<uint32_t>(DSERR_NOINTERFACE) == 0x80004002u, "DirectSound result code");

namespace {

using DirectSoundCreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

// The block is one frame of 16-bit samples. Example: stereo at 44100 Hz gives 4 bytes per block
// and 176400 bytes per second.
WAVEFORMATEX PcmFormat(int32_t channels, int32_t sample_rate) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(sample_rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return format;
}

// Owns one DirectSound buffer; Release gives the buffer back and deletes this wrapper too.
class TarnBufferDirectSound : public TarnBuffer {
public:
    explicit TarnBufferDirectSound(IDirectSoundBuffer* buffer) : buffer_(buffer) {}
    int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                 uint32_t* bytes2) override {
        DWORD size1 = 0, size2 = 0;
        // With flags 0, exactly bytes bytes from offset are locked; the sizes pass through DWORD
        // locals, and bytes2 may be null.
        HRESULT result = buffer_->Lock(offset, bytes, part1, &size1, part2, &size2, 0);
        *bytes1 = size1;
        if (bytes2) *bytes2 = size2;
        return static_cast<int32_t>(result);
    }
    int32_t Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) override {
        return static_cast<int32_t>(buffer_->Unlock(part1, bytes1, part2, bytes2));
    }
    int32_t Play(bool looping) override {
        // Playback starts wherever the play cursor stands; with looping, the whole buffer repeats,
        // which the ring of two halves relies on.
        return static_cast<int32_t>(buffer_->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
    }
    int32_t Stop() override { return static_cast<int32_t>(buffer_->Stop()); }
    int32_t SetCurrentPosition(uint32_t position) override {
        return static_cast<int32_t>(buffer_->SetCurrentPosition(position));
    }
    int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
        DWORD play_position = 0, write_position = 0;
        HRESULT result = buffer_->GetCurrentPosition(&play_position, &write_position);
        if (play) *play = play_position;
        if (write) *write = write_position;
        return static_cast<int32_t>(result);
    }
    int32_t SetVolume(int32_t value) override { return static_cast<int32_t>(buffer_->SetVolume(value)); }
    int32_t SetPan(int32_t value) override { return static_cast<int32_t>(buffer_->SetPan(value)); }
    int32_t SetFrequency(uint32_t value) override { return static_cast<int32_t>(buffer_->SetFrequency(value)); }
    void Release() override {
        buffer_->Release();
        // The object is gone after this line, so callers must drop their pointer.
        delete this;
    }

private:
    IDirectSoundBuffer* buffer_;
};

// Opens either at once in Open or ahead of time on a thread through OpenAhead. A non-null opener_
// marks an opening still in flight, and both Open and Close wait for it before touching sound_ or
// library_.
class TarnDeviceDirectSound : public TarnDevice {
public:
    int32_t Open() override {
        // After OpenAhead, Open only waits and returns what the thread got, so the library is
        // never loaded twice.
        if (opener_) return FinishOpeningAhead();
        return OpenNow();
    }
    // Starts OpenNow on a thread of its own; false when no thread could be started.
    bool OpenAhead() {
        // The thread uses this object, which stays alive until Open, Close or the destructor has
        // waited for the thread.
        opener_ = sys::StartJoinableThread(OpenThread, this);
        return opener_ != nullptr;
    }
    int32_t SetCooperativeLevel(void* window) override {
        // Setting the primary buffer's format needs the priority level.
        return static_cast<int32_t>(sound_->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_PRIORITY));
    }
    int32_t SetPrimaryFormat(int32_t sample_rate) override {
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* primary = nullptr;
        // failed_call names each step before it runs, so on failure it names the call that failed;
        // after success it still holds the last step.
        failed_call = "CreateSoundBuffer";
        HRESULT result = sound_->CreateSoundBuffer(&description, &primary, nullptr);
        if (FAILED(result)) return static_cast<int32_t>(result);
        WAVEFORMATEX format = PcmFormat(2, sample_rate);
        failed_call = "SetFormat";
        result = primary->SetFormat(&format);
        // The primary buffer is released whether or not SetFormat succeeded; only the format call
        // was needed from it.
        primary->Release();
        return static_cast<int32_t>(result);
    }
    int32_t CreateBuffer(int32_t channels, int32_t sample_rate, int32_t bytes, TarnBuffer** out) override {
        WAVEFORMATEX format = PcmFormat(channels, sample_rate);
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        // The pan, volume and frequency controls carry TARN's mappings. With global focus, the
        // buffers keep sounding when the window loses focus, and the second form of the position
        // call gives the more accurate play cursor.
        description.dwFlags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE |
                              DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
        description.dwBufferBytes = static_cast<DWORD>(bytes);
        description.lpwfxFormat = &format;
        IDirectSoundBuffer* buffer = nullptr;
        HRESULT result = sound_->CreateSoundBuffer(&description, &buffer, nullptr);
        if (FAILED(result)) return static_cast<int32_t>(result);
        *out = new TarnBufferDirectSound(buffer);
        return 0;
    }
    void Close() override {
        // Waiting first lets the thread finish writing sound_ and library_ before they are
        // released.
        if (opener_) FinishOpeningAhead();
        if (sound_) sound_->Release();
        sound_ = nullptr;
        if (library_) FreeLibrary(library_);
        library_ = nullptr;
    }
    // Close clears its pointers, so it can run again here; deleting a prepared device therefore
    // waits for its thread.
    ~TarnDeviceDirectSound() override { Close(); }

private:
    // Loads the library and creates the DirectSound object on the default device. The object has
    // no tie to the thread that created it: the mixing thread already uses its buffers.
    int32_t OpenNow() {
        library_ = LoadLibraryA("DSOUND.DLL");
        if (!library_) {
            failed_call = "LoadLibrary DSOUND.DLL";
            // The Win32 error code comes back as an HRESULT, like every other failure.
            return static_cast<int32_t>(HRESULT_FROM_WIN32(GetLastError()));
        }
        auto create = reinterpret_cast<DirectSoundCreateFunction>(
            reinterpret_cast<void*>(GetProcAddress(library_, "DirectSoundCreate")));
        failed_call = "DirectSoundCreate";
        if (!create) return static_cast<int32_t>(HRESULT_FROM_WIN32(GetLastError()));
        // A null GUID selects the default output device.
        return static_cast<int32_t>(create(nullptr, &sound_, nullptr));
    }
    static void OpenThread(void* device) {
        auto* self = static_cast<TarnDeviceDirectSound*>(device);
        // The result waits here for FinishOpeningAhead.
        self->open_result_ = self->OpenNow();
    }
    int32_t FinishOpeningAhead() {
        sys::WaitForThread(opener_);
        opener_ = nullptr;
        return open_result_;
    }

    HMODULE library_ = nullptr;
    IDirectSound* sound_ = nullptr;
    void* opener_ = nullptr;  // the thread of OpenAhead until Open or Close waits for it
    int32_t open_result_ = 0;
};

// At most one is held, because TARN_PrepareDevice returns early while it is set.
TarnDeviceDirectSound* prepared_device = nullptr;  // begun by TARN_PrepareDevice, not yet handed over

}  // namespace

TarnDevice* TARN_CreatePlatformDevice() {
    TarnDevice* device = prepared_device;
    prepared_device = nullptr;
    // Hands over the prepared device, which may still be opening; otherwise a new unopened device
    // whose Open does the work.
    return device ? device : new TarnDeviceDirectSound;
}

void TARN_PrepareDevice() {
    if (prepared_device) return;
    prepared_device = new TarnDeviceDirectSound;
    // If no thread could start, the device is deleted, and the later start creates and opens one
    // directly.
    if (!prepared_device->OpenAhead()) TARN_DiscardPreparedDevice();  // the start opens it instead
}

void TARN_DiscardPreparedDevice() {
    // Deleting null does nothing, so discarding with nothing prepared is harmless.
    delete prepared_device;  // the destructor waits for the opening and closes what it opened
    prepared_device = nullptr;
}

// The engine's sound implementation on the TARN library.
#pragma once

#include "audio/sound_implementation.h"

class TarnDevice;

class SoundImpTARN : public SoundImplementation {
public:
    const char* GetName() override { return "Vostel Tarnhollow"; }
    bool Initialize(ovEngineContext* context, const ovParameters* parameters) override;
    bool WindowChanged(ovEngineContext* context) override;
    void Shutdown() override;
    bool LoadSound(ovSound* sound, const char* file_name) override;
    void FreeSound(ovSound* sound) override;
    void SetMasterVolume(float volume) override;
    int32_t PlaySoundSimple(ovSound* sound, float volume, float pan, float pitch) override;
    int32_t PlaySound(ovSound* sound, float volume, float pan, float pitch, bool looping) override;
    void StopVoice(int32_t voice) override;
    void SetVoicePan(int32_t voice, float pan) override;
    void SetVoiceVolume(int32_t voice, float volume) override;
    void SetVoicePaused(int32_t voice, bool paused) override;
    void SetVoiceLooping(int32_t voice, bool looping) override;
    void SetVoicePitch(int32_t voice, float pitch) override;
    bool IsVoicePlaying(int32_t voice) override;
    void PlayMusic(ovSound* sound, float volume) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;
    void SetMusicVolume(float volume) override;
    void SoundReserved(int32_t) override {}
    void FrameStarted() override {}
    void FrameEnded() override {}

    int32_t MusicVoice() const { return music_voice_; }

private:
    int32_t music_voice_ = 0;
};

// The one mixer object, created at first use.
SoundImplementation* OVI_TarnSoundImplementation();
// Where the mixer gets its output device; tests install a memory device (null restores the
// platform's device).
void OVI_SetTarnDeviceFactory(TarnDevice* (*factory)());
// Begins opening the platform's device ahead of Initialize (nothing while a factory is installed),
// and closes such a device when Initialize will not come.
void OVI_PrepareTarnDevice();
void OVI_DiscardPreparedTarnDevice();

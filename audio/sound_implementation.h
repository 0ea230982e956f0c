// The boundary between the engine's sound front end (registry, channels, music) and a mixer.
// The order of the virtual operations is fixed: it is the layout every implementation fills.
#pragma once

#include <cstdint>

#include "orvek.h"

struct ovEngineContext;

// A voice is the implementation's id of one playing instance; 0 means none.
class SoundImplementation {
public:
    virtual ~SoundImplementation() = default;
    virtual const char* GetName() = 0;
    virtual bool Initialize(ovEngineContext* context, const ovParameters* parameters) = 0;
    virtual bool WindowChanged(ovEngineContext* context);
    virtual void Shutdown() = 0;
    virtual bool LoadSound(ovSound* sound, const char* file_name) = 0;
    virtual void FreeSound(ovSound* sound) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual int32_t PlaySoundSimple(ovSound* sound, float volume, float pan, float pitch) = 0;
    virtual int32_t PlaySound(ovSound* sound, float volume, float pan, float pitch, bool looping);
    virtual void StopVoice(int32_t voice) = 0;
    virtual void SetVoicePan(int32_t voice, float pan) = 0;
    virtual void SetVoiceVolume(int32_t voice, float volume) = 0;
    virtual void SetVoicePaused(int32_t voice, bool paused) = 0;
    virtual void SetVoiceLooping(int32_t voice, bool looping) = 0;
    virtual void SetVoicePitch(int32_t voice, float pitch) = 0;
    virtual bool IsVoicePlaying(int32_t voice) = 0;
    // Retired operations keep their places so that the slots after them stay where they were.
    virtual int32_t DeprecatedA(int32_t, int32_t, int32_t);
    virtual void PlayMusic(ovSound* sound, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual int32_t DeprecatedB(int32_t);
    virtual int32_t DeprecatedC(int32_t, int32_t);
    virtual int32_t DeprecatedD();
    virtual int32_t DeprecatedE(int32_t, int32_t);
    virtual int32_t DeprecatedF(int32_t);
    virtual int32_t DeprecatedG(int32_t, int32_t, int32_t);
    virtual int32_t DeprecatedH(int32_t, int32_t);
    virtual void PauseMusic(bool paused) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SoundReserved(int32_t) = 0;  // never called; holds its place in the layout
    virtual void FrameStarted() = 0;
    virtual void FrameEnded() = 0;
};

// The silent implementation: accepts every sound and plays none of them.
class SoundImplementationNull : public SoundImplementation {
public:
    const char* GetName() override { return "SoundImp Null"; }
    bool Initialize(ovEngineContext*, const ovParameters*) override { return true; }
    bool WindowChanged(ovEngineContext*) override { return true; }
    void Shutdown() override {}
    bool LoadSound(ovSound*, const char*) override { return true; }
    void FreeSound(ovSound*) override {}
    void SetMasterVolume(float) override {}
    int32_t PlaySoundSimple(ovSound*, float, float, float) override { return 0; }
    void StopVoice(int32_t) override {}
    void SetVoicePan(int32_t, float) override {}
    void SetVoiceVolume(int32_t, float) override {}
    void SetVoicePaused(int32_t, bool) override {}
    void SetVoiceLooping(int32_t, bool) override {}
    void SetVoicePitch(int32_t, float) override {}
    bool IsVoicePlaying(int32_t) override { return false; }
    void PlayMusic(ovSound*, float) override {}
    void StopMusic() override {}
    void PauseMusic(bool) override {}
    void SetMusicVolume(float) override {}
    void SoundReserved(int32_t) override {}
    void FrameStarted() override {}
    void FrameEnded() override {}
};

// The one silent instance, used whenever no mixer runs.
SoundImplementation* OVI_NullSoundImplementation();

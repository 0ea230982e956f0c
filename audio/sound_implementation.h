// The boundary between the engine's sound front end (registry, channels, music) and a mixer.
// The order of the virtual operations is fixed: it is the layout every implementation fills, each
// operation with the calling convention OV_METHOD.
#pragma once

#include <cstdint>

#include "orvek.h"

struct ovEngineContext;

// A voice is the implementation's id of one playing instance; 0 means none.
class SoundImplementation {
public:
    virtual ~SoundImplementation() = default;
    virtual const char* OV_METHOD GetName() = 0;
    virtual bool OV_METHOD Initialize(ovEngineContext* context, const ovParameters* parameters) = 0;
    virtual bool OV_METHOD WindowChanged(ovEngineContext* context);
    virtual void OV_METHOD Shutdown() = 0;
    virtual bool OV_METHOD LoadSound(ovSound* sound, const char* file_name) = 0;
    virtual void OV_METHOD FreeSound(ovSound* sound) = 0;
    virtual void OV_METHOD SetMasterVolume(float volume) = 0;
    virtual int32_t OV_METHOD PlaySoundSimple(ovSound* sound, float volume, float pan, float pitch) = 0;
    virtual int32_t OV_METHOD PlaySound(ovSound* sound, float volume, float pan, float pitch, bool looping);
    virtual void OV_METHOD StopVoice(int32_t voice) = 0;
    virtual void OV_METHOD SetVoicePan(int32_t voice, float pan) = 0;
    virtual void OV_METHOD SetVoiceVolume(int32_t voice, float volume) = 0;
    virtual void OV_METHOD SetVoicePaused(int32_t voice, bool paused) = 0;
    virtual void OV_METHOD SetVoiceLooping(int32_t voice, bool looping) = 0;
    virtual void OV_METHOD SetVoicePitch(int32_t voice, float pitch) = 0;
    virtual bool OV_METHOD IsVoicePlaying(int32_t voice) = 0;
    // Retired operations keep their places so that the slots after them stay where they were.
    virtual int32_t OV_METHOD DeprecatedA(int32_t, int32_t, int32_t);
    virtual void OV_METHOD PlayMusic(ovSound* sound, float volume) = 0;
    virtual void OV_METHOD StopMusic() = 0;
    virtual int32_t OV_METHOD DeprecatedB(int32_t);
    virtual int32_t OV_METHOD DeprecatedC(int32_t, int32_t);
    virtual int32_t OV_METHOD DeprecatedD();
    virtual int32_t OV_METHOD DeprecatedE(int32_t, int32_t);
    virtual int32_t OV_METHOD DeprecatedF(int32_t);
    virtual int32_t OV_METHOD DeprecatedG(int32_t, int32_t, int32_t);
    virtual int32_t OV_METHOD DeprecatedH(int32_t, int32_t);
    virtual void OV_METHOD PauseMusic(bool paused) = 0;
    virtual void OV_METHOD SetMusicVolume(float volume) = 0;
    virtual void OV_METHOD SoundReserved(int32_t) = 0;  // never called; holds its place in the layout
    virtual void OV_METHOD FrameStarted() = 0;
    virtual void OV_METHOD FrameEnded() = 0;
};

// The silent implementation: accepts every sound and plays none of them.
class SoundImpNull : public SoundImplementation {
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

// The sound implementation in use: the mixer, the silent one, or null before start and after
// shutdown.
struct ovAudioState {
    SoundImplementation* implementation;
};

extern ovAudioState ovAudio;
// No sound implementation (engine start-up).
void OVI_ResetAudioState();

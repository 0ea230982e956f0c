/*
 * Supplies the shared body of the looping PlaySound, the stubs for the retired slots, the single
 * silent implementation and the global holding the implementation in use. PlaySound is built from
 * PlaySoundSimple followed by SetVoiceLooping, so an implementation that only plays one-shot
 * voices still supports looping. Every retired slot answers 555, and all but DeprecatedB also
 * raise a warning popup.
 */
#include "audio/sound_implementation.h"

#include "base/engine.h"

ovAudioState ovAudio;

void OVI_ResetAudioState() { ovAudio.implementation = nullptr; }

namespace {

constexpr int32_t kDeprecatedResult = 555;

int32_t ReportDeprecated() {
    ov->ShowPopup(OV_LOG_WARNING, "Calling deprecated Sound Imp method!");
    return kDeprecatedResult;
}

// Has static storage, so the pointer handed out by OVI_NullSoundImplementation stays valid for the
// whole program.
SoundImpNull null_implementation;

}  // namespace

bool SoundImplementation::WindowChanged(ovEngineContext*) { return true; }

int32_t SoundImplementation::PlaySound(ovSound* sound, float volume, float pan, float pitch, bool looping) {
    int32_t voice = PlaySoundSimple(sound, volume, pan, pitch);
    if (looping) SetVoiceLooping(voice, true);
    return voice;
}

int32_t SoundImplementation::DeprecatedA(int32_t, int32_t, int32_t) { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedB(int32_t) { return kDeprecatedResult; }
int32_t SoundImplementation::DeprecatedC(int32_t, int32_t) { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedD() { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedE(int32_t, int32_t) { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedF(int32_t) { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedG(int32_t, int32_t, int32_t) { return ReportDeprecated(); }
int32_t SoundImplementation::DeprecatedH(int32_t, int32_t) { return ReportDeprecated(); }

SoundImplementation* OVI_NullSoundImplementation() { return &null_implementation; }

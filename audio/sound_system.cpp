// Start-up, the per-frame update and shutdown of sound; choosing between the mixer and the silent
// implementation; the master volume.
#include "audio/sound_implementation.h"
#include "audio/sound_internal.h"
#include "audio/tarn/sound_imp_tarn.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "base/frame_clock.h"
#include "base/subsystem_hooks.h"

namespace {

SoundImplementation* mixer_override = nullptr;

SoundImplementation* Mixer() {
    if (mixer_override) return mixer_override;
    return OVI_TarnSoundImplementation();  // created once, reused by every re-initialisation
}

// The configured name of the sound library; the built-in mixer is used whatever it says.
const char* SoundLibraryName() { return ovEngine.developer_mode ? "STATIC" : "si_tarn.dll"; }

}  // namespace

SoundImplementation* OVI_SoundImp() { return ovAudio.implementation ? ovAudio.implementation : OVI_NullSoundImplementation(); }

bool OVI_SoundDisabled() {
    const ovProgramDescriptor* descriptor = ovEngine.active_descriptor;
    return descriptor && descriptor->parameters.no_sound;
}

void OVI_SetSoundMixer(SoundImplementation* mixer) { mixer_override = mixer; }

// Under Wine the output's opening alone (the library, then each sound server tried in turn) took
// about as long as creating the window, which comes before the sound's start; begun here, the two
// overlap. The mixer's start takes the device over as if it had opened it itself.
void OVI_PrepareSound() {
    if (OVI_SoundDisabled() || mixer_override) return;
    OVI_PrepareTarnDevice();
}

void OVI_ChooseSoundImplementation() {
    if (ovAudio.implementation) {
        OVI_FreeAllLoadedSounds(ovAudio.implementation);
        ovAudio.implementation->Shutdown();
    }
    OVI_ClearChannels();
    OVI_ResetMusic();
    const ovProgramDescriptor* descriptor = ovEngine.active_descriptor;
    if (descriptor && descriptor->parameters.no_sound) {
        ov->LogLevel(OV_LOG_SYSTEM, "Sounds disabled. Null Sound Implementation in use.");
        OVI_DiscardPreparedTarnDevice();
        ovAudio.implementation = OVI_NullSoundImplementation();
        return;
    }
    ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation Library: '%s'", SoundLibraryName());
    SoundImplementation* mixer = Mixer();
    if (mixer && mixer->Initialize(&ovEngine.context, &ovEngine.current)) {
        ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation initialized.");
        ovAudio.implementation = mixer;
    } else {
        ov->LogLevel(OV_LOG_WARNING, "No Sound Implementation available.");
        ovAudio.implementation = OVI_NullSoundImplementation();
    }
    OVI_ReloadAllSounds();
}

void OVI_StartSound() { OVI_ChooseSoundImplementation(); }

void OVI_UpdateSound() {
    if (!ovAudio.implementation) return;
    ovAudio.implementation->FrameStarted();
    float elapsed = static_cast<float>(OVI_FrameMilliseconds(ovFrame.seconds)) * 0.001f;
    OVI_UpdateChannels(elapsed);
    OVI_UpdateMusic(elapsed);
}

void OVI_SoundAfterFrame() {
    if (ovAudio.implementation) ovAudio.implementation->FrameEnded();
}

void OVI_ShutdownSound() {
    ov->Log("Releasing Sound Implementation.");
    if (ovAudio.implementation) ovAudio.implementation->Shutdown();
    OVI_DiscardPreparedTarnDevice();
    OVI_ClearChannels();
    OVI_ResetMusic();
    ovAudio.implementation = OVI_NullSoundImplementation();
}

void OV_CALL OV_SetSoundVolume(float volume) {
    if (OVI_SoundDisabled()) return;
    OVI_SoundImp()->SetMasterVolume(volume);
}

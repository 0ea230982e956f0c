// Start-up, the per-frame update and shutdown of sound; choosing between the mixer and the silent
// implementation; the master volume.
#include "audio/sound_internal.h"
#include "audio/tarn/sound_imp_tarn.h"
#include "core/api_slots.h"
#include "core/boot.h"
#include "core/core.h"
#include "core/subsystems.h"

namespace {

SoundImplementation* mixer_override = nullptr;

SoundImplementation* Mixer() {
    if (mixer_override) return mixer_override;
    return OVI_TarnSoundImplementation();  // created once, reused by every re-initialisation
}

// The configured name of the sound library; the built-in mixer is used whatever it says.
const char* SoundLibraryName() { return ovCore.developer_mode ? "STATIC" : "si_tarn.dll"; }

}  // namespace

SoundImplementation* OVI_SoundImp() { return ovCore.sound ? ovCore.sound : OVI_NullSoundImplementation(); }

bool OVI_SoundDisabled() {
    const ovProgramDescriptor* descriptor = ovCore.active_descriptor;
    return descriptor && descriptor->parameters.no_sound;
}

void OVI_SetSoundMixer(SoundImplementation* mixer) { mixer_override = mixer; }

void OVI_ChooseSoundImplementation() {
    if (ovCore.sound) {
        OVI_FreeAllLoadedSounds(ovCore.sound);
        ovCore.sound->Shutdown();
    }
    OVI_ClearChannels();
    OVI_ResetMusic();
    const ovProgramDescriptor* descriptor = ovCore.active_descriptor;
    if (descriptor && descriptor->parameters.no_sound) {
        ov->LogLevel(OV_LOG_SYSTEM, "Sounds disabled. Null Sound Implementation in use.");
        ovCore.sound = OVI_NullSoundImplementation();
        return;
    }
    ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation Library: '%s'", SoundLibraryName());
    SoundImplementation* mixer = Mixer();
    if (mixer && mixer->Initialize(&ovCore.context, &ovCore.current)) {
        ov->LogLevel(OV_LOG_SYSTEM, "SoundImplementation initialized.");
        ovCore.sound = mixer;
    } else {
        ov->LogLevel(OV_LOG_WARNING, "No Sound Implementation available.");
        ovCore.sound = OVI_NullSoundImplementation();
    }
    OVI_ReloadAllSounds();
}

void OVI_StartSound() { OVI_ChooseSoundImplementation(); }

void OVI_UpdateSound() {
    if (!ovCore.sound) return;
    ovCore.sound->FrameStarted();
    float elapsed = static_cast<float>(OVI_FrameMilliseconds(ovCore.frame_time)) * 0.001f;
    OVI_UpdateChannels(elapsed);
    OVI_UpdateMusic(elapsed);
}

void OVI_SoundAfterFrame() {
    if (ovCore.sound) ovCore.sound->FrameEnded();
}

void OVI_ShutdownSound() {
    ov->Log("Releasing Sound Implementation.");
    if (ovCore.sound) ovCore.sound->Shutdown();
    OVI_ClearChannels();
    OVI_ResetMusic();
    ovCore.sound = OVI_NullSoundImplementation();
}

void OV_CALL OV_SetSoundVolume(float volume) {
    if (OVI_SoundDisabled()) return;
    OVI_SoundImp()->SetMasterVolume(volume);
}

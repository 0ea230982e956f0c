// The one music track: requested, current and fading tracks, volume slides and pausing.
#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"

namespace {

// requested is a track waiting for the current one to finish fading out; current is the track the
// implementation plays; volume is sent to the implementation on every update while a track is
// current.
struct ovMusicState {
    ovSound* requested;
    float requested_fade_in;
    float requested_volume;
    ovSound* current;
    float volume;
    bool fading;
    bool stop_after_fade;
    float fade_start;
    float fade_target;
    float fade_duration;
    float fade_elapsed;
    bool paused;
    bool playing;  // set by PlayMusic, cleared by StopMusic
};

ovMusicState music;

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

float SnapVolume(float volume) {
    if (volume < 0.001f) return 0.0f;
    if (volume > 0.999f) return 1.0f;
    return volume;
}

// True only while the current track fades toward being stopped.
bool FadingOut() { return music.fading && music.stop_after_fade; }

void StartFade(float from, float to, float seconds) {
    music.fading = true;
    music.fade_start = from;
    music.fade_target = to;
    music.fade_duration = seconds;
    music.fade_elapsed = 0.0f;
}

// Fades below zero so that the volume reaches silence before the fade ends.
void FadeOutCurrent(float seconds) {
    if (!music.current || FadingOut()) return;
    // For example, a fade from 0.5 over 1 s gives 0.5 - 0.51 t, which the clamp in OVI_UpdateMusic
    // holds at 0 from t = 0.98 on.
    StartFade(music.volume, -0.01f, seconds);
    // Set after StartFade, because StartFade leaves this flag as it was.
    music.stop_after_fade = true;
}

void StartRequested() {
    ovSound* track = music.requested;
    // Cleared first so that the next update cannot start the same track twice.
    music.requested = nullptr;
    if (music.requested_fade_in > 0.0f) {
        music.volume = 0.0f;
        StartFade(0.0f, music.requested_volume, music.requested_fade_in);
        music.stop_after_fade = false;
    } else {
        music.volume = music.requested_volume;
    }
    OVI_SoundImp()->PlayMusic(track, music.volume);
    music.current = track;
    OVI_SoundImp()->SetMusicVolume(music.volume);
}

}  // namespace

void OVI_ResetMusic() { music = ovMusicState{}; }

void OVI_UpdateMusic(float elapsed_seconds) {
    // No elapsed time is added while paused, so fades freeze.
    if (music.paused) return;
    if (music.fading) {
        music.fade_elapsed += elapsed_seconds;
        // A zero duration jumps straight to the target.
        float t = music.fade_duration > 0.0f ? Clamp01(music.fade_elapsed / music.fade_duration) : 1.0f;
        music.volume = Clamp01((1.0f - t) * music.fade_start + t * music.fade_target);
        if (music.fade_elapsed >= music.fade_duration) {
            music.fading = false;
            if (music.stop_after_fade) {
                music.stop_after_fade = false;
                OVI_SoundImp()->StopMusic();
                music.current = nullptr;
                // The queued track starts in the same frame the old one stops.
                if (music.requested) StartRequested();
                return;
            }
        }
    }
    // The queued track starts only once nothing plays and no fade is running.
    if (!music.current && music.requested && !music.fading) {
        StartRequested();
    } else if (music.current) {
        OVI_SoundImp()->SetMusicVolume(music.volume);
    }
}

ovSound* OV_CALL OV_GetCurrentMusic(void) {
    if (OVI_SoundDisabled()) return nullptr;
    // A queued track is reported as current before it starts, and a track that is fading out
    // counts as none.
    if (music.requested) return music.requested;
    return FadingOut() ? nullptr : music.current;
}

void OV_CALL OV_SlideMusicVolume(float volume, float seconds) {
    if (OVI_SoundDisabled()) return;
    if (ovEngine.developer_mode) {
        if (seconds > 10.0f) {
            ov->ShowPopup(OV_LOG_WARNING, "OV_SlideMusicVolume: slide_time is suspiciously high (%g)", seconds);
        }
        if (volume < 0.0f || volume > 1.0f) {
            ov->ShowPopup(OV_LOG_WARNING, "OV_SlideMusicVolume: target_volume parameter out of range 0..1 (%g)",
                          volume);
        }
    }
    volume = SnapVolume(Clamp01(volume));
    // While a track is queued, only its starting volume changes.
    if (music.requested) {
        music.requested_volume = volume;
        return;
    }
    float difference = volume - music.volume;
    // Changes under 0.01 between two audible volumes are ignored; a change to or from 0 always
    // starts a slide.
    if (difference < 0.01f && difference > -0.01f && volume > 0.0f && music.volume > 0.0f) return;
    // StartFade leaves stop_after_fade as it was, so a slide issued during a fade-out still stops
    // the track when the slide ends.
    StartFade(music.volume, volume, seconds);
}

void OV_CALL OV_StopMusic(float seconds) {
    // music.playing stops repeated calls, so only the first call after a play fades anything out.
    if (OVI_SoundDisabled() || !music.playing) return;
    music.playing = false;
    if (ovEngine.developer_mode && seconds > 7.0f) {
        ov->ShowPopup(OV_LOG_WARNING, "Fade out time in OV_StopMusic suspiciously high (%g)", seconds);
    }
    music.requested = nullptr;
    FadeOutCurrent(seconds);
}

void OV_CALL OV_PlayMusic(ovSound* sound, float volume, float fade_in_seconds) {
    if (OVI_SoundDisabled() || !sound) return;
    if (ovEngine.developer_mode) {
        if (fade_in_seconds > 10.0f) {
            ov->ShowPopup(OV_LOG_WARNING, "OV_PlayMusic: Fade in time is suspiciously high (%g)", fade_in_seconds);
        }
        if (volume < 0.0f || volume > 1.0f) {
            ov->ShowPopup(OV_LOG_WARNING, "OV_PlayMusic: Volume parameter out of range 0..1 (%g)", volume);
        }
    }
    volume = Clamp01(volume);
    bool permanent = sound->name && sound->name[0] == '!';
    // Asking again for the track that is already current or queued only slides its volume over 1
    // s.
    if (music.playing && OV_GetCurrentMusic() == sound) {
        OV_SlideMusicVolume(volume, 1.0f);
    } else {
        // Fades out whatever plays over 1 s. The FadeOutCurrent call below handles the case where
        // OV_StopMusic returned early because playing was false; it does nothing if a fade-out is
        // already running.
        OV_StopMusic(1.0f);
        // Names starting with '!' are not queued, so asking for one only stops the music.
        if (!permanent) {
            FadeOutCurrent(1.0f);
            music.requested = sound;
            // A silent request starts at once at 0 instead of fading in.
            music.requested_fade_in = volume < 0.000001f ? 0.0f : fade_in_seconds;
            music.requested_volume = SnapVolume(volume);
            music.paused = false;
        }
    }
    if (!permanent) music.playing = true;
}

void OV_CALL OV_PauseMusic(bool paused) {
    if (OVI_SoundDisabled()) return;
    music.paused = paused;
    // Besides pausing the implementation, the flag freezes OVI_UpdateMusic.
    OVI_SoundImp()->PauseMusic(paused);
}

void OV_CALL OV_SetMusicLooping(bool) {
    if (OVI_SoundDisabled()) return;
    ov->ShowPopup(OV_LOG_WARNING, "SetMusicLooping is deprecated: music is always looping.");
}

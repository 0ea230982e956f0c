// The channel table: 256 records, those in use packed at the front. A channel is the program's
// handle on one playing (or delayed) sound; handles only grow and are never reused.
#include <cstring>

#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"

namespace {

// One table record. An all-zero record is free. A record with a handle but started false is a
// delayed start waiting for start_time; if its sound is null, it is instead an immediate start
// that Start refused, which OVI_ReclaimFinishedChannels frees later.
struct ovSoundChannel {
    int32_t handle;  // 0 = free
    int32_t voice;
    ovSound* sound;
    int32_t start_time;  // milliseconds; for a delayed start the time to start at
    bool started;
    float volume;
    float pan;
    float pitch;
    // fade_start through fade_elapsed drive the linear volume slide run by OVI_UpdateChannels;
    // stop_after_fade frees the record when that slide ends.
    bool fading;
    bool stop_after_fade;
    float fade_start;
    float fade_target;
    float fade_duration;
    float fade_elapsed;
    bool looping;
};

// The comparison uses <=, so a sound last started at 1000 ms is refused at 1024 ms and accepted
// from 1025 ms on.
constexpr int32_t kRestartMilliseconds = 24;   // a sound started this recently is refused
constexpr int32_t kInstancesPerSound = 20;
// Delays longer than this many seconds are cut down to it, with a popup.
constexpr float kLongestDelay = 15.0f;

ovSoundChannel channels[OV_CHANNEL_COUNT];
// Records 0 .. channels_used - 1 are the live ones; Free keeps them contiguous by moving the last
// one down.
int32_t channels_used = 0;
// Incremented before use, so the first handle is 1 and 0 stays available to mean no channel.
int32_t last_handle = 0;

int32_t Now() { return ov->GetMilliseconds(); }

// Values within 0.001 of either end snap to that end: 0.9995 becomes 1.0 and 0.0004 becomes 0.0;
// negatives give 0 and values above 1 give 1.
float ClampVolume(float volume) {
    if (volume < 0.001f) return 0.0f;
    if (volume > 0.999f) return 1.0f;
    return volume;
}

// Handle 0 is rejected up front because free records also hold 0 and would otherwise match.
ovSoundChannel* Find(ovChannel handle) {
    if (handle == 0) return nullptr;
    for (int32_t i = 0; i < channels_used; ++i) {
        if (channels[i].handle == handle) return &channels[i];
    }
    return nullptr;
}

// Moves the last used record into the freed place.
void Free(ovSoundChannel* channel) {
    int32_t index = static_cast<int32_t>(channel - channels);
    // A pointer outside the live range is ignored.
    if (index < 0 || index >= channels_used) return;
    // Order is not kept: freeing index 2 of 5 moves record 4 into index 2, so a loop walking the
    // table must look at the same index again.
    channels[index] = channels[channels_used - 1];
    // The vacated last record is zeroed so that it reads as free.
    memset(&channels[channels_used - 1], 0, sizeof channels[0]);
    --channels_used;
}

ovSoundChannel* FirstFree(int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
        if (channels[i].handle == 0) return &channels[i];
    }
    return nullptr;
}

// A full table is said once, not once a frame, until a channel is free again.
bool full_reported = false;

ovSoundChannel* Allocate(const ovSound* sound) {
    // Looks first for a hole inside the live range. Only when there is none does it reclaim
    // finished channels and search the whole table, which also reaches the first record past the
    // live range.
    ovSoundChannel* channel = FirstFree(channels_used);
    if (!channel) {
        OVI_ReclaimFinishedChannels();
        channel = FirstFree(OV_CHANNEL_COUNT);
    }
    if (!channel) {
        if (!full_reported) {
            ov->LogLevel(OV_LOG_WARNING, "Sound '%s' not played: all %d sound channels are in use.", sound->name,
                         OV_CHANNEL_COUNT);
        }
        full_reported = true;
        return nullptr;
    }
    // Reset here so that the next time the table fills, the warning is logged again.
    full_reported = false;
    // Clears every field the previous owner left, including the fade state and the pending flags.
    memset(channel, 0, sizeof *channel);
    channel->handle = ++last_handle;
    int32_t index = static_cast<int32_t>(channel - channels);
    // Taking a record past the live range extends the range.
    if (index >= channels_used) channels_used = index + 1;
    return channel;
}

int32_t PlayingInstances(const ovSound* sound) {
    int32_t count = 0;
    for (int32_t i = 0; i < channels_used; ++i) {
        // Only started records count, so a delayed record does not take one of the 20 instances
        // until it actually starts.
        if (channels[i].handle && channels[i].started && channels[i].sound == sound) ++count;
    }
    return count;
}

// Starts the record's voice; 0 when the sound is refused (too soon after its last start, or
// already playing on 20 channels).
int32_t Start(ovSoundChannel* channel, ovSound* sound, float volume, float pan, float pitch, bool looping) {
    volume = ClampVolume(volume);
    int32_t now = Now();
    // The restart check applies per sound, across all channels, and only once the sound has been
    // started somewhere since its record was created.
    if (OVI_SoundStartedBefore(sound) && now - sound->last_start_time <= kRestartMilliseconds) return 0;
    if (PlayingInstances(sound) >= kInstancesPerSound) return 0;
    // Marked before the implementation is asked for a voice, so the next start of this sound is
    // measured from now even if the returned voice is 0.
    OVI_MarkSoundStarted(sound, now);
    channel->voice = OVI_SoundImp()->PlaySound(sound, volume, pan, pitch, looping);
    channel->pan = pan;
    channel->pitch = pitch;
    channel->start_time = now;
    channel->sound = sound;
    channel->volume = volume;
    channel->looping = looping;
    channel->fading = false;
    channel->stop_after_fade = false;
    channel->started = true;
    return channel->handle;
}

void StartFade(ovSoundChannel* channel, float target, float seconds, bool stop_after) {
    channel->fading = true;
    channel->stop_after_fade = stop_after;
    // The slide begins at the current volume, so a new fade replaces a running one from wherever
    // that one had reached.
    channel->fade_start = channel->volume;
    channel->fade_target = target;
    channel->fade_duration = seconds;
    channel->fade_elapsed = 0.0f;
}

void StopAndFree(ovSoundChannel* channel) {
    // A record that never started has no voice to stop.
    if (channel->started) OVI_SoundImp()->StopVoice(channel->voice);
    Free(channel);
}

void ApplyVolume(ovSoundChannel* channel, float volume) {
    volume = ClampVolume(volume);
    float difference = volume - channel->volume;
    // Changes under 0.0001 are dropped, so a fade that has reached its target stops sending the
    // same volume to the implementation.
    if (difference < 0.0001f && difference > -0.0001f) return;
    channel->volume = volume;
    if (channel->started) OVI_SoundImp()->SetVoiceVolume(channel->voice, volume);
}

}  // namespace

void OVI_ClearChannels() {
    // Drops every record without stopping any voice; last_handle keeps counting, so old handles
    // find nothing afterwards.
    memset(channels, 0, sizeof channels);
    channels_used = 0;
}

int32_t OVI_ChannelsUsed() { return channels_used; }

bool OVI_ChannelAt(int32_t index, int32_t* handle, const ovSound** sound) {
    if (index < 0 || index >= channels_used || channels[index].handle == 0) return false;
    *handle = channels[index].handle;
    *sound = channels[index].sound;
    return true;
}

void OVI_ReclaimFinishedChannels() {
    int32_t now = Now();
    // The index advances only when the record stays, because Free moves the last record into place
    // i.
    for (int32_t i = 0; i < channels_used;) {
        ovSoundChannel* channel = &channels[i];
        bool finished = false;
        if (!channel->sound) {
            finished = true;
        } else if (channel->started) {
            // A started sound counts as finished only after 100 ms before its nominal end has
            // passed and the implementation also reports the voice stopped. For example, a 2 s
            // sound started at 5000 ms gives an end of 6900 ms.
            float end = static_cast<float>(channel->start_time) + channel->sound->duration * 1000.0f - 100.0f;
            if (static_cast<float>(now) >= end && !OVI_SoundImp()->IsVoicePlaying(channel->voice)) finished = true;
        }
        if (finished) {
            Free(channel);  // the last record moved here: look at this place again
        } else {
            ++i;
        }
    }
}

void OVI_UpdateChannels(float elapsed_seconds) {
    int32_t now = Now();
    for (int32_t i = 0; i < channels_used; ++i) {
        ovSoundChannel* channel = &channels[i];
        // Records left by a refused immediate start carry no sound; they wait here until reclaim
        // frees them.
        if (!channel->sound) continue;
        if (!channel->started) {
            // A refused start stays pending and is tried again next frame.
            if (now - channel->start_time >= 0) {
                // Start reads its arguments back from the record, so volume, pan, pitch or looping
                // changed while the record waited are what it starts with.
                Start(channel, channel->sound, channel->volume, channel->pan, channel->pitch, channel->looping);
            }
            continue;
        }
        if (!channel->fading) continue;
        channel->fade_elapsed += elapsed_seconds;
        // At the end the target is written exactly rather than interpolated. With stop_after_fade
        // the record is freed, and --i makes the loop look again at the record moved into place i.
        if (channel->fade_elapsed >= channel->fade_duration) {
            channel->fading = false;
            channel->volume = channel->fade_target;
            if (channel->stop_after_fade) {
                StopAndFree(channel);
                --i;
            } else {
                OVI_SoundImp()->SetVoiceVolume(channel->voice, channel->fade_target);
            }
            continue;
        }
        // A zero duration would divide by zero, so it counts as done. For example, a fade from 0.8
        // to 0.2 over 2 s gives, after 0.5 s, t = 0.25 and a volume of 0.65.
        float t = channel->fade_duration > 0.0f ? channel->fade_elapsed / channel->fade_duration : 1.0f;
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        ApplyVolume(channel, channel->fade_start + (channel->fade_target - channel->fade_start) * t);
    }
}

ovChannel OV_CALL OV_PlaySound(ovSound* sound, float volume, float pan, float pitch) {
    // Names starting with '!' are never played on a channel.
    if (OVI_SoundDisabled() || !sound || !sound->name || sound->name[0] == '!') return 0;
    ovSoundChannel* channel = Allocate(sound);
    if (!channel) return 0;
    // When Start returns 0, the record stays allocated without a sound until reclaim frees it.
    return Start(channel, sound, volume, pan, pitch, false);
}

ovChannel OV_CALL OV_PlaySoundEx(ovSound* sound, float volume, float pan, float pitch, bool looping,
                                 float delay_seconds) {
    if (OVI_SoundDisabled() || !sound || !sound->name || sound->name[0] == '!') return 0;
    // Written as a negation so that NaN and negative delays also start at once.
    if (!(delay_seconds > 0.0f)) {
        ovSoundChannel* channel = Allocate(sound);
        if (!channel) return 0;
        return Start(channel, sound, volume, pan, pitch, looping);
    }
    if (delay_seconds > kLongestDelay) {
        ov->ShowPopup(OV_LOG_WARNING, "Trying to play sound '%s' with too long delay %.1fs (warning triggers at %.0fs)",
                      sound->name, delay_seconds, kLongestDelay);
        delay_seconds = kLongestDelay;
    }
    ovSoundChannel* channel = Allocate(sound);
    if (!channel) return 0;
    channel->sound = sound;
    channel->volume = volume;
    channel->pan = pan;
    channel->pitch = pitch;
    channel->looping = looping;
    // For example, a 2.5 s delay at 10000 ms gives a start_time of 12500. Until then the record is
    // pending, and the setters only store their values.
    channel->start_time = Now() + static_cast<int32_t>(delay_seconds * 1000.0f);
    channel->started = false;
    return channel->handle;
}

void OV_CALL OV_StopChannel(ovChannel handle) {
    if (OVI_SoundDisabled()) return;
    if (ovSoundChannel* channel = Find(handle)) StopAndFree(channel);
}

void OV_CALL OV_SetChannelPan(ovChannel handle, float pan) {
    if (OVI_SoundDisabled()) return;
    ovSoundChannel* channel = Find(handle);
    if (!channel) return;
    channel->pan = pan;
    // For a pending record the pan is only stored; Start uses it when the delay runs out.
    if (channel->started) OVI_SoundImp()->SetVoicePan(channel->voice, pan);
}

void OV_CALL OV_SetChannelVolume(ovChannel handle, float volume) {
    if (OVI_SoundDisabled()) return;
    if (ovSoundChannel* channel = Find(handle)) ApplyVolume(channel, volume);
}

void OV_CALL OV_SetChannelPaused(ovChannel handle, bool paused) {
    if (OVI_SoundDisabled()) return;
    ovSoundChannel* channel = Find(handle);
    // Pausing a pending record does nothing, and its start time still runs out.
    if (channel && channel->started) OVI_SoundImp()->SetVoicePaused(channel->voice, paused);
}

void OV_CALL OV_SetChannelLooping(ovChannel handle, bool looping) {
    if (OVI_SoundDisabled()) return;
    ovSoundChannel* channel = Find(handle);
    if (!channel) return;
    channel->looping = looping;
    if (channel->started) OVI_SoundImp()->SetVoiceLooping(channel->voice, looping);
}

void OV_CALL OV_SetChannelPitch(ovChannel handle, float pitch) {
    if (OVI_SoundDisabled()) return;
    ovSoundChannel* channel = Find(handle);
    if (!channel) return;
    channel->pitch = pitch;
    if (channel->started) OVI_SoundImp()->SetVoicePitch(channel->voice, pitch);
}

bool OV_CALL OV_IsChannelPlaying(ovChannel handle) {
    if (OVI_SoundDisabled()) return false;
    ovSoundChannel* channel = Find(handle);
    if (!channel) return false;
    // Pending and looping channels count as playing without asking the implementation.
    if (!channel->started || channel->looping) return true;
    if (OVI_SoundImp()->IsVoicePlaying(channel->voice)) return true;
    // The query has a side effect: a finished voice frees its record, so the handle finds nothing
    // afterwards.
    Free(channel);
    return false;
}

ovSound* OV_CALL OV_GetChannelSound(ovChannel handle) {
    // Calls OV_IsChannelPlaying first, which may free the record; in that case it returns null
    // before looking the handle up again.
    if (OVI_SoundDisabled() || !OV_IsChannelPlaying(handle)) return nullptr;
    ovSoundChannel* channel = Find(handle);
    return channel ? channel->sound : nullptr;
}

void OV_CALL OV_FadeOutChannel(ovChannel handle, float seconds) {
    if (OVI_SoundDisabled()) return;
    ovSoundChannel* channel = Find(handle);
    if (!channel) return;
    // A pending record is dropped outright, since it has no voice to fade.
    if (!channel->started) {
        Free(channel);
        return;
    }
    // Fades to 0, after which OVI_UpdateChannels calls StopAndFree.
    StartFade(channel, 0.0f, seconds, true);
}

void OV_CALL OV_SlideChannelVolume(ovChannel handle, float volume, float seconds) {
    if (OVI_SoundDisabled()) return;
    // A near-zero target becomes a fade-out that frees the channel.
    if (volume < 0.0001f) {
        OV_FadeOutChannel(handle, seconds);
        return;
    }
    ovSoundChannel* channel = Find(handle);
    if (!channel) return;
    volume = ClampVolume(volume);
    float difference = volume - channel->volume;
    if (difference < 0.0001f && difference > -0.0001f) return;
    // A running fade-out is not turned back into an ordinary slide.
    if (channel->fading && channel->stop_after_fade) return;
    if (channel->started) {
        StartFade(channel, volume, seconds, false);
    } else {
        // A pending record just stores the new volume for when it starts.
        channel->volume = volume;
    }
}

// Shared between the sound registry, the channel table, music and the start-up hooks.
#pragma once

#include <cstdint>

#include "audio/sound_implementation.h"
#include "audio/sound_record.h"

constexpr int32_t OV_SOUND_POOL_SIZE = 512;
constexpr int32_t OV_CHANNEL_COUNT = 256;
constexpr int32_t OV_SOUND_REFERENCE_CAP = 4096;

// The implementation in use; the silent one when none has started.
SoundImplementation* OVI_SoundImp();
// True when the program asked for no sound: every entry then returns at once.
bool OVI_SoundDisabled();
uint32_t OVI_SoundNameHash(const char* name);

// Registry.
ovSound* OVI_SoundPoolRecord(int32_t index);
int32_t OVI_SoundPoolUsed();
// Whether the sound has been started on a channel since it was created (see the start refusal).
bool OVI_SoundStartedBefore(const ovSound* sound);
void OVI_MarkSoundStarted(ovSound* sound, int32_t now);
// Loads the record's file through the implementation: with an extension as given, else trying
// ".wav", ".ogg" and ".mp3". Sets the resolved file name. False when nothing loaded.
bool OVI_LoadSoundFile(ovSound* sound);
// Frees every loaded sound in the implementation (before it stops), and loads them again after.
void OVI_FreeAllLoadedSounds(SoundImplementation* implementation);
void OVI_ReloadAllSounds();
// Forgets every record (tests).
void OVI_ResetSoundPool();

// Channels.
void OVI_ClearChannels();
void OVI_UpdateChannels(float elapsed_seconds);
void OVI_ReclaimFinishedChannels();
int32_t OVI_ChannelsUsed();
// The channel at a table index (0 .. used - 1): its handle and sound; false for a free one.
bool OVI_ChannelAt(int32_t index, int32_t* handle, const ovSound** sound);

// Music.
void OVI_ResetMusic();
void OVI_UpdateMusic(float elapsed_seconds);

// Chooses the implementation: the mixer, or the silent one when it cannot start or sound is off.
void OVI_ChooseSoundImplementation();
// The mixer the engine tries first; tests may replace it (null restores the built-in mixer).
void OVI_SetSoundMixer(SoundImplementation* mixer);

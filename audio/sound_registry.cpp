// The sound registry: 512 named records with reference counting. A record whose count falls to 0
// hibernates (keeps its name, frees its data) and wakes up when it is asked for again.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sound_implementation.h"
#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "threads/threads.h"

namespace {

// Records 0 .. pool_used - 1 have been handed out. A record with a null name, left by a release
// without reference counting, is a hole that TakeFreeRecord reuses.
ovSound pool[OV_SOUND_POOL_SIZE];
int32_t pool_used = 0;
// Kept beside the records so the public layout stays as it is.
bool started_before[OV_SOUND_POOL_SIZE];

char* CopyText(const char* text) {
    size_t length = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc(length));
    // Returns null when malloc fails: TakeFreeRecord then reports the pool as full, and
    // OVI_LoadSoundFile keeps no file name.
    if (copy) memcpy(copy, text, length);
    return copy;
}

bool IsPermanent(const char* name) { return name && name[0] == '!'; }
bool PrintingReferences() { return ovEngine.flags.print_reference_count_changes; }

void CheckName(const char* name) {
    if (!ovEngine.developer_mode || !name) return;
    size_t length = strlen(name);
    // Warns when any of the last four characters is a dot, as in 'shot.wav'; names shorter than 5
    // characters are not checked.
    if (length >= 5 && memchr(name + length - 4, '.', 4)) {
        ov->ShowPopup(OV_LOG_WARNING, "Sound name '%s' has file extension. Remove it from the file name.", name);
    }
}

// Caller holds GET_SOUND.
ovSound* Find(const char* name) {
    uint32_t hash = OVI_SoundNameHash(name);
    for (int32_t i = 0; i < pool_used; ++i) {
        // The hash rules out most records before strcmp runs; records whose name is null are
        // skipped.
        if (pool[i].name && pool[i].name_hash == hash && strcmp(pool[i].name, name) == 0) return &pool[i];
    }
    return nullptr;
}

// Caller holds GET_SOUND. The first free record, or null when all 512 are in use.
ovSound* TakeFreeRecord(const char* name) {
    int32_t index = 0;
    while (index < pool_used && pool[index].name) ++index;
    // index reaches 512 only when every record is named.
    if (index == OV_SOUND_POOL_SIZE) return nullptr;
    char* copy = CopyText(name);
    if (!copy) return nullptr;
    if (index == pool_used) ++pool_used;
    ovSound* sound = &pool[index];
    // The whole record is cleared, so nothing from a former owner survives.
    memset(sound, 0, sizeof *sound);
    sound->name = copy;
    sound->name_hash = OVI_SoundNameHash(name);
    sound->resource_kind = OV_SOUND_RESOURCE_KIND;
    sound->pool_index = index;
    // The first reference belongs to the caller that created the record.
    sound->reference_count = 1;
    sound->reserved3 = -1;
    // Clearing this means the channel code's restart refusal does not apply to the first start of
    // a reused record.
    started_before[index] = false;
    return sound;
}

void AddReference(ovSound* sound, const char* format) {
    ++sound->reference_count;
    if (PrintingReferences()) ov->Log(format, sound->name, sound->reference_count);
    // The cap is applied after the increment, and the popup appears each time the count would go
    // past 4096.
    if (sound->reference_count > OV_SOUND_REFERENCE_CAP) {
        sound->reference_count = OV_SOUND_REFERENCE_CAP;
        ov->ShowPopup(OV_LOG_WARNING, "Sound '%s' reference count suspiciously high: capping at %d.", sound->name,
                      OV_SOUND_REFERENCE_CAP);
    }
}

void ForgetData(ovSound* sound) {
    // Drops only the implementation's data and its length; the name, count and cache mode stay.
    sound->implementation_data = nullptr;
    sound->length = 0;
}

// A sound that would not load: when none of its candidate files is there, the log names the places
// searched before the popup, so a misspelt name is not mistaken for a bad file.
void ReportLoadFailure(const ovSound* sound) {
    const char* slash = strrchr(sound->name, '/');
    const bool has_extension = strchr(slash ? slash + 1 : sound->name, '.') != nullptr;
    bool present = false;
    char candidate[1024];
    for (const char* extension : {"", ".wav", ".ogg", ".mp3"}) {
        // Mirrors OVI_LoadSoundFile: a name with an extension is checked as given, and one without
        // is checked only with the three extensions.
        if (has_extension != (extension[0] == '\0')) continue;
        snprintf(candidate, sizeof candidate, "%s%s", sound->name, extension);
        if (ovFileHandle* file = ov->OpenFile(candidate, "rb")) {
            ov->CloseFile(file);
            present = true;
        }
    }
    // The not-found report is made only when no candidate file exists, while the popup appears in
    // every case.
    if (!present) OVI_ReportNotFound(sound->name, has_extension ? nullptr : " as .wav, .ogg or .mp3");
    ov->ShowPopup(OV_LOG_WARNING, "Sound resource '%s' not found.", sound->name);
}

// Moves a sound to a cache mode: a mode with bit 4 loads the file, mode 0 frees it.
void SetCacheMode(ovSound* sound, uint8_t mode) {
    // Loads only when the mode has bit 4 and differs from the current mode, so repeating the
    // loaded mode does not reload the file.
    if ((mode & OV_SOUND_CACHE_LOADED) && mode != sound->cache_mode) {
        if (!OVI_LoadSoundFile(sound)) ReportLoadFailure(sound);
    } else if (mode == OV_SOUND_CACHE_NOTHING && sound->cache_mode != OV_SOUND_CACHE_NOTHING) {
        OVI_SoundImp()->FreeSound(sound);
        ForgetData(sound);
    }
    // The new mode is stored even when the load failed.
    sound->cache_mode = mode;
}

// A new record: loads its file (or not, by mode) once the lock is released.
void FillNewRecord(ovSound* sound, int32_t mode) {
    // '!NONE' names no file: its mode is stored without any load.
    if (strcmp(sound->name, "!NONE") == 0) {
        sound->cache_mode = static_cast<uint8_t>(mode);
        return;
    }
    // Before any implementation exists nothing loads; OVI_ReloadAllSounds later loads every record
    // whose mode has bit 4.
    if (ovAudio.implementation && (mode & OV_SOUND_CACHE_LOADED)) {
        if (!OVI_LoadSoundFile(sound)) ReportLoadFailure(sound);
    }
    sound->cache_mode = static_cast<uint8_t>(mode);
}

}  // namespace

uint32_t OVI_SoundNameHash(const char* name) {
    uint32_t hash = 0;
    // Multiplies by 37 and adds each byte, wrapping modulo 2^32; for example, 'ab' gives 97 * 37 +
    // 98 = 3687.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) hash = hash * 37u + *p;
    return hash;
}

ovSound* OVI_SoundPoolRecord(int32_t index) {
    // Accepts any index below 512, including records past pool_used or records with no name.
    return (index >= 0 && index < OV_SOUND_POOL_SIZE) ? &pool[index] : nullptr;
}
int32_t OVI_SoundPoolUsed() { return pool_used; }

bool OVI_SoundStartedBefore(const ovSound* sound) { return started_before[sound->pool_index]; }
void OVI_MarkSoundStarted(ovSound* sound, int32_t now) {
    sound->last_start_time = now;
    started_before[sound->pool_index] = true;
}

bool OVI_LoadSoundFile(ovSound* sound) {
    SoundImplementation* implementation = OVI_SoundImp();
    const char* slash = strrchr(sound->name, '/');
    // Only the part after the last '/' decides whether an extension is present, so a dot in a
    // directory name does not count.
    const char* base = slash ? slash + 1 : sound->name;
    char candidate[1024];
    const char* extensions[] = {".wav", ".ogg", ".mp3"};
    bool has_extension = strchr(base, '.') != nullptr;
    int32_t tries = has_extension ? 1 : 3;
    for (int32_t i = 0; i < tries; ++i) {
        int written = has_extension ? snprintf(candidate, sizeof candidate, "%s", sound->name)
                                    : snprintf(candidate, sizeof candidate, "%s%s", sound->name, extensions[i]);
        // A candidate that would not fit in 1024 bytes ends the search with false.
        if (written < 0 || written >= static_cast<int>(sizeof candidate)) return false;
        if (implementation->LoadSound(sound, candidate)) {
            // The old file name is freed and replaced only on success.
            free(sound->file_name);
            sound->file_name = CopyText(candidate);
            return true;
        }
    }
    return false;
}

void OVI_FreeAllLoadedSounds(SoundImplementation* implementation) {
    ovScopedLock lock(OV_LOCK_GET_SOUND);
    for (int32_t i = 0; i < pool_used; ++i) {
        if (pool[i].name && pool[i].implementation_data) implementation->FreeSound(&pool[i]);
        // Every record's data is forgotten but its cache_mode stays, and OVI_ReloadAllSounds uses
        // that mode to pick the records to load back.
        ForgetData(&pool[i]);
    }
}

void OVI_ReloadAllSounds() {
    ovScopedLock lock(OV_LOCK_GET_SOUND);
    for (int32_t i = 0; i < pool_used; ++i) {
        ovSound* sound = &pool[i];
        if (!sound->name || !(sound->cache_mode & OV_SOUND_CACHE_LOADED)) continue;
        if (strcmp(sound->name, "!NONE") == 0) continue;
        if (!OVI_LoadSoundFile(sound)) ov->LogLevel(OV_LOG_WARNING, "Unable to reload sound '%s'", sound->name);
    }
}

void OVI_ResetSoundPool() {
    ovScopedLock lock(OV_LOCK_GET_SOUND);
    for (int32_t i = 0; i < pool_used; ++i) {
        // Frees the name and file name and then zeroes the record, so the pool starts empty.
        if (pool[i].name && pool[i].implementation_data) OVI_SoundImp()->FreeSound(&pool[i]);
        free(pool[i].name);
        free(pool[i].file_name);
        memset(&pool[i], 0, sizeof pool[i]);
        started_before[i] = false;
    }
    pool_used = 0;
}

ovSound* OV_CALL OV_LoadSound(const char* name) {
    if (OVI_SoundDisabled()) return nullptr;
    CheckName(name);
    if (!name) {
        ov->ShowPopup(OV_LOG_WARNING, "ov->LoadSound called with null parameter (forbidden).");
        return nullptr;
    }
    OVI_Lock(OV_LOCK_GET_SOUND);
    ovSound* sound = Find(name);
    if (sound) {
        // Permanent names are not counted.
        if (!IsPermanent(name)) AddReference(sound, "'%s' ref count++: now %d");
        // A count of 1 after the increment means the record was hibernating at 0, so its file is
        // loaded again once the lock is released.
        bool woke_up = sound->reference_count == 1;
        OVI_Unlock(OV_LOCK_GET_SOUND);
        if (woke_up) SetCacheMode(sound, OV_SOUND_CACHE_LOADED);
        return sound;
    }
    ov->Log("..caching sound '%s'", name);
    // Only taking the record happens under the lock; the file is loaded in FillNewRecord after the
    // unlock.
    sound = TakeFreeRecord(name);
    OVI_Unlock(OV_LOCK_GET_SOUND);
    if (!sound) {
        ov->ShowPopup(OV_LOG_ERROR, " ! Orvek out of free sounds.");
        return nullptr;
    }
    if (PrintingReferences()) ov->Log("'%s' ref count = 1", name);
    FillNewRecord(sound, OV_SOUND_CACHE_LOADED);
    return sound;
}

ovSound* OV_CALL OV_GetSoundEx(const char* name, int32_t mode) {
    if (OVI_SoundDisabled()) return nullptr;
    CheckName(name);
    if (!name) {
        ov->ShowPopup(OV_LOG_WARNING, "OV_GetSoundEx called with null parameter (forbidden).");
        return nullptr;
    }
    OVI_Lock(OV_LOCK_GET_SOUND);
    ovSound* sound = Find(name);
    if (sound) {
        // The count and the flag change under the lock: another thread may release the sound.
        bool woke_up = false;
        // GetSound adds at most one reference per record, because the flag blocks any later ones;
        // OV_SOUND_FIND_ONLY never counts.
        if (mode != OV_SOUND_FIND_ONLY && !IsPermanent(name) && !(sound->flags & OV_SOUND_FLAG_GET_REFERENCE)) {
            sound->flags |= OV_SOUND_FLAG_GET_REFERENCE;
            AddReference(sound, "'%s' ref count++ (GetSound): now %d");
            // Waking also needs the mode to ask for loading.
            woke_up = sound->reference_count == 1 && (mode & OV_SOUND_CACHE_LOADED);
        }
        OVI_Unlock(OV_LOCK_GET_SOUND);
        // A hibernated sound that gets its reference back is loaded again, as LoadSound does.
        if (woke_up) SetCacheMode(sound, OV_SOUND_CACHE_LOADED);
        return sound;
    }
    // Find-only returns null for an unknown name and creates nothing.
    if (mode == OV_SOUND_FIND_ONLY) {
        OVI_Unlock(OV_LOCK_GET_SOUND);
        return nullptr;
    }
    ov->Log("..caching sound '%s'", name);
    sound = TakeFreeRecord(name);
    // The new record's single reference is GetSound's extra one.
    if (sound) sound->flags = OV_SOUND_FLAG_GET_REFERENCE;
    OVI_Unlock(OV_LOCK_GET_SOUND);
    if (!sound) {
        ov->ShowPopup(OV_LOG_ERROR, " ! Orvek out of free sounds.");
        return nullptr;
    }
    if (PrintingReferences()) ov->Log("'%s' ref count = 1 (GetSound)", name);
    FillNewRecord(sound, mode);
    return sound;
}

ovSound* OV_CALL OV_GetSound(const char* name) { return OV_GetSoundEx(name, OV_SOUND_LOAD); }

void OV_CALL OV_ReleaseSound(ovSound* sound) {
    if (OVI_SoundDisabled()) return;
    if (!sound) return;
    // The name and the count are read under the lock: two threads releasing the last reference
    // together must not both free the sample.
    ovScopedLock lock(OV_LOCK_GET_SOUND);
    // Records already released (null name) and permanent ones are left alone.
    if (!sound->name || IsPermanent(sound->name)) return;
    // Without reference counting the record is destroyed at once, and its null name lets
    // TakeFreeRecord reuse the slot.
    if (!ovEngine.flags.reference_counting) {
        OVI_SoundImp()->FreeSound(sound);
        ForgetData(sound);
        free(sound->name);
        free(sound->file_name);
        sound->name = nullptr;
        sound->file_name = nullptr;
        sound->cache_mode = OV_SOUND_CACHE_NOTHING;
        sound->reference_count = 0;
        sound->flags = 0;
        return;
    }
    if (sound->reference_count <= 0) {
        // Released more often than acquired: the sample is gone already, so the call does nothing.
        sound->reference_count = 0;
        ov->ShowPopup(OV_LOG_WARNING, "Sound '%s' reference count less than zero.", sound->name);
        return;
    }
    --sound->reference_count;
    if (PrintingReferences()) ov->Log("ReleaseSound: '%s' ref count--: now %d", sound->name, sound->reference_count);
    // A GetSound record reaching 0 means its extra reference has been released too.
    if ((sound->flags & OV_SOUND_FLAG_GET_REFERENCE) && sound->reference_count == 0) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "Releasing sound '%s' too many times: ref counting will get messed up. NOTE: sound has been "
                      "accessed using GetSound which increses ref count by 1 once.",
                      sound->name);
    }
    if (sound->reference_count == 0) {
        ov->Log("Hibernating sound '%s'..", sound->name);
        // With no references left the record no longer holds GetSound's extra one either.
        sound->flags &= static_cast<uint8_t>(~OV_SOUND_FLAG_GET_REFERENCE);
        // Hibernation frees the data but keeps the record named, so Find still returns it and the
        // next acquire loads it again.
        if (sound->cache_mode != OV_SOUND_CACHE_NOTHING) SetCacheMode(sound, OV_SOUND_CACHE_NOTHING);
    }
}

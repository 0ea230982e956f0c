// The pool of 2048 bitmap records and its name index. Records never move; a record is free while its
// name is null. The index maps name hashes to records so that a lookup costs a few comparisons
// instead of a scan of the whole pool; it returns the same record the scan in pool order would.
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "resources/bitmap_pool.h"
#include "resources/bitmap_registry.h"
#include "threads/threads.h"

namespace {

// A power of two, so Bucket can keep the hash's low 12 bits with a mask.
constexpr int32_t kBuckets = 4096;  // power of two

ovBitmap pool_records[OV_BITMAP_POOL_SIZE];
// One past the highest index taken since the last reset. Free records below it are reused before
// it grows.
int32_t used = 0;
// Each bucket is a singly linked chain of pool indexes through next_in_bucket, ended by -1.
int32_t bucket_head[kBuckets];
int32_t next_in_bucket[OV_BITMAP_POOL_SIZE];
bool index_ready = false;

// Builds the empty index on first use. The arrays start at zero, which would read as index 0, so
// every link is set to -1 first.
void EnsureIndex() {
    if (index_ready) return;
    for (int32_t& head : bucket_head) head = -1;
    for (int32_t& next : next_in_bucket) next = -1;
    index_ready = true;
}

// A hash of -1 becomes 0xFFFFFFFF as unsigned and lands in bucket 4095.
int32_t Bucket(int32_t hash) { return static_cast<int32_t>(static_cast<uint32_t>(hash) & (kBuckets - 1)); }

}  // namespace

// Computes h = h * 37 + byte with unsigned wrap-around. Null and empty names give 0, and "ab"
// gives 97 * 37 + 98 = 3687.
int32_t OVI_BitmapNameHash(const char* name) {
    uint32_t hash = 0;
    if (name) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) hash = hash * 37u + *p;
    }
    return static_cast<int32_t>(hash);
}

ovBitmap* OVI_BitmapPoolRecord(int32_t index) {
    if (index < 0 || index >= OV_BITMAP_POOL_SIZE) return nullptr;
    return &pool_records[index];
}

int32_t OVI_BitmapPoolUsed() { return used; }

void OVI_InitBitmapRecord(ovBitmap* bitmap, const char* name) {
    std::memset(bitmap, 0, sizeof *bitmap);
    bitmap->name = strdup(name ? name : "");
    bitmap->name_hash = OVI_BitmapNameHash(bitmap->name);
    bitmap->resource_kind = 1;
    bitmap->reference_count = 1;
    bitmap->state = OV_BITMAP_STATE_NOT_LOADED;
}

// New records go to the head of a chain, so chains are not in pool order. Keeping the lowest
// pool_index among equal names returns the record a pool-order scan would find when a name appears
// more than once.
ovBitmap* OVI_FindPooledBitmap(const char* name, int32_t hash) {
    EnsureIndex();
    ovBitmap* best = nullptr;
    for (int32_t i = bucket_head[Bucket(hash)]; i >= 0; i = next_in_bucket[i]) {
        ovBitmap* record = &pool_records[i];
        if (record->name && record->name_hash == hash && std::strcmp(record->name, name) == 0) {
            if (!best || i < best->pool_index) best = record;
        }
    }
    return best;
}

// Free records below the used count come first; otherwise the next unused index, or -1 once the
// pool size is reached.
int32_t OVI_FirstFreeBitmapIndex() {
    for (int32_t i = 0; i < used; ++i) {
        if (!pool_records[i].name) return i;
    }
    return used < OV_BITMAP_POOL_SIZE ? used : -1;
}

ovBitmap* OVI_TakeBitmapRecord(int32_t index, const char* name) {
    EnsureIndex();
    ovBitmap* record = &pool_records[index];
    OVI_InitBitmapRecord(record, name);
    // Set after the initialisation, because that call zeroes the record.
    record->pool_index = index;
    if (index >= used) used = index + 1;
    int32_t bucket = Bucket(record->name_hash);
    next_in_bucket[index] = bucket_head[bucket];
    bucket_head[bucket] = index;
    return record;
}

// Only a record that really sits at its own pool_index is unlinked; for any other record just the
// name is freed.
void OVI_ForgetBitmapName(ovBitmap* bitmap) {
    EnsureIndex();
    int32_t index = bitmap->pool_index;
    if (index >= 0 && index < OV_BITMAP_POOL_SIZE && &pool_records[index] == bitmap && bitmap->name) {
        int32_t* link = &bucket_head[Bucket(bitmap->name_hash)];
        while (*link >= 0 && *link != index) link = &next_in_bucket[*link];
        if (*link == index) *link = next_in_bucket[index];
        next_in_bucket[index] = -1;
    }
    free(bitmap->name);
    bitmap->name = nullptr;
}

// Not re-entrant: the byte records no owner, so a thread that locks a bitmap it already holds
// waits forever.
void OVI_LockBitmap(ovBitmap* bitmap) {
    if (!bitmap) return;
    // The waiting look happens outside SHARED_BITMAP, so the byte is read and written atomically.
    for (;;) {
        while (__atomic_load_n(&bitmap->locked, __ATOMIC_ACQUIRE)) ov->Sleep(1);
        OVI_Lock(OV_LOCK_SHARED_BITMAP);
        // Checked again under SHARED_BITMAP, because another thread may have claimed the byte
        // between the wait and taking the lock.
        if (!__atomic_load_n(&bitmap->locked, __ATOMIC_ACQUIRE)) {
            __atomic_store_n(&bitmap->locked, static_cast<decltype(bitmap->locked)>(1), __ATOMIC_RELEASE);
            OVI_Unlock(OV_LOCK_SHARED_BITMAP);
            return;
        }
        OVI_Unlock(OV_LOCK_SHARED_BITMAP);
    }
}

void OVI_UnlockBitmap(ovBitmap* bitmap) {
    if (bitmap && __atomic_load_n(&bitmap->locked, __ATOMIC_ACQUIRE)) {
        OVI_Lock(OV_LOCK_SHARED_BITMAP);
        __atomic_store_n(&bitmap->locked, static_cast<decltype(bitmap->locked)>(0), __ATOMIC_RELEASE);
        OVI_Unlock(OV_LOCK_SHARED_BITMAP);
        return;
    }
    // Unlocking an unlocked or null bitmap does nothing except warn in developer mode.
    if (ovEngine.developer_mode) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_UnlockBitmap called on unlocked bitmap ('%s').",
                      bitmap && bitmap->name ? bitmap->name : "NULL");
    }
}

void OVI_ResetBitmapPool() {
    // The queues are emptied first, so no queued entry points at a record that is about to be
    // zeroed.
    OVI_ResetUploadQueues();
    for (int32_t i = 0; i < used; ++i) {
        ovBitmap* bitmap = &pool_records[i];
        OVI_FreeBitmapPixels(bitmap);
        OVI_FreeBitmapFramesAndAtlas(bitmap);
        free(bitmap->name);
        free(bitmap->source_name);
        std::memset(bitmap, 0, sizeof *bitmap);
    }
    used = 0;
    // Clearing the flag makes EnsureIndex rebuild every chain as empty.
    index_ready = false;
    EnsureIndex();
}

// The registry operations behind the bitmap slots: find, load, create and release by name with
// reference counting, cache-mode changes (which load, upload, free and hibernate), resizing and
// refreshing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "net/http.h"
#include "render/batcher.h"
#include "render/renderer.h"
#include "render/stacks.h"
#include "resources/bitmap_pool.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"
#include "resources/bitmap_services.h"
#include "resources/bitmap_source.h"
#include "resources/upload_queue.h"
#include "threads/threads.h"

namespace {

// Names starting with '!' are never counted, never changed in cache mode and never released.
bool Permanent(const char* name) { return name && name[0] == '!'; }
bool PrintingReferences() { return ovEngine.flags.print_reference_count_changes; }

// Null or empty names become "!NONE"; every leading "/" is removed with a warning.
const char* NormaliseName(const char* name) {
    // Example: "//ui/a.png" warns twice and gives "ui/a.png", while "/" alone gives "!NONE".
    if (!name || !*name) return "!NONE";
    while (*name == '/') {
        ov->ShowPopup(OV_LOG_WARNING, "Bitmap '%s' name path starting with '/'. Not allowed.", name);
        ++name;
    }
    if (!*name) return "!NONE";
    return name;
}

// Adds one reference and logs the new count when that logging is on. Counts above
// OV_BITMAP_REFERENCE_CAP are held at the cap with a warning.
void AddReferenceCapped(ovBitmap* bitmap, const char* message) {
    int32_t count = bitmap->reference_count + 1;
    if (PrintingReferences()) ov->Log(message, bitmap->name, count);
    if (count > OV_BITMAP_REFERENCE_CAP) {
        count = OV_BITMAP_REFERENCE_CAP;
        ov->ShowPopup(OV_LOG_WARNING, "Bitmap '%s' reference count suspiciously high: capping at %d.", bitmap->name,
                      OV_BITMAP_REFERENCE_CAP);
    }
    bitmap->reference_count = static_cast<int16_t>(count);
}

// Takes a free record for a new bitmap (GET_BITMAP held); null with the popup when none is left.
ovBitmap* NewRecord(const char* name) {
    int32_t index = OVI_FirstFreeBitmapIndex();
    if (index < 0) {
        ov->ShowPopup(OV_LOG_WARNING, " ! Orvek out of free bitmaps.");
        return nullptr;
    }
    return OVI_TakeBitmapRecord(index, name);
}

// Shared by GetBitmapEx and LoadBitmap; from_get selects the one-extra-reference rule.
ovBitmap* FindOrLoad(const char* name, int32_t mode, bool from_get) {
    name = NormaliseName(name);
    int32_t hash = OVI_BitmapNameHash(name);
    // GET_BITMAP covers the lookup and the count change, and is released before any cache-mode
    // change.
    OVI_Lock(OV_LOCK_GET_BITMAP);
    ovBitmap* found = OVI_FindPooledBitmap(name, hash);
    if (found) {
        // FIND_ONLY changes neither count nor mode, and never creates a record.
        if (mode == OV_CACHE_FIND_ONLY) {
            OVI_Unlock(OV_LOCK_GET_BITMAP);
            return found;
        }
        // LoadBitmap adds a reference on every call, while GetBitmap adds one only the first time,
        // marked by EXTRA_REFERENCE. Mode 0 and permanent names add none.
        bool counted = mode != 0 && !Permanent(name);
        if (counted && !from_get) {
            AddReferenceCapped(found, "'%s' ref count++: now %d");
        } else if (counted && !OVI_HasBitmapFlags(found, OV_BITMAP_FLAG_EXTRA_REFERENCE)) {
            AddReferenceCapped(found, "'%s' ref count++ (GetBitmap): now %d");
            OVI_SetBitmapFlags(found, OV_BITMAP_FLAG_EXTRA_REFERENCE);
        }
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        // Read once: another thread may be changing the mode under the bitmap's own lock.
        const int32_t current = __atomic_load_n(&found->cache_mode, __ATOMIC_ACQUIRE);
        // Modes only gain bits here: a MEMORY bitmap asked for GPU becomes MEMORY | GPU and never
        // loses MEMORY. GetBitmap skips the call when no bit is added.
        int32_t wanted = mode | current;
        if (!from_get || wanted != current) OV_SetBitmapCacheMode(found, wanted);
        return found;
    }
    if (mode == OV_CACHE_FIND_ONLY) {
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        return nullptr;
    }
    ov->Log("..caching bitmap '%s'", name);
    ovBitmap* bitmap = NewRecord(name);
    if (!bitmap) {
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        return nullptr;
    }
    // Replaces all flags, marking a bitmap created by name as reloadable from its source.
    OVI_StoreBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE);
    if (from_get) OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE);
    // Any name containing "textures/" gets mipmaps.
    if (std::strstr(name, "textures/")) OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_MIPMAP);
    // The bitmap lock is taken before GET_BITMAP is released, so another thread that finds the new
    // record waits in OV_SetBitmapCacheMode until setup ends.
    OVI_LockBitmap(bitmap);
    OVI_Unlock(OV_LOCK_GET_BITMAP);
    // Mode 0 makes the following OV_SetBitmapCacheMode see a change and load the bitmap.
    __atomic_store_n(&bitmap->cache_mode, uint8_t{0}, __ATOMIC_RELEASE);
    bitmap->pad_mode = OV_PAD_TRANSPARENT;
    if (mode != 0) {
        if (PrintingReferences()) ov->Log("'%s' ref count = 1", bitmap->name);
        // Unlocked first, because OV_SetBitmapCacheMode takes the bitmap lock itself and that lock
        // is not re-entrant.
        OVI_UnlockBitmap(bitmap);
        OV_SetBitmapCacheMode(bitmap, mode);
        OV_SetBitmapFrame(bitmap, 0);
    } else {
        // With mode 0 the record only reserves the name: it has no references, no extra-reference
        // mark and nothing loaded.
        bitmap->reference_count = 0;
        OVI_ClearBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE);
        if (PrintingReferences()) ov->Log("'%s' ref count = 0 (CACHE_NOTHING)", bitmap->name);
        OVI_UnlockBitmap(bitmap);
    }
    return bitmap;
}

// Frees everything a bitmap holds and makes its record free (GET_BITMAP held).
void FullRelease(ovBitmap* bitmap) {
    ov->Log("Releasing bitmap '%s'..", bitmap->name);
    // A record already marked released is left as it is.
    if (bitmap->state == OV_BITMAP_STATE_RELEASED) {
        ov->LogLevel(OV_LOG_WARNING, "Trying to release null bitmap.");
        return;
    }
    // Removed from the upload queue first, so no queued entry remains for a record that is being
    // freed.
    OVI_RemoveQueuedBitmap(bitmap);
    OVI_LockBitmap(bitmap);
    bitmap->state = OV_BITMAP_STATE_RELEASED;
    OVI_FreeBitmapGpuData(bitmap);
    OVI_FreeBitmapPixels(bitmap);
    OVI_FreeBitmapFramesAndAtlas(bitmap);
    free(bitmap->source_name);
    bitmap->source_name = nullptr;
    bitmap->reference_count = 0;
    __atomic_store_n(&bitmap->cache_mode, uint8_t{0}, __ATOMIC_RELEASE);
    OVI_StoreBitmapFlags(bitmap, 0);
    // The name is freed last, which makes the record free for NewRecord and removes it from
    // lookups.
    OVI_ForgetBitmapName(bitmap);
    OVI_UnlockBitmap(bitmap);
}

// Each side must be 0..65535 and the size accepted by the image code. Zero sizes pass here, unlike
// in OV_ResizeBitmap.
bool ValidSize(int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && width <= 65535 && height <= 65535 && OVI_ImageSizeAllowed(width, height);
}

}  // namespace

// True on the main thread, or on any thread when the renderer implementation's IsThreadSafe
// returns true.
bool OVI_OnRendererThread() {
    if (ov->IsMainThread()) return true;
    return ovRender.implementation && ovRender.implementation->IsThreadSafe();
}

// For a sequence, the frame and atlas pixel arrays are freed and bitmap->pixels is only cleared,
// since it points into a frame. Otherwise the bitmap's own array is freed.
void OVI_FreeBitmapPixels(ovBitmap* bitmap) {
    if (!bitmap) return;
    if (bitmap->frames) {
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            free(bitmap->frames[i].pixels);
            bitmap->frames[i].pixels = nullptr;
        }
        if (bitmap->atlas) {
            free(bitmap->atlas->pixels);
            bitmap->atlas->pixels = nullptr;
        }
        bitmap->pixels = nullptr;  // pointed at the selected frame's pixels
        return;
    }
    free(bitmap->pixels);
    bitmap->pixels = nullptr;
}

// GetBitmap with GPU caching as the requested mode.
ovBitmap* OV_CALL OV_GetBitmap(const char* name) { return FindOrLoad(name, OV_CACHE_GPU, true); }

ovBitmap* OV_CALL OV_GetBitmapEx(const char* name, int32_t cache_mode) { return FindOrLoad(name, cache_mode, true); }

ovBitmap* OV_CALL OV_LoadBitmap(const char* name, int32_t cache_mode) { return FindOrLoad(name, cache_mode, false); }

// Moves the bitmap to the requested mode step by step: load if data is wanted and none is held,
// upload, drop pixels, drop GPU data, and for mode 0 also drop frames. Permanent names, duplicate
// frames and an unchanged mode return at once.
void OV_CALL OV_SetBitmapCacheMode(ovBitmap* bitmap, int32_t mode) {
    if (!bitmap || !bitmap->name || Permanent(bitmap->name) || bitmap->duplicate_of) return;
    if (mode == __atomic_load_n(&bitmap->cache_mode, __ATOMIC_ACQUIRE)) return;
    bool reloadable = OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE);
    // A bitmap that can't be reloaded and has no pixels has nothing to build a new mode from.
    if (!reloadable && !bitmap->pixels) {
        ov->LogLevel(OV_LOG_WARNING, "Bitmap '%s' not reloadable, can't change cache mode.", bitmap->name);
        return;
    }
    OVI_LockBitmap(bitmap);
    bool keeps_anything = (mode & (OV_CACHE_MEMORY | OV_CACHE_GPU)) != 0;
    // With unlimited memory, the first mode that keeps data adds the one extra reference, as
    // GetBitmap does, up to the cap.
    if (ovEngine.flags.unlimited_memory && keeps_anything && !OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE)) {
        OVI_Lock(OV_LOCK_GET_BITMAP);
        OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE);
        if (bitmap->reference_count < OV_BITMAP_REFERENCE_CAP) ++bitmap->reference_count;
        OVI_Unlock(OV_LOCK_GET_BITMAP);
    }
    // A sequence whose atlas still holds pixels doesn't need reloading.
    if (reloadable && keeps_anything && !bitmap->pixels && (!bitmap->atlas || !bitmap->atlas->pixels)) {
        bitmap->state = OV_BITMAP_STATE_NOT_LOADED;
        OVI_LoadBitmapFromSource(bitmap);
    }
    if ((mode & OV_CACHE_GPU) && !bitmap->hardware.loaded) OVI_UploadBitmap(bitmap);
    // Pixels are dropped only when MEMORY isn't wanted and either the texture exists or GPU isn't
    // wanted. With GPU alone and an upload still pending, they are kept for that upload. Bitmaps
    // that aren't reloadable never lose their pixels here.
    if (reloadable && !(mode & OV_CACHE_MEMORY) && (bitmap->hardware.loaded || !(mode & OV_CACHE_GPU))) {
        OVI_FreeBitmapPixels(bitmap);
    }
    // A texture still waiting in the upload queue counts as GPU data too: freeing it removes it there.
    if ((bitmap->hardware.loaded || OVI_IsBitmapQueued(bitmap)) && !(mode & OV_CACHE_GPU)) {
        OVI_FreeBitmapGpuData(bitmap);
    }
    // Mode 0 hibernates the bitmap: the record and name stay, everything loaded is dropped and the
    // state returns to NOT_LOADED.
    if (mode == 0) {
        OVI_FreeBitmapFramesAndAtlas(bitmap);
        std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
        bitmap->state = OV_BITMAP_STATE_NOT_LOADED;
    }
    __atomic_store_n(&bitmap->cache_mode, static_cast<uint8_t>(mode), __ATOMIC_RELEASE);
    OVI_UnlockBitmap(bitmap);
}

// With reference counting, a count still above 0 just returns, 0 hibernates a reloadable bitmap
// and fully releases any other, and a count below 0 is reset to 0. Without reference counting,
// every call fully releases, which only a renderer thread may do.
void OV_CALL OV_ReleaseBitmap(ovBitmap* bitmap) {
    if (!bitmap || !bitmap->name || Permanent(bitmap->name)) return;
    ovBitmapServices& services = OVI_BitmapServices();
    bool color = services.current_color_target && services.current_color_target() == bitmap;
    bool depth = services.current_depth_target && services.current_depth_target() == bitmap;
    // The current render target is unbound through the framebuffer hook, and the release then goes
    // on.
    if (color || depth) {
        ov->ShowPopup(OV_LOG_ERROR,
                      "OV_ReleaseBitmap: Releasing current render target bitmap '%s' is not allowed. Please fix "
                      "your application code to first set the render target to NULL.",
                      bitmap->name);
        if (services.bind_frame_buffer) services.bind_frame_buffer();
    }
    OVI_Lock(OV_LOCK_GET_BITMAP);
    if (ovEngine.flags.reference_counting) {
        int32_t count = bitmap->reference_count - 1;
        bitmap->reference_count = static_cast<int16_t>(count);
        if (PrintingReferences()) ov->Log("ReleaseBitmap: '%s' ref count--: now %d", bitmap->name, count);
        bool popups = !ov->HasFeature("DISABLE_REFERENCE_COUNT_ERROR_POPUPS");
        // The extra reference from GetBitmap is never meant to be given back. So GetBitmap
        // followed by a single ReleaseBitmap already reaches 0 here and shows the warning.
        if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_EXTRA_REFERENCE) && count == 0 && popups) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "Releasing bitmap '%s' too many times: ref counting will get messed up. NOTE: bitmap has "
                          "been accessed using GetBitmap which increses ref count by 1 once.",
                          bitmap->name);
        }
        if (count > 0) {
            OVI_Unlock(OV_LOCK_GET_BITMAP);
            return;
        }
        if (count == 0 && OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE)) {
            ov->Log("Hibernating bitmap '%s'..", bitmap->name);
            // GET_BITMAP is released first, because OV_SetBitmapCacheMode may take it.
            OVI_Unlock(OV_LOCK_GET_BITMAP);
            OV_SetBitmapCacheMode(bitmap, 0);
            return;
        }
        if (count < 0) {
            bitmap->reference_count = 0;
            if (popups) ov->ShowPopup(OV_LOG_WARNING, "Bitmap '%s' reference count less than zero.", bitmap->name);
            OVI_Unlock(OV_LOCK_GET_BITMAP);
            return;
        }
    }
    // A full release runs only on a renderer thread; on any other thread it is refused with an
    // error.
    if (!OVI_OnRendererThread()) {
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        ov->ShowPopup(OV_LOG_ERROR, "OV_ReleaseBitmap '%s' without reference counting is not possible from non-main thread.",
                      bitmap->name);
        return;
    }
    FullRelease(bitmap);
    OVI_Unlock(OV_LOCK_GET_BITMAP);
}

// Reuses an existing record of the same name only when it lies before the first free index.
// Otherwise a new record is taken even though the name exists, and as the lower index it is the
// one later lookups find. Example: "rt" at index 5 with index 2 free gives a new "rt" at 2.
ovBitmap* OV_CALL OV_CreateBitmap(const char* name, int32_t width, int32_t height, int32_t type) {
    if (!name) name = "";
    if (!ValidSize(width, height) || type < OV_BITMAP_MEMORY || type > OV_BITMAP_DEPTH_TARGET) {
        ov->ShowPopup(OV_LOG_WARNING, "OV_CreateBitmap: bitmap '%s' of type %d can't be %dx%d.", name, type, width,
                      height);
        return nullptr;
    }
    int32_t hash = OVI_BitmapNameHash(name);
    OVI_Lock(OV_LOCK_GET_BITMAP);
    int32_t free_index = OVI_FirstFreeBitmapIndex();
    ovBitmap* found = OVI_FindPooledBitmap(name, hash);
    if (found && (free_index < 0 || found->pool_index < free_index)) {
        int32_t count = found->reference_count + 1;
        if (count > OV_BITMAP_REFERENCE_CAP) count = OV_BITMAP_REFERENCE_CAP;
        found->reference_count = static_cast<int16_t>(count);
        if (PrintingReferences()) ov->Log("'%s' ref count++: now %d", found->name, count);
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        // Resized after GET_BITMAP is released, because resizing takes the bitmap lock.
        if (found->width != width || found->height != height) OV_ResizeBitmap(found, width, height);
        return found;
    }
    ov->Log("..creating bitmap '%s' (%dx%d)", name, width, height);
    if (free_index < 0) {
        ov->ShowPopup(OV_LOG_WARNING, " ! Orvek out of free bitmaps.");
        OVI_Unlock(OV_LOCK_GET_BITMAP);
        return nullptr;
    }
    ovBitmap* bitmap = OVI_TakeBitmapRecord(free_index, name);
    if (PrintingReferences()) ov->Log("'%s' ref count = 1", bitmap->name);
    bitmap->type = type;
    bitmap->width = bitmap->pixel_width = width;
    bitmap->height = bitmap->pixel_height = height;
    bitmap->pad_mode = OV_NO_PADDING;
    if (std::strstr(name, "MIPMAP")) OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_MIPMAP);
    OVI_LockBitmap(bitmap);
    OVI_Unlock(OV_LOCK_GET_BITMAP);
    if (type == OV_BITMAP_MEMORY) {
        size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
        // A zero-sized bitmap still gets a 4-byte array, so pixels is not null.
        bitmap->pixels = static_cast<uint8_t*>(malloc(bytes ? bytes : 4));
        if (!bitmap->pixels) {
            ov->ShowPopup(OV_LOG_WARNING, "OV_CreateBitmap: no memory for bitmap '%s' (%dx%d).", name, width, height);
            OVI_Lock(OV_LOCK_GET_BITMAP);
            // Forgetting the name makes the record free again.
            OVI_ForgetBitmapName(bitmap);
            OVI_UnlockBitmap(bitmap);
            OVI_Unlock(OV_LOCK_GET_BITMAP);
            return nullptr;
        }
        // Marked as keeping both pixels and GPU data.
        bitmap->cache_mode = OV_CACHE_MEMORY | OV_CACHE_GPU;
    } else {
        OVI_SetBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET);
        // On a renderer thread the target is created at once if the renderer is ready; on any
        // other thread it is queued for upload.
        if (OVI_OnRendererThread()) {
            if (ovRender.implementation && ovRender.ready) OVI_CallRendererToCreateBitmap(bitmap);
        } else {
            OVI_QueueBitmapUpload(bitmap);
        }
    }
    bitmap->state = OV_BITMAP_STATE_READY;
    OVI_UnlockBitmap(bitmap);
    return bitmap;
}

// Does nothing when both the drawing and pixel sizes already match. Sizes below 1 or above 65535
// are refused.
void OV_CALL OV_ResizeBitmap(ovBitmap* bitmap, int32_t width, int32_t height) {
    if (!bitmap) return;
    if (bitmap->width == width && bitmap->height == height && bitmap->pixel_width == width &&
        bitmap->pixel_height == height) {
        return;
    }
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        ov->ShowPopup(OV_LOG_WARNING, "OV_ResizeBitmap: bitmap '%s' can't be %dx%d.",
                      bitmap->name ? bitmap->name : "null", width, height);
        return;
    }
    // Anything flagged as a render target, or not of memory type, is resized on the GPU side.
    bool render_target = OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET) || bitmap->type != OV_BITMAP_MEMORY;
    if (!render_target) {
        ovBitmap copy;
        std::memset(&copy, 0, sizeof copy);
        // A failed resize leaves the bitmap unchanged. The old pixels are freed only after the new
        // ones are in place.
        if (!OVI_CreateImageResized(&copy, bitmap, width, height)) return;
        uint8_t* old_pixels = bitmap->pixels;
        bitmap->pixels = copy.pixels;
        bitmap->width = bitmap->pixel_width = width;
        bitmap->height = bitmap->pixel_height = height;
        free(old_pixels);
        return;
    }
    if (!OVI_OnRendererThread()) {
        // The bitmap lock is always taken before the queue lock, never inside it.
        OVI_LockBitmap(bitmap);
        // Only the size is recorded here; the queued upload recreates the target at that size.
        bitmap->width = bitmap->pixel_width = width;
        bitmap->height = bitmap->pixel_height = height;
        OVI_UnlockBitmap(bitmap);
        OVI_QueueBitmapUpload(bitmap);
        return;
    }
    ov->Log("OV_ResizeBitmap resizing render target '%s' from %dx%d to %dx%d", bitmap->name ? bitmap->name : "null",
            bitmap->width, bitmap->height, width, height);
    // Any pending upload is dropped before the target is freed and created again at the new size.
    OVI_RemoveQueuedBitmap(bitmap);
    OVI_LockBitmap(bitmap);
    bitmap->width = bitmap->pixel_width = width;
    bitmap->height = bitmap->pixel_height = height;
    OVI_CallRendererToFreeBitmap(&bitmap->hardware);
    OVI_CallRendererToCreateBitmap(bitmap);
    OVI_UnlockBitmap(bitmap);
}

void OV_CALL OV_RefreshBitmap(ovBitmap* bitmap) {
    if (!bitmap || !bitmap->name) return;
    // For URLs the cache file is deleted and the mode is cycled through 0, so the reload that
    // follows finds no cached copy.
    if (std::strncmp(bitmap->name, "http://", 7) == 0) {
        char cache_name[1024];
        if (OVI_HttpCacheName(bitmap->name, cache_name, sizeof cache_name)) ov->DeleteFile(cache_name);
        int32_t mode = bitmap->cache_mode;
        OV_SetBitmapCacheMode(bitmap, 0);
        OV_SetBitmapCacheMode(bitmap, mode);
        return;
    }
    if (!OVI_OnRendererThread()) {
        ov->ShowPopup(OV_LOG_WARNING,
                      "Refreshing bitmaps from another thread than main has not been tested properly yet. Not "
                      "refreshing bitmap.");
        return;
    }
    ovBitmapServices& services = OVI_BitmapServices();
    // Pending draws are flushed before the texture changes under them.
    if (services.flush_draw_batcher) services.flush_draw_batcher();
    if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET)) {
        // A render target instead copies its GPU content back into its pixels.
        if (ovRender.implementation) ovRender.implementation->CopyRenderTargetToBitmapPixels(bitmap);
        return;
    }
    OVI_LockBitmap(bitmap);
    // The texture is freed and rebuilt from the current pixels, with the state set to LOADING
    // meanwhile.
    if (bitmap->hardware.loaded) OVI_CallRendererToFreeBitmap(&bitmap->hardware);
    bitmap->state = OV_BITMAP_STATE_LOADING;
    OVI_UploadBitmap(bitmap);
    bitmap->state = OV_BITMAP_STATE_READY;
    OVI_UnlockBitmap(bitmap);
}

bool OV_CALL OV_SaveBitmap(ovBitmap* bitmap, const char* path, int32_t quality) {
    if (!bitmap || !path) return false;
    // Held so the pixels can't be changed or freed during the save.
    OVI_LockBitmap(bitmap);
    bool saved = OVI_GetImageLoader()->SaveImage(bitmap, path, quality);
    OVI_UnlockBitmap(bitmap);
    return saved;
}

void OV_CALL OV_SetBitmapFrame(ovBitmap* sequence, int32_t frame) { OVI_SelectBitmapFrame(sequence, frame); }

namespace {
void FlushDrawBatcher() { OVI_BatcherFlush(); }
}  // namespace

// One shared set of hooks, built on the first call. ReleaseBitmap and RefreshBitmap check each
// hook for null before calling it.
ovBitmapServices& OVI_BitmapServices() {
    static ovBitmapServices services{FlushDrawBatcher, OVI_BatcherUnbindTexture, OVI_CurrentColorTarget,
                                     OVI_CurrentDepthTarget, OVI_BindFrameBuffer};
    return services;
}

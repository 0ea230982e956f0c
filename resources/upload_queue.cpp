// GPU work on bitmaps: the three renderer funnels, upload and release now or through the resource
// queue, and the once-per-frame processing of that queue on the main thread.
#include "resources/upload_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "image/bitmap_flags.h"
#include "render/renderer.h"
#include "resources/bitmap_pool.h"
#include "resources/bitmap_registry.h"
#include "resources/bitmap_sequence.h"
#include "resources/bitmap_services.h"
#include "threads/threads.h"

namespace {

// All three guarded by the RESOURCE_QUEUE lock.
std::vector<ovBitmap*> upload_list;
// Holds heap copies of hardware data whose bitmap was already cleared. Each copy is freed once
// processed or by OVI_ResetUploadQueues.
std::vector<ovBitmapHardwareData*> release_queue;
std::vector<ovFont*> font_queue;
// Set without the lock. While it is null, queued fonts are removed during processing without being
// uploaded.
void (*font_uploader)(ovFont*) = nullptr;

const char* NameOr(const ovBitmap* bitmap, const char* fallback) {
    return bitmap && bitmap->name ? bitmap->name : fallback;
}

// Called before each texture create, load or free, so pending batched draws are submitted first.
void FlushBatcher() {
    ovBitmapServices& services = OVI_BitmapServices();
    if (services.flush_draw_batcher) services.flush_draw_batcher();
}

// True only in developer mode off the main thread; outside developer mode the funnels go ahead on
// any thread.
bool OffThreadInDeveloperMode(const char* message) {
    if (ovEngine.developer_mode && !ov->IsMainThread()) {
        ov->ShowPopup(OV_LOG_WARNING, "%s", message);
        return true;
    }
    return false;
}

bool Contains(const std::vector<ovBitmap*>& queue, ovBitmap* bitmap) {
    return std::find(queue.begin(), queue.end(), bitmap) != queue.end();
}

// The caller must hold RESOURCE_QUEUE. The bitmap's hardware is zeroed right away, so it reads as
// unloaded while the copy waits. If malloc fails, nothing changes.
void QueueRelease(ovBitmap* bitmap) {
    if (!bitmap->hardware.loaded) return;
    auto* copy = static_cast<ovBitmapHardwareData*>(malloc(sizeof(ovBitmapHardwareData)));
    if (!copy) return;
    *copy = bitmap->hardware;
    release_queue.push_back(copy);
    std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
}

}  // namespace

// Creates a texture without pixels; ProcessResourceQueue uses it for render targets. A texture
// already present is freed first, and loaded is set only if the renderer succeeds.
bool OVI_CallRendererToCreateBitmap(ovBitmap* bitmap) {
    if (OffThreadInDeveloperMode("OVI_CallRendererToCreateBitmap from non-renderer thread. Code fix required."))
        return false;
    if (!bitmap) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToCreateBitmap: parameter is null bitmap.");
        return false;
    }
    // Without a renderer it fails silently, with no popup.
    if (!ovRender.implementation) return false;
    FlushBatcher();
    if (bitmap->hardware.loaded) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToCreateBitmap: Bitmap '%s' already loaded to gpu. Freeing...",
                      NameOr(bitmap, "null"));
        OVI_CallRendererToFreeBitmap(&bitmap->hardware);
    }
    if (!ovRender.implementation->CreateBitmapTexture(bitmap)) return false;
    bitmap->hardware.loaded = 1;
    return true;
}

// Like the create funnel, but it requires pixels and the renderer's load call.
bool OVI_CallRendererToLoadBitmap(ovBitmap* bitmap) {
    if (OffThreadInDeveloperMode("OVI_CallRendererToLoadBitmap from non-renderer thread. Code fix required."))
        return false;
    if (!bitmap) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToLoadBitmap: parameter is null bitmap.");
        return false;
    }
    if (!bitmap->pixels) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToLoadBitmap: Bitmap '%s' missing pixels.",
                      NameOr(bitmap, "null"));
        return false;
    }
    if (!ovRender.implementation) return false;
    FlushBatcher();
    if (bitmap->hardware.loaded) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToLoadBitmap: Bitmap '%s' already loaded to gpu. Freeing...",
                      NameOr(bitmap, "null"));
        OVI_CallRendererToFreeBitmap(&bitmap->hardware);
    }
    if (!ovRender.implementation->LoadBitmapTexture(bitmap)) return false;
    bitmap->hardware.loaded = 1;
    return true;
}

// Only loaded data is freed. It is unbound first and then zeroed entirely. Unloaded data returns
// false, with a warning if a texture handle is still set.
bool OVI_CallRendererToFreeBitmap(ovBitmapHardwareData* hardware) {
    if (OffThreadInDeveloperMode("OVI_CallRendererToFreeBitmap from non-renderer thread. Code fix required."))
        return false;
    if (!hardware) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToFreeBitmap: parameter is null bitmap hw data.");
        return false;
    }
    if (hardware->loaded) {
        FlushBatcher();
        ovBitmapServices& services = OVI_BitmapServices();
        if (services.unbind_texture && hardware->texture) services.unbind_texture(hardware->texture);
        if (ovRender.implementation) ovRender.implementation->FreeBitmapTexture(hardware);
        std::memset(hardware, 0, sizeof *hardware);
        return true;
    }
    if (hardware->texture) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_CallRendererToFreeBitmap: Bitmap %x not loaded to gpu but implementation data exists.",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(hardware)));
    }
    return false;
}

// Blocks for up to 10 × 100 ms, about one second.
bool OVI_RegainRenderer() {
    if (ovRender.implementation) return true;
    ov->Log("Renderer implementation lost, trying to regain...\n");
    for (int32_t attempt = 1; attempt <= 10; ++attempt) {
        ov->Sleep(100);
        if (ovRender.implementation) {
            ov->Log("Renderer reclaimed at try #%d.\n", attempt);
            return true;
        }
    }
    return false;
}

// Bitmaps without a name are skipped, and calls from other threads are queued. There are three
// cases: a plain bitmap, a sequence with an atlas, and a sequence of separate frames.
void OVI_UploadBitmap(ovBitmap* bitmap) {
    if (!bitmap || !bitmap->name) return;
    if (!OVI_OnRendererThread()) {
        OVI_QueueBitmapUpload(bitmap);
        return;
    }
    if (!OVI_RegainRenderer()) return;
    if (!bitmap->frames) {
        if (bitmap->width != 0 && bitmap->height != 0 && OVI_CallRendererToLoadBitmap(bitmap)) return;
        // A bitmap whose source never loaded has nothing to upload; its load failure was reported
        // with the places searched, and a renderer message would point the wrong way.
        if (bitmap->width == 0 && bitmap->height == 0 && !bitmap->pixels) return;
        ov->LogLevel(OV_LOG_WARNING, "Unable to upload bitmap '%s' (%dx%d) to renderer.", bitmap->name, bitmap->width,
                     bitmap->height);
        return;
    }
    // The atlas is uploaded once, and each frame copies its texture fields. A frame's loaded
    // mirrors the atlas's, so a failed atlas upload leaves every frame unloaded.
    if (bitmap->atlas) {
        ovBitmap* atlas = bitmap->atlas;
        if (atlas->pixels) OVI_CallRendererToLoadBitmap(atlas);
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            ovBitmapHardwareData& hardware = bitmap->frames[i].hardware;
            hardware.texture = atlas->hardware.texture;
            hardware.texture_width = atlas->hardware.texture_width;
            hardware.texture_height = atlas->hardware.texture_height;
            hardware.loaded = atlas->hardware.loaded;
        }
    } else {
        // Originals must load first, because the second pass copies each duplicate's hardware from
        // the root of its chain.
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            ovBitmap* frame = &bitmap->frames[i];
            if (!frame->duplicate_of && frame->pixels && frame->width > 0 && frame->height > 0) {
                OVI_CallRendererToLoadBitmap(frame);
            }
        }
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            ovBitmap* frame = &bitmap->frames[i];
            ovBitmap* original = frame->duplicate_of;
            while (original && original->duplicate_of) original = original->duplicate_of;
            if (original) frame->hardware = original->hardware;
        }
    }
    // The current frame is selected again after the frames' hardware data changed.
    OVI_SelectBitmapFrame(bitmap, bitmap->frame_number);
}

void OVI_FreeBitmapGpuData(ovBitmap* bitmap) {
    // Names starting with '!' are skipped.
    if (!bitmap || !bitmap->name || bitmap->name[0] == '!') return;
    if (!OVI_OnRendererThread()) {
        ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
        // A bitmap still waiting for upload is only taken off the list, and nothing is released
        // for it.
        if (Contains(upload_list, bitmap)) {
            upload_list.erase(std::remove(upload_list.begin(), upload_list.end(), bitmap), upload_list.end());
            ov->LogLevel(OV_LOG_WARNING, "Bitmap '%s' still in hardware upload queue. Removing it.", bitmap->name);
            return;
        }
        if (bitmap->atlas) {
            // Frames share the atlas texture, so only the atlas is released and the frames' copies
            // are just cleared.
            QueueRelease(bitmap->atlas);
            for (int32_t i = 0; i < bitmap->frame_count; ++i) {
                std::memset(&bitmap->frames[i].hardware, 0, sizeof(ovBitmapHardwareData));
            }
            std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
        } else if (!bitmap->frames) {
            QueueRelease(bitmap);
        } else {
            for (int32_t i = 0; i < bitmap->frame_count; ++i) {
                if (!bitmap->frames[i].duplicate_of) QueueRelease(&bitmap->frames[i]);
            }
            for (int32_t i = 0; i < bitmap->frame_count; ++i) {
                std::memset(&bitmap->frames[i].hardware, 0, sizeof(ovBitmapHardwareData));
            }
            std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
        }
        return;
    }
    if (!OVI_RegainRenderer()) return;
    if (bitmap->atlas) {
        // The frames' loaded flags are cleared, but their texture fields are left as they were.
        if (bitmap->atlas->hardware.loaded) OVI_CallRendererToFreeBitmap(&bitmap->atlas->hardware);
        for (int32_t i = 0; i < bitmap->frame_count; ++i) bitmap->frames[i].hardware.loaded = 0;
        std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
    } else if (!bitmap->frames) {
        if (bitmap->hardware.loaded) OVI_CallRendererToFreeBitmap(&bitmap->hardware);
    } else {
        bitmap->pixels = nullptr;
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            ovBitmap* frame = &bitmap->frames[i];
            if (!frame->duplicate_of && frame->hardware.loaded) OVI_CallRendererToFreeBitmap(&frame->hardware);
        }
        for (int32_t i = 0; i < bitmap->frame_count; ++i) {
            // Duplicates hold copies of their original's texture, so theirs are zeroed rather than
            // freed.
            if (bitmap->frames[i].duplicate_of) std::memset(&bitmap->frames[i].hardware, 0, sizeof(ovBitmapHardwareData));
        }
        std::memset(&bitmap->hardware, 0, sizeof bitmap->hardware);
    }
}

// Unlike OVI_FreeBitmapGpuData, this always queues, even on the renderer thread.
void OVI_QueueBitmapHardwareDataRelease(ovBitmap* bitmap) {
    if (!bitmap) return;
    if (!bitmap->hardware.loaded) {
        ov->ShowPopup(OV_LOG_WARNING, "OVI_QueueBitmapHardwareDataRelease: Bitmap '%s' hw data is not ready. No reason to release.",
                      NameOr(bitmap, "null"));
        return;
    }
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    QueueRelease(bitmap);
}

bool OVI_QueueBitmapUpload(ovBitmap* bitmap) {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    if (Contains(upload_list, bitmap)) return false;
    upload_list.push_back(bitmap);
    return true;
}

bool OVI_IsBitmapQueued(ovBitmap* bitmap) {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    return Contains(upload_list, bitmap);
}

bool OVI_RemoveQueuedBitmap(ovBitmap* bitmap) {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    size_t before = upload_list.size();
    // Removes every occurrence, so the size comparison reports whether there was at least one.
    upload_list.erase(std::remove(upload_list.begin(), upload_list.end(), bitmap), upload_list.end());
    return upload_list.size() != before;
}

int32_t OVI_QueuedBitmapCount() {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    return static_cast<int32_t>(upload_list.size());
}

int32_t OVI_QueuedReleaseCount() {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    return static_cast<int32_t>(release_queue.size());
}

void OVI_SetFontPageUploader(void (*upload)(ovFont* font)) { font_uploader = upload; }

bool OVI_QueueFontUpload(ovFont* font) {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    if (std::find(font_queue.begin(), font_queue.end(), font) != font_queue.end()) return false;
    font_queue.push_back(font);
    return true;
}

bool OVI_RemoveQueuedFont(ovFont* font) {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    auto found = std::find(font_queue.begin(), font_queue.end(), font);
    if (found == font_queue.end()) return false;
    font_queue.erase(found);
    return true;
}

// Queued copies are freed without calling the renderer, and all three lists are emptied.
void OVI_ResetUploadQueues() {
    ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
    for (ovBitmapHardwareData* hardware : release_queue) free(hardware);
    release_queue.clear();
    upload_list.clear();
    font_queue.clear();
}

void OVI_ProcessResourceQueue() {
    // The lists are taken under the lock and worked on without it, so other threads can queue
    // during uploads. Releases are moved out entirely.
    std::vector<ovBitmapHardwareData*> releases;
    std::vector<ovFont*> fonts;
    std::vector<ovBitmap*> uploads;
    {
        ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
        releases.swap(release_queue);
        fonts = font_queue;
        // Fonts and uploads are copied, not moved: each entry is removed only after its own
        // processing, so items queued meanwhile stay for the next frame.
        uploads = upload_list;
    }
    int32_t start = ov->GetMilliseconds();

    for (ovBitmapHardwareData* hardware : releases) {
        ov->Log("Freeing bitmap hardware data %dx%d.", hardware->texture_width, hardware->texture_height);
        OVI_CallRendererToFreeBitmap(hardware);
        free(hardware);
    }

    for (ovFont* font : fonts) {
        if (font_uploader) font_uploader(font);
        // Removed after the uploader runs; a font queued again during the upload is removed as
        // well.
        OVI_RemoveQueuedFont(font);
    }

    for (ovBitmap* bitmap : uploads) {
        if (!bitmap->name) {
            // A record freed after the copy was taken: nothing left to upload.
        } else {
            OVI_LockBitmap(bitmap);
            // A render target is recreated only with a ready renderer. Either way it is removed
            // from the list below.
            if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET)) {
                if (ovRender.implementation && ovRender.ready) {
                    if (bitmap->hardware.loaded) OVI_CallRendererToFreeBitmap(&bitmap->hardware);
                    OVI_CallRendererToCreateBitmap(bitmap);
                }
            } else if (bitmap->pixels || bitmap->frames) {
                OVI_UploadBitmap(bitmap);
                // CPU pixels are dropped after upload unless the bitmap caches in memory.
                if (!(bitmap->cache_mode & OV_CACHE_MEMORY)) OVI_FreeBitmapPixels(bitmap);
            } else {
                ov->LogLevel(OV_LOG_WARNING,
                             "ResourceQueue unpacking Bitmap '%s' data is not valid anymore. Most likely it has just "
                             "been released.",
                             bitmap->name);
            }
            OVI_UnlockBitmap(bitmap);
        }
        // Each entry is removed under the lock, once.
        ovScopedLock lock(OV_LOCK_RESOURCE_QUEUE);
        auto found = std::find(upload_list.begin(), upload_list.end(), bitmap);
        if (found != upload_list.end()) upload_list.erase(found);
    }

    int32_t elapsed = ov->GetMilliseconds() - start;
    // Spending more than 200 ms in one pass draws a warning.
    if (elapsed > 200) ov->LogLevel(OV_LOG_WARNING, "Spent %d msecs uploading resources to GPU!", elapsed);
}

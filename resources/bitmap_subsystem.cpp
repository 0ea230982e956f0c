// The bitmap subsystem's start-up, renderer and frame hooks.
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "image/bitmap_flags.h"
#include "image/image_loader.h"
#include "input/outside_hooks.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"
#include "resources/upload_queue.h"

namespace {
// Straight to the program, not through the event queue: it redraws the target before it is used.
void SendRenderTargetLost(ovBitmap* bitmap) {
    ovProgramDescriptor* program = ovEngine.program;
    if (!program || !program->event || !ovEngine.core_ready) return;
    program->event(OV_EVENT_RENDER_TARGET_LOST, reinterpret_cast<ovEventWord>(bitmap), 0, 0, 0, 0, 0, 0);
}
}  // namespace

void OVI_CreateImageLoader() { OVI_GetImageLoader(); }

// The codecs ask here, not the renderer, so that image/ stays free of the engine's drawing.
int32_t OVI_PixelByteOrder() { return ovRender.implementation ? ovRender.implementation->GetPixelByteOrder() : 0; }

void OVI_ReportRenderTargetsLost() {
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (bitmap->name && (bitmap->flags & OV_BITMAP_FLAG_RENDER_TARGET)) SendRenderTargetLost(bitmap);
    }
}

// After the renderer (re)started: render targets get their GPU objects again, and bitmaps kept on
// the GPU are uploaded again (from their pixels, or reloaded when only the texture was kept).
void OVI_RestoreGpuResources() {
    if (!ovRender.implementation) return;
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap->name || bitmap->hardware.loaded) continue;
        if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RENDER_TARGET)) {
            OVI_CallRendererToCreateBitmap(bitmap);
            SendRenderTargetLost(bitmap);
            continue;
        }
        if (!(bitmap->cache_mode & OV_CACHE_GPU) || bitmap->name[0] == '!') continue;
        if (bitmap->pixels || bitmap->frames) {
            OVI_UploadBitmap(bitmap);
        } else if (OVI_HasBitmapFlags(bitmap, OV_BITMAP_FLAG_RELOADABLE)) {
            int32_t mode = bitmap->cache_mode;
            OV_SetBitmapCacheMode(bitmap, 0);
            OV_SetBitmapCacheMode(bitmap, mode);
        }
    }
}

// Before the renderer shuts down: every bitmap texture is freed; cache modes stay as they were.
void OVI_FreeGpuResources() {
    if (!ovRender.implementation) return;
    OVI_ProcessResourceQueue();
    for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
        ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
        if (!bitmap->name) continue;
        if (bitmap->frames || bitmap->atlas) {
            OVI_FreeBitmapGpuData(bitmap);
        } else if (bitmap->hardware.loaded) {
            OVI_CallRendererToFreeBitmap(&bitmap->hardware);
        }
    }
}

void OVI_ProcessUploadQueue() { OVI_ProcessResourceQueue(); }

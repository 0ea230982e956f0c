// The flags byte of a bitmap record is changed from several threads: the registry and image loading
// on any thread (references, alpha), the texture upload on the main thread (render target). Every
// change is one atomic read-modify-write so that no thread's bit is lost, and reads are atomic loads.
#pragma once

#include <cstdint>

#include "image/bitmap.h"

inline uint8_t OVI_BitmapFlags(const ovBitmap* bitmap) { return __atomic_load_n(&bitmap->flags, __ATOMIC_ACQUIRE); }
inline bool OVI_HasBitmapFlags(const ovBitmap* bitmap, uint32_t flags) {
    return (OVI_BitmapFlags(bitmap) & flags) != 0;
}
inline void OVI_SetBitmapFlags(ovBitmap* bitmap, uint32_t flags) {
    __atomic_fetch_or(&bitmap->flags, static_cast<uint8_t>(flags), __ATOMIC_ACQ_REL);
}
inline void OVI_ClearBitmapFlags(ovBitmap* bitmap, uint32_t flags) {
    __atomic_fetch_and(&bitmap->flags, static_cast<uint8_t>(~flags), __ATOMIC_ACQ_REL);
}
inline void OVI_StoreBitmapFlags(ovBitmap* bitmap, uint32_t flags) {
    __atomic_store_n(&bitmap->flags, static_cast<uint8_t>(flags), __ATOMIC_RELEASE);
}

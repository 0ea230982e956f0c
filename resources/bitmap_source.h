// Finding a bitmap's source and loading it: local files, URLs, sequences and numbered images, and
// the manifest entry that follows.
#pragma once

#include "image/bitmap.h"

// Loads a reloadable bitmap from its source (state must be 1): extension probing, URLs, sequences,
// numbered images, then the manifest entry. Reports "Unable to load bitmap" on failure.
bool OVI_LoadBitmapFromSource(ovBitmap* bitmap);
// Applies the bitmap's manifest entry under the given name: drawing size and pad mode.
void OVI_ApplyManifestEntry(ovBitmap* bitmap, const char* name);

bool OVI_LoadBitmapHTTP(ovBitmap* bitmap, const char* url);

// Bitmaps named by URL have no download cache until the HTTP file opener brings its cache names;
// its own source replaces this file.
#include "resources/bitmap_services.h"

bool OVI_UrlCacheFileName(const char*, char*, size_t) { return false; }

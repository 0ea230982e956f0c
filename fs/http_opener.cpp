// The HTTP opener: "http://" names for reading, downloaded once into the cache folder and from then
// on served from there as loose files. A download lands in a file of its own beside the cache file
// and replaces the cache file only when every byte is on the disk, so a failed, short or concurrent
// download never leaves a cache file that later opens as valid.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "fs/native.h"
#include "net/http.h"
#include "system/system.h"

namespace {

std::atomic<uint32_t> download_number{0};

}  // namespace

bool OVI_StoreInHttpCache(const char* cache_name, const ovDataBuffer* body, const char* open_failure_text) {
    char part_name[300];
    std::snprintf(part_name, sizeof part_name, "%s.%u-%u.part", cache_name, static_cast<unsigned>(sys::CurrentThreadId()),
                  static_cast<unsigned>(download_number.fetch_add(1)));
    ovFile* file = OVI_PosixFileOpener()->Open(part_name, "wb");
    if (!file) {
        ov->LogLevel(OV_LOG_INFO, open_failure_text, cache_name);
        return false;
    }
    int32_t size = body ? body->size : 0;
    bool written = size == 0 || file->Write(body->data, size) == size;
    file->Close();
    char* part_native = OVI_ConvertStaticPathToNativeOSPath(part_name);
    char* cache_native = OVI_ConvertStaticPathToNativeOSPath(cache_name);
    bool stored = written && part_native && cache_native && sys::MoveFileOver(part_native, cache_native);
    if (!stored) {
        ov->LogLevel(OV_LOG_WARNING, "Unable to write cachefile '%s'. Not caching the download.", cache_name);
        if (part_native) OVI_NativeDeleteFile(part_native);
    }
    free(part_native);
    free(cache_native);
    return stored;
}

namespace {

class ovFileOpenerHTTP final : public ovFileOpener {
public:
    ovFile* Open(const char* name, const char* mode) override {
        if (!name || !mode || std::strcmp(mode, "rb") != 0 || !ov || !ovEngine.core_ready) return nullptr;
        if (std::strncmp(name, "http://", 7) != 0) return nullptr;
        ov->LogLevel(OV_LOG_INFO, "HTTP trying open '%s'..", name);
        char cache_name[300];
        if (!OVI_HttpCacheName(name, cache_name, sizeof cache_name)) return nullptr;
        // A cached file is served as it is opened; an empty one counts as missing. The cache folder
        // is made only for a download, so that a cached open costs one file open.
        if (ovFile* cached = OVI_PosixFileOpener()->Open(cache_name, mode)) {
            if (cached->GetSize() > 0) return cached;
            cached->Close();
        }
        ov->CreateDirectory("cache://");

        ov->LogLevel(OV_LOG_INFO, "Doesn't exist in cache, starting download..");
        ovDataBuffer* body = nullptr;
        int32_t result = ov->HttpRequest(OV_HTTP_GET, name, "application/octet-stream", nullptr, 0, &body, nullptr);
        if (result != 200) {
            ov->LogLevel(OV_LOG_INFO, "Failed to open '%s': return code %d", name, result);
            ov->ReleaseDataBuffer(body);
            return nullptr;
        }
        ov->LogLevel(OV_LOG_INFO, "Done downloading %d bytes for '%s'. Writing file to local cache.",
                     body ? body->size : 0, name);
        OVI_StoreInHttpCache(cache_name, body, "Unable to open saved cachefile '%s'.\n");
        ov->ReleaseDataBuffer(body);
        // Also when this download could not be moved in (on Windows a reader of the cache file
        // blocks replacing it), a whole cache file from a download beside this one is there, or
        // will be once that download's move ends (replacing a file may briefly leave no file).
        for (int32_t attempt = 0; attempt < 20; ++attempt) {
            if (attempt > 0) sys::SleepMilliseconds(10);
            ovFile* cached = OVI_PosixFileOpener()->Open(cache_name, mode);
            if (cached && cached->GetSize() > 0) return cached;
            if (cached) cached->Close();
        }
        return nullptr;
    }
    bool SupportsSearchPaths() override { return false; }
};

}  // namespace

ovFileOpener* OVI_CreateHttpFileOpener() { return new ovFileOpenerHTTP; }

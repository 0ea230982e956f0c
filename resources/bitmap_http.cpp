// Bitmaps named by a URL: downloaded once into the download cache and loaded from there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "image/image_loader.h"
#include "net/http.h"
#include "resources/bitmap_source.h"

namespace {

// Letter case is folded only on the text side, so the ending must be given in lower case, as every
// caller here does.
bool EndsWithNoCase(const char* text, const char* ending) {
    size_t length = std::strlen(text), ending_length = std::strlen(ending);
    if (length < ending_length) return false;
    for (size_t i = 0; i < ending_length; ++i) {
        char a = text[length - ending_length + i], b = ending[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Recognises the four extensions that the cache probing below tries, in any letter case.
bool HasImageExtension(const char* name) {
    return EndsWithNoCase(name, ".jpg") || EndsWithNoCase(name, ".png") || EndsWithNoCase(name, ".tga") ||
           EndsWithNoCase(name, ".bms");
}

// Size reported by the opened handle, or -1 when the file can't be opened. The caller treats 0 and
// -1 alike as no cached file.
int32_t FileSize(const char* name) {
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return -1;
    int32_t size = file->size;
    ov->CloseFile(file);
    return size;
}

// Compares the first length bytes with ASCII letters folded to lower case; both strings must have
// at least that many bytes.
bool SameNoCase(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The value of a header line ("Content-Type: image/png"), copied; false when absent.
bool HeaderValue(const ovDataBuffer* header, const char* key, char* out, size_t size) {
    // The header text is not assumed to end with a null byte, so every scan stops at header->size.
    if (!header || !header->data || header->size <= 0) return false;
    const char* text = reinterpret_cast<const char*>(header->data);
    size_t length = static_cast<size_t>(header->size), key_length = std::strlen(key);
    for (size_t line = 0; line < length;) {
        size_t end = line;
        while (end < length && text[end] != '\n') ++end;
        // The key must start the line and be followed at once by ':'. For example,
        // "Content-Length: 1234\r\n" gives "1234" once the leading spaces and the trailing '\r'
        // and spaces are trimmed.
        if (end - line > key_length && SameNoCase(text + line, key, key_length) && text[line + key_length] == ':') {
            size_t value = line + key_length + 1;
            while (value < end && text[value] == ' ') ++value;
            size_t value_end = end;
            while (value_end > value && (text[value_end - 1] == '\r' || text[value_end - 1] == ' ')) --value_end;
            // Values longer than size - 1 are cut, so the copy always ends with a null byte.
            size_t copy = value_end - value < size - 1 ? value_end - value : size - 1;
            std::memcpy(out, text + value, copy);
            out[copy] = '\0';
            return true;
        }
        // Steps past the newline; a last line without one ends the loop.
        line = end + 1;
    }
    return false;
}

}  // namespace

// Downloads the URL into its cache file only when that file is missing or empty, then loads the
// image from the cache. Every exit after the asterisk check sets the state to READY, whether or
// not the image loaded.
bool OVI_LoadBitmapHTTP(ovBitmap* bitmap, const char* url) {
    if (!bitmap || !url) return false;
    if (bitmap->name && std::strchr(bitmap->name, '*')) {
        ov->ShowPopup(OV_LOG_WARNING, "Asterisk character ('*') isn't allowed in http:// url file names such as '%s'\n",
                      url);
        return false;
    }
    ov->CreateDirectory("cache://");
    char cache_name[1024];
    // Without a cache name nothing is downloaded and the bitmap is marked READY unloaded.
    if (!OVI_HttpCacheName(url, cache_name, sizeof cache_name)) {
        bitmap->state = OV_BITMAP_STATE_READY;
        return false;
    }
    bool has_extension = HasImageExtension(cache_name);
    // A cached copy may carry an extension added from its Content-Type. The first of .jpg, .png,
    // .tga and .bms that exists next to the bare cache name is used.
    if (!has_extension) {
        const char* const extensions[4] = {".jpg", ".png", ".tga", ".bms"};
        char candidate[1100];
        for (const char* extension : extensions) {
            std::snprintf(candidate, sizeof candidate, "%s%s", cache_name, extension);
            // Only a candidate that still fits in cache_name is accepted, so the copy below stays
            // within it.
            if (std::strlen(candidate) < sizeof cache_name && OVI_FileExists(candidate)) {
                std::memcpy(cache_name, candidate, std::strlen(candidate) + 1);
                has_extension = true;
                break;
            }
        }
    }
    // Both 0 and -1 mean there is no usable cached copy, so the URL is fetched.
    if (FileSize(cache_name) <= 0) {
        ovDataBuffer* header = nullptr;
        ovDataBuffer* body = nullptr;
        std::string request_header = OVI_HttpStandardHeader(url, "application/octet-stream", 0);
        int32_t status = ov->HttpRequestWithHeaders(OV_HTTP_GET, url, request_header.c_str(),
                                                    static_cast<int32_t>(request_header.size()), nullptr, 0, &header,
                                                    &body, nullptr);
        char announced_text[32] = "";
        int32_t received = body ? body->size : 0;
        // Without a Content-Length header the announced size equals the received size, so only the
        // status decides.
        int32_t announced = HeaderValue(header, "Content-Length", announced_text, sizeof announced_text)
                                ? std::atoi(announced_text)
                                : received;
        // Example: status 200 with 1024 of an announced 2048 bytes is logged as 50% and nothing is
        // stored.
        if (status != 200 || received < announced) {
            int32_t percent = announced > 0 ? static_cast<int32_t>(100.0 * received / announced) : 0;
            ov->LogLevel(OV_LOG_WARNING, "Download not complete (%d%% of %.1fKB done, ret %d). Not saving.\n", percent,
                         announced / 1024.0, status);
            ov->ReleaseDataBuffer(header);
            ov->ReleaseDataBuffer(body);
            bitmap->state = OV_BITMAP_STATE_READY;
            return false;
        }
        // The Content-Type sets the extension: image/jpeg adds .jpg and image/png adds .png, which
        // the probe above finds on later calls. Other types keep the bare name and only warn.
        if (!has_extension) {
            char type[128];
            const char* header_text = header && header->data ? reinterpret_cast<const char*>(header->data) : "";
            if (!HeaderValue(header, "Content-Type", type, sizeof type)) {
                ov->ShowPopup(OV_LOG_WARNING, "OVI_LoadBitmapHTTP: No Content-Type defined in header: '%s'", header_text);
            } else if (std::strcmp(type, "image/jpeg") == 0) {
                std::strncat(cache_name, ".jpg", sizeof cache_name - std::strlen(cache_name) - 1);
            } else if (std::strcmp(type, "image/png") == 0) {
                std::strncat(cache_name, ".png", sizeof cache_name - std::strlen(cache_name) - 1);
            } else {
                ov->ShowPopup(OV_LOG_WARNING, "OVI_LoadBitmapHTTP: Unknown image type. Header: '%s'", header_text);
            }
        }
        ov->Log("Done downloading %d bytes for '%s'\n", received, url);
        // The body is stored under the final cache name before both buffers are released.
        OVI_StoreInHttpCache(cache_name, body, "Unable to open '%s'\n");
        ov->ReleaseDataBuffer(header);
        ov->ReleaseDataBuffer(body);
    }
    // The loader always reads from the cache file, whether it was freshly downloaded or found.
    bool loaded = OVI_GetImageLoader()->LoadImage(bitmap, cache_name);
    if (loaded) {
        free(bitmap->source_name);
        // On success source_name records the cache file that was actually read.
        bitmap->source_name = strdup(cache_name);
    }
    bitmap->state = OV_BITMAP_STATE_READY;
    return loaded;
}

// The HTTP/1.0 client inside the engine: URL parts, the response reader (fed by any byte source, so
// tests and the fuzzer can stand in for a socket), data buffers and the limits the client keeps.
// The API slots themselves are declared in base/api_slots.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "orvek.h"

// Limits. A redirect chain longer than this ends with the last redirect's status and a warning.
constexpr int32_t OV_HTTP_MAX_REDIRECTS = 8;
// A response header larger than this fails with OV_HTTP_ERROR_HEADER_CUT.
constexpr int32_t OV_HTTP_MAX_HEADER_BYTES = 64 * 1024;
// A body larger than this fails with OV_HTTP_ERROR_LENGTH_MISMATCH before its size would overflow.
constexpr int32_t OV_HTTP_MAX_BODY_BYTES = 0x7fffffff - 0x10000;
// Waits are cut into slices of this length, between which the cancel flag and the quit request
// are looked at.
constexpr uint32_t OV_HTTP_POLL_MS = 50;

// Time-outs in milliseconds: connecting, and the longest time without a single byte while the
// response arrives (10 s and 30 s unless ORVEK_HTTP_TIMEOUT_MS sets both).
struct ovHttpTimeouts {
    uint32_t connect_ms;
    uint32_t inactivity_ms;
};
ovHttpTimeouts OVI_HttpTimeouts();
void OVI_SetHttpTimeouts(const ovHttpTimeouts& timeouts);

// The parts of an "http://" URL. host is the text up to the first "/" (without a ":port"), path is
// the rest without its leading "/" (query included).
struct ovHttpUrl {
    std::string host;
    int32_t port;
    std::string path;
};
// False when the URL does not begin with "http://"; port is 0 when the port text is not a number
// in 1..65535.
bool OVI_ParseHttpUrl(const char* url, ovHttpUrl* out);
// True when the text holds a byte below 32 or the byte 127 within its first length bytes.
bool OVI_HasControlCharacter(const char* text, size_t length);
// The URL a "Location" value leads to from the current URL: absolute URLs as they are, a path
// beginning with "/" on the current host and port, any other text beside the current path.
std::string OVI_ResolveLocation(const ovHttpUrl& current, const std::string& location);
// The text with every occurrence of from (in the original text) replaced by to; an empty from
// changes nothing.
std::string OVI_ReplaceEvery(const std::string& text, const std::string& from, const std::string& to);

// Where response bytes come from. receive returns the bytes received (> 0), 0 when the peer closed
// the connection, -1 on failure, -2 when nothing arrived within wait_ms.
struct ovHttpSource {
    void* context;
    int32_t (*receive)(void* context, void* buffer, size_t size, uint32_t wait_ms);
};

// What was read of one response.
struct ovHttpResponse {
    std::string header;        // the header bytes up to and including the empty line
    int32_t status;            // 0 when there is no status line
    int32_t announced_length;  // Content-Length, or -1 when absent
    std::string location;      // the "Location: " value, or empty
};

// Reads the response header from the source: a negative result code (-4 cancelled or quitting, -9
// closed, stalled or oversized header) or 0, with the header, status, length and location filled.
// Bytes read past the header stay in *leftover for the body.
int32_t OVI_HttpReadHeader(ovHttpSource* source, const char* url, const volatile int32_t* cancel,
                           ovHttpResponse* out, std::string* leftover);
// Reads the body into buffer (leftover bytes first) until the peer closes: the status or a negative
// result code (-4, -8 length mismatch or too large, -9 stalled).
int32_t OVI_HttpReadBody(ovHttpSource* source, const char* url, const volatile int32_t* cancel,
                         const ovHttpResponse& response, const std::string& leftover, ovDataBuffer* buffer);
// The standard request header of HttpRequest, ending with its empty line.
std::string OVI_HttpStandardHeader(const char* url, const char* content_type, int32_t body_length);
// True when the request was cancelled by its flag or the engine is quitting.
bool OVI_HttpCancelled(const volatile int32_t* cancel);

// Data buffers: appends bytes, growing the buffer; false when it cannot grow (the buffer is kept).
bool OVI_AppendToDataBuffer(ovDataBuffer* buffer, const void* data, size_t size);

// The download-cache name of a URL: "cache://" followed by the URL with every character other than
// an ASCII letter, digit, "." or "-" replaced by "_". False when it is longer than 259 characters
// or does not fit the output.
bool OVI_HttpCacheName(const char* url, char* out, size_t size);

// Stores a finished download as the cache file: written to a file of its own in the cache folder,
// every write checked, then moved over the cache file in one step. When the new file cannot be
// opened, open_failure_text (one "%s" for the cache name) is logged. False when nothing was stored.
bool OVI_StoreInHttpCache(const char* cache_name, const ovDataBuffer* body, const char* open_failure_text);

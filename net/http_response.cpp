// Reading one response: the header up to its empty line, the status, Content-Length and Location,
// then the body until the peer closes. Every wait is cut into short slices so that a cancel flag or
// the quit request ends the request within one slice, and a peer that sends nothing for the
// inactivity time-out fails the request instead of holding its thread.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/engine.h"
#include "net/http.h"
#include "system/system.h"

namespace {

// Case-insensitive start of a header line ("content-length:" matches "Content-Length:").
bool LineStartsWith(const char* line, size_t line_length, const char* key) {
    size_t key_length = std::strlen(key);
    if (line_length < key_length) return false;
    for (size_t i = 0; i < key_length; ++i) {
        char a = line[i], b = key[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The value of the first header line that starts with key, without surrounding spaces and the line
// end; false when there is none.
bool HeaderValue(const std::string& header, const char* key, std::string* out) {
    size_t key_length = std::strlen(key);
    for (size_t line = 0; line < header.size();) {
        size_t end = header.find('\n', line);
        if (end == std::string::npos) end = header.size();
        if (LineStartsWith(header.c_str() + line, end - line, key)) {
            size_t value = line + key_length;
            while (value < end && header[value] == ' ') ++value;
            size_t value_end = end;
            while (value_end > value && (header[value_end - 1] == '\r' || header[value_end - 1] == ' ')) --value_end;
            out->assign(header, value, value_end - value);
            return true;
        }
        line = end + 1;
    }
    return false;
}

// "HTTP/" somewhere in the header, the next space at most 15 characters on, then up to 7 digits.
int32_t ParseStatus(const std::string& header) {
    size_t start = header.find("HTTP/");
    if (start == std::string::npos) return 0;
    size_t space = header.find(' ', start);
    if (space == std::string::npos || space - start > 15) return 0;
    int32_t status = 0;
    for (size_t i = space + 1; i < header.size() && i < space + 8; ++i) {
        char c = header[i];
        if (c < '0' || c > '9') break;
        status = status * 10 + (c - '0');
    }
    return status;
}

// Content-Length as a number in 0..OV_HTTP_MAX_BODY_BYTES; -1 when absent, -2 when not such a number.
int32_t ParseLength(const std::string& header) {
    std::string text;
    if (!HeaderValue(header, "Content-Length:", &text)) return -1;
    if (text.empty() || text.size() > 10) return -2;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -2;
        value = value * 10 + (c - '0');
    }
    return value <= OV_HTTP_MAX_BODY_BYTES ? static_cast<int32_t>(value) : -2;
}

// One slice of waiting: bytes, 0 closed, -1 failed, -2 nothing yet; *waited counts the quiet time.
int32_t ReceiveSlice(ovHttpSource* source, void* buffer, size_t size, uint32_t* waited) {
    int32_t received = source->receive(source->context, buffer, size, OV_HTTP_POLL_MS);
    if (received == -2) {
        *waited += OV_HTTP_POLL_MS;
    } else {
        *waited = 0;
    }
    return received;
}

bool BodyExpected(int32_t status) { return !(status == 204 || status == 304 || (status >= 100 && status < 200)); }

}  // namespace

bool OVI_HttpCancelled(const volatile int32_t* cancel) {
    // The flag belongs to the caller, who sets it from another thread: read it as an atomic.
    return (cancel && __atomic_load_n(cancel, __ATOMIC_ACQUIRE) == 1) || ovEngine.quit_requested.load();
}

int32_t OVI_HttpReadHeader(ovHttpSource* source, const char* url, const volatile int32_t* cancel,
                           ovHttpResponse* out, std::string* leftover) {
    out->header.clear();
    out->status = 0;
    out->announced_length = -1;
    out->location.clear();
    leftover->clear();
    char chunk[4096];
    uint32_t waited = 0;
    bool line_blank = true;  // only carriage returns since the line began
    for (;;) {
        if (OVI_HttpCancelled(cancel)) return OV_HTTP_ERROR_CANCELLED;
        int32_t received = ReceiveSlice(source, chunk, sizeof chunk, &waited);
        if (received == -2) {
            if (waited < OVI_HttpTimeouts().inactivity_ms) continue;
            ov->LogLevel(OV_LOG_WARNING, "No HTTP response header from '%s' for %u ms. Closing connection.", url,
                         static_cast<unsigned>(waited));
            return OV_HTTP_ERROR_HEADER_CUT;
        }
        if (received <= 0) {
            ov->LogLevel(OV_LOG_WARNING, "Zero length data packet received from '%s'. Closing connection.", url);
            return OV_HTTP_ERROR_HEADER_CUT;
        }
        // The header ends at a line feed that follows a line of nothing but carriage returns.
        for (int32_t i = 0; i < received; ++i) {
            char c = chunk[i];
            out->header += c;
            if (c == '\n') {
                if (line_blank) {
                    leftover->assign(chunk + i + 1, static_cast<size_t>(received - i - 1));
                    out->status = ParseStatus(out->header);
                    out->announced_length = ParseLength(out->header);
                    HeaderValue(out->header, "Location: ", &out->location);
                    return 0;
                }
                line_blank = true;
            } else if (c != '\r') {
                line_blank = false;
            }
            if (out->header.size() >= static_cast<size_t>(OV_HTTP_MAX_HEADER_BYTES)) {
                ov->LogLevel(OV_LOG_WARNING, "HTTP response header from '%s' is longer than %d bytes. Closing connection.",
                             url, OV_HTTP_MAX_HEADER_BYTES);
                return OV_HTTP_ERROR_HEADER_CUT;
            }
        }
    }
}

int32_t OVI_HttpReadBody(ovHttpSource* source, const char* url, const volatile int32_t* cancel,
                         const ovHttpResponse& response, const std::string& leftover, ovDataBuffer* buffer) {
    if (response.announced_length == -2) {
        ov->LogLevel(OV_LOG_WARNING, "Invalid Content-Length in HTTP header from '%s'. Not reading the body.", url);
        return OV_HTTP_ERROR_LENGTH_MISMATCH;
    }
    if (!BodyExpected(response.status)) return response.status;
    // Room for the announced body at once, up to 64 MiB: a peer's number alone never reserves more;
    // a larger body grows the buffer as it arrives.
    int32_t reserve = response.announced_length < (64 << 20) ? response.announced_length : (64 << 20);
    if (buffer && reserve > 0 && buffer->capacity < reserve) {
        void* grown = realloc(buffer->data, static_cast<size_t>(reserve));
        if (grown) {
            buffer->data = static_cast<uint8_t*>(grown);
            buffer->capacity = reserve;
        }
    }
    bool too_large = false;
    auto append = [&](const char* data, size_t size) {
        if (!buffer || too_large) return;
        if (static_cast<int64_t>(buffer->size) + static_cast<int64_t>(size) > OV_HTTP_MAX_BODY_BYTES ||
            !OVI_AppendToDataBuffer(buffer, data, size)) {
            too_large = true;
        }
    };
    append(leftover.data(), leftover.size());
    static const size_t kChunk = 256 * 1024;
    char* chunk = static_cast<char*>(malloc(kChunk));
    if (!chunk) return OV_HTTP_ERROR_LENGTH_MISMATCH;
    uint32_t waited = 0;
    int32_t result = 0;
    while (!too_large) {
        if (OVI_HttpCancelled(cancel)) {
            result = OV_HTTP_ERROR_CANCELLED;
            break;
        }
        // Straight into the buffer while it has room (the announced length reserved it); through
        // the chunk, which grows the buffer, otherwise.
        size_t room = buffer ? static_cast<size_t>(buffer->capacity - buffer->size) : 0;
        if (room > kChunk) room = kChunk;
        if (room > 0 && static_cast<int64_t>(buffer->size) + static_cast<int64_t>(room) <= OV_HTTP_MAX_BODY_BYTES) {
            int32_t received = ReceiveSlice(source, buffer->data + buffer->size, room, &waited);
            if (received > 0) {
                buffer->size += received;
                continue;
            }
            if (received == -2) {
                if (waited < OVI_HttpTimeouts().inactivity_ms) continue;
                ov->LogLevel(OV_LOG_WARNING, "No HTTP data from '%s' for %u ms. Closing connection.", url,
                             static_cast<unsigned>(waited));
                result = OV_HTTP_ERROR_HEADER_CUT;
            }
            break;
        }
        int32_t received = ReceiveSlice(source, chunk, kChunk, &waited);
        if (received == -2) {
            if (waited < OVI_HttpTimeouts().inactivity_ms) continue;
            ov->LogLevel(OV_LOG_WARNING, "No HTTP data from '%s' for %u ms. Closing connection.", url,
                         static_cast<unsigned>(waited));
            result = OV_HTTP_ERROR_HEADER_CUT;
            break;
        }
        if (received <= 0) break;
        append(chunk, static_cast<size_t>(received));
    }
    free(chunk);
    if (too_large) {
        ov->LogLevel(OV_LOG_WARNING, "HTTP body from '%s' does not fit in memory (%d bytes so far). Closing connection.",
                     url, buffer ? buffer->size : 0);
        return OV_HTTP_ERROR_LENGTH_MISMATCH;
    }
    if (result != 0) return result;
    int32_t received_size = buffer ? buffer->size : 0;
    if (buffer && response.announced_length >= 0 && received_size != response.announced_length) {
        ov->ShowPopup(OV_LOG_WARNING, "Content-Length in header (%d bytes) doesn't match received bytes (%d bytes).",
                      response.announced_length, received_size);
        return OV_HTTP_ERROR_LENGTH_MISMATCH;
    }
    return response.status;
}

// The HTTP/1.0 client: one request per connection, the response header read to its empty line,
// redirects followed up to a limit, the body collected until the peer closes. Requests block their
// thread but never for ever: connecting and every quiet spell of the response are bounded by the
// time-outs, and the cancel flag and the quit request are looked at between short waits.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/engine.h"
#include "net/http.h"
#include "system/sockets.h"
#include "system/system.h"

namespace {

// Read from the environment on first use; requests on several threads read them at once.
std::atomic<uint32_t> connect_timeout_ms{0};
// Bounds each quiet spell while sending or reading the response. OVI_SetHttpTimeouts stores it
// before connect_timeout_ms, so a reader that finds the connect value nonzero also gets this one
// set.
std::atomic<uint32_t> inactivity_timeout_ms{0};

// The word carries its trailing space so that RequestPath can follow it directly. Null for any
// other method; Perform refuses those before connecting.
const char* MethodWord(int32_t method) {
    switch (method) {
        case OV_HTTP_POST: return "POST ";
        case OV_HTTP_GET: return "GET ";
        case OV_HTTP_HEAD: return "HEAD ";
        case OV_HTTP_PUT: return "PUT ";
        case OV_HTTP_DELETE: return "DELETE ";
        default: return nullptr;
    }
}

// Header text is lines that each end in CR LF; a bare CR or LF, an empty line before the end or any
// other control character but a tab would let the text split the request.
bool IsSafeHeaderText(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
            // A CR starts a line when it is the first character or follows the LF of the previous
            // CR LF. An empty line is allowed only as the final CR LF: "A: b\r\n\r\n" passes, "A:
            // b\r\n\r\nC" fails.
            bool empty_line = i == 0 || (i >= 2 && text[i - 1] == '\n');
            if (empty_line && i + 2 != text.size()) return false;
            // Skips the LF already checked, so it is not taken for a bare control character.
            ++i;
        } else if ((c < 32 && c != '\t') || c == 127) {
            return false;
        }
    }
    return true;
}

// A header text that does not end with its empty line gets it: without it the peer would wait for
// the rest of the header until one side gave up.
std::string CompleteHeaderText(std::string text) {
    // "A: b" becomes "A: b\r\n" here and "A: b\r\n\r\n" below. Text that already ends in
    // "\r\n\r\n" is left unchanged. Empty text becomes "\r\n", which the next line leaves alone as
    // the header's empty line.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
    if (text != "\r\n" && (text.size() < 4 || text.compare(text.size() - 4, 4, "\r\n\r\n") != 0)) text += "\r\n";
    return text;
}

// Spaces in a path would end the request line early; they travel as "%20".
std::string RequestPath(const std::string& path) {
    // OVI_ParseHttpUrl strips the path's leading slashes, so one is put back: "a b/c" becomes
    // "/a%20b/c".
    std::string result = "/";
    for (char c : path) {
        if (c == ' ') {
            result += "%20";
        } else {
            result += c;
        }
    }
    return result;
}

// Adapts the socket to the receive function of ovHttpSource; the context is the socket itself.
int32_t ReceiveFromSocket(void* context, void* buffer, size_t size, uint32_t wait_ms) {
    return sys::ReceiveSome(static_cast<sys::Socket*>(context), buffer, size, wait_ms);
}

// Sends everything: 0, or a negative result code.
int32_t SendAll(sys::Socket* socket, const char* data, size_t size, const char* url, const volatile int32_t* cancel) {
    // Counts only consecutive polls in which nothing was sent; any progress resets it.
    uint32_t waited = 0;
    while (size > 0) {
        if (OVI_HttpCancelled(cancel)) return OV_HTTP_ERROR_CANCELLED;
        int32_t sent = sys::SendSome(socket, data, size, OV_HTTP_POLL_MS);
        // A negative result fails at once. A zero result adds one poll interval, and the send
        // fails once those add up to the inactivity time-out. Both cases report CONNECT_FAILED.
        if (sent < 0 || (sent == 0 && (waited += OV_HTTP_POLL_MS) >= OVI_HttpTimeouts().inactivity_ms)) {
            ov->LogLevel(OV_LOG_WARNING, "Sending the request to '%s' failed.", url);
            return OV_HTTP_ERROR_CONNECT_FAILED;
        }
        if (sent > 0) waited = 0;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return 0;
}

// Connects within the connect time-out: the open socket, or null with *result set.
sys::Socket* Connect(const ovHttpUrl& parts, const volatile int32_t* cancel, int32_t* result) {
    if (!sys::StartSockets()) {
        *result = OV_HTTP_ERROR_NO_SOCKET;
        ov->LogLevel(OV_LOG_WARNING, "Unable to start the socket library.");
        return nullptr;
    }
    uint32_t address = 0;
    if (parts.host.empty() || !sys::ResolveHostIPv4(parts.host.c_str(), &address)) {
        ov->LogLevel(OV_LOG_WARNING, "Unable to locate host '%s'\n", parts.host.c_str());
        *result = OV_HTTP_ERROR_UNKNOWN_HOST;
        return nullptr;
    }
    if (OVI_HttpCancelled(cancel)) {
        *result = OV_HTTP_ERROR_CANCELLED;
        return nullptr;
    }
    sys::Socket* socket = sys::OpenTcpSocket();
    if (!socket) {
        ov->LogLevel(OV_LOG_WARNING, "Unable to create a socket for '%s'.", parts.host.c_str());
        *result = OV_HTTP_ERROR_NO_SOCKET;
        return nullptr;
    }
    // The loop runs while state is 0. A failed BeginConnect sets -1 and skips the loop, and any
    // nonzero result of WaitConnected ends it; only a negative result counts as failure.
    int32_t state = sys::BeginConnect(socket, address, static_cast<uint16_t>(parts.port)) ? 0 : -1;
    for (uint32_t waited = 0; state == 0;) {
        if (OVI_HttpCancelled(cancel)) {
            sys::CloseSocket(socket);
            *result = OV_HTTP_ERROR_CANCELLED;
            return nullptr;
        }
        // The time-out is checked before each wait, and waited counts poll intervals rather than
        // measured time.
        if (waited >= OVI_HttpTimeouts().connect_ms) {
            ov->LogLevel(OV_LOG_WARNING, "Connecting to '%s' timed out after %u ms.", parts.host.c_str(),
                         static_cast<unsigned>(waited));
            state = -1;
            break;
        }
        state = sys::WaitConnected(socket, OV_HTTP_POLL_MS);
        waited += OV_HTTP_POLL_MS;
    }
    if (state < 0) {
        ov->LogLevel(OV_LOG_WARNING, "Connect to '%s' failed.\n", parts.host.c_str());
        sys::CloseSocket(socket);
        *result = OV_HTTP_ERROR_CONNECT_FAILED;
        return nullptr;
    }
    return socket;
}

// redirects is the number already followed. Each redirect recurses with one more, up to
// OV_HTTP_MAX_REDIRECTS.
int32_t Perform(int32_t method, const std::string& url, const std::string& header_text, const void* body,
                int32_t body_length, ovDataBuffer* out_header, ovDataBuffer* out_data, const volatile int32_t* cancel,
                int32_t redirects) {
    ovHttpUrl parts;
    if (!OVI_ParseHttpUrl(url.c_str(), &parts)) return OV_HTTP_ERROR_BAD_URL;
    const char* word = MethodWord(method);
    if (!word) {
        ov->ShowPopup(OV_LOG_WARNING, "Unknown http request type (#%d) for url '%s'", method, url.c_str());
        return OV_HTTP_ERROR_UNKNOWN_METHOD;
    }
    // The URL and header are checked before any connection, so a stray CR or LF can never reach
    // the request line or split the header.
    if (OVI_HasControlCharacter(url.data(), url.size()) || !IsSafeHeaderText(header_text)) {
        ov->LogLevel(OV_LOG_WARNING, "Refusing HTTP request to '%s': control characters in its URL or header.",
                     url.c_str());
        return OV_HTTP_ERROR_BAD_URL;
    }
    // OVI_ParseHttpUrl sets port 0 for a port that is not a number from 1 to 65535.
    if (parts.port == 0) {
        ov->LogLevel(OV_LOG_WARNING, "Unable to locate host '%s': the port is not a number from 1 to 65535.\n",
                     url.c_str());
        return OV_HTTP_ERROR_UNKNOWN_HOST;
    }
    if (OVI_HttpCancelled(cancel)) return OV_HTTP_ERROR_CANCELLED;

    int32_t result = 0;
    sys::Socket* socket = Connect(parts, cancel, &result);
    if (!socket) return result;
    // For example "GET /index.html HTTP/1.0\r\n". header_text then supplies the header lines and
    // the closing empty line, and the body follows.
    std::string head = std::string(word) + RequestPath(parts.path) + " HTTP/1.0\r\n";
    result = SendAll(socket, head.data(), head.size(), url.c_str(), cancel);
    if (result == 0) result = SendAll(socket, header_text.data(), header_text.size(), url.c_str(), cancel);
    if (result == 0 && body && body_length > 0) {
        result = SendAll(socket, static_cast<const char*>(body), static_cast<size_t>(body_length), url.c_str(), cancel);
    }
    if (result != 0) {
        sys::CloseSocket(socket);
        return result;
    }

    // leftover receives any body bytes that arrived in the same chunk as the end of the header;
    // OVI_HttpReadBody stores them first.
    ovHttpSource source{socket, ReceiveFromSocket};
    ovHttpResponse response;
    std::string leftover;
    result = OVI_HttpReadHeader(&source, url.c_str(), cancel, &response, &leftover);
    if (result != 0) {
        sys::CloseSocket(socket);
        return result;
    }
    int32_t status = response.status;
    // Only 301, 302, 303 and 307 count as redirects.
    bool redirect = status == 301 || status == 302 || status == 303 || status == 307;
    if (redirect) ov->LogLevel(OV_LOG_WARNING, "HTTP forwarding header (status code %d) received.", status);
    // A redirect without a Location header falls through. Its header and body are returned like
    // those of any other response.
    if (redirect && !response.location.empty()) {
        if (redirects < OV_HTTP_MAX_REDIRECTS) {
            ov->LogLevel(OV_LOG_WARNING, "Forwarding to '%s'..", response.location.c_str());
            // The socket is closed before recursing, so each chain holds one connection at a time.
            sys::CloseSocket(socket);
            std::string next = OVI_ResolveLocation(parts, response.location);
            ovHttpUrl next_parts;
            std::string next_header = header_text;
            if (OVI_ParseHttpUrl(next.c_str(), &next_parts)) {
                // Every occurrence of the old host text is replaced, including in lines other than
                // Host. If the target does not parse, the old header is kept, and the recursive
                // call returns BAD_URL anyway.
                next_header = OVI_ReplaceEvery(header_text, parts.host, next_parts.host);
            }
            // The method and body are sent again unchanged, for 303 as well.
            return Perform(method, next, next_header, body, body_length, out_header, out_data, cancel, redirects + 1);
        }
        // At the limit, the last redirect response is returned as it is, with its header and body
        // read.
        ov->LogLevel(OV_LOG_WARNING, "Not following more than %d HTTP redirects; '%s' ends with status %d.",
                     OV_HTTP_MAX_REDIRECTS, url.c_str(), status);
    } else if (status != 200 && !redirect) {
        ov->LogLevel(OV_LOG_WARNING, "Non-OK HTTP header (status code %d):\n%s\n", status, response.header.c_str());
    }
    if (out_header) {
        out_header->size = 0;
        // The size is reset first, and the header is copied with its terminating zero, so the
        // buffer holds one C string.
        OVI_AppendToDataBuffer(out_header, response.header.c_str(), response.header.size() + 1);
    }
    // Without a data buffer, or for HEAD, the body is not read and the status is the result.
    if (!out_data || method == OV_HTTP_HEAD) {
        sys::CloseSocket(socket);
        return status;
    }
    // The result is the status, or a negative error code from reading the body.
    result = OVI_HttpReadBody(&source, url.c_str(), cancel, response, leftover, out_data);
    sys::CloseSocket(socket);
    return result;
}

// A new, empty buffer in each out argument that is not null.
void CreateOutBuffers(ovDataBuffer** out_header, ovDataBuffer** out_data) {
    // The buffers exist before any check, so the caller gets empty ones even when the request
    // fails early.
    if (out_header) *out_header = OV_CreateDataBuffer(0);
    if (out_data) *out_data = OV_CreateDataBuffer(0);
}

}  // namespace

// A connect value of 0 means "not loaded yet". Threads that load at the same moment compute the
// same values. The defaults are 10000 ms to connect and 30000 ms of inactivity.
// ORVEK_HTTP_TIMEOUT_MS=5000 sets both to 5000; values below 100, above 3600000 or not numbers
// keep the defaults.
ovHttpTimeouts OVI_HttpTimeouts() {
    if (connect_timeout_ms.load() == 0) {
        ovHttpTimeouts timeouts = {10000, 30000};
        const char* text = sys::Environment("ORVEK_HTTP_TIMEOUT_MS");
        long value = text ? std::strtol(text, nullptr, 10) : 0;
        // Both limits take the same value.
        if (value >= 100 && value <= 3600000) timeouts.connect_ms = timeouts.inactivity_ms = static_cast<uint32_t>(value);
        OVI_SetHttpTimeouts(timeouts);
    }
    return {connect_timeout_ms.load(), inactivity_timeout_ms.load()};
}

void OVI_SetHttpTimeouts(const ovHttpTimeouts& timeouts) {
    inactivity_timeout_ms = timeouts.inactivity_ms;
    connect_timeout_ms = timeouts.connect_ms;
}

std::string OVI_HttpStandardHeader(const char* url, const char* content_type, int32_t body_length) {
    ovHttpUrl parts;
    if (!OVI_ParseHttpUrl(url, &parts)) parts.host.clear();
    const ovProgramDescriptor* program = ovEngine.active_descriptor ? ovEngine.active_descriptor : &ovEngine.engine_descriptor;
    // The id and version are fixed-size arrays. "%.*s" copies at most their size, and the extra
    // byte holds the terminator even when the field fills its array.
    char id[sizeof program->id + 1], version[sizeof program->version + 1];
    std::snprintf(id, sizeof id, "%.*s", static_cast<int>(sizeof program->id), program->id);
    std::snprintf(version, sizeof version, "%.*s", static_cast<int>(sizeof program->version), program->version);
    char line[512];
    std::string header = "Accept: */*\r\n";
    std::snprintf(line, sizeof line, "User-Agent: Mozilla/5.0 (%s/%s; %s)\r\n", id, version, "WINDOWS");
    header += line;
    std::snprintf(line, sizeof line, "Content-Length: %d\r\n", body_length);
    header += line;
    header += "Accept-Language: en-us\r\n";
    // An unparsable URL leaves "Host: " empty, and the host never carries the port.
    header += "Host: " + parts.host + "\r\n";
    header += std::string("Content-Type: ") + (content_type ? content_type : "application/octet-stream") + "\r\n";
    header += "\r\n";
    return header;
}

int32_t OV_CALL OV_HttpRequest(int32_t method, const char* url, const char* content_type, const void* body,
                               int32_t body_length, ovDataBuffer** out_data, const volatile int32_t* cancel) {
    CreateOutBuffers(nullptr, out_data);
    if (OVI_HttpCancelled(cancel)) return OV_HTTP_ERROR_CANCELLED;
    if (!url) return OV_HTTP_ERROR_BAD_URL;
    // A null body or negative length sends no body, and Content-Length then says 0 to match.
    if (body_length < 0 || !body) body_length = 0;
    // The content type goes into the header. This check also refuses a tab, which IsSafeHeaderText
    // would let through.
    if (content_type && OVI_HasControlCharacter(content_type, std::strlen(content_type))) {
        ov->LogLevel(OV_LOG_WARNING, "Refusing HTTP request to '%s': control characters in its URL or header.", url);
        return OV_HTTP_ERROR_BAD_URL;
    }
    std::string header = OVI_HttpStandardHeader(url, content_type, body_length);
    return Perform(method, url, header, body, body_length, nullptr, out_data ? *out_data : nullptr, cancel, 0);
}

int32_t OV_CALL OV_HttpRequestWithHeaders(int32_t method, const char* url, const char* headers,
                                          int32_t headers_length, const void* body, int32_t body_length,
                                          ovDataBuffer** out_header, ovDataBuffer** out_data,
                                          const volatile int32_t* cancel) {
    CreateOutBuffers(out_header, out_data);
    if (!url) return OV_HTTP_ERROR_BAD_URL;
    if (body_length < 0 || !body) body_length = 0;
    std::string header_text;
    // strnlen stops at the first zero byte within headers_length, so any text after it is dropped.
    if (headers && headers_length > 0) header_text.assign(headers, strnlen(headers, static_cast<size_t>(headers_length)));
    // The caller's header is used as given, with only its closing empty line completed; there is
    // no standard header here.
    return Perform(method, url, CompleteHeaderText(header_text), body, body_length, out_header ? *out_header : nullptr,
                   out_data ? *out_data : nullptr, cancel, 0);
}

// URL parts, redirect targets and the download-cache name rule.
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/http.h"

bool OVI_ParseHttpUrl(const char* url, ovHttpUrl* out) {
    if (!url || std::strncmp(url, "http://", 7) != 0) return false;
    const char* host = url + 7;
    const char* slash = std::strchr(host, '/');
    std::string authority = slash ? std::string(host, static_cast<size_t>(slash - host)) : std::string(host);
    out->path.clear();
    if (slash) {
        while (*slash == '/') ++slash;
        out->path = slash;
    }
    out->port = 80;
    // "h:8080" gives host "h" and port 8080. Without a colon the port stays 80.
    size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        authority.resize(colon);
        // Only plain decimal digits in 1..65535: "+80", " 80", "80x" and "99999" name no port.
        long value = 0;
        bool digits = !port.empty() && port.size() <= 5;
        for (char c : port) {
            if (c < '0' || c > '9') digits = false;
        }
        // At most five digits reach strtol, so it cannot overflow; the range check then rejects
        // "99999" and "0".
        if (digits) value = std::strtol(port.c_str(), nullptr, 10);
        out->port = (digits && value >= 1 && value <= 65535) ? static_cast<int32_t>(value) : 0;
    }
    out->host = authority;
    return true;
}

bool OVI_HasControlCharacter(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) return true;
    }
    return false;
}

std::string OVI_ResolveLocation(const ovHttpUrl& current, const std::string& location) {
    // Any text with a scheme is taken as it is; a scheme other than http is then refused by the
    // next request, before any traffic.
    size_t scheme = location.find("://");
    if (scheme != std::string::npos && location.find_first_of("/?#") > scheme) return location;
    std::string origin = "http://" + current.host;
    // The default port 80 is left out of the origin.
    if (current.port != 80) origin += ":" + std::to_string(current.port);
    // "//h2/p" keeps the http scheme.
    if (location.compare(0, 2, "//") == 0) return "http:" + location;
    if (!location.empty() && location[0] == '/') return origin + location;
    // Relative to the folder of the current path (the query does not count).
    std::string folder = current.path.substr(0, current.path.find('?'));
    size_t last = folder.rfind('/');
    folder = last == std::string::npos ? std::string() : folder.substr(0, last + 1);
    return origin + "/" + folder + location;
}

std::string OVI_ReplaceEvery(const std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (from.empty()) return text;
    std::string result;
    size_t position = 0;
    for (;;) {
        size_t found = text.find(from, position);
        if (found == std::string::npos) break;
        result.append(text, position, found - position);
        result += to;
        // Matches are replaced left to right without overlapping.
        position = found + from.size();
    }
    result.append(text, position, std::string::npos);
    return result;
}

bool OVI_HttpCacheName(const char* url, char* out, size_t size) {
    if (!url || !out || size == 0) return false;
    static const char kPrefix[] = "cache://";
    size_t length = sizeof kPrefix - 1 + std::strlen(url);
    if (length > 259 || length >= size) return false;
    std::memcpy(out, kPrefix, sizeof kPrefix - 1);
    char* next = out + sizeof kPrefix - 1;
    for (const char* c = url; *c; ++c) {
        char k = *c;
        bool kept = (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9') || k == '.' || k == '-';
        *next++ = kept ? k : '_';
    }
    *next = '\0';
    return true;
}

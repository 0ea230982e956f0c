// Hostile HTTP responses through the response reader, delivered by a fake socket in pieces whose
// sizes come from the input, with quiet spells that run into the inactivity time-out; redirect
// targets from the response go through the URL rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../tests/support/silent_engine.h"
#include "base/api_slots.h"
#include "net/http.h"

namespace {

struct FakeSocket {
    const uint8_t* data;
    size_t size;
    size_t position;
    uint8_t step;  // piece size pattern
};

int32_t Receive(void* context, void* buffer, size_t size, uint32_t) {
    FakeSocket* socket = static_cast<FakeSocket*>(context);
    if (socket->position >= socket->size) return 0;
    // Every eighth piece is a quiet spell without data.
    if ((socket->position + socket->step) % 8 == 0 && socket->step & 1) {
        socket->step++;
        return -2;
    }
    size_t piece = 1 + (socket->step++ % 97) * 13;
    if (piece > size) piece = size;
    if (piece > socket->size - socket->position) piece = socket->size - socket->position;
    std::memcpy(buffer, socket->data + socket->position, piece);
    socket->position += piece;
    return static_cast<int32_t>(piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (silent_engine::StartSilentEngine()) OVI_SetHttpTimeouts({200, 200});
    if (size < 1 || size > (1u << 20)) return 0;
    FakeSocket socket{data + 1, size - 1, 0, data[0]};
    ovHttpSource source{&socket, Receive};
    ovHttpResponse response;
    std::string leftover;
    if (OVI_HttpReadHeader(&source, "http://fuzz/", nullptr, &response, &leftover) != 0) return 0;
    ovHttpUrl current{"fuzz.example", 8080, "dir/page?q=1"};
    std::string next = OVI_ResolveLocation(current, response.location);
    ovHttpUrl parts;
    if (OVI_ParseHttpUrl(next.c_str(), &parts)) OVI_ReplaceEvery(response.header, current.host, parts.host);
    char cache_name[300];
    OVI_HttpCacheName(next.c_str(), cache_name, sizeof cache_name);
    ovDataBuffer* body = OV_CreateDataBuffer(0);
    OVI_HttpReadBody(&source, "http://fuzz/", nullptr, response, leftover, body);
    OV_ReleaseDataBuffer(body);
    return 0;
}

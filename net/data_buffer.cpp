// Data buffers: the byte records the HTTP client hands to its callers.
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "net/http.h"

// calloc zero-fills the record, so for size <= 0, or a failed data allocation, the caller gets an
// empty buffer with null data. Otherwise size equals capacity and the bytes are uninitialised.
ovDataBuffer* OV_CALL OV_CreateDataBuffer(int32_t size) {
    auto* buffer = static_cast<ovDataBuffer*>(calloc(1, sizeof(ovDataBuffer)));
    if (!buffer || size <= 0) return buffer;
    buffer->data = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
    if (buffer->data) buffer->size = buffer->capacity = size;
    return buffer;
}

void OV_CALL OV_ReleaseDataBuffer(ovDataBuffer* buffer) {
    if (!buffer) return;
    free(buffer->data);
    free(buffer);
}

bool OVI_AppendToDataBuffer(ovDataBuffer* buffer, const void* data, size_t size) {
    if (!buffer || size == 0) return true;
    // The sum is taken in 64 bits so that it cannot wrap before the limit check.
    int64_t needed = static_cast<int64_t>(buffer->size) + static_cast<int64_t>(size);
    if (needed > 0x7fffffff) return false;
    // Example: an empty buffer taking 5000 bytes starts at 4096 and doubles once to 8192.
    if (needed > buffer->capacity) {
        // Doubling keeps a long download to a few copies; the size never passes 2^31 - 1.
        int64_t capacity = buffer->capacity > 0 ? buffer->capacity : 4096;
        while (capacity < needed) capacity *= 2;
        if (capacity > 0x7fffffff) capacity = 0x7fffffff;
        void* grown = realloc(buffer->data, static_cast<size_t>(capacity));
        // A failed realloc leaves the old block in place, so the buffer keeps its bytes and size.
        if (!grown) return false;
        buffer->data = static_cast<uint8_t*>(grown);
        buffer->capacity = static_cast<int32_t>(capacity);
    }
    std::memcpy(buffer->data + buffer->size, data, size);
    buffer->size = static_cast<int32_t>(needed);
    return true;
}

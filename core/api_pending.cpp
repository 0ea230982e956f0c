// Placeholders for the engine API slots whose subsystems are not built yet. Each does nothing and
// returns the neutral result (0, false, null); functions with an out record leave it in a defined
// state. Every block belongs to one subsystem: a subsystem that brings the real functions defines
// its ORVEK_HAVE_ macro (in its sources.cmake), which removes the block, and later deletes it.

#include "core/api_slots.h"


// ---- HTTP client ----------------------------------------------------------------------------
#ifndef ORVEK_HAVE_HTTP
int32_t OV_CALL OV_HttpRequest(int32_t, const char*, const char*, const void*, int32_t, ovDataBuffer** out_data,
                               const volatile int32_t*) {
    if (out_data) *out_data = nullptr;
    return 0;
}
int32_t OV_CALL OV_HttpRequestWithHeaders(int32_t, const char*, const char*, int32_t, const void*, int32_t,
                                          ovDataBuffer** out_header, ovDataBuffer** out_data,
                                          const volatile int32_t*) {
    if (out_header) *out_header = nullptr;
    if (out_data) *out_data = nullptr;
    return 0;
}
ovDataBuffer* OV_CALL OV_CreateDataBuffer(int32_t) { return nullptr; }
void OV_CALL OV_ReleaseDataBuffer(ovDataBuffer*) {}
#endif  // ORVEK_HAVE_HTTP


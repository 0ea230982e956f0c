// The system information record: what the engine reports about the machine through "PlatformInfo".
#pragma once

#include <cstdint>

struct ovSystemInfo {
    int32_t platform;          // 1
    int32_t screen_size_class; // 2
    char device_model[32];     // "PC"
    char os[32];               // "Windows major.minor.build"
    char unique_id[255];       // adapter id, or the "TIME..." fallback (OVI_SystemUniqueId fills it)
    char gpu[128];             // first display device description
    char cpu[128];             // left empty on this platform
};

extern ovSystemInfo ovSysInfo;

// Clears and fills the record (pre-initialisation, right after the named locks).
void OVI_FillSystemInfo();

// The unique id, looked up on its first use: asking the network adapters loads the network
// libraries, a cost no start should pay for an id few programs read. Without an adapter it is the
// "TIME..." form fixed by OVI_FillSystemInfo.
const char* OVI_SystemUniqueId();

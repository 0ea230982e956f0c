// Fills the system information record once at start-up.
#include "core/system_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "platform/desktop.h"
#include "system/system.h"

ovSystemInfo ovSysInfo;

namespace {
bool unique_id_known;
char unique_id_fallback[32];  // fixed at start-up, so the id names one start
}  // namespace

void OVI_FillSystemInfo() {
    memset(&ovSysInfo, 0, sizeof ovSysInfo);
    ovSysInfo.platform = kPlatformCode;
    ovSysInfo.screen_size_class = kScreenSizeClass;
    snprintf(ovSysInfo.device_model, sizeof ovSysInfo.device_model, "%s", "PC");
    OVI_OsVersionText(ovSysInfo.os, sizeof ovSysInfo.os);
    OVI_GpuDescription(ovSysInfo.gpu, sizeof ovSysInfo.gpu);
    // Machines without a network adapter still get an id, unique enough for one start.
    snprintf(unique_id_fallback, sizeof unique_id_fallback, "TIME%xx%x",
             static_cast<unsigned>(sys::SecondsSince1970()), static_cast<unsigned>(rand()));
    unique_id_known = false;
}

const char* OVI_SystemUniqueId() {
    if (!unique_id_known) {
        unique_id_known = true;
        OVI_AdapterUniqueId(ovSysInfo.unique_id, sizeof ovSysInfo.unique_id);
        if (strlen(ovSysInfo.unique_id) < 3) {
            snprintf(ovSysInfo.unique_id, sizeof ovSysInfo.unique_id, "%s", unique_id_fallback);
        }
    }
    return ovSysInfo.unique_id;
}

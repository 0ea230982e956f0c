// Fills the system information record once at start-up.
#include "core/system_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "platform/desktop.h"
#include "system/system.h"

ovSystemInfo ovSysInfo;

void OVI_FillSystemInfo() {
    memset(&ovSysInfo, 0, sizeof ovSysInfo);
    ovSysInfo.platform = kPlatformCode;
    ovSysInfo.screen_size_class = kScreenSizeClass;
    snprintf(ovSysInfo.device_model, sizeof ovSysInfo.device_model, "%s", "PC");
    OVI_OsVersionText(ovSysInfo.os, sizeof ovSysInfo.os);
    OVI_GpuDescription(ovSysInfo.gpu, sizeof ovSysInfo.gpu);
    OVI_AdapterUniqueId(ovSysInfo.unique_id, sizeof ovSysInfo.unique_id);
    // Machines without a network adapter still get an id, unique enough for one start.
    if (strlen(ovSysInfo.unique_id) < 3) {
        snprintf(ovSysInfo.unique_id, sizeof ovSysInfo.unique_id, "TIME%xx%x",
                 static_cast<unsigned>(sys::SecondsSince1970()), static_cast<unsigned>(rand()));
    }
}

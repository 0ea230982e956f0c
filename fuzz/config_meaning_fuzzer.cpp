// The meaning of prog.xml and developer.xml: arbitrary bytes as both files through the configuration
// reader (identity, fps limit, variants, packages, forced resolution, manifests) and the developer
// mode's duplicate check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "data/data_manager.h"
#include "memory_files_fuzz_support.h"
#include "platform/platform.h"
#include "tests/support/silent_engine.h"

namespace {

void NoExit(int32_t) {}
int32_t QuietDialog(int32_t, const char*, bool) { return OV_POPUP_RESULT_OK; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silent_engine::StartSilentEngine();
    memory_files::Install();
    // A missing variant ends the process and errors show a dialog: neither may happen here. The
    // configuration's reset keeps these hooks.
    ovConfig.exit_process = NoExit;
    ovConfig.show_popup_dialog = QuietDialog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The first half of the input is prog.xml, the rest developer.xml; a prog.xml alone also
    // carries a DEVELOPER node when there is no developer.xml.
    const size_t half = size / 2;
    memory_files::Files().clear();
    memory_files::Files()["prog.xml"] = std::string(reinterpret_cast<const char*>(data), half);
    if (size % 2) memory_files::Files()["developer.xml"] = std::string(reinterpret_cast<const char*>(data) + half, size - half);
    OVI_ReleaseAllDatabases();
    OVI_ReadConfiguration();
    OVI_CheckConfigurationDuplicates();
    OV_GetProductValue("name");
    OVI_FindResourceNode("ui/button");
    OVI_ResetConfiguration();
    OVI_ReleaseAllDatabases();
    return 0;
}

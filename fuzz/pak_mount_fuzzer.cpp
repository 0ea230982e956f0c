// Mounting a package from arbitrary bytes and reading every entry it lists: nothing may crash or
// read outside the entry, whatever the header and directory claim.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "core/core.h"
#include "fs/fs.h"
#include "fs/pak_format.h"
#include "threads/threads.h"

namespace {

std::string g_folder;

bool SetUpOnce() {
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    char folder[] = "/tmp/orvek-pak-fuzz-XXXXXX";
    if (!mkdtemp(folder)) return false;
    g_folder = folder;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUpOnce();
    if (!ready) return 0;
    // Each input is its own run: a fresh opener, so the package is mounted again.
    OVI_StartFileSystem();
    OVI_SetNativeFolder(OV_FOLDER_RES, g_folder.c_str());
    std::string path = g_folder + "/fuzz.pak";
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return 0;
    fwrite(data, 1, size, out);
    fclose(out);

    std::vector<std::string> names;
    if (OVI_PackageEntryNames("res://fuzz.pak", &names)) {
        std::vector<uint8_t> buffer(4096);
        for (size_t i = 0; i < names.size() && i < 64; ++i) {
            std::string name = "res://fuzz/" + names[i];
            ovFileHandle* file = OV_OpenFile(name.c_str(), "rb");
            if (!file) continue;
            int32_t total = 0;
            for (int32_t n; (n = OV_ReadFile(buffer.data(), static_cast<int32_t>(buffer.size()), file)) > 0;) total += n;
            if (total > file->size) __builtin_trap();  // a read left its entry
            OV_SeekFile(file, -1, 2);
            OV_ReadFileByte(file);
            OV_CloseFile(file);
        }
    }
    // The directory parser alone, on the same bytes taken as a directory.
    std::vector<ovPakEntry> entries;
    OVI_ParsePakDirectory(data, size, size, &entries, nullptr);
    OVI_CloseFileSystem();
    return 0;
}

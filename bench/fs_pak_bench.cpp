// Opening and reading one file out of 10 000: a package entry, the same file loose on disk (both
// through OpenFile), and the same file in a stored zip read through PhysicsFS. Also the time to mount
// the 10 000-entry package (and, for scale, PhysicsFS mounting the zip).
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/api_slots.h"
#include "core/core.h"
#include "core/subsystems.h"
#include "fs/fs.h"
#include "fs/pak_format.h"
#include "threads/threads.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kFiles = 10000;
constexpr size_t kFileSize = 2048;

std::string EntryName(int i) {
    char name[32];
    snprintf(name, sizeof name, "f%05d.bin", i);
    return name;
}

struct Fixture {
    stdfs::path root;
    std::string zip;
    bool ready = false;

    Fixture() {
        OVI_CreateThreadRegistryLock();
        OVI_ResetCoreState();
        OVI_CreateNamedLocks();
        root = stdfs::temp_directory_path() / "orvek-fs-bench";
        stdfs::remove_all(root);
        stdfs::create_directories(root / "loose");
        std::vector<ovPakSource> sources;
        std::vector<uint8_t> data(kFileSize);
        for (int i = 0; i < kFiles; ++i) {
            for (size_t b = 0; b < kFileSize; ++b) data[b] = static_cast<uint8_t>(i + b);
            sources.push_back({EntryName(i), data});
            std::ofstream(root / "loose" / EntryName(i), std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), kFileSize);
        }
        std::vector<uint8_t> pak;
        if (!OVI_BuildPak(sources, &pak, nullptr)) return;
        std::ofstream(root / "data.pak", std::ios::binary).write(reinterpret_cast<const char*>(pak.data()), pak.size());
        zip = (root / "data.zip").string();
        std::string command = "cd '" + (root / "loose").string() +
                              "' && python3 -c \"import zipfile,os; z=zipfile.ZipFile('" + zip +
                              "','w',zipfile.ZIP_STORED); [z.write(n) for n in sorted(os.listdir('.'))]; z.close()\"";
        if (std::system(command.c_str()) != 0) return;
        OVI_StartFileSystem();
        OVI_SetNativeFolder(OV_FOLDER_RES, root.generic_string().c_str());
        PHYSFS_init(nullptr);
        ready = PHYSFS_mount(zip.c_str(), nullptr, 0) != 0;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void OpenAndRead(benchmark::State& state, const char* folder) {
    if (!Shared().ready) return state.SkipWithError("fixture not ready");
    std::vector<char> buffer(kFileSize);
    int i = 0;
    for (auto _ : state) {
        std::string name = std::string("res://") + folder + "/" + EntryName(i);
        ovFileHandle* file = OV_OpenFile(name.c_str(), "rb");
        benchmark::DoNotOptimize(OV_ReadFile(buffer.data(), static_cast<int32_t>(buffer.size()), file));
        OV_CloseFile(file);
        i = (i + 7919) % kFiles;
    }
}

void BM_OpenReadPakEntry(benchmark::State& state) { OpenAndRead(state, "data"); }
void BM_OpenReadLooseFile(benchmark::State& state) { OpenAndRead(state, "loose"); }

void BM_OpenReadPhysfsZip(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("fixture not ready");
    std::vector<char> buffer(kFileSize);
    int i = 0;
    for (auto _ : state) {
        PHYSFS_File* file = PHYSFS_openRead(EntryName(i).c_str());
        benchmark::DoNotOptimize(PHYSFS_readBytes(file, buffer.data(), buffer.size()));
        PHYSFS_close(file);
        i = (i + 7919) % kFiles;
    }
}

void BM_MountPak10000(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("fixture not ready");
    std::vector<std::string> names;
    for (auto _ : state) {
        // A fresh opener list forgets the mounted package; the first look-up mounts it again.
        OVI_CloseFileSystem();
        OVI_StartFileSystem();
        benchmark::DoNotOptimize(OVI_PackageEntryNames("res://data.pak", &names));
    }
}

void BM_MountPhysfsZip10000(benchmark::State& state) {
    if (!Shared().ready) return state.SkipWithError("fixture not ready");
    const std::string& zip = Shared().zip;
    for (auto _ : state) {
        PHYSFS_unmount(zip.c_str());
        benchmark::DoNotOptimize(PHYSFS_mount(zip.c_str(), nullptr, 0));
        benchmark::DoNotOptimize(PHYSFS_exists("f00000.bin"));
    }
}

BENCHMARK(BM_OpenReadPakEntry);
BENCHMARK(BM_OpenReadLooseFile);
BENCHMARK(BM_OpenReadPhysfsZip);
BENCHMARK(BM_MountPak10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountPhysfsZip10000)->Unit(benchmark::kMillisecond);

}  // namespace

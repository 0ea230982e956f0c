// Opening and reading one file out of 1 000, 10 000 and 100 000: a package entry, the same file loose
// on disk (both through OpenFile), the loose file through bare fopen/fread (the floor), and the same
// file in a stored zip read through PhysicsFS. Also the time to mount each package (and, for scale,
// PhysicsFS mounting the zip).
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "core/core.h"
#include "fs/fs.h"
#include "fs/pak_format.h"
#include "threads/threads.h"

namespace {

namespace stdfs = std::filesystem;

constexpr size_t kFileSize = 2048;

std::string EntryName(int i) {
    char name[32];
    snprintf(name, sizeof name, "f%06d.bin", i);
    return name;
}

// One package, its loose twin and a stored zip of the same files for each entry count, made once
// under one resource folder: res://dataN.pak, res://looseN/, dataN.zip.
struct Fixture {
    stdfs::path root;
    std::map<int, std::string> zips;
    bool ready = false;

    Fixture() {
        OVI_CreateThreadRegistryLock();
        OVI_ResetCoreState();
        OVI_CreateNamedLocks();
        root = stdfs::temp_directory_path() / "orvek-fs-bench";
        stdfs::remove_all(root);
        stdfs::create_directories(root);
        OVI_StartFileSystem();
        OVI_SetNativeFolder(OV_FOLDER_RES, root.generic_string().c_str());
        PHYSFS_init(nullptr);
        ready = true;
    }

    bool Prepare(int files) {
        if (!ready) return false;
        if (zips.count(files)) return true;
        const std::string n = std::to_string(files);
        const stdfs::path loose = root / ("loose" + n);
        stdfs::create_directories(loose);
        std::vector<ovPakSource> sources;
        std::vector<uint8_t> data(kFileSize);
        for (int i = 0; i < files; ++i) {
            for (size_t b = 0; b < kFileSize; ++b) data[b] = static_cast<uint8_t>(i + b);
            sources.push_back({EntryName(i), data});
            std::ofstream(loose / EntryName(i), std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), kFileSize);
        }
        std::vector<uint8_t> pak;
        if (!OVI_BuildPak(sources, &pak, nullptr)) return false;
        std::ofstream(root / ("data" + n + ".pak"), std::ios::binary)
            .write(reinterpret_cast<const char*>(pak.data()), static_cast<std::streamsize>(pak.size()));
        const std::string zip = (root / ("data" + n + ".zip")).string();
        std::string command = "cd '" + loose.string() +
                              "' && python3 -c \"import zipfile,os; z=zipfile.ZipFile('" + zip +
                              "','w',zipfile.ZIP_STORED); [z.write(n) for n in sorted(os.listdir('.'))]; z.close()\"";
        if (std::system(command.c_str()) != 0) return false;
        zips[files] = zip;
        return true;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Visits the entries in a scattered order that still reaches all of them.
int NextIndex(int i, int files) { return static_cast<int>((i + 7919LL) % files); }

void OpenAndRead(benchmark::State& state, const char* folder) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    std::vector<char> buffer(kFileSize);
    const std::string prefix = std::string("res://") + folder + std::to_string(files) + "/";
    int i = 0;
    for (auto _ : state) {
        std::string name = prefix + EntryName(i);
        ovFileHandle* file = OV_OpenFile(name.c_str(), "rb");
        benchmark::DoNotOptimize(OV_ReadFile(buffer.data(), static_cast<int32_t>(buffer.size()), file));
        OV_CloseFile(file);
        i = NextIndex(i, files);
    }
}

void BM_OpenReadPakEntry(benchmark::State& state) { OpenAndRead(state, "data"); }
void BM_OpenReadLooseFile(benchmark::State& state) { OpenAndRead(state, "loose"); }

// The floor: the loose file through the C library alone, with a name built the same way.
void BM_OpenReadBareFopen(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    std::vector<char> buffer(kFileSize);
    const std::string prefix = (Shared().root / ("loose" + std::to_string(files))).string() + "/";
    int i = 0;
    for (auto _ : state) {
        std::string name = prefix + EntryName(i);
        FILE* file = std::fopen(name.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
        i = NextIndex(i, files);
    }
}

void BM_OpenReadPhysfsZip(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    const std::string& zip = Shared().zips[files];
    PHYSFS_mount(zip.c_str(), nullptr, 0);
    std::vector<char> buffer(kFileSize);
    int i = 0;
    for (auto _ : state) {
        PHYSFS_File* file = PHYSFS_openRead(EntryName(i).c_str());
        benchmark::DoNotOptimize(PHYSFS_readBytes(file, buffer.data(), buffer.size()));
        PHYSFS_close(file);
        i = NextIndex(i, files);
    }
    PHYSFS_unmount(zip.c_str());
}

void BM_MountPak(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    const std::string pak = "res://data" + std::to_string(files) + ".pak";
    std::vector<std::string> names;
    for (auto _ : state) {
        // A fresh opener list forgets the mounted package; the first look-up mounts it again.
        OVI_CloseFileSystem();
        OVI_StartFileSystem();
        benchmark::DoNotOptimize(OVI_PackageEntryNames(pak.c_str(), &names));
    }
}

void BM_MountPhysfsZip(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    const std::string& zip = Shared().zips[files];
    for (auto _ : state) {
        PHYSFS_unmount(zip.c_str());
        benchmark::DoNotOptimize(PHYSFS_mount(zip.c_str(), nullptr, 0));
        benchmark::DoNotOptimize(PHYSFS_exists("f000000.bin"));
    }
    PHYSFS_unmount(zip.c_str());
}

// Each count's fixture is made before its first benchmark; the three reads of one count run side
// by side so they see the same disk cache.
#define ENTRY_COUNTS Arg(1000)->Arg(10000)->Arg(100000)
BENCHMARK(BM_OpenReadPakEntry)->ENTRY_COUNTS;
BENCHMARK(BM_OpenReadLooseFile)->ENTRY_COUNTS;
BENCHMARK(BM_OpenReadBareFopen)->ENTRY_COUNTS;
BENCHMARK(BM_OpenReadPhysfsZip)->ENTRY_COUNTS;
BENCHMARK(BM_MountPak)->ENTRY_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountPhysfsZip)->ENTRY_COUNTS->Unit(benchmark::kMillisecond);

}  // namespace

// Opening and reading one whole file out of 1 000, 10 000 and 100 000, each compared with the floor: the
// same loose file through bare fopen/fread/fclose. Compared sides: a package entry through OpenFile
// (the goal: no slower than the floor), the same entry by a relative name through a search path, the
// loose file through OpenFile, and the same file in a stored
// zip read through PhysicsFS. Also the time to mount each package (and PhysicsFS mounting the zip).
//
// How a comparison is made fair: both sides read the same files (identical names and contents) in
// the same order, a fresh random permutation of all entries per run; one untimed pass of each side
// first, so that the page cache, the directory cache, the package mount and the allocator are warm
// for both; then paired runs, each timing one pass of either side back to back, the side that goes
// first alternating from run to run. The reported ratio is the median of the per-run ratios of
// thread CPU time (wall time beside it); minor page faults per 1 000 opens are reported per side so
// that an allocator or mapping difference shows. The allocator itself is settled for the whole
// program by allocator_setup.cpp.
#include <benchmark/benchmark.h>
#include <physfs.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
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
constexpr int kRuns = 9;
constexpr int kOpensPerPass = 100000;  // each timed pass opens this many files, whatever the count
// PhysicsFS looks names up slowly in its largest archive (about 0.1-0.2 ms an open at 100 000 entries):
// there fewer opens per pass keep its comparison to seconds.
constexpr int kPhysfsOpensPerSlowPass = 10000;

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

// Opens, reads whole and closes file `index`; returns the bytes read.
using ovReadOne = std::function<size_t(int index, char* buffer)>;

size_t ReadThroughOpenFile(const char* folder, int files, int index, char* buffer) {
    char name[128];
    snprintf(name, sizeof name, "res://%s%d/f%06d.bin", folder, files, index);
    ovFileHandle* file = OV_OpenFile(name, "rb");
    int32_t read = OV_ReadFile(buffer, static_cast<int32_t>(kFileSize), file);
    OV_CloseFile(file);
    return read > 0 ? static_cast<size_t>(read) : 0;
}

// The floor: the loose file through the C library alone, its name built the same way.
size_t ReadThroughFopen(const std::string& folder, int index, char* buffer) {
    char name[600];
    snprintf(name, sizeof name, "%s/f%06d.bin", folder.c_str(), index);
    FILE* file = std::fopen(name, "rb");
    if (!file) return 0;
    size_t read = std::fread(buffer, 1, kFileSize, file);
    std::fclose(file);
    return read;
}

size_t ReadThroughPhysfs(int index, char* buffer) {
    char name[32];
    snprintf(name, sizeof name, "f%06d.bin", index);
    PHYSFS_File* file = PHYSFS_openRead(name);
    if (!file) return 0;
    PHYSFS_sint64 read = PHYSFS_readBytes(file, buffer, kFileSize);
    PHYSFS_close(file);
    return read > 0 ? static_cast<size_t>(read) : 0;
}

double Seconds(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long PageFaults() {
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

struct ovPass {
    double cpu = 0;
    double wall = 0;
    long faults = 0;
    bool complete = true;
};

ovPass TimePass(const ovReadOne& read, const std::vector<int>& order, char* buffer) {
    ovPass pass;
    long faults = PageFaults();
    double wall = Seconds(CLOCK_MONOTONIC);
    double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int index : order) {
        if (read(index, buffer) != kFileSize) pass.complete = false;
    }
    pass.cpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
    pass.wall = Seconds(CLOCK_MONOTONIC) - wall;
    pass.faults = PageFaults() - faults;
    benchmark::DoNotOptimize(buffer);
    return pass;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// `count` indices: random permutations of the entries, one after another.
std::vector<int> RandomOrder(int files, int count, std::mt19937* random) {
    std::vector<int> order;
    std::vector<int> permutation(static_cast<size_t>(files));
    while (order.size() < static_cast<size_t>(count)) {
        for (int i = 0; i < files; ++i) permutation[static_cast<size_t>(i)] = i;
        std::shuffle(permutation.begin(), permutation.end(), *random);
        order.insert(order.end(), permutation.begin(), permutation.end());
    }
    order.resize(static_cast<size_t>(count));
    return order;
}

void Paired(benchmark::State& state, int files, const ovReadOne& side, int opens_per_pass = kOpensPerPass) {
    const std::string floor_folder = (Shared().root / ("loose" + std::to_string(files))).string();
    const ovReadOne floor = [&](int index, char* buffer) { return ReadThroughFopen(floor_folder, index, buffer); };
    std::vector<char> buffer(kFileSize);
    std::vector<int> every(static_cast<size_t>(files));
    for (int i = 0; i < files; ++i) every[static_cast<size_t>(i)] = i;
    std::mt19937 random(static_cast<unsigned>(files));
    std::vector<double> cpu_ratios, wall_ratios, side_ns, floor_ns;
    long side_faults = 0, floor_faults = 0;
    for (auto _ : state) {
        // Warm both sides over every entry before anything is timed.
        if (!TimePass(side, every, buffer.data()).complete || !TimePass(floor, every, buffer.data()).complete) {
            return state.SkipWithError("a file did not read whole");
        }
        for (int run = 0; run < kRuns; ++run) {
            std::vector<int> order = RandomOrder(files, opens_per_pass, &random);
            ovPass a, b;
            if (run % 2 == 0) {
                a = TimePass(side, order, buffer.data());
                b = TimePass(floor, order, buffer.data());
            } else {
                b = TimePass(floor, order, buffer.data());
                a = TimePass(side, order, buffer.data());
            }
            if (!a.complete || !b.complete) return state.SkipWithError("a file did not read whole");
            cpu_ratios.push_back(a.cpu / b.cpu);
            wall_ratios.push_back(a.wall / b.wall);
            side_ns.push_back(a.cpu * 1e9 / opens_per_pass);
            floor_ns.push_back(b.cpu * 1e9 / opens_per_pass);
            side_faults += a.faults;
            floor_faults += b.faults;
        }
    }
    const double opens = static_cast<double>(kRuns) * opens_per_pass / 1000.0;
    state.counters["ratio"] = Median(cpu_ratios);
    state.counters["ratio_min"] = *std::min_element(cpu_ratios.begin(), cpu_ratios.end());
    state.counters["ratio_max"] = *std::max_element(cpu_ratios.begin(), cpu_ratios.end());
    state.counters["ratio_wall"] = Median(wall_ratios);
    state.counters["ns_side"] = Median(side_ns);
    state.counters["ns_fopen"] = Median(floor_ns);
    state.counters["faults_side/1k"] = static_cast<double>(side_faults) / opens;
    state.counters["faults_fopen/1k"] = static_cast<double>(floor_faults) / opens;
}

void BM_PakEntryVsBareFopen(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    Paired(state, files, [files](int index, char* buffer) { return ReadThroughOpenFile("data", files, index, buffer); });
    state.counters["goal"] = 1.0;
}

// The way a game names its files: relative names through a search path that maps to the package.
void BM_PakEntryByRelativeNameVsBareFopen(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    const std::string search_path = "res://data" + std::to_string(files) + "/";
    OV_AddSearchPath(search_path.c_str(), true);
    Paired(state, files, [](int index, char* buffer) {
        char name[32];
        snprintf(name, sizeof name, "f%06d.bin", index);
        ovFileHandle* file = OV_OpenFile(name, "rb");
        int32_t read = OV_ReadFile(buffer, static_cast<int32_t>(kFileSize), file);
        OV_CloseFile(file);
        return read > 0 ? static_cast<size_t>(read) : size_t{0};
    });
    OV_RemoveSearchPath(search_path.c_str());
}

void BM_LooseOpenFileVsBareFopen(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    Paired(state, files, [files](int index, char* buffer) { return ReadThroughOpenFile("loose", files, index, buffer); });
}

void BM_PhysfsZipVsBareFopen(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    if (!Shared().Prepare(files)) return state.SkipWithError("fixture not ready");
    const std::string& zip = Shared().zips[files];
    PHYSFS_mount(zip.c_str(), nullptr, 0);
    Paired(state, files, ReadThroughPhysfs, files > 10000 ? kPhysfsOpensPerSlowPass : kOpensPerPass);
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

// One iteration each: the paired runs happen inside it.
#define ENTRY_COUNTS Arg(1000)->Arg(10000)->Arg(100000)
#define PAIRED ENTRY_COUNTS->Iterations(1)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_PakEntryVsBareFopen)->PAIRED;
BENCHMARK(BM_PakEntryByRelativeNameVsBareFopen)->PAIRED;
BENCHMARK(BM_LooseOpenFileVsBareFopen)->PAIRED;
BENCHMARK(BM_PhysfsZipVsBareFopen)->PAIRED;
BENCHMARK(BM_MountPak)->ENTRY_COUNTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountPhysfsZip)->ENTRY_COUNTS->Unit(benchmark::kMillisecond);

}  // namespace

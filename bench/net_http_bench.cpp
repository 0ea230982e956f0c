// The HTTP client against curl: the same 50 MB body from the local test server, fetched by
// HttpRequest and by the curl program in the same run, in alternating order; the reported figure is
// the median of the per-run ratios (engine time / curl time; curl's time includes starting its
// process, a few milliseconds). And a cached "http://" open against a loose-file open of the same
// 64 KiB file (the cached open sends no request).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/silent_engine.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "fs/fs.h"
#include "net/http.h"

namespace {

namespace stdfs = std::filesystem;
// 50 MiB, which is 52,428,800 bytes. The same value goes into the server URL's size query and is
// the exact body size an engine download must return to count.
constexpr int kBodyBytes = 50 * 1024 * 1024;

// Starts the Python test server as a child process and learns its port from a one-line file the
// server writes. If that file never shows up, `port` stays empty.
struct Server {
    pid_t pid = -1;
    std::string port;
    Server() {
        // The port file name carries this process's pid, so separate benchmark processes read
        // separate files. It is removed first so a leftover file from an earlier process with the
        // same pid is never read as this server's port.
        std::string port_file = (stdfs::temp_directory_path() / ("orvek-http-bench-port-" + std::to_string(getpid()))).string();
        stdfs::remove(port_file);
        pid = fork();
        // In the child, execlp replaces the process with the server. `_exit(127)` runs only if
        // exec fails, and it ends the child without running the parent's exit handlers or static
        // destructors.
        if (pid == 0) {
            execlp("python3", "python3", ORVEK_SOURCE_DIR "/tests/http_test_server.py", "--port-file", port_file.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Polls every 50 ms, up to 100 times (about 5 seconds in all), and stops at the first
        // round that reads a non-empty line.
        for (int i = 0; i < 100 && port.empty(); ++i) {
            usleep(50000);
            std::ifstream in(port_file);
            std::getline(in, port);
        }
        stdfs::remove(port_file);
    }
    // Sends SIGTERM and then waits, so the server is stopped and reaped rather than left running
    // after the benchmark.
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The function-local static starts the server on first use only. Every later call returns the same
// instance, which is destroyed at program exit.
Server& SharedServer() {
    static Server server;
    return server;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Download50MB_EngineVsCurl(benchmark::State& state) {
    silent_engine::StartSilentEngine();
    Server& server = SharedServer();
    if (server.port.empty()) return state.SkipWithError("test server did not start");
    std::string url = "http://127.0.0.1:" + server.port + "/d?size=" + std::to_string(kBodyBytes);
    // The URL is single-quoted for the shell, and curl's body goes to /dev/null. The timed span
    // also covers starting the shell and curl.
    std::string curl = "curl -s -o /dev/null '" + url + "'";
    std::vector<double> ratios;
    double engine_total = 0, curl_total = 0;
    bool engine_first = true;
    for (auto _ : state) {
        double engine_seconds = 0, curl_seconds = 0;
        for (int side = 0; side < 2; ++side) {
            // Side 0 runs the engine when `engine_first` is true, and side 1 otherwise. For
            // example, with `engine_first` false, side 0 gives (true == false), so curl runs, and
            // side 1 runs the engine.
            bool engine = (side == 0) == engine_first;
            auto start = std::chrono::steady_clock::now();
            if (engine) {
                ovDataBuffer* data = nullptr;
                int32_t result = OV_HttpRequest(OV_HTTP_GET, url.c_str(), nullptr, nullptr, 0, &data, nullptr);
                // A run counts only with status 200 and the full body. The buffer is released
                // before the check so the failing path returns without holding it.
                bool ok = result == 200 && data && data->size == kBodyBytes;
                OV_ReleaseDataBuffer(data);
                if (!ok) return state.SkipWithError("engine download failed");
                engine_seconds = Seconds(std::chrono::steady_clock::now() - start);
            } else {
                if (std::system(curl.c_str()) != 0) return state.SkipWithError("curl failed");
                curl_seconds = Seconds(std::chrono::steady_clock::now() - start);
            }
        }
        engine_first = !engine_first;
        // For example, 0.30 s for the engine and 0.25 s for curl gives a ratio of 1.2.
        ratios.push_back(engine_seconds / curl_seconds);
        engine_total += engine_seconds;
        curl_total += curl_seconds;
    }
    // Sorted ratios, then index size/2. With the 10 iterations set below, this is index 5, the
    // upper of the two middle values.
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    // Mean time per side over all iterations, in milliseconds.
    state.counters["engine_ms"] = 1000.0 * engine_total / static_cast<double>(ratios.size());
    state.counters["curl_ms"] = 1000.0 * curl_total / static_cast<double>(ratios.size());
}
BENCHMARK(BM_Download50MB_EngineVsCurl)->Iterations(10)->Unit(benchmark::kMillisecond);

// A 64 KiB file both as res://bench.bin and as the cache file of an "http://" name.
struct OpenFixture {
    // A per-pid temporary directory holding the `res` and `cache` folders; it is deleted by the
    // destructor.
    stdfs::path root;
    OpenFixture() {
        silent_engine::StartSilentEngine();
        root = stdfs::temp_directory_path() / ("orvek-http-open-bench-" + std::to_string(getpid()));
        stdfs::create_directories(root / "res");
        stdfs::create_directories(root / "cache");
        std::string data(64 * 1024, 'x');
        std::ofstream(root / "res/bench.bin", std::ios::binary) << data;
        std::ofstream(root / "cache/http___bench.example_bench.bin", std::ios::binary) << data;
        OVI_StartFileSystem();
        OVI_SetNativeFolder(OV_FOLDER_RES, (root / "res").generic_string().c_str());
        OVI_SetNativeFolder(OV_FOLDER_CACHE, (root / "cache").generic_string().c_str());
        ovEngine.core_ready = true;
    }
    // The fixture is a function-local static, so this runs at program exit and removes both files.
    ~OpenFixture() { stdfs::remove_all(root); }
};

// Shared like the server, so the files and folder setup happen once for all three open benchmarks.
OpenFixture& SharedOpenFixture() {
    static OpenFixture fixture;
    return fixture;
}

void OpenReadClose(benchmark::State& state, const char* name) {
    SharedOpenFixture();
    // The buffer is the file's full 64 KiB, so one read covers the whole file.
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        ovFileHandle* file = OV_OpenFile(name, "rb");
        if (!file) return state.SkipWithError("open failed");
        // DoNotOptimize keeps the read's result observable so the call cannot be dropped.
        benchmark::DoNotOptimize(OV_ReadFile(buffer.data(), static_cast<int32_t>(buffer.size()), file));
        OV_CloseFile(file);
    }
}

// Paired: both opens in every iteration, alternating order, median of the per-iteration ratios.
void BM_CachedHttpOpenVsLooseOpen(benchmark::State& state) {
    SharedOpenFixture();
    std::vector<char> buffer(64 * 1024);
    std::vector<double> ratios;
    bool http_first = true;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            // `which` is 0 for the http name and 1 for the loose file. The times are stored by
            // `which`, so the ratio is always http over loose, whichever side ran first.
            int which = (side == 0) == http_first ? 0 : 1;
            const char* name = which == 0 ? "http://bench.example/bench.bin" : "res://bench.bin";
            auto start = std::chrono::steady_clock::now();
            // Each side times 50 open, read and close rounds as one span, and the ratio compares
            // those spans.
            for (int i = 0; i < 50; ++i) {
                ovFileHandle* file = OV_OpenFile(name, "rb");
                if (!file) return state.SkipWithError("open failed");
                benchmark::DoNotOptimize(OV_ReadFile(buffer.data(), static_cast<int32_t>(buffer.size()), file));
                OV_CloseFile(file);
            }
            seconds[which] = Seconds(std::chrono::steady_clock::now() - start);
        }
        http_first = !http_first;
        // For example, 0.9 ms for http against 0.6 ms for the loose file gives 1.5.
        ratios.push_back(seconds[0] / seconds[1]);
    }
    std::sort(ratios.begin(), ratios.end());
    // With 200 iterations, this is the 101st smallest ratio.
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_CachedHttpOpenVsLooseOpen)->Iterations(200)->Unit(benchmark::kMicrosecond);

// Unpaired versions: one open, read and close per iteration, with the iteration count left to the
// library.
void BM_OpenCachedHttp(benchmark::State& state) { OpenReadClose(state, "http://bench.example/bench.bin"); }
void BM_OpenLooseFile(benchmark::State& state) { OpenReadClose(state, "res://bench.bin"); }
BENCHMARK(BM_OpenCachedHttp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLooseFile)->Unit(benchmark::kMicrosecond);

}  // namespace

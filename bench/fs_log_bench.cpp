// Log throughput: one formatted INFO line into the history, with the dated file on (one open, write,
// flush and close per line) and off.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "core/core.h"
#include "fs/fs.h"
#include "log/log.h"
#include "threads/threads.h"

namespace {

namespace stdfs = std::filesystem;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    OVI_StartFileSystem();
    stdfs::path logs = stdfs::temp_directory_path() / "orvek-log-bench";
    stdfs::remove_all(logs);
    stdfs::create_directories(logs);
    OVI_SetNativeFolder(OV_FOLDER_LOGS, logs.generic_string().c_str());
}

void LogLines(benchmark::State& state, bool to_file) {
    SetUpOnce();
    ovLog.console = true;
    ovLog.logging = to_file;
    OVI_StartLog();
    int i = 0;
    for (auto _ : state) OV_Log("benchmark line %d with a little text after the number", ++i);
    state.SetItemsProcessed(state.iterations());
    OVI_CloseLog();
}

void BM_LogToHistoryAndFile(benchmark::State& state) { LogLines(state, true); }
void BM_LogToHistoryOnly(benchmark::State& state) { LogLines(state, false); }

BENCHMARK(BM_LogToHistoryAndFile);
BENCHMARK(BM_LogToHistoryOnly);

}  // namespace

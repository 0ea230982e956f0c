// The configuration read at start-up (a prog.xml with a realistic variant list) and the feature and
// product-value lookups a program makes at run time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "base/engine.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "data_bench_files.h"

namespace {

void WriteProgXml() {
    static bool written = false;
    if (written) return;
    written = true;
    // Eight platforms times three size classes give 24 variant nodes. The WINDOWS node appended
    // afterwards makes 25.
    const char* platforms[] = {"IOS", "ANDROID", "MAC", "LINUX", "PS4", "XBOX_ONE", "WINDOWS_RT", "APPLE_TV"};
    std::string text =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<root>\n<array id=\"PARAMETERS\">\n"
        "<node id=\"APPLICATION\" program_id=\"bench-game\" name=\"Bench Game\" developer=\"Orvek\" version=\"3.1.4\" "
        "fps_limit=\"60\" reference_resolution=\"1280x720\" features=\"AUTOSCALE,MULTITOUCH,HIDE_CURSOR\" "
        "packages=\"data-core,data-levels,@res>=1920x1080:data-hd,@feature=DLC:data-dlc\" store_url=\"https://x\" "
        "rating=\"PEGI 7\" />\n</array>\n<array id=\"VARIANTS\">\n";
    for (const char* platform : platforms) {
        for (const char* size_class : {"SMALL", "MEDIUM", "LARGE"}) {
            text += std::string("<node id=\"") + platform + "/" + size_class +
                    "\" resolutions=\"1280x720,1920x1080\" features=\"TOUCH,CLOUD\" gfx_packages=\"gfx-720,gfx-1080\" "
                    "addon_packages=\"data-" + platform + "\" />\n";
        }
    }
    // Only this node carries achievements and the STEAM feature. Its features mix ';' and ',' as
    // separators, and its resolutions are "*".
    text += "<node id=\"WINDOWS\" resolutions=\"*\" features=\"SHOW_FPS;LEADERBOARDS,STEAM\" "
            "gfx_packages=\"gfx-720,gfx-1080,gfx-1440\" addon_packages=\"data-pc\" achievements=\"steam\" />\n";
    text += "</array>\n</root>\n";
    FILE* file = fopen(data_bench::NativePath("res://prog.xml").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    // Deleting developer.xml keeps this folder's contents the same from run to run, whatever an
    // earlier run left there.
    std::remove(data_bench::NativePath("res://developer.xml").c_str());
}

void ReadConfiguration(benchmark::State& state) {
    data_bench::SetUp();
    WriteProgXml();
    for (auto _ : state) {
        // Releasing every database first means each iteration starts with nothing loaded.
        OVI_ReleaseAllDatabases();
        OVI_ReadConfiguration();
        // Observing variant_name keeps the configuration read from being optimised away.
        benchmark::DoNotOptimize(ovConfig.variant_name);
    }
}

void ProductValueAndFeatureLookups(benchmark::State& state) {
    data_bench::SetUp();
    WriteProgXml();
    // The configuration is read once, outside the timed loop, so only the lookups are measured.
    OVI_ReleaseAllDatabases();
    OVI_ReadConfiguration();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ov->GetProductValue("achievements"));  // in the variant
        benchmark::DoNotOptimize(ov->GetProductValue("rating"));        // from APPLICATION
        // STEAM appears only in the WINDOWS features. NO_SOUND appears in no written feature list,
        // so the last lookup is always a miss.
        benchmark::DoNotOptimize(ov->HasFeature("STEAM"));
        benchmark::DoNotOptimize(ov->HasFeature("NO_SOUND"));
    }
}

BENCHMARK(ReadConfiguration)->Unit(benchmark::kMicrosecond);
BENCHMARK(ProductValueAndFeatureLookups);

}  // namespace

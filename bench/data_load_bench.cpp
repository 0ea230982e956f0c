// Loading a multi-megabyte database file: the data manager against pugixml on the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <pugixml.hpp>

#include "data/data_manager.h"
#include "data_bench_files.h"

namespace {

// Both loaders use this name. NativePath maps it to /tmp/orvek-bench-database.xml.
const char* const kName = "res://orvek-bench-database.xml";

// 40 arrays of 1000 nodes: identity, six parameters (some with escapes and entities), every fifth
// node with text content.
const std::string& DatabaseFile() {
    // path stays empty until the first call writes the file. Later calls return the cached path
    // without writing again.
    static std::string path;
    if (!path.empty()) return path;
    data_bench::SetUp();
    path = data_bench::NativePath(kName);
    std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<root>\n";
    for (int a = 0; a < 40; ++a) {
        text += "\n\t<array id=\"level_" + std::to_string(a) + "\" theme=\"forest\" difficulty=\"" + std::to_string(a % 5) + "\">\n";
        for (int n = 0; n < 1000; ++n) {
            std::string i = std::to_string(n);
            // For n = 1000: x is 13000 % 4096 = 712, written "712.5". y is 7000 % 2048 = 856,
            // written "856.25".
            text += "\t\t<node id=\"entity_" + i + "\" kind=\"enemy_type_" + std::to_string(n % 17) + "\" x=\"" +
                    std::to_string(n * 13 % 4096) + ".5\" y=\"" + std::to_string(n * 7 % 2048) +
                    ".25\" name=\"Goblin &amp; friend " + i + "\" script=\"on_hit(spark)\\\\n\" ";
            // Nodes where n % 5 == 0 get text content and a closing tag; the rest are
            // self-closing. That is 200 text nodes per array.
            if (n % 5 == 0) {
                text += "tint=\"#ffcc00\">A line of flavour text for entity " + i + ", with some words in it.</node>\n";
            } else {
                text += "tint=\"#ffffff\" />\n";
            }
        }
        text += "\t</array>\n";
    }
    text += "</root>\n";
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    return path;
}

// Each iteration loads the database by name and releases it, so the next iteration loads it again.
// The node count sums node_count over all arrays.
void DataManagerLoad(benchmark::State& state) {
    DatabaseFile();
    // SetUp runs on every entry to this benchmark, not only when DatabaseFile first writes the
    // file.
    data_bench::SetUp();
    int64_t nodes = 0;
    for (auto _ : state) {
        ovDatabase* database = OVI_GetDatabase(kName);
        nodes = 0;
        for (int32_t a = 0; a < database->array_count; ++a) nodes += database->arrays[a]->node_count;
        benchmark::DoNotOptimize(nodes);
        OVI_ReleaseDatabase(kName);
    }
    // Only the last iteration's count is checked: 40 arrays of 1000 nodes give 40000.
    if (nodes != 40000) state.SkipWithError("the database did not load");
}

void PugixmlLoad(benchmark::State& state) {
    const std::string& path = DatabaseFile();
    int64_t nodes = 0;
    for (auto _ : state) {
        // The document is constructed, parsed and destroyed inside each iteration, matching the
        // load-and-release of the other side.
        pugi::xml_document document;
        pugi::xml_parse_result result = document.load_file(path.c_str());
        if (!result) state.SkipWithError("pugixml did not load the file");
        nodes = 0;
        // Only node children of array children of root are counted, the same set the data manager
        // side sums.
        for (pugi::xml_node array : document.child("root").children("array")) {
            for (pugi::xml_node node : array.children("node")) {
                (void)node;
                ++nodes;
            }
        }
        benchmark::DoNotOptimize(nodes);
    }
    if (nodes != 40000) state.SkipWithError("pugixml saw another node count");
}

BENCHMARK(DataManagerLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoad)->Unit(benchmark::kMillisecond);

}  // namespace

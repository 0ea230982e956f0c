// OVSL translation speed: a sprite shader (sprite.xml: a few constants, one texture) and a larger
// lit, skinned shader (lit.xml: loops, arrays, helper functions), each stage for each target.
// Side by side: glslangValidator's front end parsing the generated GLSL21 text of the same stage,
// run as a process. Its start cost (one run on an empty shader) is measured separately; the front
// end's own cost per shader is the difference between a run given the shader 40 times and a run
// given it once, divided by 39 (best of several runs each, which filters out a busy machine).
// Counters: ovsl_us (one translation), glslang_front_end_us, start_us, ratio (front end / ovsl).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "definition_file.h"
#include "shader/translator/ovsl_parser_context.h"

extern char** environ;

namespace {

const int kTargets[] = {OVSL_TARGET_ESSL20, OVSL_TARGET_GLSL21, OVSL_TARGET_HLSL9, OVSL_TARGET_HLSL11,
                        OVSL_TARGET_PSSL};
const char* const kShaders[] = {"sprite", "lit"};

ovslcDefinitionFile* Load(int shader) {
    static ovslcDefinitionFile files[2];
    static bool loaded[2] = {false, false};
    if (!loaded[shader]) {
        std::ifstream in(std::string(ORVEK_OVSL_SAMPLES) + "/" + kShaders[shader] + ".xml");
        std::stringstream text;
        text << in.rdbuf();
        if (!OVI_ReadDefinitionText(text.str(), &files[shader])) std::abort();
        loaded[shader] = true;
    }
    return &files[shader];
}

// Creates a translator, translates one stage and destroys it, as the shader loader does.
bool TranslateOnce(const ovslDefinition& d, int target, int stage, ovslResult* result) {
    ParserContext* translator = OVI_CreateShaderTranslator(target);
    bool ok = OVI_TranslateShaderStage(translator, d, stage, result);
    OVI_DestroyShaderTranslator(translator);
    return ok;
}

void BM_Translate(benchmark::State& state) {
    const ovslDefinition& d = Load(int(state.range(0)))->definition;
    const int target = kTargets[state.range(1)];
    const int stage = int(state.range(2));
    ovslResult result;
    for (auto _ : state) {
        if (!TranslateOnce(d, target, stage, &result)) state.SkipWithError("translation failed");
        benchmark::DoNotOptimize(result.text.data());
    }
    state.SetLabel(std::string(kShaders[state.range(0)]) + " " + OVI_OvslTargetName(target) +
                   (stage == OVSL_STAGE_PIXEL ? " pixel" : " vertex"));
}
BENCHMARK(BM_Translate)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}, {OVSL_STAGE_VERTEX, OVSL_STAGE_PIXEL}})
    ->Unit(benchmark::kMicrosecond);

// Runs glslangValidator on `copies` copies of a file; returns the wall time in microseconds, or -1.
double RunGlslang(const std::string& path, int copies = 1) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("glslangValidator"));
    for (int i = 0; i < copies; ++i) argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, "glslangValidator", &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = "/tmp/ovsl_bench_" + std::to_string(getpid()) + "_" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

void BM_GlslangFrontEnd(benchmark::State& state) {
    const ovslDefinition& d = Load(int(state.range(0)))->definition;
    const int stage = int(state.range(1));
    const char* extension = stage == OVSL_STAGE_PIXEL ? ".frag" : ".vert";
    ovslResult result;
    if (!TranslateOnce(d, OVSL_TARGET_GLSL21, stage, &result)) {
        state.SkipWithError("translation failed");
        return;
    }
    std::string shader = WriteTemp(std::string(kShaders[state.range(0)]) + extension, result.text);
    std::string empty = WriteTemp(std::string("empty") + extension, "#version 120\nvoid main() {}\n");
    // Start cost of the process: the same validator on an empty shader (best of several runs).
    double startCost = 1e30;
    for (int i = 0; i < 15; ++i) {
        double t = RunGlslang(empty);
        if (t < 0) {
            state.SkipWithError("glslangValidator did not run");
            return;
        }
        if (t < startCost) startCost = t;
    }
    // Our translation of the same stage (GLSL21), averaged.
    const int runs = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) TranslateOnce(d, OVSL_TARGET_GLSL21, stage, &result);
    double ovsl = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
    const int copies = 40;
    double once = 1e30, many = 1e30;
    for (auto _ : state) {
        double t1 = RunGlslang(shader, 1), tn = RunGlslang(shader, copies);
        if (t1 < 0 || tn < 0) {
            state.SkipWithError("glslangValidator failed");
            return;
        }
        if (t1 < once) once = t1;
        if (tn < many) many = tn;
    }
    double frontEnd = many > once ? (many - once) / (copies - 1) : 0;
    state.counters["start_us"] = startCost;
    state.counters["glslang_front_end_us"] = frontEnd;
    state.counters["ovsl_us"] = ovsl;
    state.counters["ratio"] = ovsl > 0 ? frontEnd / ovsl : 0;
    state.SetLabel(std::string(kShaders[state.range(0)]) + (stage == OVSL_STAGE_PIXEL ? " pixel" : " vertex"));
    std::remove(shader.c_str());
    std::remove(empty.c_str());
}
BENCHMARK(BM_GlslangFrontEnd)
    ->ArgsProduct({{0, 1}, {OVSL_STAGE_VERTEX, OVSL_STAGE_PIXEL}})
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

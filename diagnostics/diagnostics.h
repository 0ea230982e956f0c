// Diagnostics: the frame-rate counter, memory estimates and the resource listing, the memory
// sampler and its graph, the frame-time graph, the information panel and the sound-channel overlay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Memory accounting ------------------------------------------------------------------------
// Control codes that hold the estimates (bytes, saturated at the largest 32-bit value).
enum : int32_t {
    OV_MEMORY_SYSTEM = 2001,
    OV_MEMORY_GPU = 2002,
    OV_MEMORY_IMAGE = 2003,
    OV_MEMORY_SOUND = 2004,
    OV_MEMORY_TOTAL = 2005,
};
// A sound above this many decoded bytes is music and is not counted.
constexpr int64_t kLargestCountedSound = 0x400000;

struct ovMemoryEstimate {
    int64_t system, gpu, image, sound, total;
};
// Sums the bitmap, font and sound records in use.
ovMemoryEstimate OVI_EstimateMemory();
// The string commands: the estimates into the control states 2001..2005, and the listing in the log.
void OVI_RefreshMemUsageEstimates();
void OVI_ListResourceUsage();

// ---- Frame rate -----------------------------------------------------------------------------
struct ovFrameRate {
    int32_t count;
    float accumulated;  // seconds, whole milliseconds only
    float rate;         // last result
};
// Counts one frame; a new rate is computed once more than 1.5 s have gathered.
void OVI_CountFrame(ovFrameRate* counter, float time_step);

// ---- Memory graph ---------------------------------------------------------------------------
struct ovMemoryGraph {
    std::vector<int32_t> total, gpu, system, sound;
    int32_t peak_total, peak_gpu, peak_system, peak_sound;
    int64_t full_scale;    // bytes
    int32_t bar_width;
    int32_t grid_pixels;
    int32_t x, y, width, height;
    int64_t grid_bytes;
};
void OVI_InitMemoryGraph(ovMemoryGraph* graph);
// Records one sample unless the last four totals equal it; keeps the samples within three quarters
// of the graph width.
void OVI_RecordMemorySample(ovMemoryGraph* graph, int32_t total, int32_t gpu, int32_t system, int32_t sound);
// Raises the full scale by two grid steps for every total sample above it.
void OVI_GrowFullScale(ovMemoryGraph* graph);

// ---- Frame-time graph -------------------------------------------------------------------------
constexpr int32_t kFrameTimeSamples = 2048;
struct ovFrameTimeGraph {
    float samples[kFrameTimeSamples];
    int32_t write_index;
};
// The ring length for a screen width: width - 20, at least 1 and at most the ring's size.
int32_t OVI_FrameTimeRingLength(int32_t screen_width);
// Stores a time step at the write index (kept inside a ring of `length`) and advances it.
void OVI_StoreFrameTime(ovFrameTimeGraph* graph, int32_t length, float time_step);

// ---- The overlays in the frame --------------------------------------------------------------
// Called once per pass after the program has drawn: the sound-channel overlay (developer mode with
// "DRAW_SOUND_CHANNELS"), then the frame-rate counter and, by mode and keys, the other overlays.
void OVI_DrawDiagnostics(float time_step);
// The state behind the overlays (tests).
ovFrameRate* OVI_DiagnosticsFrameRate();
ovMemoryGraph* OVI_DiagnosticsMemoryGraph();  // null until developer mode created it
void OVI_ResetDiagnostics();

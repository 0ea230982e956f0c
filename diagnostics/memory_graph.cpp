// The memory graph (F2): samples of the estimates every 30th developer frame, drawn as stacked bars
// over a grid in megabytes with a legend of the current values and their peaks.
#include <algorithm>
#include <cstdio>

#include "base/api_slots.h"
#include "base/engine.h"
#include "diagnostics/diagnostics.h"
#include "diagnostics/draw_helpers.h"
#include "diagnostics/overlays.h"

namespace {

constexpr int64_t kMegabyte = 1024 * 1024;

// Drops the front sample. The vector shifts every remaining element, and an empty vector is left
// as it is.
void DropOldest(std::vector<int32_t>* samples) {
    if (!samples->empty()) samples->erase(samples->begin());
}

// Bars of one series stacked on the offsets of the series drawn before it.
void DrawSeries(const ovMemoryGraph& graph, const std::vector<int32_t>& values, std::vector<int64_t>* offsets,
                float scale) {
    size_t count = values.size();
    // Bar spacing is width divided by sample count, capped at bar_width. For example 800 px over
    // 100 samples gives 8, capped to 2.
    float step = std::min(static_cast<float>(graph.width) / static_cast<float>(count), static_cast<float>(graph.bar_width));
    for (size_t i = 0; i < count; ++i) {
        float height = static_cast<float>(values[i]) * scale;
        // Top edge of the bar: the bottom minus this value plus what earlier series stacked at the
        // same index, in pixels.
        float y = static_cast<float>(graph.y + graph.height) -
                  static_cast<float>(static_cast<int64_t>(values[i]) + (*offsets)[i]) * scale;
        // Bars start 50 px right of the graph edge, past the MB labels drawn at x + 5.
        diag::Rect(static_cast<float>(graph.x + 50) + static_cast<float>(i) * step, y,
                   static_cast<float>(graph.bar_width), height);
        (*offsets)[i] += values[i];
    }
}

double Megabytes(int64_t bytes) { return static_cast<double>(bytes) / 1024.0 / 1024.0; }

}  // namespace

// Defaults only; OVI_DrawMemoryGraph overwrites position, size and grid_pixels on every draw.
void OVI_InitMemoryGraph(ovMemoryGraph* graph) {
    *graph = ovMemoryGraph();
    // Initial scale of 32 MB, with a grid line every 10 MB.
    graph->full_scale = 32 * kMegabyte;
    graph->bar_width = 2;
    graph->grid_pixels = 10;
    graph->width = 800;
    graph->height = 600;
    graph->grid_bytes = 10 * kMegabyte;
}

void OVI_RecordMemorySample(ovMemoryGraph* graph, int32_t total, int32_t gpu, int32_t system, int32_t sound) {
    const std::vector<int32_t>& totals = graph->total;
    size_t n = totals.size();
    // A sample is dropped when the last four totals all equal it, so a flat stretch holds at most
    // four equal totals in a row. Only total is compared; a change in gpu, system or sound alone
    // is not recorded.
    if (n > 3 && totals[n - 1] == total && totals[n - 2] == total && totals[n - 3] == total && totals[n - 4] == total) {
        return;
    }
    graph->total.push_back(total);
    graph->gpu.push_back(gpu);
    graph->system.push_back(system);
    graph->sound.push_back(sound);
    // Peaks cover every sample ever recorded, including those later dropped from the window.
    graph->peak_total = std::max(graph->peak_total, total);
    graph->peak_gpu = std::max(graph->peak_gpu, gpu);
    graph->peak_system = std::max(graph->peak_system, system);
    graph->peak_sound = std::max(graph->peak_sound, sound);
    // Keeps bar_width * count at or below 0.75 * width. With bar_width 2 and width 800, 300
    // samples fit and the 301st (602 > 600) drops the oldest. All four vectors drop together, so
    // they keep one length, which DrawSeries and its offsets rely on.
    if (static_cast<double>(graph->bar_width) * static_cast<double>(graph->total.size()) >
        static_cast<double>(graph->width) * 0.75) {
        DropOldest(&graph->total);
        DropOldest(&graph->gpu);
        DropOldest(&graph->system);
        DropOldest(&graph->sound);
    }
}

// Each sample above full_scale, as it stands when checked, raises it by two grid steps. For
// example 32 MB, a 10 MB grid and one 40 MB total give 52 MB.
void OVI_GrowFullScale(ovMemoryGraph* graph) {
    for (int32_t total : graph->total) {
        if (total > graph->full_scale) graph->full_scale += 2 * graph->grid_bytes;
    }
}

void OVI_SampleMemory(ovMemoryGraph* graph) {
    // The counter is function-local, shared by every graph passed in, and not reset by
    // OVI_ResetDiagnostics.
    static int32_t frames = 0;
    if (++frames % 30 != 0) return;
    // The command updates the key states that are read right after.
    ov->Command("RefreshMemUsageEstimates", nullptr);
    OVI_RecordMemorySample(graph, ov->GetKeyState(OV_MEMORY_TOTAL), ov->GetKeyState(OV_MEMORY_GPU),
                           ov->GetKeyState(OV_MEMORY_SYSTEM), ov->GetKeyState(OV_MEMORY_SOUND));
}

void OVI_DrawMemoryGraph(ovMemoryGraph* graph, ovFont* font) {
    // Geometry follows the active descriptor's size with 50 px margins, clamped to at least 1 px.
    const ovParameters& size = ovEngine.active_descriptor->parameters;
    graph->x = 50;
    graph->y = 50;
    graph->width = std::max(1, size.width - 100);
    graph->height = std::max(1, size.height - 100);
    // Spacing comes from the line count before growth, so a grown scale adds lines at the old
    // spacing. A 500 px height and 32/10 = 3 lines give 166 px per line.
    int64_t lines = std::max<int64_t>(1, graph->full_scale / graph->grid_bytes);
    graph->grid_pixels = static_cast<int32_t>(std::max<int64_t>(2, graph->height / lines));
    OVI_GrowFullScale(graph);
    lines = std::max<int64_t>(1, graph->full_scale / graph->grid_bytes);

    float x = static_cast<float>(graph->x), y = static_cast<float>(graph->y);
    float width = static_cast<float>(graph->width), height = static_cast<float>(graph->height);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    diag::Color(0, 0, 0);
    diag::Alpha(0.6f);
    diag::Rect(x, y, width, height);
    diag::Grey(0.9f);
    diag::Alpha(1.0f);
    diag::Rect(x, y + height, width, 4);
    ov->SetTextAlignment(4);
    diag::TextScale(0.7f, 0.7f);
    for (int64_t i = 0; i < lines; ++i) {
        float line_y = y + height - static_cast<float>(i * graph->grid_pixels);
        diag::Grey(0.4f);
        diag::Line(x, line_y, x + width, line_y);
        // Labels start at 1 MB, so the bottom line (i = 0) has none.
        if (i * graph->grid_bytes > kMegabyte - 1) {
            diag::Grey(0.7f);
            ov->DrawText(font, x + 5, line_y, "%d MB", static_cast<int32_t>(i * graph->grid_bytes / kMegabyte));
        }
    }

    if (graph->total.size() >= 2) {
        // Pixels per byte, e.g. 166 / 10,485,760.
        float scale = static_cast<float>(graph->grid_pixels) / static_cast<float>(graph->grid_bytes);
        // One offset per sample, shared by the three series so sound, gpu and system stack from
        // the bottom up in the legend's colours.
        std::vector<int64_t> offsets(graph->total.size(), 0);
        diag::Color(0.3f, 0.8f, 0.3f);
        DrawSeries(*graph, graph->sound, &offsets, scale);
        diag::Color(0.8f, 0.3f, 0.3f);
        DrawSeries(*graph, graph->gpu, &offsets, scale);
        diag::Color(0.3f, 0.3f, 0.8f);
        DrawSeries(*graph, graph->system, &offsets, scale);
    }

    diag::TextScale(1, 1);
    ov->SetTextAlignment(0);
    float line = static_cast<float>(font ? font->line_height : 16) + 3;
    // The legend box sits 60% across and 40% down the graph.
    float box_x = x + 0.6f * width - 5, box_y = y + 0.4f * height - 5;
    diag::Color(0, 0, 0);
    diag::Alpha(0.5f);
    diag::Rect(box_x, box_y, 300, line * 5 + 5);
    diag::Alpha(1.0f);
    float text_x = box_x + 5, text_y = box_y + 5;
    diag::Color(0.3f, 0.3f, 0.8f);
    ov->DrawText(font, text_x, text_y, "System mem %.1f MB (peak %.1f MB)", Megabytes(ov->GetKeyState(OV_MEMORY_SYSTEM)),
                 Megabytes(graph->peak_system));
    diag::Color(0.8f, 0.3f, 0.3f);
    ov->DrawText(font, text_x, text_y + line, "GPU %.1f MB (peak %.1f MB)", Megabytes(ov->GetKeyState(OV_MEMORY_GPU)),
                 Megabytes(graph->peak_gpu));
    diag::Color(0.3f, 0.8f, 0.3f);
    ov->DrawText(font, text_x, text_y + 2 * line, "Sound %.1f MB (peak %.1f MB)",
                 Megabytes(ov->GetKeyState(OV_MEMORY_SOUND)), Megabytes(graph->peak_sound));
    // Total goes on the fifth line (4 * line), leaving the fourth blank.
    diag::Color(1, 1, 1);
    ov->DrawText(font, text_x, text_y + 4 * line, "Total %.1f MB (peak %.1f MB)",
                 Megabytes(ov->GetKeyState(OV_MEMORY_TOTAL)), Megabytes(graph->peak_total));
}

// The information overlay the frame draws after the program: the frame-rate counter (always), the
// frame-rate box ("SHOW_FPS"), and in developer mode the function-key overlays: F1 frame rate, F2
// memory graph, F3 frame-time graph, F4 resource listing, F5 bitmap reload, F6 information panel.
#include "diagnostics/overlays.h"

#include <algorithm>
#include <cstring>

#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "config/config.h"
#include "diagnostics/draw_helpers.h"
#include "display/display.h"
#include "font/font.h"
#include "resources/bitmap_registry.h"
#include "shader/registry/shader_registry.h"

namespace {

// Consecutive codes 112 to 117 for F1 to F6.
enum : int32_t { kF1 = 112, kF2, kF3, kF4, kF5, kF6 };

// File-level state kept across frames and cleared only by OVI_ResetDiagnostics.
ovFrameRate frame_rate;
ovMemoryGraph memory_graph;
bool memory_graph_created = false;
ovFrameTimeGraph frame_times;
bool console_font_chosen = false;
ovFont* console_font = nullptr;

ovFont* FirstFont() {
    ovFont* font = OVI_FontSlot(0);
    return font && font->name ? font : nullptr;
}

// "core/console.mft" when the file is there and loads, else the first font; chosen once.
ovFont* ConsoleFont() {
    // The flag is set before the attempt, so a missing or failing file is not retried every frame.
    if (!console_font_chosen) {
        console_font_chosen = true;
        if (ovFileHandle* file = ov->OpenFile("core/console.mft", "r")) {
            ov->CloseFile(file);
            console_font = ov->GetFont("core/console.mft");
        }
    }
    // A console font with size 0 or less falls back to slot 0, which may itself be null.
    if (console_font && console_font->size > 0) return console_font;
    return FirstFont();
}

bool Held(int32_t code) { return (ov->GetKeyState(code) & OV_KEY_STATE_DOWN) != 0; }
bool Pressed(int32_t code) { return (ov->GetKeyState(code) & OV_KEY_STATE_PRESSED) != 0; }

void DrawFrameRateBox() {
    ovFont* font = FirstFont();
    diag::Color(0, 0, 0);
    diag::Alpha(0.8f);
    // The box is 2 px wider than the rate text and 2 px taller than the font size (14 without a
    // font).
    float width = ov->GetTextWidth(font, "%.0f", static_cast<double>(frame_rate.rate)) + 2;
    float height = static_cast<float>(font ? font->size : 14) + 2;
    diag::Rect(1, 1, width, height);
    diag::Color(1, 1, 1);
    diag::Alpha(1);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    ov->SetTextAlignment(0);
    diag::TextScale(1, 1);
    ov->DrawText(font, 2, 2, "%.0f", static_cast<double>(frame_rate.rate));
}

void DrawFrameTimeGraph(float time_step) {
    int32_t length = OVI_FrameTimeRingLength(ovEngine.current.width);
    // start is read before the store, so drawing begins at the slot the new step goes into.
    int32_t start = frame_times.write_index % length;
    OVI_StoreFrameTime(&frame_times, length, time_step);
    float n = static_cast<float>(length);
    diag::Color(0, 0, 0);
    diag::Alpha(0.8f);
    diag::Rect(10, 10, n, 100);
    diag::Color(0, 1, 0);
    diag::Alpha(1);
    ov->DrawText(FirstFont(), 10, 10, "High: %dms", 100);
    diag::Color(1, 0, 0);
    diag::Alpha(0.5f);
    // 33.33 px above the 110 baseline, the height a 33.3 ms step reaches at the 1000 px per second
    // scale used below.
    float level = 110.0f - 33.333332f * 0.001f * 1000.0f;
    diag::Line(10, level, n + 10, level);
    diag::Color(0, 1, 0);
    diag::Alpha(1);
    float previous_x = 10, previous_y = 110;
    for (int32_t i = 0; i < length; ++i) {
        float sample = frame_times.samples[(start + i) % length];
        float x = 10.0f + static_cast<float>(i);
        // Steps are capped at 0.1 s so the line stays inside the 100 px box.
        float y = 110.0f - std::min(sample, 0.1f) * 1000.0f;
        diag::Line(previous_x, previous_y, x, y);
        previous_x = x;
        previous_y = y;
    }
}

// The graph is set up on the first developer frame. It samples on every developer frame, even
// without F2 held, so history is there when the graph opens.
void DrawDeveloperOverlays(float time_step) {
    if (!memory_graph_created) {
        OVI_InitMemoryGraph(&memory_graph);
        memory_graph_created = true;
    }
    OVI_SampleMemory(&memory_graph);
    ov->SetTextAlignment(0);
    diag::Color(1, 1, 1);
    diag::Alpha(1);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    if (Held(kF1)) ov->DrawText(FirstFont(), 100, 50, "%.0f", static_cast<double>(frame_rate.rate));
    if (Held(kF2)) OVI_DrawMemoryGraph(&memory_graph, ConsoleFont());
    if (Held(kF3)) DrawFrameTimeGraph(time_step);
    // F4 and F5 act once per press, while F1, F2, F3 and F6 draw while held.
    if (Pressed(kF4)) ov->Command("ListResourceUsage", nullptr);
    if (Pressed(kF5)) ov->Command("Cache", "ReloadBitmaps");
    if (Held(kF6) || ov->HasFeature("SHOW_INFO")) OVI_DrawInformationPanel(ConsoleFont());
}

}  // namespace

// Each step is truncated to whole milliseconds before it is added. The rate updates once more than
// 1.5 s has gathered: 100 frames of 16 ms make 1.6 s, giving 62.5.
void OVI_CountFrame(ovFrameRate* counter, float time_step) {
    counter->count += 1;
    counter->accumulated += static_cast<float>(static_cast<int32_t>(time_step * 1000.0f)) * 0.001f;
    if (counter->accumulated > 1.5f) {
        counter->rate = static_cast<float>(counter->count) / counter->accumulated;
        counter->count = 0;
        counter->accumulated = 0;
    }
}

// Screen width less 20, clamped to 1..kFrameTimeSamples.
int32_t OVI_FrameTimeRingLength(int32_t screen_width) {
    return std::max(1, std::min(screen_width - 20, kFrameTimeSamples));
}

void OVI_StoreFrameTime(ovFrameTimeGraph* graph, int32_t length, float time_step) {
    length = std::max(1, std::min(length, kFrameTimeSamples));
    // Brings an out-of-range index back into range, e.g. 7 with length 5 becomes 2. A negative
    // remainder is then set to 0.
    if (graph->write_index < 0 || graph->write_index >= length) graph->write_index %= length;
    if (graph->write_index < 0) graph->write_index = 0;
    graph->samples[graph->write_index] = time_step;
    graph->write_index = (graph->write_index + 1) % length;
}

void OVI_DrawDiagnostics(float time_step) {
    OVI_CountFrame(&frame_rate, time_step);
    // Frames are counted even when nothing is drawn, so the rate is current when display turns on.
    if (!ovEngine.developer_mode && !ovEngine.flags.show_fps) return;
    // The program may have left wrapping, scaling or alignment on.
    diag::ResetTextState();
    if (ovEngine.developer_mode && ov->HasFeature("DRAW_SOUND_CHANNELS")) OVI_DrawSoundChannels(ConsoleFont());
    if (ovEngine.flags.show_fps) DrawFrameRateBox();
    if (ovEngine.developer_mode) DrawDeveloperOverlays(time_step);
}

ovFrameRate* OVI_DiagnosticsFrameRate() { return &frame_rate; }
// Null until the first developer frame has created the graph.
ovMemoryGraph* OVI_DiagnosticsMemoryGraph() { return memory_graph_created ? &memory_graph : nullptr; }

// The frame counter inside OVI_SampleMemory is not part of this reset.
void OVI_ResetDiagnostics() {
    frame_rate = ovFrameRate();
    memory_graph = ovMemoryGraph();
    memory_graph_created = false;
    memset(&frame_times, 0, sizeof frame_times);
    console_font_chosen = false;
    console_font = nullptr;
}

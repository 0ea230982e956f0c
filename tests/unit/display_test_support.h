// Shared set-up of the display tests: a recording program (events), a renderer whose answers the
// test chooses, a 1920x1080 desktop, captured log lines, a feature list, and everything the display
// code touches in ovCore and the configuration saved and restored around each test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/display.h"
#include "display/display.h"
#include "input_fixture.h"
#include "log_capture.h"
#include "render/recording_renderer.h"

namespace display_test {

class DisplayRenderer : public RendImpRecording {
public:
    bool IsResolutionSupported(int32_t width, int32_t height) override {
        asked.push_back({width, height});
        return supports_all || (width == supported_width && height == supported_height);
    }
    bool ChangeDisplayMode(int32_t width, int32_t height, bool windowed) override {
        changes.push_back({width, height, windowed ? 1 : 0});
        return quick_change_works;
    }
    bool Initialize(ovEngineAPI*, ovEngineContext*, ovParameters* parameters) override {
        initialized.push_back({parameters->width, parameters->height, parameters->windowed});
        return true;
    }
    void Shutdown() override { ++shutdowns; }

    bool supports_all = false;
    int32_t supported_width = 0, supported_height = 0;
    bool quick_change_works = true;
    std::vector<std::pair<int32_t, int32_t>> asked;
    std::vector<std::vector<int32_t>> changes;
    std::vector<std::vector<int32_t>> initialized;
    int32_t shutdowns = 0;
};

inline std::vector<std::string>& Lines() { return log_capture::CapturedLines(); }
inline std::set<std::string>& Features() {
    static std::set<std::string> features;
    return features;
}

using log_capture::CaptureLog;
using log_capture::CaptureTaggedLevel;
inline bool OV_CALL HasFeature(const char* name) { return name && Features().count(name) > 0; }

class DisplayTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        saved_core_ = ovCore;  // plain fields only are restored below
        saved_config_ = ovConfig;
        saved_display_ = ovDisplay;
        OVI_ResetDisplayState();
        ov->Log = CaptureLog;
        ov->LogLevel = CaptureTaggedLevel;
        ov->ShowPopup = CaptureTaggedLevel;
        ov->HasFeature = HasFeature;
        Lines().clear();
        Features().clear();

        ovConfig.supported_resolutions = nullptr;
        ovConfig.forced_variant = nullptr;
        ovConfig.resolution_forced = false;
        ovConfig.override_width = ovConfig.override_height = 0;
        ovCore.forced_width = ovCore.forced_height = 0;
        ovCore.screen = {0, 0, 0, 1920, 1080};
        ovCore.renderer = &renderer;
        ovCore.renderer_ready = true;
        ovCore.sound = nullptr;
        ovCore.flags.autoscale = false;
        ovCore.overlay_zoom = 1.0f;
        ovCore.zoom_offset_x = ovCore.zoom_offset_y = 0.0f;
        ovCore.current = descriptor_.parameters;
        ovCore.requested = descriptor_.parameters;
    }
    void TearDown() override {
        ovCore.screen = saved_core_.screen;
        ovCore.current = saved_core_.current;
        ovCore.requested = saved_core_.requested;
        ovCore.renderer = saved_core_.renderer;
        ovCore.renderer_ready = saved_core_.renderer_ready;
        ovCore.sound = saved_core_.sound;
        ovCore.flags = saved_core_.flags;
        ovCore.forced_width = saved_core_.forced_width;
        ovCore.forced_height = saved_core_.forced_height;
        ovCore.overlay_zoom = saved_core_.overlay_zoom;
        ovCore.zoom_offset_x = saved_core_.zoom_offset_x;
        ovCore.zoom_offset_y = saved_core_.zoom_offset_y;
        ovCore.autoscale_offset_x = saved_core_.autoscale_offset_x;
        ovCore.autoscale_offset_y = saved_core_.autoscale_offset_y;
        ovCore.autoscale_scale_x = saved_core_.autoscale_scale_x;
        ovCore.autoscale_scale_y = saved_core_.autoscale_scale_y;
        ovCore.autoscale_inverse_x = saved_core_.autoscale_inverse_x;
        ovCore.autoscale_inverse_y = saved_core_.autoscale_inverse_y;
        ovCore.window = saved_core_.window;
        ovCore.context = saved_core_.context;
        ovConfig.supported_resolutions = saved_config_.supported_resolutions;
        ovConfig.forced_variant = saved_config_.forced_variant;
        ovConfig.resolution_forced = saved_config_.resolution_forced;
        ovConfig.override_width = saved_config_.override_width;
        ovConfig.override_height = saved_config_.override_height;
        ovDisplay = saved_display_;
        InputTest::TearDown();
    }

    // The list text must outlive the test (the configuration normally owns a heap copy).
    void SetResolutions(const char* list) { ovConfig.supported_resolutions = const_cast<char*>(list); }
    void ForceResolution(int32_t width, int32_t height) {
        ovConfig.resolution_forced = true;
        ovCore.forced_width = ovConfig.override_width = width;
        ovCore.forced_height = ovConfig.override_height = height;
    }

    static bool Logged(const std::string& text) {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    static std::string AllLines() {
        std::string all;
        for (const std::string& line : Lines()) all += line + "\n";
        return all;
    }

    DisplayRenderer renderer;

private:
    // Copied field by field only (the record holds an atomic).
    struct SavedCore {
        ovScreenInfo screen;
        ovParameters current, requested;
        RendererImplementation* renderer;
        bool renderer_ready;
        SoundImplementation* sound;
        ovOptionFlags flags;
        int32_t forced_width, forced_height;
        float overlay_zoom, zoom_offset_x, zoom_offset_y;
        float autoscale_offset_x, autoscale_offset_y, autoscale_scale_x, autoscale_scale_y;
        float autoscale_inverse_x, autoscale_inverse_y;
        void* window;
        ovEngineContext context;
        SavedCore& operator=(const ovCoreState& core) {
            screen = core.screen;
            current = core.current;
            requested = core.requested;
            renderer = core.renderer;
            renderer_ready = core.renderer_ready;
            sound = core.sound;
            flags = core.flags;
            forced_width = core.forced_width;
            forced_height = core.forced_height;
            overlay_zoom = core.overlay_zoom;
            zoom_offset_x = core.zoom_offset_x;
            zoom_offset_y = core.zoom_offset_y;
            autoscale_offset_x = core.autoscale_offset_x;
            autoscale_offset_y = core.autoscale_offset_y;
            autoscale_scale_x = core.autoscale_scale_x;
            autoscale_scale_y = core.autoscale_scale_y;
            autoscale_inverse_x = core.autoscale_inverse_x;
            autoscale_inverse_y = core.autoscale_inverse_y;
            window = core.window;
            context = core.context;
            return *this;
        }
    };
    SavedCore saved_core_{};
    ovConfiguration saved_config_{};
    ovDisplayState saved_display_{};
};

}  // namespace display_test

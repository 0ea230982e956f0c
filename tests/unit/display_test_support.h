// Shared set-up of the display tests: a recording program (events), a renderer whose answers the
// test chooses, a 1920x1080 desktop, captured log lines, a feature list, and everything the display
// code touches in the engine, view, render and sound records and the configuration saved and restored around each test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/display.h"
#include "display/display.h"
#include "input_fixture.h"
#include "log_capture.h"
#include "audio/sound_implementation.h"
#include "base/engine.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "render/view.h"

namespace display_test {

// Shared set-up for the display tests. DisplayTest saves the engine, view, render, sound,
// configuration and display records in SetUp and puts them back in TearDown. In between it
// installs a 1920x1080 desktop with unknown native size, log and popup capture, a test-controlled
// feature set and a DisplayRenderer. The renderer records every size it is asked about, every
// quick change, every Initialize call and every shutdown, and answers as the test's fields set.
class DisplayRenderer : public RendImpRecording {
public:
    // Accepts every size when supports_all is set; otherwise only the one configured size.
    bool IsResolutionSupported(int32_t width, int32_t height) override {
        asked.push_back({width, height});
        return supports_all || (width == supported_width && height == supported_height);
    }
    // Each quick change is stored as {width, height, windowed 0 or 1}.
    bool ChangeDisplayMode(int32_t width, int32_t height, bool windowed) override {
        changes.push_back({width, height, windowed ? 1 : 0});
        return quick_change_works;
    }
    // Records the mode of a full restart and always reports success.
    bool Initialize(ovEngineAPI*, ovEngineContext*, ovParameters* parameters) override {
        initialized.push_back({parameters->width, parameters->height, parameters->windowed});
        return true;
    }
    void Shutdown() override { ++shutdowns; }

    bool supports_all = false;
    int32_t supported_width = 0, supported_height = 0;
    bool quick_change_works = true;
    // Every size passed to IsResolutionSupported, in call order.
    std::vector<std::pair<int32_t, int32_t>> asked;
    std::vector<std::vector<int32_t>> changes;
    std::vector<std::vector<int32_t>> initialized;
    int32_t shutdowns = 0;
};

// The lines captured from the log, popup and tagged-level hooks.
inline std::vector<std::string>& Lines() { return log_capture::CapturedLines(); }
// A function-local static shared by the tests and by HasFeature; SetUp empties it.
inline std::set<std::string>& Features() {
    static std::set<std::string> features;
    return features;
}

using log_capture::CaptureLog;
using log_capture::CaptureTaggedLevel;
// Installed as the API's feature query; a null name counts as absent.
inline bool OV_CALL HasFeature(const char* name) { return name && Features().count(name) > 0; }

class DisplayTest : public InputTest {
protected:
    // Everything is saved before any change, then the display state is reset, and only then are
    // the test hooks and defaults installed.
    void SetUp() override {
        InputTest::SetUp();
        saved_core_ = SavedCore::Take();  // plain fields only are restored below
        saved_config_ = ovConfig;
        saved_display_ = ovDisplay;
        OVI_ResetDisplayState();
        ov->Log = CaptureLog;
        ov->LogLevel = CaptureTaggedLevel;
        // Popups go into the same captured lines as log output, so Logged finds them too.
        ov->ShowPopup = CaptureTaggedLevel;
        ov->HasFeature = HasFeature;
        Lines().clear();
        Features().clear();

        // Defaults: no resolution list, no forced variant or forced size, no override, a known
        // 1920x1080 desktop with an unknown native size, and a ready renderer.
        ovConfig.supported_resolutions = nullptr;
        ovConfig.forced_variant = nullptr;
        ovConfig.resolution_forced = false;
        ovConfig.override_width = ovConfig.override_height = 0;
        ovConfig.forced_width = ovConfig.forced_height = 0;
        ovView.screen = {0, 0, 0, 1920, 1080};
        ovRender.implementation = &renderer;
        ovRender.ready = true;
        ovAudio.implementation = nullptr;
        ovEngine.flags.autoscale = false;
        ovView.overlay_zoom = 1.0f;
        ovView.zoom_offset_x = ovView.zoom_offset_y = 0.0f;
        // current and requested start equal, so no mode change is pending.
        ovEngine.current = descriptor_.parameters;
        ovEngine.requested = descriptor_.parameters;
    }
    // Puts back each saved field by name, because the engine record cannot be copied whole; the
    // display record is copied whole. The base fixture is torn down last, mirroring SetUp.
    void TearDown() override {
        ovView.screen = saved_core_.screen;
        ovEngine.current = saved_core_.current;
        ovEngine.requested = saved_core_.requested;
        ovRender.implementation = saved_core_.renderer;
        ovRender.ready = saved_core_.renderer_ready;
        ovAudio.implementation = saved_core_.sound;
        ovEngine.flags = saved_core_.flags;
        ovConfig.forced_width = saved_core_.forced_width;
        ovConfig.forced_height = saved_core_.forced_height;
        ovView.overlay_zoom = saved_core_.overlay_zoom;
        ovView.zoom_offset_x = saved_core_.zoom_offset_x;
        ovView.zoom_offset_y = saved_core_.zoom_offset_y;
        ovView.autoscale_offset_x = saved_core_.autoscale_offset_x;
        ovView.autoscale_offset_y = saved_core_.autoscale_offset_y;
        ovView.autoscale_scale_x = saved_core_.autoscale_scale_x;
        ovView.autoscale_scale_y = saved_core_.autoscale_scale_y;
        ovView.autoscale_inverse_x = saved_core_.autoscale_inverse_x;
        ovView.autoscale_inverse_y = saved_core_.autoscale_inverse_y;
        ovEngine.window = saved_core_.window;
        ovEngine.context = saved_core_.context;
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
    // The forced and override sizes are set together, as the orientation test expects them to
    // match.
    void ForceResolution(int32_t width, int32_t height) {
        ovConfig.resolution_forced = true;
        ovConfig.forced_width = ovConfig.override_width = width;
        ovConfig.forced_height = ovConfig.override_height = height;
    }

    // Matches on a substring of any captured line, so a prefix such as a tag and name is enough.
    static bool Logged(const std::string& text) {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // The whole captured log, one line per entry, for failure messages.
    static std::string AllLines() {
        std::string all;
        for (const std::string& line : Lines()) all += line + "\n";
        return all;
    }

    // The renderer installed as ovRender.implementation in SetUp.
    DisplayRenderer renderer;

private:
    // Copied field by field only (the engine record holds an atomic).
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
        // Reads every field to be restored from its global record.
        static SavedCore Take() {
            SavedCore saved;
            saved.screen = ovView.screen;
            saved.current = ovEngine.current;
            saved.requested = ovEngine.requested;
            saved.renderer = ovRender.implementation;
            saved.renderer_ready = ovRender.ready;
            saved.sound = ovAudio.implementation;
            saved.flags = ovEngine.flags;
            saved.forced_width = ovConfig.forced_width;
            saved.forced_height = ovConfig.forced_height;
            saved.overlay_zoom = ovView.overlay_zoom;
            saved.zoom_offset_x = ovView.zoom_offset_x;
            saved.zoom_offset_y = ovView.zoom_offset_y;
            saved.autoscale_offset_x = ovView.autoscale_offset_x;
            saved.autoscale_offset_y = ovView.autoscale_offset_y;
            saved.autoscale_scale_x = ovView.autoscale_scale_x;
            saved.autoscale_scale_y = ovView.autoscale_scale_y;
            saved.autoscale_inverse_x = ovView.autoscale_inverse_x;
            saved.autoscale_inverse_y = ovView.autoscale_inverse_y;
            saved.window = ovEngine.window;
            saved.context = ovEngine.context;
            return saved;
        }
    };
    SavedCore saved_core_{};
    ovConfiguration saved_config_{};
    ovDisplayState saved_display_{};
};

}  // namespace display_test

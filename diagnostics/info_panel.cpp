// The information panel (F6 or "SHOW_INFO"): device, start-up settings, program, system and
// resource counts in five columns; and the sound-channel overlay ("DRAW_SOUND_CHANNELS").
#include <cstdarg>
#include <cstdio>

#include "audio/sound_internal.h"
#include "base/api_slots.h"
#include "base/engine.h"
#include "config/config.h"
#include "diagnostics/draw_helpers.h"
#include "diagnostics/overlays.h"
#include "display/display.h"
#include "font/font.h"
#include "render/view.h"
#include "resources/bitmap_registry.h"
#include "shader/registry/shader_registry.h"

namespace {

// Slightly smaller than the font's own size, so that the longest lines stay within their column.
constexpr float kPanelTextScale = 0.8f;

// Draws two diagnostics overlays: the information panel and the sound-channel list. The panel is a
// translucent black band 210 pixels tall across the screen with four grey separators. It holds
// five text columns that start 200 pixels apart. Each column is an ovColumn cursor that draws a
// white heading, switches to grey and moves down one step per line. Both entries set the text
// scale themselves and restore it to 1 at the end, so later drawing starts at scale 1.
struct ovColumn {
    ovFont* font;
    float x, y, step;

    void Heading(const char* text) {
        diag::Color(1, 1, 1);
        ov->DrawText(font, x, y, "%s", text);
        y += step;
        diag::Grey(0.7f);
    }
    // Formats into 256 characters, cutting longer text short. An empty result draws nothing but
    // still moves down a step, which gives a blank line.
    void Line(const char* format, ...) {
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        if (text[0]) ov->DrawText(font, x, y, "%s", text);
        y += step;
    }
};

// Returns one past the highest slot whose font has a name, not the number of named fonts. For
// example, named fonts in slots 0 and 3 give 4.
int32_t FontsInUse() {
    int32_t used = 0;
    for (int32_t i = 0; i < OV_FONT_SLOTS; ++i) {
        const ovFont* font = OVI_FontSlot(i);
        if (font && font->name) used = i + 1;
    }
    return used;
}

const char* NativePlatform() {
    // A forced variant from the configuration replaces the compiled platform code.
    return OVI_PlatformName(ovConfig.forced_variant ? OVI_ParsePlatform(ovConfig.forced_variant) : kPlatformCode);
}

}  // namespace

void OVI_DrawInformationPanel(ovFont* font) {
    const ovParameters& boot = ovEngine.requested;
    // Without a program, the program column shows the active descriptor instead.
    const ovProgramDescriptor* program = ovEngine.program ? ovEngine.program : ovEngine.active_descriptor;
    // The step is the line height times the font scale, or 16 without a font, then times 0.8. For
    // example, a line height of 20 at scale 1 gives 16.
    float step = (font ? static_cast<float>(font->line_height) * font->scale : 16.0f) * kPanelTextScale;
    float screen_width = static_cast<float>(ovEngine.active_descriptor->parameters.width);
    diag::Color(0, 0, 0);
    diag::Alpha(0.8f);
    diag::Rect(0, 0, screen_width, 210);
    diag::Alpha(1);
    diag::TextScale(kPanelTextScale, kPanelTextScale);
    // The separators fall at x = 5 + column * 200 - 15, that is 190, 390, 590 and 790. This puts
    // each one 15 pixels left of the columns that start at 205, 405, 605 and 805.
    for (int32_t column = 1; column < 5; ++column) {
        diag::Grey(0.7f);
        diag::Rect(static_cast<float>(5 + column * 200 - 15), 5, 1, 200);
    }

    ovColumn device = {font, 5, 5, step};
    device.Heading("Device Info:");
    device.Line("Screen: %dx%d", ovView.screen.native_width, ovView.screen.native_height);
    device.Line("Desktop: %dx%d", ovView.screen.desktop_width, ovView.screen.desktop_height);
    // Resolution counts as free when the display allows all resolutions or the configured list
    // begins with "*".
    bool free_resolution = ovDisplay.allow_all_resolutions ||
                           (ovConfig.supported_resolutions && ovConfig.supported_resolutions[0] == '*');
    device.Line("%s", free_resolution ? "Free resolution" : "Fixed resolution");
    device.Line("Orientation: %s", OVI_OrientationName(ovDisplay.orientation));

    ovColumn settings = {font, 205, 5, step};
    settings.Heading("Boot Settings:");
    settings.Line("Screen: %dx%d (%s)", boot.width, boot.height, boot.windowed ? "window" : "fullscreen");
    if (ovEngine.flags.autoscale) {
        settings.Line("Autoscaling");
        settings.Line("Scale X %.3f", static_cast<double>(ovView.autoscale_scale_x));
        settings.Line("Scale Y %.3f", static_cast<double>(ovView.autoscale_scale_y));
        settings.Line("Offset X %.3f", static_cast<double>(ovView.autoscale_offset_x));
        settings.Line("Offset Y %.3f", static_cast<double>(ovView.autoscale_offset_y));
    } else {
        settings.Line("Not autoscaling");
    }
    if (ovView.overlay_zoom != 1.0f) {
        settings.Line("");
        settings.Line("Overlay Zoom");
        settings.Line("Zoom %.3f", static_cast<double>(ovView.overlay_zoom));
        // The offsets are cut to whole numbers before printing, so their three decimals always
        // read .000.
        settings.Line("Offset X %.3f", static_cast<double>(static_cast<int32_t>(ovView.zoom_offset_x)));
        settings.Line("Offset Y %.3f", static_cast<double>(static_cast<int32_t>(ovView.zoom_offset_y)));
    }

    ovColumn about = {font, 405, 5, step};
    about.Heading("Program:");
    about.Line("Current size %dx%d", program->parameters.width, program->parameters.height);
    about.Line("Ref size %dx%d", program->parameters.reference_width, program->parameters.reference_height);
    about.Line("Validated size %dx%d", ovEngine.current.width, ovEngine.current.height);
    about.Line("Title: %s", program->title);
    about.Line("Version: %s", program->version);

    ovColumn system = {font, 605, 5, step};
    system.Heading("System:");
    system.Line("Native platform: %s", NativePlatform());
    system.Line("Mouse %d, %d", static_cast<int32_t>(ov->GetAxisValue(OV_MOUSE_X)),
                static_cast<int32_t>(ov->GetAxisValue(OV_MOUSE_Y)));

    ovColumn resources = {font, 805, 5, step};
    resources.Heading("Resources:");
    resources.Line("Bitmaps: %d / %d", OVI_BitmapPoolUsed(), OV_BITMAP_POOL_SIZE);
    resources.Line("Sounds: %d / %d", OVI_SoundPoolUsed(), OV_SOUND_POOL_SIZE);
    resources.Line("Fonts: %d / %d", FontsInUse(), OV_FONT_SLOTS);
    resources.Line("Shaders: %d / %d", OVI_ShaderSlotsUsed(), kShaderSlots);
    diag::TextScale(1, 1);
}

void OVI_DrawSoundChannels(ovFont* font) {
    // With no channel in use, nothing is reclaimed or drawn.
    if (OVI_ChannelsUsed() < 1) return;
    OVI_ReclaimFinishedChannels();
    diag::Color(1, 1, 1);
    diag::Alpha(1);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    ov->SetTextAlignment(0);
    diag::TextScale(1, 1);
    // The count is read again after reclaiming, so it can be lower than the value checked above.
    ov->DrawText(font, 50, 10, "%d / %d", OVI_ChannelsUsed(), OV_CHANNEL_COUNT);
    diag::TextScale(0.75f, 0.75f);
    // Rows sit 22.5 pixels apart from y 50, so channel 2 is drawn at y 95. A channel that
    // OVI_ChannelAt does not return leaves its row empty. A missing sound or name prints "-".
    for (int32_t i = 0; i < OVI_ChannelsUsed(); ++i) {
        int32_t handle = 0;
        const ovSound* sound = nullptr;
        if (!OVI_ChannelAt(i, &handle, &sound)) continue;
        ov->DrawText(font, 50, 50 + static_cast<float>(i) * 22.5f, "#%d - '%s'", handle,
                     sound && sound->name ? sound->name : "-");
    }
    diag::TextScale(1, 1);
}

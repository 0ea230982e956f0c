// Choosing the display mode before the window exists: the supported test, the choice from the
// variant's resolution list, and the program and screen orientation.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "config/config.h"
#include "display/display.h"
#include "render/renderer.h"
#include "render/view.h"

namespace {

// Buffer size for one list entry including its terminator; ListEntry rejects entries of 512
// characters or more.
constexpr size_t kFieldSize = 512;
// Entries past the 64th are never looked at in the aspect search, nor past the 32nd in the search
// for any resolution.
constexpr int32_t kAspectEntries = 64;
constexpr int32_t kAnyEntries = 32;
// A later entry replaces the best one only if its aspect differs by more than this. Example:
// 1280x720 (1.778) listed before 1366x768 (1.779) stays chosen for a 1.778 desktop.
constexpr double kAspectTolerance = 0.03;

const char* WindowMode(bool windowed) { return windowed ? "windowed" : "fullscreen"; }

// A zero or negative size means the size is not known yet.
bool DesktopKnown() { return ovView.screen.desktop_width > 0 && ovView.screen.desktop_height > 0; }
bool NativeKnown() { return ovView.screen.native_width > 0 && ovView.screen.native_height > 0; }

// The index-th ","-separated entry of the list; false when missing or longer than the buffer.
bool ListEntry(const char* list, int32_t index, char* out) {
    // Example with "800x600,1024x768,": index 1 skips past the first comma and gives "1024x768".
    // Index 2 lands on the empty tail after the trailing comma and returns false.
    const char* start = list;
    for (int32_t i = 0; i < index; ++i) {
        start = strchr(start, ',');
        if (!start) return false;
        ++start;
    }
    const char* end = strchr(start, ',');
    size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    if (length >= kFieldSize) return false;
    // An empty first entry, or an empty entry between two commas, is still returned as "" and
    // parses to 0x0.
    if (length == 0 && !end && index > 0) return false;  // nothing after a trailing ","
    memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

// W and H of an entry "WxH"; "*" stands for the native size.
void ParseEntry(const char* entry, int32_t* width, int32_t* height) {
    // The native size may still be 0 here. ClosestAspect skips such an entry by its area, and
    // OVI_SelectOptimalResolution replaces it through FallbackForNative.
    if (entry[0] == '*') {
        *width = ovView.screen.native_width;
        *height = ovView.screen.native_height;
        return;
    }
    *width = atoi(entry);
    const char* x = strchr(entry, 'x');
    *height = x ? atoi(x + 1) : 0;
}

void Request(int32_t width, int32_t height) {
    ovEngine.requested.width = width;
    ovEngine.requested.height = height;
}

// Unknown native size behind a "*" entry: the forced variant's usual screen, else the reference size.
void FallbackForNative(int32_t* width, int32_t* height) {
    if (const char* variant = ovConfig.forced_variant) {
        // The text after the first '/' is passed as the size class, or nullptr when the variant
        // has no slash.
        const char* slash = strchr(variant, '/');
        OVI_TypicalFallbackResolution(OVI_ParsePlatform(variant), OVI_ParseScreenSizeClass(slash ? slash + 1 : nullptr),
                                      width, height);
    }
    // The reference size is used when no variant is forced or the result has no area.
    if (*width <= 0 || *height <= 0) {
        *width = ovEngine.active_descriptor->parameters.reference_width;
        *height = ovEngine.active_descriptor->parameters.reference_height;
    }
    ov->Log("Device screen size not set. Using typical fallback resolution %dx%d.", *width, *height);
}

// Called only when the desktop size is known, so the division below has a nonzero height.
bool ClosestAspect(const char* list, bool windowed) {
    double target = static_cast<double>(ovView.screen.desktop_width) / ovView.screen.desktop_height;
    bool found = false;
    int32_t best_width = 0, best_height = 0;
    double best_aspect = 10000.0;
    char entry[kFieldSize];
    for (int32_t i = 0; i < kAspectEntries && ListEntry(list, i, entry); ++i) {
        int32_t width, height;
        ParseEntry(entry, &width, &height);
        // The 64-bit product cannot overflow. Entries without an area, such as an unresolved "*",
        // are skipped.
        if (static_cast<int64_t>(width) * height < 1) continue;
        double aspect = static_cast<double>(width) / height;
        // The first usable entry is always tried. A later one only when it is strictly closer to
        // the desktop aspect and beyond the tolerance. An unsupported entry never becomes the
        // best, however close it is.
        bool considered = !found || (std::fabs(aspect - target) < std::fabs(best_aspect - target) &&
                                     std::fabs(best_aspect - aspect) > kAspectTolerance);
        if (considered && OVI_IsResolutionSupported(width, height, windowed)) {
            found = true;
            best_width = width;
            best_height = height;
            best_aspect = aspect;
        }
    }
    if (!found) return false;
    ov->Log("Closest supported aspect ratio is %dx%d (aspect %.2f vs desktop %.2f)", best_width, best_height,
            best_aspect, target);
    Request(best_width, best_height);
    return true;
}

}  // namespace

// The tests run in order. A forced variant accepts any positive size, and a forced resolution
// accepts its exact size. A window on a known desktop must leave a 50x70 margin; for example, on
// 1920x1080 the size 1870x1010 fits and 1920x1080 fits only with FREE_RESOLUTION. Fullscreen
// accepts the desktop size at once. Anything else, including windows when the desktop is unknown,
// is left to the renderer, and with no renderer the answer is false.
bool OVI_IsResolutionSupported(int32_t width, int32_t height, bool windowed) {
    if (width <= 0 || height <= 0) return false;
    if (ovConfig.forced_variant) return true;
    if (ovConfig.resolution_forced && width == ovConfig.forced_width && height == ovConfig.forced_height) return true;
    const ovScreenInfo& screen = ovView.screen;
    bool desktop_size = width == screen.desktop_width && height == screen.desktop_height;
    if (windowed && DesktopKnown()) {
        if (ov->HasFeature("FREE_RESOLUTION") && desktop_size) return true;
        // Room for the window frame and the task bar.
        return width <= screen.desktop_width - 50 && height <= screen.desktop_height - 70;
    }
    if (!windowed && desktop_size) return true;
    if (!ovRender.implementation || !ovRender.implementation->IsResolutionSupported(width, height)) return false;
    ov->LogLevel(OV_LOG_SYSTEM, "Requested resolution %dx%d (windowed=%d) is supported.", width, height,
                 windowed ? 1 : 0);
    return true;
}

// Tries in turn: the forced resolution, the closest aspect, the first acceptable list entry, the
// desktop size for fullscreen, and the smallest entry for a window. The first that succeeds writes
// ovEngine.requested and returns true. requested.windowed is set before any of these, even when
// the function ends up returning false.
bool OVI_SelectOptimalResolution(bool windowed, bool forcing) {
    const char* list = ovConfig.supported_resolutions;
    if (!list || !list[0]) return false;
    // A forced variant implies forcing. Forcing skips the aspect search and takes the first list
    // entry that has a size.
    forcing = forcing || ovConfig.forced_variant != nullptr;
    ov->Log("Selecting optimal resolution for %s%s.", WindowMode(windowed), forcing ? " (forcing)" : "");
    ov->Log("Desktop size %dx%d.", ovView.screen.desktop_width, ovView.screen.desktop_height);
    ovEngine.requested.windowed = windowed ? 1 : 0;

    if (ovConfig.resolution_forced) {
        ov->Log("Selected %dx%d. (forced)", ovConfig.forced_width, ovConfig.forced_height);
        Request(ovConfig.forced_width, ovConfig.forced_height);
        return true;
    }
    if (!forcing && DesktopKnown() && ClosestAspect(list, windowed)) return true;

    ov->Log("Trying to find any resolution.");
    bool have_smallest = false;
    int32_t smallest_width = 0, smallest_height = 0;
    int64_t smallest_area = 0;
    char entry[kFieldSize];
    for (int32_t i = 0; i < kAnyEntries && ListEntry(list, i, entry); ++i) {
        int32_t width, height;
        ParseEntry(entry, &width, &height);
        // An unresolved "*" gets a typical or reference size, so it can still be chosen.
        if (entry[0] == '*' && !NativeKnown()) FallbackForNative(&width, &height);
        int64_t area = static_cast<int64_t>(width) * height;
        // An entry without a size can never be shown, so it is never the smallest one.
        if (width > 0 && height > 0 && (!have_smallest || area < smallest_area)) {
            have_smallest = true;
            smallest_area = area;
            smallest_width = width;
            smallest_height = height;
        }
        // When forcing, no support test is made; any entry with a positive size is taken.
        if ((forcing && width > 0 && height > 0) || OVI_IsResolutionSupported(width, height, windowed)) {
            ov->Log("Selected resolution %dx%d.", width, height);
            Request(width, height);
            return true;
        }
    }

    if (!windowed && DesktopKnown() &&
        OVI_IsResolutionSupported(ovView.screen.desktop_width, ovView.screen.desktop_height, false)) {
        ov->Log("Selecting desktop resolution for fullscreen.");
        Request(ovView.screen.desktop_width, ovView.screen.desktop_height);
        return true;
    }
    ov->Log("Trying to select the smallest possible resolution.");
    // The smallest entry seen is requested as it is, with no further support check.
    if (windowed && DesktopKnown() && have_smallest) {
        Request(smallest_width, smallest_height);
        return true;
    }
    ov->LogLevel(OV_LOG_WARNING, "No resolution found in OVI_SelectOptimalResolution!");
    return false;
}

// Both portrait variants give one name, and both landscape variants give the other.
const char* OVI_OrientationName(int32_t orientation) {
    switch (orientation) {
        case OV_ORIENTATION_PORTRAIT:
        case OV_ORIENTATION_PORTRAIT_UPSIDE_DOWN:
            return "PORTRAIT";
        case OV_ORIENTATION_LANDSCAPE_LEFT:
        case OV_ORIENTATION_LANDSCAPE_RIGHT:
            return "LANDSCAPE";
        default:
            return "UNKNOWN";
    }
}

// Any platform number not listed keeps 800x600. The size class matters only for platforms 3 and 7,
// where kSmall picks the smaller size.
void OVI_TypicalFallbackResolution(int32_t platform, int32_t size_class, int32_t* width, int32_t* height) {
    constexpr int32_t kSmall = 0;
    int32_t w = 800, h = 600;
    switch (platform) {
        case 1: case 2: case 12: case 13: case 16: w = 1280; h = 720; break;
        case 3: if (size_class == kSmall) { w = 960; h = 640; } else { w = 1024; h = 768; } break;
        case 4: case 14: w = 800; h = 480; break;
        case 5: w = 854; h = 480; break;
        case 6: w = 640; h = 360; break;
        case 7: if (size_class == kSmall) { w = 480; h = 320; } else { w = 1024; h = 768; } break;
        case 8: w = 1024; h = 600; break;
        case 9: case 11: case 17: case 18: case 19: w = 1920; h = 1080; break;
        case 10: w = 960; h = 544; break;
        case 15: w = 550; h = 400; break;
        default: break;
    }
    *width = w;
    *height = h;
}

void OVI_ApplyOrientationAndParameterOverride() {
    ovParameters& parameters = ovEngine.active_descriptor->parameters;
    // A reference size that is as wide as it is tall counts as landscape.
    if (parameters.reference_width < parameters.reference_height) {
        ovDisplay.allowed_orientation_mask = 3;
        ovDisplay.orientation = OV_ORIENTATION_PORTRAIT;
    } else {
        ovDisplay.allowed_orientation_mask = 12;
        ovDisplay.orientation = OV_ORIENTATION_LANDSCAPE_RIGHT;
    }
    ovDisplay.target_orientation = ovDisplay.orientation;

    ovScreenInfo& screen = ovView.screen;
    // An unknown native size is first taken from the override size.
    if (!NativeKnown()) {
        screen.native_width = ovConfig.override_width;
        screen.native_height = ovConfig.override_height;
    }
    // A zero width or height in the parameters is replaced by the override size, which may itself
    // be zero.
    if (parameters.width == 0 || parameters.height == 0) {
        ov->Log("Important parameter is 0: width=%d height=%d override=%d. Forcing override.", parameters.width,
                parameters.height, 0);
        parameters.width = ovConfig.override_width;
        parameters.height = ovConfig.override_height;
        ov->Log("Parameters after override: width=%d height=%d override=%d.", parameters.width, parameters.height, 0);
    }
    // Unless a resolution is forced, the parameters' size becomes both the native size and the
    // override size. The native orientation follows it, and a square size counts as landscape.
    if (!ovConfig.resolution_forced) {
        screen.native_width = parameters.width;
        screen.native_height = parameters.height;
        ovConfig.override_width = parameters.width;
        ovConfig.override_height = parameters.height;
        screen.native_orientation =
            parameters.width < parameters.height ? OV_ORIENTATION_PORTRAIT : OV_ORIENTATION_LANDSCAPE_LEFT;
    } else {
        // When a resolution is forced, the native size kept so far, possibly the override from
        // above, decides the orientation.
        screen.native_orientation =
            screen.native_width < screen.native_height ? OV_ORIENTATION_PORTRAIT : OV_ORIENTATION_LANDSCAPE_LEFT;
    }
    ov->Log("Program orientation: %s.", OVI_OrientationName(ovDisplay.orientation));
    ov->Log("Native device screen buffer orientation: %s.", OVI_OrientationName(screen.native_orientation));
}

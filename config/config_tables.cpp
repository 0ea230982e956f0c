// Platform names, screen size classes and the standard audio formats of each platform.
#include <cstring>

#include "config/config.h"

namespace {

// The index is the code minus one, so codes 1 to 19 map in order: code 5 gives "ANDROID" and code
// 19 gives "ANDROID_TV".
const char* const kPlatformNames[] = {
    "WINDOWS", "MAC",  "IOS",        "BADA",          "ANDROID", "QT",    "WEBOS",    "QNX",      "PS3",        "PS_VITA",
    "PS4",     "LINUX", "WINDOWS_RT", "WINDOWS_PHONE", "FLASH",   "TIZEN", "XBOX_ONE", "APPLE_TV", "ANDROID_TV",
};

// A longer name is tried before the name that is its prefix.
const struct {
    // The name is matched as a prefix of the parsed text, not as the whole text.
    const char* name;
    int32_t code;
} kPlatformParseOrder[] = {
    {"WINDOWS_RT", 13}, {"WINDOWS_PHONE", 14}, {"WINDOWS", 1}, {"MAC", 2},       {"IOS", 3},     {"BADA", 4},
    {"ANDROID_TV", 19}, {"ANDROID", 5},        {"QT", 6},      {"WEBOS", 7},     {"QNX", 8},     {"PS3", 9},
    {"PS_VITA", 10},    {"PS4", 11},           {"LINUX", 12},  {"FLASH", 15},    {"TIZEN", 16},  {"XBOX_ONE", 17},
    {"APPLE_TV", 18},
};

const char* const kSizeClassNames[] = {"SMALL", "MEDIUM", "LARGE"};

}  // namespace

// Any code outside 1..19, 0 included, gives "UNKNOWN".
const char* OVI_PlatformName(int32_t code) {
    return code >= 1 && code <= 19 ? kPlatformNames[code - 1] : "UNKNOWN";
}

// Null text or text matching no entry gives 0. Text that only begins with a name still matches, so
// "WINDOWS_RT" returns 13 rather than 1, and "ANDROID_TV2" returns 19.
int32_t OVI_ParsePlatform(const char* text) {
    if (!text) return 0;
    for (const auto& entry : kPlatformParseOrder) {
        if (strncmp(text, entry.name, strlen(entry.name)) == 0) return entry.code;
    }
    return 0;
}

const char* OVI_ScreenSizeClassName(int32_t size_class) {
    return size_class >= 0 && size_class <= 2 ? kSizeClassNames[size_class] : "UNKNOWN";
}

// The match is exact and case-sensitive. Null or unmatched text returns 3, one past the last
// class.
int32_t OVI_ParseScreenSizeClass(const char* text) {
    for (int32_t i = 0; text && i < 3; ++i) {
        if (strcmp(text, kSizeClassNames[i]) == 0) return i;
    }
    return 3;
}

// Unknown codes, 0 among them, give "UNKNOWN".
const char* OVI_StandardMusicFormat(int32_t platform) {
    switch (platform) {
        case 1: case 2: case 12: case 17: case 10: return "OGG_44100";
        case 4: case 7: case 8: case 13: case 14: case 16: return "MP3_22050_STEREO";
        case 3: case 18: case 9: case 11: case 15: case 5: case 6: case 19: return "MP3_44100";
        default: return "UNKNOWN";
    }
}

// The groups differ from the music ones. For example, platform 10 gets OGG music but
// "WAV_22050_MONO" effects, and platform 5 gets "MP3_44100" music with mono WAV effects.
const char* OVI_StandardSoundEffectFormat(int32_t platform) {
    switch (platform) {
        case 1: case 2: case 12: case 17: return "OGG_44100";
        case 10: case 4: case 7: case 8: case 13: case 14: case 16: case 5: case 6: case 19: return "WAV_22050_MONO";
        case 3: case 18: return "WAV_22050";
        case 9: case 11: case 15: return "MP3_44100";
        default: return "UNKNOWN";
    }
}

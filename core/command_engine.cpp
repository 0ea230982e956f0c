// The engine's own string commands: program and platform information, dates, renderer queries,
// diagnostics, user folders; "GetLanguage" and the test commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "core/commands.h"
#include "core/core.h"
#include "core/system_info.h"
#include "diagnostics/diagnostics.h"
#include "display/display.h"
#include "fs/fs.h"
#include "log/log.h"
#include "render/renderer.h"
#include "render/view.h"

namespace {

// Type code placed in word[0] of the event that GameCustomDialogSend posts.
constexpr int32_t kGameAlertEvent = 63;
// Image files bigger than this many bytes get the too-large popup.
constexpr int32_t kLargestAlertImage = 161792;

// A null text never matches, so every handler here treats a null command or argument as no match.
bool Is(const char* text, const char* name) { return text && strcmp(text, name) == 0; }

// Counts every GameCustomDialogSend call; OVI_GameAlertCount returns it.
int game_alerts = 0;

// Without a renderer, SupportedResolutions and MaximumTextureSize give null. EyeMode maps
// current_eye 1 to "Left", 2 to "Right" and any other value to "Mono". The size text sits in a
// static buffer that the next call overwrites.
const char* RendererCommand(const char* argument) {
    if (Is(argument, "SupportedResolutions")) {
        return ovRender.implementation ? ovRender.implementation->GetSupportedResolutions() : nullptr;
    }
    if (Is(argument, "EyeMode")) return ovRender.current_eye == 1 ? "Left" : ovRender.current_eye == 2 ? "Right" : "Mono";
    if (Is(argument, "MaximumTextureSize")) {
        static char size[32];
        if (!ovRender.implementation) return nullptr;
        snprintf(size, sizeof size, "%d", ovRender.implementation->GetMaximumTextureSize());
        return size;
    }
    return nullptr;
}

// Features joins the two strings with a comma only when both are non-empty: "A,B" and "C" give
// "A,B,C", while "" and "C" give "C". The result lives in a static string and stays valid until
// the next Features call.
const char* ProgramInfo(const char* argument) {
    if (Is(argument, "ProgramId")) return ovEngine.program ? ovEngine.program->id : "null";
    if (Is(argument, "Features")) {
        static std::string features;
        const char* application = ovConfig.application_features ? ovConfig.application_features : "";
        const char* variant = ovConfig.variant_features ? ovConfig.variant_features : "";
        features = application;
        if (application[0] && variant[0]) features += ",";
        features += variant;
        return features.c_str();
    }
    if (Is(argument, "ControlInterfaces")) return ovConfig.control_interfaces;
    return nullptr;
}

// Desktop sizes are printed into static buffers. Without a forced variant, PlatformId is "WINDOWS"
// and ScreenSizeId is "LARGE". With one, ScreenSizeId parses only the text after the first '/',
// reduces the class modulo 3 and names it, and falls back to "LARGE" when there is no '/'.
const char* PlatformInfo(const char* argument) {
    if (!argument) return nullptr;
    if (Is(argument, "DeviceModel")) return ovSysInfo.device_model;
    if (Is(argument, "OS")) return ovSysInfo.os;
    if (Is(argument, "UniqueId")) return OVI_SystemUniqueId();
    if (Is(argument, "GPUDesc")) return ovSysInfo.gpu;
    if (Is(argument, "CPUDesc")) return ovSysInfo.cpu;
    if (Is(argument, "DesktopWidth")) {
        static char width[16];
        snprintf(width, sizeof width, "%d", ovView.screen.desktop_width);
        return width;
    }
    if (Is(argument, "DesktopHeight")) {
        static char height[16];
        snprintf(height, sizeof height, "%d", ovView.screen.desktop_height);
        return height;
    }
    const char* forced = ovConfig.forced_variant;
    if (Is(argument, "PlatformId")) {
        if (!forced) return "WINDOWS";
        return OVI_PlatformName(OVI_ParsePlatform(forced));
    }
    if (Is(argument, "ScreenSizeId")) {
        if (!forced) return "LARGE";
        const char* slash = strchr(forced, '/');
        if (!slash) return "LARGE";
        return OVI_ScreenSizeClassName(OVI_ParseScreenSizeClass(slash + 1) % 3);
    }
    // Removed names warn with a popup and still return null, as unknown names do.
    static const char* const kRemoved[][2] = {{"OSMajor", "PlatformInfo.OSMajor is removed."},
                                              {"OSMinor", "PlatformInfo.OSMinor is removed."},
                                              {"OrvekImp", "PlatformInfo.OrvekImp is removed."}};
    for (const auto& removed : kRemoved) {
        if (Is(argument, removed[0])) ov->ShowPopup(OV_LOG_WARNING, "%s", removed[1]);
    }
    return nullptr;
}

// The date and the stamp have their own static buffers, so one call does not overwrite the other's
// result. "%.2d" pads to two digits, so month 3 and minute 5 print as "03" and "05"; the stamp
// puts ':' between date and time and '-' between hour and minute.
const char* DateCommand(bool with_time) {
    static char date[32];
    static char stamp[32];
    ovDateTime now;
    ov->GetLocalDateTime(&now);
    if (!with_time) {
        snprintf(date, sizeof date, "%d-%.2d-%.2d", now.year, now.month, now.day);
        return date;
    }
    snprintf(stamp, sizeof stamp, "%d-%.2d-%.2d:%.2d-%.2d", now.year, now.month, now.day, now.hour, now.minute);
    return stamp;
}

// A folder name that stays inside the developer's folder: no parent steps, no separators, no drive.
bool IsPlainFolderName(const char* name) {
    // Null, empty, any "..", '/', '\' or ':' fail, so "logs" passes while "a/b", "..x" and "C:x"
    // do not.
    return name && name[0] && !strstr(name, "..") && !strpbrk(name, "/\\:");
}

void SwitchProgramBasePath(const char* folder) {
    // Names that would not fit in program_folder with the terminator are refused too. On success
    // the user folders are recomputed and, when logging is on, the log folder is created under the
    // new base.
    if (!IsPlainFolderName(folder) || strlen(folder) >= sizeof ovEngine.program_folder) {
        ov->LogLevel(OV_LOG_WARNING, "SwitchProgramBasePath new path parameter invalid.");
        return;
    }
    snprintf(ovEngine.program_folder, sizeof ovEngine.program_folder, "%s", folder);
    OVI_SetUpUserFolders(false);
    if (ovLog.logging) OVI_CreateNativeDirectories(OVI_NativeFolder(OV_FOLDER_LOGS));
}

// The n-th ";" field of a text (empty when the text has fewer fields).
std::string Field(const char* text, int index) {
    // A null text reads as empty. For "a;b;c", index 1 gives "b", index 2 runs to the end and
    // gives "c", and index 3 gives an empty string.
    const char* start = text ? text : "";
    for (int i = 0; i < index; ++i) {
        const char* separator = strchr(start, ';');
        if (!separator) return std::string();
        start = separator + 1;
    }
    const char* end = strchr(start, ';');
    return end ? std::string(start, static_cast<size_t>(end - start)) : std::string(start);
}

int32_t FileSize(const char* name) {
    // The name must not be null. An empty name gives -1 without opening anything, as do a failed
    // open and a failed seek.
    if (name[0] == '\0') return -1;
    ovFileHandle* file = ov->OpenFile(name, "r");
    if (!file) return -1;
    int32_t size = ov->SeekFile(file, 0, OV_SEEK_END) ? ov->TellFile(file) : -1;
    ov->CloseFile(file);
    return size;
}

void GameCustomDialogSend(const char* argument) {
    std::string name = Field(argument, 0), detail = Field(argument, 1), message = Field(argument, 2),
                image = Field(argument, 3);
    // The alert number is counted first, so the first send is alert 1. The size popup only warns:
    // the summary popup and the SEND_OK event follow either way, and a missing image gives -1 and
    // no warning.
    int alert = ++game_alerts;
    if (FileSize(image.c_str()) > kLargestAlertImage) {
        ov->ShowPopup(OV_LOG_INFO, "Game Alert #%d\n\nFile '%s' is too large! It can be max 160KB.", alert,
                      image.c_str());
    }
    ov->ShowPopup(OV_LOG_INFO,
                  "Game Alert #%d\n\nUser message: '%s'\nData name: '%s'\nData detail: '%s'\nImage file name: '%s'",
                  alert, message.c_str(), name.c_str(), detail.c_str(), image.c_str());
    static const char kSendOk[] = "SEND_OK";
    ovEvent event = {};
    event.word[0] = kGameAlertEvent;
    // word[1] points at static text, so it stays valid after this function returns.
    event.word[1] = reinterpret_cast<ovEventWord>(kSendOk);
    ov->PostEvent(&event);
}

}  // namespace

int OVI_GameAlertCount() { return game_alerts; }

// The first name in table order that appears anywhere in the text wins, and matching is
// case-sensitive: a line holding both "Russian" and "English" gives "en". No match, or a null
// text, gives null.
const char* OVI_LanguageFromCommandLine(const char* command_line) {
    static const char* const kLanguages[][2] = {
        {"English", "en"}, {"Spanish", "es"},  {"French", "fr"},   {"Italian", "it"}, {"Portuguese", "pt"},
        {"German", "de"},  {"Mandarin", "mdr"}, {"Chinese", "zh"}, {"Japanese", "ja"}, {"Korean", "ko"},
        {"Arabic", "ar"},  {"Hindi", "hi"},    {"Urdu", "ur"},     {"Bengali", "bn"}, {"Punjabi", "pa"},
        {"Russian", "ru"},
    };
    if (!command_line) return nullptr;
    for (const auto& language : kLanguages) {
        if (strstr(command_line, language[0])) return language[1];
    }
    return nullptr;
}

const char* OVI_LanguageCommand(const char* command, const char*) {
    // Reads the command-line copy made by OVI_Main, so until that copy exists the result is null.
    return Is(command, "GetLanguage") ? OVI_LanguageFromCommandLine(ovEngine.command_line) : nullptr;
}

const char* OVI_TestCommand(const char* command, const char* argument) {
    // Test commands answer only in developer mode or with the TEST_EXTENSIONS feature; otherwise
    // every command gives null.
    if (!ovEngine.developer_mode && !ov->HasFeature("TEST_EXTENSIONS")) return nullptr;
    if (Is(command, "GameCustomDialogSend")) {
        GameCustomDialogSend(argument);
        return nullptr;
    }
    if (Is(command, "Facebook_IsAvailable") || Is(command, "Twitter_IsAvailable") ||
        Is(command, "_SinaWeibo_IsAvailable")) {
        return "YES";
    }
    return nullptr;
}

// Handlers that only act, and unknown commands, return null. SwitchUserDataPath ignores a null or
// empty path, and Console_AddCommand ignores a null name.
const char* OVI_EngineCommand(const char* command, const char* argument) {
    if (Is(command, "Console_AddCommand")) {
        if (argument) ov->AddConsoleCommand(argument, nullptr);
    } else if (Is(command, "Renderer")) {
        return RendererCommand(argument);
    } else if (Is(command, "ProgramInfo")) {
        return ProgramInfo(argument);
    } else if (Is(command, "GetProductValue")) {
        return argument ? ov->GetProductValue(argument) : nullptr;
    } else if (Is(command, "PlatformInfo")) {
        return PlatformInfo(argument);
    } else if (Is(command, "GetDate")) {
        return DateCommand(false);
    } else if (Is(command, "GetTimeStamp")) {
        return DateCommand(true);
    } else if (Is(command, "Hacks")) {
        // Sets the flag and lets the command go on to the other handlers.
        if (Is(argument, "AllowAllResolutions")) OVI_AllowAllResolutions();
    } else if (Is(command, "UI")) {
        if (Is(argument, "BeginKeyboardInput") || Is(argument, "EndKeyboardInput")) {
            ov->ShowPopup(OV_LOG_WARNING, "Unimplemented.");
        }
    } else if (Is(command, "RefreshMemUsageEstimates")) {
        OVI_RefreshMemUsageEstimates();
    } else if (Is(command, "ListResourceUsage")) {
        OVI_ListResourceUsage();
    } else if (Is(command, "SwitchProgramBasePath")) {
        SwitchProgramBasePath(argument);
    } else if (Is(command, "SwitchUserDataPath")) {
        if (argument && argument[0]) OVI_SetNativeFolder(OV_FOLDER_USER, argument);
    }
    return nullptr;
}

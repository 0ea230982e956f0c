// Reading res://prog.xml and res://developer.xml into the engine descriptor, the engine record and ovConfig.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "base/engine.h"
#include "base/popups.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "config/key_names.h"
#include "data/text_fields.h"
#include "fs/fs.h"
#include "log/log.h"

ovConfiguration ovConfig;

namespace {

const char* const kProgXml = "res://prog.xml";
const char* const kDeveloperXml = "res://developer.xml";

char* Copy(const char* text) {
    // Null in gives null out; a failed allocation also gives null.
    if (!text) return nullptr;
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

// Replaces a heap text (freeing the old copy).
void Set(char** field, const char* value) {
    // The copy is made before the old text is freed, so value may be the field's own text; a null
    // value frees the field and leaves it null.
    char* copy = Copy(value);
    free(*field);
    *field = copy;
}

void SetFormatted(char** field, const char* prefix, const char* value) { Set(field, (std::string(prefix) + value).c_str()); }

// Joins `addition` to a feature string with ",".
void AppendFeatures(char** features, const char* addition) {
    // An absent or empty string takes the addition as it is, with no leading comma: null plus
    // "DEVELOPER_MODE" gives "DEVELOPER_MODE", "A" plus "B" gives "A,B".
    if (!*features || !(*features)[0]) {
        Set(features, addition);
        return;
    }
    Set(features, (std::string(*features) + "," + addition).c_str());
}

// snprintf writes at most size - 1 characters and always terminates, so long values are cut to the
// field.
void CopyField(char* field, size_t size, const char* value) { snprintf(field, size, "%s", value); }

// Only the first character counts: "1", "true" and "t" are true; "TRUE", "yes" and null are false.
bool IsTrue(const char* value) { return value && (value[0] == '1' || value[0] == 't'); }

void SetLibrary(char** field, const char* value) {
    // ".dll" is appended unless it appears anywhere in the value: "ri_gl" becomes "ri_gl.dll",
    // "ri_gl.dll" stays.
    Set(field, strstr(value, ".dll") ? value : (std::string(value) + ".dll").c_str());
}

// No wildcards here: "1280x720" gives 1280 and 720, "1280" gives height 0, text without digits
// gives 0.
void ParseSize(const char* text, int32_t* width, int32_t* height) {
    *width = atoi(text);
    const char* x = strchr(text, 'x');
    *height = x ? atoi(x + 1) : 0;
}

ovProgramDescriptor& Descriptor() { return ovEngine.engine_descriptor; }

void SetLocale(const char* value) {
    std::string locale = value;
    // For "auto", the platform's language is lowercased in ASCII; when none is reported the text
    // "auto" itself is stored.
    if (locale == "auto") {
        const char* language = ov->Command("GetLanguage", nullptr);
        if (language && language[0]) {
            locale = language;
            for (char& c : locale) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    Set(&ovConfig.locale, locale.c_str());
    // The descriptor points at the same heap text, not a copy, so it is re-pointed each time the
    // text is replaced.
    Descriptor().parameters.locale = ovConfig.locale;
}

constexpr double kSlowestFrameMilliseconds = 1000.0;

// The largest side a forced resolution may have: beyond it no window or texture can be made.
constexpr int32_t kLargestForcedSide = 16384;

// Besides the descriptor size it sets the forced and override sizes and the flag that later keeps
// the variant's resolutions list out; a forced size always runs windowed.
void ForceResolution(int32_t width, int32_t height) {
    Descriptor().parameters.width = width;
    Descriptor().parameters.height = height;
    ovConfig.forced_width = width;
    ovConfig.forced_height = height;
    ovConfig.override_width = width;
    ovConfig.override_height = height;
    ovConfig.resolution_forced = true;
    Descriptor().parameters.windowed = 1;
}

void SetFrameLimit(const char* value) {
    // The negated test below also rejects the NaN that strtod returns for "nan", which a plain
    // limit <= -2 would let through; text that is no number reads as 0.
    double limit = strtod(value, nullptr);
    // 1000 / (limit + 2) has no meaning at or below -2 (a division by zero or a negative time).
    if (!(limit > -2.0)) {
        ov->LogLevel(OV_LOG_WARNING, "prog.xml: fps_limit '%s' ignored: it needs to be greater than -2.", value);
        return;
    }
    // Examples: 0 gives 1000 / 2 = 500 ms, 58 gives 1000 / 60, held as 16 ms after the cast
    // truncates, -1 gives exactly 1000 ms, -1.5 would give 2000 and is clamped.
    double milliseconds = 1000.0 / (limit + 2.0);
    // Below -1 the formula gives frames of seconds to hours (-1.999: 16 minutes), which looks like a
    // frozen game: hold it at one frame per second.
    if (milliseconds > kSlowestFrameMilliseconds) {
        ov->LogLevel(OV_LOG_WARNING, "prog.xml: fps_limit '%s' clamped to -1 (one frame per second): it would make a frame last %.0f ms.",
                     value, milliseconds);
        milliseconds = kSlowestFrameMilliseconds;
    }
    Descriptor().parameters.minimum_frame_time = static_cast<int32_t>(milliseconds);
}

void AddManifestList(const char* list) {
    int32_t count = OVI_TextFieldCount(list, ',');
    for (int32_t i = 0; i < count; ++i) {
        char entry[kTextFieldSize];
        if (OVI_GetTextField(list, ',', i, entry)) OVI_AddManifest((std::string("res://") + entry).c_str());
    }
}

// Identity keys shared by APPLICATION and the variant node.
void ApplyIdentity(const ovDataNode* node, bool with_program_id) {
    const char* value;
    // program_id is read only from APPLICATION, so a variant can change title, developer and
    // version but not the id.
    if (with_program_id && (value = OVI_GetParameter(node, "program_id"))) CopyField(Descriptor().id, sizeof Descriptor().id, value);
    if ((value = OVI_GetParameter(node, "name"))) CopyField(Descriptor().title, sizeof Descriptor().title, value);
    if ((value = OVI_GetParameter(node, "developer"))) {
        CopyField(Descriptor().developer_name, sizeof Descriptor().developer_name, value);
    }
    if ((value = OVI_GetParameter(node, "version"))) CopyField(Descriptor().version, sizeof Descriptor().version, value);
}

void ApplyApplication(const ovDataNode* node) {
    ApplyIdentity(node, true);
    const char* value;
    if ((value = OVI_GetParameter(node, "locale"))) SetLocale(value);
    if ((value = OVI_GetParameter(node, "fps_limit"))) SetFrameLimit(value);
    // The application's features replace the text; developer features are appended to it later,
    // which needs ApplyDeveloper to run after this.
    if ((value = OVI_GetParameter(node, "features"))) Set(&ovConfig.application_features, value);
    if ((value = OVI_GetParameter(node, "control_interfaces"))) Set(&ovConfig.control_interfaces, value);
    // A variant's reference_resolution, read later, overwrites this one.
    if ((value = OVI_GetParameter(node, "reference_resolution"))) {
        ParseSize(value, &Descriptor().parameters.reference_width, &Descriptor().parameters.reference_height);
    }
    if ((value = OVI_GetParameter(node, "packages"))) Set(&ovConfig.packages, value);
    // Manifests listed here register before the variant's, so they are searched first.
    if ((value = OVI_GetParameter(node, "manifest"))) AddManifestList(value);
}

void ApplyDeveloper(const ovDataNode* node) {
    const char* value;
    if ((value = OVI_GetParameter(node, "developer_mode"))) {
        ovEngine.developer_mode = IsTrue(value);
        // Developer mode switches the sound library to "STATIC", which a variant's
        // sound_implementation later replaces, and adds the DEVELOPER_MODE feature.
        if (ovEngine.developer_mode) {
            Set(&ovConfig.sound_library, "STATIC");
            AppendFeatures(&ovConfig.application_features, "DEVELOPER_MODE");
        }
    }
    if ((value = OVI_GetParameter(node, "logging"))) ovLog.logging = IsTrue(value);
    if ((value = OVI_GetParameter(node, "logging_verbose_level"))) {
        // Any value starts at INFO and the first of INFO, WARNING, ERROR, SYSTEM found in it wins:
        // "WARNING,ERROR" gives WARNING, an unknown word INFO.
        ovLog.verbose_level = OV_LOG_INFO;
        if (strstr(value, "INFO")) {
            ovLog.verbose_level = OV_LOG_INFO;
        } else if (strstr(value, "WARNING")) {
            ovLog.verbose_level = OV_LOG_WARNING;
        } else if (strstr(value, "ERROR")) {
            ovLog.verbose_level = OV_LOG_ERROR;
        } else if (strstr(value, "SYSTEM")) {
            ovLog.verbose_level = OV_LOG_SYSTEM;
        }
    }
    if ((value = OVI_GetParameter(node, "console"))) ovLog.console = IsTrue(value);
    if ((value = OVI_GetParameter(node, "features"))) AppendFeatures(&ovConfig.application_features, value);
    if ((value = OVI_GetParameter(node, "console_toggle_key"))) {
        Set(&ovConfig.console_toggle_key_name, value);
        // Both the key's name and its control code are kept.
        ovLog.console_toggle_key = OVI_GetControlCode(value);
    }
    if ((value = OVI_GetParameter(node, "force_variant"))) {
        Set(&ovConfig.forced_variant, value);
        // A forced variant also runs windowed.
        Descriptor().parameters.windowed = 1;
    }
    if ((value = OVI_GetParameter(node, "force_resolution"))) {
        int32_t width = 0;
        int32_t height = 0;
        // Sides outside 1 to 16384 are refused with a warning and leave no forced size: "0x720",
        // "800" (height 0) and "20000x100" all fail.
        ParseSize(value, &width, &height);
        // A size no display or texture can have would only fail later without a word.
        if (width < 1 || height < 1 || width > kLargestForcedSide || height > kLargestForcedSide) {
            ov->LogLevel(OV_LOG_WARNING, "developer.xml: force_resolution '%s' ignored: each side needs to be 1 to %d pixels.",
                         value, kLargestForcedSide);
        } else {
            ForceResolution(width, height);
        }
    }
    // Only the exact text "1" counts here, unlike IsTrue: "true" does not force a window.
    if ((value = OVI_GetParameter(node, "force_windowed")) && strcmp(value, "1") == 0) Descriptor().parameters.windowed = 1;
    if ((value = OVI_GetParameter(node, "pak_folder"))) {
        size_t length = strlen(value);
        // A trailing "/" is ensured: "paks" becomes "paks/", an empty value becomes "/".
        Set(&ovConfig.pak_folder, length > 0 && value[length - 1] == '/' ? value : (std::string(value) + "/").c_str());
    }
}

void CheckVariants(const ovDataArray* variants) {
    std::unordered_map<std::string, int32_t> seen;  // each repeated id is reported once
    for (int32_t i = 0; i < variants->node_count; ++i) {
        const ovDataNode* node = variants->nodes[i];
        if (node->id && ++seen[node->id] == 2) {
            ov->ShowPopup(OV_LOG_WARNING, "There are multiple VARIANTS with id '%s' in prog.xml. There can be only one.",
                          node->id);
        }
        if (node->id && strcmp(node->id, "METRO") == 0) {
            ov->ShowPopup(OV_LOG_WARNING, "Deprecated variant id METRO found in prog.xml. Replace it with WINDOWS_RT.");
        }
        // Each deprecated key found on a node gets its own popup.
        for (const char* name : {"program_library", "music_format", "sound_fx_format"}) {
            if (OVI_GetParameter(node, name)) ov->ShowPopup(OV_LOG_WARNING, "Deprecated parm '%s' in prog.xml. Remove it.", name);
        }
    }
}

// The audio package of one kind: the deprecated key in the variant warns and still decides.
void ChooseAudioPackage(const ovDataNode* node, int32_t platform, bool music) {
    const char* key = music ? "music_format" : "sound_fx_format";
    const char* standard = music ? OVI_StandardMusicFormat(platform) : OVI_StandardSoundEffectFormat(platform);
    const char* package = music ? "data-music-" : "data-sfx-";
    char** field = music ? &ovConfig.music_package : &ovConfig.sfx_package;
    const char* value = OVI_GetParameter(node, key);
    // Without the key the platform standard decides: the prefix plus the standard format.
    if (!value) {
        SetFormatted(field, package, standard);
        return;
    }
    const char* variant = ovConfig.variant_name ? ovConfig.variant_name : "";
    // The comparison uses the raw value, so "@open:" followed by the standard format counts as
    // different.
    if (strcmp(value, standard) == 0) {
        ov->ShowPopup(OV_LOG_WARNING,
                      music ? "prog.xml:%s defines deprecated 'music_format' parameter '%s'. Just remove it.\n\nThis "
                              "platform always uses music format '%s'.\n\nSee ORVEK/docs/audio-formats-per-platform.txt "
                              "for more info."
                            : "prog.xml:%s defines deprecated 'sound_fx_format' parameter '%s'. Just remove it.\n\nThis "
                              "platform always uses sound effect format '%s'.\n\nSee "
                              "ORVEK/docs/audio-formats-per-platform.txt for more info.",
                      variant, value, standard);
    } else {
        ov->ShowPopup(OV_LOG_WARNING,
                      music ? "prog.xml:%s defines deprecated 'music_format' parameter '%s' but the value differs from "
                              "platform standard ('%s'). To fix the issue:\n1) Remove 'music_format' from prog.xml for "
                              "this variant, and\n2) Add data-music-%s to addon_packages.\n\nSee "
                              "ORVEK/docs/audio-formats-per-platform.txt for more info."
                            : "prog.xml:%s defines deprecated 'sound_fx_format' parameter '%s' but the value differs "
                              "from platform standard ('%s'). To fix the issue:\n1) Remove 'sound_fx_format' from "
                              "prog.xml for this variant, and\n2) Add data-sfx-%s to addon_packages.\n\nSee "
                              "ORVEK/docs/audio-formats-per-platform.txt for more info.",
                      variant, value, standard, value);
    }
    // The variant's value is used even after the warning, with a leading "@open:" dropped:
    // "@open:X" gives "data-music-X" or "data-sfx-X".
    SetFormatted(field, package, strncmp(value, "@open:", 6) == 0 ? value + 6 : value);
}

// Returns false when the process has to end (no variant for this platform).
bool ApplyVariant(const ovDataArray* variants, const ovDataNode* developer) {
    // Variant checks run only in developer mode.
    if (ovEngine.developer_mode) CheckVariants(variants);

    char platform_and_class[64];
    snprintf(platform_and_class, sizeof platform_and_class, "%s/%s", OVI_PlatformName(kPlatformCode),
             OVI_ScreenSizeClassName(kScreenSizeClass));
    const char* fallback = ovConfig.forced_variant ? ovConfig.forced_variant : OVI_PlatformName(kPlatformCode);
    // With force_variant only the forced id is looked up; otherwise "<platform>/<size class>" is
    // tried first and the bare platform name second.
    const ovDataNode* node = ovConfig.forced_variant ? nullptr : OVI_FindNode(variants, platform_and_class);
    if (!node) node = OVI_FindNode(variants, fallback);
    if (!node) {
        ov->ShowPopup(OV_LOG_ERROR,
                      "No build variant found for current platform id '%s'.\n\nUse force_variant to use another "
                      "platform for development purposes.",
                      fallback);
        // exit_process may return, as tests replace it, so false tells the caller to stop reading.
        ovConfig.exit_process(-1);
        return false;
    }

    // variant_name is set first: the audio popups below name it and OV_GetProductValue finds the
    // variant by it.
    Set(&ovConfig.variant_name, node->id);
    ApplyIdentity(node, false);
    const char* value;
    if ((value = OVI_GetParameter(node, "renderer_implementation"))) {
        SetLibrary(&ovConfig.renderer_library, value);
        OVI_UseNamedRenderer(ovConfig.renderer_library);
    }
    // Only the plural key sets the input library; the singular one only warns.
    if ((value = OVI_GetParameter(node, "input_implementations"))) {
        SetLibrary(&ovConfig.input_library, value);
    } else if (OVI_GetParameter(node, "input_implementation")) {
        ov->LogLevel(OV_LOG_WARNING,
                     "In prog.xml parameter input_implementation is not in use: use input_implementations instead "
                     "(note the s).");
    }
    // In developer mode the developer node's input library overrides the variant's.
    if (ovEngine.developer_mode && developer) {
        if ((value = OVI_GetParameter(developer, "input_implementations"))) {
            SetLibrary(&ovConfig.input_library, value);
        } else if (OVI_GetParameter(developer, "input_implementation")) {
            ov->LogLevel(OV_LOG_WARNING,
                         "In developer.xml parameter input_implementation is not in use: use input_implementations "
                         "instead (note the s).");
        }
    }
    if ((value = OVI_GetParameter(node, "reference_resolution"))) {
        ParseSize(value, &Descriptor().parameters.reference_width, &Descriptor().parameters.reference_height);
    }
    if ((value = OVI_GetParameter(node, "locale"))) SetLocale(value);
    // Under a forced resolution the supported list keeps its default "*".
    if (!ovConfig.resolution_forced) {
        value = OVI_GetParameter(node, "resolutions");
        Set(&ovConfig.supported_resolutions, value ? value : "*");
        ov->Log("Supported resolutions: '%s'.", ovConfig.supported_resolutions);
        if (ovConfig.forced_variant) Descriptor().parameters.windowed = 1;
    }
    if ((value = OVI_GetParameter(node, "features"))) Set(&ovConfig.variant_features, value);
    if ((value = OVI_GetParameter(node, "control_interfaces"))) Set(&ovConfig.control_interfaces, value);

    // The audio formats follow the forced variant's platform when there is one, else the chosen
    // variant's id.
    int32_t platform = OVI_ParsePlatform(ovConfig.forced_variant ? ovConfig.forced_variant : ovConfig.variant_name);
    ChooseAudioPackage(node, platform, true);
    ChooseAudioPackage(node, platform, false);

    if ((value = OVI_GetParameter(node, "addon_packages"))) Set(&ovConfig.addon_packages, value);
    if ((value = OVI_GetParameter(node, "gfx_packages"))) Set(&ovConfig.gfx_packages, value);
    // This replaces the "STATIC" library set in developer mode.
    if ((value = OVI_GetParameter(node, "sound_implementation"))) SetLibrary(&ovConfig.sound_library, value);
    if ((value = OVI_GetParameter(node, "manifest"))) AddManifestList(value);
    return true;
}

bool FileOpens(const char* name) {
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return false;
    ov->CloseFile(file);
    return true;
}

}  // namespace

void OVI_ResetForcedSize() {
    // Zero on both sides means no forced size.
    ovConfig.forced_width = 0;
    ovConfig.forced_height = 0;
}

void OVI_ResetConfiguration() {
    char** texts[] = {&ovConfig.renderer_library, &ovConfig.sound_library,   &ovConfig.input_library,
                      &ovConfig.control_interfaces, &ovConfig.locale,        &ovConfig.packages,
                      &ovConfig.addon_packages,   &ovConfig.gfx_packages,    &ovConfig.developer_packages,
                      &ovConfig.sfx_package,      &ovConfig.music_package,   &ovConfig.supported_resolutions,
                      &ovConfig.forced_variant,   &ovConfig.variant_name,    &ovConfig.pak_folder,
                      &ovConfig.console_toggle_key_name};
    for (char** text : texts) Set(text, nullptr);
    // Only the name copies are freed; the arrays belong to their databases.
    for (int32_t i = 0; i < ovConfig.manifest_count; ++i) free(ovConfig.manifest_names[i]);
    free(ovConfig.manifest_names);
    free(ovConfig.manifest_arrays);
    Set(&ovConfig.application_features, nullptr);
    Set(&ovConfig.variant_features, nullptr);
    // The forced size is the start-up's (reset with the engine record), not the read's.
    auto exit_process = ovConfig.exit_process;
    auto show_popup_dialog = ovConfig.show_popup_dialog;
    int32_t forced_width = ovConfig.forced_width;
    int32_t forced_height = ovConfig.forced_height;
    // The memset also clears counts, capacities, flags and sizes along with the pointers freed
    // above.
    memset(&ovConfig, 0, sizeof ovConfig);
    // Hooks a test set survive the reset; unset ones get the engine's own.
    ovConfig.exit_process = exit_process ? exit_process : OVI_ExitProcess;
    ovConfig.show_popup_dialog = show_popup_dialog ? show_popup_dialog : OVI_ShowPopupDialog;
    ovConfig.forced_width = forced_width;
    ovConfig.forced_height = forced_height;
}

void OVI_ReadConfiguration() {
    OVI_ResetConfiguration();
    OVI_SetManifestLoader(OVI_AddManifest);  // each search path's manifest joins the resource lookup
    // Defaults come first, so keys absent from both files keep these values; the variant
    // recomputes the audio packages from its own platform.
    Set(&ovConfig.renderer_library, "ri_d3d8.dll");
    Set(&ovConfig.sound_library, "si_tarn.dll");
    Set(&ovConfig.supported_resolutions, "*");
    SetFormatted(&ovConfig.sfx_package, "data-sfx-", OVI_StandardSoundEffectFormat(kPlatformCode));
    SetFormatted(&ovConfig.music_package, "data-music-", OVI_StandardMusicFormat(kPlatformCode));

    // Without prog.xml the defaults stay and nothing else is read.
    if (!FileOpens(kProgXml)) {
        ovConfig.show_popup_dialog(OV_POPUP_ERROR, "Cannot find prog.xml. It should be located in res://.", false);
        return;
    }
    ovDatabase* program = OVI_GetDatabase(kProgXml);
    if (program && program->load_failed) {
        // A damaged file must not pass for a program without an id: its saves would seem gone.
        std::string text = std::string("Cannot read prog.xml in res://: ") +
                           (program->load_error[0] ? program->load_error : "the file is empty or damaged.");
        ovConfig.show_popup_dialog(OV_POPUP_ERROR, text.c_str(), false);
        return;
    }
    const ovDataArray* parameters = OVI_FindArray(program, "PARAMETERS");
    if (const ovDataNode* application = OVI_FindNode(parameters, "APPLICATION")) ApplyApplication(application);

    const ovDataNode* developer = nullptr;
    // A DEVELOPER node in developer.xml replaces prog.xml's entirely; the two are never merged.
    if (FileOpens(kDeveloperXml)) developer = OVI_FindNode(OVI_FindArray(OVI_GetDatabase(kDeveloperXml), "PARAMETERS"), "DEVELOPER");
    if (!developer) developer = OVI_FindNode(parameters, "DEVELOPER");
    if (developer) ApplyDeveloper(developer);

    // Without a VARIANTS array no variant is applied and the default audio packages stay; a failed
    // variant choice skips the developer packages.
    if (const ovDataArray* variants = OVI_FindArray(program, "VARIANTS")) {
        if (!ApplyVariant(variants, developer)) return;
    }
    // Developer packages are read only in developer mode, after the variant.
    if (ovEngine.developer_mode && developer) {
        const char* value = OVI_GetParameter(developer, "developer_packages");
        if (value) Set(&ovConfig.developer_packages, value);
    }
}

const char* OV_CALL OV_GetProductValue(const char* key) {
    if (!key) return nullptr;
    ovDatabase* program = OVI_GetDatabase(kProgXml);
    const ovDataArray* variants = OVI_FindArray(program, "VARIANTS");
    // Without VARIANTS the answer is null, even when APPLICATION has the key.
    if (!variants) return nullptr;
    const ovDataNode* variant = OVI_FindNode(variants, ovConfig.variant_name);
    if (variant) {
        const char* value = OVI_GetParameter(variant, key);
        if (value) return value;
    } else {
        // The popup comes on each call; the lookup then falls back to APPLICATION.
        ov->ShowPopup(OV_LOG_ERROR, "Missing platform variant '%s' in '%s'.", ovConfig.variant_name ? ovConfig.variant_name : "",
                      kProgXml);
    }
    return OVI_GetParameter(OVI_FindNode(OVI_FindArray(program, "PARAMETERS"), "APPLICATION"), key);
}

void OVI_CheckConfigurationDuplicates() {
    // One pass with a set of seen names per array and per node: each repeated id or parameter name
    // is reported once, however often it repeats.
    ovDatabase* program = OVI_GetDatabase(kProgXml);
    std::unordered_map<std::string, int32_t> seen;
    for (int32_t a = 0; program && a < program->array_count; ++a) {
        const ovDataArray* array = program->arrays[a];
        // The set is cleared per array, so the same id in two arrays is not reported.
        seen.clear();
        for (int32_t i = 0; i < array->node_count; ++i) {
            const ovDataNode* node = array->nodes[i];
            if (node->id && ++seen[node->id] == 2) {
                ov->ShowPopup(OV_LOG_WARNING, "Array '%s' contains two nodes with id '%s'.", array->id ? array->id : "null",
                              node->id);
            }
        }
        for (int32_t i = 0; i < array->node_count; ++i) {
            const ovDataNode* node = array->nodes[i];
            const ovDataParameterList& list = node->parameters;
            // Parameter names are counted per node, so one name on two nodes is not a duplicate.
            std::unordered_map<std::string, int32_t> names;
            for (int32_t p = 0; p < list.count; ++p) {
                if (++names[list.items[p].name] == 2) {
                    ov->ShowPopup(OV_LOG_WARNING, "Node '%s' contains duplicate parameters with id '%s'.",
                                  node->id ? node->id : "null", list.items[p].name);
                }
            }
        }
    }
}

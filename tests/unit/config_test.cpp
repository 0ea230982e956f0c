/*
 * Tests that prog.xml, and an optional developer.xml, are read into the engine descriptor and
 * ovConfig: identity and defaults, frame limits, developer switches, variant choice, package lists
 * and mounting order, features, product values, manifests, duplicate checks and damaged files,
 * followed by the platform tables. The fixture replaces the exit and popup-dialog hooks with
 * recorders, so a fatal configuration shows up as a recorded exit code instead of ending the test
 * process. DataFakes supplies the file contents and records log lines, popups and search-path
 * calls. Read releases every parsed database before it writes the files and parses, so each call
 * sees only the files it was given. TearDown puts back the real hooks and rebuilds the API table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "data/text_fields.h"
#include "data_fakes.h"
#include "base/engine.h"
#include "log/log.h"
#include "platform/platform.h"
#include "render/renderer.h"

namespace {

// Filled by the replaced exit and dialog hooks; SetUp empties both.
std::vector<int32_t> g_exit_codes;
std::vector<std::string> g_dialogs;

void RecordExit(int32_t code) { g_exit_codes.push_back(code); }
// Always answers OK, so the configuration code carries on after showing a dialog.
int32_t RecordDialog(int32_t, const char* text, bool) {
    g_dialogs.push_back(text);
    return OV_POPUP_RESULT_OK;
}

// Builds one self-closing node line; the attributes are inserted as they are, so callers must
// quote the values themselves.
std::string Node(const std::string& id, const std::string& attributes) {
    return "  <node id=\"" + id + "\" " + attributes + "/>\n";
}

// A prog.xml with the APPLICATION node, an optional DEVELOPER node and the variant nodes given.
std::string ProgXml(const std::string& application, const std::vector<std::string>& variants = {Node("WINDOWS", "")},
                    const std::string* developer = nullptr) {
    // The PARAMETERS array holds APPLICATION and, when given, DEVELOPER, and VARIANTS follows it.
    // The default list is a single WINDOWS node, so on this platform a variant is always found.
    std::string text = "<?xml version=\"1.0\"?>\n<root>\n <array id=\"PARAMETERS\">\n" + Node("APPLICATION", application);
    if (developer) text += Node("DEVELOPER", *developer);
    text += " </array>\n <array id=\"VARIANTS\">\n";
    for (const std::string& variant : variants) text += variant;
    return text + " </array>\n</root>\n";
}

class Configuration : public ::testing::Test {
protected:
    void SetUp() override {
        OVI_ReleaseAllDatabases();
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
        // The descriptor being read into is the engine's own, zeroed above.
        ovEngine.active_descriptor = &ovEngine.engine_descriptor;
        ovEngine.developer_mode = false;
        ovLog.logging = false;
        ovLog.console = false;
        ovLog.verbose_level = 0;
        // Set to a known value, which FillsIdentityAndDefaults checks is left unchanged.
        ovLog.console_toggle_key = 49831;
        ovConfig.forced_width = ovConfig.forced_height = 0;
        ovConfig.exit_process = RecordExit;
        ovConfig.show_popup_dialog = RecordDialog;
        g_exit_codes.clear();
        g_dialogs.clear();
    }
    void TearDown() override {
        OVI_ResetConfiguration();
        ovConfig.exit_process = OVI_ExitProcess;
        ovConfig.show_popup_dialog = OVI_ShowPopupDialog;
        OVI_ReleaseAllDatabases();
        ovRender.implementation = nullptr;
        // The API table is rebuilt because choosing a renderer rebuilds it, and with it the fakes
        // installed in it.
        OVI_BuildEngineAPI(&ovEngine.api, true);
        ovEngine.developer_mode = false;
        ovLog.verbose_level = 0;
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
    }
    // Writes the files and reads the configuration from a fresh registry.
    void Read(const std::string& prog, const std::string& developer_xml = "") {
        // Releasing first drops anything parsed earlier; developer.xml is written only when text
        // for it is given.
        OVI_ReleaseAllDatabases();
        fakes.Write("res://prog.xml", prog);
        if (!developer_xml.empty()) fakes.Write("res://developer.xml", developer_xml);
        OVI_ReadConfiguration();
    }
    DataFakes fakes;
};

// The title comes from the WINDOWS variant's name rather than from the application's name.
// Libraries, supported resolutions and the sound and music packages fall back to defaults when
// prog.xml names none.
TEST_F(Configuration, FillsIdentityAndDefaults) {
    Read(ProgXml("program_id=\"space-race\" name=\"Space Race\" developer=\"Acme Inc\" version=\"1.2.3\" "
                 "reference_resolution=\"1280x720\" control_interfaces=\"KEYBOARD\" packages=\"data\"",
                 {Node("WINDOWS", "name=\"Space Race (PC)\""), Node("MAC", "name=\"Mac\"")}));
    const ovProgramDescriptor& descriptor = ovEngine.engine_descriptor;
    EXPECT_STREQ(descriptor.id, "space-race");
    EXPECT_STREQ(descriptor.title, "Space Race (PC)");
    EXPECT_STREQ(descriptor.developer_name, "Acme Inc");
    EXPECT_STREQ(descriptor.version, "1.2.3");
    EXPECT_EQ(descriptor.parameters.reference_width, 1280);
    EXPECT_EQ(descriptor.parameters.reference_height, 720);
    EXPECT_EQ(descriptor.parameters.minimum_frame_time, 0);
    EXPECT_STREQ(ovConfig.variant_name, "WINDOWS");
    EXPECT_STREQ(ovConfig.control_interfaces, "KEYBOARD");
    EXPECT_STREQ(ovConfig.packages, "data");
    EXPECT_STREQ(ovConfig.renderer_library, "ri_d3d8.dll");
    EXPECT_STREQ(ovConfig.sound_library, "si_tarn.dll");
    EXPECT_STREQ(ovConfig.supported_resolutions, "*");
    EXPECT_STREQ(ovConfig.sfx_package, "data-sfx-OGG_44100");
    EXPECT_STREQ(ovConfig.music_package, "data-music-OGG_44100");
    EXPECT_TRUE(fakes.LogContains("Supported resolutions: '*'."));
    EXPECT_EQ(ovLog.console_toggle_key, 49831);

    // Texts are cut to the descriptor's field sizes.
    Read(ProgXml("program_id=\"" + std::string(40, 'i') + "\" version=\"" + std::string(20, 'v') + "\""));
    // A 40-character id is cut to 31 characters and a 20-character version to 15.
    EXPECT_EQ(strlen(ovEngine.engine_descriptor.id), 31u);
    EXPECT_EQ(strlen(ovEngine.engine_descriptor.version), 15u);
}

// fps_limit sets minimum_frame_time as in the table. 60 gives 16 and 0 gives 500. -1 gives 1000.
// -2 and below, and nan, are ignored with a warning, leaving 0. 1e9 gives 0 without a warning.
// Values between -1 and -2 are clamped to 1000 with a warning.
TEST_F(Configuration, FrameLimits) {
    struct Case {
        const char* value;
        int32_t milliseconds;
        const char* warning;  // what the warning says happened, or null for none
    } cases[] = {
        {"60", 16, nullptr},       {"30", 31, nullptr},        {"0", 500, nullptr},  {"-1", 1000, nullptr},
        {"-2", 0, "ignored"},      {"-7", 0, "ignored"},       {"nan", 0, "ignored"}, {"1e9", 0, nullptr},
        {"-1.5", 1000, "clamped"}, {"-1.999", 1000, "clamped"}, {"-1.9999999999", 1000, "clamped"},
    };
    for (const Case& c : cases) {
        fakes.log_lines.clear();
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
        Read(ProgXml(std::string("fps_limit=\"") + c.value + "\""));
        EXPECT_EQ(ovEngine.engine_descriptor.parameters.minimum_frame_time, c.milliseconds) << c.value;
        // Every fps_limit warning starts with this prefix, so its presence means a warning was
        // logged; the line after it checks for the word that says what happened.
        const std::string said = "fps_limit '" + std::string(c.value) + "' ";
        EXPECT_EQ(fakes.LogContains(said), c.warning != nullptr) << c.value;
        if (c.warning) {
            EXPECT_TRUE(fakes.LogContains(said + c.warning)) << c.value;
        }
    }
}

// Only "true" and "1" turn developer_mode on; "yes" does not, while logging accepts "t". The
// verbose level is 1 for text containing WARNING and 3 for "SYSTEM", and 0 for "INFO SYSTEM" or
// unknown text. Developer mode appends DEVELOPER_MODE to the features and uses the STATIC sound
// library.
TEST_F(Configuration, DeveloperSwitches) {
    struct Case {
        std::string developer;
        bool developer_mode, logging, console;
        int32_t level;
    } cases[] = {
        {"developer_mode=\"true\"", true, false, false, 0},
        {"developer_mode=\"yes\"", false, false, false, 0},
        {"developer_mode=\"1\" logging=\"t\" console=\"0\"", true, true, false, 0},
        {"logging=\"false\" console=\"1\"", false, false, true, 0},
        {"logging_verbose_level=\"WARNING\"", false, false, false, 1},
        {"logging_verbose_level=\"ERROR and WARNING\"", false, false, false, 1},
        {"logging_verbose_level=\"SYSTEM\"", false, false, false, 3},
        {"logging_verbose_level=\"INFO SYSTEM\"", false, false, false, 0},
        {"logging_verbose_level=\"loud\"", false, false, false, 0},
    };
    for (const Case& c : cases) {
        ovEngine.developer_mode = ovLog.logging = ovLog.console = false;
        ovLog.verbose_level = 0;
        Read(ProgXml("features=\"AUTOSCALE\"", {Node("WINDOWS", "")}, &c.developer));
        EXPECT_EQ(ovEngine.developer_mode, c.developer_mode) << c.developer;
        EXPECT_EQ(ovLog.logging, c.logging) << c.developer;
        EXPECT_EQ(ovLog.console, c.console) << c.developer;
        EXPECT_EQ(ovLog.verbose_level, c.level) << c.developer;
        EXPECT_STREQ(ovConfig.application_features, c.developer_mode ? "AUTOSCALE,DEVELOPER_MODE" : "AUTOSCALE");
        EXPECT_STREQ(ovConfig.sound_library, c.developer_mode ? "STATIC" : "si_tarn.dll");
    }
}

// The DEVELOPER node in developer.xml replaces the one in prog.xml: prog.xml's console switch and
// features are not applied. A forced resolution sets the size and windowed mode and takes the
// place of the variant's resolution list. pak_folder gains a trailing slash and library names gain
// ".dll".
TEST_F(Configuration, DeveloperXmlOverridesProgXml) {
    std::string in_prog = "console=\"1\" features=\"FROM_PROG\"";
    std::string developer_xml = "<?xml version=\"1.0\"?>\n<root><array id=\"PARAMETERS\">" +
                                Node("DEVELOPER",
                                     "developer_mode=\"1\" features=\"SHOW_FPS\" force_resolution=\"1024x600\" "
                                     "pak_folder=\"paks\" developer_packages=\"dev-tools\" "
                                     "input_implementations=\"ii_pad\"") +
                                "</array></root>";
    Read(ProgXml("", {Node("WINDOWS", "resolutions=\"1920x1080\" sound_implementation=\"si_mix\"")}, &in_prog),
         developer_xml);
    EXPECT_TRUE(ovEngine.developer_mode);
    EXPECT_FALSE(ovLog.console);
    EXPECT_STREQ(ovConfig.application_features, "DEVELOPER_MODE,SHOW_FPS");
    EXPECT_EQ(ovEngine.engine_descriptor.parameters.width, 1024);
    EXPECT_EQ(ovEngine.engine_descriptor.parameters.height, 600);
    EXPECT_EQ(ovEngine.engine_descriptor.parameters.windowed, 1);
    EXPECT_EQ(ovConfig.forced_width, 1024);
    EXPECT_TRUE(ovConfig.resolution_forced);
    EXPECT_STREQ(ovConfig.supported_resolutions, "*");  // the variant's list is ignored
    EXPECT_STREQ(ovConfig.pak_folder, "paks/");
    EXPECT_STREQ(ovConfig.developer_packages, "dev-tools");
    EXPECT_STREQ(ovConfig.input_library, "ii_pad.dll");
    EXPECT_STREQ(ovConfig.sound_library, "si_mix.dll");
}

// Each side of force_resolution must be 1 to 16384 pixels, and a value with only one side is
// refused; a refused value is logged and leaves nothing forced.
TEST_F(Configuration, ImpossibleForcedResolutionsAreIgnoredWithAWarning) {
    struct Case {
        const char* value;
        bool forced;
    } cases[] = {{"100000x100000", false}, {"0x600", false}, {"-800x600", false}, {"800", false},
                 {"16385x100", false},     {"16384x16384", true}, {"1x1", true}};
    for (const Case& c : cases) {
        fakes.log_lines.clear();
        // Reset between cases so that a resolution forced by an earlier case does not carry over.
        OVI_ResetConfiguration();
        ovConfig.forced_width = ovConfig.forced_height = 0;
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
        Read(ProgXml(""), "<?xml version=\"1.0\"?>\n<root><array id=\"PARAMETERS\">" +
                              Node("DEVELOPER", std::string("force_resolution=\"") + c.value + "\"") + "</array></root>");
        EXPECT_EQ(ovConfig.resolution_forced, c.forced) << c.value;
        EXPECT_EQ(ovConfig.forced_width != 0, c.forced) << c.value;
        EXPECT_EQ(fakes.LogContains("developer.xml: force_resolution '" + std::string(c.value) +
                                    "' ignored: each side needs to be 1 to 16384 pixels."),
                  !c.forced)
            << c.value;
    }
}

// On WINDOWS the size-qualified "WINDOWS/LARGE" is chosen over plain "WINDOWS", but
// "WINDOWS/SMALL" is not. "WINDOWS_RT" does not match WINDOWS. force_variant selects another
// platform's variant. When nothing matches, the result is an ERROR popup and exit code -1.
TEST_F(Configuration, VariantChoiceAndMissingVariant) {
    struct Case {
        std::vector<std::string> variants;
        std::string developer;
        const char* chosen;  // null: no variant, exit -1
        std::string popup;
    } cases[] = {
        {{Node("WINDOWS", ""), Node("WINDOWS/LARGE", "")}, "", "WINDOWS/LARGE", ""},
        {{Node("WINDOWS/SMALL", ""), Node("WINDOWS", "")}, "", "WINDOWS", ""},
        {{Node("MAC", ""), Node("WINDOWS_RT", "")}, "", nullptr,
         "No build variant found for current platform id 'WINDOWS'.\n\nUse force_variant to use another platform for "
         "development purposes."},
        {{Node("MAC", ""), Node("WINDOWS/LARGE", "")}, "force_variant=\"MAC\"", "MAC", ""},
        {{Node("WINDOWS", "")}, "force_variant=\"IOS/SMALL\"", nullptr,
         "No build variant found for current platform id 'IOS/SMALL'."},
    };
    for (const Case& c : cases) {
        g_exit_codes.clear();
        fakes.popups.clear();
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
        Read(ProgXml("", c.variants, &c.developer));
        if (c.chosen) {
            EXPECT_TRUE(g_exit_codes.empty());
            EXPECT_STREQ(ovConfig.variant_name, c.chosen);
        } else {
            EXPECT_EQ(g_exit_codes, std::vector<int32_t>{-1});
            ASSERT_FALSE(fakes.popups.empty());
            EXPECT_EQ(fakes.popups.back().rfind(c.popup, 0), 0u) << fakes.popups.back();
            EXPECT_EQ(fakes.popup_levels.back(), OV_LOG_ERROR);
        }
        // A chosen variant read together with a DEVELOPER node leaves the program windowed.
        if (!c.developer.empty() && c.chosen) {
            EXPECT_EQ(ovEngine.engine_descriptor.parameters.windowed, 1);
        }
    }
}

// A renderer named by the variant is also loaded, so an implementation exists afterwards.
TEST_F(Configuration, VariantNamingARendererChoosesIt) {
    Read(ProgXml("", {Node("WINDOWS", "renderer_implementation=\"ri_d3d9\"")}));
    EXPECT_STREQ(ovConfig.renderer_library, "ri_d3d9.dll");
    EXPECT_NE(ovRender.implementation, nullptr);
}

TEST_F(Configuration, VariantKeys) {
    // A renderer is there already (choosing one rebuilds the API table and with it this test's fakes).
    static int renderer_stand_in;
    // Any non-null value here is enough for the reading to leave the renderer and the API table as
    // they are.
    ovRender.implementation = reinterpret_cast<RendererImplementation*>(&renderer_stand_in);
    std::string developer = "developer_mode=\"1\"";
    Read(ProgXml("locale=\"en\" features=\"A\"",
                 {Node("WINDOWS", "renderer_implementation=\"ri_d3d9\" input_implementation=\"ii_x\" locale=\"fi\" "
                                  "features=\"VARIANT_ONLY,HD\" addon_packages=\"extra\" gfx_packages=\"gfx-720,gfx-1080\" "
                                  "music_format=\"OGG_44100\" sound_fx_format=\"@open:WAV_22050\" program_library=\"x\""),
                  Node("WINDOWS", ""), Node("METRO", "")},
                 &developer));
    EXPECT_STREQ(ovConfig.renderer_library, "ri_d3d9.dll");
    // The singular input_implementation key is not read; the log points to the plural one.
    EXPECT_EQ(ovConfig.input_library, nullptr);
    EXPECT_TRUE(fakes.LogContains("In prog.xml parameter input_implementation is not in use: use input_implementations "
                                  "instead (note the s)."));
    // The variant's locale replaces the application's "en", both in ovConfig and in the
    // descriptor.
    EXPECT_STREQ(ovConfig.locale, "fi");
    EXPECT_STREQ(ovEngine.engine_descriptor.parameters.locale, "fi");
    EXPECT_STREQ(ovConfig.variant_features, "VARIANT_ONLY,HD");
    EXPECT_STREQ(ovConfig.addon_packages, "extra");
    EXPECT_STREQ(ovConfig.gfx_packages, "gfx-720,gfx-1080");
    EXPECT_STREQ(ovConfig.music_package, "data-music-OGG_44100");
    // The "@open:" prefix is removed from the sound effect format when the package name is built.
    EXPECT_STREQ(ovConfig.sfx_package, "data-sfx-WAV_22050");
    // The duplicate WINDOWS variant, the deprecated METRO id and each deprecated parameter are
    // each reported in a popup.
    for (const char* popup : {
             "There are multiple VARIANTS with id 'WINDOWS' in prog.xml. There can be only one.",
             "Deprecated variant id METRO found in prog.xml. Replace it with WINDOWS_RT.",
             "Deprecated parm 'program_library' in prog.xml. Remove it.",
             "Deprecated parm 'music_format' in prog.xml. Remove it.",
             "prog.xml:WINDOWS defines deprecated 'music_format' parameter 'OGG_44100'. Just remove it.\n\nThis platform "
             "always uses music format 'OGG_44100'.",
             "prog.xml:WINDOWS defines deprecated 'sound_fx_format' parameter '@open:WAV_22050' but the value differs "
             "from platform standard ('OGG_44100'). To fix the issue:\n1) Remove 'sound_fx_format' from prog.xml for "
             "this variant, and\n2) Add data-sfx-@open:WAV_22050 to addon_packages.",
         }) {
        EXPECT_TRUE(fakes.PopupContains(popup)) << popup;
    }
}

// locale "auto" takes the language from the platform in lower case; when no language is reported,
// "auto" is kept.
TEST_F(Configuration, LocaleAutoAsksForTheLanguage) {
    fakes.language = "FI";
    Read(ProgXml("locale=\"auto\""));
    EXPECT_STREQ(ovConfig.locale, "fi");
    fakes.language.clear();
    Read(ProgXml("locale=\"auto\""));
    EXPECT_STREQ(ovConfig.locale, "auto");
}

// No prog.xml was written, so the reader shows a dialog and keeps its defaults, and no exit
// happens.
TEST_F(Configuration, MissingProgXmlKeepsDefaults) {
    OVI_ReadConfiguration();
    EXPECT_EQ(g_dialogs, std::vector<std::string>{"Cannot find prog.xml. It should be located in res://."});
    EXPECT_STREQ(ovConfig.renderer_library, "ri_d3d8.dll");
    EXPECT_EQ(ovConfig.variant_name, nullptr);
    EXPECT_TRUE(g_exit_codes.empty());
}

// "@res" compares the current width and height. "==", "=" or no operator mean equality, and "*"
// matches any side. ">" and "<" log a warning, and in these cases the entry is still mounted.
// "@resolution" also matches the swapped orientation. "@feature" tests the variant features,
// "@open" always mounts, and ".pak" is removed from the name with a warning. A true second
// argument gives the "+!" prefix.
TEST_F(Configuration, PackageConditions) {
    struct Case {
        int32_t width, height;
        const char* list;
        std::vector<std::string> calls;
        const char* warning;
    } cases[] = {
        {1280, 720, "@res>=1280x720:data-hd", {"+!res://data-hd"}, nullptr},
        {1279, 720, "@res>=1280x720:data-hd", {}, nullptr},
        {1920, 1080, "@res>1280x720:data-hd", {"+!res://data-hd"}, "prog.xml: res comparison needs to be ==, >=, or <=. 'res>1280x720' is not supported."},
        {800, 600, "@res<=800x600:small,@res<1024x768:smaller", {"+!res://small", "+!res://smaller"}, "'res<1024x768' is not supported."},
        {1024, 768, "@res==1024x768:a1,@res=1024x768:a2,@res1024x768:a3,@res=1024x700:no", {"+!res://a1", "+!res://a2", "+!res://a3"}, nullptr},
        {1024, 768, "@res=*x768:wide,@res>=2000x*:no", {"+!res://wide"}, nullptr},
        {720, 1280, "@resolution=720x1280:data-tall", {"+!res://data-tall"}, nullptr},
        {1280, 720, "@resolution720x1280:data-tall", {"+!res://data-tall"}, nullptr},
        {1280, 800, "@resolution=720x1280:data-tall", {}, nullptr},
        {1, 1, "@feature=HD:hd,@feature=SD:sd,@open:always,@bogus:never,@open:x,x,plain", {"+!res://hd", "+!res://always", "+!res://plain"}, nullptr},
        {1, 1, "pack.pak,@open:other.pak", {"+!res://pack", "+!res://other"}, "Adding search path with .pak extension! Remove it from 'pack.pak'"},
    };
    // Only HD is set, so "@feature=HD" matches and "@feature=SD" does not.
    ovConfig.variant_features = strdup("HD");
    for (const Case& c : cases) {
        fakes.search_path_calls.clear();
        fakes.log_lines.clear();
        ovEngine.engine_descriptor.parameters.width = c.width;
        ovEngine.engine_descriptor.parameters.height = c.height;
        OVI_AddPackageList(c.list, true);
        EXPECT_EQ(fakes.search_path_calls, c.calls) << c.list;
        if (c.warning) {
            EXPECT_TRUE(fakes.LogContains(c.warning)) << c.list;
        }
    }
    // At most 32 entries; an entry too long for a text field counts as missing.
    std::string many;
    // Builds 40 entries, p0 to p39; only the first 32 are added, so the last one added is p31.
    for (int i = 0; i < 40; ++i) many += (i ? ",p" : "p") + std::to_string(i);
    fakes.search_path_calls.clear();
    OVI_AddPackageList(many.c_str(), false);
    EXPECT_EQ(fakes.search_path_calls.size(), 32u);
    EXPECT_EQ(fakes.search_path_calls.back(), "+res://p31");
    fakes.search_path_calls.clear();
    // The 600-character entry is skipped, and the entries on both sides of it are still added.
    OVI_AddPackageList(("ok1," + std::string(600, 'x') + ",ok2").c_str(), false);
    EXPECT_EQ(fakes.search_path_calls, (std::vector<std::string>{"+res://ok1", "+res://ok2"}));
}

// Every listed package is removed first, and then at most one is mounted, depending on the
// reference height and the current height. With reference 720, "gfx-720,gfx-1080" mounts gfx-1080
// at height 1080 and nothing at 720, and a tie between gfx-800 and gfx-1000 at 900 keeps gfx-800.
TEST_F(Configuration, GraphicsPackageChoice) {
    struct Case {
        const char* list;
        int32_t reference_height, height;
        const char* mounted;  // null: none
    } cases[] = {
        {"gfx-720,gfx-1080", 720, 1080, "+!res://gfx-1080"},
        {"gfx-720,gfx-1080", 720, 720, nullptr},
        {"gfx-480,gfx-1080", 720, 1000, "+!res://gfx-1080"},
        {"gfx-480,gfx-1080", 720, 900, nullptr},
        {"gfx_600,gfx-840", 720, 720, nullptr},
        {"gfx_600,gfx-840", 720, 600, "+!res://gfx_600"},
        {"gfx-800,gfx-1000", 720, 900, "+!res://gfx-800"},  // a tie keeps the earlier entry
        {"gfx-0,gfx-abc,1440", 720, 1440, "+!res://1440"},
    };
    for (const Case& c : cases) {
        fakes.search_path_calls.clear();
        // Each case gets its own heap copy, which is freed right after the call.
        ovConfig.gfx_packages = strdup(c.list);
        ovEngine.engine_descriptor.parameters.reference_height = c.reference_height;
        ovEngine.engine_descriptor.parameters.height = c.height;
        OVI_ChooseGraphicsPackage();
        free(ovConfig.gfx_packages);
        ovConfig.gfx_packages = nullptr;
        size_t removals = 0;
        for (const std::string& call : fakes.search_path_calls) removals += call[0] == '-';
        // One removal for each entry in the list, whatever ends up mounted.
        EXPECT_EQ(removals, static_cast<size_t>(OVI_TextFieldCount(c.list, ','))) << c.list;
        if (c.mounted) {
            EXPECT_EQ(fakes.search_path_calls.back(), c.mounted) << c.list;
        } else {
            EXPECT_EQ(fakes.search_path_calls.back()[0], '-') << c.list;
        }
    }
}

TEST_F(Configuration, MountingOrder) {
    std::string developer = "developer_mode=\"1\" developer_packages=\"dev\"";
    Read(ProgXml("packages=\"base,@open:more\"",
                 {Node("WINDOWS", "addon_packages=\"addon\" gfx_packages=\"gfx-1080\" reference_resolution=\"1280x720\"")},
                 &developer));
    ovEngine.engine_descriptor.parameters.height = 1080;
    fakes.search_path_calls.clear();
    // The first pass mounts the packages and the addons, then removes the addon again.
    OVI_FirstPackagePass();
    EXPECT_EQ(fakes.search_path_calls,
              (std::vector<std::string>{"+!res://base", "+!res://more", "+!res://addon", "-res://addon"}));
    fakes.search_path_calls.clear();
    OVI_AddPackages();
    EXPECT_EQ(fakes.search_path_calls,
              (std::vector<std::string>{"+!res://base", "+!res://more", "+!res://addon", "+!res://data-sfx-OGG_44100",
                                        "+!res://data-music-OGG_44100", "+res://dev", "-res://gfx-1080",
                                        "+!res://gfx-1080", "+!res://"}));
    EXPECT_TRUE(fakes.LogContains("3:Adding packages..."));
}

// A name matches only as a whole token separated by commas, semicolons or spaces, so a prefix or
// suffix of a longer token does not match. An empty or null name or list never matches.
TEST_F(Configuration, FeatureTokens) {
    struct Case {
        const char* features;
        const char* name;
        bool present;
    } cases[] = {
        {"AUTOSCALE", "AUTOSCALE", true},      {"A,AUTOSCALE;B", "AUTOSCALE", true}, {"X AUTOSCALE", "AUTOSCALE", true},
        {"NO_AUTOSCALE", "AUTOSCALE", false},  {"AUTOSCALE2", "AUTOSCALE", false},   {"AUTOSCALE_X,AUTOSCALE", "AUTOSCALE", true},
        {"A", "", false},                      {"A", nullptr, false},                {nullptr, "A", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OVI_IsFeatureOf(c.features, c.name), c.present) << (c.features ? c.features : "(null)");
    }
    // OV_HasFeature looks in both the application features and the variant features.
    Read(ProgXml("features=\"APP_ONE\"", {Node("WINDOWS", "features=\"VAR_ONE;VAR_TWO\"")}));
    EXPECT_TRUE(OV_HasFeature("APP_ONE"));
    EXPECT_TRUE(OV_HasFeature("VAR_TWO"));
    EXPECT_FALSE(OV_HasFeature("VAR"));
}

// The variant's value wins over the application's. A variant that no longer exists is reported in
// a popup, and the application's value is still answered.
TEST_F(Configuration, ProductValues) {
    Read(ProgXml("name=\"App\" store_url=\"https://app\" both=\"app\"", {Node("WINDOWS", "both=\"variant\"")}));
    EXPECT_STREQ(OV_GetProductValue("both"), "variant");
    EXPECT_STREQ(OV_GetProductValue("store_url"), "https://app");
    EXPECT_EQ(OV_GetProductValue("absent"), nullptr);
    EXPECT_EQ(OV_GetProductValue(nullptr), nullptr);
    EXPECT_TRUE(fakes.popups.empty());
    free(ovConfig.variant_name);
    ovConfig.variant_name = strdup("GONE");
    EXPECT_STREQ(OV_GetProductValue("store_url"), "https://app");
    EXPECT_EQ(fakes.popups.back(), "Missing platform variant 'GONE' in 'res://prog.xml'.");
}

// Manifests come from the application list and then the variant list. The missing one, the empty
// one and the repeated manifest-a are not counted, which leaves 2. A name without an extension
// finds a node with any extension, but a wrong explicit extension, or a dot inside a folder name,
// finds nothing.
TEST_F(Configuration, ManifestsAndResourceNodes) {
    std::string manifest = "<?xml version=\"1.0\"?>\n<root><array id=\"images\">" + Node("ui/button.png", "w=\"10\"") +
                           Node("ui/icon", "w=\"1\"") + Node("fx/flash.bms", "") + "</array></root>";
    fakes.Write("res://manifest-a.xml", manifest);
    fakes.Write("res://manifest-b.xml", "<?xml version=\"1.0\"?>\n<root><array id=\"more\">" + Node("ui/button.png", "w=\"99\"") +
                                            Node("logo.jpg", "") + "</array></root>");
    fakes.Write("res://manifest-empty.xml", "<?xml version=\"1.0\"?>\n<root></root>");
    Read(ProgXml("manifest=\"manifest-a.xml,manifest-missing.xml,manifest-empty.xml\"",
                 {Node("WINDOWS", "manifest=\"manifest-b.xml,manifest-a.xml\"")}));
    EXPECT_EQ(ovConfig.manifest_count, 2);
    EXPECT_TRUE(fakes.LogContains("Added manifest 'res://manifest-a.xml'."));
    struct Case {
        const char* name;
        const char* found;  // node id, or null
    } cases[] = {
        {"ui/button", "ui/button.png"}, {"ui/button.png", "ui/button.png"}, {"ui/button.jpg", nullptr},
        {"ui/icon", "ui/icon"},         {"logo", "logo.jpg"},               {"fx/flash", "fx/flash.bms"},
        {"missing", nullptr},           {"dir.v2/file", nullptr},
    };
    for (const Case& c : cases) {
        ovDataNode* node = OVI_FindResourceNode(c.name);
        if (!c.found) {
            EXPECT_EQ(node, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_STREQ(node->id, c.found);
    }
    // manifest-a is registered first, so its w=10 wins over the 99 from manifest-b.
    EXPECT_STREQ(OVI_GetParameter(OVI_FindResourceNode("ui/button"), "w"), "10");  // registration order
}

// Reported are nodes with the same id in one array, shown as 'null' for an array without an id,
// and duplicate parameters within one node.
TEST_F(Configuration, DuplicateCheckOfDeveloperMode) {
    Read("<?xml version=\"1.0\"?>\n<root><array id=\"VARIANTS\">" + Node("WINDOWS", "a=\"1\" a=\"2\"") + Node("WINDOWS", "") +
         "</array><array>" + Node("x", "") + Node("x", "") + "</array></root>");
    fakes.popups.clear();
    OVI_CheckConfigurationDuplicates();
    EXPECT_TRUE(fakes.PopupContains("Array 'VARIANTS' contains two nodes with id 'WINDOWS'."));
    EXPECT_TRUE(fakes.PopupContains("Array 'null' contains two nodes with id 'x'."));
    EXPECT_TRUE(fakes.PopupContains("Node 'WINDOWS' contains duplicate parameters with id 'a'."));

    // 600 nodes with one id and one node with 500 equal parameters: each name is reported once.
    std::string nodes, attributes;
    for (int i = 0; i < 600; ++i) nodes += Node("same", "");
    for (int i = 0; i < 500; ++i) attributes += " p=\"" + std::to_string(i) + "\"";
    Read("<?xml version=\"1.0\"?>\n<root><array id=\"A\">" + nodes + Node("many", attributes) + "</array></root>");
    fakes.popups.clear();
    OVI_CheckConfigurationDuplicates();
    // Even 600 equal ids and 500 equal parameters each give exactly one popup per name.
    EXPECT_EQ(fakes.popups, (std::vector<std::string>{"Array 'A' contains two nodes with id 'same'.",
                                                       "Node 'many' contains duplicate parameters with id 'p'."}));
}

// An unreadable prog.xml gives one ERROR dialog that begins with the reader's reason, just as a
// missing file does, and no exit; the first case, with bytes before the XML, still reads.
TEST_F(Configuration, DamagedProgXmlIsReportedLikeAMissingOne) {
    struct Case {
        std::string prog;
        const char* dialog;  // the start of the ERROR popup, or null when the file reads
    } cases[] = {
        {"\xEF\xBB\xBF" + ProgXml("program_id=\"bom\""), nullptr},
        {ProgXml("program_id=\"cut\"").substr(0, 90), "Cannot read prog.xml in res://: DataManager: "},
        {"\xFF\xFE<\x00?\x00x\x00m\x00l", "Cannot read prog.xml in res://: First non-whitespace char"},
        {std::string("\x7f\x45\x4c\x46garbage"), "Cannot read prog.xml in res://: First non-whitespace char"},
        {"<?xml?><root><array id=\"PARAMETERS\"><node id=\"APPLICATION\" program_id=\"" + std::string(20000, 'x') + "\"/>"
         "</array></root>", "Cannot read prog.xml in res://: "},
        {"<?xml?><root><array><array><array></array></array></array></root>", "Cannot read prog.xml in res://: DataManager: array nested"},
    };
    for (const Case& c : cases) {
        g_dialogs.clear();
        memset(&ovEngine.engine_descriptor, 0, sizeof ovEngine.engine_descriptor);
        Read(c.prog);
        if (!c.dialog) {
            EXPECT_TRUE(g_dialogs.empty()) << c.prog;
            EXPECT_STREQ(ovEngine.engine_descriptor.id, "bom");
            continue;
        }
        ASSERT_EQ(g_dialogs.size(), 1u) << c.prog;
        EXPECT_EQ(g_dialogs[0].rfind(c.dialog, 0), 0u) << g_dialogs[0];
        EXPECT_TRUE(g_exit_codes.empty());
    }
}

// Platform codes 0 and 20 both name UNKNOWN. Parsing ignores a size suffix, is case-sensitive
// ("windows" gives 0) and gives 0 for empty text. The standard music and sound effect formats are
// looked up by platform code, and code 20 gives UNKNOWN.
TEST(ConfigurationTables, PlatformsSizeClassesAndFormats) {
    EXPECT_STREQ(OVI_PlatformName(1), "WINDOWS");
    EXPECT_STREQ(OVI_PlatformName(19), "ANDROID_TV");
    EXPECT_STREQ(OVI_PlatformName(20), "UNKNOWN");
    EXPECT_STREQ(OVI_PlatformName(0), "UNKNOWN");
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {{"WINDOWS_RT", 13}, {"WINDOWS_PHONE/LARGE", 14}, {"WINDOWS/LARGE", 1}, {"ANDROID_TV", 19},
                 {"ANDROID/SMALL", 5}, {"PS_VITA", 10}, {"PS4", 11}, {"windows", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(OVI_ParsePlatform(c.text), c.code) << c.text;
    EXPECT_EQ(OVI_ParseScreenSizeClass("LARGE"), 2);
    EXPECT_EQ(OVI_ParseScreenSizeClass("HUGE"), 3);
    EXPECT_STREQ(OVI_StandardMusicFormat(10), "OGG_44100");
    EXPECT_STREQ(OVI_StandardSoundEffectFormat(10), "WAV_22050_MONO");
    EXPECT_STREQ(OVI_StandardMusicFormat(4), "MP3_22050_STEREO");
    EXPECT_STREQ(OVI_StandardSoundEffectFormat(3), "WAV_22050");
    EXPECT_STREQ(OVI_StandardSoundEffectFormat(15), "MP3_44100");
    EXPECT_STREQ(OVI_StandardSoundEffectFormat(19), "WAV_22050_MONO");
    EXPECT_STREQ(OVI_StandardMusicFormat(20), "UNKNOWN");
}

}  // namespace

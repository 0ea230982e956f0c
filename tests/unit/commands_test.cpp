// The string command interface: which handler answers, each command group, and hostile arguments
// over every command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/automation.h"
#include "config/config.h"
#include "core/commands.h"
#include "core/system_info.h"
#include "fs/fs.h"
#include "input/controls.h"
#include "input/input_imp.h"
#include "log_capture.h"
#include "base/engine.h"
#include "platform/host/desktop_host.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "render/view.h"

namespace {

// Records every command it is asked. It answers "Probe", "PlatformInfo" and "SetOverlayZoom" and
// returns null for anything else, which lets the dispatcher try the next handler.
class AnsweringRenderer : public RendImpRecording {
public:
    const char* HandleCommand(const char* command, const char* argument) override {
        asked.push_back(command);
        // It answers PlatformInfo too, so that the test can show the engine's own handler answers
        // before this one does.
        if (strcmp(command, "Probe") == 0 || strcmp(command, "PlatformInfo") == 0) return "renderer";
        if (strcmp(command, "SetOverlayZoom") == 0) return "renderer-zoom";
        (void)argument;
        return nullptr;
    }
    std::vector<std::string> asked;
};

// An input back-end whose lifecycle methods do nothing. It answers "Probe", which the renderer
// also answers, to show the order of handlers, and "PadOnly", which only input answers.
class AnsweringInput : public InputImp {
public:
    bool IsAvailable() override { return true; }
    const char* GetName() override { return "answering"; }
    bool Initialize(ovEngineContext*) override { return true; }
    void Shutdown() override {}
    void SetActive(bool) override {}
    void Update() override {}
    void EndFrame() override {}
    const char* HandleCommand(const char* command, const char*) override {
        if (strcmp(command, "Probe") == 0 || strcmp(command, "PadOnly") == 0) return "input";
        return nullptr;
    }
};

// A function-local static that collects every event posted through ov->PostEvent during a test;
// SetUp empties it.
std::vector<ovEvent>& PostedEvents() {
    static std::vector<ovEvent> events;
    return events;
}
// Stores a copy of the event, so the checks do not depend on the pointer once the call has
// returned.
void OV_CALL RecordEvent(const ovEvent* event) { PostedEvents().push_back(*event); }

// An image file of a chosen size for the alert's size check.
int32_t g_image_size = 0;
// Only "shot.png" opens. The handle is the address of a static that these functions never
// dereference; it is only a non-null value.
ovFileHandle* OV_CALL OpenImage(const char* name, const char*) {
    static int token;
    return strcmp(name, "shot.png") == 0 ? reinterpret_cast<ovFileHandle*>(&token) : nullptr;
}
void OV_CALL CloseImage(ovFileHandle*) {}
bool OV_CALL SeekImage(ovFileHandle*, int32_t, int32_t) { return true; }
// The file size the alert check sees is whatever the test put into g_image_size.
int32_t OV_CALL TellImage(ovFileHandle*) { return g_image_size; }

// Passes null through; otherwise the strdup copy is heap memory that TearDown releases with free.
char* Copy(const char* text) { return text ? strdup(text) : nullptr; }

class CommandTest : public ::testing::Test {
protected:
    // Saves the whole API table and points logging, popups and event posting into the capture
    // helpers. It also saves each piece of engine state the tests change, so that TearDown can put
    // it back.
    void SetUp() override {
        saved_api_ = *ov;
        ov->Log = log_capture::CaptureLog;
        ov->LogLevel = log_capture::CaptureLevel;
        ov->ShowPopup = log_capture::CaptureLevel;
        ov->PostEvent = RecordEvent;
        log_capture::CapturedLines().clear();
        PostedEvents().clear();
        // Each test starts from a default-constructed desktop host, so no test sees dialog paths,
        // clipboard text or opened links left by another.
        OVI_HostDesktop() = ovHostDesktop();
        saved_automation_ = OVI_Automation();
        ovAutomationSettings unattended = saved_automation_;
        unattended.enabled = true;  // the "Edit Value" dialog logs and answers OK
        OVI_SetAutomation(unattended);
        OVI_FillSystemInfo();
        saved_developer_ = ovEngine.developer_mode;
        saved_command_line_ = ovEngine.command_line;
        saved_renderer_ = ovRender.implementation;
        saved_ready_ = ovRender.ready;
        saved_inputs_ = ovInput.count;
        saved_program_folder_ = ovEngine.program_folder;
        // Each native folder is copied as text, so TearDown can restore it even after a test has
        // switched folders.
        for (int32_t i = 0; i < OV_NATIVE_FOLDER_COUNT; ++i) saved_folders_.push_back(OVI_NativeFolder(i));
    }
    // Restores what SetUp saved. It also frees the config strings that the tests set with Copy or
    // strdup, and sets them back to null so that the next test does not free them a second time.
    void TearDown() override {
        *ov = saved_api_;
        OVI_SetAutomation(saved_automation_);
        ovEngine.developer_mode = saved_developer_;
        ovEngine.command_line = saved_command_line_;
        ovRender.implementation = saved_renderer_;
        ovRender.ready = saved_ready_;
        ovInput.count = saved_inputs_;
        // program_folder is a fixed char array, so it is restored with a bounded snprintf.
        snprintf(ovEngine.program_folder, sizeof ovEngine.program_folder, "%s", saved_program_folder_.c_str());
        for (int32_t i = 0; i < OV_NATIVE_FOLDER_COUNT; ++i) OVI_SetNativeFolder(i, saved_folders_[i].c_str());
        free(ovConfig.forced_variant);
        ovConfig.forced_variant = nullptr;
        free(ovConfig.application_features);
        free(ovConfig.variant_features);
        ovConfig.application_features = ovConfig.variant_features = nullptr;
    }
    // Turns a null answer into "(null)", so null and text answers can be compared with EXPECT_EQ.
    static std::string Text(const char* result) { return result ? result : "(null)"; }
    // True when any captured log line contains the text as a substring.
    static bool Logged(const std::string& text) {
        for (const std::string& line : log_capture::CapturedLines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    ovEngineAPI saved_api_{};
    ovAutomationSettings saved_automation_{};
    bool saved_developer_ = false;
    char* saved_command_line_ = nullptr;
    RendererImplementation* saved_renderer_ = nullptr;
    bool saved_ready_ = false;
    int32_t saved_inputs_ = 0;
    std::string saved_program_folder_;
    std::vector<std::string> saved_folders_;
};

TEST_F(CommandTest, HandlersAnswerInOrderAndTheFirstTextWins) {
    AnsweringRenderer renderer;
    AnsweringInput input;
    ovRender.implementation = &renderer;
    ovRender.ready = true;
    InputImp* saved_input = ovInput.implementations[0];
    ovInput.implementations[0] = &input;
    ovInput.count = 1;

    EXPECT_EQ(Text(OV_Command("Probe", nullptr)), "renderer");              // renderer before input
    EXPECT_EQ(Text(OV_Command("PadOnly", nullptr)), "input");               // then the input back-ends
    EXPECT_EQ(Text(OV_Command("PlatformInfo", "DeviceModel")), "PC");       // engine before renderer
    EXPECT_EQ(Text(OV_Command("SetOverlayZoom", "1")), "renderer-zoom");    // a null answer goes on
    EXPECT_EQ(Text(OV_Command("Unknown", "x")), "(null)");
    // For the "Renderer" command, current_eye 0, 1 and 2 give "Mono", "Left" and "Right".
    struct Case {
        int32_t eye;
        const char* argument;
        const char* expected;
    } renderer_cases[] = {{0, "EyeMode", "Mono"},       {1, "EyeMode", "Left"},
                          {2, "EyeMode", "Right"},      {0, "MaximumTextureSize", "8192"},
                          {0, "SupportedResolutions", "640x480"}};
    for (const Case& c : renderer_cases) {
        ovRender.current_eye = c.eye;
        EXPECT_EQ(Text(OV_Command("Renderer", c.argument)), c.expected) << c.argument << " " << c.eye;
    }
    // current_eye is reset here because TearDown does not restore it.
    ovRender.current_eye = 0;
    renderer.asked.clear();
    EXPECT_EQ(OV_Command(nullptr, "Probe"), nullptr);                       // no handler sees a null command
    EXPECT_TRUE(renderer.asked.empty());

    ovRender.ready = false;  // without a ready renderer neither back-end is asked
    EXPECT_EQ(OV_Command("Probe", nullptr), nullptr);
    EXPECT_EQ(OV_Command("PadOnly", nullptr), nullptr);
    // The swapped input slot is put back here, since TearDown restores only the input count.
    ovInput.implementations[0] = saved_input;
}

// forced_variant takes the place of the real platform for these answers. "ANDROID" with no size
// gives LARGE, while "ANDROID/HUGE" gives SMALL. The removed OSMajor key answers null and logs
// why.
TEST_F(CommandTest, PlatformAndProgramInformation) {
    ovConfig.application_features = Copy("X,Y");
    ovConfig.variant_features = Copy("Z");
    struct Case {
        const char* forced_variant;
        const char* command;
        const char* argument;
        const char* expected;
    } cases[] = {
        {nullptr, "SystemInfo", nullptr, "DEPRECATED"},
        {nullptr, "PlatformInfo", "DeviceModel", "PC"},
        {nullptr, "PlatformInfo", "PlatformId", "WINDOWS"},
        {nullptr, "PlatformInfo", "ScreenSizeId", "LARGE"},
        {"IOS/MEDIUM", "PlatformInfo", "PlatformId", "IOS"},
        {"IOS/MEDIUM", "PlatformInfo", "ScreenSizeId", "MEDIUM"},
        {"ANDROID", "PlatformInfo", "ScreenSizeId", "LARGE"},
        {"ANDROID/HUGE", "PlatformInfo", "ScreenSizeId", "SMALL"},
        {nullptr, "PlatformInfo", "OSMajor", "(null)"},
        {nullptr, "ProgramInfo", "Features", "X,Y,Z"},
        {nullptr, "GetRegion", nullptr, "US"},
        {nullptr, "GetUserName", nullptr, "player"},
        {nullptr, "GetOverlayZoom", nullptr, "1"},
    };
    for (const Case& c : cases) {
        free(ovConfig.forced_variant);
        // The previous case's string is freed before it is replaced; Copy(nullptr) leaves the
        // variant unforced.
        ovConfig.forced_variant = Copy(c.forced_variant);
        EXPECT_EQ(Text(OV_Command(c.command, c.argument)), c.expected)
            << c.command << " " << (c.argument ? c.argument : "") << " with " << (c.forced_variant ? c.forced_variant : "-");
    }
    EXPECT_TRUE(Logged("PlatformInfo.OSMajor is removed."));
    free(ovConfig.application_features);
    ovConfig.application_features = nullptr;
    EXPECT_EQ(Text(OV_Command("ProgramInfo", "Features")), "Z");  // no "," without a first part

    // The UniqueId answer comes from the filled system info, so it has to be filled again after
    // adapter_id changes.
    OVI_FillSystemInfo();
    std::string id = Text(OV_Command("PlatformInfo", "UniqueId"));
    EXPECT_EQ(id.rfind("TIME", 0), 0u) << id;  // no adapter: the time form
    OVI_HostDesktop().adapter_id = "00a1b2c3d4e5f6\n";
    OVI_FillSystemInfo();
    EXPECT_EQ(Text(OV_Command("PlatformInfo", "UniqueId")), "00a1b2c3d4e5f6\n");
    EXPECT_EQ(Text(OV_Command("PlatformInfo", "OS")).rfind("Windows ", 0), 0u);

    // The date is 10 characters, and the 16-character time stamp begins with that same date.
    std::string date = Text(OV_Command("GetDate", nullptr));
    std::string stamp = Text(OV_Command("GetTimeStamp", nullptr));
    EXPECT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(stamp.substr(0, 10), date);
    EXPECT_EQ(stamp.size(), 16u) << stamp;
}

// Any recognised language word on the command line selects its code; a line without one, or an
// empty line, answers null.
TEST_F(CommandTest, LanguageFromTheCommandLine) {
    struct Case {
        const char* command_line;
        const char* expected;
    } cases[] = {
        {"game.exe German", "de"},
        {"game.exe -lang Spanish English", "en"},  // list order, not command-line order
        {"Portuguese", "pt"},
        {"Mandarin Chinese", "mdr"},
        {"game.exe -windowed", "(null)"},
        {"", "(null)"},
    };
    for (const Case& c : cases) {
        ovEngine.command_line = const_cast<char*>(c.command_line);
        EXPECT_EQ(Text(OV_Command("GetLanguage", nullptr)), c.expected) << c.command_line;
    }
}

// Clipboard text of up to 1022 characters is kept whole; 1023 characters read back as empty text.
TEST_F(CommandTest, ClipboardCursorAndMouseDelta) {
    OV_Command("Clipboard_SetText", "copied text");
    EXPECT_EQ(Text(OV_Command("Clipboard_GetText", nullptr)), "copied text");
    std::string longest(1022, 'a'), too_long(1023, 'b');
    OV_Command("Clipboard_SetText", longest.c_str());
    EXPECT_EQ(Text(OV_Command("Clipboard_GetText", nullptr)), longest);
    OV_Command("Clipboard_SetText", too_long.c_str());
    EXPECT_EQ(Text(OV_Command("Clipboard_GetText", nullptr)), "");

    struct Case {
        const char* argument;
        bool confined;
    } cases[] = {{"1", true}, {"TRUE", true}, {"True", true}, {"0", false}, {nullptr, false}, {"truex", false}};
    for (const Case& c : cases) {
        OVI_HostDesktop().cursor_confined = !c.confined;
        OV_Command("ClipCursor", c.argument);
        EXPECT_EQ(OVI_HostDesktop().cursor_confined, c.confined) << (c.argument ? c.argument : "(null)");
    }

    // ReadMouseDelta copies the host's mouse deltas into the control states.
    OVI_HostDesktop().mouse_delta_x = -7;
    OVI_HostDesktop().mouse_delta_y = 12;
    OV_Command("ReadMouseDelta", nullptr);
    EXPECT_EQ(OVI_ControlState(OV_MOUSE_DELTA_X), -7);
    EXPECT_EQ(OVI_ControlState(OV_MOUSE_DELTA_Y), 12);
}

// Only text with a URL scheme is handed to the shell; paths, file URLs, bare names and null are
// refused. OpenURL answers "OK" when it opens, ComposeMail answers null even when it opens, and
// ComposeMail accepts only mailto links.
TEST_F(CommandTest, ShellOpensOnlyLinks) {
    struct Case {
        const char* command;
        const char* argument;
        bool opened;
        const char* result;
    } cases[] = {
        {"OpenURL", "https://example.org/page?q=1", true, "OK"},
        {"IPHONE_OpenURL", "steam://store/1", true, "OK"},
        {"OpenURL", "C:\\Windows\\system32\\calc.exe", false, "(null)"},
        {"OpenURL", "file:///C:/secret.txt", false, "(null)"},
        {"OpenURL", "notes.txt", false, "(null)"},
        {"OpenURL", nullptr, false, "(null)"},
        {"ComposeMail", "mailto:help@example.org?subject=Hi", true, "(null)"},
        {"ComposeMail", "https://example.org", false, "(null)"},
    };
    for (const Case& c : cases) {
        OVI_HostDesktop().opened.clear();
        EXPECT_EQ(Text(OV_Command(c.command, c.argument)), c.result) << c.command << " " << Text(c.argument);
        EXPECT_EQ(OVI_HostDesktop().opened.size(), c.opened ? 1u : 0u) << Text(c.argument);
    }
    // The log records what the shell call returned.
    EXPECT_TRUE(Logged("ShellExecute open 'https://example.org/page?q=1' returned 2a"));
}

// Backslashes become slashes, and ".." removes the previous component but never climbs above the
// root. For example, "C:\a\..\..\..\..\b.sav" becomes "C:/b.sav" and "..\.." becomes empty. A
// leading "//" is kept, and "..b" is an ordinary name, not a parent reference.
TEST_F(CommandTest, DialogPathsAreNormalisedWithinTheirRoot) {
    struct Case {
        const char* chosen;
        const char* expected;
    } cases[] = {
        {"C:\\Games\\saves\\..\\slot.sav", "C:/Games/slot.sav"},
        {"C:\\a\\..\\..\\..\\..\\b.sav", "C:/b.sav"},
        {"/home/../../../x", "/x"},
        {"/a/b/c/../../d", "/a/d"},
        {"..\\..", ""},
        {"//server/share/../f", "//server/f"},
        {"/a/..b/c", "/a/..b/c"},
    };
    for (const Case& c : cases) {
        char path[512];
        snprintf(path, sizeof path, "%s", c.chosen);
        OVI_NormaliseDialogPath(path);
        EXPECT_STREQ(path, c.expected) << c.chosen;
    }

    OVI_SetNativeFolder(OV_FOLDER_USER, "/home/player/saves");
    OVI_HostDesktop().dialog_path = "\\home\\player\\saves\\old\\..\\slot1.sav";
    ovEngine.developer_mode = true;
    // Sets a key state before the dialog opens so that the check below can see it released.
    ov->SetKeyState(65, 3);
    EXPECT_EQ(Text(OV_Command("SaveFileDialog", "Saves (*.sav)")), "user://slot1.sav");
    EXPECT_EQ(OVI_ControlState(65), 0);  // the keys held when the dialog opened are let go
    EXPECT_FALSE(OVI_HostDesktop().last_dialog_open);
    EXPECT_EQ(OVI_HostDesktop().last_filter, "Saves (*.sav)");
    OV_Command("OpenFileDialog", "*.sav");
    EXPECT_TRUE(OVI_HostDesktop().last_dialog_open);
    EXPECT_EQ(OV_Command("OpenFileDialog", nullptr), nullptr);  // the filter is required
    OVI_HostDesktop().dialog_answers = false;
    EXPECT_EQ(OV_Command("OpenFileDialog", "*.sav"), nullptr);  // cancelled
    OVI_HostDesktop().dialog_answers = true;
    OVI_HostDesktop().dialog_path = "/elsewhere/slot1.sav";
    EXPECT_EQ(OV_Command("OpenFileDialog", "*.sav"), nullptr);  // no static path outside the folders
}

// Quote, backslash, newline, tab, carriage return and backspace are each written as a backslash
// sequence. 600 quotes would need 1200 characters; the result stops at 255 whole two-character
// escapes, 510 characters.
TEST_F(CommandTest, EditValueEscapesAndBoundsItsText) {
    EXPECT_EQ(Text(OV_Command("EditValue Name", "a\"b\\c\nd\te\r\b")), "a\\\"b\\\\c\\nd\\te\\r\\b");
    EXPECT_EQ(Text(OV_Command("EditValue", nullptr)), "<insert text here>");
    EXPECT_TRUE(Logged("[EDIT VALUE] EditValue Name:"));
    std::string quotes(600, '"');
    std::string edited = Text(OV_Command("EditValue", quotes.c_str()));
    EXPECT_EQ(edited.size(), 510u);  // whole escapes only, within 511 characters
    EXPECT_EQ(edited.substr(0, 4), "\\\"\\\"");
}

// A null or empty name, "..", anything with a slash, a backslash or a drive colon, and an absolute
// path are each refused, and program_folder is left unchanged. A plain name is taken, and when a
// user folder is known it then contains "/Second Game".
TEST_F(CommandTest, SwitchProgramBasePathRefusesFoldersThatLeaveTheUserFolder) {
    const char* refused[] = {nullptr, "", "..", "a/../b", "saves/other", "saves\\other", "C:other", "/abs"};
    for (const char* folder : refused) {
        log_capture::CapturedLines().clear();
        OV_Command("SwitchProgramBasePath", folder);
        EXPECT_EQ(std::string(ovEngine.program_folder), saved_program_folder_) << Text(folder);
        EXPECT_TRUE(Logged("SwitchProgramBasePath new path parameter invalid.")) << Text(folder);
    }
    OV_Command("SwitchProgramBasePath", "Second Game");
    EXPECT_STREQ(ovEngine.program_folder, "Second Game");
    std::string user = OVI_NativeFolder(OV_FOLDER_USER);
    if (!user.empty()) {
        EXPECT_NE(user.find("/Second Game"), std::string::npos) << user;
    }

    // SwitchUserDataPath sets the user folder to exactly the path given.
    OV_Command("SwitchUserDataPath", "/tmp/orvek-user");
    EXPECT_STREQ(OVI_NativeFolder(OV_FOLDER_USER), "/tmp/orvek-user");
}

// With developer mode off, the test commands answer null and raise no alert. With it on, they
// answer and post their events.
TEST_F(CommandTest, TestCommandsNeedDeveloperModeAndFillMissingFields) {
    ovEngine.developer_mode = false;
    EXPECT_EQ(OV_Command("Facebook_IsAvailable", nullptr), nullptr);
    int alerts = OVI_GameAlertCount();
    OV_Command("GameCustomDialogSend", "name;detail");
    EXPECT_EQ(OVI_GameAlertCount(), alerts);

    ovEngine.developer_mode = true;
    EXPECT_EQ(Text(OV_Command("Twitter_IsAvailable", nullptr)), "YES");
    // A two-field argument, null and a five-field argument each post one SEND_OK event; missing
    // fields come out as empty text.
    const char* arguments[] = {"name;detail", nullptr, "a;b;c;d;e"};
    for (const char* argument : arguments) {
        PostedEvents().clear();
        log_capture::CapturedLines().clear();
        EXPECT_EQ(OV_Command("GameCustomDialogSend", argument), nullptr);
        ASSERT_EQ(PostedEvents().size(), 1u);
        EXPECT_EQ(PostedEvents()[0].word[0], 63);
        EXPECT_STREQ(reinterpret_cast<const char*>(PostedEvents()[0].word[1]), "SEND_OK");
    }
    // For "a;b;c;d;e" the fields go in the order name, detail, message, image, and the fifth field
    // is not used.
    EXPECT_TRUE(Logged("User message: 'c'\nData name: 'a'\nData detail: 'b'\nImage file name: 'd'"));
    OV_Command("GameCustomDialogSend", "name;detail");
    EXPECT_TRUE(Logged("User message: ''\nData name: 'name'\nData detail: 'detail'\nImage file name: ''"));

    ov->OpenFile = OpenImage;
    ov->CloseFile = CloseImage;
    ov->SeekFile = SeekImage;
    ov->TellFile = TellImage;
    // An image of 161792 bytes passes the size check; one byte more logs the "max 160KB" warning.
    for (int32_t size : {161792, 161793}) {
        g_image_size = size;
        log_capture::CapturedLines().clear();
        OV_Command("GameCustomDialogSend", "n;d;m;shot.png");
        EXPECT_EQ(Logged("File 'shot.png' is too large! It can be max 160KB."), size > 161792) << size;
    }

    // "PairGamepad,1" posts an event carrying 1 and "Logout" one carrying 0; "Pair", empty text
    // and null post nothing.
    struct Case {
        const char* argument;
        int pair;  // -1: no event
    } accounts[] = {{"PairGamepad,1", 1}, {"Logout", 0}, {"Pair", -1}, {"", -1}, {nullptr, -1}};
    for (const Case& c : accounts) {
        PostedEvents().clear();
        OV_Command("Accounts", c.argument);
        if (c.pair < 0) {
            EXPECT_TRUE(PostedEvents().empty()) << Text(c.argument);
        } else {
            ASSERT_EQ(PostedEvents().size(), 1u);
            EXPECT_EQ(PostedEvents()[0].word[0], 43);
            EXPECT_EQ(PostedEvents()[0].word[1], c.pair);
        }
    }
}

// Every command with hostile arguments answers null or a text of its own bounded buffer.
TEST_F(CommandTest, HostileArgumentsNeverCrashAndStayBounded) {
    // The list also has an empty command name and one made of format specifiers. The arguments
    // cover null, empty, 8192 characters, runs of separators with non-ASCII bytes and path
    // climbing, format specifiers, and numbers out of range.
    static const char* const kCommands[] = {
        "Cache", "IAP_RequestItemData", "IAP_IsAvailable", "GameCenter", "ReadWindowMouseMessages", "ClipCursor",
        "ReadMouseDelta", "Clipboard_SetText", "Clipboard_GetText", "OpenURL", "IPHONE_OpenURL", "GetNativeOSPath",
        "ConvertStaticPathToNativeOSPath", "ConvertNativeOSPathToStaticPath", "SetUGCBasePath", "ComposeMail",
        "GetRegion", "GetUserName", "SystemInfo", "RawInput", "OpenFileDialog", "SaveFileDialog", "EditValue",
        "EditValueX", "Accounts", "GetLanguage", "GameCustomDialogSend", "Facebook_IsAvailable",
        "Console_AddCommand", "Renderer", "ProgramInfo", "GetProductValue", "PlatformInfo", "GetDate",
        "GetTimeStamp", "Hacks", "UI", "RefreshMemUsageEstimates", "ListResourceUsage", "SwitchProgramBasePath",
        "SwitchUserDataPath", "SetLocalNotification", "RemoveAllLocalNotifications", "GetOverlayZoom",
        "SetOverlayZoom", "", "%s%n%s",
    };
    std::string huge(8192, 'x');
    std::string separators = std::string(300, ';') + std::string(300, ',') + "\xff\xfe/..\\..";
    const char* arguments[] = {nullptr, "", huge.c_str(), separators.c_str(), "%s%n%x%s", "../../../../etc/passwd",
                               "TRUE", "-1e309", "nan"};
    ovEngine.developer_mode = true;
    // Some of these arguments can change the overlay zoom, so it is saved here and restored
    // afterwards, together with a final "SetOverlayZoom 1".
    float zoom = ovView.overlay_zoom;
    for (const char* command : kCommands) {
        for (const char* argument : arguments) {
            const char* result = OV_Command(command, argument);
            if (result) {
                EXPECT_LT(strlen(result), 1024u) << command;
            }
        }
    }
    ovView.overlay_zoom = zoom;
    OV_Command("SetOverlayZoom", "1");
}

}  // namespace

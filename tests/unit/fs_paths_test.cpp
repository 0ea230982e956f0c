// Static paths: conversions in both directions, the file-name rule, the user folder layout.
#include <cstdlib>
#include <cstring>

#include "fs_test_support.h"

#include "base/engine.h"

namespace {

using fstest::FolderTest;

// Runs the static-to-native conversion, takes the returned buffer and releases it with free, and
// turns a null result into the text "(null)", so refusals compare as strings in EXPECT_EQ and
// print readably when a check fails.
std::string ToNative(const char* path) {
    char* native = OVI_ConvertStaticPathToNativeOSPath(path);
    std::string result = native ? native : "(null)";
    free(native);
    return result;
}

// The same wrapping for the native-to-static direction: the buffer is freed here and a null result
// reads as "(null)".
std::string ToStatic(const std::string& path) {
    char* converted = OVI_ConvertNativeOSPathToStaticPath(path.c_str());
    std::string result = converted ? converted : "(null)";
    free(converted);
    return result;
}

// Adds nothing to FolderTest: each test gets its own res, user, docs, logs and cache folders under
// the temporary folder, with ugc left unset.
class StaticPaths : public FolderTest {};

TEST_F(StaticPaths, ConvertToNative) {
    EXPECT_EQ(ToNative("res://ui/a.png"), Native("res") + "/ui/a.png");
    EXPECT_EQ(ToNative("user://save.dat"), Native("user") + "/save.dat");
    EXPECT_EQ(ToNative("logs://x.log"), Native("user/logs") + "/x.log");
    EXPECT_EQ(ToNative("http://host/x"), "http/host/x");  // a literal, never a folder of ours
    // Every entry must convert to null; the ugc case fails only because SetUp set that folder to
    // an empty string.
    const char* refused[] = {
        "RES://ui/a.png",       // prefixes are case-sensitive
        "foo://a",              // unknown prefix
        "ui/a.png",             // relative: needs the search paths
        "ugc://level.dat",      // the ugc folder is not set: no root-relative path
        "res://../outside",     // never leaves the prefix's folder
        "user://a/../../b",
        "res://a\\..\\..\\b",
        "averyveryverylongprefix://x",
    };
    for (const char* path : refused) EXPECT_EQ(ToNative(path), "(null)") << path;
    // The whole string is 606 characters: six for the prefix and 600 letters.
    EXPECT_EQ(ToNative(("res://" + std::string(600, 'a')).c_str()), "(null)") << "too long is refused, not cut";

    // Once the ugc folder is set, the path refused above converts; TearDown puts the folder back
    // afterwards.
    OVI_SetNativeFolder(OV_FOLDER_UGC, Native("ugc").c_str());
    EXPECT_EQ(ToNative("ugc://level.dat"), Native("ugc") + "/level.dat");
}

TEST_F(StaticPaths, ConvertToStatic) {
    // Logs and cache lie inside the user folder, which the table lists first.
    EXPECT_EQ(ToStatic(Native("user/cache") + "/x.bin"), "user://cache/x.bin");
    EXPECT_EQ(ToStatic(Native("user/logs") + "/a.log"), "user://logs/a.log");
    EXPECT_EQ(ToStatic(Native("res") + "/ui/a.png"), "res://ui/a.png");
    // The prefix folder itself, with nothing after it, gives the bare prefix.
    EXPECT_EQ(ToStatic(Native("docs")), "docs://");
    // A sibling folder whose name merely starts like a prefix folder is not inside it.
    EXPECT_EQ(ToStatic(Native("res") + "2/a.png"), "(null)");
    // A path under none of the prefix folders has no static form.
    EXPECT_EQ(ToStatic("/nowhere/else"), "(null)");
}

// A plain TEST with no fixture: the rule is checked on strings alone, with no folders set up.
TEST(FileNames, Rule) {
    struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"res://ui/Button (1).png", true}, {"ui/a-b_c.png", true},     {"docs://me@home/x.sav", true},
        {"/ui/a.png", false},              {"res://a/../b", false},    {"ui/..hidden", false},
        {"ui\\a.png", false},              {"foo://a.png", false},     {"ui/a,b.png", false},
        {"res://a:b", false},              {"ui/\xc3\xa9.png", false}, {"", true},
        // Windows device names in any component, any case, with any extension.
        {"res://nul.txt", false},          {"user://aux.txt", false},  {"com1.txt", false},
        {"user://saves/CON", false},       {"user://prn/x.sav", false}, {"user://LPT9.dat.bak", false},
        {"user://nul .txt", false},        {"user://Com7", false},
        {"user://null.txt", true},         {"user://com10.txt", true}, {"user://com0.txt", true},
        {"user://console.txt", true},      {"user://my_aux.txt", true}, {"user://lpt.txt", true},
    };
    for (const auto& c : cases) EXPECT_EQ(OVI_IsValidFileName(c.name), c.valid) << c.name;
    EXPECT_FALSE(OVI_IsValidFileName(nullptr));
    EXPECT_TRUE(OVI_IsValidPrefix("ms-appdata"));
    EXPECT_FALSE(OVI_IsValidPrefix("Res"));
}

TEST(UserFolders, LayoutUnderApplicationData) {
    OVI_StartFileSystem();
    // The folder names are copied into strings first, since the snprintf calls below write over
    // the engine's own arrays.
    std::string saved_developer = ovEngine.developer_folder, saved_program = ovEngine.program_folder;
    snprintf(ovEngine.developer_folder, sizeof ovEngine.developer_folder, "%s", "Acme Inc");
    snprintf(ovEngine.program_folder, sizeof ovEngine.program_folder, "%s", "My_Game_");
    OVI_SetUpUserFolders(false);
    std::string user = OVI_NativeFolder(OV_FOLDER_USER);
    if (user.empty()) GTEST_SKIP() << "no application-data folder on this machine";
    // The last 18 characters are "/Acme Inc/My_Game_", that is 1 + 8 + 1 + 8, so the developer and
    // program names are used as given, space and trailing underscore included.
    EXPECT_EQ(user.substr(user.size() - 18), "/Acme Inc/My_Game_");
    EXPECT_EQ(std::string(OVI_NativeFolder(OV_FOLDER_LOGS)), user + "/logs");
    EXPECT_EQ(std::string(OVI_NativeFolder(OV_FOLDER_CACHE)), user + "/cache");
    // The res folder is stored with forward slashes only, even where the platform writes
    // backslashes.
    EXPECT_EQ(std::string(OVI_NativeFolder(OV_FOLDER_RES)).find('\\'), std::string::npos);
    // The original names are put back and the user folders rebuilt from them before closing, so
    // later tests see the usual layout.
    snprintf(ovEngine.developer_folder, sizeof ovEngine.developer_folder, "%s", saved_developer.c_str());
    snprintf(ovEngine.program_folder, sizeof ovEngine.program_folder, "%s", saved_program.c_str());
    OVI_SetUpUserFolders(false);
    OVI_CloseFileSystem();
}

}  // namespace

// OpenFile and the handles of loose files, the open-file registry and its warning, the forwarders,
// files and directories outside the prefixes, OVFS_FindFiles.
#include <cstring>
#include <string>
#include <vector>

#include "base/automation.h"
#include "base/engine.h"
#include "fs_test_support.h"

namespace {

using fstest::FolderTest;
using fstest::Recorder;

class Files : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Until core_ready is set no popups are raised, so the tests below could not see them.
        ovEngine.core_ready = true;  // reports are raised only once the core runs
    }
};

// The names are copied before the list is freed, so the list must not be used after this call.
std::vector<std::string> ListOf(ovFileList* list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->count; ++i) names.push_back(list->names[i]);
    OV_FreeDirectoryList(list);
    return names;
}

TEST_F(Files, LooseFileModesSizeAndPosition) {
    Recorder recorder;
    fstest::WriteText(Path("user/a.txt"), "0123456789");
    ovFileHandle* read = OV_OpenFile("user://a.txt", "r");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->size, 10);
    EXPECT_STREQ(read->name, "user://a.txt");
    EXPECT_EQ(OV_TellFile(read), 0);
    char buffer[8] = {};
    EXPECT_EQ(OV_ReadFile(buffer, 3, read), 3);
    EXPECT_EQ(std::string(buffer), "012");
    // Whence 2 counts from the end: 10 - 2 = 8 reads '8', leaving the position at 9, and the seek
    // of -1 from the current position (whence 1) brings it back to 8.
    EXPECT_TRUE(OV_SeekFile(read, -2, 2));
    EXPECT_EQ(OV_ReadFileByte(read), '8');
    EXPECT_TRUE(OV_SeekFile(read, -1, 1));
    EXPECT_EQ(OV_TellFile(read), 8);
    // A position before the start is refused.
    EXPECT_FALSE(OV_SeekFile(read, -100, 0));
    OV_CloseFile(read);

    ovFileHandle* append = OV_OpenFile("user://a.txt", "a");
    ASSERT_NE(append, nullptr);
    EXPECT_EQ(OV_TellFile(append), 10);
    // Two elements of 2 bytes return 4, a count of bytes rather than of elements.
    EXPECT_EQ(OV_WriteFileElements("abcd", 2, 2, append), 4);
    OV_CloseFile(append);
    EXPECT_EQ(fstest::ReadText(Path("user/a.txt")), "0123456789abcd");
    EXPECT_TRUE(recorder.popups.empty());
}

TEST_F(Files, IllegalNamesAndModes) {
    Recorder recorder;
    fstest::WriteText(Path("user/a.txt"), "x");
    EXPECT_EQ(OV_OpenFile("user://a.txt", "r+"), nullptr);
    EXPECT_EQ(OV_OpenFile("user://a.txt", "rt"), nullptr);
    EXPECT_EQ(OV_OpenFile("user://a.txt", nullptr), nullptr);
    EXPECT_EQ(recorder.Popups("ov->OpenFile: Illegal mode 'r+' while opening file 'user://a.txt'"), 1);
    // r+, rt and a null mode each give one popup.
    EXPECT_EQ(recorder.Popups("Illegal mode"), 3);
    EXPECT_EQ(OV_OpenFile("user://../a.txt", "r"), nullptr);
    EXPECT_EQ(recorder.Popups("ov->OpenFile: Illegal file name 'user://../a.txt'."), 1);
    // A relative name is only ever read; writing it fails quietly.
    recorder.Clear();
    EXPECT_EQ(OV_OpenFile("a.txt", "w"), nullptr);
    EXPECT_EQ(OV_OpenFile(nullptr, "r"), nullptr);
    EXPECT_TRUE(recorder.popups.empty());
}

TEST_F(Files, NullHandlesAreFailedCalls) {
    char buffer[4];
    EXPECT_EQ(OV_ReadFile(buffer, 4, nullptr), 0);
    EXPECT_EQ(OV_WriteFile(buffer, 4, nullptr), 0);
    EXPECT_EQ(OV_TellFile(nullptr), 0);
    EXPECT_FALSE(OV_SeekFile(nullptr, 0, 0));
    EXPECT_EQ(OV_ReadFileByte(nullptr), 0);
    EXPECT_EQ(OV_ReadFileElements(buffer, 4, 1, nullptr), 0);
    OV_FlushFile(nullptr);
    OV_CloseFile(nullptr);
    // A handle with a name and size but a null third member still reads nothing.
    ovFileHandle empty = {"x", 0, nullptr};
    EXPECT_EQ(OV_ReadFile(buffer, 4, &empty), 0);
}

TEST_F(Files, ElementReadsCountBytes) {
    fstest::WriteText(Path("user/thirty.bin"), std::string(30, 'z'));
    ovFileHandle* file = OV_OpenFile("user://thirty.bin", "r");
    ASSERT_NE(file, nullptr);
    char buffer[40];
    // 4 * 10 = 40 bytes are asked for but only 30 exist, and the return is that byte count.
    EXPECT_EQ(OV_ReadFileElements(buffer, 4, 10, file), 30);
    // 0x10000 * 0x10000 is 2^32, which does not fit in 32 bits, so the call returns 0 instead of a
    // wrapped size.
    EXPECT_EQ(OV_ReadFileElements(buffer, 0x10000, 0x10000, file), 0) << "overflowing sizes are refused";
    OV_CloseFile(file);
}

TEST_F(Files, RegistryWarnsFromSixteenOpenFiles) {
    Recorder recorder;
    fstest::WriteText(Path("user/a.txt"), "x");
    // Handles may already be open from earlier work, so the loop opens only enough to reach 15 in
    // total.
    int32_t before = OVI_OpenFileCount();
    std::vector<ovFileHandle*> open;
    for (int i = 0; i < 15 - before; ++i) open.push_back(OV_OpenFile("user://a.txt", "r"));
    EXPECT_EQ(recorder.Logged("suspiciously many"), 0);
    open.push_back(OV_OpenFile("user://a.txt", "r"));
    const char* sixteen = "OV_OpenFile: suspiciously many (16) files opened without closing. Last file opened 'user://a.txt'.";
    EXPECT_EQ(recorder.Logged(sixteen), 1);
    EXPECT_EQ(recorder.Popups(sixteen), 1);
    OV_CloseFile(open.back());
    // Going back up to 16 after a close logs the warning a second time, so it fires on each open
    // that reaches the threshold, not just once.
    open.back() = OV_OpenFile("user://a.txt", "r");
    EXPECT_EQ(recorder.Logged(sixteen), 2);
    EXPECT_EQ(OVI_OpenFileNames().back(), "user://a.txt");
    for (ovFileHandle* handle : open) OV_CloseFile(handle);
    EXPECT_EQ(OVI_OpenFileCount(), before);
}

TEST_F(Files, SecondCloseIsReportedAndTouchesNothing) {
    Recorder recorder;
    fstest::WriteText(Path("user/a.txt"), "x");
    ovFileHandle* file = OV_OpenFile("user://a.txt", "r");
    ASSERT_NE(file, nullptr);
    OV_CloseFile(file);
    OV_CloseFile(file);  // freed: under the sanitizers any read of it would fail the test
    // The same text also covers a handle that was never registered, as the stranger below shows.
    EXPECT_EQ(recorder.Popups("CloseFile closing file 'user://a.txt' which was never opened or was already closed."), 1);
    ovFileHandle stranger = {"stranger", 0, nullptr};
    OV_CloseFile(&stranger);
    EXPECT_EQ(recorder.Popups("which was never opened"), 2);
}

TEST_F(Files, NothingOutsideThePrefixFolders) {
    Recorder recorder;
    fstest::WriteText(Path("outside.txt"), "keep");
    stdfs::create_directories(Path("outside-dir"));
    EXPECT_FALSE(OV_DeleteFile("user://../outside.txt"));
    EXPECT_FALSE(OV_DeleteFile("ugc://outside.txt"));  // ugc is not set
    EXPECT_FALSE(OV_RemoveDirectory("user://../outside-dir", false));
    OV_CreateDirectory("user://../made-outside");
    EXPECT_TRUE(stdfs::exists(Path("outside.txt")));
    EXPECT_TRUE(stdfs::exists(Path("outside-dir")));
    EXPECT_FALSE(stdfs::exists(Path("made-outside")));
    // http:// is never a folder "http" in the current directory.
    EXPECT_EQ(OV_OpenFile("http://example/x.txt", "w"), nullptr);
    EXPECT_FALSE(stdfs::exists("http"));
}

TEST_F(Files, DirectoriesDeleteAndRemove) {
    Recorder recorder;
    // The folder is created even though the call returns false.
    EXPECT_FALSE(OV_CreateDirectory("user://saves/slot1"));  // reports no success, by design
    EXPECT_TRUE(stdfs::is_directory(Path("user/saves/slot1")));
    EXPECT_EQ(recorder.Logged("Creating Directory: 'user://saves/slot1'..."), 1);
    fstest::WriteText(Path("user/saves/slot1/a.sav"), "x");
    // A non-recursive removal fails while the folder still holds a file.
    EXPECT_FALSE(OV_RemoveDirectory("user://saves/slot1", false));
    EXPECT_TRUE(OV_DeleteFile("user://saves/slot1/a.sav"));
    EXPECT_FALSE(OV_DeleteFile("user://saves/slot1/a.sav"));
    EXPECT_TRUE(OV_RemoveDirectory("user://saves/slot1", false));
    EXPECT_FALSE(stdfs::exists(Path("user/saves/slot1")));

    ovAutomationSettings saved = OVI_Automation();
    // With automation on, the confirmation dialog takes its default answer, which leaves the
    // recursive removal undone.
    OVI_SetAutomation({true, 0, true});  // the dialog takes its default answer
    EXPECT_FALSE(OV_RemoveDirectory("user://saves", true));
    OVI_SetAutomation(saved);
    EXPECT_TRUE(stdfs::is_directory(Path("user/saves")));
}

// Every refusal of a file or folder operation leaves one log line with its reason.
TEST_F(Files, RefusalsSayWhyInTheLog) {
    Recorder recorder;
    struct Case {
        const char* what;
        bool (*call)();
        const char* logged;
    } cases[] = {
        {"device name", [] { return OV_DeleteFile("user://nul.txt"); },
         "OV_DeleteFile: 'user://nul.txt' refused: it needs a prefix like user:// and a valid file name."},
        {"no prefix", [] { return OV_DeleteFile("saves/a.sav"); }, "OV_DeleteFile: 'saves/a.sav' refused:"},
        {"unset folder", [] { return OV_DeleteFile("ugc://a.sav"); },
         "OV_DeleteFile: 'ugc://a.sav' refused: its prefix has no folder on this machine."},
        {"missing file", [] { return OV_DeleteFile("user://missing.sav"); },
         "OV_DeleteFile: 'user://missing.sav' not deleted: missing, a folder or in use."},
        {"folder outside", [] { return OV_RemoveDirectory("user://../up", false); }, "OV_RemoveDirectory: 'user://../up' refused:"},
        {"missing folder", [] { return OV_RemoveDirectory("user://nothing", false); },
         "OV_RemoveDirectory: 'user://nothing' not removed: missing, not empty or in use."},
        {"make device", [] { return OV_CreateDirectory("user://com1/saves"); }, "OV_CreateDirectory: 'user://com1/saves' refused:"},
        {"write into a missing folder", [] { return OV_OpenFile("user://no/such/folder/a.sav", "w") != nullptr; },
         "OV_OpenFile: 'user://no/such/folder/a.sav' (mode 'wb') not opened: "},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(recorder.Logged(c.logged), 1) << c.what;
    }
    // Reading a file that is not there is an ordinary answer: nothing is logged.
    recorder.Clear();
    EXPECT_EQ(OV_OpenFile("user://missing.sav", "r"), nullptr);
    EXPECT_EQ(recorder.Logged("not opened"), 0);
}

TEST(FilePatterns, Matching) {
    struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.sav", "*", true},         {"noext", "*.*", true},      {"a.sav", "*.sav", true},
        {".sav", "*.sav", false},     {"a.SAV", "*.sav", false},   {"level01.xml", "level*.xml", true},
        {"level01.xmlx", "level*.xml", false}, {"abc", "a*c*", true}, {"abc", "abd", false},
    };
    for (const auto& c : cases) EXPECT_EQ(OVI_MatchFilePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(Files, FindFilesInDocsFolder) {
    fstest::WriteText(Path("docs/saves/a.sav"), "x");
    fstest::WriteText(Path("docs/saves/b.txt"), "x");
    fstest::WriteText(Path("docs/saves/old/c.sav"), "x");
    EXPECT_EQ(ListOf(OV_OVFS_FindFiles("docs://saves", "*.sav", false)), std::vector<std::string>{"docs://saves/a.sav"});
    // Patterns are split at ';', a trailing slash on the folder is accepted, and the subfolder's
    // file comes last.
    EXPECT_EQ(ListOf(OV_OVFS_FindFiles("docs://saves/", "*.sav;*.txt", true)),
              (std::vector<std::string>{"docs://saves/a.sav", "docs://saves/b.txt", "docs://saves/old/c.sav"}));
}

TEST_F(Files, FindFilesRefusesOtherPrefixes) {
    Recorder recorder;
    fstest::WriteText(Path("user/a.sav"), "x");
    ovFileList* list = OV_OVFS_FindFiles("user://", "*", true);
    ASSERT_NE(list, nullptr);
    // A refused prefix still gives an empty list that must be freed, not a null pointer.
    EXPECT_EQ(list->count, 0);
    OV_FreeDirectoryList(list);
    EXPECT_EQ(recorder.Popups("'user://' not permitted. Returning 0 files."), 1);
    list = OV_OVFS_FindFiles(nullptr, "*", false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0);
    OV_FreeDirectoryList(list);
}

}  // namespace

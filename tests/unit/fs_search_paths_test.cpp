// Search paths: normalisation, duplicates, priorities, manifests, the lookup of relative names.
#include <string>
#include <vector>

#include "fs_test_support.h"

#include "base/engine.h"

namespace {

using fstest::FolderTest;
using fstest::Recorder;

// RecordManifest is a plain function with no context, so the manifest names it receives go into
// this global, which each SearchPaths test clears.
std::vector<std::string> g_manifests;
void RecordManifest(const char* name) { g_manifests.push_back(name); }

// Installs the recording manifest loader after the folders are set, and removes it before
// FolderTest closes the file system.
class SearchPaths : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        g_manifests.clear();
        OVI_SetManifestLoader(&RecordManifest);
    }
    void TearDown() override {
        OVI_SetManifestLoader(nullptr);
        FolderTest::TearDown();
    }
    // Snapshots the list in priority order, index 0 first, through the public count and getter.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < OV_GetSearchPathCount(); ++i) paths.push_back(OV_GetSearchPath(i));
        return paths;
    }
};

TEST_F(SearchPaths, NormalisedDuplicatesReplacedAndManifestNamed) {
    Recorder recorder;
    OV_AddSearchPath("res://dlc", false);
    OV_AddSearchPath("res://dlc/", false);
    EXPECT_EQ(Paths(), std::vector<std::string>{"res://dlc/"});
    EXPECT_EQ(recorder.Logged("Duplicate search path, removing the old one: 'res://dlc/'"), 1);
    EXPECT_EQ(recorder.Logged("Adding search path 'res://dlc/'."), 2);
    OV_AddSearchPath("docs://mods\\sky", false);
    OV_AddSearchPath("res://", true);
    EXPECT_EQ(g_manifests, (std::vector<std::string>{"res://manifest-dlc.xml", "res://manifest-dlc.xml",
                                                     "docs://manifest-mods-sky.xml"}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{"res://", "res://dlc/", "docs://mods/sky/"}));
    EXPECT_EQ(recorder.Logged("Search path priority #3: 'docs://mods/sky/'."), 1);
}

TEST_F(SearchPaths, WrongPrefixRefusedWithPopup) {
    Recorder recorder;
    OV_AddSearchPath("user://mods/", false);
    OV_AddSearchPath(nullptr, false);
    EXPECT_EQ(OV_GetSearchPathCount(), 0);
    EXPECT_EQ(recorder.Popups("ov->AddSearchPath ('user://mods/'): path name needs to start with prefix such as res://."),
              1);
    EXPECT_TRUE(g_manifests.empty());
}

TEST_F(SearchPaths, IndexOutOfRangeAndRemoval) {
    Recorder recorder;
    OV_AddSearchPath("res://a/", false);
    OV_AddSearchPath("res://b/", false);
    // With two paths, -1 and 2 lie outside 0..1 and give nullptr.
    EXPECT_EQ(OV_GetSearchPath(-1), nullptr);
    EXPECT_EQ(OV_GetSearchPath(2), nullptr);
    OV_RemoveSearchPath("res://b");
    EXPECT_EQ(recorder.Logged("Removing search path #1: 'res://b'"), 1);
    // Removing a path that is not in the list logs nothing, so the count of removal messages stays
    // at one.
    OV_RemoveSearchPath("res://nothing/");
    EXPECT_EQ(recorder.Logged("Removing search path"), 1);
    EXPECT_EQ(Paths(), std::vector<std::string>{"res://a/"});
}

TEST_F(SearchPaths, ManyPathsWarnFrom129) {
    Recorder recorder;
    for (int i = 0; i < 129; ++i) OV_AddSearchPath(("res://p" + std::to_string(i)).c_str(), false);
    // 129 paths bring no popup yet; the warning comes with the next add, and that path is still
    // added, making 130.
    EXPECT_EQ(recorder.Popups("Seems very high!"), 0);
    OV_AddSearchPath("res://one-more", false);
    EXPECT_EQ(recorder.Popups("129 search paths registered. Seems very high!"), 1);
    EXPECT_EQ(OV_GetSearchPathCount(), 130);
}

TEST_F(SearchPaths, LocateExistingThenCreatable) {
    Recorder recorder;
    fstest::WriteText(Path("res/low/ui/a.txt"), "low");
    fstest::WriteText(Path("res/high/ui/a.txt"), "high");
    fstest::WriteText(Path("res/low/only-low.txt"), "x");
    OV_AddSearchPath("res://low/", false);
    OV_AddSearchPath("res://high/", true);
    // The high folder was added with true, so it is searched first and its copy of ui/a.txt wins;
    // a name found only in the low folder falls back to it.
    EXPECT_STREQ(OVI_LocateInSearchPaths("ui/a.txt", true), "res://high/ui/a.txt");
    EXPECT_STREQ(OVI_LocateInSearchPaths("only-low.txt", true), "res://low/only-low.txt");
    EXPECT_EQ(OVI_LocateInSearchPaths("missing.txt", true), nullptr);
    // Not existing-only: the first path where the file could be made; the probe leaves nothing behind.
    EXPECT_STREQ(OVI_LocateInSearchPaths("new.txt", false), "res://high/new.txt");
    // Locating a file that could be made creates nothing on disk.
    EXPECT_FALSE(stdfs::exists(Path("res/high/new.txt")));
    // Results stay valid for 32 further lookups.
    const char* first = OVI_LocateInSearchPaths("ui/a.txt", true);
    for (int i = 0; i < 31; ++i) OVI_LocateInSearchPaths("only-low.txt", true);
    // The pointer was kept without copying and is read again after 31 more lookups.
    EXPECT_STREQ(first, "res://high/ui/a.txt");
}

}  // namespace

// Packages: the opener order, entries read through their own handles and kept inside their bounds,
// case-insensitive names, remembered failures, and broken or hostile packages.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "fs/pak_format.h"
#include "fs_test_support.h"
#include "system/system.h"

namespace {

using fstest::FolderTest;
using fstest::Recorder;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Any build failure fails the calling test with the builder's error text, and the bytes built so
// far are still returned.
std::vector<uint8_t> MakePak(const std::vector<ovPakSource>& sources) {
    std::vector<uint8_t> bytes;
    const char* error = nullptr;
    EXPECT_TRUE(OVI_BuildPak(sources, &bytes, &error)) << error;
    return bytes;
}

// Overwrites four bytes little endian at an existing offset; at + 3 must lie inside the vector.
void PutU32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string ReadAll(ovFileHandle* file) {
    std::string text;
    char buffer[64];
    // Reads in 64-byte chunks until a read returns 0 or less.
    for (int32_t n; (n = OV_ReadFile(buffer, sizeof buffer, file)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

std::string Open(const char* name) {
    ovFileHandle* file = OV_OpenFile(name, "r");
    // "(none)" marks a failed open, so it stays distinct from an empty file.
    if (!file) return "(none)";
    std::string text = ReadAll(file);
    OV_CloseFile(file);
    return text;
}

class Packages : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        fstest::WriteBytes(Path("res/data.pak"), MakePak({{"ui/button.png", Bytes("PACKED-BUTTON")},
                                                          {"ui/deep/x.txt", Bytes("deep")},
                                                          {"readme.txt", Bytes("packed readme")}}));
        fstest::WriteText(Path("res/data/ui/button.png"), "LOOSE-BUTTON");
        fstest::WriteText(Path("res/data/ui/loose-only.txt"), "loose");
    }
};

TEST_F(Packages, EntryHidesLooseFileAndNamesIgnoreCase) {
    Recorder recorder;
    EXPECT_EQ(Open("res://data/ui/button.png"), "PACKED-BUTTON");
    EXPECT_EQ(Open("res://data/UI/Button.PNG"), "PACKED-BUTTON");
    EXPECT_EQ(Open("res://data/ui/loose-only.txt"), "loose");
    EXPECT_EQ(recorder.Logged("Opening new pak 'res://data.pak'."), 1);
    // The package file itself and top-level files are never looked up in a package.
    EXPECT_EQ(Open("res://data.pak").substr(0, 3), "PAK");
    fstest::WriteText(Path("res/readme.txt"), "top");
    EXPECT_EQ(Open("res://readme.txt"), "top");
    // Through a search path a relative name reaches the same entry.
    OV_AddSearchPath("res://data/", false);
    EXPECT_EQ(Open("ui/button.png"), "PACKED-BUTTON");
}

TEST_F(Packages, EntryHandleStaysInsideItsEntry) {
    ovFileHandle* file = OV_OpenFile("res://data/ui/deep/x.txt", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 4);
    EXPECT_STREQ(file->name, "ui/deep/x.txt");
    EXPECT_EQ(OV_TellFile(file), 0);
    EXPECT_TRUE(OV_SeekFile(file, 0, 2));
    EXPECT_EQ(OV_TellFile(file), 4);
    char buffer[32];
    EXPECT_EQ(OV_ReadFile(buffer, sizeof buffer, file), 0) << "nothing past the entry";
    EXPECT_TRUE(OV_SeekFile(file, 1, 0));
    EXPECT_EQ(OV_ReadFile(buffer, sizeof buffer, file), 3);
    EXPECT_EQ(std::string(buffer, 3), "eep");
    // One byte past the end of the entry is refused.
    EXPECT_FALSE(OV_SeekFile(file, 1, 2));
    // Moving 5 back from position 4 would reach -1, so the seek fails and the position stays 4.
    EXPECT_FALSE(OV_SeekFile(file, -5, 1));
    EXPECT_EQ(OV_TellFile(file), 4);
    EXPECT_TRUE(OV_SeekFile(file, -2, 1));
    EXPECT_EQ(OV_ReadFileByte(file), 'e');
    // Entry handles are read-only, so every write returns 0.
    EXPECT_EQ(OV_WriteFile("x", 1, file), 0);
    OV_CloseFile(file);
}

TEST_F(Packages, EachOpenEntryHoldsOneRegisteredHandle) {
    int32_t before = OVI_OpenFileCount();
    ovFileHandle* a = OV_OpenFile("res://data/ui/button.png", "r");
    ovFileHandle* b = OV_OpenFile("res://data/readme.txt", "r");
    // The mounted package's own handle, and per entry its handle and its inner handle.
    EXPECT_EQ(OVI_OpenFileCount(), before + 5);
    OV_CloseFile(a);
    OV_CloseFile(b);
    // Only the package's own handle stays until the file system closes.
    EXPECT_EQ(OVI_OpenFileCount(), before + 1);
    OVI_CloseFileSystem();
    EXPECT_EQ(OVI_OpenFileCount(), before);
}

// Entries of one package share the package file: each still keeps its own position, reads stay
// right when two threads read at once, the first of two names that differ only in case wins, and an
// entry left open when the packages are unmounted keeps reading.
TEST_F(Packages, EntriesSharingThePackageFileReadIndependently) {
    std::string long_text(5000, 'a');
    for (size_t i = 0; i < long_text.size(); ++i) long_text[i] = static_cast<char>('a' + i % 26);
    fstest::WriteBytes(Path("res/shared.pak"), MakePak({{"one.txt", Bytes("first entry")},
                                                        {"ONE.txt", Bytes("second with same name")},
                                                        {"long.txt", Bytes(long_text)}}));
    // With two entries differing only in case, a lookup in any case returns the first one stored.
    EXPECT_EQ(Open("res://shared/One.TXT"), "first entry");
    ovFileHandle* a = OV_OpenFile("res://shared/one.txt", "r");
    ovFileHandle* b = OV_OpenFile("res://shared/long.txt", "r");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(OV_ReadFile(buffer, 5, a), 5);
    EXPECT_EQ(OV_ReadFile(buffer + 5, 3, b), 3);
    // Interleaved reads on two entries of one package give each its own bytes, since each handle
    // keeps its own position.
    EXPECT_EQ(std::string(buffer, 8), "firstabc");
    EXPECT_EQ(OV_ReadFile(buffer, 6, a), 6);
    EXPECT_EQ(std::string(buffer, 6), " entry");
    EXPECT_EQ(OV_TellFile(b), 3);

    struct Reader {
        const std::string* expected;
        std::atomic<int> good{0};
        std::atomic<int> done{0};
    } reader{&long_text};
    // Four threads each read the 5000-byte entry 20 times, so a correct run counts 4 * 20 = 80
    // good reads.
    auto worker = [](void* argument) {
        auto* state = static_cast<Reader*>(argument);
        for (int i = 0; i < 20; ++i) {
            if (Open("res://shared/long.txt") == *state->expected) ++state->good;
        }
        ++state->done;
    };
    for (int i = 0; i < 4; ++i) sys::StartThread(worker, &reader);
    // The wait is bounded at about 5000 one-millisecond sleeps, so a hung worker fails the test
    // instead of blocking it.
    for (int i = 0; i < 5000 && reader.done.load() < 4; ++i) sys::SleepMilliseconds(1);
    EXPECT_EQ(reader.done.load(), 4);
    EXPECT_EQ(reader.good.load(), 80);

    OVI_CloseFileSystem();
    // After unmounting, the still-open entry keeps reading: offset 26 gives 'a' + 26 % 26 = 'a',
    // so "abcd" follows.
    EXPECT_TRUE(OV_SeekFile(b, 26, 0));
    EXPECT_EQ(OV_ReadFile(buffer, 4, b), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    OV_CloseFile(a);
    OV_CloseFile(b);
}

// Small reads come from a read-ahead: byte by byte, across its edges and after seeks back and forth
// they give exactly the entry's bytes, and never the bytes of the next entry.
TEST_F(Packages, SmallReadsAndSeeksGiveTheEntryBytes) {
    std::string text(9000, ' ');
    // The formula gives a text with no simple repeat, so a read from the wrong offset shows up as
    // a mismatch.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('0' + (i * 7 + i / 13) % 75);
    fstest::WriteBytes(Path("res/pieces.pak"), MakePak({{"text.txt", Bytes(text)}, {"next.txt", Bytes("NEXT")}}));
    ovFileHandle* file = OV_OpenFile("res://pieces/text.txt", "r");
    ASSERT_NE(file, nullptr);
    std::string bytewise;
    for (size_t i = 0; i < text.size(); ++i) bytewise += static_cast<char>(OV_ReadFileByte(file));
    EXPECT_EQ(bytewise, text);
    // A read one byte past the entry gives 0 rather than the 'N' of the next entry.
    EXPECT_EQ(OV_ReadFileByte(file), 0) << "nothing past the entry";
    struct {
        int32_t at;
        int32_t bytes;
    } pieces[] = {{4090, 10}, {5, 3}, {8995, 20}, {4096, 1}, {0, 5000}, {8191, 2}, {100, 7}};
    for (const auto& piece : pieces) {
        char buffer[5000];
        ASSERT_TRUE(OV_SeekFile(file, piece.at, 0));
        int32_t expected = std::min<int32_t>(piece.bytes, static_cast<int32_t>(text.size()) - piece.at);
        ASSERT_EQ(OV_ReadFile(buffer, piece.bytes, file), expected) << piece.at;
        std::string wanted = text.substr(static_cast<size_t>(piece.at), static_cast<size_t>(expected));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(expected)), wanted) << piece.at;
        EXPECT_EQ(OV_TellFile(file), piece.at + expected);
    }
    OV_CloseFile(file);
}

TEST_F(Packages, LongestEntryName) {
    std::string name(510, 'n');
    // A 510-character entry name is the longest the builder takes; 511 is refused below.
    fstest::WriteBytes(Path("res/long.pak"), MakePak({{name, Bytes("long")}}));
    EXPECT_EQ(Open(("res://long/" + name).c_str()), "long");
    // One more character matches no entry, and nothing loose either.
    EXPECT_EQ(Open(("res://long/" + name + "n").c_str()), "(none)");
    std::vector<std::string> names;
    ASSERT_TRUE(OVI_PackageEntryNames("res://long.pak", &names));
    EXPECT_EQ(names, std::vector<std::string>{name});
    std::vector<ovPakSource> too_long = {{std::string(511, 'n'), {}}};
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(OVI_BuildPak(too_long, &bytes, nullptr));
}

TEST_F(Packages, SizeMismatchIsRememberedForTheRun) {
    Recorder recorder;
    std::vector<uint8_t> bytes = MakePak({{"ui/button.png", Bytes("PACKED")}});
    // Offset 12 holds the declared package size; one more than the real size makes the package
    // unusable.
    PutU32(&bytes, 12, static_cast<uint32_t>(bytes.size() + 1));
    fstest::WriteBytes(Path("res/data.pak"), bytes);
    EXPECT_EQ(Open("res://data/ui/button.png"), "LOOSE-BUTTON");
    EXPECT_EQ(recorder.Logged("Package 'res://data.pak' is not used: declared size differs from the file size."), 1);
    // A good package in its place is not looked at again until the next run.
    fstest::WriteBytes(Path("res/data.pak"), MakePak({{"ui/button.png", Bytes("PACKED")}}));
    // The failure is remembered for the run, so even a good package put in its place is skipped,
    // and no second log line appears.
    EXPECT_EQ(Open("res://data/ui/button.png"), "LOOSE-BUTTON");
    EXPECT_EQ(recorder.Logged("is not used"), 1);
}

TEST_F(Packages, BrokenPackagesFailToMountWithALogLine) {
    std::vector<uint8_t> good = MakePak({{"ui/button.png", Bytes("PACKED")}, {"b", Bytes("bb")}});
    // The directory is a 4-byte count followed by each entry's NUL-terminated name and 16 more
    // bytes: 14 + 16 for "ui/button.png" and 2 + 16 for "b".
    uint32_t directory = static_cast<uint32_t>(good.size()) - (4 + 14 + 16 + 2 + 16);
    // Copies the good package and changes one 32-bit value, so each case breaks exactly one field.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        PutU32(&bytes, at, value);
        return bytes;
    };
    // Keeps the header and the directory count, then appends 100 'x' bytes so the only name never
    // ends.
    std::vector<uint8_t> unterminated(good.begin(), good.begin() + directory + 4);
    unterminated.resize(unterminated.size() + 100, 'x');  // one name running into the end of the file
    PutU32(&unterminated, directory, 1);
    // The declared size is fixed to the new length, so the size check passes and the name parse
    // must catch the fault.
    PutU32(&unterminated, 12, static_cast<uint32_t>(unterminated.size()));
    std::vector<uint8_t> wrong_magic = good;
    // Byte 3 lies inside the magic at the start of the file.
    wrong_magic[3] = 'X';
    struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10), "shorter than its header"},
        {"wrong magic", wrong_magic, "wrong magic"},
        {"directory past the end", with(8, 0xFFFFFFF0u), "directory offset outside the file"},
        {"lying count", with(directory, 0x7FFFFFFFu), "entry count larger than the directory"},
        {"offset past the end", with(directory + 4 + 14, 0xFFFFFF00u), "entry data outside the file"},
        {"huge size", with(directory + 4 + 18, 0xFFFFFFFFu), "entry data outside the file"},
        {"name without terminator", unterminated, "directory cut short"},
    };
    // Checks the directory arithmetic against the first entry's name, so the offsets used above
    // really hit the intended fields.
    ASSERT_EQ(std::string(good.begin() + directory + 4, good.begin() + directory + 17), "ui/button.png");
    int serial = 0;
    for (const auto& c : cases) {
        Recorder recorder;
        // Each case gets its own package name, so the failure remembered for one package does not
        // decide the next case.
        std::string folder = "broken" + std::to_string(++serial);
        fstest::WriteBytes(Path("res/" + folder + ".pak"), c.bytes);
        fstest::WriteText(Path("res/" + folder + "/ui/button.png"), "LOOSE");
        // A package that fails to mount leaves the loose file in place to be found.
        EXPECT_EQ(Open(("res://" + folder + "/ui/button.png").c_str()), "LOOSE") << c.what;
        EXPECT_EQ(recorder.Logged(c.reason), 1) << c.what;
    }
}

TEST_F(Packages, ParallelOpensShareOneMount) {
    Recorder recorder;
    std::atomic<int> good{0};
    std::atomic<int> done{0};
    auto worker = [](void* argument) {
        auto* counters = static_cast<std::pair<std::atomic<int>*, std::atomic<int>*>*>(argument);
        for (int i = 0; i < 20; ++i) {
            // Four threads open the same entry at once; every one of the 80 opens must return the
            // packed contents.
            if (Open("res://data/ui/button.png") == "PACKED-BUTTON") ++*counters->first;
        }
        ++*counters->second;
    };
    std::pair<std::atomic<int>*, std::atomic<int>*> counters{&good, &done};
    for (int i = 0; i < 4; ++i) sys::StartThread(worker, &counters);
    for (int i = 0; i < 5000 && done.load() < 4; ++i) sys::SleepMilliseconds(1);
    EXPECT_EQ(done.load(), 4);
    EXPECT_EQ(good.load(), 80);
}

}  // namespace

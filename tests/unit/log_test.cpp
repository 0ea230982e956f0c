// The log: its dated file and banner, line formats, levels, counters, multi-line messages, the
// history bound, the closing summary, popups, and a log folder that cannot be written.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "base/automation.h"
#include "fs_test_support.h"
#include "base/engine.h"
#include "log/log.h"
#include "platform/platform.h"
#include "system/system.h"
#include "threads/threads.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using fstest::FolderTest;

class Log : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // Logging needs the console switch as well: ConsoleOffMeansNoLogAtAll shows that with
        // console false OVI_StartLog starts nothing.
        ovLog.console = true;
        ovLog.logging = true;
        ovLog.verbose_level = OV_LOG_INFO;
        // The id gives the log file's name, and the name checks below expect "My-Game", so the
        // space is turned into a dash.
        snprintf(ovEngine.engine_descriptor.id, sizeof ovEngine.engine_descriptor.id, "%s", "My Game");
    }
    void TearDown() override {
        // The log is closed and its mutex freed before the base teardown runs, so no test leaves a
        // log open for the next one.
        CloseLog();
        ovLog.console = ovLog.logging = false;
        ovLog.verbose_level = OV_LOG_INFO;
        ovEngine.developer_mode = ovEngine.program_initialised = false;
        ovEngine.engine_descriptor.id[0] = '\0';
        OVI_ResetPopups();
        FolderTest::TearDown();
    }
    // At engine shutdown the log's mutex goes with all the others; here the test frees it.
    static void CloseLog() {
        // The pointer is read before closing because OVI_CloseLog clears it. It is destroyed only
        // when the log had one and closing cleared it, so a log that never started frees nothing.
        ovMutex* mutex = OVI_LogMutex();
        OVI_CloseLog();
        if (mutex && !OVI_LogMutex()) ov->DestroyMutex(mutex);
    }
    // The log file's lines after the two-line banner.
    std::vector<std::string> FileLines() {
        std::string name = OVI_LogFileName();
        EXPECT_EQ(name.compare(0, 7, "logs://"), 0);
        std::string text = fstest::ReadText(Path("user/logs/" + name.substr(7)));
        std::vector<std::string> lines;
        size_t start = 0;
        // Splits on '\n' only, with each piece taken without its newline. Text after the last
        // newline is not returned, and the check below reports it as a failure.
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        EXPECT_EQ(start, text.size()) << "every line ends with one newline";
        return lines;
    }
    // "0012: [14:05.09] " is 17 characters.
    static std::string WithoutStamp(const std::string& line) { return line.size() > 17 ? line.substr(17) : line; }
    // Only the entry texts, in history order, which is oldest first:
    // HistoryKeepsTheNewest8192WithAMarker finds the marker at the front and the newest number at
    // the back.
    std::vector<std::string> History() {
        std::vector<std::string> texts;
        for (const ovLogEntry& entry : OVI_LogHistory()) texts.push_back(entry.text);
        return texts;
    }
};

// %.4d and %.2d pad with zeros, so month 3 and minute 5 both appear as two digits, "03" and "05".
std::string ExpectedName(const char* id, const ovDateTime& t) {
    char name[128];
    snprintf(name, sizeof name, "logs://%s-%.4d-%.2d-%.2d-%.2d-%.2d.log", id, t.year, t.month, t.day, t.hour, t.minute);
    return name;
}

ovDateTime Now() {
    ovDateTime now{};
    sys::LocalDateTime(sys::SecondsSince1970(), &now);
    return now;
}

// The clock is read before and after starting, so if the minute turns during OVI_StartLog the name
// still matches one of the two.
TEST_F(Log, DatedFileWithBannerAndLineFormats) {
    ovDateTime before = Now();
    OVI_StartLog();
    ASSERT_TRUE(OVI_LogStarted());
    ovDateTime after = Now();
    std::string name = OVI_LogFileName();
    EXPECT_TRUE(name == ExpectedName("My-Game", before) || name == ExpectedName("My-Game", after)) << name;

    OV_Log("plain %d", 7);
    OV_LogLevel(OV_LOG_WARNING, "careful");
    // The trailing newline is dropped: the file line ends with the text and a single newline.
    OVI_LogText(OV_LOG_SYSTEM, "ends with newline\n");
    // OVI_LogText writes its text as it stands, so format directives such as %n reach the file
    // unexpanded and read no arguments.
    OVI_LogText(OV_LOG_INFO, "%s%n%s not a format");
    std::string text = fstest::ReadText(Path("user/logs/" + name.substr(7)));
    // The banner is two 32-character lines, each with its newline, 66 characters in all.
    EXPECT_EQ(text.substr(0, 66), "Vostel OV (API 1353 + core 2324)\n--------------------------------\n");
    std::vector<std::string> lines = FileLines();
    // Two banner lines, the "Logging started" line, then the four messages; lines[3] is the first
    // message and carries number 0002.
    ASSERT_EQ(lines.size(), 7u);
    // Offset 40 is the 17-character stamp plus the 19 characters of "Logging started on " plus the
    // 4-digit year, so the check fixes the text and the year and lets the rest of the date vary.
    EXPECT_EQ(WithoutStamp(lines[2]), "Logging started on " + std::to_string(after.year) + lines[2].substr(40));
    EXPECT_EQ(lines[3].substr(0, 6), "0002: ");
    // Index 9 is the ':' and index 12 the '.' inside the bracketed stamp of the form "0012:
    // [14:05.09] ".
    EXPECT_EQ(lines[3][9], ':');
    EXPECT_EQ(lines[3][12], '.');
    EXPECT_EQ(WithoutStamp(lines[3]), "plain 7");
    EXPECT_EQ(WithoutStamp(lines[4]), "[WARNING] careful");
    EXPECT_EQ(WithoutStamp(lines[5]), "[SYSTEM] ends with newline");
    EXPECT_EQ(WithoutStamp(lines[6]), "%s%n%s not a format");
    // The history tags the main thread, the file does not.
    EXPECT_EQ(OVI_LogHistory().back().thread, "MAIN");
    // Index 2 follows the started line and "plain 7"; the history keeps the level tag inside the
    // text.
    EXPECT_EQ(OVI_LogHistory()[2].text, "[WARNING] careful");
}

TEST_F(Log, NamedThreadsAreTaggedInTheFile) {
    OVI_StartLog();
    std::atomic<bool> done{false};
    OV_CreateThread("loader", [](void* flag) {
        OV_LogLevel(OV_LOG_ERROR, "from a thread");
        OV_Log("info from a thread");
        static_cast<std::atomic<bool>*>(flag)->store(true);
    }, &done, 0);
    // Waits at most about 5 seconds for the thread's flag, then for the thread to finish exiting,
    // so both of its lines are in the file before it is read.
    for (int i = 0; i < 5000 && !done.load(); ++i) sys::SleepMilliseconds(1);
    for (int i = 0; i < 5000 && OVI_LiveThreadCount() > 0; ++i) sys::SleepMilliseconds(1);
    std::vector<std::string> lines = FileLines();
    ASSERT_GE(lines.size(), 5u);
    // Lines from a named thread get "[name]> " in front of the level tag.
    EXPECT_EQ(WithoutStamp(lines[lines.size() - 2]).substr(0, 33), "[loader]> [ERROR] from a thread");
    EXPECT_EQ(WithoutStamp(lines.back()), "[loader]> info from a thread");
}

TEST_F(Log, MultiLineLevelsAndCounters) {
    OVI_StartLog();
    int32_t first = OVI_LogMessageNumber();
    // A multi-line message becomes one entry per line, and each line carries the level tag.
    OV_LogLevel(OV_LOG_WARNING, "a\nb");
    // The empty line between "c" and "d" produces no entry.
    OV_LogLevel(OV_LOG_INFO, "c\n\nd");
    // Levels above and below the known range, 9 and -1, are both logged as errors.
    OV_LogLevel(9, "high");
    OV_LogLevel(-1, "low");
    OVI_LogText(OV_LOG_INFO, (std::string(600, 'x') + "\nshort").c_str());  // the long piece is skipped
    OV_LogLevel(OV_LOG_WARNING, "");
    // Seven new numbers, one for each of the seven stored lines in the tail checked below.
    EXPECT_EQ(OVI_LogMessageNumber(), first + 7);
    std::vector<std::string> history = History();
    std::vector<std::string> tail(history.end() - 7, history.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"[WARNING] a", "[WARNING] b", "c", "d", "[ERROR] high", "[ERROR] low",
                                              "short"}));
    // The two errors are the out-of-range "high" and "low".
    EXPECT_EQ(OVI_LogCount(OV_LOG_ERROR), 2);
    EXPECT_EQ(OVI_LogCount(OV_LOG_WARNING), 3) << "an empty message is counted but not stored";
}

TEST_F(Log, VerboseLevelDropsWithoutCounting) {
    ovLog.verbose_level = OV_LOG_WARNING;
    OVI_StartLog();
    int32_t number = OVI_LogMessageNumber();
    int32_t infos = OVI_LogCount(OV_LOG_INFO);
    // A message below the verbose level returns 0 and takes neither a number nor a count.
    EXPECT_EQ(OV_Log("dropped %d", 1), 0);
    EXPECT_EQ(OV_LogLevel(OV_LOG_INFO, "dropped"), 0);
    EXPECT_EQ(OVI_LogMessageNumber(), number);
    EXPECT_EQ(OVI_LogCount(OV_LOG_INFO), infos);
    // 6 is the length of the formatted text "kept x".
    EXPECT_EQ(OV_LogLevel(OV_LOG_ERROR, "kept %s", "x"), 6);
    // A 5000-character text makes the call return -1.
    EXPECT_EQ(OV_LogLevel(OV_LOG_ERROR, "%s", std::string(5000, 'y').c_str()), -1);
}

TEST_F(Log, HistoryKeepsTheNewest8192WithAMarker) {
    // With logging off no file is made, so the name is empty, yet the history still fills.
    ovLog.logging = false;
    OVI_StartLog();
    EXPECT_STREQ(OVI_LogFileName(), "");
    while (OVI_LogMessageNumber() < 8193) OVI_LogText(OV_LOG_INFO, "line");
    const auto& history = OVI_LogHistory();
    // 8192 entries: the oldest are dropped and the front is replaced by a "..." marker at system
    // level with number 0, while the back keeps the newest, 8193.
    EXPECT_EQ(history.size(), 8192u);
    EXPECT_EQ(history.front().text, "...");
    EXPECT_EQ(history.front().number, 0);
    EXPECT_EQ(history.front().level, OV_LOG_SYSTEM);
    EXPECT_EQ(history.back().number, 8193);
}

TEST_F(Log, SummaryListsFilesLeftOpen) {
    OVI_StartLog();
    fstest::WriteText(Path("user/kept.txt"), "x");
    // The handle stays open across CloseLog, so the closing summary must report it.
    ovFileHandle* kept = OV_OpenFile("user://kept.txt", "r");
    OV_LogLevel(OV_LOG_ERROR, "e");
    // The path is taken while the log is still open and has its name.
    std::string file = Path("user/logs/" + std::string(OVI_LogFileName()).substr(7)).string();
    // Closing appends the per-level counts, the number of files left open and one warning line for
    // each.
    CloseLog();
    // Closed only after the summary has been written.
    OV_CloseFile(kept);
    std::string text = fstest::ReadText(file);
    EXPECT_NE(text.find("] ORVEK log: 1 errors, 0 warnings, 1 infos.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] 1 files left open..\n"), std::string::npos);
    EXPECT_NE(text.find("] The following files left open:\n"), std::string::npos);
    EXPECT_NE(text.find("] [WARNING] File 'user://kept.txt' left open.\n"), std::string::npos);
    EXPECT_FALSE(OVI_LogStarted());
}

TEST_F(Log, ConsoleOffMeansNoLogAtAll) {
    ovLog.console = false;
    OVI_StartLog();
    EXPECT_FALSE(OVI_LogStarted());
    OV_Log("nothing");
    EXPECT_EQ(OVI_LogMessageNumber(), 0);
    CloseLog();
    // A log that never started leaves the logs folder empty.
    EXPECT_TRUE(stdfs::is_empty(Path("user/logs")));
}

TEST_F(Log, ExistingNamesGetCounters) {
    // The expected name depends on the current minute, so the attempt is repeated, up to three
    // times, when the minute turns mid-test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ovDateTime now = Now();
        std::string base = ExpectedName("My-Game", now).substr(7);
        std::string stem = base.substr(0, base.size() - 4);
        fstest::WriteText(Path("user/logs/" + base), "old");
        // The base name and every counter from -1 to -99 are taken.
        for (int i = 1; i <= 99; ++i) fstest::WriteText(Path("user/logs/" + stem + "-" + std::to_string(i) + ".log"), "old");
        OVI_StartLog();
        // Once the minute has turned, the new name is free and the checks below would not hold, so
        // the log is closed and the attempt repeated.
        if (ExpectedName("My-Game", Now()) != ExpectedName("My-Game", now)) {  // the minute turned: again
            CloseLog();
            continue;
        }
        // With all names taken, counter 99 is reused: its old text is overwritten with the banner
        // while -98 keeps "old".
        EXPECT_EQ(std::string(OVI_LogFileName()), "logs://" + stem + "-99.log");
        EXPECT_EQ(fstest::ReadText(Path("user/logs/" + stem + "-99.log")).substr(0, 9), "Vostel OV");
        EXPECT_EQ(fstest::ReadText(Path("user/logs/" + stem + "-98.log")), "old");
        CloseLog();
        // With -1 and -2 free again, the next start takes the lowest free counter, -1.
        stdfs::remove(Path("user/logs/" + stem + "-2.log"));
        stdfs::remove(Path("user/logs/" + stem + "-1.log"));
        OVI_StartLog();
        if (ExpectedName("My-Game", Now()) == ExpectedName("My-Game", now)) {
            EXPECT_EQ(std::string(OVI_LogFileName()), "logs://" + stem + "-1.log");
        }
        return;
    }
}

TEST_F(Log, UnwritableLogFolder) {
    // A regular file stands where the folder would go, so "not-a-folder/logs" cannot be created.
    fstest::WriteText(Path("not-a-folder"), "x");
    OVI_SetNativeFolder(OV_FOLDER_LOGS, Native("not-a-folder/logs").c_str());
    OVI_StartLog();
    // The log still starts without a file: the name stays empty, the first history entry is the
    // warning, with its newline kept, and later messages still enter the history.
    EXPECT_TRUE(OVI_LogStarted());
    EXPECT_STREQ(OVI_LogFileName(), "");
    std::vector<std::string> history = History();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[0], "[WARNING] Unable to allocate file for the logs.\n");
    OV_Log("still in the history");
    EXPECT_EQ(History().back(), "still in the history");
}

TEST_F(Log, LogFileNeverCountsAsAnOpenFile) {
    // With 15 files open every line would open a 16th and warn, which logs again, without end.
    ovEngine.core_ready = true;
    OVI_StartLog();
    fstest::WriteText(Path("user/a.txt"), "x");
    std::vector<ovFileHandle*> open;
    while (OVI_OpenFileCount() < 15) open.push_back(OV_OpenFile("user://a.txt", "r"));
    int32_t number = OVI_LogMessageNumber();
    OV_Log("one line");
    // Exactly one new message, which shows the log did not warn about its own file.
    EXPECT_EQ(OVI_LogMessageNumber(), number + 1);
    // Writing the line did not add to the count of open files.
    EXPECT_EQ(OVI_OpenFileCount(), 15);
    EXPECT_EQ(WithoutStamp(FileLines().back()), "one line");
    for (ovFileHandle* handle : open) OV_CloseFile(handle);
}

TEST_F(Log, PopupsOncePerTextAndQueuedFromOtherThreads) {
    ovAutomationSettings saved = OVI_Automation();
    OVI_SetAutomation({true, 0, true});  // dialogs take their default answer
    // Popups need developer mode: with it turned off, the last call below returns 0.
    ovEngine.developer_mode = ovEngine.core_ready = ovEngine.program_initialised = true;
    OVI_StartLog();
    EXPECT_EQ(OV_ShowPopup(OV_LOG_WARNING, "broken %s", "thing"), OV_POPUP_RESULT_OK);
    // The same text a second time returns 1. Both calls still log, so the history holds the line
    // twice, with [POPUP] after the level tag.
    EXPECT_EQ(OV_ShowPopup(OV_LOG_WARNING, "broken %s", "thing"), 1);
    std::vector<std::string> history = History();
    EXPECT_EQ(std::count(history.begin(), history.end(), "[WARNING] [POPUP] broken thing"), 2);

    std::atomic<int32_t> result{-1};
    OV_CreateThread("worker", [](void* out) {
        // Called from another thread, the popup is not shown at once; the call returns 4 and the
        // popup waits in the queue.
        static_cast<std::atomic<int32_t>*>(out)->store(OV_ShowPopup(OV_LOG_ERROR, "from worker"));
    }, &result, 0);
    for (int i = 0; i < 5000 && result.load() < 0; ++i) sys::SleepMilliseconds(1);
    EXPECT_EQ(result.load(), 4);
    for (int i = 0; i < 5000 && OVI_LiveThreadCount() > 0; ++i) sys::SleepMilliseconds(1);
    // Drains that queue before automation is turned off again.
    OVI_ShowQueuedPopups();  // shown on the main thread at the end of a frame
    OVI_SetAutomation(saved);
    ovEngine.developer_mode = false;
    EXPECT_EQ(OV_ShowPopup(OV_LOG_WARNING, "not in developer mode"), 0);
}

// What WriteStandardError puts on the error stream, captured in a file: the stream is pointed at the
// file for the call and then restored.
std::string CapturedStandardError(const std::string& path, const std::string& text) {
#ifdef _WIN32
    // CREATE_ALWAYS empties an existing file, as O_TRUNC does on the other branch.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    // The handle that was there before is kept so the error stream can be put back after the call.
    HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, file);
    sys::WriteStandardError(text.data(), text.size());
    SetStdHandle(STD_ERROR_HANDLE, saved);
    CloseHandle(file);
#else
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(file, 0);
    // A duplicate of descriptor 2 keeps the real error stream open while descriptor 2 points at
    // the file, and it is restored and closed afterwards.
    int saved = dup(2);
    dup2(file, 2);
    sys::WriteStandardError(text.data(), text.size());
    dup2(saved, 2);
    close(saved);
    close(file);
#endif
    return fstest::ReadText(path);
}

TEST_F(Log, StandardErrorGetsTheWholeTextWithThePlatformsLineEnds) {
    // Lines of every length from 0 to 70 characters: newlines fall on each position of the writer's
    // 1 KiB pieces, including the last byte of a piece, where "\r\n" must not be split or dropped.
    std::string text;
    // Line lengths 0 to 70, each line made of one letter chosen by its length modulo 26, then a
    // last line with no newline.
    for (int32_t length = 0; length <= 70; ++length) text += std::string(static_cast<size_t>(length), 'a' + length % 26) + "\n";
    text += "no newline at the end";
    std::string expected;
    for (char c : text) {
#ifdef _WIN32
        // On Windows each '\n' is expected as "\r\n"; elsewhere the text must come through
        // unchanged.
        if (c == '\n') expected += '\r';
#endif
        expected += c;
    }
    EXPECT_EQ(CapturedStandardError(Path("stderr.txt").string(), text), expected);
    // An empty text writes nothing.
    EXPECT_EQ(CapturedStandardError(Path("empty.txt").string(), ""), "");
}

}  // namespace

// The local-fallback implementations: the local leaderboards store, the simulated leaderboards, the
// simulated cloud file and the simulated friends, with their result events taken from the engine's
// event queue.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/engine.h"
#include "data/scramble.h"
#include "services/service_tables.h"
#include "services_test_support.h"

namespace {

using servicestest::Caught;
using servicestest::Score;
using servicestest::ServicesTest;

// ---- Local leaderboards -----------------------------------------------------------------------

class LocalLeaderboardsTest : public ServicesTest {
protected:
    void Open() { boards_.reset(OVI_CreateLocalLeaderboards()); }
    // A new run: the store is read again from its file.
    void Restart() {
        boards_->Shutdown();
        boards_.reset();
        // Dropping the cached databases forces the next Open to read the store from its file,
        // which makes this a real restart.
        OVI_ReleaseAllDatabases();
        Open();
    }
    Caught RequestAll(const char* category) {
        // Ranks 1 to 1000 in scope 0 cover everything a category can hold, since each category
        // keeps at most 100 scores.
        EXPECT_TRUE(boards_->RequestScores(1, 1000, 0, category));
        std::vector<Caught> events = Dispatch();
        EXPECT_EQ(events.size(), 1u);
        // Returns a default Caught when no event came, so callers never index an empty vector.
        return events.empty() ? Caught() : events[0];
    }
    std::unique_ptr<LeaderboardsImplementation> boards_;
};

TEST_F(LocalLeaderboardsTest, ACategoryKeepsItsHundredBestAndTheLastOfEquallyLowGoes) {
    Open();
    boards_->SubmitScore(Score(5, {1}), "arcade");
    boards_->SubmitScore(Score(5, {2}), "arcade");
    // Scores go in as two fives, then 100 through 198: 101 in all. The cap of 100 drops one entry.
    // Of the two equal lowest scores the later one goes, so the five with extra byte 1 stays at
    // rank 100.
    for (int32_t points = 100; points < 199; ++points) boards_->SubmitScore(Score(points), "arcade");
    // The second pass checks the same answer after the store was written and read back from its
    // file.
    for (int32_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "this run" : "after a restart");
        Caught event = RequestAll("arcade");
        ASSERT_EQ(event.scores.size(), 100u);
        // Word 4 is the category's total after the cap.
        EXPECT_EQ(event.word[4], 100);
        EXPECT_EQ(event.scores.front().points, 198);
        const ovScore& last = event.scores.back();
        EXPECT_EQ(last.points, 5);
        EXPECT_EQ(last.rank, 100);
        ASSERT_EQ(last.extra_data_size, 1);
        EXPECT_EQ(last.extra_data[0], 1);  // the first of the two fives stays
        Restart();
    }
}

TEST_F(LocalLeaderboardsTest, EqualPointsKeepSubmissionOrderAndRanksFollowTheRequest) {
    // Submission order 10(1), 20, 10(2), 10(3) sorts to 20, 10(1), 10(2), 10(3), because equal
    // points keep arrival order. Asking for two scores from rank 2 returns ranks 2 and 3, the tens
    // with extra bytes 1 and 2.
    Open();
    boards_->SubmitScore(Score(10, {1}), "c");
    boards_->SubmitScore(Score(20), "c");
    boards_->SubmitScore(Score(10, {2}), "c");
    boards_->SubmitScore(Score(10, {3}), "c");
    // Clearing drops the log lines of the submissions, so only the request's log line is compared.
    recorder_->Clear();
    ASSERT_TRUE(boards_->RequestScores(2, 2, 0, "c"));
    std::vector<Caught> events = Dispatch();
    ASSERT_EQ(events.size(), 1u);
    const Caught& event = events[0];
    // Word 1 is 1 on success.
    EXPECT_EQ(event.word[1], 1);
    EXPECT_EQ(event.category, "c");
    EXPECT_EQ(event.word[4], 4);
    ASSERT_EQ(event.scores.size(), 2u);
    EXPECT_EQ(event.scores[0].rank, 2);
    EXPECT_EQ(event.scores[0].extra_data[0], 1);
    EXPECT_EQ(event.scores[1].rank, 3);
    EXPECT_EQ(event.scores[1].extra_data[0], 2);
    EXPECT_EQ(Logs(), std::vector<std::string>{
                          "Returning 2 scores for category 'c' (4 scores total in category, 2 requested starting at rank 2.)"});
    // The record's time of play is its player name.
    EXPECT_EQ(std::strlen(event.scores[0].player_name), 16u) << event.scores[0].player_name;
}

TEST_F(LocalLeaderboardsTest, RequestsWithoutScoresAnswerAtOnceWithNoRecords) {
    Open();
    boards_->SubmitScore(Score(10), "known");
    const struct {
        const char* what;
        int32_t scope;
        const char* category;
        bool player_score;
        int32_t total;
        std::vector<std::string> logs;
    } cases[] = {
        {"friends scope", 1, "known", false, 0, {}},
        {"unknown category", 0, "unknown", false, 0, {"No scores in category 'unknown', returning 0 scores."}},
        {"player score", 0, "known", true, -1, {"Returning dummy player score for category 'known'"}},
    };
    // Every case answers at once with a success event and no scores. The friends scope is never
    // served from the local store (total 0, no log), an unknown category totals 0, and a
    // player-score request totals -1 with a dummy log line. Word 5 echoes the scope.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder_->Clear();
        if (c.player_score) {
            EXPECT_TRUE(boards_->RequestPlayerScore(0, c.category));
        } else {
            EXPECT_TRUE(boards_->RequestScores(1, 10, c.scope, c.category));
        }
        std::vector<Caught> events = Dispatch();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].word[1], 1);
        EXPECT_EQ(events[0].word[4], c.total);
        EXPECT_EQ(events[0].word[5], c.scope);
        EXPECT_EQ(events[0].word[6], 0);
        EXPECT_EQ(events[0].word[7], 0);
        EXPECT_EQ(Logs(), c.logs);
    }
}

TEST_F(LocalLeaderboardsTest, TheStoreIsScrambledOutsideDeveloperMode) {
    // Outside developer mode the written file is a scrambled container. In developer mode it is
    // plain XML whose content can be checked.
    const struct {
        bool developer_mode;
        bool scrambled;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.developer_mode);
        // Removing the file and releasing the databases gives each case an empty store, which is
        // then written under that case's mode.
        std::filesystem::remove(Path("user/leaderboards-db.xml"));
        OVI_ReleaseAllDatabases();
        ovEngine.developer_mode = c.developer_mode;
        Open();
        boards_->SubmitScore(Score(300, {7, 8, 9}), "arcade");
        const std::string stored = fstest::ReadText(Path("user/leaderboards-db.xml"));
        const auto* bytes = reinterpret_cast<const uint8_t*>(stored.data());
        EXPECT_EQ(OVI_IsScrambledContainer(bytes, stored.size()), c.scrambled);
        // The XML content is checked only when it is not scrambled.
        if (!c.developer_mode) continue;
        EXPECT_NE(stored.find("<array id=\"arcade\""), std::string::npos) << stored;
        EXPECT_NE(stored.find("points=\"300\""), std::string::npos) << stored;
        EXPECT_NE(stored.find("data=\"7 8 9\""), std::string::npos) << stored;
        EXPECT_EQ(stored.find(" id=\"1"), std::string::npos) << "score nodes carry no id: " << stored;
    }
}

TEST_F(LocalLeaderboardsTest, HandEditedExtraDataIsClampedToBytesAndToTheRecord) {
    // The list has 303 values. 300 clamps to 255, -5 clamps to 0 and 12 stays, and the list is cut
    // so only 188 values are kept in the record.
    std::string data = "300 -5 12";
    for (int32_t i = 0; i < 300; ++i) data += " 1";
    // The hand-written node's player text is read back unchanged as the player name.
    fstest::WriteText(Path("user/leaderboards-db.xml"),
                      "<?xml version=\"1.0\"?>\n<root>\n<array id=\"edited\">\n<node player=\"2024-01-02 03:04\" "
                      "points=\"9\" data=\"" + data + "\" />\n</array>\n</root>\n");
    Open();
    Caught event = RequestAll("edited");
    ASSERT_EQ(event.scores.size(), 1u);
    const ovScore& score = event.scores[0];
    EXPECT_STREQ(score.player_name, "2024-01-02 03:04");
    EXPECT_EQ(score.extra_data_size, 188);
    EXPECT_EQ(score.extra_data[0], 255);
    EXPECT_EQ(score.extra_data[1], 0);
    EXPECT_EQ(score.extra_data[2], 12);
}

// ---- Simulated cloud ------------------------------------------------------------------------------

// Data buffers as the engine's slots 52 and 53 hand them out (malloc'ed record and bytes).
ovDataBuffer* OV_CALL NewBuffer(int32_t size) {
    // calloc leaves size 0 and every other field zero; only data and capacity are set.
    auto* buffer = static_cast<ovDataBuffer*>(calloc(1, sizeof(ovDataBuffer)));
    // At least one byte is allocated, so a zero size still gets a buffer that can be freed.
    buffer->data = static_cast<uint8_t*>(malloc(static_cast<size_t>(size > 0 ? size : 1)));
    buffer->capacity = size;
    return buffer;
}
void OV_CALL FreeBuffer(ovDataBuffer* buffer) {
    // A null record is accepted, since free of a null pointer does nothing.
    if (buffer) free(buffer->data);
    free(buffer);
}

class SimulatedCloudTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The buffer functions are swapped for the malloc pair above and put back in TearDown, so
        // buffers returned by the cloud's Load can be freed here.
        saved_create_ = ov->CreateDataBuffer;
        saved_release_ = ov->ReleaseDataBuffer;
        ov->CreateDataBuffer = NewBuffer;
        ov->ReleaseDataBuffer = FreeBuffer;
    }
    void TearDown() override {
        ov->CreateDataBuffer = saved_create_;
        ov->ReleaseDataBuffer = saved_release_;
        ServicesTest::TearDown();
    }
    void Restart() {
        // A new cloud object reads user/simulated.cloud again, which acts as a restart of the
        // program.
        cloud_.reset(OVI_CreateSimulatedCloud());
        ASSERT_TRUE(cloud_->Initialize());
    }
    std::string Load(const char* name) {
        ovDataBuffer* buffer = cloud_->Load(name);
        // '(none)' marks a missing entry in the expected tables.
        if (!buffer) return "(none)";
        std::string text(reinterpret_cast<const char*>(buffer->data), static_cast<size_t>(buffer->size));
        ov->ReleaseDataBuffer(buffer);
        return text;
    }
    std::unique_ptr<CloudImplementation> cloud_;
    ovDataBuffer*(OV_CALL* saved_create_)(int32_t) = nullptr;
    void(OV_CALL* saved_release_)(ovDataBuffer*) = nullptr;
};

TEST_F(SimulatedCloudTest, WhatSurvivesARestart) {
    struct Step {
        char operation;  // 's' save, 'd' delete
        const char* name;
        const char* data;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::pair<const char*, const char*>> after_restart;
    } cases[] = {
        {"an empty entry is gone", {{'s', "a", "abc"}, {'s', "z", ""}}, {{"a", "abc"}, {"z", "(none)"}}},
        {"a deletion alone is not saved", {{'s', "a", "abc"}, {'s', "b", "xy"}, {'d', "a", ""}}, {{"a", "abc"}, {"b", "xy"}}},
        {"a later save keeps the deletion", {{'s', "a", "abc"}, {'d', "a", ""}, {'s', "b", "xy"}}, {{"a", "(none)"}, {"b", "xy"}}},
        {"a save replaces", {{'s', "a", "abc"}, {'s', "a", "new"}}, {{"a", "new"}}},
    };
    // An empty save removes the entry. Delete changes only memory, so a deletion reaches the file
    // only with a later save, which writes the file without that entry. Each case starts from no
    // file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("user/simulated.cloud"));
        Restart();
        for (const Step& step : c.steps) {
            if (step.operation == 's') {
                cloud_->Save(step.name, step.data, static_cast<int32_t>(strlen(step.data)));
            } else {
                EXPECT_TRUE(cloud_->Delete(step.name));
            }
        }
        Restart();
        for (const auto& expected : c.after_restart) EXPECT_EQ(Load(expected.first), expected.second) << expected.first;
        // A finished save leaves no temporary file behind.
        EXPECT_FALSE(std::filesystem::exists(Path("user/simulated.cloud.tmp")));
    }
}

TEST_F(SimulatedCloudTest, TheFileLayoutIsExact) {
    Restart();
    cloud_->Save("ab", "xyz", 3);
    // The file starts with a 16-byte header text and a 4-byte little-endian entry count (1). Each
    // entry follows as its name with a terminating zero, a 4-byte length (3) and the bytes.
    const std::string expected = std::string("SIMULATED_CLOUD\0", 16) + std::string("\1\0\0\0", 4) + std::string("ab\0", 3) +
                                 std::string("\3\0\0\0", 4) + "xyz";
    EXPECT_EQ(fstest::ReadText(Path("user/simulated.cloud")), expected);
}

TEST_F(SimulatedCloudTest, AFailedSaveLeavesThePreviousFile) {
    Restart();
    cloud_->Save("a", "old", 3);
    const std::string before = fstest::ReadText(Path("user/simulated.cloud"));
    // The temporary file cannot be written: the save fails before the file is touched.
    std::filesystem::create_directories(Path("user/simulated.cloud.tmp"));
    recorder_->Clear();
    // Exactly one log line is expected, and the file keeps the same bytes as before, so the old
    // file stays whole.
    cloud_->Save("a", "new", 3);
    EXPECT_EQ(recorder_->Logged("Unable to save 'user://simulated.cloud'."), 1);
    EXPECT_EQ(fstest::ReadText(Path("user/simulated.cloud")), before);
    // The directory is removed so later saves in this process can succeed.
    std::filesystem::remove(Path("user/simulated.cloud.tmp"));
}

// Builds one entry the way the file stores it: the name, a zero byte, the length as 4 raw bytes in
// host order, then the data.
std::string Entry(const std::string& name, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    return name + std::string(1, '\0') + std::string(reinterpret_cast<const char*>(&length), 4) + data;
}

TEST_F(SimulatedCloudTest, ADamagedFileGivesItsWholeEntries) {
    const std::string magic("SIMULATED_CLOUD\0", 16);
    const std::string three("\3\0\0\0", 4);
    const std::string first = Entry("one", "111");
    // Each damaged case declares at least 3 entries but holds the whole entry 'one' first. Reading
    // stops at the first entry that does not fit, keeps 'one', and logs how many entries were read
    // out of how many were declared.
    const struct {
        const char* what;
        std::string file;
        const char* warning;
    } cases[] = {
        {"length past the end", magic + three + first + "two" + std::string(1, '\0') + std::string("\xe8\x03\0\0", 4) + "22",
         "'user://simulated.cloud' is damaged: read 1 of its 3 entries."},
        {"name without its end", magic + three + first + std::string(3000, 'n'),
         "'user://simulated.cloud' is damaged: read 1 of its 3 entries."},
        {"cut inside the length", magic + three + first + "two" + std::string(1, '\0') + "\2",
         "'user://simulated.cloud' is damaged: read 1 of its 3 entries."},
        {"a huge count", magic + std::string("\xff\xff\xff\xff", 4) + first,
         "'user://simulated.cloud' is damaged: read 1 of its 4294967295 entries."},
        {"not a cloud file", "SIMULATED_CLOUX" + std::string(1, '\0') + three + first, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fstest::WriteText(Path("user/simulated.cloud"), c.file);
        recorder_->Clear();
        Restart();
        // A header that differs in its last letter is not read at all: 'one' is missing and no
        // damage is logged.
        EXPECT_EQ(Load("one"), c.warning ? "111" : "(none)");
        EXPECT_EQ(Load("two"), "(none)");
        EXPECT_EQ(recorder_->Logged(c.warning ? c.warning : "damaged"), c.warning ? 1 : 0);
    }
}

// ---- Simulated leaderboards ------------------------------------------------------------------------

class SimulatedLeaderboardsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        fstest::WriteText(Path("res/leaderboards/leaderboards.xml"),
                          "<?xml version=\"1.0\"?>\n<root>\n<array id=\"CATEGORIES\">\n<node id=\"zero\" />\n"
                          "</array>\n</root>\n");
        ov->AddSearchPath("res://", true);
        SetFeatures("SIMULATED_LEADERBOARDS LEADERBOARDS");
        // A seed whose first draw makes the category empty (N = 0).
        for (uint32_t seed = 1;; ++seed) {
            OVI_SeedServiceRandom(seed);
            if (OVI_ServiceRandom() % 50001 != 0) continue;
            // Reseeding with the found seed makes the boards' own first draw give that same zero.
            OVI_SeedServiceRandom(seed);
            break;
        }
        boards_.reset(OVI_CreateSimulatedLeaderboards());
        ASSERT_TRUE(boards_->Initialize());
    }
    void TearDown() override {
        // Requests are answered from other threads, so they must finish before the boards are
        // destroyed.
        WaitForThreads();
        boards_.reset();
        ov->RemoveSearchPath("res://");
        ServicesTest::TearDown();
    }
    std::unique_ptr<LeaderboardsImplementation> boards_;
};

TEST_F(SimulatedLeaderboardsTest, AnEmptyCategoryServesItsLocalPlayerAndALowerScoreLowersIt) {
    EXPECT_EQ(recorder_->Logged("Initializing category 'zero' with 0 fake scores."), 1);
    // Local player ids exist for indices 0 to 3 only.
    EXPECT_STREQ(boards_->GetPlayerId(3), "LOCAL_USER_3");
    EXPECT_EQ(boards_->GetPlayerId(4), nullptr);
    // Many refreshes of a category with fewer than three generated players: each ends.
    for (int32_t i = 0; i < 200; ++i) boards_->SubmitScore(Score(500), "zero");
    // After 200 submissions of 500, this 100 becomes the player's score, because a later, lower
    // score replaces the higher one.
    boards_->SubmitScore(Score(100), "zero");
    boards_->SubmitScore(Score(7), "unknown");  // nothing happens

    EXPECT_TRUE(boards_->RequestPlayerScore(0, "zero"));
    // A player-score request for an unknown category is refused at once. A scores request for it
    // is accepted and answered with an error event.
    EXPECT_FALSE(boards_->RequestPlayerScore(0, "unknown"));
    EXPECT_TRUE(boards_->RequestScores(1, 1000, 0, "unknown"));
    std::vector<Caught> events = DispatchWhenQueued(2);
    ASSERT_EQ(events.size(), 2u);
    // The two answers can arrive in any order; sorting by category puts 'unknown' before 'zero'.
    std::sort(events.begin(), events.end(), [](const Caught& a, const Caught& b) { return a.category < b.category; });
    const Caught& failure = events[0];
    EXPECT_EQ(failure.word[1], 0);
    EXPECT_EQ(failure.error, "Unknown leaderboard category 'unknown'.");
    const Caught& player = events[1];
    EXPECT_EQ(player.word[1], 1);
    ASSERT_EQ(player.scores.size(), 1u);
    EXPECT_EQ(player.scores[0].points, 100);
    EXPECT_STREQ(player.scores[0].id, "LOCAL_USER_0");
    EXPECT_STREQ(player.scores[0].player_name, "Local Player 0");
    EXPECT_EQ(recorder_->Logged("Sending leaderboards ERROR event for category unknown."), 1);
    EXPECT_EQ(recorder_->Logged("Sending leaderboards SUCCESS event for category zero."), 1);
}

TEST_F(SimulatedLeaderboardsTest, RanksAreReturnedHighestFirst) {
    // 2^30 is expected above every generated score, so it is rank 1 in both views.
    boards_->SubmitScore(Score(1 << 30), "zero");
    EXPECT_TRUE(boards_->RequestScores(1, 1000, 0, "zero"));
    // Scope 1 is the friends' view; its event is picked out by word 5 below.
    EXPECT_TRUE(boards_->RequestScoresAroundUser(0, 3, 1, "zero"));
    std::vector<Caught> events = DispatchWhenQueued(2);
    ASSERT_EQ(events.size(), 2u);
    for (const Caught& event : events) {
        SCOPED_TRACE(event.word[5]);
        ASSERT_FALSE(event.scores.empty());
        EXPECT_EQ(event.scores[0].points, 1 << 30);
        // Ranks run 1, 2, 3 and on from the top, with points never rising.
        for (size_t i = 0; i < event.scores.size(); ++i) {
            EXPECT_EQ(event.scores[i].rank, static_cast<int32_t>(i) + 1);
            if (i) {
                EXPECT_GE(event.scores[i - 1].points, event.scores[i].points);
            }
        }
    }
    // The friends' view (scope 1) holds only the local player: no generated player is a friend.
    const Caught& friends = events[0].word[5] == 1 ? events[0] : events[1];
    EXPECT_EQ(friends.word[4], 1);
}

// ---- Simulated friends -------------------------------------------------------------------------

std::string g_picture_address;
// Records the address the social service asks for and loads nothing. Every call must pass cache
// mode 4.
ovBitmap* OV_CALL RecordPicture(const char* name, int32_t cache_mode) {
    g_picture_address = name;
    EXPECT_EQ(cache_mode, 4);
    return nullptr;
}
const char* g_product_value = nullptr;
// Answers only the profile-picture key, with the value the current case sets.
const char* OV_CALL ProductValue(const char* key) {
    return std::strcmp(key, OV_PROFILE_PICTURE_URL_KEY) == 0 ? g_product_value : nullptr;
}

class SimulatedSocialTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        social_.reset(OVI_CreateSimulatedSocial());
        ASSERT_TRUE(social_->Initialize());
    }
    void TearDown() override {
        social_->Shutdown();
        social_.reset();
        ServicesTest::TearDown();
    }
    std::unique_ptr<SocialImplementation> social_;
};

TEST_F(SimulatedSocialTest, FriendsAndTheirScoresArriveAsEvents) {
    social_->RequestFriendScores();  // not before the friends
    social_->RequestFriends();
    EXPECT_EQ(social_->GetState(), 2);
    social_->RequestFriends();  // only once per request
    std::vector<Caught> events = Dispatch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OV_EVENT_SOCIAL_FRIENDS);
    EXPECT_EQ(events[0].word[1], 1);
    ASSERT_EQ(events[0].people.size(), 1u);
    EXPECT_EQ(events[0].people[0].name, "Local User");
    EXPECT_LT(events[0].people[0].score, 30);

    social_->SetLocalScore(1000);
    social_->RequestFriendScores();
    events = Dispatch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, OV_EVENT_SOCIAL_SCORES);
    const std::vector<Caught::Person>& people = events[0].people;
    // The local user plus 10 others, sorted from the highest score down, with the local user first
    // at 1000.
    ASSERT_EQ(people.size(), 11u);
    EXPECT_EQ(people[0].name, "Local User");
    EXPECT_EQ(people[0].score, 1000);
    for (size_t i = 1; i < people.size(); ++i) EXPECT_GE(people[i - 1].score, people[i].score);

    social_->ResetRequest();
    EXPECT_EQ(social_->GetState(), 0);
}

TEST_F(SimulatedSocialTest, ProfilePictureAddressesComeFromTheProductValue) {
    // The whole API table is copied, but only the two replaced members are restored.
    const ovEngineAPI saved = *ov;
    ov->LoadBitmap = RecordPicture;
    ov->GetProductValue = ProductValue;
    const struct {
        const char* product_value;
        const char* user;
        const char* address;
    } cases[] = {
        {nullptr, "1234", "http://localhost/1234/picture?width=64&height=64&return_ssl_resources=0"},
        {"http://127.0.0.1:8123/pics", "1234", "http://127.0.0.1:8123/pics/1234/picture?width=64&height=64&return_ssl_resources=0"},
        {"file:///etc/", "1234", "http://localhost/1234/picture?width=64&height=64&return_ssl_resources=0"},
        {nullptr, "../x?y=1#z", "http://localhost/..%2Fx%3Fy%3D1%23z/picture?width=64&height=64&return_ssl_resources=0"},
    };
    // No product value gives the localhost base, an http value is used as the base, and a file:
    // value is ignored. The user id is percent-encoded, so '/', '?', '=' and '#' become %2F, %3F,
    // %3D and %23 while the dots stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        g_product_value = c.product_value;
        social_->LoadProfilePicture(c.user, 64);
        EXPECT_EQ(g_picture_address, c.address);
    }
    ov->LoadBitmap = saved.LoadBitmap;
    ov->GetProductValue = saved.GetProductValue;
}

}  // namespace

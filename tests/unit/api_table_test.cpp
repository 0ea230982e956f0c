// The engine API table as a program sees it: every slot at its number with its function, the
// shared world-transform slots, the SetColor byte-order choice, and the service sub-tables with
// and without service implementations.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "services/service_tables.h"

namespace {

// Tests index slots up to 159, and the static_assert in Slots ties this count to the size of
// ovEngineAPI.
constexpr size_t kSlotCount = 160;

// Address turns a function pointer into a plain address so that it can be compared with slot
// contents. The bytes are copied with memcpy instead of cast, and the static_assert stops the
// build where a function pointer is not pointer-sized.
template <typename Function>
const void* Address(Function function) {
    static_assert(sizeof(Function) == sizeof(void*), "function pointers are pointer-sized");
    const void* address = nullptr;
    std::memcpy(&address, &function, sizeof(address));
    return address;
}

// The table as the program reads it: 160 pointer-sized slots.
std::vector<const void*> Slots(const ovEngineAPI& api) {
    // Adding or removing a member, or any padding, breaks the build here. Without this check,
    // indexing the copied slots by number would silently read the wrong member.
    static_assert(sizeof(ovEngineAPI) == kSlotCount * sizeof(void*), "160 slots");
    std::vector<const void*> slots(kSlotCount);
    std::memcpy(slots.data(), &api, sizeof(api));
    return slots;
}

// Treats any sub-table as an array of pointer-sized entries, one per member. The count is
// sizeof(Table) / sizeof(void*); for example, a 72-byte table with 8-byte pointers gives 9
// entries.
template <typename Table>
std::vector<const void*> Entries(const Table* table) {
    std::vector<const void*> entries(sizeof(Table) / sizeof(void*));
    std::memcpy(entries.data(), table, sizeof(Table));
    return entries;
}

ovEngineAPI BuiltTable(bool bgra_vertex_colors) {
    ovEngineAPI api;
    // Zeroing first means a slot that OVI_BuildEngineAPI does not fill reads as null, which
    // NoSlotOrSubTableEntryIsLeftEmpty then catches instead of seeing leftover stack bytes.
    std::memset(&api, 0, sizeof(api));
    OVI_BuildEngineAPI(&api, bgra_vertex_colors);
    return api;
}

// One expected slot: its number from the interface list, the member name for tracing, the member's
// real offset in ovEngineAPI, and the address of the matching OV_ function.
struct SlotCase {
    size_t slot;
    const char* name;
    size_t offset;
    const void* function;
};

// Slot numbers of the binary interface, each with the engine function a program reaches there.
#define SLOT(number, result, member, parameters) \
    {number, #member, offsetof(ovEngineAPI, member), Address(&OV_##member)},
// The X-macro expands to one SlotCase per entry of OV_ENGINE_API_FUNCTIONS. Each entry pairs slot
// number N with offsetof(ovEngineAPI, member) and the address of OV_member.
const SlotCase kSlots[] = {OV_ENGINE_API_FUNCTIONS(SLOT)};
#undef SLOT

// Built for a renderer that reads R, G, B, A, so that SetColor is the list's OV_SetColorRgba.
TEST(EngineApiTable, EverySlotHoldsItsFunctionAtItsNumber) {
    const std::vector<const void*> slots = Slots(BuiltTable(false));
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(c.name);
        // Checks the layout as well as the contents. With 8-byte pointers, slot 121 must sit at
        // offset 968, so a member out of order fails here even if its function is right.
        EXPECT_EQ(c.offset, c.slot * sizeof(void*));
        EXPECT_EQ(slots[c.slot], c.function);
    }
}

TEST(EngineApiTable, SubTableSlotsFollowTheFunctions) {
    const ovEngineAPI api = BuiltTable(true);
    const std::vector<const void*> slots = Slots(api);
    // Slots 151 to 157 must point at the global service tables. Slots 158 and 159 are compared
    // with the table's own Shader and VertexBuffers members, so the check is that those members
    // sit at those slot numbers.
    const struct {
        size_t slot;
        const void* table;
    } cases[] = {
        {151, &ovCloudTable},         {152, &ovLeaderboardsTable}, {153, &ovAchievementsTable},
        {154, &ovStatisticsTable},    {155, &ovSocialTable},       {156, &ovUGCTable},
        {157, &ovNotificationsTable}, {158, api.Shader},           {159, api.VertexBuffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(slots[c.slot], c.table);
    }
}

// A push through the world-transform slot must be undone by the plain pop and vice versa.
TEST(EngineApiTable, WorldTransformSlotsShareThePlainTransformFunctions) {
    const std::vector<const void*> slots = Slots(BuiltTable(true));
    // Slots 85, 86 and 87 must hold the same pointers as 88, 89 and 90.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(slots[85 + i], slots[88 + i]) << "slot " << 85 + i;
}

// Rebuilding after the renderer is chosen changes SetColor and nothing else; the sub-tables stay
// where they are, so pointers the program kept remain valid.
TEST(EngineApiTable, RebuildingForTheRendererOnlySwitchesSetColor) {
    // The two tables are built separately, so matching sub-table slots show that both builds point
    // at the same global tables.
    const std::vector<const void*> bgra = Slots(BuiltTable(true));
    const std::vector<const void*> rgba = Slots(BuiltTable(false));
    EXPECT_EQ(bgra[121], Address(&OV_SetColorBgra));
    EXPECT_EQ(rgba[121], Address(&OV_SetColorRgba));
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (i != 121) {
            EXPECT_EQ(bgra[i], rgba[i]) << "slot " << i;
        }
    }
}

TEST(EngineApiTable, NoSlotOrSubTableEntryIsLeftEmpty) {
    const ovEngineAPI api = BuiltTable(false);
    const std::vector<const void*> slots = Slots(api);
    // Only meaningful because BuiltTable zeroes the table before building it.
    for (size_t i = 0; i < kSlotCount; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;

    const struct {
        const char* name;
        std::vector<const void*> entries;
    } tables[] = {
        {"Cloud", Entries(api.Cloud)},
        {"Leaderboards", Entries(api.Leaderboards)},
        {"Achievements", Entries(api.Achievements)},
        {"Statistics", Entries(api.Statistics)},
        {"Social", Entries(api.Social)},
        {"UGC", Entries(api.UGC)},
        {"Notifications", Entries(api.Notifications)},
        {"Shader", Entries(api.Shader)},
        {"VertexBuffers", Entries(api.VertexBuffers)},
    };
    // Each entry count comes from the size of its own sub-table struct, so an added entry is
    // covered without touching this test.
    for (const auto& table : tables) {
        for (size_t i = 0; i < table.entries.size(); ++i)
            EXPECT_NE(table.entries[i], nullptr) << table.name << " entry " << i;
    }
}

// ---- Service sub-tables ----------------------------------------------------------------------

std::vector<std::string> g_log_lines;

// Formats into a 1024-byte buffer, so longer lines are cut to 1023 characters. It returns what
// vsnprintf reports, which can exceed the stored length.
int OV_CALL RecordLog(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    g_log_lines.push_back(text);
    return length;
}

// Points the engine's table at a copy whose Log records the lines, with no implementations
// installed; restores both afterwards.
class ServiceTableTest : public ::testing::Test {
protected:
    // Saves the global ov and ovServices before replacing them. ov points at this fixture's own
    // table, and an empty ovServices leaves every service without an implementation. The log is
    // cleared so each test sees only its own lines.
    void SetUp() override {
        saved_ov_ = ov;
        saved_services_ = ovServices;
        api_ = BuiltTable(true);
        api_.Log = RecordLog;
        ov = &api_;
        ovServices = ovServiceImplementations{};
        g_log_lines.clear();
    }
    // Restores the saved globals so that later tests in the binary see the original table and
    // services.
    void TearDown() override {
        ov = saved_ov_;
        ovServices = saved_services_;
    }

    ovEngineAPI api_;

private:
    ovEngineAPI* saved_ov_ = nullptr;
    ovServiceImplementations saved_services_ = {};
};

// With no implementation installed, every entry answers false, null or 0, except UGC Entry2, which
// answers true. Nothing reaches the log, not even SubmitScore, which does log once an
// implementation exists.
TEST_F(ServiceTableTest, WithoutImplementationsEntriesDoNothingAndAnswerNeutrally) {
    EXPECT_FALSE(api_.Cloud->IsAvailable());
    EXPECT_EQ(api_.Cloud->Load("save"), nullptr);
    api_.Cloud->Save("save", "abc", 3);
    api_.Cloud->Delete("save");

    ovScore score = {};
    score.points = 10;
    api_.Leaderboards->SubmitScore(score, "arcade");
    EXPECT_FALSE(api_.Leaderboards->RequestScores(1, 10, 0, "arcade"));
    EXPECT_FALSE(api_.Leaderboards->RequestScoresAroundUser(0, 10, 0, "arcade"));
    EXPECT_EQ(api_.Leaderboards->GetPlayerId(0), nullptr);
    EXPECT_EQ(api_.Leaderboards->GetPlayerId(4), nullptr);
    EXPECT_EQ(api_.Leaderboards->GetLoginState(0), 0);
    EXPECT_EQ(api_.Leaderboards->Login(0), 0);
    api_.Leaderboards->Entry9("text");

    EXPECT_FALSE(api_.Achievements->CanShowAchievements());
    EXPECT_EQ(api_.Achievements->Entry4(1), 0);
    EXPECT_FALSE(api_.Social->IsAvailable());
    EXPECT_EQ(api_.Social->LoadProfilePicture("1234", 64), nullptr);
    EXPECT_FALSE(api_.UGC->IsAvailable());
    EXPECT_TRUE(api_.UGC->Entry2());
    EXPECT_EQ(api_.UGC->Entry7(1), 0);
    EXPECT_FALSE(api_.Notifications->IsAvailable());
    api_.Notifications->SetLocalNotification("a", "b", "c", 5);

    // The streamed message is only evaluated when the expectation fails, so front() is reached
    // only when at least one line exists.
    EXPECT_TRUE(g_log_lines.empty()) << g_log_lines.front();
}

class FakeCloud : public CloudImplementation {
public:
    // Uses the given length rather than a terminator, so the data need not end in a null byte.
    void Save(const char* name, const void* data, int32_t length) override {
        saved = std::string(name) + ":" + std::string(static_cast<const char*>(data), length);
    }
    // Returns its own member so that the test can check that the table passes this exact pointer
    // back.
    ovDataBuffer* Load(const char*) override { return &buffer; }
    bool Delete(const char*) override { return true; }

    std::string saved;
    ovDataBuffer buffer = {};
};

TEST_F(ServiceTableTest, CloudForwardsToItsImplementation) {
    FakeCloud cloud;
    ovServices.cloud = &cloud;
    EXPECT_TRUE(api_.Cloud->IsAvailable());
    api_.Cloud->Save("slot1", "xyz", 3);
    EXPECT_EQ(cloud.saved, "slot1:xyz");
    EXPECT_EQ(api_.Cloud->Load("slot1"), &cloud.buffer);
}

// Records each forwarded call as a line of text, so a test can compare both the order and the
// arguments of the calls.
class FakeLeaderboards : public LeaderboardsImplementation {
public:
    void SubmitScore(ovScore score, const char* category) override {
        calls.push_back("submit " + std::to_string(score.points) + " " + (category ? category : "null"));
    }
    bool RequestScores(int32_t first, int32_t count, int32_t scope, const char* category) override {
        calls.push_back("request " + std::to_string(first) + " " + std::to_string(count) + " " +
                        std::to_string(scope) + " " + category);
        return true;
    }
    bool RequestPlayerScore(int32_t, const char*) override { return true; }
    bool RequestScoresAroundUser(int32_t player, int32_t count, int32_t, const char*) override {
        calls.push_back("around " + std::to_string(player) + " " + std::to_string(count));
        return true;
    }
    const char* GetPlayerId(int32_t player) override {
        calls.push_back("id " + std::to_string(player));
        return "LOCAL_USER";
    }
    int32_t Entry8() override { return 8; }
    void Entry9(const char* text, int32_t length) override {
        calls.push_back(std::string("entry9 ") + text + " " + std::to_string(length));
    }
    void Login(int32_t player) override { calls.push_back("login " + std::to_string(player)); }
    int32_t GetLoginState(int32_t) override { return login_state; }
    bool Entry3() override { return true; }
    void ShowLeaderboards(int32_t, const char*) override {}

    std::vector<std::string> calls;
    int32_t login_state = 0;
};

TEST_F(ServiceTableTest, LeaderboardRequestsAreLoggedThenForwarded) {
    FakeLeaderboards boards;
    ovServices.leaderboards = &boards;
    ovScore score = {};
    std::strcpy(score.id, "player");
    score.points = 1234;

    api_.Leaderboards->SubmitScore(score, "arcade");
    EXPECT_TRUE(api_.Leaderboards->RequestScores(11, 10, 0, "arcade"));
    EXPECT_TRUE(api_.Leaderboards->RequestScoresAroundUser(2, 5, 1, "arcade"));
    api_.Leaderboards->SubmitScore(score, nullptr);

    // The request line shows first..first+count, so 11 and 10 give "11..21". A null category is
    // logged as '(null)' but still forwarded as null, which the fake records as "submit 1234
    // null".
    const std::vector<std::string> expected_log = {
        "Submitting score of 1234 points to category 'arcade'",
        "Requesting scores 11..21 (10 scores) for category 'arcade'",
        "Requesting 5 scores around user #2 for category 'arcade'",
        "Submitting score of 1234 points to category '(null)'",
    };
    EXPECT_EQ(g_log_lines, expected_log);
    const std::vector<std::string> expected_calls = {
        "submit 1234 arcade",
        "request 11 10 0 arcade",
        "around 2 5",
        "submit 1234 null",
    };
    EXPECT_EQ(boards.calls, expected_calls);
}

TEST_F(ServiceTableTest, PlayerIdsExistOnlyForTheFourLocalPlayers) {
    FakeLeaderboards boards;
    ovServices.leaderboards = &boards;
    const struct {
        int32_t player;
        bool forwarded;
    } cases[] = {{-1, false}, {0, true}, {3, true}, {4, false}, {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        boards.calls.clear();
        const char* id = api_.Leaderboards->GetPlayerId(c.player);
        EXPECT_EQ(id != nullptr, c.forwarded);
        EXPECT_EQ(boards.calls.size(), c.forwarded ? 1u : 0u);
    }
}

TEST_F(ServiceTableTest, LoginOnlyStartsForAPlayerWhoIsNotLoggedIn) {
    FakeLeaderboards boards;
    ovServices.leaderboards = &boards;

    // A nonzero state makes Login return that state at once, with no call and no log line.
    boards.login_state = 2;
    EXPECT_EQ(api_.Leaderboards->Login(1), 2);
    EXPECT_TRUE(boards.calls.empty());
    EXPECT_TRUE(g_log_lines.empty());

    boards.login_state = 0;
    // With state 0 the call is forwarded and logged. The result is still 0 because the fake's
    // state does not change.
    EXPECT_EQ(api_.Leaderboards->Login(1), 0);
    EXPECT_EQ(boards.calls, std::vector<std::string>{"login 1"});
    EXPECT_EQ(g_log_lines, std::vector<std::string>{"Login for player 1"});
}

TEST_F(ServiceTableTest, LeaderboardTextEntryForwardsOnlyNonEmptyTextWithItsLength) {
    FakeLeaderboards boards;
    ovServices.leaderboards = &boards;
    // A null or empty text is dropped. "hello" is forwarded together with its computed length, 5.
    api_.Leaderboards->Entry9(nullptr);
    api_.Leaderboards->Entry9("");
    api_.Leaderboards->Entry9("hello");
    EXPECT_EQ(boards.calls, std::vector<std::string>{"entry9 hello 5"});
}

class FakeSocial : public SocialImplementation {
public:
    void RequestFriends() override {}
    void ResetRequest() override {}
    int32_t GetState() override { return 0; }
    void SetLocalScore(int32_t) override {}
    void RequestFriendScores() override {}
    ovBitmap* LoadProfilePicture(const char*, int32_t size) override {
        last_size = size;
        // The returned address is only a non-null marker and is never used as a bitmap.
        return reinterpret_cast<ovBitmap*>(&last_size);
    }
    int32_t last_size = 0;
};

TEST_F(ServiceTableTest, ProfilePicturesNeedAnIdAndASizeAboveThree) {
    FakeSocial social;
    ovServices.social = &social;
    EXPECT_TRUE(api_.Social->IsAvailable());
    const struct {
        const char* user;
        int32_t size;
        bool forwarded;
    } cases[] = {{nullptr, 64, false}, {"1234", 3, false}, {"1234", -5, false}, {"1234", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        social.last_size = 0;
        ovBitmap* picture = api_.Social->LoadProfilePicture(c.user, c.size);
        EXPECT_EQ(picture != nullptr, c.forwarded);
        EXPECT_EQ(social.last_size, c.forwarded ? c.size : 0);
    }
}

class FakeUGC : public UGCImplementation {
public:
    bool IsAvailable() override { return available; }
    void Entry1() override {}
    // Answers false here, while the table answers true when no UGC implementation exists, so the
    // test can tell that the call was forwarded.
    bool Entry2() override { return false; }
    int32_t Entry3() override { return 3; }
    int32_t Entry4(int32_t value) override { return value * 2; }
    void Entry5(int32_t) override {}
    void Entry6(int32_t) override {}
    int32_t Entry7(int32_t value) override { return value + 7; }
    void Entry8() override {}
    bool available = false;
};

// UGC entry 0 asks the implementation instead of only checking that one exists.
TEST_F(ServiceTableTest, UGCForwardsAvailabilityAndResults) {
    FakeUGC ugc;
    ovServices.ugc = &ugc;
    EXPECT_FALSE(api_.UGC->IsAvailable());
    ugc.available = true;
    EXPECT_TRUE(api_.UGC->IsAvailable());
    EXPECT_FALSE(api_.UGC->Entry2());
    // The doubled and offset results show that values pass through the table unchanged: 21 becomes
    // 42, and 1 becomes 8.
    EXPECT_EQ(api_.UGC->Entry4(21), 42);
    EXPECT_EQ(api_.UGC->Entry7(1), 8);
}

} // namespace

// Leaderboards simulated in memory: every category of "leaderboards/leaderboards.xml" filled with
// generated players who keep scoring, the four local players among them, and answers delivered
// after a short random delay from a thread of their own, as a network service would.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "data/data_manager.h"
#include "services/local_services.h"

namespace {

// Four local players; the `player_ids_` rows, the range checks on every player argument and the
// placements in MakeCategory all follow this count.
constexpr int32_t kLocalPlayers = 4;
// Players added later by Refresh carry "OTHER_PLAYER_NEW_", which also starts with this prefix.
// OtherPlayers and friend selection therefore treat generated and added players alike.
constexpr const char* kOtherPrefix = "OTHER_PLAYER_";
constexpr const char* kLocalPrefix = "LOCAL_USER_";

const char* const kFirstNames[] = {"Ada",   "Bruno", "Chiara", "Dmitri", "Elif",  "Femi",  "Greta",
                                   "Hiro",  "Ines",  "Jonas",  "Kaia",   "Lars",  "Mira",  "Nils",
                                   "Oona",  "Pavel", "Quinn",  "Rosa",   "Sven",  "Tamar", "Ugo"};
constexpr uint32_t kFirstNameCount = sizeof kFirstNames / sizeof kFirstNames[0];

// Each call draws a fresh random number, so the first and last names of one player are picked
// independently and can be equal.
const char* RandomFirstName() { return kFirstNames[OVI_ServiceRandom() % kFirstNameCount]; }

// Compares only as many characters as the prefix has; text must not be null.
bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

struct ovCategory {
    std::string name;
    // MakeCategory builds the list in this order and Refresh re-sorts it. A rank is always a
    // position in the list plus one.
    std::vector<ovScore> scores;  // highest first
};

// One delayed answer: the event travels with its thread and is posted when the delay is over.
struct ovDelayedEvent {
    ovEvent event;
    uint32_t delay_milliseconds;
};

// Runs on its own thread and owns the ovDelayedEvent: it sleeps, logs, posts, then deletes it.
// `word[1]` is read as the success flag and `word[3]` as the category name.
void OV_CALL DeliverLater(void* argument) {
    auto* delayed = static_cast<ovDelayedEvent*>(argument);
    ov->Sleep(delayed->delay_milliseconds);
    const char* category = reinterpret_cast<const char*>(delayed->event.word[3]);
    ov->Log("Sending leaderboards %s event for category %s.", delayed->event.word[1] ? "SUCCESS" : "ERROR",
            category ? category : "");
    OVI_PostServiceEvent(&delayed->event);
    delete delayed;
}

class LeaderboardsImpSimulated : public LeaderboardsImplementation {
public:
    // Fills ids "LOCAL_USER_0" to "LOCAL_USER_3"; each row of 16 bytes holds these 12 characters
    // and the terminator.
    LeaderboardsImpSimulated() {
        for (int32_t i = 0; i < kLocalPlayers; ++i) snprintf(player_ids_[i], sizeof player_ids_[i], "LOCAL_USER_%d", i);
    }

    // Without the LEADERBOARDS feature, the database or its CATEGORIES array, no category is made,
    // so every later lookup by name finds nothing. Initialize still returns true.
    bool Initialize() override {
        if (!ov->HasFeature("LEADERBOARDS")) return true;
        ovDatabase* database = OVI_GetDatabase("leaderboards/leaderboards.xml");
        const ovDataArray* list = database ? OVI_FindArray(database, "CATEGORIES") : nullptr;
        for (int32_t k = 0; list && k < list->node_count; ++k) {
            const char* id = list->nodes[k]->id;
            categories_.push_back(MakeCategory(id ? id : ""));
            const std::vector<ovScore>& scores = categories_.back().scores;
            // Each category lends one of its players to the friends list.
            if (static_cast<size_t>(k) < scores.size()) {
                const char* friend_id = scores[static_cast<size_t>(k)].id;
                if (StartsWith(friend_id, kOtherPrefix) && !IsFriend(friend_id)) friends_.push_back(friend_id);
            }
        }
        return true;
    }

    void SubmitScore(ovScore score, const char* category) override {
        // The score record of the sub-table carries no player: the first local player scores.
        const int32_t player = 0;
        // A null or unknown category drops the score without any event.
        ovCategory* found = Find(category);
        if (!found) return;
        snprintf(score.id, sizeof score.id, "%s", player_ids_[player]);
        snprintf(score.player_name, sizeof score.player_name, "Local Player %d", player);
        // Clamps the size into 0..sizeof extra_data: -5 becomes 0, and anything above the buffer
        // becomes the buffer's size.
        score.extra_data_size = std::min<int32_t>(std::max<int32_t>(score.extra_data_size, 0),
                                                  static_cast<int32_t>(sizeof score.extra_data));
        // A player who already has an entry gets only the new points, higher or lower; the rest of
        // the submitted record is used only for a first entry.
        ovScore* existing = FindPlayer(found, player_ids_[player]);
        if (existing) {
            existing->points = score.points;
        } else {
            found->scores.push_back(score);
        }
        // Refresh ends with a sort, which moves the new or changed score to its rank.
        Refresh(found);
    }

    // Every call returns true and delivers exactly one event, later and from another thread. An
    // unknown category gives a failure event carrying the message and a total of 0.
    bool RequestScores(int32_t first, int32_t count, int32_t scope, const char* category) override {
        const char* name = category ? category : "";
        ovEvent event;
        ovCategory* found = Find(name);
        if (!found) {
            char error[600];
            snprintf(error, sizeof error, "Unknown leaderboard category '%s'.", name);
            OVI_MakeLeaderboardEvent(&event, false, error, name, 0, scope, nullptr, 0);
            Deliver(event);
            return true;
        }
        Refresh(found);
        std::vector<ovScore> view;
        // Scope 0 is the whole table, scope 1 the friends plus the local players; any other scope
        // yields an empty view and a total of 0.
        if (scope == 0) {
            view = found->scores;
        } else if (scope == 1) {
            for (const ovScore& score : found->scores) {
                if (IsFriend(score.id) || StartsWith(score.id, kLocalPrefix)) view.push_back(score);
            }
        }
        const int64_t total = scope == 0 || scope == 1 ? static_cast<int64_t>(view.size()) : 0;
        std::vector<ovScore> returned;
        // Ranks are 1-based positions in the view. Example: first 3, count 5, total 4 gives begin
        // 3 and end min(8, 5) = 5, so ranks 3 and 4. A first of 0 or below starts at rank 1. The
        // 64-bit sum keeps first + count from overflowing.
        const int64_t begin = std::max<int64_t>(first, 1);
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, total + 1);
        for (int64_t rank = begin; rank < end; ++rank) {
            ovScore score = view[static_cast<size_t>(rank - 1)];
            // In scope 1 the rank is the position among friends and local players, not in the
            // whole table.
            score.rank = static_cast<int32_t>(rank);
            returned.push_back(score);
        }
        OVI_MakeLeaderboardEvent(&event, true, nullptr, name, static_cast<int32_t>(total), scope,
                                 returned.empty() ? nullptr : returned.data(), static_cast<int32_t>(returned.size()));
        Deliver(event);
        return true;
    }

    // The window starts count/2 places above the player. A player at index 9 (rank 10) with count
    // 5 gives first max(1, 10 - 2) = 8, so ranks 8 to 12. An invalid player, or one without an
    // entry, gets first 1. The position is taken before RequestScores refreshes the table, so the
    // window can shift before it is cut.
    bool RequestScoresAroundUser(int32_t player, int32_t count, int32_t scope, const char* category) override {
        int32_t first = 1;
        ovCategory* found = Find(category);
        if (found && player >= 0 && player < kLocalPlayers) {
            for (size_t i = 0; i < found->scores.size(); ++i) {
                if (strcmp(found->scores[i].id, player_ids_[player]) != 0) continue;
                first = std::max(1, static_cast<int32_t>(i) + 1 - count / 2);
                break;
            }
        }
        return RequestScores(first, count, scope, category);
    }

    // Unlike RequestScores, an unknown category returns false with no event, and no Refresh runs.
    // The answer uses scope 0: the total is the full table size and the rank is the position plus
    // one. A player without an entry still gets a success event, with no record.
    bool RequestPlayerScore(int32_t player, const char* category) override {
        ovCategory* found = Find(category);
        if (!found) return false;
        const ovScore* record = nullptr;
        ovScore copy = {};
        for (size_t i = 0; player >= 0 && player < kLocalPlayers && i < found->scores.size(); ++i) {
            if (strcmp(found->scores[i].id, player_ids_[player]) != 0) continue;
            copy = found->scores[i];
            copy.rank = static_cast<int32_t>(i) + 1;
            record = &copy;
            break;
        }
        ovEvent event;
        OVI_MakeLeaderboardEvent(&event, true, nullptr, found->name.c_str(), static_cast<int32_t>(found->scores.size()),
                                 0, record, record ? 1 : 0);
        Deliver(event);
        return true;
    }

    const char* GetPlayerId(int32_t player) override {
        return player >= 0 && player < kLocalPlayers ? player_ids_[player] : nullptr;
    }
    // Every player is reported in login state 2.
    int32_t GetLoginState(int32_t) override { return 2; }

private:
    // A table holds 0 to 50000 players. Points are a running sum of steps from 1 to 10000, so they
    // rise strictly with i. The reverse below turns this into highest first, which gives the table
    // its order without a sort.
    ovCategory MakeCategory(const char* name) {
        ovCategory category;
        category.name = name;
        const int32_t count = static_cast<int32_t>(OVI_ServiceRandom() % 50001);
        ov->Log("Initializing category '%s' with %d fake scores.", name, count);
        const int64_t now = ov->GetTime();
        category.scores.resize(static_cast<size_t>(count));
        int32_t points = 0;
        for (int32_t i = 0; i < count; ++i) {
            ovScore& score = category.scores[static_cast<size_t>(i)];
            memset(&score, 0, sizeof score);
            const char* first_name = RandomFirstName();
            snprintf(score.player_name, sizeof score.player_name, "%s %d %s", first_name, i, RandomFirstName());
            snprintf(score.id, sizeof score.id, "OTHER_PLAYER_%d", i);
            // The time is now minus 0..9999, truncated to 32 bits.
            score.time = static_cast<int32_t>(now - OVI_ServiceRandom() % 10000);
            points += static_cast<int32_t>(OVI_ServiceRandom() % 10000) + 1;
            score.points = points;
        }
        std::reverse(category.scores.begin(), category.scores.end());
        // Each local player takes over a random entry's name and id, keeping that entry's points
        // and place. Two players can draw the same entry, and the later one then replaces the
        // earlier. An empty table gets no local players.
        for (int32_t player = 0; player < kLocalPlayers && !category.scores.empty(); ++player) {
            ovScore& score = category.scores[OVI_ServiceRandom() % category.scores.size()];
            snprintf(score.player_name, sizeof score.player_name, "Local Player %d", player);
            snprintf(score.id, sizeof score.id, "%s", player_ids_[player]);
        }
        return category;
    }

    // The other players keep playing between two looks at a category.
    void Refresh(ovCategory* category) {
        std::vector<ovScore>& scores = category->scores;
        // Only entries with the other prefix are raised or removed, so local players keep their
        // points and entries here.
        std::vector<size_t> others = OtherPlayers(*category);
        // Three raises of 1..50000 points, each to a randomly drawn other player; the same player
        // can be drawn more than once.
        for (int32_t i = 0; i < 3 && !others.empty(); ++i) {
            scores[others[OVI_ServiceRandom() % others.size()]].points += static_cast<int32_t>(OVI_ServiceRandom() % 50000) + 1;
        }
        // On one call in four on average, three new players join with 0..99999 points. Their ids
        // combine the current time in hex with the index 0..2.
        if (OVI_ServiceRandom() % 4 == 0) {
            const int64_t now = ov->GetTime();
            for (int32_t i = 0; i < 3; ++i) {
                ovScore score = {};
                const char* first_name = RandomFirstName();
                snprintf(score.player_name, sizeof score.player_name, "%s %d %s", first_name, i, RandomFirstName());
                snprintf(score.id, sizeof score.id, "OTHER_PLAYER_NEW_%x_%d", static_cast<unsigned>(now), i);
                score.points = static_cast<int32_t>(OVI_ServiceRandom() % 100000);
                score.time = static_cast<int32_t>(now - OVI_ServiceRandom() % 10000);
                scores.push_back(score);
            }
        }
        if (OVI_ServiceRandom() % 4 == 0) {
            // At most as many as there are: a category with fewer other players loses all of them.
            for (int32_t i = 0; i < 3; ++i) {
                // Indices are recomputed after each erase, because erasing shifts every later
                // entry.
                others = OtherPlayers(*category);
                if (others.empty()) break;
                scores.erase(scores.begin() + static_cast<std::ptrdiff_t>(others[OVI_ServiceRandom() % others.size()]));
            }
        }
        // Sorts highest first. stable_sort keeps equal scores in their previous order, so ties
        // don't swap places between looks.
        std::stable_sort(scores.begin(), scores.end(), [](const ovScore& a, const ovScore& b) { return a.points > b.points; });
    }

    // Returns positions in the score list, not copies, so they hold only until the list changes.
    static std::vector<size_t> OtherPlayers(const ovCategory& category) {
        std::vector<size_t> others;
        for (size_t i = 0; i < category.scores.size(); ++i) {
            if (StartsWith(category.scores[i].id, kOtherPrefix)) others.push_back(i);
        }
        return others;
    }

    // Linear match on the name; a null name gives null, and among duplicate names the first wins.
    ovCategory* Find(const char* name) {
        if (!name) return nullptr;
        for (ovCategory& category : categories_) {
            if (category.name == name) return &category;
        }
        return nullptr;
    }

    static ovScore* FindPlayer(ovCategory* category, const char* id) {
        for (ovScore& score : category->scores) {
            if (strcmp(score.id, id) == 0) return &score;
        }
        return nullptr;
    }

    // id must be non-null, since a std::string is built from it.
    bool IsFriend(const char* id) const {
        return std::find(friends_.begin(), friends_.end(), std::string(id)) != friends_.end();
    }

    static void Deliver(const ovEvent& event) {
        // The delay is 1001..3000 ms: the random number modulo 2000 gives 0..1999, plus 1001.
        auto* delayed = new ovDelayedEvent{event, OVI_ServiceRandom() % 2000 + 1001};
        if (!ov->CreateThread("SimulatedLeaderboards", DeliverLater, delayed, 0)) {
            // No thread: the answer still arrives, without the delay.
            ovEvent copy = delayed->event;
            delete delayed;
            OVI_PostServiceEvent(&copy);
        }
    }

    char player_ids_[kLocalPlayers][16];
    std::vector<ovCategory> categories_;
    std::vector<std::string> friends_;
};

}  // namespace

LeaderboardsImplementation* OVI_CreateSimulatedLeaderboards() { return new LeaderboardsImpSimulated(); }

// Leaderboards kept in a local data-manager store: one array per category, one node per score
// ("player" = when it was scored, "points", "data"), at most 100 scores per category.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "data/data_internal.h"
#include "data/data_manager.h"
#include "fs/fs.h"
#include "services/local_services.h"

namespace {

// Each category's array is cut back to this many nodes after a submission makes it longer, so a
// category holds at most 100 nodes once SubmitScore returns.
constexpr int32_t kMaxScoresPerCategory = 100;
// This is the byte capacity of one record's extra data. It caps both what SubmitScore writes and
// what ParseData reads back.
constexpr int32_t kMaxExtraData = static_cast<int32_t>(sizeof(ovScore{}.extra_data));

// A native path that cannot be produced counts as no store. The file is only opened to test that
// it exists and is closed at once.
bool StoreExists(const char* static_path) {
    char* native = OVI_ConvertStaticPathToNativeOSPath(static_path);
    if (!native) return false;
    FILE* file = fopen(native, "rb");
    free(native);
    if (!file) return false;
    fclose(file);
    return true;
}

// A null text becomes an empty string. snprintf cuts longer texts to size - 1 characters and
// always terminates them.
void CopyCut(char* out, size_t size, const char* text) {
    snprintf(out, size, "%s", text ? text : "");
}

// "data": the extra bytes as decimal numbers separated by single spaces. A hand-edited store may
// hold anything: values are clamped to a byte and at most the record's capacity is read.
int32_t ParseData(const char* text, uint8_t* out) {
    // strtol skips the leading spaces itself, so each round reads one number. For example, "12 300
    // -4 x" yields 12, 255 and 0, then stops at "x" because strtol consumes nothing there.
    int32_t count = 0;
    while (text && *text && count < kMaxExtraData) {
        char* end = nullptr;
        long value = strtol(text, &end, 10);
        if (end == text) break;
        out[count++] = static_cast<uint8_t>(std::min(255L, std::max(0L, value)));
        text = end;
    }
    return count;
}

class LeaderboardsImpLocal : public LeaderboardsImplementation {
public:
    LeaderboardsImpLocal() {
        // The store is opened when its file can be read and created otherwise. A failure leaves
        // database_ null, and every request then reports that the store is not ready.
        database_ = StoreExists(OV_LOCAL_LEADERBOARDS_FILE) ? OVI_GetDatabase(OV_LOCAL_LEADERBOARDS_FILE)
                                                            : OVI_CreateDatabase(OV_LOCAL_LEADERBOARDS_FILE);
        mutex_ = ov->CreateMutex("LOCAL_LEADERBOARDS");
        // This gives GetPlayerId a value before the first submission.
        RenewPlayerId();
    }

    ~LeaderboardsImpLocal() override { Shutdown(); }

    // After this, mutex_ is null, so Lock and Unlock do nothing for any later call.
    void Shutdown() override {
        // The store is saved after every score; only the lock goes.
        if (mutex_) ov->DestroyMutex(mutex_);
        mutex_ = nullptr;
    }

    // The counter and the time make each submission's id differ from the previous one, even within
    // the same second.
    void SubmitScore(ovScore score, const char* category) override {
        ++submissions_;
        RenewPlayerId();
        if (!database_ || !category) return;
        // The record's id becomes the current player id. Its name becomes the local date and time,
        // which is what gets stored as "player".
        CopyCut(score.id, sizeof score.id, player_id_);
        ovDateTime now = {};
        ov->GetLocalDateTime(&now);
        char when[64];
        snprintf(when, sizeof when, "%d-%.2d-%.2d %.2d:%.2d", now.year, now.month, now.day, now.hour, now.minute);
        // Whatever the date fields hold, the stored text is cut to at most 30 characters.
        when[30] = '\0';
        CopyCut(score.player_name, sizeof score.player_name, when);

        Lock();
        ovDataArray* array = OVI_FindArray(database_, category);
        if (!array) array = OVI_AddArray(database_, category);
        // A node is added before any value is written. If the array or node cannot be made,
        // nothing is written but the store is still saved.
        ovDataNode* node = array ? OVI_AddNode(database_, array) : nullptr;
        if (node) {
            char points[16];
            snprintf(points, sizeof points, "%d", score.points);
            OVI_SetParameter(node, "player", score.player_name);
            OVI_SetParameter(node, "points", points);
            // A negative or zero size stores no "data" parameter. A size above capacity stores
            // only the first kMaxExtraData bytes, as space-separated decimals, for example "7 0
            // 255".
            int32_t used = std::min(kMaxExtraData, score.extra_data_size);
            if (used > 0) {
                std::string data;
                for (int32_t i = 0; i < used; ++i) {
                    if (i) data += ' ';
                    data += std::to_string(score.extra_data[i]);
                }
                OVI_SetParameter(node, "data", data.c_str());
            }
            // The new node counts too, so with 101 nodes the lowest one goes. That can be the
            // score that was just added.
            if (array->node_count > kMaxScoresPerCategory) RemoveLowest(array);
        }
        // The save happens on every call, under the lock, before it is released.
        OVI_SaveDatabase(database_, OV_LOCAL_LEADERBOARDS_FILE, !ovEngine.developer_mode);
        Unlock();
    }

    // Every path posts exactly one leaderboard event and returns true. Failure is reported only
    // through the event.
    bool RequestScores(int32_t first, int32_t count, int32_t scope, const char* category) override {
        ovEvent event;
        const char* name = category ? category : "";
        if (!database_) {
            OVI_MakeLeaderboardEvent(&event, false, "Not yet initialized.", name, 0, scope, nullptr, 0);
            OVI_PostServiceEvent(&event);
            return true;
        }
        // Only scope 0 is served from the store. Any other scope gets a successful event with no
        // scores and a total of 0.
        if (scope != 0) {
            OVI_MakeLeaderboardEvent(&event, true, nullptr, name, 0, scope, nullptr, 0);
            OVI_PostServiceEvent(&event);
            return true;
        }
        Lock();
        const ovDataArray* array = OVI_FindArray(database_, name);
        // The lock is released before logging and posting. An unknown category is a success with
        // no records.
        if (!array) {
            Unlock();
            ov->Log("No scores in category '%s', returning 0 scores.", name);
            OVI_MakeLeaderboardEvent(&event, true, nullptr, name, 0, scope, nullptr, 0);
            OVI_PostServiceEvent(&event);
            return true;
        }
        // The nodes are copied under the lock, so the sort and the slicing below work on a
        // snapshot.
        std::vector<ovScore> scores(static_cast<size_t>(array->node_count));
        for (int32_t i = 0; i < array->node_count; ++i) ReadNode(array->nodes[i], &scores[static_cast<size_t>(i)]);
        Unlock();
        // Highest first; equal points keep the store's order.
        std::stable_sort(scores.begin(), scores.end(),
                         [](const ovScore& a, const ovScore& b) { return a.points > b.points; });
        const int64_t total = static_cast<int64_t>(scores.size());
        // Ranks start at 1. The arithmetic is done in 64 bits so first + count cannot overflow.
        // For example, with first 3, count 4 and 5 scores: begin 3, end min(7, 6) = 6, so ranks 3,
        // 4 and 5 are returned.
        const int64_t begin = std::max<int64_t>(first, 1);
        const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, total + 1);
        std::vector<ovScore> returned;
        for (int64_t rank = begin; rank < end; ++rank) {
            ovScore score = scores[static_cast<size_t>(rank - 1)];
            score.rank = static_cast<int32_t>(rank);
            returned.push_back(score);
        }
        const int32_t returned_count = static_cast<int32_t>(returned.size());
        ov->Log("Returning %d scores for category '%s' (%d scores total in category, %d requested starting at rank %d.)",
                returned_count, name, static_cast<int32_t>(total), count, first);
        // The total is the category's full size, not the number returned. The event takes copies,
        // so the local vector may go.
        OVI_MakeLeaderboardEvent(&event, true, nullptr, name, static_cast<int32_t>(total), scope,
                                 returned.empty() ? nullptr : returned.data(), returned_count);
        OVI_PostServiceEvent(&event);
        return true;
    }

    // The player argument is ignored. The scores always start at rank 1.
    bool RequestScoresAroundUser(int32_t, int32_t count, int32_t scope, const char* category) override {
        return RequestScores(1, count, scope, category);
    }

    bool RequestPlayerScore(int32_t, const char* category) override {
        const char* name = category ? category : "";
        // No store lookup is made. The event succeeds with a total of -1, scope 0 and no records.
        ov->Log("Returning dummy player score for category '%s'", name);
        ovEvent event;
        OVI_MakeLeaderboardEvent(&event, true, nullptr, name, -1, 0, nullptr, 0);
        OVI_PostServiceEvent(&event);
        return true;
    }

    // This is the id made at construction or at the latest submission.
    const char* GetPlayerId(int32_t) override { return player_id_; }
    int32_t GetLoginState(int32_t) override { return 2; }

private:
    void Lock() {
        if (mutex_) ov->LockMutex(mutex_);
    }
    void Unlock() {
        if (mutex_) ov->UnlockMutex(mutex_);
    }

    void RenewPlayerId() {
        // The id is the engine time, then "_" and the submission count.
        snprintf(player_id_, sizeof player_id_, "%" PRId64 "_%d", static_cast<int64_t>(ov->GetTime()), submissions_);
    }

    // The lowest score goes; among equally low ones the last in the store.
    static void RemoveLowest(ovDataArray* array) {
        // The comparison "<=" moves the choice to later nodes on ties. For example, with points 5,
        // 3, 3 the node at index 2 goes. A missing or non-numeric "points" counts as 0.
        int32_t lowest = -1;
        long lowest_points = 0;
        for (int32_t i = 0; i < array->node_count; ++i) {
            const char* text = OVI_GetParameter(array->nodes[i], "points");
            long points = text ? strtol(text, nullptr, 10) : 0;
            if (lowest < 0 || points <= lowest_points) {
                lowest = i;
                lowest_points = points;
            }
        }
        if (lowest < 0) return;
        OVI_FreeParameterList(&array->nodes[lowest]->parameters);
        // The later node pointers shift down one place, which keeps the store's order for the
        // nodes that remain.
        memmove(&array->nodes[lowest], &array->nodes[lowest + 1],
                sizeof(ovDataNode*) * static_cast<size_t>(array->node_count - lowest - 1));
        --array->node_count;
    }

    static void ReadNode(const ovDataNode* node, ovScore* score) {
        memset(score, 0, sizeof *score);
        // The id is the node's address in hex. It identifies the record only while that node stays
        // in the store, and it differs from the id SubmitScore wrote.
        snprintf(score->id, sizeof score->id, "%" PRIxPTR, reinterpret_cast<uintptr_t>(node));
        CopyCut(score->player_name, sizeof score->player_name, OVI_GetParameter(node, "player"));
        const char* points = OVI_GetParameter(node, "points");
        // A missing "points" reads as 0, and so does a missing "data" (ParseData returns 0 for
        // null).
        score->points = points ? static_cast<int32_t>(strtol(points, nullptr, 10)) : 0;
        score->extra_data_size = ParseData(OVI_GetParameter(node, "data"), score->extra_data);
    }

    ovDatabase* database_ = nullptr;
    ovMutex* mutex_ = nullptr;
    int32_t submissions_ = 0;
    char player_id_[48] = {};
};

}  // namespace

// The object is made with new. Its destructor runs Shutdown.
LeaderboardsImplementation* OVI_CreateLocalLeaderboards() { return new LeaderboardsImpLocal(); }

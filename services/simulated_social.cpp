// A simulated circle of friends: the local user and ten made-up friends with scores, answered
// through events 37 (friends) and 38 (friend scores).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "services/local_services.h"

namespace {

// The first id in this table also serves as the local user's id in RequestFriends.
struct ovFakeFriend {
    const char* id;
    const char* name;
};

const ovFakeFriend kFriends[10] = {
    {"100001", "Alma Berg"},   {"100002", "Bo Lindqvist"}, {"100003", "Cleo Marsh"}, {"100004", "Dario Conti"},
    {"100005", "Esme Varga"},  {"100006", "Finn Aalto"},   {"100007", "Gaia Russo"}, {"100008", "Hugo Lind"},
    {"100009", "Isla Moreau"}, {"100010", "Jude Okafor"},
};

struct ovFriend {
    std::string id;
    std::string name;
    int32_t score;
};

// Returns a malloc'd copy including the terminator, or null if malloc fails; it is released with
// free.
char* CopyText(const std::string& text) {
    char* copy = static_cast<char*>(malloc(text.size() + 1));
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A user id goes into the address's path: anything but plain characters is percent-encoded, so an
// id can never add path steps, a query or another host.
std::string EncodeForPath(const char* text) {
    // Example: '/' is 0x2F, so c >> 4 picks '2' and c & 15 picks 'F', giving "%2F". '-', '_', '.'
    // and '~' pass through unchanged.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(text); *at; ++at) {
        const unsigned char c = *at;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

class SocialImpSimulated : public SocialImplementation {
public:
    // Resets the state to idle. The mutex is created once and kept across repeated Initialize
    // calls.
    bool Initialize() override {
        state_ = 0;
        if (!mutex_) mutex_ = ov->CreateMutex("SocialImplementation");
        return true;
    }

    ~SocialImpSimulated() override { Shutdown(); }

    // Nulling `mutex_` makes a second call, such as the one in the destructor, do nothing. Lock
    // and Unlock skip locking while it is null.
    void Shutdown() override {
        if (mutex_) ov->DestroyMutex(mutex_);
        mutex_ = nullptr;
    }

    // Runs only from state 0 and moves to state 2 at once, so a second call before ResetRequest
    // does nothing. The list is built on the first request: the local user gets 0..29 points and
    // friend i gets i+3..i+42.
    void RequestFriends() override {
        if (state_ != 0) return;
        state_ = 2;
        Lock();
        if (friends_.empty()) {
            friends_.push_back({kFriends[0].id, "Local User", static_cast<int32_t>(OVI_ServiceRandom() % 30)});
            for (int32_t i = 1; i <= 10; ++i) {
                const ovFakeFriend& fake = kFriends[i - 1];
                friends_.push_back({fake.id, fake.name, static_cast<int32_t>(OVI_ServiceRandom() % 40) + i + 3});
            }
            // A score the game set before the first request is kept.
            if (has_local_score_) friends_.front().score = pending_local_score_;
        }
        const ovFriend& local = friends_.front();
        // The event carries a malloc'd triple of id copy, name copy and score; if malloc fails,
        // `word[3]` is null. Nothing in this class frees them.
        auto* record = static_cast<ovEventWord*>(malloc(3 * sizeof(ovEventWord)));
        if (record) {
            record[0] = reinterpret_cast<ovEventWord>(CopyText(local.id));
            record[1] = reinterpret_cast<ovEventWord>(CopyText(local.name));
            record[2] = local.score;
        }
        Unlock();
        ovEvent event = {};
        event.word[0] = OV_EVENT_SOCIAL_FRIENDS;
        event.word[1] = 1;
        event.word[2] = 0;
        event.word[3] = reinterpret_cast<ovEventWord>(record);
        OVI_PostServiceEvent(&event);
    }

    // Only state 2 returns to 0, which lets RequestFriends run again.
    void ResetRequest() override {
        if (state_ == 2) state_ = 0;
    }

    int32_t GetState() override { return state_; }

    // The value is also stored as pending, so a list built later starts the local user with it.
    void SetLocalScore(int32_t value) override {
        Lock();
        if (!friends_.empty()) friends_.front().score = value;
        pending_local_score_ = value;
        has_local_score_ = true;
        Unlock();
    }

    // Needs state 2, so RequestFriends must come first. The list is copied under the lock and
    // sorted outside it.
    void RequestFriendScores() override {
        if (state_ != 2) return;
        Lock();
        std::vector<ovFriend> sorted = friends_;
        Unlock();
        std::stable_sort(sorted.begin(), sorted.end(), [](const ovFriend& a, const ovFriend& b) {
            // Scores compare as unsigned: -1 becomes 4294967295 and sorts above every non-negative
            // score.
            return static_cast<uint32_t>(a.score) > static_cast<uint32_t>(b.score);
        });
        // At least one triple is allocated even for an empty list. count is the number of triples
        // filled, and stays 0 if malloc fails.
        auto* entries = static_cast<ovEventWord*>(malloc(3 * sizeof(ovEventWord) * (sorted.empty() ? 1 : sorted.size())));
        int32_t count = 0;
        for (size_t i = 0; entries && i < sorted.size(); ++i, ++count) {
            entries[3 * i] = reinterpret_cast<ovEventWord>(CopyText(sorted[i].id));
            entries[3 * i + 1] = reinterpret_cast<ovEventWord>(CopyText(sorted[i].name));
            entries[3 * i + 2] = sorted[i].score;
        }
        ovEvent event = {};
        event.word[0] = OV_EVENT_SOCIAL_SCORES;
        event.word[1] = reinterpret_cast<ovEventWord>(entries);
        event.word[2] = count;
        OVI_PostServiceEvent(&event);
    }

    ovBitmap* LoadProfilePicture(const char* user_id, int32_t size) override {
        if (!user_id) return nullptr;
        const char* base = ov->GetProductValue(OV_PROFILE_PICTURE_URL_KEY);
        if (!base || strncmp(base, "http://", 7) != 0) base = OV_PROFILE_PICTURE_URL_DEFAULT;
        std::string address = base;
        if (address.back() != '/') address += '/';
        char query[96];
        snprintf(query, sizeof query, "/picture?width=%d&height=%d&return_ssl_resources=0", size, size);
        address += EncodeForPath(user_id) + query;
        return ov->LoadBitmap(address.c_str(), 4);
    }

private:
    void Lock() {
        if (mutex_) ov->LockMutex(mutex_);
    }
    void Unlock() {
        if (mutex_) ov->UnlockMutex(mutex_);
    }

    int32_t state_ = 0;
    ovMutex* mutex_ = nullptr;
    std::vector<ovFriend> friends_;
    int32_t pending_local_score_ = 0;
    bool has_local_score_ = false;
};

}  // namespace

SocialImplementation* OVI_CreateSimulatedSocial() { return new SocialImpSimulated(); }

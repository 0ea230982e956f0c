// The slot tables of the engine's own implementation classes: each slot takes the object header,
// finds the class object around it and calls its virtual operation. A loaded module's objects are
// called through the same slots, so the engine never depends on this compiler's virtual tables.
#include "services/service_tables.h"

namespace {

template <class Impl, class Object>
struct Bridge {
    // The object header is the second base of each implementation class, after the polymorphic
    // BaseImplementation, so its address may differ from the object's own; the static_cast from
    // Object* down to Impl* applies that offset. The argument must be the header of a real Impl,
    // which is what the slot tables receive from the sub-tables and the module list.
    static Impl* Self(void* self) { return static_cast<Impl*>(static_cast<Object*>(self)); }

    // With OV_DESTROY_AND_FREE set, the object is deleted; otherwise only its destructor runs and
    // the memory stays with the caller. BaseImplementation's destructor is virtual, so both paths
    // reach the most derived class's destructor.
    static void* OV_THISCALL Destroy(void* self, uint32_t flags) {
        Impl* object = Self(self);
        if (flags & OV_DESTROY_AND_FREE) {
            delete object;
        } else {
            object->~Impl();
        }
        // The address handed back is the header address that came in, not the implementation
        // address found by Self.
        return self;
    }
    // Each base slot calls the virtual operation, so a derived class's override answers, and the
    // BaseImplementation defaults (true, nothing, true) answer otherwise.
    static int32_t OV_THISCALL GetKind(void* self) { return Self(self)->GetKind(); }
    static bool OV_THISCALL Initialize(void* self) { return Self(self)->Initialize(); }
    static void OV_THISCALL Shutdown(void* self) { Self(self)->Shutdown(); }
    static void OV_THISCALL Update(void* self) { Self(self)->Update(); }
    static bool OV_THISCALL IsAvailable(void* self) { return Self(self)->IsAvailable(); }

    // The initializer is positional and must follow the field order of ovBaseSlots. Each
    // instantiation gets its own table, whose Self applies that class's header offset.
    static constexpr ovBaseSlots kBase = {Destroy, GetKind, Initialize, Shutdown, Update, IsAvailable};
};

using CloudBridge = Bridge<CloudImplementation, ovCloudObject>;
using BoardsBridge = Bridge<LeaderboardsImplementation, ovLeaderboardsObject>;
using AchievementsBridge = Bridge<AchievementsImplementation, ovAchievementsObject>;
using StatisticBridge = Bridge<StatisticImplementation, ovStatisticObject>;
using SocialBridge = Bridge<SocialImplementation, ovSocialObject>;
using UGCBridge = Bridge<UGCImplementation, ovUGCObject>;
using NotificationBridge = Bridge<NotificationImplementation, ovNotificationObject>;

// ---- Cloud ----
void OV_THISCALL CloudSave(void* self, const char* name, const void* data, int32_t length) {
    // The cloud slots pass their arguments through unchanged; checking the name, the length and
    // the data is left to the implementation.
    CloudBridge::Self(self)->Save(name, data, length);
}
ovDataBuffer* OV_THISCALL CloudLoad(void* self, const char* name) { return CloudBridge::Self(self)->Load(name); }
// The implementation's answer is passed on here, although the sub-table's CloudDelete does not
// return it.
bool OV_THISCALL CloudDelete(void* self, const char* name) { return CloudBridge::Self(self)->Delete(name); }

// ---- Leaderboards ----
void OV_THISCALL BoardsSubmit(void* self, ovScore score, const char* category) {
    BoardsBridge::Self(self)->SubmitScore(score, category);
}
bool OV_THISCALL BoardsRequest(void* self, int32_t first, int32_t count, int32_t scope, const char* category) {
    return BoardsBridge::Self(self)->RequestScores(first, count, scope, category);
}
bool OV_THISCALL BoardsPlayerScore(void* self, int32_t player, const char* category) {
    // RequestPlayerScore has no sub-table entry, so this slot is reachable only through the slot
    // table itself.
    return BoardsBridge::Self(self)->RequestPlayerScore(player, category);
}
bool OV_THISCALL BoardsAround(void* self, int32_t player, int32_t count, int32_t scope, const char* category) {
    return BoardsBridge::Self(self)->RequestScoresAroundUser(player, count, scope, category);
}
const char* OV_THISCALL BoardsPlayerId(void* self, int32_t player) { return BoardsBridge::Self(self)->GetPlayerId(player); }
// The EntryN operations are numbered after the sub-table entry they serve, not after their place
// in this slot table.
int32_t OV_THISCALL BoardsEntry8(void* self) { return BoardsBridge::Self(self)->Entry8(); }
void OV_THISCALL BoardsEntry9(void* self, const char* text, int32_t length) {
    // The length arrives already counted by the sub-table, which passes strlen of a non-empty
    // text.
    BoardsBridge::Self(self)->Entry9(text, length);
}
void OV_THISCALL BoardsLogin(void* self, int32_t player) { BoardsBridge::Self(self)->Login(player); }
int32_t OV_THISCALL BoardsLoginState(void* self, int32_t player) { return BoardsBridge::Self(self)->GetLoginState(player); }
bool OV_THISCALL BoardsEntry3(void* self) { return BoardsBridge::Self(self)->Entry3(); }
void OV_THISCALL BoardsShow(void* self, int32_t value, const char* category) {
    BoardsBridge::Self(self)->ShowLeaderboards(value, category);
}

// ---- Achievements ----
void OV_THISCALL AchievementsUnlock(void* self, const char* id, int32_t value) {
    AchievementsBridge::Self(self)->UnlockAchievement(id, value);
}
bool OV_THISCALL AchievementsCanShow(void* self) { return AchievementsBridge::Self(self)->CanShowAchievements(); }
void OV_THISCALL AchievementsShow(void* self, void* context) { AchievementsBridge::Self(self)->ShowAchievements(context); }
void OV_THISCALL AchievementsEntry3(void* self, int32_t value, void* data) {
    AchievementsBridge::Self(self)->Entry3(value, data);
}
int32_t OV_THISCALL AchievementsEntry4(void* self, int32_t value) { return AchievementsBridge::Self(self)->Entry4(value); }

// ---- Statistic ----
void OV_THISCALL StatisticSet(void* self, const char* name, int32_t value, int32_t extra) {
    StatisticBridge::Self(self)->SetStatistic(name, value, extra);
}

// ---- Social ----
void OV_THISCALL SocialFriends(void* self) { SocialBridge::Self(self)->RequestFriends(); }
void OV_THISCALL SocialReset(void* self) { SocialBridge::Self(self)->ResetRequest(); }
// GetState has no sub-table entry; this slot is its only way in.
int32_t OV_THISCALL SocialState(void* self) { return SocialBridge::Self(self)->GetState(); }
void OV_THISCALL SocialSetScore(void* self, int32_t score) { SocialBridge::Self(self)->SetLocalScore(score); }
void OV_THISCALL SocialFriendScores(void* self) { SocialBridge::Self(self)->RequestFriendScores(); }
ovBitmap* OV_THISCALL SocialPicture(void* self, const char* user_id, int32_t size) {
    return SocialBridge::Self(self)->LoadProfilePicture(user_id, size);
}

// ---- UGC ----
void OV_THISCALL UGC1(void* self) { UGCBridge::Self(self)->Entry1(); }
bool OV_THISCALL UGC2(void* self) { return UGCBridge::Self(self)->Entry2(); }
int32_t OV_THISCALL UGC3(void* self) { return UGCBridge::Self(self)->Entry3(); }
int32_t OV_THISCALL UGC4(void* self, int32_t value) { return UGCBridge::Self(self)->Entry4(value); }
void OV_THISCALL UGC5(void* self, int32_t value) { UGCBridge::Self(self)->Entry5(value); }
void OV_THISCALL UGC6(void* self, int32_t value) { UGCBridge::Self(self)->Entry6(value); }
int32_t OV_THISCALL UGC7(void* self, int32_t value) { return UGCBridge::Self(self)->Entry7(value); }
void OV_THISCALL UGC8(void* self) { UGCBridge::Self(self)->Entry8(); }

// ---- Notification ----
void OV_THISCALL NotificationRegister(void* self) { NotificationBridge::Self(self)->RegisterForNotifications(); }
void OV_THISCALL NotificationRemoveAll(void* self) { NotificationBridge::Self(self)->RemoveAllLocalNotifications(); }
void OV_THISCALL NotificationSet(void* self, const char* text1, const char* text2, const char* text3, int32_t value) {
    NotificationBridge::Self(self)->SetLocalNotification(text1, text2, text3, value);
}

}  // namespace

// Every slot table is initialized positionally with its base slots first; the sub-tables reach
// IsAvailable through the base member, so moving or reordering an entry would call the wrong
// function.
const ovCloudSlots ovCloudBridgeSlots = {CloudBridge::kBase, CloudSave, CloudLoad, CloudDelete};

// The order here (submit, request, player score, around, player id, Entry8, Entry9, login, login
// state, Entry3, show) must match the declaration of ovLeaderboardsSlots, which differs from the
// order of the leaderboards sub-table.
const ovLeaderboardsSlots ovLeaderboardsBridgeSlots = {
    BoardsBridge::kBase, BoardsSubmit,  BoardsRequest,    BoardsPlayerScore, BoardsAround, BoardsPlayerId,
    BoardsEntry8,        BoardsEntry9,  BoardsLogin,      BoardsLoginState,  BoardsEntry3, BoardsShow,
};

const ovAchievementsSlots ovAchievementsBridgeSlots = {
    AchievementsBridge::kBase, AchievementsUnlock, AchievementsCanShow, AchievementsShow, AchievementsEntry3,
    AchievementsEntry4,
};

const ovStatisticSlots ovStatisticBridgeSlots = {StatisticBridge::kBase, StatisticSet};

// GetState sits between ResetRequest and SetLocalScore here, although the social sub-table has no
// entry for it.
const ovSocialSlots ovSocialBridgeSlots = {
    SocialBridge::kBase, SocialFriends, SocialReset, SocialState, SocialSetScore, SocialFriendScores, SocialPicture,
};

const ovUGCSlots ovUGCBridgeSlots = {UGCBridge::kBase, UGC1, UGC2, UGC3, UGC4, UGC5, UGC6, UGC7, UGC8};

const ovNotificationSlots ovNotificationBridgeSlots = {
    NotificationBridge::kBase, NotificationRegister, NotificationRemoveAll, NotificationSet,
};

// The service sub-tables: each entry forwards its arguments to the resolved implementation of its
// service, or does nothing and returns 0/false/null when there is none.
#include "base/engine.h"
#include "services/service_tables.h"

#include <cstring>


// Zero-initialized: every service is null until start-up fills it, so before then each entry takes
// its no-implementation path.
ovServiceImplementations ovServices = {};

namespace {

// Category names and other texts go into log lines; a null text must not reach the formatter.
const char* Printable(const char* text) { return text ? text : "(null)"; }

// ---- Cloud ----------------------------------------------------------------------------------

bool OV_CALL CloudIsAvailable(void) { return ovServices.cloud != nullptr; }

void OV_CALL CloudSave(const char* name, const void* data, int32_t length) {
    // Reading the global once into a local makes the check and the call use the same pointer.
    if (ovCloudObject* cloud = ovServices.cloud) cloud->slots->Save(cloud, name, data, length);
}

ovDataBuffer* OV_CALL CloudLoad(const char* name) {
    ovCloudObject* cloud = ovServices.cloud;
    return cloud ? cloud->slots->Load(cloud, name) : nullptr;
}

void OV_CALL CloudDelete(const char* name) {
    // The implementation's bool answer is dropped, since this sub-table entry returns nothing.
    if (ovCloudObject* cloud = ovServices.cloud) cloud->slots->Delete(cloud, name);
}

// ---- Leaderboards ---------------------------------------------------------------------------

void OV_CALL LeaderboardsSubmitScore(ovScore score, const char* category) {
    // Nothing is logged when there is no implementation to receive the score.
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    if (!boards) return;
    ov->Log("Submitting score of %d points to category '%s'", score.points, Printable(category));
    boards->slots->SubmitScore(boards, score, category);
}

bool OV_CALL LeaderboardsRequestScores(int32_t first_rank, int32_t count, int32_t scope, const char* category) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    if (!boards) return false;
    // The last rank is only printed; wrap instead of overflowing on absurd arguments.
    const int32_t end_rank = static_cast<int32_t>(static_cast<uint32_t>(first_rank) + static_cast<uint32_t>(count));
    ov->Log("Requesting scores %d..%d (%d scores) for category '%s'", first_rank, end_rank, count,
            Printable(category));
    return boards->slots->RequestScores(boards, first_rank, count, scope, category);
}

bool OV_CALL LeaderboardsRequestScoresAroundUser(int32_t player, int32_t count, int32_t scope,
                                                 const char* category) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    if (!boards) return false;
    ov->Log("Requesting %d scores around user #%d for category '%s'", count, player, Printable(category));
    return boards->slots->RequestScoresAroundUser(boards, player, count, scope, category);
}

bool OV_CALL LeaderboardsEntry3(void) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    // Without an implementation the answer is false, matching the default of
    // LeaderboardsImplementation::Entry3.
    return boards ? boards->slots->Entry3(boards) : false;
}

void OV_CALL LeaderboardsShow(int32_t value, const char* category) {
    if (ovLeaderboardsObject* boards = ovServices.leaderboards) boards->slots->ShowLeaderboards(boards, value, category);
}

// Only the four local players 0..3 have ids; any other index (negative ones too) is refused here so
// that implementations can index their player tables directly.
const char* OV_CALL LeaderboardsGetPlayerId(int32_t player) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    if (!boards || player < 0 || player > 3) return nullptr;
    return boards->slots->GetPlayerId(boards, player);
}

int32_t OV_CALL LeaderboardsGetLoginState(int32_t player) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    // 0 is the answer without an implementation, and LeaderboardsLogin reads 0 as "not logged in".
    return boards ? boards->slots->GetLoginState(boards, player) : 0;
}

// A player who is already logged in (or logging in) is not logged in again: the current state is
// the answer. Otherwise the login is started and 0 is returned.
int32_t OV_CALL LeaderboardsLogin(int32_t player) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    // Without an implementation the answer is 0, the same as for a started login.
    if (!boards) return 0;
    const int32_t state = boards->slots->GetLoginState(boards, player);
    // Example: a state of 2 returns 2 at once and Login is not called.
    if (state != 0) return state;
    ov->Log("Login for player %d", player);
    // The state is not read again after Login, so the caller sees 0 even if the implementation
    // logs in at once.
    boards->slots->Login(boards, player);
    return 0;
}

int32_t OV_CALL LeaderboardsEntry8(void) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    return boards ? boards->slots->Entry8(boards) : 0;
}

void OV_CALL LeaderboardsEntry9(const char* text) {
    ovLeaderboardsObject* boards = ovServices.leaderboards;
    // Null and empty texts are dropped here, so Entry9 always gets at least one character; the
    // length passed excludes the terminator.
    if (!boards || !text || text[0] == '\0') return;
    boards->slots->Entry9(boards, text, static_cast<int32_t>(std::strlen(text)));
}

// ---- Achievements ---------------------------------------------------------------------------

void OV_CALL AchievementsUnlock(const char* id, int32_t value) {
    // As with every entry below, a missing implementation makes the call do nothing.
    if (ovAchievementsObject* achievements = ovServices.achievements) achievements->slots->UnlockAchievement(achievements, id, value);
}

bool OV_CALL AchievementsCanShow(void) {
    ovAchievementsObject* achievements = ovServices.achievements;
    return achievements ? achievements->slots->CanShowAchievements(achievements) : false;
}

void OV_CALL AchievementsShow(void* context) {
    if (ovAchievementsObject* achievements = ovServices.achievements) achievements->slots->ShowAchievements(achievements, context);
}

void OV_CALL AchievementsEntry3(int32_t value, void* data) {
    if (ovAchievementsObject* achievements = ovServices.achievements) achievements->slots->Entry3(achievements, value, data);
}

int32_t OV_CALL AchievementsEntry4(int32_t value) {
    ovAchievementsObject* achievements = ovServices.achievements;
    return achievements ? achievements->slots->Entry4(achievements, value) : 0;
}

// ---- Statistics -----------------------------------------------------------------------------

void OV_CALL StatisticsSet(const char* name, int32_t value, int32_t extra) {
    if (ovStatisticObject* statistic = ovServices.statistic) statistic->slots->SetStatistic(statistic, name, value, extra);
}

// ---- Social ---------------------------------------------------------------------------------

bool OV_CALL SocialIsAvailable(void) { return ovServices.social != nullptr; }

void OV_CALL SocialRequestFriends(void) {
    if (ovSocialObject* social = ovServices.social) social->slots->RequestFriends(social);
}

void OV_CALL SocialResetRequest(void) {
    if (ovSocialObject* social = ovServices.social) social->slots->ResetRequest(social);
}

void OV_CALL SocialRequestFriendScores(void) {
    if (ovSocialObject* social = ovServices.social) social->slots->RequestFriendScores(social);
}

void OV_CALL SocialSetLocalScore(int32_t score) {
    if (ovSocialObject* social = ovServices.social) social->slots->SetLocalScore(social, score);
}

ovBitmap* OV_CALL SocialLoadProfilePicture(const char* user_id, int32_t size) {
    ovSocialObject* social = ovServices.social;
    // A null user id or a size of 3 or less gives null without calling the implementation; a size
    // of 4 is the smallest one forwarded.
    if (!social || !user_id || size <= 3) return nullptr;
    return social->slots->LoadProfilePicture(social, user_id, size);
}

// ---- UGC ------------------------------------------------------------------------------------

bool OV_CALL UGCIsAvailable(void) {
    ovUGCObject* ugc = ovServices.ugc;
    // The base slot lets an implementation that is present still report itself unavailable;
    // BaseImplementation answers true.
    return ugc ? ugc->slots->base.IsAvailable(ugc) : false;
}

void OV_CALL UGCEntry1(void) {
    if (ovUGCObject* ugc = ovServices.ugc) ugc->slots->Entry1(ugc);
}

// The one entry whose answer without an implementation is true.
bool OV_CALL UGCEntry2(void) {
    ovUGCObject* ugc = ovServices.ugc;
    return ugc ? ugc->slots->Entry2(ugc) : true;
}

int32_t OV_CALL UGCEntry3(void) {
    ovUGCObject* ugc = ovServices.ugc;
    return ugc ? ugc->slots->Entry3(ugc) : 0;
}

int32_t OV_CALL UGCEntry4(int32_t value) {
    ovUGCObject* ugc = ovServices.ugc;
    return ugc ? ugc->slots->Entry4(ugc, value) : 0;
}

void OV_CALL UGCEntry5(int32_t value) {
    if (ovUGCObject* ugc = ovServices.ugc) ugc->slots->Entry5(ugc, value);
}

void OV_CALL UGCEntry6(int32_t value) {
    if (ovUGCObject* ugc = ovServices.ugc) ugc->slots->Entry6(ugc, value);
}

int32_t OV_CALL UGCEntry7(int32_t value) {
    ovUGCObject* ugc = ovServices.ugc;
    return ugc ? ugc->slots->Entry7(ugc, value) : 0;
}

void OV_CALL UGCEntry8(void) {
    if (ovUGCObject* ugc = ovServices.ugc) ugc->slots->Entry8(ugc);
}

// ---- Notifications --------------------------------------------------------------------------

bool OV_CALL NotificationsIsAvailable(void) { return ovServices.notification != nullptr; }

void OV_CALL NotificationsRegister(void) {
    if (ovNotificationObject* notification = ovServices.notification) notification->slots->RegisterForNotifications(notification);
}

void OV_CALL NotificationsRemoveAll(void) {
    if (ovNotificationObject* notification = ovServices.notification) notification->slots->RemoveAllLocalNotifications(notification);
}

void OV_CALL NotificationsSetLocal(const char* text1, const char* text2, const char* text3, int32_t value) {
    if (ovNotificationObject* notification = ovServices.notification)
        notification->slots->SetLocalNotification(notification, text1, text2, text3, value);
}

} // namespace

// Each table is initialized positionally and must follow its API struct's declaration; the engine
// API table points at these objects, so they must not be rebuilt or moved.
const ovCloudAPI ovCloudTable = {
    CloudIsAvailable,
    CloudSave,
    CloudLoad,
    CloudDelete,
};

// The position of each entry matches its number: LeaderboardsEntry3 is entry 3, Entry8 entry 8 and
// Entry9 entry 9.
const ovLeaderboardsAPI ovLeaderboardsTable = {
    LeaderboardsSubmitScore,
    LeaderboardsRequestScores,
    LeaderboardsRequestScoresAroundUser,
    LeaderboardsEntry3,
    LeaderboardsShow,
    LeaderboardsGetPlayerId,
    LeaderboardsGetLoginState,
    LeaderboardsLogin,
    LeaderboardsEntry8,
    LeaderboardsEntry9,
};

const ovAchievementsAPI ovAchievementsTable = {
    AchievementsUnlock,
    AchievementsCanShow,
    AchievementsShow,
    AchievementsEntry3,
    AchievementsEntry4,
};

const ovStatisticsAPI ovStatisticsTable = {
    StatisticsSet,
};

const ovSocialAPI ovSocialTable = {
    SocialIsAvailable,
    SocialRequestFriends,
    SocialResetRequest,
    SocialRequestFriendScores,
    SocialSetLocalScore,
    SocialLoadProfilePicture,
};

// Entry 0 is availability, followed by the eight module-defined entries in order.
const ovUGCAPI ovUGCTable = {
    UGCIsAvailable,
    UGCEntry1,
    UGCEntry2,
    UGCEntry3,
    UGCEntry4,
    UGCEntry5,
    UGCEntry6,
    UGCEntry7,
    UGCEntry8,
};

const ovNotificationsAPI ovNotificationsTable = {
    NotificationsIsAvailable,
    NotificationsRegister,
    NotificationsRemoveAll,
    NotificationsSetLocal,
};

// The service sub-tables: each entry forwards its arguments to the resolved implementation of its
// service, or does nothing and returns 0/false/null when there is none.
#include "services/service_tables.h"

#include <cstring>

#include "core/core.h"

ovServiceImplementations ovServices = {};

namespace {

// Category names and other texts go into log lines; a null text must not reach the formatter.
const char* Printable(const char* text) { return text ? text : "(null)"; }

// ---- Cloud ----------------------------------------------------------------------------------

bool OV_CALL CloudIsAvailable(void) { return ovServices.cloud != nullptr; }

void OV_CALL CloudSave(const char* name, const void* data, int32_t length) {
    if (CloudImplementation* cloud = ovServices.cloud) cloud->Save(name, data, length);
}

ovDataBuffer* OV_CALL CloudLoad(const char* name) {
    CloudImplementation* cloud = ovServices.cloud;
    return cloud ? cloud->Load(name) : nullptr;
}

void OV_CALL CloudDelete(const char* name) {
    if (CloudImplementation* cloud = ovServices.cloud) cloud->Delete(name);
}

// ---- Leaderboards ---------------------------------------------------------------------------

void OV_CALL LeaderboardsSubmitScore(ovScore score, const char* category) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards) return;
    ov->Log("Submitting score of %d points to category '%s'", score.points, Printable(category));
    boards->SubmitScore(score, category);
}

bool OV_CALL LeaderboardsRequestScores(int32_t first_rank, int32_t count, int32_t scope, const char* category) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards) return false;
    // The last rank is only printed; wrap instead of overflowing on absurd arguments.
    const int32_t end_rank = static_cast<int32_t>(static_cast<uint32_t>(first_rank) + static_cast<uint32_t>(count));
    ov->Log("Requesting scores %d..%d (%d scores) for category '%s'", first_rank, end_rank, count,
            Printable(category));
    return boards->RequestScores(first_rank, count, scope, category);
}

bool OV_CALL LeaderboardsRequestScoresAroundUser(int32_t player, int32_t count, int32_t scope,
                                                 const char* category) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards) return false;
    ov->Log("Requesting %d scores around user #%d for category '%s'", count, player, Printable(category));
    return boards->RequestScoresAroundUser(player, count, scope, category);
}

bool OV_CALL LeaderboardsEntry3(void) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    return boards ? boards->Entry3() : false;
}

void OV_CALL LeaderboardsShow(int32_t value, const char* category) {
    if (LeaderboardsImplementation* boards = ovServices.leaderboards) boards->ShowLeaderboards(value, category);
}

// Only the four local players 0..3 have ids; any other index (negative ones too) is refused here so
// that implementations can index their player tables directly.
const char* OV_CALL LeaderboardsGetPlayerId(int32_t player) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards || player < 0 || player > 3) return nullptr;
    return boards->GetPlayerId(player);
}

int32_t OV_CALL LeaderboardsGetLoginState(int32_t player) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    return boards ? boards->GetLoginState(player) : 0;
}

// A player who is already logged in (or logging in) is not logged in again: the current state is
// the answer. Otherwise the login is started and 0 is returned.
int32_t OV_CALL LeaderboardsLogin(int32_t player) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards) return 0;
    const int32_t state = boards->GetLoginState(player);
    if (state != 0) return state;
    ov->Log("Login for player %d", player);
    boards->Login(player);
    return 0;
}

int32_t OV_CALL LeaderboardsEntry8(void) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    return boards ? boards->Entry8() : 0;
}

void OV_CALL LeaderboardsEntry9(const char* text) {
    LeaderboardsImplementation* boards = ovServices.leaderboards;
    if (!boards || !text || text[0] == '\0') return;
    boards->Entry9(text, static_cast<int32_t>(std::strlen(text)));
}

// ---- Achievements ---------------------------------------------------------------------------

void OV_CALL AchievementsUnlock(const char* id, int32_t value) {
    if (AchievementsImplementation* achievements = ovServices.achievements) achievements->UnlockAchievement(id, value);
}

bool OV_CALL AchievementsCanShow(void) {
    AchievementsImplementation* achievements = ovServices.achievements;
    return achievements ? achievements->CanShowAchievements() : false;
}

void OV_CALL AchievementsShow(void* context) {
    if (AchievementsImplementation* achievements = ovServices.achievements) achievements->ShowAchievements(context);
}

void OV_CALL AchievementsEntry3(int32_t value, void* data) {
    if (AchievementsImplementation* achievements = ovServices.achievements) achievements->Entry3(value, data);
}

int32_t OV_CALL AchievementsEntry4(int32_t value) {
    AchievementsImplementation* achievements = ovServices.achievements;
    return achievements ? achievements->Entry4(value) : 0;
}

// ---- Statistics -----------------------------------------------------------------------------

void OV_CALL StatisticsSet(const char* name, int32_t value, int32_t extra) {
    if (StatisticImplementation* statistic = ovServices.statistic) statistic->SetStatistic(name, value, extra);
}

// ---- Social ---------------------------------------------------------------------------------

bool OV_CALL SocialIsAvailable(void) { return ovServices.social != nullptr; }

void OV_CALL SocialRequestFriends(void) {
    if (SocialImplementation* social = ovServices.social) social->RequestFriends();
}

void OV_CALL SocialResetRequest(void) {
    if (SocialImplementation* social = ovServices.social) social->ResetRequest();
}

void OV_CALL SocialRequestFriendScores(void) {
    if (SocialImplementation* social = ovServices.social) social->RequestFriendScores();
}

void OV_CALL SocialSetLocalScore(int32_t score) {
    if (SocialImplementation* social = ovServices.social) social->SetLocalScore(score);
}

ovBitmap* OV_CALL SocialLoadProfilePicture(const char* user_id, int32_t size) {
    SocialImplementation* social = ovServices.social;
    if (!social || !user_id || size <= 3) return nullptr;
    return social->LoadProfilePicture(user_id, size);
}

// ---- UGC ------------------------------------------------------------------------------------

bool OV_CALL UGCIsAvailable(void) {
    UGCImplementation* ugc = ovServices.ugc;
    return ugc ? ugc->IsAvailable() : false;
}

void OV_CALL UGCEntry1(void) {
    if (UGCImplementation* ugc = ovServices.ugc) ugc->Entry1();
}

// The one entry whose answer without an implementation is true.
bool OV_CALL UGCEntry2(void) {
    UGCImplementation* ugc = ovServices.ugc;
    return ugc ? ugc->Entry2() : true;
}

int32_t OV_CALL UGCEntry3(void) {
    UGCImplementation* ugc = ovServices.ugc;
    return ugc ? ugc->Entry3() : 0;
}

int32_t OV_CALL UGCEntry4(int32_t value) {
    UGCImplementation* ugc = ovServices.ugc;
    return ugc ? ugc->Entry4(value) : 0;
}

void OV_CALL UGCEntry5(int32_t value) {
    if (UGCImplementation* ugc = ovServices.ugc) ugc->Entry5(value);
}

void OV_CALL UGCEntry6(int32_t value) {
    if (UGCImplementation* ugc = ovServices.ugc) ugc->Entry6(value);
}

int32_t OV_CALL UGCEntry7(int32_t value) {
    UGCImplementation* ugc = ovServices.ugc;
    return ugc ? ugc->Entry7(value) : 0;
}

void OV_CALL UGCEntry8(void) {
    if (UGCImplementation* ugc = ovServices.ugc) ugc->Entry8();
}

// ---- Notifications --------------------------------------------------------------------------

bool OV_CALL NotificationsIsAvailable(void) { return ovServices.notification != nullptr; }

void OV_CALL NotificationsRegister(void) {
    if (NotificationImplementation* notification = ovServices.notification) notification->RegisterForNotifications();
}

void OV_CALL NotificationsRemoveAll(void) {
    if (NotificationImplementation* notification = ovServices.notification) notification->RemoveAllLocalNotifications();
}

void OV_CALL NotificationsSetLocal(const char* text1, const char* text2, const char* text3, int32_t value) {
    if (NotificationImplementation* notification = ovServices.notification)
        notification->SetLocalNotification(text1, text2, text3, value);
}

} // namespace

const ovCloudAPI ovCloudTable = {
    CloudIsAvailable,
    CloudSave,
    CloudLoad,
    CloudDelete,
};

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

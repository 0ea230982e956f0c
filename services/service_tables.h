// Online service front ends: the seven service sub-tables of the engine API table (Cloud,
// Leaderboards, Achievements, Statistics, Social, UGC, Notifications) and the abstract service
// implementations they forward to. Implementations come from extension modules or from the
// built-in local fallbacks; any of them may be missing, and every table entry then does nothing
// and returns 0/false/null (UGC entry 2 returns true).
#pragma once

#include <cstdint>

#include "orvek.h"
#include "services/module_abi.h"

// The engine's own service implementations are written as the classes below. Each class carries
// the module interface's object header (services/module_abi.h) and fills it with a table that forwards
// to its virtual operations, so the sub-tables, the module list and the resolution reach built-in and
// loaded implementations the same way: through the slot tables only.
class BaseImplementation {
public:
    virtual ~BaseImplementation() {}
    virtual int32_t GetKind() = 0;
    virtual bool Initialize() { return true; }
    virtual void Shutdown() {}
    virtual void Update() {}
    virtual bool IsAvailable() { return true; }
};

extern const ovCloudSlots ovCloudBridgeSlots;
extern const ovLeaderboardsSlots ovLeaderboardsBridgeSlots;
extern const ovAchievementsSlots ovAchievementsBridgeSlots;
extern const ovStatisticSlots ovStatisticBridgeSlots;
extern const ovSocialSlots ovSocialBridgeSlots;
extern const ovUGCSlots ovUGCBridgeSlots;
extern const ovNotificationSlots ovNotificationBridgeSlots;

class CloudImplementation : public BaseImplementation, public ovCloudObject {
public:
    CloudImplementation() { slots = &ovCloudBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_CLOUD; }
    virtual void Save(const char* name, const void* data, int32_t length) = 0;
    virtual ovDataBuffer* Load(const char* name) = 0; // new data buffer or null
    virtual bool Delete(const char* name) = 0;
};

class LeaderboardsImplementation : public BaseImplementation, public ovLeaderboardsObject {
public:
    LeaderboardsImplementation() { slots = &ovLeaderboardsBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_LEADERBOARDS; }
    virtual void SubmitScore(ovScore score, const char* category) = 0;
    virtual bool RequestScores(int32_t first_rank, int32_t count, int32_t scope, const char* category) = 0;
    virtual bool RequestPlayerScore(int32_t player, const char* category) = 0; // not in the sub-table
    virtual bool RequestScoresAroundUser(int32_t player, int32_t count, int32_t scope,
                                         const char* category) = 0;
    virtual const char* GetPlayerId(int32_t player) = 0;
    // EntryN serves sub-table entry N; its meaning is defined by the module.
    virtual int32_t Entry8() { return 0; }
    virtual void Entry9(const char* text, int32_t length) { (void)text, (void)length; }
    virtual void Login(int32_t player) { (void)player; }
    virtual int32_t GetLoginState(int32_t player) = 0;
    virtual bool Entry3() { return false; }
    virtual void ShowLeaderboards(int32_t value, const char* category) { (void)value, (void)category; }
};

class AchievementsImplementation : public BaseImplementation, public ovAchievementsObject {
public:
    AchievementsImplementation() { slots = &ovAchievementsBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_ACHIEVEMENTS; }
    virtual void UnlockAchievement(const char* id, int32_t value) = 0;
    virtual bool CanShowAchievements() = 0;
    virtual void ShowAchievements(void* context) = 0;
    virtual void Entry3(int32_t value, void* data) = 0; // meaning defined by the module
    virtual int32_t Entry4(int32_t value) = 0;          // meaning defined by the module
};

class StatisticImplementation : public BaseImplementation, public ovStatisticObject {
public:
    StatisticImplementation() { slots = &ovStatisticBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_STATISTIC; }
    virtual void SetStatistic(const char* name, int32_t value, int32_t extra) = 0;
};

class SocialImplementation : public BaseImplementation, public ovSocialObject {
public:
    SocialImplementation() { slots = &ovSocialBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_SOCIAL; }
    virtual void RequestFriends() = 0;
    virtual void ResetRequest() = 0;
    virtual int32_t GetState() = 0; // not in the sub-table
    virtual void SetLocalScore(int32_t score) = 0;
    virtual void RequestFriendScores() = 0;
    virtual ovBitmap* LoadProfilePicture(const char* user_id, int32_t size) = 0;
};

// UGC sub-table entry 0 is IsAvailable; entries 1..8 map onto the operations below in order.
// Their meaning is defined by the module.
class UGCImplementation : public BaseImplementation, public ovUGCObject {
public:
    UGCImplementation() { slots = &ovUGCBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_UGC; }
    virtual void Entry1() = 0;
    virtual bool Entry2() = 0;
    virtual int32_t Entry3() = 0;
    virtual int32_t Entry4(int32_t value) = 0;
    virtual void Entry5(int32_t value) = 0;
    virtual void Entry6(int32_t value) = 0;
    virtual int32_t Entry7(int32_t value) = 0;
    virtual void Entry8() = 0;
};

class NotificationImplementation : public BaseImplementation, public ovNotificationObject {
public:
    NotificationImplementation() { slots = &ovNotificationBridgeSlots; }
    int32_t GetKind() override { return OV_SERVICE_NOTIFICATION; }
    virtual void RegisterForNotifications() = 0;
    virtual void RemoveAllLocalNotifications() = 0;
    virtual void SetLocalNotification(const char* text1, const char* text2, const char* text3,
                                      int32_t value) = 0;
};

// The implementation resolved for each service, null when none. Written once during start-up,
// before the program runs; read by the sub-tables from any thread.
struct ovServiceImplementations {
    ovCloudObject* cloud;
    ovLeaderboardsObject* leaderboards;
    ovAchievementsObject* achievements;
    ovStatisticObject* statistic;
    ovServiceObject* in_app_purchase;  // reached only through the modules' string commands
    ovSocialObject* social;
    ovUGCObject* ugc;
    ovNotificationObject* notification;
};

extern ovServiceImplementations ovServices;

// The sub-tables slots 151..157 point at. They never move.
extern const ovCloudAPI ovCloudTable;
extern const ovLeaderboardsAPI ovLeaderboardsTable;
extern const ovAchievementsAPI ovAchievementsTable;
extern const ovStatisticsAPI ovStatisticsTable;
extern const ovSocialAPI ovSocialTable;
extern const ovUGCAPI ovUGCTable;
extern const ovNotificationsAPI ovNotificationsTable;

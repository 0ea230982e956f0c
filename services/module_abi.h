// The binary interface between the engine and extension modules: the module object and the service
// implementation objects, each a pointer to a table of member functions. Modules are built by other
// compilers (MSVC among them), so the tables are laid out by hand instead of trusting this compiler's
// virtual tables:
// - slot 0 of every table is the one destructor slot, in the form MSVC gives a virtual destructor:
//   it takes a flags word and, with bit 0 set, also frees the object;
// - every member takes the object as its first argument and uses the member calling convention of
//   32-bit x86 (thiscall: the object in ECX, the callee removes the arguments). On other targets
//   there is one calling convention and the attribute is left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvek.h"

#if defined(__i386__) || defined(_M_IX86)
#if defined(_MSC_VER)
#define OV_THISCALL __thiscall
#else
#define OV_THISCALL __attribute__((thiscall))
#endif
#else
#define OV_THISCALL
#endif

// Service kinds, the argument of GetImplementation.
enum ovServiceKind : int32_t {
    OV_SERVICE_CLOUD = 0,
    OV_SERVICE_LEADERBOARDS = 1,
    OV_SERVICE_ACHIEVEMENTS = 2,
    OV_SERVICE_IN_APP_PURCHASE = 3,
    OV_SERVICE_SOCIAL = 4,
    OV_SERVICE_UGC = 5,
    OV_SERVICE_NOTIFICATION = 6,
    OV_SERVICE_STATISTIC = 7,
};
constexpr int32_t OV_SERVICE_KIND_COUNT = 8;

// Bit 0 of the destructor's flags: free the object after destroying it.
constexpr uint32_t OV_DESTROY_AND_FREE = 1;

// ---- Extension module ------------------------------------------------------------------------

struct ovExtensionModule;

struct ovExtensionModuleSlots {
    void*(OV_THISCALL* Destroy)(ovExtensionModule* self, uint32_t flags);                    // 0
    int32_t(OV_THISCALL* GetInterfaceVersion)(ovExtensionModule* self);                      // 1
    const char*(OV_THISCALL* GetName)(ovExtensionModule* self);                              // 2
    bool(OV_THISCALL* Initialize)(ovExtensionModule* self, const ovEngineAPI* api);          // 3
    void(OV_THISCALL* Shutdown)(ovExtensionModule* self);                                    // 4
    bool(OV_THISCALL* IsPausing)(ovExtensionModule* self);                                   // 5
    void(OV_THISCALL* Update)(ovExtensionModule* self, float seconds);                       // 6
    const char*(OV_THISCALL* HandleCommand)(ovExtensionModule* self, const char* command,
                                            const char* argument);                          // 7
    void*(OV_THISCALL* GetImplementation)(ovExtensionModule* self, int32_t kind);            // 8
};

struct ovExtensionModule {
    const ovExtensionModuleSlots* slots;
};

// The only module version this engine speaks.
constexpr int32_t OV_EXTENSION_MODULE_VERSION = 1;
// The export of a module library: no arguments, returns the module or null.
#define OV_EXTENSION_MODULE_EXPORT "OV_GetExtensionModuleInterface"
typedef ovExtensionModule*(OV_CALL* ovGetExtensionModuleFunction)(void);

// ---- Service implementations -------------------------------------------------------------------
// Every implementation table starts with the six common slots; the service's own slots follow from 6.

struct ovBaseSlots {
    void*(OV_THISCALL* Destroy)(void* self, uint32_t flags);  // 0
    int32_t(OV_THISCALL* GetKind)(void* self);                // 1
    bool(OV_THISCALL* Initialize)(void* self);                // 2
    void(OV_THISCALL* Shutdown)(void* self);                  // 3
    void(OV_THISCALL* Update)(void* self);                    // 4
    bool(OV_THISCALL* IsAvailable)(void* self);               // 5
};

struct ovCloudSlots {
    ovBaseSlots base;
    void(OV_THISCALL* Save)(void* self, const char* name, const void* data, int32_t length);  // 6
    ovDataBuffer*(OV_THISCALL* Load)(void* self, const char* name);                        // 7
    bool(OV_THISCALL* Delete)(void* self, const char* name);                               // 8
};

struct ovLeaderboardsSlots {
    ovBaseSlots base;
    void(OV_THISCALL* SubmitScore)(void* self, ovScore score, const char* category);          // 6
    bool(OV_THISCALL* RequestScores)(void* self, int32_t first_rank, int32_t count, int32_t scope,
                                     const char* category);                                   // 7
    bool(OV_THISCALL* RequestPlayerScore)(void* self, int32_t player, const char* category);  // 8
    bool(OV_THISCALL* RequestScoresAroundUser)(void* self, int32_t player, int32_t count, int32_t scope,
                                               const char* category);                         // 9
    const char*(OV_THISCALL* GetPlayerId)(void* self, int32_t player);                        // 10
    int32_t(OV_THISCALL* Entry8)(void* self);                                                 // 11
    void(OV_THISCALL* Entry9)(void* self, const char* text, int32_t length);                  // 12
    void(OV_THISCALL* Login)(void* self, int32_t player);                                     // 13
    int32_t(OV_THISCALL* GetLoginState)(void* self, int32_t player);                          // 14
    bool(OV_THISCALL* Entry3)(void* self);                                                    // 15
    void(OV_THISCALL* ShowLeaderboards)(void* self, int32_t value, const char* category);     // 16
};

struct ovAchievementsSlots {
    ovBaseSlots base;
    void(OV_THISCALL* UnlockAchievement)(void* self, const char* id, int32_t value);  // 6
    bool(OV_THISCALL* CanShowAchievements)(void* self);                              // 7
    void(OV_THISCALL* ShowAchievements)(void* self, void* context);                  // 8
    void(OV_THISCALL* Entry3)(void* self, int32_t value, void* data);                // 9
    int32_t(OV_THISCALL* Entry4)(void* self, int32_t value);                         // 10
};

struct ovStatisticSlots {
    ovBaseSlots base;
    void(OV_THISCALL* SetStatistic)(void* self, const char* name, int32_t value, int32_t extra);  // 6
};

struct ovSocialSlots {
    ovBaseSlots base;
    void(OV_THISCALL* RequestFriends)(void* self);                                           // 6
    void(OV_THISCALL* ResetRequest)(void* self);                                             // 7
    int32_t(OV_THISCALL* GetState)(void* self);                                              // 8
    void(OV_THISCALL* SetLocalScore)(void* self, int32_t score);                             // 9
    void(OV_THISCALL* RequestFriendScores)(void* self);                                      // 10
    ovBitmap*(OV_THISCALL* LoadProfilePicture)(void* self, const char* user_id, int32_t size);  // 11
};

// Sub-table entry 0 is slot 5 (IsAvailable); entries 1..8 are slots 6..13.
struct ovUGCSlots {
    ovBaseSlots base;
    void(OV_THISCALL* Entry1)(void* self);                  // 6
    bool(OV_THISCALL* Entry2)(void* self);                  // 7
    int32_t(OV_THISCALL* Entry3)(void* self);               // 8
    int32_t(OV_THISCALL* Entry4)(void* self, int32_t value);  // 9
    void(OV_THISCALL* Entry5)(void* self, int32_t value);   // 10
    void(OV_THISCALL* Entry6)(void* self, int32_t value);   // 11
    int32_t(OV_THISCALL* Entry7)(void* self, int32_t value);  // 12
    void(OV_THISCALL* Entry8)(void* self);                  // 13
};

struct ovNotificationSlots {
    ovBaseSlots base;
    void(OV_THISCALL* RegisterForNotifications)(void* self);     // 6
    void(OV_THISCALL* RemoveAllLocalNotifications)(void* self);  // 7
    void(OV_THISCALL* SetLocalNotification)(void* self, const char* text1, const char* text2, const char* text3,
                                            int32_t value);      // 8
};

// An implementation object as a module hands it over: its first word points at its table.
struct ovServiceObject {
    const ovBaseSlots* slots;
};

template <class Slots>
struct ovServiceObjectOf {
    const Slots* slots;
};
using ovCloudObject = ovServiceObjectOf<ovCloudSlots>;
using ovLeaderboardsObject = ovServiceObjectOf<ovLeaderboardsSlots>;
using ovAchievementsObject = ovServiceObjectOf<ovAchievementsSlots>;
using ovStatisticObject = ovServiceObjectOf<ovStatisticSlots>;
using ovSocialObject = ovServiceObjectOf<ovSocialSlots>;
using ovUGCObject = ovServiceObjectOf<ovUGCSlots>;
using ovNotificationObject = ovServiceObjectOf<ovNotificationSlots>;

// The common slots of any implementation object.
template <class Slots>
inline const ovBaseSlots* OVI_BaseSlots(const ovServiceObjectOf<Slots>* object) {
    return &object->slots->base;
}

// Slot positions are the interface: one pointer per slot, no padding, the service slots from 6.
#define OV_SLOT_AT(type, member, slot) static_assert(offsetof(type, member) == (slot) * sizeof(void*), #type "::" #member)
OV_SLOT_AT(ovExtensionModuleSlots, Destroy, 0);
OV_SLOT_AT(ovExtensionModuleSlots, GetInterfaceVersion, 1);
OV_SLOT_AT(ovExtensionModuleSlots, Initialize, 3);
OV_SLOT_AT(ovExtensionModuleSlots, GetImplementation, 8);
static_assert(sizeof(ovExtensionModuleSlots) == 9 * sizeof(void*), "module table has 9 slots");
OV_SLOT_AT(ovBaseSlots, IsAvailable, 5);
OV_SLOT_AT(ovCloudSlots, Save, 6);
OV_SLOT_AT(ovCloudSlots, Delete, 8);
OV_SLOT_AT(ovLeaderboardsSlots, SubmitScore, 6);
OV_SLOT_AT(ovLeaderboardsSlots, RequestScoresAroundUser, 9);
OV_SLOT_AT(ovLeaderboardsSlots, GetPlayerId, 10);
OV_SLOT_AT(ovLeaderboardsSlots, Login, 13);
OV_SLOT_AT(ovLeaderboardsSlots, GetLoginState, 14);
OV_SLOT_AT(ovLeaderboardsSlots, ShowLeaderboards, 16);
OV_SLOT_AT(ovAchievementsSlots, Entry4, 10);
OV_SLOT_AT(ovStatisticSlots, SetStatistic, 6);
OV_SLOT_AT(ovSocialSlots, GetState, 8);
OV_SLOT_AT(ovSocialSlots, LoadProfilePicture, 11);
OV_SLOT_AT(ovUGCSlots, Entry8, 13);
OV_SLOT_AT(ovNotificationSlots, SetLocalNotification, 8);
#if defined(__i386__) || defined(_M_IX86)
// The 32-bit layout modules are built against: 4-byte slots, a 332-byte score passed on the stack.
static_assert(sizeof(void*) == 4, "32-bit slots");
static_assert(sizeof(ovExtensionModuleSlots) == 36, "module table of 36 bytes");
static_assert(sizeof(ovLeaderboardsSlots) == 68, "leaderboards table of 17 slots");
static_assert(sizeof(ovScore) == 332, "score record of 332 bytes");
#endif
#undef OV_SLOT_AT

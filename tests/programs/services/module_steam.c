/* A platform module for tests, built as module-steam.dll. Plain C with its tables written out slot
 * by slot, as a module from another compiler would be: slot 0 is the one destructor slot (with a
 * flags word), every member takes the object first and uses the x86 member calling convention
 * (thiscall) on 32-bit. It offers leaderboards, achievements and notifications and logs every call
 * it receives.
 *
 * The environment variable ORVEK_TEST_MODULE changes its behaviour:
 *   fail-init  Initialize returns false
 *   null       the export returns null
 *   version2   GetInterfaceVersion returns 2
 *   pausing    IsPausing returns true (the services and the game then run with time step 0) */
#include <stdlib.h>
#include <string.h>

#include "orvek.h"

#if defined(__i386__)
/* On 32-bit x86 each slot function takes the object by the thiscall convention; on other targets
   MEMBER expands to nothing and the default convention applies. */
#define MEMBER __attribute__((thiscall))
#else
#define MEMBER
#endif

#if defined(_WIN32)
#define MODULE_EXPORT __declspec(dllexport)
#else
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif

/* The layout a caller of the tables sees: one pointer to an array of slots, each slot a function
   whose first argument is this object. */
typedef struct Object {
    const void* const* slots;
} Object;

/* Stored by module_initialize and null until then, which is why SAY tests it before logging. */
static const ovEngineAPI* engine;
/* Counts module_update calls since the last initialize, so that only the first three are logged. */
static int updates;

/* Returns an empty string when the variable is unset, so the strcmp calls below never receive
   null. */
static const char* mode(void) {
    const char* value = getenv("ORVEK_TEST_MODULE");
    return value ? value : "";
}

/* Skips logging until an engine has been stored; the value of the expression is discarded. */
#define SAY(...) ((void)(engine && engine->Log(__VA_ARGS__)))

/* ---- Common slots of the implementations ---- */

static void* MEMBER implementation_destroy(Object* self, unsigned flags) {
    (void)flags;
    /* Frees nothing, because each implementation is a static object, and returns the object
       itself. */
    SAY("test-module: implementation destroyed");
    return self;
}
/* These kind numbers match the ones module_implementation answers to: 1 for leaderboards, 2 for
   achievements and 6 for notifications. */
static int MEMBER leaderboards_kind(Object* self) { (void)self; return 1; }
static int MEMBER achievements_kind(Object* self) { (void)self; return 2; }
static int MEMBER notifications_kind(Object* self) { (void)self; return 6; }
static bool MEMBER implementation_initialize(Object* self) {
    (void)self;
    SAY("test-module: implementation initialized");
    return true;
}
static void MEMBER implementation_shutdown(Object* self) { (void)self; }
static void MEMBER implementation_update(Object* self) { (void)self; }
static bool MEMBER implementation_available(Object* self) { (void)self; return true; }

/* ---- Leaderboards ---- */

static void MEMBER submit_score(Object* self, ovScore score, const char* category) {
    (void)self;
    SAY("test-module: submit to '%s' %d points", category, score.points);
    /* Logs byte 187 of the extra data beside the declared size, showing what arrived in the score
       passed by value. */
    SAY("test-module: submitted data byte 187 = %d, size %d", score.extra_data[187], score.extra_data_size);
}

/* Static so that the pointer posted in the event stays valid after request_scores returns; each
   request overwrites it. */
static ovScore module_score;

static bool MEMBER request_scores(Object* self, int first, int count, int scope, const char* category) {
    ovEvent event;
    (void)self;
    SAY("test-module: request from '%s' first %d count %d scope %d", category, first, count, scope);
    /* Cleared first so that every field not set below reads as zero in the posted result. */
    memset(&module_score, 0, sizeof module_score);
    strcpy(module_score.id, "MODULE_PLAYER");
    strcpy(module_score.player_name, "Module Player");
    module_score.points = 4242;
    module_score.rank = 1;
    /* Posts one result that carries the board name and a pointer to module_score, and the call
       then reports success. */
    engine->InitEvent(&event, OV_EVENT_LEADERBOARD_RESULT);
    event.word[1] = 1;
    event.word[3] = (ovEventWord) "module-board";
    event.word[4] = 1;
    event.word[6] = 1;
    event.word[7] = (ovEventWord)&module_score;
    engine->PostEvent(&event);
    return true;
}
/* Always fails, so no event is posted for a single player's score. */
static bool MEMBER request_player_score(Object* self, int player, const char* category) {
    (void)self; (void)player; (void)category;
    return false;
}
static bool MEMBER request_around(Object* self, int player, int count, int scope, const char* category) {
    (void)scope; (void)count;
    SAY("test-module: around user in '%s' player %d", category, player);
    /* Answers with the same single-entry result as a request from rank 1 in scope 0, whatever
       scope was asked. */
    return request_scores(self, 1, count, 0, category);
}
static const char* MEMBER player_id(Object* self, int player) {
    (void)self;
    return player == 0 ? "MODULE_PLAYER" : "MODULE_OTHER";
}
static int MEMBER entry8(Object* self) { (void)self; return 8; }
static void MEMBER entry9(Object* self, const char* text, int length) {
    (void)self;
    SAY("test-module: entry9 '%s' %d", text, length);
}
static void MEMBER login(Object* self, int player) { (void)self; SAY("test-module: login %d", player); }
/* Player 0 reports login state 2, and every other player reports 0. */
static int MEMBER login_state(Object* self, int player) { (void)self; return player == 0 ? 2 : 0; }
static bool MEMBER entry3(Object* self) { (void)self; return true; }
static void MEMBER show(Object* self, int value, const char* category) {
    (void)self;
    SAY("test-module: show '%s' %d", category, value);
}

/* Slots 0 to 5 are shared by all three implementations and sit in the same order in every table;
   the numbered comments give the slot index of each leaderboard member. */
static const void* const leaderboards_slots[] = {
    (const void*)implementation_destroy, (const void*)leaderboards_kind, (const void*)implementation_initialize,
    (const void*)implementation_shutdown, (const void*)implementation_update, (const void*)implementation_available,
    (const void*)submit_score,       /* 6 */
    (const void*)request_scores,     /* 7 */
    (const void*)request_player_score, /* 8 */
    (const void*)request_around,     /* 9 */
    (const void*)player_id,          /* 10 */
    (const void*)entry8,             /* 11 */
    (const void*)entry9,             /* 12 */
    (const void*)login,              /* 13 */
    (const void*)login_state,        /* 14 */
    (const void*)entry3,             /* 15 */
    (const void*)show,               /* 16 */
};
/* The object's only field points at its table, matching the layout of Object. */
static Object leaderboards = {leaderboards_slots};

/* ---- Achievements ---- */

static void MEMBER unlock(Object* self, const char* id, int value) {
    (void)self;
    SAY("test-module: unlock '%s' %d", id, value);
}
static bool MEMBER can_show(Object* self) { (void)self; return true; }
static void MEMBER show_achievements(Object* self, void* context) { (void)self; (void)context; }
static void MEMBER achievements_entry3(Object* self, int value, void* data) { (void)self; (void)value; (void)data; }
/* Returns its argument plus one. */
static int MEMBER achievements_entry4(Object* self, int value) { (void)self; return value + 1; }

/* The achievement members take slots 6 to 10, after the six common slots. */
static const void* const achievements_slots[] = {
    (const void*)implementation_destroy, (const void*)achievements_kind, (const void*)implementation_initialize,
    (const void*)implementation_shutdown, (const void*)implementation_update, (const void*)implementation_available,
    (const void*)unlock, (const void*)can_show, (const void*)show_achievements, (const void*)achievements_entry3,
    (const void*)achievements_entry4,
};
static Object achievements = {achievements_slots};

/* ---- Notifications ---- */

static void MEMBER register_notifications(Object* self) { (void)self; SAY("test-module: register for notifications"); }
static void MEMBER remove_notifications(Object* self) { (void)self; SAY("test-module: remove all notifications"); }
static void MEMBER set_notification(Object* self, const char* a, const char* b, const char* c, int value) {
    (void)self;
    SAY("test-module: notification '%s' '%s' '%s' %d", a, b, c, value);
}

static const void* const notifications_slots[] = {
    (const void*)implementation_destroy, (const void*)notifications_kind, (const void*)implementation_initialize,
    (const void*)implementation_shutdown, (const void*)implementation_update, (const void*)implementation_available,
    (const void*)register_notifications, (const void*)remove_notifications, (const void*)set_notification,
};
/* The notification members take slots 6 to 8. */
static Object notifications = {notifications_slots};

/* ---- The module ---- */

static void* MEMBER module_destroy(Object* self, unsigned flags) {
    /* Logs the flags word it receives and returns itself; the module object is static, so nothing
       is freed. */
    SAY("test-module: destroyed with flags %u", flags);
    return self;
}
static int MEMBER module_version(Object* self) {
    (void)self;
    /* Reports version 2 only in version2 mode, and 1 otherwise. */
    return strcmp(mode(), "version2") == 0 ? 2 : 1;
}
static const char* MEMBER module_name(Object* self) { (void)self; return "Test Steam Module"; }
static bool MEMBER module_initialize(Object* self, const ovEngineAPI* api) {
    (void)self;
    /* Stores the engine for SAY and resets the update counter, so a module that is initialized
       again logs three more updates; it logs first, then returns false in fail-init mode. */
    engine = api;
    updates = 0;
    SAY("test-module: initialize");
    return strcmp(mode(), "fail-init") != 0;
}
static void MEMBER module_shutdown(Object* self) { (void)self; SAY("test-module: shutdown"); }
static bool MEMBER module_pausing(Object* self) { (void)self; return strcmp(mode(), "pausing") == 0; }
/* Rounds seconds to whole milliseconds: 0.0167 s becomes 16.7 + 0.5 = 17.2, which is logged as 17. */
static void MEMBER module_update(Object* self, float seconds) {
    (void)self;
    /* Whole milliseconds: 0 while the game is held. */
    if (++updates <= 3) SAY("test-module: update %d ms", (int)(seconds * 1000.0f + 0.5f));
}
static char echo[256];
static const char* MEMBER module_command(Object* self, const char* command, const char* argument) {
    (void)self;
    /* Any command other than TestModuleEcho gets null back. */
    if (strcmp(command, "TestModuleEcho") != 0) return NULL;
    /* The prefix takes 5 bytes, and strncat appends at most 250 more plus a terminator, 256 bytes
       in all; a 300-character argument comes back as the prefix followed by its first 250
       characters. */
    strcpy(echo, "echo:");
    strncat(echo, argument, sizeof echo - 6);
    return echo;
}
/* Hands out the static implementation for kinds 1, 2 and 6, and null for any other kind. */
static void* MEMBER module_implementation(Object* self, int kind) {
    (void)self;
    if (kind == 1) return &leaderboards;
    if (kind == 2) return &achievements;
    if (kind == 6) return &notifications;
    return NULL;
}

/* Slot numbers follow only from position, so inserting or reordering an entry shifts every later
   slot a caller reaches. */
static const void* const module_slots[] = {
    (const void*)module_destroy,   /* 0 */
    (const void*)module_version,   /* 1 */
    (const void*)module_name,      /* 2 */
    (const void*)module_initialize, /* 3 */
    (const void*)module_shutdown,  /* 4 */
    (const void*)module_pausing,   /* 5 */
    (const void*)module_update,    /* 6 */
    (const void*)module_command,   /* 7 */
    (const void*)module_implementation, /* 8 */
};
static Object module = {module_slots};

/* Returns the same static module object on every call, or null in null mode. */
MODULE_EXPORT Object* OV_CALL OV_GetExtensionModuleInterface(void) {
    return strcmp(mode(), "null") == 0 ? NULL : &module;
}

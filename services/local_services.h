// The local-fallback module's implementations: local and simulated leaderboards, the simulated
// cloud and the simulated friends, and what they share (result events, random numbers).
#pragma once

#include <cstdint>

#include "services/service_tables.h"

LeaderboardsImplementation* OVI_CreateLocalLeaderboards();
LeaderboardsImplementation* OVI_CreateSimulatedLeaderboards();
CloudImplementation* OVI_CreateSimulatedCloud();
SocialImplementation* OVI_CreateSimulatedSocial();

// The local leaderboards' store and the simulated cloud's file.
constexpr const char* OV_LOCAL_LEADERBOARDS_FILE = "user://leaderboards-db.xml";
constexpr const char* OV_SIMULATED_CLOUD_FILE = "user://simulated.cloud";
// The product value (prog.xml) holding the address the simulated friends' profile pictures come
// from; the user id, "/picture" and the size query are appended to it.
constexpr const char* OV_PROFILE_PICTURE_URL_KEY = "profile_picture_url";
constexpr const char* OV_PROFILE_PICTURE_URL_DEFAULT = "http://localhost/";

// Random numbers for the simulated services (any thread).
uint32_t OVI_ServiceRandom();
void OVI_SeedServiceRandom(uint32_t seed);

// Fills a leaderboard result event (type 19): result, error text, category, total, scope, record
// count and records, every text and the record array owned by the event (copies).
void OVI_MakeLeaderboardEvent(ovEvent* event, bool success, const char* error, const char* category, int32_t total,
                              int32_t scope, const ovScore* records, int32_t count);
// Hands an event whose texts the engine owns to the event queue.
void OVI_PostServiceEvent(const ovEvent* event);

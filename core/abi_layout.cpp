// Compile-time checks of the binary interface shared with prog.dll. The layouts are fixed for the
// 32-bit x86 target; on other targets the records grow with the pointer size and only the
// pointer-free records and the slot order are checked.
#include <cstddef>

#include "orvek.h"

// Slot order holds on every target: slot n sits n pointers into the table.
#define OV_CHECK_SLOT(member, slot) \
    static_assert(offsetof(ovEngineAPI, member) == (slot) * sizeof(void*), #member " is not slot " #slot)

// Spot checks spread over the whole table, from slot 0 to slot 159; the slots between them are
// held in place only by the checked neighbours and the total size.
OV_CHECK_SLOT(Log, 0);
OV_CHECK_SLOT(AddConsoleCommand, 3);
OV_CHECK_SLOT(CreateThread, 13);
OV_CHECK_SLOT(Quit, 25);
OV_CHECK_SLOT(OpenFile, 38);
OV_CHECK_SLOT(Malloc, 54);
OV_CHECK_SLOT(PostEvent, 56);
OV_CHECK_SLOT(GetSound, 62);
OV_CHECK_SLOT(PushTransform, 85);
OV_CHECK_SLOT(PushWorldTransform, 88);
OV_CHECK_SLOT(GetBitmap, 97);
OV_CHECK_SLOT(SetColor, 121);
OV_CHECK_SLOT(DrawText, 132);
OV_CHECK_SLOT(GetRenderStatei, 150);
OV_CHECK_SLOT(Cloud, 151);
OV_CHECK_SLOT(Notifications, 157);
OV_CHECK_SLOT(Shader, 158);
OV_CHECK_SLOT(VertexBuffers, 159);
// With slot 159 at 159 pointers and this total size, no member can follow the last slot.
static_assert(sizeof(ovEngineAPI) == 160 * sizeof(void*), "the engine API table has 160 slots");

#undef OV_CHECK_SLOT

// Sub-tables: one pointer per entry.
static_assert(sizeof(ovCloudAPI) == 4 * sizeof(void*), "Cloud has 4 entries");
// Each sub-table's size equals its entry count times the pointer size, so adding or removing an
// entry fails here.
static_assert(sizeof(ovLeaderboardsAPI) == 10 * sizeof(void*), "Leaderboards has 10 entries");
static_assert(sizeof(ovAchievementsAPI) == 5 * sizeof(void*), "Achievements has 5 entries");
static_assert(sizeof(ovStatisticsAPI) == 1 * sizeof(void*), "Statistics has 1 entry");
static_assert(sizeof(ovSocialAPI) == 6 * sizeof(void*), "Social has 6 entries");
static_assert(sizeof(ovUGCAPI) == 9 * sizeof(void*), "UGC has 9 entries");
static_assert(sizeof(ovNotificationsAPI) == 4 * sizeof(void*), "Notifications has 4 entries");
static_assert(sizeof(ovShaderAPI) == 13 * sizeof(void*), "the shader table has 13 entries");
static_assert(sizeof(ovVertexBufferAPI) == 11 * sizeof(void*), "the vertex-buffer table has 11 entries");

// Records without pointers have one layout everywhere.
static_assert(sizeof(ovDateTime) == 24, "ovDateTime");
// Offsets at 4-byte steps up to 20 in a 24-byte record, so every field spans 4 bytes.
static_assert(offsetof(ovDateTime, month) == 4 && offsetof(ovDateTime, day) == 8 && offsetof(ovDateTime, hour) == 12 &&
                  offsetof(ovDateTime, minute) == 16 && offsetof(ovDateTime, second) == 20,
              "ovDateTime fields");
// The event size is counted in ovEventWord units, so it holds on every target whatever the word
// size.
static_assert(sizeof(ovEvent) == 8 * sizeof(ovEventWord), "ovEvent");
// The colour sits at byte 12 and u at byte 16 of a 24-byte vertex.
static_assert(sizeof(ovVertex) == 24, "ovVertex");
static_assert(offsetof(ovVertex, color) == 12 && offsetof(ovVertex, u) == 16, "ovVertex fields");
// 48 bytes are two 24-byte vertices and 96 bytes are four.
static_assert(sizeof(ovLineVertices) == 48 && sizeof(ovQuadVertices) == 96, "vertex records");
// By the offsets, extra_data spans bytes 136 to 323, which is 188 bytes, and time is the last 4
// bytes, ending at 332.
static_assert(sizeof(ovScore) == 332, "ovScore");
static_assert(offsetof(ovScore, player_name) == 64 && offsetof(ovScore, points) == 128 &&
                  offsetof(ovScore, rank) == 132 && offsetof(ovScore, extra_data) == 136 &&
                  offsetof(ovScore, extra_data_size) == 324 && offsetof(ovScore, time) == 328,
              "ovScore fields");

#if defined(__i386__) || defined(_M_IX86)
// Eight words in 32 bytes means each ovEventWord is 4 bytes on this target.
static_assert(sizeof(ovEvent) == 32, "ovEvent is 32 bytes");
// On 32-bit x86 the step from reference_count at 16 to cache_mode at 18 limits reference_count to
// 2 bytes. Bytes 20–23 and 32–35 are not covered by any listed field.
static_assert(offsetof(ovSound, name) == 0 && offsetof(ovSound, name_hash) == 4 &&
                  offsetof(ovSound, resource_kind) == 8 && offsetof(ovSound, pool_index) == 12 &&
                  offsetof(ovSound, reference_count) == 16 && offsetof(ovSound, cache_mode) == 18 &&
                  offsetof(ovSound, file_name) == 24 && offsetof(ovSound, flags) == 28 &&
                  offsetof(ovSound, duration) == 36 && offsetof(ovSound, reserved3) == 40 &&
                  offsetof(ovSound, last_start_time) == 44 && offsetof(ovSound, length) == 48 &&
                  offsetof(ovSound, implementation_data) == 52 && sizeof(ovSound) == 56,
              "ovSound fields");

// 640 is 160 slots of 4 bytes.
static_assert(sizeof(ovEngineAPI) == 640, "ovEngineAPI");
// Each byte offset is its slot number times 4: 13 × 4 = 52, 85 × 4 = 340, 121 × 4 = 484, 159 × 4 =
// 636.
static_assert(offsetof(ovEngineAPI, Log) == 0, "slot 0");
static_assert(offsetof(ovEngineAPI, CreateThread) == 52, "slot 13");
static_assert(offsetof(ovEngineAPI, OpenFile) == 152, "slot 38");
static_assert(offsetof(ovEngineAPI, Malloc) == 216, "slot 54");
static_assert(offsetof(ovEngineAPI, PushTransform) == 340, "slot 85");
static_assert(offsetof(ovEngineAPI, SetColor) == 484, "slot 121");
static_assert(offsetof(ovEngineAPI, GetRenderStatei) == 600, "slot 150");
static_assert(offsetof(ovEngineAPI, Cloud) == 604, "slot 151");
static_assert(offsetof(ovEngineAPI, Shader) == 632, "slot 158");
static_assert(offsetof(ovEngineAPI, VertexBuffers) == 636, "slot 159");

// Each size is the entry count times 4 bytes: 10 × 4 = 40 for Leaderboards, 13 × 4 = 52 for
// shaders, 11 × 4 = 44 for vertex buffers.
static_assert(sizeof(ovCloudAPI) == 16 && sizeof(ovLeaderboardsAPI) == 40 && sizeof(ovAchievementsAPI) == 20 &&
                  sizeof(ovStatisticsAPI) == 4 && sizeof(ovSocialAPI) == 24 && sizeof(ovUGCAPI) == 36 &&
                  sizeof(ovNotificationsAPI) == 16 && sizeof(ovShaderAPI) == 52 &&
                  sizeof(ovVertexBufferAPI) == 44,
              "sub-table sizes");

// The descriptor ends with five 4-byte callbacks from 352 to 368, so the last one ends exactly at
// 372.
static_assert(sizeof(ovProgramDescriptor) == 372, "ovProgramDescriptor");
static_assert(offsetof(ovProgramDescriptor, interface_version) == 0, "interface version");
static_assert(offsetof(ovProgramDescriptor, id) == 4, "id");
// The differences between offsets give the inline spans: id 32 bytes, title 128 bytes (36–163),
// version 16 bytes and developer_name 64 bytes (180–243).
static_assert(offsetof(ovProgramDescriptor, title) == 36, "title");
static_assert(offsetof(ovProgramDescriptor, version) == 164, "version");
static_assert(offsetof(ovProgramDescriptor, developer_name) == 180, "developer name");
// One 4-byte pointer to the API table at 244, then the 104-byte parameters from 248, ending
// exactly where init starts at 352.
static_assert(offsetof(ovProgramDescriptor, ov) == 244, "engine API table");
static_assert(offsetof(ovProgramDescriptor, parameters) == 248, "parameters");
static_assert(offsetof(ovProgramDescriptor, init) == 352, "init callback");
static_assert(offsetof(ovProgramDescriptor, shutdown) == 356, "shutdown callback");
static_assert(offsetof(ovProgramDescriptor, update) == 360, "update callback");
static_assert(offsetof(ovProgramDescriptor, draw) == 364, "draw callback");
static_assert(offsetof(ovProgramDescriptor, event) == 368, "event callback");

// windowed, no_sound and multitouch are single bytes at 8–10, and console_open and developer_mode
// single bytes at 16–17. user runs from 40 to the end of the 104-byte record, which is 64 bytes.
static_assert(sizeof(ovParameters) == 104, "ovParameters");
static_assert(offsetof(ovParameters, width) == 0, "width");
static_assert(offsetof(ovParameters, height) == 4, "height");
static_assert(offsetof(ovParameters, windowed) == 8, "windowed");
static_assert(offsetof(ovParameters, no_sound) == 9, "no sound");
static_assert(offsetof(ovParameters, multitouch) == 10, "multitouch");
static_assert(offsetof(ovParameters, minimum_frame_time) == 12, "minimum frame time");
static_assert(offsetof(ovParameters, console_open) == 16, "console open");
static_assert(offsetof(ovParameters, developer_mode) == 17, "developer mode");
static_assert(offsetof(ovParameters, command_line) == 20, "command line");
static_assert(offsetof(ovParameters, locale) == 24, "locale");
static_assert(offsetof(ovParameters, quit_requested) == 28, "quit requested");
static_assert(offsetof(ovParameters, reference_width) == 32, "reference width");
static_assert(offsetof(ovParameters, reference_height) == 36, "reference height");
static_assert(offsetof(ovParameters, user) == 40, "uninterpreted bytes");

// Three 4-byte members, with size second and file third.
static_assert(sizeof(ovFileHandle) == 12 && offsetof(ovFileHandle, size) == 4 && offsetof(ovFileHandle, file) == 8,
              "ovFileHandle");
// Eight bytes: a 4-byte member at 0 followed by count at 4.
static_assert(sizeof(ovFileList) == 8 && offsetof(ovFileList, count) == 4, "ovFileList");
// size starts at byte 8, so 8 bytes lie before it, and capacity is last.
static_assert(sizeof(ovDataBuffer) == 16 && offsetof(ovDataBuffer, size) == 8 &&
                  offsetof(ovDataBuffer, capacity) == 12,
              "ovDataBuffer");
// Six 4-byte members, with the renderer's buffer last.
static_assert(sizeof(ovVertexBuffer) == 24 && offsetof(ovVertexBuffer, vertex_count) == 4 &&
                  offsetof(ovVertexBuffer, format) == 8 && offsetof(ovVertexBuffer, dynamic) == 12 &&
                  offsetof(ovVertexBuffer, locked) == 16 && offsetof(ovVertexBuffer, renderer_buffer) == 20,
              "ovVertexBuffer");
// Five 4-byte members, laid out like ovVertexBuffer but without a format field.
static_assert(sizeof(ovIndexBuffer) == 20 && offsetof(ovIndexBuffer, index_count) == 4 &&
                  offsetof(ovIndexBuffer, dynamic) == 8 && offsetof(ovIndexBuffer, locked) == 12 &&
                  offsetof(ovIndexBuffer, renderer_buffer) == 16,
              "ovIndexBuffer");

#endif

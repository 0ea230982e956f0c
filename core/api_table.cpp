// Building the engine API table: every slot gets its engine function, slots 151..159 the
// sub-tables. The sub-tables are static and never move, so the program may keep their pointers.
#include <cstddef>

#include "base/api_slots.h"
#include "services/service_tables.h"

namespace {

const ovShaderAPI shader_table = {
    OV_GetMaximumTextureSize,
    OV_GetShader,
    OV_GetPixelConstantIndex,
    OV_GetShaderUserValue,
    OV_GetVertexConstantIndex,
    OV_GetShaderTextureIndex,
    OV_ReloadShader,
    OV_SetCurrentShader,
    OV_SetPixelConstant,
    OV_SetVertexConstant,
    OV_SetStageTextureAddressing,
    OV_SetStageTextureFiltering,
    OV_SetStageTexture,
};

const ovVertexBufferAPI vertex_buffer_table = {
    OV_DrawQuadVertices,
    OV_CreateVertexBuffer,
    OV_ReleaseVertexBuffer,
    OV_LockVertexBuffer,
    OV_UnlockVertexBuffer,
    OV_CreateIndexBuffer,
    OV_ReleaseIndexBuffer,
    OV_LockIndexBuffer,
    OV_UnlockIndexBuffer,
    OV_DrawIndexed,
    OV_DrawIndexedRange,
};

} // namespace

// Every slot of the list sits at its number: the list's numbers are the binary interface.
#define OV_API_CHECK_SLOT(slot, result, name, parameters) \
    static_assert(offsetof(ovEngineAPI, name) == (slot) * sizeof(void*), "slot " #slot " (" #name ") moved");
OV_ENGINE_API_FUNCTIONS(OV_API_CHECK_SLOT)
#undef OV_API_CHECK_SLOT
static_assert(offsetof(ovEngineAPI, Cloud) == 151 * sizeof(void*), "the sub-tables follow slot 150");
static_assert(sizeof(ovEngineAPI) == 160 * sizeof(void*), "160 slots");

void OVI_BuildEngineAPI(ovEngineAPI* api, bool bgra_vertex_colors) {
#define OV_API_FILL_SLOT(slot, result, name, parameters) api->name = OV_##name;
    OV_ENGINE_API_FUNCTIONS(OV_API_FILL_SLOT)
#undef OV_API_FILL_SLOT
    // The packed vertex colour must match the byte order the renderer reads.
    api->SetColor = bgra_vertex_colors ? OV_SetColorBgra : OV_SetColorRgba;

    api->Cloud = &ovCloudTable;
    api->Leaderboards = &ovLeaderboardsTable;
    api->Achievements = &ovAchievementsTable;
    api->Statistics = &ovStatisticsTable;
    api->Social = &ovSocialTable;
    api->UGC = &ovUGCTable;
    api->Notifications = &ovNotificationsTable;
    api->Shader = &shader_table;
    api->VertexBuffers = &vertex_buffer_table;
}

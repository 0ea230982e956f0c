// The engine functions behind the engine API table, one per slot (OV_<slot name>), and the entries
// of the shader and vertex-buffer sub-tables. Each has exactly the type of its ovEngineAPI member.
// The service sub-tables (slots 151..157) live in services/service_tables.h.
#pragma once

#include "orvek.h"

// Fills every slot of the table and the nine sub-table pointers. The colour byte order of SetColor
// (slot 121) follows the renderer, so the table is built again once the renderer is chosen. Stores
// pointers only: allocates nothing, logs nothing.
void OVI_BuildEngineAPI(ovEngineAPI* api, bool bgra_vertex_colors);

// Slots that share one engine function: the world stack answers to both names (slots 85..87 and
// 88..90), and SetColor (slot 121) is one of the two colour functions below, chosen by the
// renderer's vertex colour byte order when the table is built.
#define OV_PushWorldTransform OV_PushTransform
#define OV_PopWorldTransform OV_PopTransform
#define OV_GetWorldTransform OV_GetTransform
#define OV_SetColor OV_SetColorRgba

// One engine function per slot, OV_<slot name>, with exactly the type of its table member.
#define OV_API_DECLARE_SLOT_FUNCTION(slot, result, name, parameters) result OV_CALL OV_##name parameters;
OV_ENGINE_API_FUNCTIONS(OV_API_DECLARE_SLOT_FUNCTION)
#undef OV_API_DECLARE_SLOT_FUNCTION

// Vertex colour words with bytes B, G, R, A (0xAARRGGBB) or R, G, B, A in memory.
void OV_CALL OV_SetColorBgra(const float* red, const float* green, const float* blue);

// Shader sub-table (slot 158)
int32_t OV_CALL OV_GetMaximumTextureSize(void);
ovShader* OV_CALL OV_GetShader(const char* name);
int32_t OV_CALL OV_GetPixelConstantIndex(ovShader* shader, const char* name);
const char* OV_CALL OV_GetShaderUserValue(ovShader* shader, const char* key);
int32_t OV_CALL OV_GetVertexConstantIndex(ovShader* shader, const char* name);
int32_t OV_CALL OV_GetShaderTextureIndex(ovShader* shader, const char* name);
bool OV_CALL OV_ReloadShader(ovShader* shader);
void OV_CALL OV_SetCurrentShader(ovShader* shader);
void OV_CALL OV_SetPixelConstant(ovShader* shader, int32_t index, int32_t ignored, const void* value);
void OV_CALL OV_SetVertexConstant(ovShader* shader, int32_t index, int32_t ignored, const void* value);
void OV_CALL OV_SetStageTextureAddressing(int32_t stage, int32_t u, int32_t v, int32_t w);
void OV_CALL OV_SetStageTextureFiltering(int32_t stage, int32_t minification, int32_t magnification,
                                         int32_t mip);
void OV_CALL OV_SetStageTexture(int32_t stage, ovBitmap* bitmap);

// Vertex-buffer sub-table (slot 159)
void OV_CALL OV_DrawQuadVertices(int32_t format, const void* vertices);
ovVertexBuffer* OV_CALL OV_CreateVertexBuffer(int32_t format, const void* data, int32_t vertex_count,
                                              bool dynamic);
void OV_CALL OV_ReleaseVertexBuffer(ovVertexBuffer* buffer);
bool OV_CALL OV_LockVertexBuffer(ovVertexBuffer* buffer);
void OV_CALL OV_UnlockVertexBuffer(ovVertexBuffer* buffer);
ovIndexBuffer* OV_CALL OV_CreateIndexBuffer(const uint16_t* data, int32_t index_count, bool dynamic);
void OV_CALL OV_ReleaseIndexBuffer(ovIndexBuffer* buffer);
bool OV_CALL OV_LockIndexBuffer(ovIndexBuffer* buffer);
void OV_CALL OV_UnlockIndexBuffer(ovIndexBuffer* buffer);
void OV_CALL OV_DrawIndexed(ovVertexBuffer* vertices, ovIndexBuffer* indices);
void OV_CALL OV_DrawIndexedRange(ovVertexBuffer* vertices, ovIndexBuffer* indices, int32_t ignored,
                                 int32_t index_count);

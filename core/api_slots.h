// The engine functions behind the engine API table, one per slot (OV_<slot name>), and the entries
// of the shader and vertex-buffer sub-tables. Each has exactly the type of its ovEngineAPI member.
// The service sub-tables (slots 151..157) live in services/service_tables.h.
#pragma once

#include "orvek.h"

// Fills every slot of the table and the nine sub-table pointers. The colour byte order of SetColor
// (slot 121) follows the renderer, so the table is built again once the renderer is chosen. Stores
// pointers only: allocates nothing, logs nothing.
void OVI_BuildEngineAPI(ovEngineAPI* api, bool bgra_vertex_colors);

// Log and console
int OV_CALL OV_Log(const char* format, ...);
// Callers in the start-up code pass OV_LOG_* levels such as OV_LOG_SYSTEM, OV_LOG_WARNING and
// OV_LOG_ERROR, with printf-style formats and matching arguments after them.
int OV_CALL OV_LogLevel(int32_t level, const char* format, ...);
// Takes the same OV_LOG_* levels as LogLevel. The engine commands pass their fixed or user-given
// text through a "%s" format, so characters such as '%' in that text are never read as format
// directives.
int OV_CALL OV_ShowPopup(int32_t level, const char* format, ...);
// The Console_AddCommand engine command calls this only with a non-null name and always passes a
// null help text, so a null help has to be accepted here.
void OV_CALL OV_AddConsoleCommand(const char* name, const char* help);

// Time
void OV_CALL OV_Sleep(uint32_t milliseconds);
int32_t OV_CALL OV_GetMilliseconds(void);
int64_t OV_CALL OV_GetTime(void);
ovDateTime* OV_CALL OV_GetDateTimeFromTime(ovDateTime* out, int32_t seconds);
// DateCommand passes an ovDateTime from its stack and then reads year, month, day, hour and minute
// from it, so a call must fill at least those fields.
ovDateTime* OV_CALL OV_GetLocalDateTime(ovDateTime* out);

// Mutexes and threads
ovMutex* OV_CALL OV_CreateMutex(const char* name);
void OV_CALL OV_DestroyMutex(ovMutex* mutex);
void OV_CALL OV_LockMutex(ovMutex* mutex);
void OV_CALL OV_UnlockMutex(ovMutex* mutex);
ovThreadHandle OV_CALL OV_CreateThread(const char* name, ovThreadFunction function, void* argument,
                                       int32_t flags);
uint32_t OV_CALL OV_GetCurrentThreadId(void);
bool OV_CALL OV_IsMainThread(void);
void OV_CALL OV_LockMainLoop(void);
void OV_CALL OV_UnlockMainLoop(void);
bool OV_CALL OV_HasMainLoopAccess(void);

// Fonts and cursor
ovFont* OV_CALL OV_GetFont(const char* name);
ovFont* OV_CALL OV_LoadFont(const char* name);
bool OV_CALL OV_RecreateFontAtlas(ovFont* font);
void OV_CALL OV_ReleaseFont(ovFont* font);
bool OV_CALL OV_SaveFont(ovFont* font, const char* path);
void OV_CALL OV_SetCursor(const char* name);

// Program control and configuration
void OV_CALL OV_Quit(void);
bool OV_CALL OV_IsQuitting(void);
// The token is looked for in the application and variant feature strings; start-up asks for tokens
// such as "MULTITOUCH", "NO_SOUND" and "SHOW_FPS", and the ProgramInfo Features command shows both
// strings joined by a comma.
bool OV_CALL OV_HasFeature(const char* feature);
// The GetProductValue engine command forwards only non-null keys, so a null key can reach this
// function only from direct callers.
const char* OV_CALL OV_GetProductValue(const char* key);
// ovParameters is passed by value, so the function works on its own copy of the structure.
bool OV_CALL OV_ReinitializeWithParameters(ovParameters parameters);
const char* OV_CALL OV_Command(const char* command, const char* argument);

// Files and search paths
bool OV_CALL OV_CreateDirectory(const char* path);
bool OV_CALL OV_RemoveDirectory(const char* path, bool with_files);
void OV_CALL OV_AddSearchPath(const char* path, bool in_front);
void OV_CALL OV_RemoveSearchPath(const char* path);
const char* OV_CALL OV_GetSearchPath(int32_t index);
int32_t OV_CALL OV_GetSearchPathCount(void);
bool OV_CALL OV_DeleteFile(const char* path);
// FileSize opens with mode "r" and returns -1 when this gives null, before any other call on the
// handle.
ovFileHandle* OV_CALL OV_OpenFile(const char* name, const char* mode);
void OV_CALL OV_CloseFile(ovFileHandle* file);
int32_t OV_CALL OV_ReadFile(void* buffer, int32_t bytes, ovFileHandle* file);
int32_t OV_CALL OV_WriteFile(const void* buffer, int32_t bytes, ovFileHandle* file);
void OV_CALL OV_FlushFile(ovFileHandle* file);
// Positions and offsets are int32_t, so these calls cannot express a file offset past 2147483647
// bytes.
int32_t OV_CALL OV_TellFile(ovFileHandle* file);
// Returns whether the seek worked; FileSize seeks to offset 0 from OV_SEEK_END and reads TellFile
// only on success, and takes that position as the file's size in bytes.
bool OV_CALL OV_SeekFile(ovFileHandle* file, int32_t offset, int32_t origin);
int32_t OV_CALL OV_ReadFileByte(ovFileHandle* file);
int32_t OV_CALL OV_ReadFileElements(void* buffer, int32_t size, int32_t count, ovFileHandle* file);
int32_t OV_CALL OV_WriteFileElements(const void* buffer, int32_t size, int32_t count, ovFileHandle* file);
ovFileList* OV_CALL OV_OVFS_FindFiles(const char* directory, const char* patterns, bool recursive);
void OV_CALL OV_FreeDirectoryList(ovFileList* list);

// HTTP
int32_t OV_CALL OV_HttpRequest(int32_t method, const char* url, const char* content_type, const void* body,
                               int32_t body_length, ovDataBuffer** out_data, const volatile int32_t* cancel);
// Unlike HttpRequest, this takes a header block together with its length and has a second out
// parameter for response headers; the cancel flag works the same way.
int32_t OV_CALL OV_HttpRequestWithHeaders(int32_t method, const char* url, const char* headers,
                                          int32_t headers_length, const void* body, int32_t body_length,
                                          ovDataBuffer** out_header, ovDataBuffer** out_data,
                                          const volatile int32_t* cancel);
ovDataBuffer* OV_CALL OV_CreateDataBuffer(int32_t size);
void OV_CALL OV_ReleaseDataBuffer(ovDataBuffer* buffer);

// Memory
void* OV_CALL OV_Malloc(size_t bytes);
void OV_CALL OV_Free(void* pointer);

// Events and input
void OV_CALL OV_PostEvent(const ovEvent* event);
void OV_CALL OV_InitEvent(ovEvent* event, int32_t type);
int32_t OV_CALL OV_GetKeyState(int32_t code);
void OV_CALL OV_SetKeyState(int32_t code, int32_t state);
float OV_CALL OV_GetAxisValue(int32_t code);
void OV_CALL OV_SetAxisValue(int32_t code, float value);

// Sounds, channels and music
ovSound* OV_CALL OV_GetSound(const char* name);
ovSound* OV_CALL OV_GetSoundEx(const char* name, int32_t mode);
ovSound* OV_CALL OV_LoadSound(const char* name);
void OV_CALL OV_ReleaseSound(ovSound* sound);
void OV_CALL OV_SetSoundVolume(float volume);
ovChannel OV_CALL OV_PlaySound(ovSound* sound, float volume, float pan, float pitch);
ovChannel OV_CALL OV_PlaySoundEx(ovSound* sound, float volume, float pan, float pitch, bool looping,
                                 float delay_seconds);
void OV_CALL OV_StopChannel(ovChannel channel);
void OV_CALL OV_SetChannelPan(ovChannel channel, float pan);
void OV_CALL OV_SetChannelVolume(ovChannel channel, float volume);
void OV_CALL OV_SetChannelPaused(ovChannel channel, bool paused);
void OV_CALL OV_SetChannelLooping(ovChannel channel, bool looping);
void OV_CALL OV_SetChannelPitch(ovChannel channel, float pitch);
bool OV_CALL OV_IsChannelPlaying(ovChannel channel);
ovSound* OV_CALL OV_GetChannelSound(ovChannel channel);
void OV_CALL OV_SlideChannelVolume(ovChannel channel, float volume, float seconds);
void OV_CALL OV_FadeOutChannel(ovChannel channel, float seconds);
void OV_CALL OV_PlayMusic(ovSound* sound, float volume, float fade_in_seconds);
void OV_CALL OV_StopMusic(float fade_out_seconds);
void OV_CALL OV_PauseMusic(bool paused);
void OV_CALL OV_SetMusicLooping(bool looping);
ovSound* OV_CALL OV_GetCurrentMusic(void);
void OV_CALL OV_SlideMusicVolume(float volume, float seconds);

// Transform stacks; the world stack serves both slots 85..87 and 88..90.
void OV_CALL OV_PushTransform(const float* matrix);
void OV_CALL OV_PopTransform(void);
float* OV_CALL OV_GetTransform(float* out_matrix);
void OV_CALL OV_PushViewTransform(const float* matrix);
void OV_CALL OV_PopViewTransform(void);
float* OV_CALL OV_GetViewTransform(float* out_matrix);
void OV_CALL OV_PushProjectionTransform(const float* matrix);
void OV_CALL OV_PopProjectionTransform(void);
float* OV_CALL OV_GetProjectionTransform(float* out_matrix);

// Bitmaps
ovBitmap* OV_CALL OV_GetBitmap(const char* name);
ovBitmap* OV_CALL OV_GetBitmapEx(const char* name, int32_t cache_mode);
ovBitmap* OV_CALL OV_LoadBitmap(const char* name, int32_t cache_mode);
void OV_CALL OV_ReleaseBitmap(ovBitmap* bitmap);
bool OV_CALL OV_SaveBitmap(ovBitmap* bitmap, const char* path, int32_t quality);
void OV_CALL OV_RefreshBitmap(ovBitmap* bitmap);
void OV_CALL OV_ResizeBitmap(ovBitmap* bitmap, int32_t width, int32_t height);
void OV_CALL OV_SetBitmapCacheMode(ovBitmap* bitmap, int32_t cache_mode);
ovBitmap* OV_CALL OV_CreateBitmap(const char* name, int32_t width, int32_t height, int32_t type);
void OV_CALL OV_SetBitmapFrame(ovBitmap* sequence, int32_t frame);

// Drawing state, scissor and render targets
void OV_CALL OV_Clear(float red, float green, float blue);
bool OV_CALL OV_SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void OV_CALL OV_ResetScissorRectangle(void);
void OV_CALL OV_PushScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void OV_CALL OV_PopScissorRectangle(void);
void OV_CALL OV_PushRenderTarget(ovBitmap* color);
void OV_CALL OV_PushRenderTargetEx(ovBitmap* color, ovBitmap* depth);
void OV_CALL OV_PopRenderTarget(void);
ovBitmap* OV_CALL OV_GetRenderTarget(void);
void OV_CALL OV_SetBitmapSubRectangle(ovBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height);
void OV_CALL OV_SetBlendMode(int32_t mode);
int32_t OV_CALL OV_GetBlendMode(void);
void OV_CALL OV_SetTextureFilter(int32_t filter);
int32_t OV_CALL OV_GetTextureFilter(void);
// Slot 121: vertex colour words with bytes B, G, R, A (0xAARRGGBB) or R, G, B, A in memory.
void OV_CALL OV_SetColorBgra(const float* red, const float* green, const float* blue);
// Has exactly the type of OV_SetColorBgra, which is what lets the one SetColor slot hold either
// function.
void OV_CALL OV_SetColorRgba(const float* red, const float* green, const float* blue);
float* OV_CALL OV_GetColor(float* out_rgba);
void OV_CALL OV_SetAlpha(const float* alpha);
float OV_CALL OV_GetAlpha(void);

// Text and drawing
void OV_CALL OV_SetTextAlignment(int32_t flags);
void OV_CALL OV_SetTextWrapWidth(const float* width);
void OV_CALL OV_SetTextScale(const float* x_scale, const float* y_scale, const float* angle);
void OV_CALL OV_DrawBitmap(ovBitmap* bitmap, const float* x, const float* y);
void OV_CALL OV_DrawBitmapRotatedScaled(ovBitmap* bitmap, const float* x, const float* y, const float* angle,
                                        const float* scale);
void OV_CALL OV_DrawBitmapLine(ovBitmap* bitmap, const float* a, const float* b, float width_a, float width_b,
                               const float* color_a, const float* color_b);
void OV_CALL OV_DrawBitmapSection(ovBitmap* bitmap, const float* x, const float* y, const float* left,
                                  const float* top, const float* right, const float* bottom);
float OV_CALL OV_DrawText(ovFont* font, float x, float y, const char* format, ...);
void OV_CALL OV_DrawRectangle(const float* x, const float* y, const float* width, const float* height);
void OV_CALL OV_DrawLine(const float* x0, const float* y0, const float* x1, const float* y1);
void OV_CALL OV_DrawLineEx(const ovLineVertices* line);
void OV_CALL OV_DrawBitmapQuad(ovBitmap* bitmap, const ovQuadVertices* quad);
// Indices are uint16_t, so a single call can reference only vertices 0 to 65535, even though
// vertex_count and index_count are int32_t.
void OV_CALL OV_DrawTriangles(ovBitmap* bitmap, const ovVertex* vertices, int32_t vertex_count,
                              const uint16_t* indices, int32_t index_count);
void OV_CALL OV_GetTextSize(ovFont* font, float* out_width, float* out_height, const char* format, ...);
float OV_CALL OV_GetTextWidth(ovFont* font, const char* format, ...);
float OV_CALL OV_GetTextHeight(ovFont* font, const char* format, ...);

// Depth and render states
void OV_CALL OV_SetProjectionParameters(float near_plane, float depth, float far_plane);
void OV_CALL OV_SetDrawDepth(const float* depth);
float OV_CALL OV_GetDrawDepth(void);
void OV_CALL OV_ClearDepth(float depth);
void OV_CALL OV_SetRenderStateb(int32_t state, bool value);
bool OV_CALL OV_GetRenderStateb(int32_t state);
void OV_CALL OV_SetRenderStatef(int32_t state, float value);
float OV_CALL OV_GetRenderStatef(int32_t state);
void OV_CALL OV_SetRenderStatei(int32_t state, int32_t value);
int32_t OV_CALL OV_GetRenderStatei(int32_t state);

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
// Index data is uint16_t, as in OV_DrawTriangles, so one index can address at most 65536 distinct
// vertices.
ovIndexBuffer* OV_CALL OV_CreateIndexBuffer(const uint16_t* data, int32_t index_count, bool dynamic);
void OV_CALL OV_ReleaseIndexBuffer(ovIndexBuffer* buffer);
bool OV_CALL OV_LockIndexBuffer(ovIndexBuffer* buffer);
void OV_CALL OV_UnlockIndexBuffer(ovIndexBuffer* buffer);
void OV_CALL OV_DrawIndexed(ovVertexBuffer* vertices, ovIndexBuffer* indices);
void OV_CALL OV_DrawIndexedRange(ovVertexBuffer* vertices, ovIndexBuffer* indices, int32_t ignored,
                                 int32_t index_count);

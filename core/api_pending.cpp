// Placeholders for the engine API slots whose subsystems are not built yet. Each does nothing and
// returns the neutral result (0, false, null); functions with an out record leave it in a defined
// state. Every block belongs to one subsystem: a subsystem that brings the real functions defines
// its ORVEK_HAVE_ macro (in its sources.cmake), which removes the block, and later deletes it.
#include <cstring>

#include "core/api_slots.h"

#ifndef ORVEK_HAVE_STACKS
namespace {

// Writes a 4×4 matrix as 16 floats. i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal, so the
// result is the identity in either row or column order.
void FillIdentity(float* matrix) {
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

} // namespace
#endif  // ORVEK_HAVE_STACKS

// ---- Developer console ----------------------------------------------------------------------
#ifndef ORVEK_HAVE_CONSOLE
void OV_CALL OV_AddConsoleCommand(const char*, const char*) {}
#endif  // ORVEK_HAVE_CONSOLE

// ---- Fonts ----------------------------------------------------------------------------------
#ifndef ORVEK_HAVE_FONTS
ovFont* OV_CALL OV_GetFont(const char*) { return nullptr; }
// Loading, like lookup, yields no font, so callers must handle null.
ovFont* OV_CALL OV_LoadFont(const char*) { return nullptr; }
// Returns false to report that no atlas was rebuilt.
bool OV_CALL OV_RecreateFontAtlas(ovFont*) { return false; }
void OV_CALL OV_ReleaseFont(ovFont*) {}
// Returns false to report that nothing was saved.
bool OV_CALL OV_SaveFont(ovFont*, const char*) { return false; }
#endif  // ORVEK_HAVE_FONTS

// ---- Window ---------------------------------------------------------------------------------
#ifndef ORVEK_HAVE_WINDOW
void OV_CALL OV_SetCursor(const char*) {}
#endif  // ORVEK_HAVE_WINDOW

// ---- Configuration --------------------------------------------------------------------------
#ifndef ORVEK_HAVE_CONFIG
bool OV_CALL OV_HasFeature(const char*) { return false; }
// Returns null, not an empty string, so callers have to test for null before reading.
const char* OV_CALL OV_GetProductValue(const char*) { return nullptr; }
#endif  // ORVEK_HAVE_CONFIG

// ---- Display modes --------------------------------------------------------------------------
#ifndef ORVEK_HAVE_DISPLAY_MODES
bool OV_CALL OV_ReinitializeWithParameters(ovParameters) { return false; }
#endif  // ORVEK_HAVE_DISPLAY_MODES

// ---- String commands ------------------------------------------------------------------------
#ifndef ORVEK_HAVE_COMMANDS
const char* OV_CALL OV_Command(const char*, const char*) { return nullptr; }
#endif  // ORVEK_HAVE_COMMANDS

// ---- Search paths ---------------------------------------------------------------------------
#ifndef ORVEK_HAVE_FILES
void OV_CALL OV_AddSearchPath(const char*, bool) {}
// No paths are kept, so removing one does nothing and any index given to GetSearchPath yields
// null.
void OV_CALL OV_RemoveSearchPath(const char*) {}
const char* OV_CALL OV_GetSearchPath(int32_t) { return nullptr; }
// A count of zero tells callers not to iterate at all.
int32_t OV_CALL OV_GetSearchPathCount(void) { return 0; }
#endif  // ORVEK_HAVE_FILES

// ---- Files ----------------------------------------------------------------------------------
#ifndef ORVEK_HAVE_FILES
bool OV_CALL OV_CreateDirectory(const char*) { return false; }
// Every directory and delete operation reports failure.
bool OV_CALL OV_RemoveDirectory(const char*, bool) { return false; }
bool OV_CALL OV_DeleteFile(const char*) { return false; }
// Opening always fails with null, so no handle is ever produced here.
ovFileHandle* OV_CALL OV_OpenFile(const char*, const char*) { return nullptr; }
void OV_CALL OV_CloseFile(ovFileHandle*) {}
// Reads and writes move zero bytes and leave the caller's buffer unchanged.
int32_t OV_CALL OV_ReadFile(void*, int32_t, ovFileHandle*) { return 0; }
int32_t OV_CALL OV_WriteFile(const void*, int32_t, ovFileHandle*) { return 0; }
void OV_CALL OV_FlushFile(ovFileHandle*) {}
// The position reads as 0 and seeking reports failure.
int32_t OV_CALL OV_TellFile(ovFileHandle*) { return 0; }
bool OV_CALL OV_SeekFile(ovFileHandle*, int32_t, int32_t) { return false; }
// A byte read yields 0, like the other reads.
int32_t OV_CALL OV_ReadFileByte(ovFileHandle*) { return 0; }
// The element forms also report zero elements moved.
int32_t OV_CALL OV_ReadFileElements(void*, int32_t, int32_t, ovFileHandle*) { return 0; }
int32_t OV_CALL OV_WriteFileElements(const void*, int32_t, int32_t, ovFileHandle*) { return 0; }
// Callers rely on a list even when nothing matched, so hand out one shared empty list.
ovFileList* OV_CALL OV_OVFS_FindFiles(const char*, const char*, bool) {
    // Static with a null item pointer and count 0, so every call returns the same address.
    static ovFileList empty_list = {nullptr, 0};
    return &empty_list;
}
// Freeing does nothing, which keeps the shared empty list intact for the next FindFiles call.
void OV_CALL OV_FreeDirectoryList(ovFileList*) {}
#endif  // ORVEK_HAVE_FILES

// ---- Events and input -----------------------------------------------------------------------
#ifndef ORVEK_HAVE_INPUT
void OV_CALL OV_PostEvent(const ovEvent*) {}
// The only input function that writes its record. Null is ignored; otherwise the whole event is
// zeroed and the type is stored in word 0.
void OV_CALL OV_InitEvent(ovEvent* event, int32_t type) {
    if (!event) return;
    std::memset(event, 0, sizeof(*event));
    event->word[0] = type;
}
// Every key reads as 0 and settings are not stored, so a value read back after a set is still 0.
int32_t OV_CALL OV_GetKeyState(int32_t) { return 0; }
void OV_CALL OV_SetKeyState(int32_t, int32_t) {}
// Axes likewise always read 0.
float OV_CALL OV_GetAxisValue(int32_t) { return 0.0f; }
void OV_CALL OV_SetAxisValue(int32_t, float) {}
#endif  // ORVEK_HAVE_INPUT

// ---- Sound ----------------------------------------------------------------------------------
#ifndef ORVEK_HAVE_SOUND
ovSound* OV_CALL OV_GetSound(const char*) { return nullptr; }
// Sound lookups, loads and plays yield null or channel 0, so every later channel call receives 0.
ovSound* OV_CALL OV_GetSoundEx(const char*, int32_t) { return nullptr; }
ovSound* OV_CALL OV_LoadSound(const char*) { return nullptr; }
void OV_CALL OV_ReleaseSound(ovSound*) {}
void OV_CALL OV_SetSoundVolume(float) {}
// Playback hands out channel 0.
ovChannel OV_CALL OV_PlaySound(ovSound*, float, float, float) { return 0; }
ovChannel OV_CALL OV_PlaySoundEx(ovSound*, float, float, float, bool, float) { return 0; }
// Channel controls ignore their arguments.
void OV_CALL OV_StopChannel(ovChannel) {}
void OV_CALL OV_SetChannelPan(ovChannel, float) {}
void OV_CALL OV_SetChannelVolume(ovChannel, float) {}
void OV_CALL OV_SetChannelPaused(ovChannel, bool) {}
void OV_CALL OV_SetChannelLooping(ovChannel, bool) {}
void OV_CALL OV_SetChannelPitch(ovChannel, float) {}
// No channel is ever reported as playing or as holding a sound.
bool OV_CALL OV_IsChannelPlaying(ovChannel) { return false; }
ovSound* OV_CALL OV_GetChannelSound(ovChannel) { return nullptr; }
void OV_CALL OV_SlideChannelVolume(ovChannel, float, float) {}
void OV_CALL OV_FadeOutChannel(ovChannel, float) {}
// Music calls keep no state, so there is never a current music.
void OV_CALL OV_PlayMusic(ovSound*, float, float) {}
void OV_CALL OV_StopMusic(float) {}
void OV_CALL OV_PauseMusic(bool) {}
void OV_CALL OV_SetMusicLooping(bool) {}
// Null, because no music was ever started.
ovSound* OV_CALL OV_GetCurrentMusic(void) { return nullptr; }
void OV_CALL OV_SlideMusicVolume(float, float) {}
#endif  // ORVEK_HAVE_SOUND

// ---- Transform, scissor and render-target stacks, render states -----------------------------
#ifndef ORVEK_HAVE_STACKS
// With empty stacks every transform reads as the identity.
void OV_CALL OV_PushTransform(const float*) {}
// No stack is kept, so a pop without a push has nothing to unbalance.
void OV_CALL OV_PopTransform(void) {}
// A Get writes the identity into the caller's buffer and returns the same pointer; a null buffer
// is returned untouched.
float* OV_CALL OV_GetTransform(float* out_matrix) {
    if (out_matrix) FillIdentity(out_matrix);
    return out_matrix;
}
void OV_CALL OV_PushViewTransform(const float*) {}
void OV_CALL OV_PopViewTransform(void) {}
// The view transform reads as the identity in the same way.
float* OV_CALL OV_GetViewTransform(float* out_matrix) {
    if (out_matrix) FillIdentity(out_matrix);
    return out_matrix;
}
void OV_CALL OV_PushProjectionTransform(const float*) {}
void OV_CALL OV_PopProjectionTransform(void) {}
// The projection transform also reads as the identity.
float* OV_CALL OV_GetProjectionTransform(float* out_matrix) {
    if (out_matrix) FillIdentity(out_matrix);
    return out_matrix;
}
// Returns false to report that the rectangle was not applied.
bool OV_CALL OV_SetScissorRectangle(int32_t, int32_t, int32_t, int32_t) { return false; }
void OV_CALL OV_ResetScissorRectangle(void) {}
// Scissor pushes and pops keep no stack.
void OV_CALL OV_PushScissorRectangle(int32_t, int32_t, int32_t, int32_t) {}
void OV_CALL OV_PopScissorRectangle(void) {}
void OV_CALL OV_PushRenderTarget(ovBitmap*) {}
void OV_CALL OV_PushRenderTargetEx(ovBitmap*, ovBitmap*) {}
void OV_CALL OV_PopRenderTarget(void) {}
// No render target is ever current, so this returns null.
ovBitmap* OV_CALL OV_GetRenderTarget(void) { return nullptr; }
void OV_CALL OV_SetBitmapSubRectangle(ovBitmap*, int32_t, int32_t, int32_t, int32_t) {}
// Projection parameters and depth clears are ignored.
void OV_CALL OV_SetProjectionParameters(float, float, float) {}
void OV_CALL OV_ClearDepth(float) {}
void OV_CALL OV_SetRenderStateb(int32_t, bool) {}
// Sets store nothing, so getters return false or 0 whatever was set before.
bool OV_CALL OV_GetRenderStateb(int32_t) { return false; }
void OV_CALL OV_SetRenderStatef(int32_t, float) {}
float OV_CALL OV_GetRenderStatef(int32_t) { return 0.0f; }
void OV_CALL OV_SetRenderStatei(int32_t, int32_t) {}
int32_t OV_CALL OV_GetRenderStatei(int32_t) { return 0; }
#endif  // ORVEK_HAVE_STACKS

// ---- Bitmaps --------------------------------------------------------------------------------
#ifndef ORVEK_HAVE_BITMAPS
ovBitmap* OV_CALL OV_GetBitmap(const char*) { return nullptr; }
// Every lookup, load and create returns null, so the bitmap-taking calls below only ever receive
// bitmaps from elsewhere.
ovBitmap* OV_CALL OV_GetBitmapEx(const char*, int32_t) { return nullptr; }
ovBitmap* OV_CALL OV_LoadBitmap(const char*, int32_t) { return nullptr; }
void OV_CALL OV_ReleaseBitmap(ovBitmap*) {}
// Returns false to report that nothing was saved.
bool OV_CALL OV_SaveBitmap(ovBitmap*, const char*, int32_t) { return false; }
void OV_CALL OV_RefreshBitmap(ovBitmap*) {}
void OV_CALL OV_ResizeBitmap(ovBitmap*, int32_t, int32_t) {}
void OV_CALL OV_SetBitmapCacheMode(ovBitmap*, int32_t) {}
// Creation fails with null like loading.
ovBitmap* OV_CALL OV_CreateBitmap(const char*, int32_t, int32_t, int32_t) { return nullptr; }
void OV_CALL OV_SetBitmapFrame(ovBitmap*, int32_t) {}
#endif  // ORVEK_HAVE_BITMAPS

// ---- Draw batching and immediate drawing ----------------------------------------------------
#ifndef ORVEK_HAVE_DRAWING
void OV_CALL OV_Clear(float, float, float) {}
// Blend mode and filter are not stored; their getters return 0.
void OV_CALL OV_SetBlendMode(int32_t) {}
int32_t OV_CALL OV_GetBlendMode(void) { return 0; }
void OV_CALL OV_SetTextureFilter(int32_t) {}
int32_t OV_CALL OV_GetTextureFilter(void) { return 0; }
void OV_CALL OV_SetColorBgra(const float*, const float*, const float*) {}
void OV_CALL OV_SetColorRgba(const float*, const float*, const float*) {}
// Zeroes all four components, alpha included, and returns the caller's buffer; a null buffer is
// returned as is.
float* OV_CALL OV_GetColor(float* out_rgba) {
    if (out_rgba) std::memset(out_rgba, 0, 4 * sizeof(float));
    return out_rgba;
}
void OV_CALL OV_SetAlpha(const float*) {}
// Alpha reads 0 even after SetAlpha.
float OV_CALL OV_GetAlpha(void) { return 0.0f; }
void OV_CALL OV_DrawBitmap(ovBitmap*, const float*, const float*) {}
void OV_CALL OV_DrawBitmapRotatedScaled(ovBitmap*, const float*, const float*, const float*, const float*) {}
void OV_CALL OV_DrawBitmapLine(ovBitmap*, const float*, const float*, float, float, const float*, const float*) {}
void OV_CALL OV_DrawBitmapSection(ovBitmap*, const float*, const float*, const float*, const float*, const float*,
                                  const float*) {}
// Shapes and bitmaps draw nothing.
void OV_CALL OV_DrawRectangle(const float*, const float*, const float*, const float*) {}
void OV_CALL OV_DrawLine(const float*, const float*, const float*, const float*) {}
void OV_CALL OV_DrawLineEx(const ovLineVertices*) {}
void OV_CALL OV_DrawBitmapQuad(ovBitmap*, const ovQuadVertices*) {}
void OV_CALL OV_DrawTriangles(ovBitmap*, const ovVertex*, int32_t, const uint16_t*, int32_t) {}
void OV_CALL OV_SetDrawDepth(const float*) {}
// Depth reads 0 whatever was set.
float OV_CALL OV_GetDrawDepth(void) { return 0.0f; }
// Vertex-buffer sub-table
void OV_CALL OV_DrawQuadVertices(int32_t, const void*) {}
// Buffer creation yields null and locking reports failure.
ovVertexBuffer* OV_CALL OV_CreateVertexBuffer(int32_t, const void*, int32_t, bool) { return nullptr; }
void OV_CALL OV_ReleaseVertexBuffer(ovVertexBuffer*) {}
bool OV_CALL OV_LockVertexBuffer(ovVertexBuffer*) { return false; }
void OV_CALL OV_UnlockVertexBuffer(ovVertexBuffer*) {}
// Index buffers behave like vertex buffers: null on creation, false on lock.
ovIndexBuffer* OV_CALL OV_CreateIndexBuffer(const uint16_t*, int32_t, bool) { return nullptr; }
void OV_CALL OV_ReleaseIndexBuffer(ovIndexBuffer*) {}
bool OV_CALL OV_LockIndexBuffer(ovIndexBuffer*) { return false; }
void OV_CALL OV_UnlockIndexBuffer(ovIndexBuffer*) {}
// Indexed draws do nothing.
void OV_CALL OV_DrawIndexed(ovVertexBuffer*, ovIndexBuffer*) {}
void OV_CALL OV_DrawIndexedRange(ovVertexBuffer*, ovIndexBuffer*, int32_t, int32_t) {}
#endif  // ORVEK_HAVE_DRAWING

// ---- Text layout and drawing ----------------------------------------------------------------
#ifndef ORVEK_HAVE_TEXT
void OV_CALL OV_SetTextAlignment(int32_t) {}
// Text settings are ignored, so saving and restoring the text state has nothing to keep.
void OV_CALL OV_SetTextWrapWidth(const float*) {}
void OV_CALL OV_SetTextScale(const float*, const float*, const float*) {}
// Reports a width of 0, so text placed after drawn text, such as the console's message column,
// starts right after its fixed offset.
float OV_CALL OV_DrawText(ovFont*, float, float, const char*, ...) { return 0.0f; }
// Writes 0 to each non-null output, so callers never read unset sizes.
void OV_CALL OV_GetTextSize(ovFont*, float* out_width, float* out_height, const char*, ...) {
    if (out_width) *out_width = 0.0f;
    if (out_height) *out_height = 0.0f;
}
// Width and height queries also report 0.
float OV_CALL OV_GetTextWidth(ovFont*, const char*, ...) { return 0.0f; }
float OV_CALL OV_GetTextHeight(ovFont*, const char*, ...) { return 0.0f; }
#endif  // ORVEK_HAVE_TEXT

// ---- Shader registry (shader sub-table) -----------------------------------------------------
#ifndef ORVEK_HAVE_SHADERS
int32_t OV_CALL OV_GetMaximumTextureSize(void) { return 0; }
// No shader is ever found.
ovShader* OV_CALL OV_GetShader(const char*) { return nullptr; }
// Index lookups return −1, not 0, so a caller can tell a missing index from index 0.
int32_t OV_CALL OV_GetPixelConstantIndex(ovShader*, const char*) { return -1; }
const char* OV_CALL OV_GetShaderUserValue(ovShader*, const char*) { return nullptr; }
int32_t OV_CALL OV_GetVertexConstantIndex(ovShader*, const char*) { return -1; }
int32_t OV_CALL OV_GetShaderTextureIndex(ovShader*, const char*) { return -1; }
// Returns false to report that nothing was reloaded.
bool OV_CALL OV_ReloadShader(ovShader*) { return false; }
void OV_CALL OV_SetCurrentShader(ovShader*) {}
// Constants are not stored.
void OV_CALL OV_SetPixelConstant(ovShader*, int32_t, int32_t, const void*) {}
void OV_CALL OV_SetVertexConstant(ovShader*, int32_t, int32_t, const void*) {}
// Stage addressing, filtering and textures are ignored.
void OV_CALL OV_SetStageTextureAddressing(int32_t, int32_t, int32_t, int32_t) {}
void OV_CALL OV_SetStageTextureFiltering(int32_t, int32_t, int32_t, int32_t) {}
void OV_CALL OV_SetStageTexture(int32_t, ovBitmap*) {}
#endif  // ORVEK_HAVE_SHADERS

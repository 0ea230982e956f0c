// Building the engine API table: every slot gets its engine function, slots 151..159 the
// sub-tables. The sub-tables are static and never move, so the program may keep their pointers.
#include "core/api_slots.h"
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

void OVI_BuildEngineAPI(ovEngineAPI* api, bool bgra_vertex_colors) {
    api->Log = OV_Log;
    api->LogLevel = OV_LogLevel;
    api->ShowPopup = OV_ShowPopup;
    api->AddConsoleCommand = OV_AddConsoleCommand;

    api->Sleep = OV_Sleep;
    api->GetMilliseconds = OV_GetMilliseconds;
    api->GetTime = OV_GetTime;
    api->GetDateTimeFromTime = OV_GetDateTimeFromTime;
    api->GetLocalDateTime = OV_GetLocalDateTime;

    api->CreateMutex = OV_CreateMutex;
    api->DestroyMutex = OV_DestroyMutex;
    api->LockMutex = OV_LockMutex;
    api->UnlockMutex = OV_UnlockMutex;
    api->CreateThread = OV_CreateThread;
    api->GetCurrentThreadId = OV_GetCurrentThreadId;
    api->IsMainThread = OV_IsMainThread;
    api->LockMainLoop = OV_LockMainLoop;
    api->UnlockMainLoop = OV_UnlockMainLoop;
    api->HasMainLoopAccess = OV_HasMainLoopAccess;

    api->GetFont = OV_GetFont;
    api->LoadFont = OV_LoadFont;
    api->RecreateFontAtlas = OV_RecreateFontAtlas;
    api->ReleaseFont = OV_ReleaseFont;
    api->SaveFont = OV_SaveFont;
    api->SetCursor = OV_SetCursor;

    api->Quit = OV_Quit;
    api->IsQuitting = OV_IsQuitting;
    api->HasFeature = OV_HasFeature;
    api->GetProductValue = OV_GetProductValue;
    api->ReinitializeWithParameters = OV_ReinitializeWithParameters;
    api->Command = OV_Command;

    api->CreateDirectory = OV_CreateDirectory;
    api->RemoveDirectory = OV_RemoveDirectory;
    api->AddSearchPath = OV_AddSearchPath;
    api->RemoveSearchPath = OV_RemoveSearchPath;
    api->GetSearchPath = OV_GetSearchPath;
    api->GetSearchPathCount = OV_GetSearchPathCount;
    api->DeleteFile = OV_DeleteFile;
    api->OpenFile = OV_OpenFile;
    api->CloseFile = OV_CloseFile;
    api->ReadFile = OV_ReadFile;
    api->WriteFile = OV_WriteFile;
    api->FlushFile = OV_FlushFile;
    api->TellFile = OV_TellFile;
    api->SeekFile = OV_SeekFile;
    api->ReadFileByte = OV_ReadFileByte;
    api->ReadFileElements = OV_ReadFileElements;
    api->WriteFileElements = OV_WriteFileElements;
    api->OVFS_FindFiles = OV_OVFS_FindFiles;
    api->FreeDirectoryList = OV_FreeDirectoryList;

    api->HttpRequest = OV_HttpRequest;
    api->HttpRequestWithHeaders = OV_HttpRequestWithHeaders;
    api->CreateDataBuffer = OV_CreateDataBuffer;
    api->ReleaseDataBuffer = OV_ReleaseDataBuffer;

    api->Malloc = OV_Malloc;
    api->Free = OV_Free;

    api->PostEvent = OV_PostEvent;
    api->InitEvent = OV_InitEvent;
    api->GetKeyState = OV_GetKeyState;
    api->SetKeyState = OV_SetKeyState;
    api->GetAxisValue = OV_GetAxisValue;
    api->SetAxisValue = OV_SetAxisValue;

    api->GetSound = OV_GetSound;
    api->GetSoundEx = OV_GetSoundEx;
    api->LoadSound = OV_LoadSound;
    api->ReleaseSound = OV_ReleaseSound;
    api->SetSoundVolume = OV_SetSoundVolume;
    api->PlaySound = OV_PlaySound;
    api->PlaySoundEx = OV_PlaySoundEx;
    api->StopChannel = OV_StopChannel;
    api->SetChannelPan = OV_SetChannelPan;
    api->SetChannelVolume = OV_SetChannelVolume;
    api->SetChannelPaused = OV_SetChannelPaused;
    api->SetChannelLooping = OV_SetChannelLooping;
    api->SetChannelPitch = OV_SetChannelPitch;
    api->IsChannelPlaying = OV_IsChannelPlaying;
    api->GetChannelSound = OV_GetChannelSound;
    api->SlideChannelVolume = OV_SlideChannelVolume;
    api->FadeOutChannel = OV_FadeOutChannel;
    api->PlayMusic = OV_PlayMusic;
    api->StopMusic = OV_StopMusic;
    api->PauseMusic = OV_PauseMusic;
    api->SetMusicLooping = OV_SetMusicLooping;
    api->GetCurrentMusic = OV_GetCurrentMusic;
    api->SlideMusicVolume = OV_SlideMusicVolume;

    // The world stack answers to both names.
    api->PushTransform = OV_PushTransform;
    api->PopTransform = OV_PopTransform;
    api->GetTransform = OV_GetTransform;
    api->PushWorldTransform = OV_PushTransform;
    api->PopWorldTransform = OV_PopTransform;
    api->GetWorldTransform = OV_GetTransform;
    api->PushViewTransform = OV_PushViewTransform;
    api->PopViewTransform = OV_PopViewTransform;
    api->GetViewTransform = OV_GetViewTransform;
    api->PushProjectionTransform = OV_PushProjectionTransform;
    api->PopProjectionTransform = OV_PopProjectionTransform;
    api->GetProjectionTransform = OV_GetProjectionTransform;

    api->GetBitmap = OV_GetBitmap;
    api->GetBitmapEx = OV_GetBitmapEx;
    api->LoadBitmap = OV_LoadBitmap;
    api->ReleaseBitmap = OV_ReleaseBitmap;
    api->SaveBitmap = OV_SaveBitmap;
    api->RefreshBitmap = OV_RefreshBitmap;
    api->ResizeBitmap = OV_ResizeBitmap;
    api->SetBitmapCacheMode = OV_SetBitmapCacheMode;
    api->CreateBitmap = OV_CreateBitmap;
    api->SetBitmapFrame = OV_SetBitmapFrame;

    api->Clear = OV_Clear;
    api->SetScissorRectangle = OV_SetScissorRectangle;
    api->ResetScissorRectangle = OV_ResetScissorRectangle;
    api->PushScissorRectangle = OV_PushScissorRectangle;
    api->PopScissorRectangle = OV_PopScissorRectangle;
    api->PushRenderTarget = OV_PushRenderTarget;
    api->PushRenderTargetEx = OV_PushRenderTargetEx;
    api->PopRenderTarget = OV_PopRenderTarget;
    api->GetRenderTarget = OV_GetRenderTarget;
    api->SetBitmapSubRectangle = OV_SetBitmapSubRectangle;
    api->SetBlendMode = OV_SetBlendMode;
    api->GetBlendMode = OV_GetBlendMode;
    api->SetTextureFilter = OV_SetTextureFilter;
    api->GetTextureFilter = OV_GetTextureFilter;
    // The packed vertex colour must match the byte order the renderer reads.
    api->SetColor = bgra_vertex_colors ? OV_SetColorBgra : OV_SetColorRgba;
    api->GetColor = OV_GetColor;
    api->SetAlpha = OV_SetAlpha;
    api->GetAlpha = OV_GetAlpha;

    api->SetTextAlignment = OV_SetTextAlignment;
    api->SetTextWrapWidth = OV_SetTextWrapWidth;
    api->SetTextScale = OV_SetTextScale;
    api->DrawBitmap = OV_DrawBitmap;
    api->DrawBitmapRotatedScaled = OV_DrawBitmapRotatedScaled;
    api->DrawBitmapLine = OV_DrawBitmapLine;
    api->DrawBitmapSection = OV_DrawBitmapSection;
    api->DrawText = OV_DrawText;
    api->DrawRectangle = OV_DrawRectangle;
    api->DrawLine = OV_DrawLine;
    api->DrawLineEx = OV_DrawLineEx;
    api->DrawBitmapQuad = OV_DrawBitmapQuad;
    api->DrawTriangles = OV_DrawTriangles;
    api->GetTextSize = OV_GetTextSize;
    api->GetTextWidth = OV_GetTextWidth;
    api->GetTextHeight = OV_GetTextHeight;

    api->SetProjectionParameters = OV_SetProjectionParameters;
    api->SetDrawDepth = OV_SetDrawDepth;
    api->GetDrawDepth = OV_GetDrawDepth;
    api->ClearDepth = OV_ClearDepth;
    api->SetRenderStateb = OV_SetRenderStateb;
    api->GetRenderStateb = OV_GetRenderStateb;
    api->SetRenderStatef = OV_SetRenderStatef;
    api->GetRenderStatef = OV_GetRenderStatef;
    api->SetRenderStatei = OV_SetRenderStatei;
    api->GetRenderStatei = OV_GetRenderStatei;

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

// The points where start-up, the frame and shutdown call into the engine's subsystems. Each
// subsystem defines its own hooks.
#pragma once

// Files: native folders and the file openers (pre-initialisation), user folders (before and after
// the configuration; the second time with the cache folder), closing at shutdown.
void OVI_StartFileSystem();
void OVI_SetUpUserFolders(bool with_cache_folder);
void OVI_CloseFileSystem();

// Log: start after the configuration and the native folders; close with the summary at shutdown.
void OVI_StartLog();
void OVI_CloseLog();

// Configuration: read prog.xml and developer.xml into the engine descriptor; the first package pass
// (with extension modules); adding every package list and the graphics package; the developer-mode
// duplicate check after initialisation.
void OVI_ReadConfiguration();
void OVI_FirstPackagePass();
void OVI_AddPackages();
void OVI_CheckConfigurationDuplicates();

// Bitmaps and images: the image loader (pre-initialisation), GPU resources around renderer start
// and stop, the upload queue drained once per frame.
void OVI_CreateImageLoader();
void OVI_RestoreGpuResources();
void OVI_FreeGpuResources();
void OVI_ProcessUploadQueue();

// Input: loading the pad library ahead of the start, the implementations (initialisation),
// per-frame polling and end of frame, the event queue.
void OVI_PrepareInput();
void OVI_StartInput();
void OVI_PollInput();
void OVI_EndInputFrame();
void OVI_DispatchQueuedEvents();
void OVI_ShutdownInput();

// Sound: opening the output ahead of the start, start (with the silent fallback), the frame update
// with channel bookkeeping, the after-frame call, shutdown.
void OVI_PrepareSound();
void OVI_StartSound();
void OVI_UpdateSound();
void OVI_SoundAfterFrame();
void OVI_ShutdownSound();

// Fonts: the global fallback font (initialisation); atlas and fallback-glyph textures around
// renderer stop and start.
void OVI_CreateFallbackFont();
void OVI_FreeFontGpuResources();
void OVI_RestoreFontGpuResources();

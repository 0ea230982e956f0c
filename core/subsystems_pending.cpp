// Hooks of subsystems that are not built yet: they do nothing. A subsystem that brings its hooks
// defines its ORVEK_HAVE_ macro (in its sources.cmake), which removes its block here.
#include "core/subsystems.h"

#ifndef ORVEK_HAVE_FILES
void OVI_StartFileSystem() {}
void OVI_SetUpUserFolders(bool) {}
void OVI_CloseFileSystem() {}
#endif

#ifndef ORVEK_HAVE_LOG
void OVI_StartLog() {}
void OVI_CloseLog() {}
#endif

#ifndef ORVEK_HAVE_CONFIG
void OVI_ReadConfiguration() {}
void OVI_FirstPackagePass() {}
void OVI_AddPackages() {}
void OVI_CheckConfigurationDuplicates() {}
#endif

#ifndef ORVEK_HAVE_BITMAPS
void OVI_CreateImageLoader() {}
void OVI_RestoreGpuResources() {}
void OVI_FreeGpuResources() {}
void OVI_ProcessUploadQueue() {}
#endif

#ifndef ORVEK_HAVE_INPUT
void OVI_StartInput() {}
void OVI_PollInput() {}
void OVI_EndInputFrame() {}
void OVI_DispatchQueuedEvents() {}
void OVI_ShutdownInput() {}
#endif

#ifndef ORVEK_HAVE_SOUND
void OVI_StartSound() {}
void OVI_UpdateSound() {}
void OVI_SoundAfterFrame() {}
void OVI_ShutdownSound() {}
#endif

#ifndef ORVEK_HAVE_FONTS
void OVI_CreateFallbackFont() {}
void OVI_FreeFontGpuResources() {}
void OVI_RestoreFontGpuResources() {}
#endif

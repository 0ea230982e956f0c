// Process entry, the start-up stages, the main loop, renderer start and stop, and shutdown.
#include "core/boot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/api_slots.h"
#include "core/automation.h"
#include "core/core.h"
#include "core/display.h"
#include "display/display.h"
#include "core/program_host.h"
#include "core/subsystems.h"
#include "core/system_info.h"
#include "log/log.h"
#include "platform/platform.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "services/modules.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

char* CopyText(const char* text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

const char* WindowMode(bool windowed) { return windowed ? "windowed" : "fullscreen"; }

void CheckForOtherInstance() {
    ov->LogLevel(OV_LOG_SYSTEM, "Checking for multiple program instances...");
    if (ovCore.program && OVI_ActivateOtherInstance(ovCore.program->id, ovCore.program->title)) {
        if (!ovCore.fallback_descriptor_in_use) sys::CloseLibrary(ovCore.program_library);
        OVI_ExitProcess(0);
    }
    ov->LogLevel(OV_LOG_SYSTEM, "No other instances running.");
}

}  // namespace

void OVI_SelectRenderer() {
    if (ovCore.renderer) return;
    ovCore.renderer = OVI_ChooseRenderer();
    if (ovCore.renderer) OVI_BuildEngineAPI(&ovCore.api, ovCore.renderer->UsesBgraVertexColors());
}

int32_t OVI_Main(void* instance, const char* command_line) {
    OVI_ReadAutomationSettings();
    sys::RaiseTimerResolution();
    ovCore.program_library = nullptr;
    ovCore.renderer_library = nullptr;
    ovCore.sound_library = nullptr;
    ovCore.command_line = CopyText(command_line);
    if (!OVI_PreInitialize()) {
        OVI_ShowPopupDialog(OV_POPUP_ERROR,
                            "Failed to initialize the application. You can try the following: 1) Reboot your system, "
                            "2) Update your drivers, 3) Restart the application.\n\nSee generated log for details.",
                            false);
        return 0;
    }
    return OVI_MainLoop(instance);
}

bool OVI_PreInitialize() {
    OVI_CreateThreadRegistryLock();
    OVI_ResetCoreState();
    OVI_CreateNamedLocks();
    OVI_FillSystemInfo();

    OVI_StartFileSystem();
    OVI_SetUpUserFolders(false);

    ovCore.active_descriptor = &ovCore.engine_descriptor;
    OVI_ReadConfiguration();

    // Option features (either feature string holds the token).
    if (ov->HasFeature("MULTITOUCH") || ov->HasFeature("MULTIMOUSE")) {
        ovCore.engine_descriptor.parameters.multitouch = 1;
        ovCore.flags.multitouch = true;
    }
    if (ov->HasFeature("AUTOSCALE")) ovCore.flags.autoscale = true;
    if (ov->HasFeature("NO_SOUND")) {
        ovCore.engine_descriptor.parameters.no_sound = 1;
        ovCore.flags.no_sound = true;
    }

    OVI_ApplyDescriptorDefaults();
    OVI_SetUpUserFolders(true);

    memset(&ovCore.screen, 0, sizeof ovCore.screen);
    OVI_DesktopSize(&ovCore.screen.desktop_width, &ovCore.screen.desktop_height);

    OVI_StartLog();
    ov->LogLevel(OV_LOG_SYSTEM, "Logging Verbose Level set to %d.", ovCore.log_verbose_level);

    if (!OVI_LoadProgram()) return false;
    OVI_MergeDescriptors();
    CheckForOtherInstance();

    OVI_SelectRenderer();
    OVI_FirstPackagePass();

    OVI_CheckParametersWithProgram();
    OVI_AddPackages();  // also settles the orientation and the size override

    if (ov->HasFeature("PRINT_REFERENCE_COUNT_CHANGES")) ovCore.flags.print_reference_count_changes = true;
    if (ov->HasFeature("HIDE_CURSOR")) ovCore.flags.hide_cursor = true;
    if (ov->HasFeature("UNLIMITED_MEMORY")) {
        ovCore.flags.unlimited_memory = true;
        ov->Log("Virtually unlimited memory mode active.");
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Image loader initializing...");
    OVI_CreateImageLoader();

    ov->LogLevel(OV_LOG_SYSTEM, "Core PreInitialized.");
    return true;
}

bool OVI_Initialize() {
    ov->LogLevel(OV_LOG_SYSTEM, "Endianness: %d.", 1234);
    OVI_SetUpAutoscale();

    if (!OVI_CreateAppWindow()) {
        ov->ShowPopup(OV_LOG_ERROR, "Unable to create window. Please try rebooting your system.");
        return false;
    }
    ovCore.context.window = ovCore.window;

    if (!OVI_RendererInitialize()) {
        ov->LogLevel(OV_LOG_ERROR,
                     "Unable to initialize the renderer ('%s'). Tried all listed renderers but was unable to "
                     "initialize any.",
                     ovCore.renderer ? ovCore.renderer->GetName() : "");
        char text[640];
        snprintf(text, sizeof text,
                 "Unable to initialize the graphics (%dx%d %s). Please try restarting the application.\nIf that "
                 "doesn't help, consider updating your display adapter driver software.\nFor more information on "
                 "how to do this, please see your hardware \nmanufacturer's support page.",
                 ovCore.requested.width, ovCore.requested.height, WindowMode(ovCore.requested.windowed));
        OVI_ShowPopupDialog(OV_POPUP_ERROR, text, false);
        OVI_DestroyAppWindow();
        return false;
    }

    OVI_StartInput();
    OVI_StartSound();

    if (ovCore.program) {
        ovCore.program->parameters.developer_mode = ovCore.developer_mode ? 1 : 0;
        ovCore.program->parameters.locale = ovCore.engine_descriptor.parameters.locale;
    }

    ovCore.flags.reference_counting = !ov->HasFeature("DISABLE_REFERENCE_COUNTING");
    ovCore.flags.show_fps = ov->HasFeature("SHOW_FPS");
    ovCore.flags.render_stereo = ov->HasFeature("RENDER_STEREO");

    ovCore.core_ready = true;
    ovCore.event_queuing = true;
    OVI_CreateFallbackFont();
    if (ovCore.developer_mode) OVI_CheckConfigurationDuplicates();
    return true;
}

int32_t OVI_MainLoop(void* instance) {
    ovCore.instance = instance;
    if (!OVI_Initialize()) {
        OVI_SystemMessageBox("Core initialization failed.", "ORVEK");
        return 1;
    }
    OVI_BuildCursorTable();
    while (!ovCore.quit_requested.load()) {
        OVI_PumpMessages();
        OVI_Frame();
        if (!ovCore.application_active) sys::SleepMilliseconds(15);
    }
    OVI_Shutdown();
    return 0;
}

bool OVI_RendererInitialize() {
    for (;;) {
        if (!ovCore.renderer) {
            ov->Log("Renderer doesn't exist, can't continue with init.");
            return false;
        }
        if (ovCore.renderer_ready) {
            ov->Log("Renderer in ready state, shutting it down before new init.");
            OVI_RendererShutdown();
        }
        ovCore.renderer_ready = false;
        ovParameters saved = ovCore.current;
        ovCore.current.width = ovCore.requested.width;
        ovCore.current.height = ovCore.requested.height;
        bool windowed = ovCore.requested.windowed != 0;
        if (!windowed && (ovCore.current.width < 640 || ovCore.current.height < 480)) windowed = true;
        ovCore.current.windowed = windowed ? 1 : 0;
        ov->LogLevel(OV_LOG_SYSTEM, "Renderer Initializing: %dx%d %s..", ovCore.current.width,
                     ovCore.current.height, WindowMode(windowed));

        bool initialised = ovCore.renderer->Initialize(ov, &ovCore.context, &ovCore.current);
        if (!initialised) {
            ++ovCore.renderer_failures;
            bool same_mode = ovCore.current.width == saved.width && ovCore.current.height == saved.height &&
                             ovCore.current.windowed == saved.windowed;
            if (ovCore.renderer_failures > 2 || same_mode) {
                ov->ShowPopup(OV_LOG_ERROR,
                              "Unable to initialize the renderer.\n\nPlease try updating your display adapter "
                              "drivers and rebooting.");
                return false;
            }
            ovCore.current = saved;
            ov->LogLevel(OV_LOG_SYSTEM, "Rolling back parms..");
            initialised = ovCore.renderer->Initialize(ov, &ovCore.context, &ovCore.current);
            if (!initialised) continue;  // start again; the saved block is now the rolled-back one
        }
        ovCore.renderer_failures = 0;
        break;
    }

    ov->LogLevel(OV_LOG_SYSTEM, "Renderer Initialization done.");
    if (ovCore.screen.native_width == 0 || ovCore.screen.native_height == 0) {
        ovCore.screen.native_width = ovCore.current.width;
        ovCore.screen.native_height = ovCore.current.height;
    }
    OVI_RestoreGpuResources();
    OVI_RestoreFontGpuResources();
    ovCore.renderer_ready = true;
    OVI_RendererStarted();
    return true;
}

void OVI_RendererShutdown() {
    ov->LogLevel(OV_LOG_SYSTEM, "Orvek RendImp Shutdown.");
    if (!ovCore.renderer) return;
    OVI_RendererStopping();
    OVI_FreeGpuResources();
    OVI_FreeFontGpuResources();
    ovCore.renderer->Shutdown();
    ovCore.renderer_ready = false;
}

void OVI_Shutdown() {
    if (!ov) return;
    ov->LogLevel(OV_LOG_SYSTEM, "ORVEK Shutdown.");
    ov->Quit();

    ov->LogLevel(OV_LOG_SYSTEM, "Waiting for threads to exit... (%d threads)", OVI_LiveThreadCount());
    for (int32_t sleeps = 0; OVI_LiveThreadCount() > 0;) {
        sys::SleepMilliseconds(200);
        if (++sleeps >= 60 && OVI_LiveThreadCount() > 0) {
            ov->LogLevel(OV_LOG_WARNING, "Time out: %d threads left running!", OVI_LiveThreadCount());
            OVI_ListLiveThreads();
            break;
        }
    }

    if (ovCore.program_initialised) {
        if (ovCore.program && ovCore.program->shutdown) ovCore.program->shutdown();
        ovCore.program_initialised = false;
    }
    OVI_ShutdownExtensionModules();
    ov->Log("Performance optimization: skipping releasing resources on exit.");
    OVI_ShutdownSound();

    OVI_RendererShutdown();
    if (ovCore.renderer_library) {
        sys::CloseLibrary(ovCore.renderer_library);
        ovCore.renderer_library = nullptr;
    }
    ovCore.renderer = nullptr;

    OVI_DestroyAppWindow();
    OVI_ShutdownInput();

    OVI_UnloadProgram();

    ov->Log("Shutdown successful. Closing console and logging.");
    OVI_CloseLog();
    OVI_CloseFileSystem();
    OVI_ReleaseInstanceMarker();

    OVI_ResetPopups();
    OVI_DestroyAllMutexes();
    OVI_DeleteNamedLocks();
    if (OVI_LiveThreadCount() == 0) {
        // A thread that outlived the wait still uses the registry; its lock then stays.
        OVI_ClearThreadRegistry();
        OVI_DeleteThreadRegistryLock();
    }
    free(ovCore.command_line);
    ovCore.command_line = nullptr;
}

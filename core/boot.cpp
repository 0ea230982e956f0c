// Process entry, the start-up stages, the main loop, renderer start and stop, and shutdown.
#include "core/boot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/api_slots.h"
#include "base/automation.h"
#include "base/subsystem_hooks.h"
#include "config/config.h"
#include "core/core.h"
#include "core/display.h"
#include "core/program_host.h"
#include "core/system_info.h"
#include "display/display.h"
#include "input/input_imp.h"
#include "log/log.h"
#include "platform/libraries.h"
#include "platform/platform.h"
#include "render/draw_frame.h"
#include "render/renderer.h"
#include "render/view.h"
#include "services/modules.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

// OVI_Main stores the copy and OVI_Shutdown frees it. A null text is copied as the empty string,
// and if malloc fails the result is null. For "abc" it allocates 4 bytes, the terminator included.
char* CopyText(const char* text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

const char* WindowMode(bool windowed) { return windowed ? "windowed" : "fullscreen"; }

// Acts only with a loaded program. When OVI_ActivateOtherInstance reports true, the program
// library is closed unless the fallback descriptor is in use, and the process exits with code 0
// without running OVI_Shutdown.
void CheckForOtherInstance() {
    ov->LogLevel(OV_LOG_SYSTEM, "Checking for multiple program instances...");
    if (ovEngine.program && OVI_ActivateOtherInstance(ovEngine.program->id, ovEngine.program->title)) {
        if (!ovEngine.fallback_descriptor_in_use) sys::CloseLibrary(ovLibraries.program);
        OVI_ExitProcess(0);
    }
    ov->LogLevel(OV_LOG_SYSTEM, "No other instances running.");
}

}  // namespace

// Does nothing once a renderer is set, so a later OVI_UseNamedRenderer only records the library
// name. The table is rebuilt only when a renderer is found, and SetColor then follows that
// renderer's colour byte order.
void OVI_SelectRenderer() {
    if (ovRender.implementation) return;
    ovRender.implementation = OVI_ChooseRenderer();
    if (ovRender.implementation) OVI_BuildEngineAPI(&ovEngine.api, ovRender.implementation->UsesBgraVertexColors());
}

void OVI_UseNamedRenderer(const char* library) {
    OVI_SetRendererLibraryName(library);
    OVI_SelectRenderer();
}

// A failure in OVI_PreInitialize shows the popup and returns exit code 0, while a failure in
// OVI_Initialize makes OVI_MainLoop return 1.
int32_t OVI_Main(void* instance, const char* command_line) {
    OVI_ReadAutomationSettings();
    sys::RaiseTimerResolution();
    ovLibraries.program = nullptr;
    ovLibraries.renderer = nullptr;
    ovLibraries.sound = nullptr;
    ovEngine.command_line = CopyText(command_line);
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

    // The engine's own descriptor is active while the configuration is read; OVI_MergeDescriptors
    // runs only after the program is loaded.
    ovEngine.active_descriptor = &ovEngine.engine_descriptor;
    OVI_ReadConfiguration();

    // Option features (either feature string holds the token).
    if (ov->HasFeature("MULTITOUCH") || ov->HasFeature("MULTIMOUSE")) {
        ovEngine.engine_descriptor.parameters.multitouch = 1;
        ovEngine.flags.multitouch = true;
    }
    if (ov->HasFeature("AUTOSCALE")) ovEngine.flags.autoscale = true;
    if (ov->HasFeature("NO_SOUND")) {
        ovEngine.engine_descriptor.parameters.no_sound = 1;
        ovEngine.flags.no_sound = true;
    }

    OVI_ApplyDescriptorDefaults();
    // User folders are set up twice: with false before the configuration is read, and with true
    // once the descriptor defaults are applied.
    OVI_SetUpUserFolders(true);

    memset(&ovView.screen, 0, sizeof ovView.screen);
    OVI_DesktopSize(&ovView.screen.desktop_width, &ovView.screen.desktop_height);

    OVI_StartLog();
    ov->LogLevel(OV_LOG_SYSTEM, "Logging Verbose Level set to %d.", ovLog.verbose_level);

    // A false return goes back to OVI_Main. CheckForOtherInstance reads ovEngine.program, so it
    // has to stay after this load.
    if (!OVI_LoadProgram()) return false;
    OVI_MergeDescriptors();
    CheckForOtherInstance();

    // The renderer is chosen, and the API table rebuilt for it, before the first package pass.
    OVI_SelectRenderer();
    OVI_FirstPackagePass();

    OVI_CheckParametersWithProgram();
    OVI_AddPackages();  // also settles the orientation and the size override
    // Whether sound is wanted is settled now. The slow openings of devices and system libraries run
    // on threads of their own while the window is created, and each start waits for its own.
    OVI_PrepareSound();
    OVI_PrepareInput();
    OVI_PrepareCursorTable();

    if (ov->HasFeature("PRINT_REFERENCE_COUNT_CHANGES")) ovEngine.flags.print_reference_count_changes = true;
    if (ov->HasFeature("HIDE_CURSOR")) ovEngine.flags.hide_cursor = true;
    if (ov->HasFeature("UNLIMITED_MEMORY")) {
        ovEngine.flags.unlimited_memory = true;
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
    ovEngine.context.window = ovEngine.window;

    // With 1280 by 720 requested in a window, the dialog reads "(1280x720 windowed)"; snprintf
    // cuts longer text at the 640-byte buffer. The window is destroyed before the false return,
    // which makes OVI_MainLoop return 1.
    if (!OVI_RendererInitialize()) {
        ov->LogLevel(OV_LOG_ERROR,
                     "Unable to initialize the renderer ('%s'). Tried all listed renderers but was unable to "
                     "initialize any.",
                     ovRender.implementation ? ovRender.implementation->GetName() : "");
        char text[640];
        snprintf(text, sizeof text,
                 "Unable to initialize the graphics (%dx%d %s). Please try restarting the application.\nIf that "
                 "doesn't help, consider updating your display adapter driver software.\nFor more information on "
                 "how to do this, please see your hardware \nmanufacturer's support page.",
                 ovEngine.requested.width, ovEngine.requested.height, WindowMode(ovEngine.requested.windowed));
        OVI_ShowPopupDialog(OV_POPUP_ERROR, text, false);
        OVI_DestroyAppWindow();
        return false;
    }

    // Input and sound start only once the window and the renderer are up.
    OVI_StartInput();
    OVI_StartSound();

    if (ovEngine.program) {
        ovEngine.program->parameters.developer_mode = ovEngine.developer_mode ? 1 : 0;
        ovEngine.program->parameters.locale = ovEngine.engine_descriptor.parameters.locale;
    }

    ovEngine.flags.reference_counting = !ov->HasFeature("DISABLE_REFERENCE_COUNTING");
    ovEngine.flags.show_fps = ov->HasFeature("SHOW_FPS");
    ovEngine.flags.render_stereo = ov->HasFeature("RENDER_STEREO");

    // Reached only when window, renderer, input and sound have started, so core_ready and event
    // queuing are switched on only here.
    ovEngine.core_ready = true;
    ovInput.event_queuing = true;
    OVI_CreateFallbackFont();
    if (ovEngine.developer_mode) OVI_CheckConfigurationDuplicates();
    return true;
}

int32_t OVI_MainLoop(void* instance) {
    ovEngine.instance = instance;
    if (!OVI_Initialize()) {
        OVI_SystemMessageBox("Core initialization failed.", "ORVEK");
        return 1;
    }
    OVI_BuildCursorTable();
    // quit_requested is read with an atomic load on each pass; while the application is inactive,
    // each pass also sleeps 15 ms.
    while (!ovEngine.quit_requested.load()) {
        OVI_PumpMessages();
        OVI_Frame();
        if (!ovEngine.application_active) sys::SleepMilliseconds(15);
    }
    OVI_Shutdown();
    return 0;
}

void OVI_Shutdown() {
    // Returns at once when ov is null. After that the order is: program shutdown, modules and
    // sound, renderer and its library, window and input, program unload, log and file system, then
    // popups, mutexes and locks.
    if (!ov) return;
    ov->LogLevel(OV_LOG_SYSTEM, "ORVEK Shutdown.");
    ov->Quit();

    ov->LogLevel(OV_LOG_SYSTEM, "Waiting for threads to exit... (%d threads)", OVI_LiveThreadCount());
    // Waits in 200 ms sleeps; after 60 sleeps, which is 12 seconds, any threads still alive are
    // logged and listed, and shutdown goes on without them.
    for (int32_t sleeps = 0; OVI_LiveThreadCount() > 0;) {
        sys::SleepMilliseconds(200);
        if (++sleeps >= 60 && OVI_LiveThreadCount() > 0) {
            ov->LogLevel(OV_LOG_WARNING, "Time out: %d threads left running!", OVI_LiveThreadCount());
            OVI_ListLiveThreads();
            break;
        }
    }

    // The program's shutdown runs only if the program was initialised, and the flag is cleared so
    // a second call does not run it again.
    if (ovEngine.program_initialised) {
        if (ovEngine.program && ovEngine.program->shutdown) ovEngine.program->shutdown();
        ovEngine.program_initialised = false;
    }
    OVI_ShutdownExtensionModules();
    ov->Log("Performance optimization: skipping releasing resources on exit.");
    OVI_ShutdownSound();

    OVI_RendererShutdown();
    if (ovLibraries.renderer) {
        sys::CloseLibrary(ovLibraries.renderer);
        ovLibraries.renderer = nullptr;
    }
    // With the implementation cleared, OVI_SelectRenderer would choose a renderer again.
    ovRender.implementation = nullptr;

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
    // Frees the copy made by CopyText in OVI_Main; clearing the pointer makes any repeated free a
    // call on null.
    free(ovEngine.command_line);
    ovEngine.command_line = nullptr;
}

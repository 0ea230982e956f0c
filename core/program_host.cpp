/*
 * Loads prog.dll, turns it into the program descriptor the engine runs, and unloads it again.
 * OVI_LoadProgram opens the library, ObtainDescriptor asks it for a descriptor, and the interface
 * version then decides between the real program and the green-screen fallback. Before the program
 * runs, OVI_MergeDescriptors lays the engine's configured record over the program's and keeps only
 * the program's version and callbacks. ovEngine.program, ovEngine.active_descriptor and
 * ovLibraries.program are the shared state; OVI_UnloadProgram points active_descriptor back at the
 * engine's own record once the library is gone.
 */
#include "core/program_host.h"

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/hot_reload.h"
#include "core/library_check.h"
#include "fs/native.h"
#include "log/log.h"
#include "platform/libraries.h"
#include "platform/platform.h"
#include "system/system.h"

namespace {

// Zeroed before each fill, so fields the program leaves alone read as zero.
ovProgramDescriptor program_buffer;  // the engine-owned 372 bytes the program fills

// Fallback program: shows a green screen while the incompatible-version message is up.
bool OV_CALL FallbackInit(void) { return true; }
void OV_CALL FallbackShutdown(void) {}
void OV_CALL FallbackUpdate(float) {}
void OV_CALL FallbackDraw(float) {
    const float one = 1.0f;
    ov->SetAlpha(&one);
    ov->SetColor(&one, &one, &one);
    ov->SetBlendMode(OV_BLEND_ALPHA);
    ov->Clear(0.0f, 1.0f, 0.0f);
}
ovEventWord OV_CALL FallbackEvent(ovEventWord, ovEventWord, ovEventWord, ovEventWord, ovEventWord, ovEventWord,
                                  ovEventWord, ovEventWord) {
    return 0;
}

// Static storage; OVI_FallbackDescriptor clears and rebuilds it on each call.
ovProgramDescriptor fallback;

void ShowBadLibraryPopup(const char* reason) {
    char text[256];
    // The text is cut to 255 characters when the reason is long.
    snprintf(text, sizeof text, "Program library file bad: %s Please download and install the application again.", reason);
    OVI_ShowPopupDialog(OV_POPUP_ERROR, text, false);
}

// The newer entry point fills the engine-owned buffer and is handed the engine's interface
// version; the older one returns a record of the program's own. Only when neither symbol exists is
// the library closed here; a failed entry point leaves it loaded.
ovProgramDescriptor* ObtainDescriptor(void* library) {
    auto get_program_interface = reinterpret_cast<ovGetProgramInterfaceFunction>(
        sys::FindSymbol(library, "OV_GetProgramInterface"));
    if (get_program_interface) {
        memset(&program_buffer, 0, sizeof program_buffer);
        if (get_program_interface(&program_buffer, OV_INTERFACE_VERSION)) return &program_buffer;
        ShowBadLibraryPopup("Program couldn't be created.");
        return nullptr;
    }
    auto get_interface = reinterpret_cast<ovGetInterfaceFunction>(sys::FindSymbol(library, "OV_GetInterface"));
    if (get_interface) {
        ovProgramDescriptor* descriptor = get_interface();
        if (!descriptor) ShowBadLibraryPopup("Program couldn't be created.");
        return descriptor;
    }
    ShowBadLibraryPopup("Interface not found.");
    sys::CloseLibrary(library);
    ovLibraries.program = nullptr;
    return nullptr;
}

}  // namespace

ovProgramDescriptor* OVI_FallbackDescriptor() {
    memset(&fallback, 0, sizeof fallback);
    fallback.interface_version = OV_INTERFACE_VERSION;
    fallback.ov = ov;
    fallback.parameters.windowed = 1;
    fallback.init = FallbackInit;
    fallback.shutdown = FallbackShutdown;
    fallback.update = FallbackUpdate;
    fallback.draw = FallbackDraw;
    fallback.event = FallbackEvent;
    return &fallback;
}

bool OVI_LoadProgram() {
    ov->LogLevel(OV_LOG_SYSTEM, "Loading program implementation...");
    // In developer mode this may load a temporary copy of the file rather than the file itself.
    void* library = OVI_OpenProgramLibrary();
    if (!library) {
        // The set text first, then why: a library of the wrong architecture or one missing a
        // library it needs is there, and must not look like a missing file.
        ovPlatformFolders folders;
        OVI_FindPlatformFolders(&folders);
        char reason[768];
        OVI_ExplainLibraryFailure(kProgramLibrary, folders.executable.c_str(), reason, sizeof reason);
        char text[1024];
        snprintf(text, sizeof text,
                 "Could not locate Program library file. Please download and install the application again.\n%s", reason);
        OVI_ShowPopupDialog(OV_POPUP_PLAIN, text, false);
        OVI_ExitProcess(1);
    }
    ovLibraries.program = library;
    ovProgramDescriptor* descriptor = ObtainDescriptor(library);

    ov->LogLevel(OV_LOG_SYSTEM, "Validating program implementation...");
    // The validating line is logged even when no descriptor came back.
    if (!descriptor) return false;
    if (descriptor->interface_version != OV_INTERFACE_VERSION) {
        int32_t version = descriptor->interface_version;
        // The library is closed before the fallback takes over, so only engine code runs from
        // here; OVI_UnloadProgram later skips its own close for that reason.
        sys::CloseLibrary(library);
        ovLibraries.program = nullptr;
        ovEngine.fallback_descriptor_in_use = true;
        ovEngine.program = OVI_FallbackDescriptor();
        // The developer-mode byte is 1 only while the popup is up and is cleared again before the
        // exit.
        ovEngine.program->parameters.developer_mode = 1;
        char text[512];
        snprintf(text, sizeof text,
                 "Program library uses incompatible ORVEK interface (%.4d instead of %.4d). This program cannot run.\n\n"
                 "Use <app>/tools/update-local-orvek-version.bat to update sources and then rebuild your binaries.",
                 version, OV_INTERFACE_VERSION);
        ov->LogLevel(OV_LOG_SYSTEM, "%s", text);
        OVI_ShowPopupDialog(OV_POPUP_ERROR, text, true);
        ovEngine.program->parameters.developer_mode = 0;
        OVI_ExitProcess(0);
    }
    // Only a validated descriptor gets the engine's API table, command line and developer flag.
    descriptor->ov = ov;
    descriptor->parameters.command_line = ovEngine.command_line;
    descriptor->parameters.developer_mode = ovEngine.developer_mode ? 1 : 0;
    ovEngine.program = descriptor;
    ov->LogLevel(OV_LOG_SYSTEM, "Program implementation validation OK.");
    return true;
}

void OVI_MergeDescriptorRecords(ovProgramDescriptor* engine, ovProgramDescriptor* program) {
    engine->parameters.developer_mode = program->parameters.developer_mode;
    int32_t version = program->interface_version;
    ovInitCallback init = program->init;
    ovShutdownCallback shutdown = program->shutdown;
    ovUpdateCallback update = program->update;
    ovDrawCallback draw = program->draw;
    ovEventCallback event = program->event;
    // The engine record is copied over the whole program record, then the saved version and five
    // callbacks are written back. Since the engine's developer-mode byte was taken from the
    // program first, the copy leaves that byte as the program had it.
    memcpy(program, engine, sizeof *program);
    program->interface_version = version;
    program->init = init;
    program->shutdown = shutdown;
    program->update = update;
    program->draw = draw;
    program->event = event;
}

void OVI_MergeDescriptors() {
    if (!ovEngine.program) return;
    OVI_MergeDescriptorRecords(&ovEngine.engine_descriptor, ovEngine.program);
    ovEngine.active_descriptor = ovEngine.program;
    // The command line is set again after the merge, from the engine rather than from either
    // record.
    ovEngine.program->parameters.command_line = ovEngine.command_line;
}

void OVI_ProgramFolderName(const char* title, char* out, size_t size) {
    if (!out || size == 0) return;
    if (!title || !title[0]) {
        snprintf(out, size, "%s", "unknown");
        return;
    }
    size_t i = 0;
    // Output is cut at size - 1 characters; for example "My Game!" becomes "My_Game_".
    for (; title[i] && i + 1 < size; ++i) {
        char c = title[i];
        bool keep = c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        out[i] = keep ? c : '_';
    }
    out[i] = '\0';
}

void OVI_DeveloperFolderName(const char* developer, char* out, size_t size) {
    if (!out || size == 0) return;
    // A null or empty developer name gives the fixed default.
    snprintf(out, size, "%s", developer && developer[0] ? developer : "Vostel");
}

void OVI_ApplyDescriptorDefaults() {
    const ovProgramDescriptor& engine = ovEngine.engine_descriptor;
    OVI_DeveloperFolderName(engine.developer_name, ovEngine.developer_folder, sizeof ovEngine.developer_folder);
    OVI_ProgramFolderName(engine.title, ovEngine.program_folder, sizeof ovEngine.program_folder);
    // The folder names are always made; the missing-field warnings only appear in developer mode.
    if (!ovEngine.developer_mode) return;
    if (!engine.title[0]) ov->ShowPopup(OV_LOG_WARNING, "Program doesn't have parm title set: set value prog->title");
    if (!engine.id[0]) ov->ShowPopup(OV_LOG_WARNING, "Program doesn't have parm id set: set value prog->id");
    if (!engine.version[0]) {
        ov->ShowPopup(OV_LOG_WARNING, "Program doesn't have parm version: set value prog->version to e.g. \"1.0.0\"");
    }
    if (!engine.developer_name[0]) {
        ov->ShowPopup(OV_LOG_WARNING, "Program doesn't have parm developer: set value prog->developer_name");
    }
}

void OVI_UnloadProgram() {
    if (ovEngine.fallback_descriptor_in_use) return;
    ov->LogLevel(OV_LOG_SYSTEM, "Unloading ProgImp Library.");
    // The library is closed before its copy is removed, since a loaded copy may still be locked by
    // the system.
    sys::CloseLibrary(ovLibraries.program);
    ovLibraries.program = nullptr;
    OVI_RemoveProgramCopy();
    ovEngine.program = nullptr;
    // Nothing is left pointing into the unloaded library: the active record becomes the engine's
    // own.
    if (ovEngine.active_descriptor != &ovEngine.engine_descriptor) ovEngine.active_descriptor = &ovEngine.engine_descriptor;
}

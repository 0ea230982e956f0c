#include "core/hot_reload.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/core.h"
#include "core/program_host.h"
#include "platform/libraries.h"
#include "platform/window_messages.h"
#include "system/system.h"
#include "threads/threads.h"

namespace {

constexpr uint32_t kPollMilliseconds = 500;

struct ovLibraryStamp {
    bool known = false;
    std::filesystem::file_time_type time;
    uintmax_t size = 0;

    bool operator==(const ovLibraryStamp& other) const {
        return known == other.known && time == other.time && size == other.size;
    }
};

// The record of a reloaded program: engine memory, so that it outlives every library.
ovProgramDescriptor reloaded_descriptor;
ovLibraryStamp loaded_stamp;     // the file the running program came from
ovLibraryStamp candidate;  // a change seen at the last poll, loaded once it holds still
uint32_t last_poll = 0;
bool polled = false;
int copies = 0;
std::string copy_path;          // the temporary copy the running program was loaded from

ovLibraryStamp Stamp() {
    ovLibraryStamp stamp;
    std::error_code error;
    stamp.time = std::filesystem::last_write_time(kProgramLibrary, error);
    if (error) return stamp;
    stamp.size = std::filesystem::file_size(kProgramLibrary, error);
    stamp.known = !error;
    return stamp;
}

// Copies the library to a name of its own, so that the build can overwrite prog.dll while the
// copy is loaded (Windows locks a loaded file) and the loader never hands back the old image. The
// temporary folder is shared by every running game: the name carries the process id, and an
// existing file is never overwritten (another engine may have it loaded), the next number is
// tried instead.
std::string CopyLibrary() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) folder = ".";
    std::filesystem::path copy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[96];
        snprintf(name, sizeof name, "orvek-prog-%u-%u-%d.dll", static_cast<unsigned>(sys::CurrentProcessId()),
                 static_cast<unsigned>(sys::Milliseconds()), ++copies);
        copy = folder / name;
        error.clear();
        if (std::filesystem::copy_file(kProgramLibrary, copy, std::filesystem::copy_options::none, error)) break;
        if (!std::filesystem::exists(copy)) break;  // a real failure, not a name in use
    }
    if (error) {
        ov->LogLevel(OV_LOG_ERROR, "Hot reload: unable to copy '%s' to '%s': %s", kProgramLibrary,
                     copy.string().c_str(), error.message().c_str());
        return std::string();
    }
    return copy.string();
}

void RemoveCopy(const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove(path, error);
}

// The new library's descriptor, or null with a log line.
ovProgramDescriptor* Describe(void* library) {
    auto get_program_interface = reinterpret_cast<ovGetProgramInterfaceFunction>(
        sys::FindSymbol(library, "OV_GetProgramInterface"));
    if (get_program_interface) {
        memset(&reloaded_descriptor, 0, sizeof reloaded_descriptor);
        if (get_program_interface(&reloaded_descriptor, OV_INTERFACE_VERSION)) return &reloaded_descriptor;
        ov->LogLevel(OV_LOG_ERROR, "Hot reload: the new program library could not create its program.");
        return nullptr;
    }
    auto get_interface = reinterpret_cast<ovGetInterfaceFunction>(sys::FindSymbol(library, "OV_GetInterface"));
    ovProgramDescriptor* descriptor = get_interface ? get_interface() : nullptr;
    if (!descriptor) ov->LogLevel(OV_LOG_ERROR, "Hot reload: the new program library has no program interface.");
    return descriptor;
}

}  // namespace

// A POSIX system keeps a loaded file's image after its name is gone; Windows keeps the copy locked
// until the next reload, or the program's unloading, frees it.
void ForgetCopyAfterLoad(const std::string& copy) {
    ov->Log("Program library loaded from the copy '%s'.", copy.c_str());
#ifdef _WIN32
    RemoveCopy(copy_path);
    copy_path = copy;
#else
    RemoveCopy(copy);
#endif
}

void OVI_RemoveProgramCopy() {
    RemoveCopy(copy_path);
    copy_path.clear();
}

void* OVI_OpenProgramLibrary() {
    if (!ovEngine.developer_mode) return sys::OpenLibrary(kProgramLibrary);
    std::error_code error;
    if (!std::filesystem::exists(kProgramLibrary, error)) return sys::OpenLibrary(kProgramLibrary);
    loaded_stamp = candidate = Stamp();
    polled = true;
    last_poll = sys::Milliseconds();
    std::string copy = CopyLibrary();
    void* library = copy.empty() ? nullptr : sys::OpenLibrary(copy.c_str());
    if (!library) {
        RemoveCopy(copy);
        return sys::OpenLibrary(kProgramLibrary);
    }
    ForgetCopyAfterLoad(copy);
    return library;
}

bool OVI_HotReloadProgram(const char* reason) {
    if (!ovEngine.program || ovEngine.fallback_descriptor_in_use || !ovLibraries.program) return false;
    // Program threads run the old library's code: it cannot go while they live.
    if (OVI_LiveThreadCount() > 0) {
        ov->LogLevel(OV_LOG_WARNING, "Hot reload postponed: %d program threads still running.", OVI_LiveThreadCount());
        return false;
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Reloading program library (%s)...", reason);
    ovLibraryStamp stamp = Stamp();
    std::string copy = CopyLibrary();
    if (copy.empty()) return false;
    void* library = sys::OpenLibrary(copy.c_str());
    if (!library) {
        ov->LogLevel(OV_LOG_ERROR, "Hot reload: unable to load the new program library; the old one keeps running.");
        RemoveCopy(copy);
        return false;
    }
    if (!sys::FindSymbol(library, "OV_GetProgramInterface") && !sys::FindSymbol(library, "OV_GetInterface")) {
        ov->LogLevel(OV_LOG_ERROR, "Hot reload: the new program library has no program interface; the old one keeps running.");
        sys::CloseLibrary(library);
        RemoveCopy(copy);
        return false;
    }

    if (ovEngine.program_initialised && ovEngine.program->shutdown) ovEngine.program->shutdown();
    ovEngine.program_initialised = false;
    ovProgramDescriptor running = *ovEngine.program;  // merged settings and the old callbacks
    ovProgramDescriptor* descriptor = Describe(library);
    if (descriptor && descriptor->interface_version != OV_INTERFACE_VERSION) {
        ov->LogLevel(OV_LOG_ERROR, "Hot reload: the new program library uses interface %d instead of %d.",
                     static_cast<int>(descriptor->interface_version), OV_INTERFACE_VERSION);
        descriptor = nullptr;
    }
    if (!descriptor) {
        // The old program starts again from its own library.
        *ovEngine.program = running;
        sys::CloseLibrary(library);
        RemoveCopy(copy);
        loaded_stamp = stamp;
        ov->LogLevel(OV_LOG_WARNING, "Hot reload failed: the old program library is initialised again.");
        return false;
    }
    // The engine's settings stay; the program brings its own version and callbacks.
    OVI_MergeDescriptorRecords(&running, descriptor);
    descriptor->ov = ov;
    ovEngine.program = descriptor;
    ovEngine.active_descriptor = descriptor;
    sys::CloseLibrary(ovLibraries.program);
    ovLibraries.program = library;
    ForgetCopyAfterLoad(copy);
    loaded_stamp = stamp;
    candidate = stamp;
    ov->LogLevel(OV_LOG_SYSTEM, "Program library reloaded.");
    return true;  // the frame initialises the program again
}

void OVI_HotReloadPoll() {
    if (!ovEngine.developer_mode || !ovEngine.program || ovEngine.fallback_descriptor_in_use) return;
    if (OVI_TakeHotReloadRequest()) {
        OVI_HotReloadProgram("F9");
        return;
    }
    uint32_t now = sys::Milliseconds();
    if (polled && now - last_poll < kPollMilliseconds) return;
    last_poll = now;
    ovLibraryStamp stamp = Stamp();
    if (!polled) {
        polled = true;
        loaded_stamp = candidate = stamp;
        return;
    }
    if (!stamp.known || stamp == loaded_stamp) {
        candidate = stamp;
        return;
    }
    // A file still being written changes between two polls: wait until it holds still.
    if (!(stamp == candidate)) {
        candidate = stamp;
        return;
    }
    OVI_HotReloadProgram("library file changed");
    loaded_stamp = stamp;  // a failed reload waits for the next change
}

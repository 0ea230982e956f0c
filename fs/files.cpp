// The opener list, OpenFile and CloseFile with the open-file registry, the forwarders to the file
// object, and deleting files and making and removing directories.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "base/popups.h"
#include "base/subsystem_hooks.h"
#include "fs/fs.h"
#include "fs/native.h"
#include "threads/threads.h"

void OVI_FindFileSystemFolders();

namespace {

// The warning repeats on every registration once this many handles are open: the 16th open warns
// with 16, the 17th with 17, and so on until handles are closed.
constexpr int32_t kSuspiciousOpenCount = 16;

std::vector<ovFileOpener*> openers;           // changed only at start-up and shutdown
// OV_CloseFile finds a handle here by linear search and erases it in place, so the remaining order
// stays the opening order.
std::vector<ovFileHandle*> open_files;        // guarded by CORE_VARIABLE, in opening order

// Names of recently closed handles by address, so that a second close can be reported by name
// without reading the freed handle. Guarded by CORE_VARIABLE.
struct ovClosedHandle {
    // Only compared by address, never dereferenced, so it may point at a handle that has already
    // been deleted.
    const ovFileHandle* handle;
    char name[260];
};
// Ring buffer: next_closed is the slot written next, which is the oldest record. After 16 further
// closes, a handle's name is overwritten and a repeated close of it reports "unknown".
ovClosedHandle recently_closed[16];
int32_t next_closed = 0;

// snprintf("%s") without the formatting machinery: every close records its name.
void CopyCut(char* out, size_t size, const char* text) {
    // strnlen stops at size - 1, so a name longer than 259 characters is cut to 259 plus the
    // terminator. A null text gives an empty string.
    size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) memcpy(out, text, length);
    out[length] = '\0';
}

// Reports wait until the core is ready. They are never raised for the log's own files.
bool ReportsAllowed(const char* name) { return ovEngine.core_ready && !OVI_IsLogFileName(name); }

// "r", "w" and "a" stand for their binary forms; null when the mode is not accepted.
const char* NormaliseMode(const char* mode) {
    // Any other spelling, such as "r+", "rt" or a null mode, is refused with null rather than
    // passed to an opener.
    if (!mode) return nullptr;
    if (strcmp(mode, "r") == 0 || strcmp(mode, "rb") == 0) return "rb";
    if (strcmp(mode, "w") == 0 || strcmp(mode, "wb") == 0) return "wb";
    if (strcmp(mode, "a") == 0 || strcmp(mode, "ab") == 0) return "ab";
    return nullptr;
}

ovFile* OpenThroughOpeners(const char* name, const char* mode) {
    // A prefix of 0 to 15 characters goes to each opener in list order, and the first non-null
    // file wins. A name without a prefix goes through the search paths below.
    int32_t prefix = OVI_PrefixLength(name);
    if (prefix >= 0 && prefix < 16) {
        for (ovFileOpener* opener : openers) {
            if (ovFile* file = opener->Open(name, mode)) return file;
        }
        return nullptr;
    }
    // Only reading walks the search paths. Writing or appending to a name without a prefix opens
    // nothing.
    if (strcmp(mode, "rb") != 0) return nullptr;
    char joined[512];
    // Search paths are tried in priority order, and the first opener that opens a joined name
    // wins, so an earlier search path shadows a same-named file in a later one.
    for (const std::string& path : OVI_SearchPathSnapshot()) {
        int length = snprintf(joined, sizeof joined, "%s%s", path.c_str(), name);
        // A joined name that does not fit in 512 bytes is skipped, not cut, since a cut name would
        // name another file.
        if (length < 0 || static_cast<size_t>(length) >= sizeof joined) continue;
        for (ovFileOpener* opener : openers) {
            if (!opener->SupportsSearchPaths()) continue;
            if (ovFile* file = opener->Open(joined, mode)) return file;
        }
    }
    return nullptr;
}

// Static paths that name something on disk: valid, with a prefix.
bool IsDiskPath(const char* path) { return path && OVI_IsValidFileName(path) && OVI_PrefixLength(path) >= 0; }

}  // namespace

bool OVI_IsLogFileName(const char* name) { return name && strstr(name, "orvek-") && strstr(name, ".log"); }

void OVI_StartFileSystem() {
    // Folders are looked up on every call. The openers are created only when the list is empty, so
    // a second start keeps the existing ones.
    OVI_FindFileSystemFolders();
    if (!openers.empty()) return;
    // The package opener comes first, so a name that both it and the loose-file opener could open
    // is served from the package.
    openers.push_back(OVI_CreatePakFileOpener());
    openers.push_back(OVI_CreatePosixFileOpener());
    if (ovFileOpener* http = OVI_CreateHttpFileOpener()) openers.push_back(http);
}

void OVI_CloseFileSystem() {
    // Every opener is shut down before any is deleted. The loose-file opener is a static object,
    // so it is never deleted. Clearing the list lets a later start create them again.
    for (ovFileOpener* opener : openers) opener->Shutdown();
    for (ovFileOpener* opener : openers) {
        if (opener != OVI_PosixFileOpener()) delete opener;
    }
    openers.clear();
    OVI_ClearSearchPaths();
}

ovFile* OVI_OpenFileObject(const char* name, const char* mode) {
    const char* normalised = NormaliseMode(mode);
    if (!name || !normalised || !OVI_IsValidFileName(name)) return nullptr;
    return OpenThroughOpeners(name, normalised);
}

ovFileHandle* OVI_RegisterFile(ovFile* file) {
    auto* handle = new ovFileHandle;
    // Name and size are read once here and kept in the handle.
    handle->name = file->GetName();
    handle->size = file->GetSize();
    handle->file = file;
    int32_t count;
    {
        // Only the vector change and the count happen under the lock. The warning runs after the
        // lock is released, using the count taken at that moment.
        ovScopedLock lock(OV_LOCK_CORE_VARIABLE);
        open_files.push_back(handle);
        count = static_cast<int32_t>(open_files.size());
    }
    if (count >= kSuspiciousOpenCount && ReportsAllowed(handle->name)) {
        const char* text = "OV_OpenFile: suspiciously many (%d) files opened without closing. Last file opened '%s'.";
        ov->LogLevel(OV_LOG_WARNING, text, count, handle->name);
        ov->ShowPopup(OV_LOG_WARNING, text, count, handle->name);
    }
    return handle;
}

std::vector<std::string> OVI_OpenFileNames() {
    ovScopedLock lock(OV_LOCK_CORE_VARIABLE);
    std::vector<std::string> names;
    for (const ovFileHandle* handle : open_files) names.push_back(handle->name ? handle->name : "");
    return names;
}

int32_t OVI_OpenFileCount() {
    ovScopedLock lock(OV_LOCK_CORE_VARIABLE);
    return static_cast<int32_t>(open_files.size());
}

ovFileHandle* OV_CALL OV_OpenFile(const char* name, const char* mode) {
    if (!name) return nullptr;
    // The name is checked before the mode, so a bad name with a bad mode reports only the name.
    if (!OVI_IsValidFileName(name)) {
        if (ReportsAllowed(name)) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "ov->OpenFile: Illegal file name '%s'.\nValid name can start with either res://, user://, "
                          "cache://or relative path like ('ui/'). It must not contain other characters than "
                          "alphanumerocal and / - _ characters.",
                          name);
        }
        return nullptr;
    }
    const char* normalised = NormaliseMode(mode);
    if (!normalised) {
        if (ReportsAllowed(name)) {
            ov->ShowPopup(OV_LOG_WARNING,
                          "ov->OpenFile: Illegal mode '%s' while opening file '%s'\nValid modes are read (\"r\"), "
                          "write (\"w\"), and append (\"a\").",
                          mode ? mode : "(null)", name);
        }
        return nullptr;
    }
    ovFile* file = OpenThroughOpeners(name, normalised);
    // When every opener declines, the result is null without a popup here. Only an opened file
    // gets a handle in the registry.
    return file ? OVI_RegisterFile(file) : nullptr;
}

void OV_CALL OV_CloseFile(ovFileHandle* handle) {
    if (!handle) return;
    bool found = false;
    char closed_name[260] = "";
    {
        ovScopedLock lock(OV_LOCK_CORE_VARIABLE);
        for (size_t i = 0; i < open_files.size(); ++i) {
            if (open_files[i] != handle) continue;
            open_files.erase(open_files.begin() + static_cast<ptrdiff_t>(i));
            found = true;
            // The name is copied while still under the lock and before the file is closed, so a
            // later double close can name the handle without reading it.
            ovClosedHandle& record = recently_closed[next_closed];
            next_closed = (next_closed + 1) % 16;
            record.handle = handle;
            CopyCut(record.name, sizeof record.name, handle->name);
            break;
        }
        if (!found) {
            // An unknown handle may be freed memory: report it by the name it had when it was
            // closed, if it was closed recently, and never read it.
            snprintf(closed_name, sizeof closed_name, "%s", "unknown");
            // All 16 records are scanned. If the same address was recorded more than once, the
            // record in the highest slot gives the name.
            for (const ovClosedHandle& record : recently_closed) {
                if (record.handle == handle) snprintf(closed_name, sizeof closed_name, "%s", record.name);
            }
        }
    }
    if (!found) {
        if (ReportsAllowed(closed_name)) {
            ov->ShowPopup(OV_LOG_WARNING, "CloseFile closing file '%s' which was never opened or was already closed.",
                          closed_name);
        }
        return;
    }
    if (!handle->file) {
        if (ReportsAllowed(handle->name)) ov->ShowPopup(OV_LOG_WARNING, "CloseFile: inner file should always exist!\n");
        // A handle without a file object is still removed and deleted, so it cannot be closed
        // twice as an open file.
        delete handle;
        return;
    }
    // Close destroys the file object itself, so only the handle is deleted afterwards and the file
    // is not touched again.
    handle->file->Close();
    delete handle;
}

// The forwarders treat a missing handle or file object as a failed call.
int32_t OV_CALL OV_ReadFile(void* buffer, int32_t bytes, ovFileHandle* file) {
    // Zero or negative byte counts return 0 without reaching the file object.
    if (!file || !file->file || !buffer || bytes <= 0) return 0;
    return file->file->Read(buffer, bytes);
}

int32_t OV_CALL OV_WriteFile(const void* buffer, int32_t bytes, ovFileHandle* file) {
    if (!file || !file->file || !buffer || bytes <= 0) return 0;
    return file->file->Write(buffer, bytes);
}

void OV_CALL OV_FlushFile(ovFileHandle* file) {
    if (file && file->file) file->file->Flush();
}

// A missing handle returns 0, the same as a position at the start of a file.
int32_t OV_CALL OV_TellFile(ovFileHandle* file) { return file && file->file ? file->file->Tell() : 0; }

bool OV_CALL OV_SeekFile(ovFileHandle* file, int32_t offset, int32_t origin) {
    return file && file->file ? file->file->Seek(offset, origin) : false;
}

int32_t OV_CALL OV_ReadFileByte(ovFileHandle* file) {
    unsigned char byte = 0;
    // A short read at end of file and a failed call both return 0, the same as a zero byte.
    if (OV_ReadFile(&byte, 1, file) != 1) return 0;
    return byte;
}

int32_t OV_CALL OV_ReadFileElements(void* buffer, int32_t size, int32_t count, ovFileHandle* file) {
    // The product is formed in 64 bits: size 65536 times count 65536 gives 4294967296, which
    // exceeds INT32_MAX and returns 0 instead of wrapping to a small count.
    int64_t bytes = static_cast<int64_t>(size) * count;
    if (size <= 0 || count <= 0 || bytes > INT32_MAX) return 0;
    return OV_ReadFile(buffer, static_cast<int32_t>(bytes), file);
}

int32_t OV_CALL OV_WriteFileElements(const void* buffer, int32_t size, int32_t count, ovFileHandle* file) {
    int64_t bytes = static_cast<int64_t>(size) * count;
    if (size <= 0 || count <= 0 || bytes > INT32_MAX) return 0;
    return OV_WriteFile(buffer, static_cast<int32_t>(bytes), file);
}

// One log line for a file or folder operation the engine refuses, so that a game's developer sees why.
char* NativePathForDiskOperation(const char* operation, const char* path) {
    // The returned native path is allocated with malloc, and callers free it. A path without a
    // prefix, such as "ui/a.png", is refused here because deleting and folder changes never go
    // through the search paths.
    if (!IsDiskPath(path)) {
        ov->LogLevel(OV_LOG_WARNING, "%s: '%s' refused: it needs a prefix like user:// and a valid file name.", operation,
                     path ? path : "(null)");
        return nullptr;
    }
    char* native = OVI_ConvertStaticPathToNativeOSPath(path);
    if (!native) ov->LogLevel(OV_LOG_WARNING, "%s: '%s' refused: its prefix has no folder on this machine.", operation, path);
    return native;
}

bool OV_CALL OV_DeleteFile(const char* path) {
    char* native = NativePathForDiskOperation("OV_DeleteFile", path);
    if (!native) return false;
    bool deleted = OVI_NativeDeleteFile(native);
    // The log names the static path, not the native one.
    if (!deleted) ov->LogLevel(OV_LOG_INFO, "OV_DeleteFile: '%s' not deleted: missing, a folder or in use.", path);
    free(native);
    return deleted;
}

bool OV_CALL OV_CreateDirectory(const char* path) {
    if (!path) return false;
    // This line is logged before the path is checked, so a refused path also produces the refusal
    // warning.
    ov->LogLevel(OV_LOG_SYSTEM, "Creating Directory: '%s'...", path);
    char* native = NativePathForDiskOperation("OV_CreateDirectory", path);
    if (native) OVI_CreateNativeDirectories(native);
    // free of a null pointer does nothing, so a refused path needs no separate branch.
    free(native);
    return false;
}

bool OV_CALL OV_RemoveDirectory(const char* path, bool with_files) {
    if (!path) return false;
    // A removal with files is refused before the path is even checked, and it is shown as a dialog
    // rather than only logged.
    if (with_files) {
        char text[700];
        // snprintf cuts a very long path to fit the 700-byte message.
        snprintf(text, sizeof text,
                 "RemoveDirectory: '%s' failed because not allowing removing directories with files in them.", path);
        OVI_ShowPopupDialog(OV_POPUP_WARNING, text, false);
        return false;
    }
    ov->LogLevel(OV_LOG_SYSTEM, "Removing Directory: '%s'...", path);
    char* native = NativePathForDiskOperation("OV_RemoveDirectory", path);
    if (!native) return false;
    bool removed = OVI_NativeRemoveDirectory(native);
    if (!removed) ov->LogLevel(OV_LOG_INFO, "OV_RemoveDirectory: '%s' not removed: missing, not empty or in use.", path);
    free(native);
    return removed;
}

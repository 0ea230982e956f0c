// The virtual file system inside the engine: static paths and native folders, search paths, the
// abstract file and opener, the opener list and the open-file registry. The API slots behind it are
// declared in base/api_slots.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orvek.h"

// ---- Static paths and native folders --------------------------------------------------------

// The native folder table, in the order the native-to-static conversion searches it.
enum ovNativeFolder : int32_t {
    OV_FOLDER_USER = 0,
    OV_FOLDER_RES,
    OV_FOLDER_DOCS,
    OV_FOLDER_LOGS,
    OV_FOLDER_CACHE,
    OV_FOLDER_UGC,
    OV_NATIVE_FOLDER_COUNT
};

// Longest native path a conversion returns (a longer one is refused, never cut).
constexpr size_t OV_MAX_NATIVE_PATH = 511;

// Newly allocated (malloc) native path of a static path, or null: unknown prefix, no prefix, a
// prefix whose folder is not known, a ".." component, or a result longer than OV_MAX_NATIVE_PATH.
char* OVI_ConvertStaticPathToNativeOSPath(const char* static_path);
// The native path of a static path ("res://data/a.bms") in a caller's buffer; false when it cannot
// be converted or does not fit.
bool OVI_NativePathOf(const char* path, char* out, size_t size);
// Newly allocated static path of a native path inside one of the native folders, or null.
char* OVI_ConvertNativeOSPathToStaticPath(const char* native_path);
bool OVI_IsValidPrefix(const char* prefix);
bool OVI_IsValidFileName(const char* name);
// Length of the prefix of a name with "://" (the text before it), or -1 when there is none.
int32_t OVI_PrefixLength(const char* name);

// The current native folder ("" when unknown). SetUGCBasePath uses OVI_SetNativeFolder; tests use
// it to point prefixes at their own folders.
const char* OVI_NativeFolder(int32_t folder);
void OVI_SetNativeFolder(int32_t folder, const char* native_path);

// Creates every level of a native directory path (under the CREATE_DIR lock); existing levels are
// not an error. False when the path is too long or a level could not be made.
bool OVI_CreateNativeDirectories(const char* native_path);

// ---- Search paths ---------------------------------------------------------------------------

// A full static name "search path + name" in a ring of 32 results (valid for 32 more lookups), or
// null. With existing_only false a name that could be created also counts.
const char* OVI_LocateInSearchPaths(const char* name, bool existing_only);
// Copies of the search paths in priority order (a snapshot, safe against concurrent changes).
std::vector<std::string> OVI_SearchPathSnapshot();
// Logs the WARNING "not found: 'NAME' (searched res://, res://data-core/)": the places a missing file
// was looked for (its own prefix, or every search path in order). `tried`, when given, names the
// extensions tried for a name without one (" as .wav, .ogg or .mp3").
void OVI_ReportNotFound(const char* name, const char* tried);
// The configuration's manifest loader receives the manifest name formed for each added search path;
// it skips names it has loaded already and ignores missing files.
using ovManifestLoader = void (*)(const char* static_name);
void OVI_SetManifestLoader(ovManifestLoader loader);
void OVI_ClearSearchPaths();

// ---- Files and openers ----------------------------------------------------------------------

// An open file. Seek returns true when the new position was taken, for every kind of file.
struct ovFile {
    virtual ~ovFile() {}
    virtual bool Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t GetSize() = 0;
    virtual const char* GetName() = 0;
    virtual void Flush() = 0;
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
    virtual int32_t Write(const void* buffer, int32_t bytes) = 0;
    // Releases everything and destroys the object itself.
    virtual void Close() = 0;
};

// Turns a name into an open file or declines (null).
struct ovFileOpener {
    virtual ~ovFileOpener() {}
    virtual ovFile* Open(const char* name, const char* mode) = 0;
    virtual bool IsAvailable() { return true; }
    virtual void Shutdown() {}
    virtual bool SupportsSearchPaths() = 0;
};

// The openers, created by OVI_StartFileSystem in list order: packages, loose files, then the HTTP
// opener when the build has one (OVI_CreateHttpFileOpener returns null otherwise). The pak and HTTP
// openers are heap objects that OVI_CloseFileSystem shuts down and deletes.
ovFileOpener* OVI_CreatePakFileOpener();
ovFileOpener* OVI_CreatePosixFileOpener();
ovFileOpener* OVI_CreateHttpFileOpener();
ovFileOpener* OVI_PosixFileOpener();  // for openers that serve their result as a loose file

// Opens through the opener list (prefixed names directly, relative names through the search paths,
// reading only), without the registry and without any report. The log opens its own file this way
// so that writing a line never counts as an open file nor logs again.
ovFile* OVI_OpenFileObject(const char* name, const char* mode);

// Open files in opening order (the log's closing summary).
std::vector<std::string> OVI_OpenFileNames();
int32_t OVI_OpenFileCount();
// Registers a handle for a file object opened outside OpenFile (the package entries' inner files).
ovFileHandle* OVI_RegisterFile(ovFile* file);

// Packages: the package and entry names a static path maps to ("res://data/ui/a.png" gives
// "res://data.pak" and "ui/a.png"); the entry names of a package in directory order, mounting it
// if needed (false when it does not mount).
bool OVI_MapToPackage(const char* name, std::string* package_name, std::string* entry_name);
bool OVI_PackageEntryNames(const char* package_name, std::vector<std::string>* names);

// A name the log uses for its files: the registry's warnings are never raised for it.
bool OVI_IsLogFileName(const char* name);

// Wildcard match of a file name against one pattern ("*", "*.*", "*.ext", or "*" runs).
bool OVI_MatchFilePattern(const char* name, const char* pattern);

// Loose files in the native folders: a buffered stream per open file, and the opener that maps a
// static path to its native path.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "fs/fs.h"

namespace {

char* CopyName(const char* text) {
    if (!text) text = "";
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

class ovFilePosix final : public ovFile {
public:
    ovFilePosix(const char* name, char* native_name, FILE* stream, int32_t size)
        : name_(CopyName(name)), native_name_(native_name), size_(size), stream_(stream) {}

    bool Seek(int32_t offset, int32_t origin) override {
        int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
        return fseek(stream_, offset, whence) == 0;
    }
    int32_t Tell() override { return static_cast<int32_t>(ftell(stream_)); }
    int32_t GetSize() override { return size_; }
    const char* GetName() override { return name_ ? name_ : ""; }
    void Flush() override { fflush(stream_); }
    int32_t Read(void* buffer, int32_t bytes) override {
        if (!buffer || bytes <= 0) return 0;
        return static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(bytes), stream_));
    }
    int32_t Write(const void* buffer, int32_t bytes) override {
        if (!buffer || bytes <= 0) return 0;
        dirty_ = true;
        return static_cast<int32_t>(fwrite(buffer, 1, static_cast<size_t>(bytes), stream_));
    }
    void Close() override {
        if (dirty_) fflush(stream_);
        dirty_ = false;
        fclose(stream_);
        free(name_);
        free(native_name_);
        delete this;
    }

private:
    char* name_;
    char* native_name_;
    int32_t size_;
    FILE* stream_;
    bool dirty_ = false;
};

class ovFileOpenerPosix final : public ovFileOpener {
public:
    ovFile* Open(const char* name, const char* mode) override {
        // http:// names belong to the HTTP opener; here they would become a folder "http/" in the
        // current directory.
        if (!name || strncmp(name, "http://", 7) == 0) return nullptr;
        char* native = OVI_ConvertStaticPathToNativeOSPath(name);
        if (!native) return nullptr;
        FILE* stream = fopen(native, mode);
        if (!stream) {
            // A missing file is an ordinary answer (loaders probe several names); anything else, such
            // as too many open files or a refused write, is said once in the log.
            int reason = errno;
            bool reading = mode[0] == 'r' && !strchr(mode, '+');
            if ((!reading || (reason != ENOENT && reason != ENOTDIR)) && ovEngine.core_ready && !OVI_IsLogFileName(name)) {
                ov->LogLevel(OV_LOG_WARNING, "OV_OpenFile: '%s' (mode '%s') not opened: %s (%d files open through the engine).",
                             name, mode, strerror(reason), OVI_OpenFileCount());
            }
            free(native);
            return nullptr;
        }
        fseek(stream, 0, SEEK_END);
        long size = ftell(stream);
        if (strcmp(mode, "ab") != 0) fseek(stream, 0, SEEK_SET);
        return new ovFilePosix(name, native, stream, size < 0 ? 0 : static_cast<int32_t>(size));
    }
    bool SupportsSearchPaths() override { return true; }
};

ovFileOpenerPosix posix_opener;

}  // namespace

ovFileOpener* OVI_CreatePosixFileOpener() { return &posix_opener; }
ovFileOpener* OVI_PosixFileOpener() { return &posix_opener; }

// Opens a native file for reading as a loose file named by its static name, for the package entries'
// inner files. Null when it cannot be opened.
ovFile* OVI_OpenNativeFileForReading(const char* static_name, const char* native_path, int32_t known_size) {
    FILE* stream = fopen(native_path, "rb");
    if (!stream) return nullptr;
    return new ovFilePosix(static_name, CopyName(native_path), stream, known_size);
}

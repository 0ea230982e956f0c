// Packages: the package opener with its table of mounted packages (mounted on first use, failures
// remembered for the run), and the file object that reads one entry through its own handle to the
// package file. Reads and seeks stay inside the entry.
//
// Opening an entry must cost no more than opening a loose file, so nothing on that path touches the
// disk or the heap more than needed: the entry is found in a case-blind hash index built at mount time,
// and every entry's inner file reads the package at explicit offsets through one descriptor that the
// package's open entries share, instead of opening the package file again.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "fs/native.h"
#include "fs/pak_format.h"
#include "system/system.h"

ovFile* OVI_OpenNativeFileForReading(const char* static_name, const char* native_path, int32_t known_size);

namespace {

constexpr size_t kMaxComponent = 511;

class ovFileOpenerPak;
ovFileOpenerPak* pak_opener = nullptr;  // for OVFS_FindFiles, which walks a package's directory

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// FNV-1a over the ASCII-lower-cased bytes, so that names differing only in letter case meet.
uint32_t CaseBlindHash(const char* text, size_t length) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint8_t>(AsciiLower(text[i]))) * 16777619u;
    return hash;
}

bool SameIgnoringCase(const std::string& stored, const char* text, size_t length) {
    if (stored.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (AsciiLower(stored[i]) != AsciiLower(text[i])) return false;
    }
    return true;
}

// What a package's open entries share: its names and the package file opened for reads at offsets.
// Counted, so that an entry still open when its package is unmounted keeps reading.
struct ovPackageFile {
    std::string name;  // static name of the package file
    std::string native_path;
    int32_t size;
    intptr_t reader;
    std::atomic<int32_t> references{1};
};

ovPackageFile* Share(ovPackageFile* file) {
    file->references.fetch_add(1, std::memory_order_relaxed);
    return file;
}

void Release(ovPackageFile* file) {
    if (file->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    OVI_NativeCloseReadsAt(file->reader);
    delete file;
}

struct ovMountedPackage {
    std::string name;         // static name of the package file
    std::string native_path;
    uint32_t actual_size;
    std::vector<ovPakEntry> directory;
    // Open addressing over the directory, by CaseBlindHash: entry index + 1, 0 for an empty slot. Only
    // the first of several entries whose names differ in case alone is indexed.
    std::vector<uint32_t> index;
    ovFileHandle* handle;     // the package file, open while the package is mounted
    uint32_t directory_offset;
    ovPackageFile* shared;    // null when the package file could not be opened for reads at offsets

    void BuildIndex() {
        size_t slots = 16;
        while (slots < directory.size() * 2) slots *= 2;
        index.assign(slots, 0);
        for (uint32_t i = 0; i < directory.size(); ++i) {
            const std::string& name = directory[i].name;
            if (Find(name.data(), name.size()) >= 0) continue;
            size_t slot = CaseBlindHash(name.data(), name.size()) & (slots - 1);
            while (index[slot] != 0) slot = (slot + 1) & (slots - 1);
            index[slot] = i + 1;
        }
    }

    // The first directory entry with this name, compared without regard to ASCII letter case, or -1.
    int64_t Find(const char* name, size_t length) const {
        size_t mask = index.size() - 1;
        for (size_t slot = CaseBlindHash(name, length) & mask; index[slot] != 0; slot = (slot + 1) & mask) {
            uint32_t entry = index[slot] - 1;
            if (SameIgnoringCase(directory[entry].name, name, length)) return entry;
        }
        return -1;
    }
};

bool ReadExactly(ovFileHandle* handle, void* buffer, size_t bytes) {
    return bytes <= INT32_MAX && OV_ReadFile(buffer, static_cast<int32_t>(bytes), handle) == static_cast<int32_t>(bytes);
}

ovMountedPackage* Mount(const char* package_name) {
    ovFileHandle* handle = OV_OpenFile(package_name, "rb");
    if (!handle) return nullptr;  // no such package: its folder is served as loose files
    const char* error = nullptr;
    uint64_t file_size = handle->size < 0 ? 0 : static_cast<uint64_t>(handle->size);
    uint8_t header[OV_PAK_HEADER_SIZE];
    uint32_t directory_offset = 0;
    std::vector<uint8_t> directory;
    std::vector<ovPakEntry> entries;
    if (!ReadExactly(handle, header, sizeof header)) {
        error = "shorter than its header";
    } else if (OVI_ParsePakHeader(header, file_size, &directory_offset, &error)) {
        // Read the count first: it bounds how much of the rest can be directory.
        uint8_t count_bytes[4];
        size_t remaining = static_cast<size_t>(file_size - directory_offset);
        if (!OV_SeekFile(handle, static_cast<int32_t>(directory_offset), 0) || !ReadExactly(handle, count_bytes, 4)) {
            error = "directory cannot be read";
        } else {
            uint64_t count = static_cast<uint64_t>(count_bytes[0]) | static_cast<uint64_t>(count_bytes[1]) << 8 |
                             static_cast<uint64_t>(count_bytes[2]) << 16 | static_cast<uint64_t>(count_bytes[3]) << 24;
            uint64_t largest = 4 + count * (OV_PAK_MAX_NAME + 1 + 16);
            size_t length = static_cast<size_t>(largest < remaining ? largest : remaining);
            directory.resize(length);
            memcpy(directory.data(), count_bytes, 4);
            if (!ReadExactly(handle, directory.data() + 4, length - 4)) {
                error = "directory cannot be read";
            } else {
                OVI_ParsePakDirectory(directory.data(), directory.size(), file_size, &entries, &error);
            }
        }
    }
    if (error) {
        ov->LogLevel(OV_LOG_WARNING, "Package '%s' is not used: %s.", package_name, error);
        OV_CloseFile(handle);
        return nullptr;
    }
    char* native = OVI_ConvertStaticPathToNativeOSPath(package_name);
    auto* package = new ovMountedPackage;
    package->name = package_name;
    package->native_path = native ? native : "";
    free(native);
    package->actual_size = static_cast<uint32_t>(file_size);
    package->directory = std::move(entries);
    package->handle = handle;
    package->directory_offset = directory_offset;
    package->BuildIndex();
    // Entries read the package at their own offsets through one shared descriptor. Should that not
    // open, each entry opens the package file for itself instead.
    intptr_t reader = package->native_path.empty() ? -1 : OVI_NativeOpenForReadsAt(package->native_path.c_str());
    package->shared = nullptr;
    if (reader != -1) {
        package->shared = new ovPackageFile;
        package->shared->name = package->name;
        package->shared->native_path = package->native_path;
        package->shared->size = static_cast<int32_t>(file_size);
        package->shared->reader = reader;
    }
    return package;
}

void Unmount(ovMountedPackage* package) {
    OV_CloseFile(package->handle);
    if (package->shared) Release(package->shared);
    delete package;
}

// An entry's inner file: the whole package file, read at this file's own position through the
// package's shared descriptor. Seeks behave as on a loose file (past the end is allowed, before the
// start is not).
class ovFilePackageAtOffsets final : public ovFile {
public:
    explicit ovFilePackageAtOffsets(ovPackageFile* package) : package_(Share(package)) {}

    bool Seek(int32_t offset, int32_t origin) override {
        int64_t target = origin == 2   ? static_cast<int64_t>(package_->size) + offset
                         : origin == 1 ? position_ + offset
                                       : offset;
        if (target < 0 || target > INT32_MAX) return false;
        position_ = target;
        return true;
    }
    int32_t Tell() override { return static_cast<int32_t>(position_); }
    int32_t GetSize() override { return package_->size; }
    const char* GetName() override { return package_->name.c_str(); }
    void Flush() override {}
    int32_t Read(void* buffer, int32_t bytes) override {
        if (!buffer || bytes <= 0) return 0;
        int32_t read = OVI_NativeReadAt(package_->reader, buffer, bytes, static_cast<uint64_t>(position_));
        position_ += read;
        return read;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    void Close() override {
        Release(package_);
        delete this;
    }

private:
    ovPackageFile* package_;
    int64_t position_ = 0;
};

// One open entry, read through its own handle to the package file.
class ovFilePakFile final : public ovFile {
public:
    // `shared` (a counted reference taken here) names the package when the entry reads through it;
    // otherwise `native_path` does.
    ovFilePakFile(std::string name, uint32_t start, uint32_t size, ovPackageFile* shared, const std::string& native_path,
                  ovFileHandle* inner)
        : name_(std::move(name)),
          shared_(shared ? Share(shared) : nullptr),
          native_path_(shared ? std::string() : native_path),
          size_(size),
          start_(start),
          inner_(inner) {}

    // The inner file follows lazily: Read moves it to the entry's position when they differ.
    bool Seek(int32_t offset, int32_t origin) override {
        int64_t target = origin == 2 ? static_cast<int64_t>(size_) + offset
                         : origin == 1 ? static_cast<int64_t>(position_) + offset
                                       : offset;
        if (target < 0 || target > size_) return false;
        if (!inner_->file->Seek(static_cast<int32_t>(start_ + static_cast<uint32_t>(target)), 0)) return false;
        position_ = static_cast<uint32_t>(target);
        inner_at_ = position_;
        return true;
    }
    int32_t Tell() override { return static_cast<int32_t>(position_); }
    int32_t GetSize() override { return static_cast<int32_t>(size_); }
    const char* GetName() override { return name_.c_str(); }
    void Flush() override {}
    // A read that takes the rest of the entry or a large piece goes straight to the package file;
    // smaller pieces (a reader walking a file a few bytes at a time) come from a read-ahead, so that
    // they do not cost one system call each.
    int32_t Read(void* buffer, int32_t bytes) override {
        if (!buffer || bytes <= 0) return 0;
        uint32_t left = size_ - position_;
        uint32_t wanted = static_cast<uint32_t>(bytes) < left ? static_cast<uint32_t>(bytes) : left;
        char* out = static_cast<char*>(buffer);
        uint32_t done = TakeFromReadAhead(out, wanted);
        uint32_t rest = wanted - done;
        if (rest == 0) return static_cast<int32_t>(done);
        if (inner_at_ != position_) {
            if (!inner_->file->Seek(static_cast<int32_t>(start_ + position_), 0)) return static_cast<int32_t>(done);
            inner_at_ = position_;
        }
        if (rest >= kReadAhead || rest == size_ - position_) {
            int32_t read = inner_->file->Read(out + done, static_cast<int32_t>(rest));
            if (read <= 0) return done > 0 ? static_cast<int32_t>(done) : read;
            position_ += static_cast<uint32_t>(read);
            inner_at_ = position_;
            return static_cast<int32_t>(done) + read;
        }
        if (!ahead_) ahead_ = static_cast<char*>(malloc(kReadAhead));
        if (!ahead_) return static_cast<int32_t>(done);
        uint32_t fill = size_ - position_ < kReadAhead ? size_ - position_ : kReadAhead;
        int32_t read = inner_->file->Read(ahead_, static_cast<int32_t>(fill));
        ahead_start_ = position_;
        ahead_length_ = read > 0 ? static_cast<uint32_t>(read) : 0;
        inner_at_ = position_ + ahead_length_;
        return static_cast<int32_t>(done + TakeFromReadAhead(out + done, rest));
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    void Close() override {
        OV_CloseFile(inner_);
        if (shared_) Release(shared_);
        free(ahead_);
        delete this;
    }
    ovFileHandle* GetInnerFile() { return inner_; }
    const char* GetPackagePath() const { return shared_ ? shared_->native_path.c_str() : native_path_.c_str(); }

private:
    std::string name_;
    ovPackageFile* shared_;
    std::string native_path_;
    uint32_t size_;
    uint32_t start_;
    uint32_t position_ = 0;
    ovFileHandle* inner_;
    uint32_t inner_at_ = 0;  // where the inner file stands, counted from the entry's start
    // Bytes [ahead_start_, ahead_start_ + ahead_length_) of the entry, read ahead of a small read.
    char* ahead_ = nullptr;
    uint32_t ahead_start_ = 0;
    uint32_t ahead_length_ = 0;

    static constexpr uint32_t kReadAhead = 4096;

    uint32_t TakeFromReadAhead(char* out, uint32_t wanted) {
        if (position_ < ahead_start_ || position_ >= ahead_start_ + ahead_length_) return 0;
        uint32_t available = ahead_start_ + ahead_length_ - position_;
        uint32_t taken = wanted < available ? wanted : available;
        memcpy(out, ahead_ + (position_ - ahead_start_), taken);
        position_ += taken;
        return taken;
    }
};

// Where a static name would come from a package: the package name is name[0, component_end) + ".pak",
// the entry name starts at `entry`. False when no package can hold it.
struct ovPackageSpan {
    size_t component_end;
    const char* entry;
};

bool SplitForPackage(const char* name, ovPackageSpan* span) {
    int32_t prefix = OVI_PrefixLength(name);
    if (prefix < 0) return false;
    const char* rest = name + prefix + 3;
    const char* slash = strchr(rest, '/');
    if (!slash || static_cast<size_t>(slash - rest) > kMaxComponent) return false;
    span->component_end = static_cast<size_t>(slash - name);
    span->entry = slash + 1;
    return true;
}

class ovFileOpenerPak final : public ovFileOpener {
public:
    ovFileOpenerPak() : lock_(sys::CreateCriticalSection()) {}
    ~ovFileOpenerPak() override {
        Shutdown();
        sys::DeleteCriticalSection(lock_);
        if (pak_opener == this) pak_opener = nullptr;
    }

    ovFile* Open(const char* name, const char* mode) override {
        if (!name || !mode || strcmp(mode, "rb") != 0) return nullptr;
        if (strncmp(name, "http://", 7) == 0 || strncmp(name, "user://", 7) == 0) return nullptr;
        ovPackageSpan span;
        if (!SplitForPackage(name, &span)) return nullptr;
        uint32_t offset, size;
        ovPackageFile* shared = nullptr;
        std::string entry_name, native_path, package_name;
        int32_t package_size = 0;
        {
            Hold hold(lock_);
            ovMountedPackage* package = GetOrMount(name, span.component_end, ".pak");
            if (!package) return nullptr;
            int64_t found = package->Find(span.entry, strlen(span.entry));
            if (found < 0) return nullptr;
            const ovPakEntry& entry = package->directory[static_cast<size_t>(found)];
            entry_name = entry.name;
            offset = entry.offset;
            size = entry.size;
            if (package->shared) {
                shared = Share(package->shared);
            } else {
                native_path = package->native_path;
                package_name = package->name;
                package_size = static_cast<int32_t>(package->actual_size);
            }
        }
        // The entry's own handle to the package file: a registered open file like any other.
        ovFile* inner_file = shared ? new ovFilePackageAtOffsets(shared)
                                    : OVI_OpenNativeFileForReading(package_name.c_str(), native_path.c_str(), package_size);
        if (!inner_file) return nullptr;
        ovFileHandle* inner = OVI_RegisterFile(inner_file);
        auto* file = new ovFilePakFile(std::move(entry_name), offset, size, shared, native_path, inner);
        if (shared) Release(shared);
        if (!file->Seek(0, 0)) {
            file->Close();
            return nullptr;
        }
        return file;
    }

    void Shutdown() override {
        Hold hold(lock_);
        for (auto& item : table_) {
            if (item.second) Unmount(item.second);
        }
        table_.clear();
    }

    bool SupportsSearchPaths() override { return true; }

    bool EntryNames(const char* package_name, std::vector<std::string>* names) {
        Hold hold(lock_);
        ovMountedPackage* package = GetOrMount(package_name, strlen(package_name), "");
        if (!package) return false;
        names->clear();
        for (const ovPakEntry& entry : package->directory) names->push_back(entry.name);
        return true;
    }

private:
    struct Hold {
        explicit Hold(sys::CriticalSection* section) : section_(section) { sys::EnterCriticalSection(section_); }
        ~Hold() { sys::LeaveCriticalSection(section_); }
        sys::CriticalSection* section_;
    };

    // Under lock_. The package named by base[0, length) + suffix. A failed mount is remembered as null
    // and not tried again during the run. The table is short (one row per package folder) and searched
    // by exact name without building the name.
    ovMountedPackage* GetOrMount(const char* base, size_t length, const char* suffix) {
        size_t suffix_length = strlen(suffix);
        for (const auto& item : table_) {
            const std::string& known = item.first;
            if (known.size() == length + suffix_length && memcmp(known.data(), base, length) == 0 &&
                memcmp(known.data() + length, suffix, suffix_length) == 0) {
                return item.second;
            }
        }
        std::string package_name(base, length);
        package_name += suffix;
        ovMountedPackage* package = Mount(package_name.c_str());
        if (package) ov->Log("Opening new pak '%s'.\n", package_name.c_str());
        table_.emplace_back(std::move(package_name), package);
        return package;
    }

    sys::CriticalSection* lock_;
    std::vector<std::pair<std::string, ovMountedPackage*>> table_;
};

}  // namespace

bool OVI_MapToPackage(const char* name, std::string* package_name, std::string* entry_name) {
    ovPackageSpan span;
    if (!SplitForPackage(name, &span)) return false;
    package_name->assign(name, span.component_end);
    *package_name += ".pak";
    entry_name->assign(span.entry);
    return true;
}

bool OVI_PackageEntryNames(const char* package_name, std::vector<std::string>* names) {
    return pak_opener && pak_opener->EntryNames(package_name, names);
}

ovFileOpener* OVI_CreatePakFileOpener() {
    pak_opener = new ovFileOpenerPak;
    return pak_opener;
}

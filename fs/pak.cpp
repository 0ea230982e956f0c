// Packages: the package opener with its table of mounted packages (mounted on first use, failures
// remembered for the run), and the file object that reads one entry through its own handle to the
// package file. Reads and seeks stay inside the entry.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "fs/fs.h"
#include "fs/pak_format.h"
#include "system/system.h"

ovFile* OVI_OpenNativeFileForReading(const char* static_name, const char* native_path, int32_t known_size);

namespace {

constexpr size_t kMaxComponent = 511;

class ovFileOpenerPak;
ovFileOpenerPak* g_pak_opener = nullptr;  // for OVFS_FindFiles, which walks a package's directory

struct ovMountedPackage {
    std::string name;         // static name of the package file
    std::string native_path;
    uint32_t actual_size;
    std::vector<ovPakEntry> directory;
    std::unordered_map<std::string, uint32_t> index;  // lower-case entry name -> first entry with it
    ovFileHandle* handle;     // the package file, open while the package is mounted
    uint32_t directory_offset;
};

std::string LowerCase(const char* text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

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
    package->index.reserve(package->directory.size());
    for (uint32_t i = 0; i < package->directory.size(); ++i) {
        package->index.emplace(LowerCase(package->directory[i].name.c_str()), i);
    }
    return package;
}

// One open entry, read through its own handle to the package file.
class ovFilePakFile final : public ovFile {
public:
    ovFilePakFile(const ovPakEntry& entry, const std::string& native_path, ovFileHandle* inner)
        : name_(entry.name), native_path_(native_path), size_(entry.size), start_(entry.offset), inner_(inner) {}

    bool Seek(int32_t offset, int32_t origin) override {
        int64_t target = origin == 2 ? static_cast<int64_t>(size_) + offset
                         : origin == 1 ? static_cast<int64_t>(position_) + offset
                                       : offset;
        if (target < 0 || target > size_) return false;
        if (!inner_->file->Seek(static_cast<int32_t>(start_ + static_cast<uint32_t>(target)), 0)) return false;
        position_ = static_cast<uint32_t>(target);
        return true;
    }
    int32_t Tell() override { return static_cast<int32_t>(position_); }
    int32_t GetSize() override { return static_cast<int32_t>(size_); }
    const char* GetName() override { return name_.c_str(); }
    void Flush() override {}
    int32_t Read(void* buffer, int32_t bytes) override {
        if (!buffer || bytes <= 0) return 0;
        uint32_t left = size_ - position_;
        uint32_t wanted = static_cast<uint32_t>(bytes) < left ? static_cast<uint32_t>(bytes) : left;
        if (wanted == 0) return 0;
        int32_t read = inner_->file->Read(buffer, static_cast<int32_t>(wanted));
        if (read > 0) position_ += static_cast<uint32_t>(read);
        return read;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    void Close() override {
        OV_CloseFile(inner_);
        delete this;
    }
    ovFileHandle* GetInnerFile() { return inner_; }
    const char* GetPackagePath() const { return native_path_.c_str(); }

private:
    std::string name_;
    std::string native_path_;
    uint32_t size_;
    uint32_t start_;
    uint32_t position_ = 0;
    ovFileHandle* inner_;
};

class ovFileOpenerPak final : public ovFileOpener {
public:
    ovFileOpenerPak() : lock_(sys::CreateCriticalSection()) {}
    ~ovFileOpenerPak() override {
        Shutdown();
        sys::DeleteCriticalSection(lock_);
        if (g_pak_opener == this) g_pak_opener = nullptr;
    }

    ovFile* Open(const char* name, const char* mode) override {
        if (!name || !mode || strcmp(mode, "rb") != 0) return nullptr;
        if (strncmp(name, "http://", 7) == 0 || strncmp(name, "user://", 7) == 0) return nullptr;
        std::string package_name, entry_name;
        if (!OVI_MapToPackage(name, &package_name, &entry_name)) return nullptr;
        ovPakEntry entry;
        std::string native_path;
        int32_t package_size;
        {
            Hold hold(lock_);
            ovMountedPackage* package = GetOrMount(package_name);
            if (!package) return nullptr;
            auto found = package->index.find(LowerCase(entry_name.c_str()));
            if (found == package->index.end()) return nullptr;
            entry = package->directory[found->second];
            native_path = package->native_path;
            package_size = static_cast<int32_t>(package->actual_size);
        }
        // The entry's own handle to the package file: a registered open file like any other.
        ovFile* inner_file = OVI_OpenNativeFileForReading(package_name.c_str(), native_path.c_str(), package_size);
        if (!inner_file) return nullptr;
        ovFileHandle* inner = OVI_RegisterFile(inner_file);
        auto* file = new ovFilePakFile(entry, native_path, inner);
        if (!file->Seek(0, 0)) {
            file->Close();
            return nullptr;
        }
        return file;
    }

    void Shutdown() override {
        Hold hold(lock_);
        for (auto& item : table_) {
            if (!item.second) continue;
            OV_CloseFile(item.second->handle);
            delete item.second;
        }
        table_.clear();
    }

    bool SupportsSearchPaths() override { return true; }

    bool EntryNames(const char* package_name, std::vector<std::string>* names) {
        Hold hold(lock_);
        ovMountedPackage* package = GetOrMount(package_name);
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

    // Under lock_. A failed mount is remembered as null and not tried again during the run.
    ovMountedPackage* GetOrMount(const std::string& package_name) {
        auto found = table_.find(package_name);
        if (found != table_.end()) return found->second;
        ovMountedPackage* package = Mount(package_name.c_str());
        if (package) ov->Log("Opening new pak '%s'.\n", package_name.c_str());
        table_.emplace(package_name, package);
        return package;
    }

    sys::CriticalSection* lock_;
    std::unordered_map<std::string, ovMountedPackage*> table_;
};

}  // namespace

bool OVI_MapToPackage(const char* name, std::string* package_name, std::string* entry_name) {
    int32_t prefix = OVI_PrefixLength(name);
    if (prefix < 0) return false;
    const char* rest = name + prefix + 3;
    const char* slash = strchr(rest, '/');
    if (!slash || static_cast<size_t>(slash - rest) > kMaxComponent) return false;
    package_name->assign(name, static_cast<size_t>(slash - name));
    *package_name += ".pak";
    entry_name->assign(slash + 1);
    return true;
}

bool OVI_PackageEntryNames(const char* package_name, std::vector<std::string>* names) {
    return g_pak_opener && g_pak_opener->EntryNames(package_name, names);
}

ovFileOpener* OVI_CreatePakFileOpener() {
    g_pak_opener = new ovFileOpenerPak;
    return g_pak_opener;
}

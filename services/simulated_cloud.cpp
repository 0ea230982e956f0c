// A cloud store simulated by one local file, "user://simulated.cloud":
//   "SIMULATED_CLOUD\0", a 32-bit entry count, then per entry the 0-terminated name, a 32-bit length
//   and that many bytes (numbers little-endian).
// The whole file is rewritten after every save, through a temporary file moved over the old one, so
// a crash while saving leaves the previous file intact.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "fs/fs.h"
#include "services/local_services.h"
#include "system/system.h"

namespace {

// The terminator is part of the magic and is compared and written with it.
constexpr char kMagic[] = "SIMULATED_CLOUD";  // with its 0 byte: 16 bytes
constexpr size_t kMagicSize = sizeof kMagic;
// Save refuses longer names, and Initialize stops at a name without a terminator in its first 2048
// bytes.
constexpr size_t kMaxNameLength = 2047;

struct ovCloudEntry {
    std::string name;
    std::vector<uint8_t> data;
};

// Bytes are assembled explicitly, so the file reads the same on any host byte order.
uint32_t ReadLittle32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

void AppendLittle32(std::vector<uint8_t>* out, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// False only when the path cannot be converted or the file cannot be opened; a read error just
// ends the loop with the bytes read so far, which are appended to what bytes already holds.
bool ReadWholeFile(const char* static_path, std::vector<uint8_t>* bytes) {
    char* native = OVI_ConvertStaticPathToNativeOSPath(static_path);
    FILE* file = native ? fopen(native, "rb") : nullptr;
    free(native);
    if (!file) return false;
    uint8_t buffer[16384];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->insert(bytes->end(), buffer, buffer + got);
    fclose(file);
    return true;
}

class CloudImpSimulated : public CloudImplementation {
public:
    // Start-up always succeeds: a missing, short or foreign file leaves the store empty instead of
    // failing.
    bool Initialize() override {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(OV_SIMULATED_CLOUD_FILE, &bytes)) return true;
        // Example: a file of 19 bytes, shorter than the 16-byte magic plus the 4-byte count, is
        // ignored.
        if (bytes.size() < kMagicSize + 4 || memcmp(bytes.data(), kMagic, kMagicSize) != 0) return true;
        const uint32_t count = ReadLittle32(&bytes[kMagicSize]);
        size_t at = kMagicSize + 4;
        uint32_t read = 0;
        // Every name and length is checked against the bytes left: a damaged file gives its whole
        // entries and nothing more.
        for (; read < count; ++read) {
            const size_t left = bytes.size() - at;
            const uint8_t* name = &bytes[at];
            // The search window never passes the end of the buffer, and 2048 bytes leave room for
            // a name of the maximum length plus its terminator.
            const void* end = memchr(name, 0, std::min(left, kMaxNameLength + 1));
            if (!end) break;
            const size_t name_length = static_cast<size_t>(static_cast<const uint8_t*>(end) - name);
            // The terminator lies inside the bytes left, so this subtraction cannot wrap; fewer
            // than 4 bytes after it cannot hold a length.
            if (left - name_length - 1 < 4) break;
            const size_t length = ReadLittle32(name + name_length + 1);
            const size_t header = name_length + 1 + 4;
            // Comparing against the bytes left after the header avoids adding an untrusted length
            // to the position.
            if (length > left - header) break;
            // Entries of length 0 are skipped when loading, although Save stores them, so they do
            // not survive a restart.
            if (length > 0) {
                ovCloudEntry entry;
                entry.name.assign(reinterpret_cast<const char*>(name), name_length);
                entry.data.assign(name + header, name + header + length);
                // Store replaces the data of an existing name, so a later entry with a duplicate
                // name wins.
                Store(std::move(entry));
            }
            at += header + length;
        }
        if (read < count) {
            ov->LogLevel(OV_LOG_WARNING, "'%s' is damaged: read %u of its %u entries.", OV_SIMULATED_CLOUD_FILE,
                         read, count);
        }
        return true;
    }

    void Save(const char* name, const void* data, int32_t length) override {
        // A null data pointer is allowed only with length 0, which stores an empty entry.
        if (!name || strlen(name) > kMaxNameLength || length < 0 || (length > 0 && !data)) {
            ov->LogLevel(OV_LOG_WARNING, "Simulated cloud: cannot save entry '%s'.", name ? name : "(null)");
            return;
        }
        ovCloudEntry entry;
        entry.name = name;
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (length > 0) entry.data.assign(bytes, bytes + length);
        Store(std::move(entry));
        // Every accepted save rewrites the whole file; Delete does not write, so a deletion
        // reaches the file only with the next save.
        WriteFile();
    }

    ovDataBuffer* Load(const char* name) override {
        const ovCloudEntry* entry = Find(name);
        if (!entry) return nullptr;
        // The buffer is sized to the entry; a failed creation gives null, the same answer as a
        // missing name.
        ovDataBuffer* buffer = ov->CreateDataBuffer(static_cast<int32_t>(entry->data.size()));
        if (!buffer) return nullptr;
        if (!entry->data.empty()) memcpy(buffer->data, entry->data.data(), entry->data.size());
        buffer->size = static_cast<int32_t>(entry->data.size());
        return buffer;
    }

    bool Delete(const char* name) override {
        // A null name finds nothing; only the first match is removed, and Store keeps names
        // unique.
        for (size_t i = 0; name && i < entries_.size(); ++i) {
            if (entries_[i].name != name) continue;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        return false;
    }

private:
    const ovCloudEntry* Find(const char* name) const {
        for (const ovCloudEntry& entry : entries_) {
            if (name && entry.name == name) return &entry;
        }
        return nullptr;
    }

    // Replacing the data in place keeps names unique and keeps the order of the entries, which is
    // the order written to the file.
    void Store(ovCloudEntry entry) {
        for (ovCloudEntry& existing : entries_) {
            if (existing.name != entry.name) continue;
            existing.data = std::move(entry.data);
            return;
        }
        entries_.push_back(std::move(entry));
    }

    void WriteFile() {
        // The layout is the one Initialize reads: magic with its terminator, count, then name,
        // terminator, length and bytes for each entry.
        std::vector<uint8_t> bytes(kMagic, kMagic + kMagicSize);
        AppendLittle32(&bytes, static_cast<uint32_t>(entries_.size()));
        for (const ovCloudEntry& entry : entries_) {
            bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
            bytes.push_back(0);
            AppendLittle32(&bytes, static_cast<uint32_t>(entry.data.size()));
            bytes.insert(bytes.end(), entry.data.begin(), entry.data.end());
        }
        char* target = OVI_ConvertStaticPathToNativeOSPath(OV_SIMULATED_CLOUD_FILE);
        bool written = false;
        if (target) {
            std::string temporary = std::string(target) + ".tmp";
            FILE* file = fopen(temporary.c_str(), "wb");
            if (file) {
                written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                // fclose can fail to flush buffered data, so its result counts too; the move over
                // the target happens only after both the write and the close succeed.
                written = fclose(file) == 0 && written;
                written = written && sys::MoveFileOver(temporary.c_str(), target);
                // On any failure the temporary file is removed and the previous file stays as it
                // was.
                if (!written) remove(temporary.c_str());
            }
        }
        free(target);
        if (!written) ov->LogLevel(OV_LOG_ERROR, "Unable to save '%s'.", OV_SIMULATED_CLOUD_FILE);
    }

    std::vector<ovCloudEntry> entries_;
};

}  // namespace

// The object is created with new, so the Destroy slot with OV_DESTROY_AND_FREE is the matching way
// to release it.
CloudImplementation* OVI_CreateSimulatedCloud() { return new CloudImpSimulated(); }

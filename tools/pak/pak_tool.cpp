// orvek-pak: the package tool.
//
//   orvek-pak pack FOLDER PACKAGE.pak     every file under FOLDER, named by its path inside it
//   orvek-pak list PACKAGE.pak            one line per entry: size, offset, name
//   orvek-pak extract PACKAGE.pak FOLDER  writes every entry below FOLDER
//
// Packing is deterministic: entries are sorted by name, the reserved fields are 0. Packages are read
// with the engine's own header and directory checks; extraction refuses entry names that would land
// outside the target folder, never writes through a symbolic link and creates each file anew.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fs/pak_format.h"
#include "tools/tool_options.h"

namespace fs = std::filesystem;

namespace {

constexpr char kName[] = "orvek-pak";
const char kUsage[] =
    "usage: orvek-pak pack FOLDER PACKAGE.pak      every file under FOLDER, named by its path inside it\n"
    "       orvek-pak list PACKAGE.pak             size, offset and name of each entry\n"
    "       orvek-pak extract PACKAGE.pak FOLDER   writes every entry below FOLDER\n"
    "       orvek-pak --help | --version\n";

// Each failure message goes to standard error as "orvek-pak: <message>" and ends the command with
// status 1; command-line misuse ends with 2 through tool::BadUse instead.
int Fail(const std::string& message) {
    fprintf(stderr, "orvek-pak: %s\n", message.c_str());
    return 1;
}

// Sizes the buffer from the stream's end position and reads it in one go. An empty file succeeds
// with an empty vector, and a negative tellg result fails the read.
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>* out) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return false;
    stream.seekg(0, std::ios::end);
    std::streamoff size = stream.tellg();
    if (size < 0) return false;
    stream.seekg(0, std::ios::beg);
    out->resize(static_cast<size_t>(size));
    return size == 0 || static_cast<bool>(stream.read(reinterpret_cast<char*>(out->data()), size));
}

// Entry names use "/" and stay inside the target: no absolute paths, drives, backslashes or "..".
bool IsSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // Splits on "/" and rejects any empty component, so "a//b" and "a/" fail as well as "a/../b"
    // and "./a"; the `<=` lets the component after the last "/" be checked too.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..") return false;
        start = end + 1;
    }
    return true;
}

int Pack(const fs::path& folder, const fs::path& package) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return Fail("'" + folder.string() + "' is not a folder");
    std::vector<std::string> names;
    // The iterator reports errors through `error`, and the loop stops at the first one; only
    // regular files become entries, and folders add nothing by themselves.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // generic_string gives "/" separators on every platform, so the same tree packs to the
        // same names.
        std::string name = fs::relative(it->path(), folder, error).generic_string();
        if (error) break;
        if (!OVI_IsStorablePakName(name)) return Fail("entry name longer than 510 characters: " + name);
        names.push_back(name);
    }
    if (error) return Fail("cannot read '" + folder.string() + "': " + error.message());
    // Sorting by name makes the entry order, and so the package bytes, independent of the order in
    // which the file system lists the files.
    std::sort(names.begin(), names.end());

    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    if (!out) return Fail("cannot write '" + package.string() + "'");
    // A zeroed header reserves the space; the real header is written over it once the directory's
    // position is known.
    uint8_t header[OV_PAK_HEADER_SIZE] = {};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::vector<ovPakEntry> entries;
    // Data starts right after the header: with a header of H bytes, a 100-byte first file gets
    // offset H and the next file starts at H + 100. The position is kept in 64 bits so the 4 GB
    // checks cannot wrap before offsets are narrowed to 32 bits.
    uint64_t position = OV_PAK_HEADER_SIZE;
    std::vector<uint8_t> data;
    for (const std::string& name : names) {
        if (!ReadWholeFile(folder / fs::u8path(name), &data)) return Fail("cannot read '" + name + "'");
        if (position + data.size() > 0xFFFFFFFFull) return Fail("package larger than 4 GB");
        entries.push_back({name, static_cast<uint32_t>(position), static_cast<uint32_t>(data.size()), 0, 0});
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        position += data.size();
    }
    std::vector<uint8_t> directory = OVI_EncodePakDirectory(entries);
    if (position + directory.size() > 0xFFFFFFFFull) return Fail("package larger than 4 GB");
    out.write(reinterpret_cast<const char*>(directory.data()), static_cast<std::streamsize>(directory.size()));
    // Called with where the directory begins and where the package ends, both already checked
    // against the 4 GB limit.
    OVI_EncodePakHeader(header, static_cast<uint32_t>(position), static_cast<uint32_t>(position + directory.size()));
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.close();
    // Stream errors are sticky, so this one check after close covers every write above, including
    // the flush at close.
    if (!out) return Fail("cannot write '" + package.string() + "'");
    printf("%zu files packed into '%s'\n", entries.size(), package.string().c_str());
    return 0;
}

bool Load(const fs::path& package, std::vector<uint8_t>* bytes, std::vector<ovPakEntry>* entries, std::string* why) {
    if (!ReadWholeFile(package, bytes)) {
        *why = "cannot read '" + package.string() + "'";
        return false;
    }
    const char* error = nullptr;
    uint32_t directory_offset = 0;
    // The size check runs first so the header parser always gets a whole header; when it fails,
    // `error` stays null, hence the "shorter than its header" fallback. The directory is parsed
    // from its offset to the end of the file.
    if (bytes->size() < OV_PAK_HEADER_SIZE ||
        !OVI_ParsePakHeader(bytes->data(), bytes->size(), &directory_offset, &error) ||
        !OVI_ParsePakDirectory(bytes->data() + directory_offset, bytes->size() - directory_offset, bytes->size(),
                               entries, &error)) {
        *why = "'" + package.string() + "' is not a usable package: " + (error ? error : "shorter than its header");
        return false;
    }
    return true;
}

int List(const fs::path& package) {
    std::vector<uint8_t> bytes;
    std::vector<ovPakEntry> entries;
    std::string why;
    if (!Load(package, &bytes, &entries, &why)) return Fail(why);
    for (const ovPakEntry& entry : entries) printf("%10u %10u %s\n", entry.size, entry.offset, entry.name.c_str());
    return 0;
}

// True when a symbolic link stands anywhere between the target folder and the entry's file: a link
// planted there would send the write outside the folder or over another file.
bool PassesThroughLink(const fs::path& folder, const std::string& name) {
    fs::path path = folder;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        path /= fs::u8path(name.substr(start, end - start));
        std::error_code error;
        // symlink_status does not follow links, so each prefix is examined as it stands, and a
        // prefix that does not exist yet is not a link. With folder "out" and name "a/b", it
        // checks out/a and then out/a/b.
        if (fs::is_symlink(fs::symlink_status(path, error))) return true;
        start = end + 1;
    }
    return false;
}

// Creates the file anew and exclusively: an existing plain file is replaced, but nothing that
// appears at the name in between (a link, a device) is opened.
bool WriteNewFile(const fs::path& target, const uint8_t* data, size_t size) {
    std::error_code error;
    // Only a plain file is removed; a link or anything else left at the name makes the exclusive
    // open below fail.
    if (fs::is_regular_file(fs::symlink_status(target, error))) fs::remove(target, error);
    const std::string native = target.string();
#ifdef _WIN32
    int descriptor = _open(native.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    // O_EXCL fails if anything exists at the name, and O_NOFOLLOW refuses a final link, so the
    // data goes only into a file this call created.
    int descriptor = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
#endif
    if (descriptor < 0) return false;
    FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        close(descriptor);
        return false;
    }
    // A zero-size entry writes nothing but still leaves an empty file; a failed close counts as a
    // failed write, since buffered data is written there.
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0) written = false;
    return written;
}

int Extract(const fs::path& package, const fs::path& folder) {
    std::vector<uint8_t> bytes;
    std::vector<ovPakEntry> entries;
    std::string why;
    if (!Load(package, &bytes, &entries, &why)) return Fail(why);
    // Every name is checked before anything is written, so one bad name leaves the folder
    // untouched.
    for (const ovPakEntry& entry : entries) {
        if (!IsSafeEntryName(entry.name)) return Fail("refusing entry name '" + entry.name + "'");
    }
    std::error_code error;
    for (const ovPakEntry& entry : entries) {
        fs::path target = folder / fs::u8path(entry.name);
        if (PassesThroughLink(folder, entry.name)) {
            return Fail("refusing to write '" + entry.name + "' through a symbolic link in '" + folder.string() + "'");
        }
        fs::create_directories(target.parent_path(), error);
        if (error) return Fail("cannot create '" + target.parent_path().string() + "': " + error.message());
        // Checked again after the folders exist: one could have been swapped for a link meanwhile.
        if (PassesThroughLink(folder, entry.name)) {
            return Fail("refusing to write '" + entry.name + "' through a symbolic link in '" + folder.string() + "'");
        }
        if (!WriteNewFile(target, bytes.data() + entry.offset, entry.size)) {
            return Fail("cannot write '" + target.string() + "': " + strerror(errno));
        }
    }
    printf("%zu files extracted into '%s'\n", entries.size(), folder.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (tool::AnswersStandardOption(argc, argv, kName, kUsage, &status)) return status;
    if (argc < 2) return tool::BadUse(kName, kUsage, "no command given");
    const char* command = argv[1];
    // `wanted` is the exact argc each command takes: program, command and one path for list, or
    // two paths for pack and extract; 0 marks an unknown command.
    const int wanted = strcmp(command, "list") == 0 ? 3 : (strcmp(command, "pack") == 0 || strcmp(command, "extract") == 0) ? 4 : 0;
    if (wanted == 0) return tool::BadUse(kName, kUsage, "unknown command '%s'", command);
    if (argc < wanted) return tool::BadUse(kName, kUsage, "'%s' needs %d arguments", command, wanted - 2);
    // Extra arguments are refused, and the message names the first one past the expected count.
    if (argc > wanted) return tool::BadUse(kName, kUsage, "unexpected argument '%s'", argv[wanted]);
    // u8path reads the paths given on the command line as UTF-8.
    if (strcmp(command, "pack") == 0) return Pack(fs::u8path(argv[2]), fs::u8path(argv[3]));
    if (strcmp(command, "list") == 0) return List(fs::u8path(argv[2]));
    return Extract(fs::u8path(argv[2]), fs::u8path(argv[3]));
}

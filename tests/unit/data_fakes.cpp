#include "data_fakes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "base/engine.h"

namespace fs = std::filesystem;

// Set by the constructor and cleared by the destructor; every fake below dereferences it.
DataFakes* DataFakes::current = nullptr;

namespace {

// handle comes first, so the ovFileHandle pointer given to callers has the address of its
// FakeHandle and can be cast back.
struct FakeHandle {
    ovFileHandle handle;
    FILE* stream;
    std::string name;
};

// Truncates output to 8191 characters; a null format is formatted as an empty string.
std::string Format(const char* format, va_list arguments) {
    char buffer[8192];
    vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    return buffer;
}

int OV_CALL FakeShowPopup(int32_t level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    DataFakes::current->popups.push_back(Format(format, arguments));
    // Kept parallel to popups: index i of one matches index i of the other.
    DataFakes::current->popup_levels.push_back(level);
    va_end(arguments);
    return 0;
}

int OV_CALL FakeLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    DataFakes::current->log_lines.push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}

int OV_CALL FakeLogLevel(int32_t level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The level is recorded as a prefix, so level 2 with "hi" becomes "2:hi".
    DataFakes::current->log_lines.push_back(std::to_string(level) + ":" + Format(format, arguments));
    va_end(arguments);
    return 0;
}

ovFileHandle* OV_CALL FakeOpenFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    std::string text = name;
    size_t separator = text.find("://");
    if (separator != std::string::npos) {
        std::string prefix = text.substr(0, separator);
        if (prefix != "res" && prefix != "user" && prefix != "docs") return nullptr;
    }
    std::string native = DataFakes::current->NativePath(name);
    bool writing = strchr(mode, 'w') || strchr(mode, 'a');
    // Parent folders are created only for "w" or "a" modes, so reading a missing file simply
    // fails.
    if (writing) fs::create_directories(fs::path(native).parent_path());
    // "b" is appended when missing ("w" becomes "wb"), so no newline translation takes place.
    std::string binary_mode = std::string(mode).find('b') == std::string::npos ? std::string(mode) + "b" : mode;
    FILE* stream = fopen(native.c_str(), binary_mode.c_str());
    if (!stream) return nullptr;
    FakeHandle* fake = new FakeHandle{};
    fake->stream = stream;
    fake->name = name;
    // Size is measured once at open; a file opened for "w" is truncated and reports 0.
    fseek(stream, 0, SEEK_END);
    fake->handle.size = static_cast<int32_t>(ftell(stream));
    fseek(stream, 0, SEEK_SET);
    // Points into the handle's own string and stays valid until the handle is closed.
    fake->handle.name = fake->name.c_str();
    return &fake->handle;
}

void OV_CALL FakeCloseFile(ovFileHandle* handle) {
    if (!handle) return;
    FakeHandle* fake = reinterpret_cast<FakeHandle*>(handle);
    fclose(fake->stream);
    delete fake;
}

int32_t OV_CALL FakeReadFile(void* buffer, int32_t bytes, ovFileHandle* handle) {
    // A null handle or a byte count of zero or less reads nothing.
    if (!handle || bytes <= 0) return 0;
    return static_cast<int32_t>(fread(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FakeHandle*>(handle)->stream));
}

int32_t OV_CALL FakeWriteFile(const void* buffer, int32_t bytes, ovFileHandle* handle) {
    if (!handle || bytes <= 0) return 0;
    DataFakes* fakes = DataFakes::current;
    // Example: with fail_writes_after 100 and written_bytes 95, a 20-byte write stores 5 and
    // returns 5, and the next write returns 0.
    if (fakes->fail_writes_after >= 0) {
        long room = fakes->fail_writes_after - fakes->written_bytes;
        if (room <= 0) return 0;
        if (bytes > room) bytes = static_cast<int32_t>(room);
    }
    size_t written = fwrite(buffer, 1, static_cast<size_t>(bytes), reinterpret_cast<FakeHandle*>(handle)->stream);
    // Bytes from every handle are added up over the object's whole life.
    fakes->written_bytes += static_cast<long>(written);
    return static_cast<int32_t>(written);
}

void OV_CALL FakeFlushFile(ovFileHandle* handle) {
    if (handle) fflush(reinterpret_cast<FakeHandle*>(handle)->stream);
}

bool OV_CALL FakeDeleteFile(const char* name) {
    std::error_code error;
    // Returns false for a null name or for a file that is not there; filesystem errors go into
    // error instead of throwing.
    return name && fs::remove(DataFakes::current->NativePath(name), error);
}

const char* OV_CALL FakeCommand(const char* command, const char* argument) {
    // Shared buffer: each answer is overwritten by the next call that returns a string.
    static std::string result;
    DataFakes* fakes = DataFakes::current;
    std::string name = command ? command : "";
    if (name == "ConvertStaticPathToNativeOSPath") {
        // When native_paths is false, the conversion answers null, as if there were no native file
        // system.
        if (!fakes->native_paths || !argument) return nullptr;
        result = fakes->NativePath(argument);
        return result.c_str();
    }
    // Path conversions are not recorded; every other command is, including GetLanguage.
    fakes->commands.push_back(name);
    // An empty language makes GetLanguage answer null.
    if (name == "GetLanguage" && !fakes->language.empty()) {
        result = fakes->language;
        return result.c_str();
    }
    return nullptr;
}

void OV_CALL FakeAddSearchPath(const char* path, bool in_front) {
    // Recorded as "+path" or "+!path" for an insertion at the front; a null path is written as
    // "(null)".
    DataFakes::current->search_path_calls.push_back(std::string(in_front ? "+!" : "+") + (path ? path : "(null)"));
}

void OV_CALL FakeRemoveSearchPath(const char* path) {
    DataFakes::current->search_path_calls.push_back(std::string("-") + (path ? path : "(null)"));
}

}  // namespace

DataFakes::DataFakes() {
    saved_ = *ov;
    current = this;
    std::random_device random;
    // The root is a folder under the system temp directory whose name carries a random number.
    root_ = (fs::temp_directory_path() / ("orvek-data-test-" + std::to_string(random()))).string();
    fs::create_directories(root_);
    ov->ShowPopup = FakeShowPopup;
    ov->Log = FakeLog;
    ov->LogLevel = FakeLogLevel;
    ov->OpenFile = FakeOpenFile;
    ov->CloseFile = FakeCloseFile;
    ov->ReadFile = FakeReadFile;
    ov->WriteFile = FakeWriteFile;
    ov->FlushFile = FakeFlushFile;
    ov->DeleteFile = FakeDeleteFile;
    ov->Command = FakeCommand;
    ov->AddSearchPath = FakeAddSearchPath;
    ov->RemoveSearchPath = FakeRemoveSearchPath;
}

DataFakes::~DataFakes() {
    *ov = saved_;
    current = nullptr;
    std::error_code error;
    // Removal failures are reported through error and otherwise ignored.
    fs::remove_all(root_, error);
}

std::string DataFakes::NativePath(const std::string& name) const {
    size_t separator = name.find("://");
    if (separator == std::string::npos) return root_ + "/res/" + name;
    return root_ + "/" + name.substr(0, separator) + "/" + name.substr(separator + 3);
}

void DataFakes::Write(const std::string& name, const std::string& content) {
    std::string native = NativePath(name);
    // Parent folders are created first; the file is written in binary mode and replaced if it
    // exists.
    fs::create_directories(fs::path(native).parent_path());
    std::ofstream(native, std::ios::binary) << content;
}

bool DataFakes::Exists(const std::string& name) const { return fs::exists(NativePath(name)); }

// Reads the whole file in binary mode through the stream buffer.
std::string DataFakes::Read(const std::string& name) const {
    std::ifstream stream(NativePath(name), std::ios::binary);
    std::stringstream content;
    content << stream.rdbuf();
    return content.str();
}

// Substring match against each recorded popup.
bool DataFakes::PopupContains(const std::string& text) const {
    for (const std::string& popup : popups) {
        if (popup.find(text) != std::string::npos) return true;
    }
    return false;
}

// Substring match against each log line; LogLevel lines include their "level:" prefix.
bool DataFakes::LogContains(const std::string& text) const {
    for (const std::string& line : log_lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

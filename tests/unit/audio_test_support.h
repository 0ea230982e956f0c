// Test doubles shared by the audio tests: files served from memory (or read from the fixture
// folder), a clock the test sets, and recorders for popups, log lines and the mixer's trace.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/engine.h"


namespace audio_test {

// Name-to-bytes table that OpenFake serves from. An open FakeFile points into the map's vector, so
// an entry must not be erased or reassigned while a handle to it is still open. ApiFakes empties
// the table both when it is built and when it is destroyed.
inline std::map<std::string, std::vector<uint8_t>>& Files() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}
inline std::vector<std::string>& Popups() {
    static std::vector<std::string> popups;
    return popups;
}
inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
// Starts at 1000 and ApiFakes puts it back to 1000. A test moves time by assigning through this
// reference, and FakeMilliseconds hands the value to the engine.
inline int32_t& Clock() {
    static int32_t now = 1000;
    return now;
}

// Read cursor over one Files() entry. ReadFake clamps every read, so position never passes the end
// of bytes.
struct FakeFile {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

// The mode is ignored, and an unknown name returns null just as a missing file would. Each
// successful open allocates a FakeFile that only CloseFake deletes.
inline ovFileHandle* OV_CALL OpenFake(const char* name, const char*) {
    auto found = Files().find(name);
    if (found == Files().end()) return nullptr;
    return reinterpret_cast<ovFileHandle*>(new FakeFile{&found->second, 0});
}
inline void OV_CALL CloseFake(ovFileHandle* handle) { delete reinterpret_cast<FakeFile*>(handle); }
// Copies min(size, bytes left), and a negative size copies nothing. Example: 10 bytes with
// position 8 and size 4 gives left 2, so 2 bytes are copied, position becomes 10 and 2 is
// returned; the next call returns 0.
inline int32_t OV_CALL ReadFake(void* out, int32_t size, ovFileHandle* handle) {
    auto* file = reinterpret_cast<FakeFile*>(handle);
    size_t left = file->bytes->size() - file->position;
    size_t count = size < 0 ? 0 : (static_cast<size_t>(size) < left ? static_cast<size_t>(size) : left);
    if (count) memcpy(out, file->bytes->data() + file->position, count);
    file->position += count;
    return static_cast<int32_t>(count);
}
inline int32_t OV_CALL FakeMilliseconds(void) { return Clock(); }

// vsnprintf truncates to 2047 characters plus the terminator, so a longer message is recorded cut
// short.
inline std::string Format(const char* format, va_list arguments) {
    char text[2048];
    vsnprintf(text, sizeof text, format, arguments);
    return text;
}
inline int OV_CALL RecordPopup(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Popups().push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}
inline int OV_CALL RecordLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LogLines().push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}
// The level is dropped, so LogLevel and Log lines end up mixed in the one list and cannot be told
// apart.
inline int OV_CALL RecordLogLevel(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    LogLines().push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}
inline void RecordTrace(const char* text) { Trace().push_back(text); }

// Substring match: a line passes if it merely includes text anywhere.
inline bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

// Replaces the file, clock, popup and log slots for the life of the object.
class ApiFakes {
public:
    // The whole API table is copied before any slot is overwritten, and the destructor writes it
    // back in one assignment. Only Files() is emptied on destruction; popups, log lines and the
    // trace stay readable until the next ApiFakes clears them.
    ApiFakes() : saved_(*ov) {
        ov->OpenFile = OpenFake;
        ov->CloseFile = CloseFake;
        ov->ReadFile = ReadFake;
        ov->GetMilliseconds = FakeMilliseconds;
        ov->ShowPopup = RecordPopup;
        ov->Log = RecordLog;
        ov->LogLevel = RecordLogLevel;
        Files().clear();
        Popups().clear();
        LogLines().clear();
        Trace().clear();
        Clock() = 1000;
    }
    ~ApiFakes() {
        *ov = saved_;
        Files().clear();
    }

private:
    ovEngineAPI saved_;
};

// A 16-bit PCM WAV file with the plain 44-byte header.
inline std::vector<uint8_t> MakeWav(int32_t channels, int32_t rate, const std::vector<int16_t>& samples,
                                    int32_t bits = 16) {
    // The header is filled at fixed offsets 0 to 43, and the samples are then appended after it.
    std::vector<uint8_t> wav(44);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t value) {
        wav[at] = static_cast<uint8_t>(value);
        wav[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    // Always two bytes per sample. The bits argument changes only the byte-rate, block-align and
    // bits fields at offsets 28, 32 and 34.
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + data_bytes);
    memcpy(&wav[8], "WAVE", 4);
    memcpy(&wav[12], "fmt ", 4);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    // Example: 2 channels at 44100 Hz with 16 bits gives 176400 bytes per second and a block align
    // of 4.
    put32(28, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(32, static_cast<uint16_t>(channels * bits / 8));
    put16(34, static_cast<uint16_t>(bits));
    memcpy(&wav[36], "data", 4);
    put32(40, data_bytes);
    for (int16_t sample : samples) {
        wav.push_back(static_cast<uint8_t>(sample));
        // Shifting the uint16_t keeps the two's-complement bits, so -2 is written as 0xFE then
        // 0xFF.
        wav.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
    }
    return wav;
}

// Samples counting up from 1 (so every position in the ring shows where it came from).
inline std::vector<int16_t> Ramp(size_t count) {
    std::vector<int16_t> samples(count);
    // Values run from 1 to 30000 and then wrap back to 1, with i = 30000 giving 1. No sample is
    // ever zero, so a slot that was never written stays distinguishable.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((i % 30000) + 1);
    return samples;
}

// A file of the fixture folder beside the tests.
inline std::vector<uint8_t> Fixture(const char* name) {
    // Resolved from this header's own compile-time path, so the fixtures are looked up in
    // ../fixtures/audio beside tests/unit.
    std::string path = __FILE__;
    path = path.substr(0, path.find_last_of("/\\"));
    path += "/../fixtures/audio/";
    path += name;
    std::vector<uint8_t> bytes;
    // A file that will not open yields an empty vector rather than an error.
    if (FILE* file = fopen(path.c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        fclose(file);
    }
    return bytes;
}

}  // namespace audio_test

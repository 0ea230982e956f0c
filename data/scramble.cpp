/*
 * OVI_Scramble writes the magic and the length, then the payload, with each byte minus the key
 * byte at its position modulo 13 and minus the position, and last the check value taken over those
 * stored bytes. OVI_Descramble checks the magic, the exact total size and the check value before
 * adding the same amounts back. The key is fixed at compile time from a hex build setting.
 */
#include "data/scramble.h"

#include <cstring>

#ifndef ORVEK_SCRAMBLE_KEY_HEX
#error "ORVEK_SCRAMBLE_KEY_HEX comes from data/sources.cmake"
#endif

namespace {

const char kMagic[14] = {'V', 'O', 'S', 'T', 'E', 'L', '_', 'S', 'E', 'C', 'R', 'E', 'T', '\0'};

// Digits, then a–f; every other character is read as A–F.
constexpr uint8_t HexDigit(char c) {
    return c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0')
           : c >= 'a' && c <= 'f' ? static_cast<uint8_t>(c - 'a' + 10)
                                  : static_cast<uint8_t>(c - 'A' + 10);
}

struct Key {
    uint8_t bytes[kScrambleKeySize];
    // Each pair of hex characters gives one byte, high nibble first.
    constexpr Key() : bytes() {
        constexpr const char* hex = ORVEK_SCRAMBLE_KEY_HEX;
        for (size_t i = 0; i < kScrambleKeySize; ++i) {
            bytes[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
        }
    }
};

constexpr Key kKey;

uint32_t ReadLittleEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void WriteLittleEndian(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

const uint8_t* OVI_ScrambleKey() { return kKey.bytes; }

bool OVI_IsScrambledContainer(const uint8_t* data, size_t size) {
    return data && size >= kScrambleHeaderSize && memcmp(data, kMagic, sizeof kMagic) == 0;
}

uint32_t OVI_ScrambleCheckValue(const uint8_t* stored, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        // Bytes are taken as signed and the sum wraps modulo 2^32: bytes {5, 0xFF} give 0*5 +
        // 1*(-1) = 0xFFFFFFFF.
        sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(stored[i])));
    }
    return sum;
}

bool OVI_Descramble(const uint8_t* data, size_t size, uint8_t* out, size_t* out_size) {
    if (!OVI_IsScrambledContainer(data, size)) return false;
    uint32_t length = ReadLittleEndian(data + 14);
    // The 64-bit sum keeps a length near 2^32 from wrapping into a match.
    if (static_cast<uint64_t>(length) + kScrambleHeaderSize != size) return false;
    const uint8_t* payload = data + kScrambleHeaderSize;
    if (OVI_ScrambleCheckValue(payload, length) != ReadLittleEndian(data + 18)) return false;
    for (size_t i = 0; i < length; ++i) {
        // This undoes the subtraction modulo 256. With key byte 3 at position 1, plain 0x10 is
        // stored as 0x0C and restored as 0x0C + 3 + 1 = 0x10.
        out[i] = static_cast<uint8_t>(payload[i] + kKey.bytes[i % kScrambleKeySize] + i);
    }
    if (out_size) *out_size = length;
    return true;
}

void OVI_Scramble(const uint8_t* plain, size_t size, uint8_t* out) {
    memcpy(out, kMagic, sizeof kMagic);
    WriteLittleEndian(out + 14, static_cast<uint32_t>(size));
    uint8_t* payload = out + kScrambleHeaderSize;
    for (size_t i = 0; i < size; ++i) {
        payload[i] = static_cast<uint8_t>(plain[i] - kKey.bytes[i % kScrambleKeySize] - i);
    }
    WriteLittleEndian(out + 18, OVI_ScrambleCheckValue(payload, size));
}

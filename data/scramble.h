// The scrambled container of data files: a 22-byte header (14-byte magic, payload length, check
// value; integers 32-bit little-endian) followed by the payload, each byte shifted by the engine's
// 13-byte scramble key and its position. Stored files must load in every later version, so the key
// never changes; it is the build setting ORVEK_SCRAMBLE_KEY (data/sources.cmake).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kScrambleHeaderSize = 22;
constexpr size_t kScrambleKeySize = 13;

// The key in use (from the build setting).
const uint8_t* OVI_ScrambleKey();

// True when the data starts like a scrambled container (at least a header, with the magic).
bool OVI_IsScrambledContainer(const uint8_t* data, size_t size);

// Check value over stored (scrambled) bytes: sum of i times the byte taken as signed 8-bit.
uint32_t OVI_ScrambleCheckValue(const uint8_t* stored, size_t size);

// Descrambles the container's payload into `out` (room for the payload length). Fails when the
// length field does not match the data size or the check value differs. `out_size` receives the
// payload length.
bool OVI_Descramble(const uint8_t* data, size_t size, uint8_t* out, size_t* out_size);

// Writes the whole container for `plain` into `out` (room for size + kScrambleHeaderSize bytes).
void OVI_Scramble(const uint8_t* plain, size_t size, uint8_t* out);

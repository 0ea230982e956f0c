// The installed DirectX version as the renderer choice needs it, and the rule that refuses a
// Direct3D renderer library on an older DirectX.
#pragma once

#include <cstddef>
#include <cstdint>

// (major × 256 + minor) × 256 + letter number (a = 1 .. z = 26, any other character 0); writes
// "%d.%d" or "%d.%d%c" (lower-case letter) into text when given.
uint32_t OVI_PackDirectXVersion(int32_t major, int32_t minor, char letter, char* text, size_t text_size);
// Detects the installed version (Windows: the DirectX diagnostic provider, then the versions of
// system files). False only when no detection could run.
bool OVI_DetectDirectXVersion(uint32_t* packed, char* text, size_t text_size);
// False when the renderer library name asks for a newer DirectX than the packed version.
bool OVI_DirectXAllowsRenderer(const char* library_name, uint32_t packed);

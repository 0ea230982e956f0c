// Texts for the output device's result codes.
#include <cstdio>

#include "audio/tarn/tarn_internal.h"

namespace {

// Pairs a device result code with its message.
struct tarnErrorText {
    uint32_t code;
    const char* text;
};

// DirectSound and COM result codes (the values of dsound.h and winerror.h).
constexpr tarnErrorText kErrorTexts[] = {
    {0x80004001u, "Function not supported"},
    {0x80004002u, "Unsupported interface\n-- Is DirectX 5.0 or later installed?"},
    {0x8007000Eu, "Out of memory"},
    {0x80070057u, "Invalid parameter"},
    {0x8878000Au, "Audio device in use"},
    {0x8878001Eu, "Control requested is not available"},
    {0x88780032u, "Invalid call for the current state"},
    {0x88780046u, "Caller doesn't have priority"},
    {0x88780064u, "Unsupported audio format"},
    {0x88780078u, "No audio device found"},
    {0x88780096u, "Mixing buffer was lost"},
};

}  // namespace

// The code is compared as unsigned, so negative HRESULT values match the table. The message starts
// with the call's name, and snprintf truncates it to fit size.
void TARN_DescribeDeviceError(const char* call, int32_t code, char* out, int32_t size) {
    for (const tarnErrorText& entry : kErrorTexts) {
        if (entry.code == static_cast<uint32_t>(code)) {
            snprintf(out, static_cast<size_t>(size), "%s: %s", call, entry.text);
            return;
        }
    }
    // Codes that are not in the table appear in hexadecimal.
    snprintf(out, static_cast<size_t>(size), "%s: Unknown DirectSound error: 0x%x", call, static_cast<unsigned>(code));
}

// Packing of DirectX versions and the renderer library rule; the detection is per platform.
#include "platform/directx_version.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// The letter counts from a = 1, and case is ignored. Version 9, 0, 'C' gives text "9.0c" and
// ((9*256+0)<<8)+3 = 0x90003. Any non-letter gives 0 and no letter in the text.
uint32_t OVI_PackDirectXVersion(int32_t major, int32_t minor, char letter, char* text, size_t text_size) {
    char lower = static_cast<char>(tolower(static_cast<unsigned char>(letter)));
    uint32_t letter_number = lower >= 'a' && lower <= 'z' ? static_cast<uint32_t>(lower - 'a' + 1) : 0;
    if (text && text_size > 0) {
        if (letter_number) {
            snprintf(text, text_size, "%d.%d%c", major, minor, lower);
        } else {
            snprintf(text, text_size, "%d.%d", major, minor);
        }
    }
    return ((static_cast<uint32_t>(major) * 256 + static_cast<uint32_t>(minor)) << 8) + letter_number;
}

bool OVI_DirectXAllowsRenderer(const char* library_name, uint32_t packed) {
    // A null name, or one naming none of the three libraries, is allowed whatever the version.
    if (!library_name) return true;
    if (strstr(library_name, "d3d10") && packed < 0x100000) return false;
    // 0x90000 is the packed value of 9.0 with no letter, so any 9.0 version passes.
    if (strstr(library_name, "d3d9") && packed < 0x90000) return false;
    if (strstr(library_name, "d3d8") && packed < 0x80000) return false;
    return true;
}

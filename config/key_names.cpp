// Control names in both directions, from one fixed table plus the single-character and game-pad
// forms.
#include "config/key_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orvek.h"

namespace {

// Several names may share one code (BACK and BACKSPACE are both 8); name-to-code works for each of
// them.
struct ovControlName {
    const char* name;
    int32_t code;
};

// Both lookups scan this table front to back, so for a shared code the name-to-code lookup returns
// the earlier entry: 8 gives "BACK" and 510 gives "MOUSE_BUTTON_0".
const ovControlName kNames[] = {
    {"BACK", 8}, {"BACKSPACE", 8}, {"TAB", 9}, {"CLEAR", 12}, {"RETURN", 13}, {"SHIFT", 16},
    {"CONTROL", 17}, {"ALT", 18}, {"ESCAPE", 27}, {"SPACE", 32}, {"PAGEUP", 33}, {"PAGEDOWN", 34},
    {"END", 35}, {"HOME", 36}, {"LEFT", 37}, {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40}, {"SELECT", 41},
    {"INSERT", 45}, {"DELETE", 46}, {"HELP", 47},
    {"NUMPAD0", 96}, {"NUMPAD1", 97}, {"NUMPAD2", 98}, {"NUMPAD3", 99}, {"NUMPAD4", 100},
    {"NUMPAD5", 101}, {"NUMPAD6", 102}, {"NUMPAD7", 103}, {"NUMPAD8", 104}, {"NUMPAD9", 105},
    {"MULTIPLY", 106}, {"ADD", 107}, {"SEPARATOR", 108}, {"SUBTRACT", 109}, {"DECIMAL", 110},
    {"DIVIDE", 111}, {"MENU", OV_KEY_MENU},
    {"MOUSE_X", OV_MOUSE_X}, {"MOUSE_Y", OV_MOUSE_Y}, {"MOUSE_Z", OV_MOUSE_Z}, {"MOUSE_WHEEL", OV_MOUSE_WHEEL},
    {"MOUSE_BUTTON_0", 510}, {"MOUSE_BUTTON_LEFT", 510}, {"MOUSE_BUTTON_1", 511}, {"MOUSE_BUTTON_RIGHT", 511},
    {"MOUSE_BUTTON_2", 512}, {"MOUSE_BUTTON_3", 513}, {"MOUSE_BUTTON_4", 514}, {"MOUSE_BUTTON_5", 515},
    {"MOUSE_BUTTON_6", 516}, {"MOUSE_BUTTON_7", 517},
    {"ACCELEROMETER_X", OV_ACCELEROMETER_X}, {"ACCELEROMETER_Y", OV_ACCELEROMETER_Y},
    {"ACCELEROMETER_Z", OV_ACCELEROMETER_Z}, {"VOLUME_UP", OV_KEY_VOLUME_UP}, {"VOLUME_DOWN", OV_KEY_VOLUME_DOWN},
};

// Game-pad parts with the codes of pad 0; pad n adds 64 n.
const ovControlName kPadParts[] = {
    {"LEFT_TRIGGER", 801}, {"RIGHT_TRIGGER", 802}, {"LEFT_THUMB_X", 804}, {"LEFT_THUMB_Y", 805},
    {"RIGHT_THUMB_X", 806}, {"RIGHT_THUMB_Y", 807}, {"DPAD_UP", 810}, {"DPAD_DOWN", 811},
    {"DPAD_LEFT", 812}, {"DPAD_RIGHT", 813}, {"BUTTON_START", 820}, {"BUTTON_BACK", 821},
    {"BUTTON_LEFT_THUMB", 822}, {"BUTTON_RIGHT_THUMB", 823}, {"BUTTON_LEFT_SHOULDER", 824},
    {"BUTTON_RIGHT_SHOULDER", 825}, {"BUTTON_A", 826}, {"BUTTON_B", 827}, {"BUTTON_X", 828},
    {"BUTTON_Y", 829},
};

constexpr char kPadPrefix[] = "GAMEPAD_";
// sizeof counts the terminator, so this is 8, the length of "GAMEPAD_".
constexpr size_t kPadPrefixLength = sizeof kPadPrefix - 1;
// "GAMEPAD_" + one digit + "_": the part starts at the eleventh character.
constexpr size_t kPadPartOffset = kPadPrefixLength + 2;
// Pads 0 to 3 are recognised. Each pad's codes sit 64 above the previous pad's, e.g. BUTTON_A is
// 826 on pad 0 and 954 on pad 2.
constexpr int32_t kPadCount = 4;
constexpr int32_t kPadStride = 64;

// OVI_GetControlCode calls this only for names that already begin with "GAMEPAD_".
int32_t PadCode(const char* name) {
    // The pad number is the text between the first and the second underscore.
    const char* number = name + kPadPrefixLength;
    const char* end = strchr(number, '_');
    // A missing second underscore or an empty number ("GAMEPAD__A") gives 0.
    if (!end || end == number) return 0;
    char digits[16];
    size_t length = static_cast<size_t>(end - number);
    // The number is refused before copying unless it fits the 16-byte buffer with its terminator.
    if (length >= sizeof digits) return 0;
    memcpy(digits, number, length);
    digits[length] = '\0';
    char* parsed_end = nullptr;
    long pad = strtol(digits, &parsed_end, 10);
    // The whole text must parse as a decimal number from 0 to 3, so "GAMEPAD_x_BUTTON_A" and
    // "GAMEPAD_7_BUTTON_A" both give 0.
    if (*parsed_end != '\0' || pad < 0 || pad >= kPadCount) return 0;
    // A name that ends before the part ("GAMEPAD_1") names nothing.
    if (strlen(name) <= kPadPartOffset) return 0;
    // The part is read from the fixed offset 10, which matches the layout of a one-digit pad
    // number.
    const char* part = name + kPadPartOffset;
    for (const ovControlName& entry : kPadParts) {
        // For example, "GAMEPAD_2_DPAD_UP" gives 810 + 64 * 2 = 938.
        if (strcmp(part, entry.name) == 0) return entry.code + kPadStride * static_cast<int32_t>(pad);
    }
    return 0;
}

}  // namespace

// A one-character name yields its ASCII code for digits and capitals and folds lower case up, so
// "a" gives 65. Any other single character gives 0 without consulting the tables.
int32_t OVI_GetControlCode(const char* name) {
    if (!name || !name[0]) return 0;
    if (!name[1]) {
        char c = name[0];
        if (c >= '0' && c <= '9') return c;
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        return 0;
    }
    // Longer names must match a table entry exactly, with case.
    for (const ovControlName& entry : kNames) {
        if (strcmp(name, entry.name) == 0) return entry.code;
    }
    // Only names starting with "GAMEPAD_" fall through to the pad form; anything else unmatched is
    // 0.
    if (strncmp(name, kPadPrefix, kPadPrefixLength) == 0) return PadCode(name);
    return 0;
}

const char* OVI_GetControlName(int32_t code, char* buffer, size_t size) {
    // With a null buffer or a size of 0 nothing is written and the buffer pointer is returned as
    // given.
    if (!buffer || size == 0) return buffer;
    buffer[0] = '\0';
    // Digits and capitals come back as the single character, so 65 gives "A". snprintf truncates
    // every result to the buffer size.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        snprintf(buffer, size, "%c", static_cast<char>(code));
        return buffer;
    }
    for (const ovControlName& entry : kNames) {
        if (entry.code == code) {
            snprintf(buffer, size, "%s", entry.name);
            return buffer;
        }
    }
    // Each of the four pads is tried against all twenty parts, so 954 gives "GAMEPAD_2_BUTTON_A".
    for (int32_t pad = 0; pad < kPadCount; ++pad) {
        for (const ovControlName& entry : kPadParts) {
            if (entry.code + kPadStride * pad == code) {
                snprintf(buffer, size, "%s%d_%s", kPadPrefix, pad, entry.name);
                return buffer;
            }
        }
    }
    // An unnamed code leaves the empty string written at the start.
    return buffer;
}

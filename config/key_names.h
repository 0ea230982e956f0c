// Control names: the texts that name control codes in configuration files (console_toggle_key) and
// in messages. Names are exact and case-sensitive, except that a single letter may be either case.
#pragma once

#include <cstddef>
#include <cstdint>

// The code of a control name; 0 for a null, empty or unknown name.
int32_t OVI_GetControlCode(const char* name);
// The name of a control code written into the buffer ("" when the code has no name); returns the
// buffer. Letters come back upper case; codes with several names give the first listed.
const char* OVI_GetControlName(int32_t code, char* buffer, size_t size);

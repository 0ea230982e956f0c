/*
 * Finds a piece by stepping past one separator per index from the start of the text. OVI_TextField
 * returns the piece in a rotating thread-local buffer, so callers need no storage of their own.
 */
#include "data/text_fields.h"

#include <cstring>

bool OVI_GetTextField(const char* text, char separator, int32_t index, char* out) {
    if (!out) return false;
    out[0] = '\0';
    if (!text || index < 0) return false;
    const char* start = text;
    // Index 2 of "a,b,c" skips two separators and gives "c".
    for (int32_t i = 0; i < index; ++i) {
        const char* next = strchr(start, separator);
        if (!next) return false;
        start = next + 1;
    }
    const char* end = strchr(start, separator);
    size_t length = end ? static_cast<size_t>(end - start) : strlen(start);
    if (length >= static_cast<size_t>(kTextFieldSize)) return false;
    memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

const char* OVI_TextField(const char* text, char separator, int32_t index) {
    thread_local char buffers[8][kTextFieldSize];
    thread_local uint32_t next_buffer = 0;
    char* out = buffers[next_buffer++ % 8];
    return OVI_GetTextField(text, separator, index, out) ? out : nullptr;
}

int32_t OVI_TextFieldCount(const char* text, char separator) {
    // A trailing separator ends an empty piece, so "a," counts 2.
    if (!text || !text[0]) return 0;
    int32_t count = 1;
    for (const char* c = text; *c; ++c) {
        if (*c == separator) ++count;
    }
    return count;
}

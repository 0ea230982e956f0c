// Text fields: the n-th piece of a text split at a separator character. Used by the configuration
// (package, manifest and resolution lists) and by string commands.
#pragma once

#include <cstdint>

// Size of one field buffer; a piece of this many characters or more does not fit.
constexpr int32_t kTextFieldSize = 512;

// Copies piece `index` (counting from 0) of `text` split at `separator` into `out` (kTextFieldSize
// bytes). Returns false, with `out` empty, when the text is null, has fewer pieces, or the piece
// does not fit.
bool OVI_GetTextField(const char* text, char separator, int32_t index, char* out);

// The same, into one of eight rotating buffers of the calling thread: the result stays valid until
// eight further calls on that thread. Null when the piece is missing.
const char* OVI_TextField(const char* text, char separator, int32_t index);

// Number of pieces of the text (0 for null or empty text).
int32_t OVI_TextFieldCount(const char* text, char separator);

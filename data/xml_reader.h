// The engine's own XML reader. It accepts the subset the data manager writes: a declaration line,
// then elements with name="value" attributes, text and CDATA, comments. It cuts a document into a
// flat sequence of blocks (opening tags with attributes, closing tags, text) and leaves every
// structure check to the data manager. Syntax errors are reported as developer popups and end the
// document.
#pragma once

#include <cstdint>

constexpr int32_t kXmlTokenBufferSize = 8192;
constexpr int32_t kXmlMaxAttributes = 512;
// Longest text token (text between tags, CDATA content); longer text is a "buffer overrun" error.
constexpr int32_t kXmlMaxTextLength = kXmlTokenBufferSize - 2;
// Longest tag token including its final ">"; characters beyond are dropped.
constexpr int32_t kXmlMaxTagLength = kXmlTokenBufferSize - 1;

// One block; every text points into the reader. Texts in the token buffer stay valid until the next
// read; texts inside the document (OVI_XmlInDocument) stay valid and unchanged for as long as the
// document lives, also after OVI_XmlTakeDocument.
struct ovXmlBlock {
    const char* name;  // element name; null for a text block
    int32_t attribute_count;
    const char* attribute_names[kXmlMaxAttributes];
    const char* attribute_values[kXmlMaxAttributes];
    // Lengths of the texts above (without the terminating 0), so that callers copy without scanning.
    int32_t attribute_name_lengths[kXmlMaxAttributes];
    int32_t attribute_value_lengths[kXmlMaxAttributes];
    bool closing;  // closing tag or self-closing tag
    bool end_tag;  // a closing tag "</name>" (not a self-closing one)
};

struct ovXmlReader {
    char* document_name;  // file name, or "FromMem"
    char* document;       // the whole text plus a terminating 0
    int32_t size;
    int32_t position;
    ovXmlBlock block;
    char token[kXmlTokenBufferSize];
    int32_t token_length;
    bool token_is_text;  // CDATA content: always a text block, whatever it starts with
    // Names and values of plain tags are terminated and decoded in place in the document. This is
    // the number of line feeds that removed (less those it added) before the position, which error
    // reports add back to give the line of the original text.
    int32_t removed_line_feeds;
    bool ready;          // a document is loaded and no error has happened
    char error[512];     // the first error reported for the document ("" while none), for callers' messages
};

ovXmlReader* OVI_CreateXmlReader();
// Keeps the text as the document's error unless an earlier one is kept already.
void OVI_XmlNoteError(ovXmlReader* reader, const char* text);
void OVI_DestroyXmlReader(ovXmlReader* reader);

// Reads the whole file through the file system (scrambled containers included) and checks the
// declaration. Only declaration errors are reported here; a missing file or a failed scramble check
// just fails.
bool OVI_XmlLoadFromFile(ovXmlReader* reader, const char* name);
// Copies a document held in memory (at least 4 bytes) and checks the declaration.
bool OVI_XmlLoadFromMemory(ovXmlReader* reader, const char* text, int32_t length);
// The next block, or null at the end of the document or after an error.
const ovXmlBlock* OVI_XmlReadBlock(ovXmlReader* reader);
// Whether a block's text lies in the document rather than in the token buffer.
inline bool OVI_XmlInDocument(const ovXmlReader* reader, const char* text) {
    return reader->document && text >= reader->document && text < reader->document + reader->size;
}
// Hands the document buffer (allocated with malloc) to the caller, who keeps the block texts inside
// it; the reader then has no document and returns no more blocks.
char* OVI_XmlTakeDocument(ovXmlReader* reader);

// Decodes an attribute value in place: backslash escapes (\n \r \t \" \\; any other escaped
// character is removed with its backslash), then "&quot;" and then "&amp;". Returns the new length.
int32_t OVI_XmlUnescapeValue(char* value);

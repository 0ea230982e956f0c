#include "data/xml_reader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/engine.h"
#include "data/scramble.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Character classes of the tokenizer: characters that end a run of ordinary characters in a tag
// (white space, quotes, "=", "<", ">", "!" and "-" for CDATA and comments) or in text; and those of
// the quick tag reader (ReadPlainTag).
struct CharacterClasses {
    bool tag_special[256];
    bool text_special[256];
    bool name_start[256];
    bool name_rest[256];
    bool space[256];
    bool element_name[256];  // element name characters the quick reader takes ("/" ends a name there)
    bool value_stop[256];    // ends a run of plain value characters: quote, backslash, "&" and 0
    char escaped[256];       // what a backslash followed by that character stands for; 0: removed
    constexpr CharacterClasses()
        : tag_special(), text_special(), name_start(), name_rest(), space(), element_name(), value_stop(), escaped() {
        for (unsigned char c : " \t\n\r\"=<>!-") tag_special[c] = true;
        tag_special[0] = false;
        for (unsigned char c : "<>\"!") text_special[c] = true;
        text_special[0] = false;
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.';
            name_start[c] = letter;
            name_rest[c] = letter || (c >= '0' && c <= '9');
            element_name[c] = true;
        }
        for (unsigned char c : " \t\n\r") space[c] = true;
        space[0] = false;
        for (unsigned char c : " \t\n\r\"=<>!/") element_name[c] = false;
        element_name[0] = false;  // the end of the document, or the quick reader's limit
        for (unsigned char c : "\"\\&") value_stop[c] = true;
        value_stop[0] = true;
        escaped[static_cast<unsigned char>('n')] = '\n';
        escaped[static_cast<unsigned char>('r')] = '\r';
        escaped[static_cast<unsigned char>('t')] = '\t';
        escaped[static_cast<unsigned char>('"')] = '"';
        escaped[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr CharacterClasses kClasses;

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

bool IsNameCharacter(char c, bool first) {
    unsigned char u = static_cast<unsigned char>(c);
    return first ? kClasses.name_start[u] : kClasses.name_rest[u];
}

char* CopyText(const char* text) {
    size_t length = strlen(text);
    char* copy = static_cast<char*>(malloc(length + 1));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

void ReplaceDocument(ovXmlReader* reader, const char* name) {
    free(reader->document_name);
    free(reader->document);
    reader->document_name = CopyText(name);
    reader->document = nullptr;
    reader->size = 0;
    reader->position = 0;
    reader->removed_line_feeds = 0;
    reader->ready = false;
    reader->error[0] = '\0';
}

// Shows a warning popup and keeps its text as the document's error.
void Report(ovXmlReader* reader, const char* format, ...) {
    char text[sizeof reader->error];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ov->ShowPopup(OV_LOG_WARNING, "%s", text);
    OVI_XmlNoteError(reader, text);
}

// Reports a syntax error at the current position without ending the document.
void ReportError(ovXmlReader* reader, const char* error, char character) {
    int32_t position = reader->position < reader->size ? reader->position : reader->size;
    int32_t line = 1 + reader->removed_line_feeds;
    for (int32_t i = 0; i < position; ++i) {
        if (reader->document[i] == '\n') ++line;
    }
    int32_t start = position > 0 ? position - 1 : 0;
    int32_t length = reader->size - start < 254 ? reader->size - start : 254;
    char excerpt[255];
    memcpy(excerpt, reader->document + start, static_cast<size_t>(length));
    excerpt[length] = '\0';
    Report(reader, "Parsing error (%s) around line %d in XML '%s'. Unexpected character '%c' (%x) at:\n'%s'",
                  error, line, reader->document_name ? reader->document_name : "", character,
                  static_cast<unsigned>(static_cast<unsigned char>(character)), excerpt);
}

// Every syntax error ends the document: nothing more is returned.
void Fail(ovXmlReader* reader, const char* error, char character) {
    ReportError(reader, error, character);
    reader->position = reader->size;
    reader->ready = false;
}

bool CheckDeclaration(ovXmlReader* reader) {
    const char* document = reader->document;
    int32_t size = reader->size;
    int32_t p = 0;
    // Editors on Windows often start UTF-8 files with a byte-order mark: skip it.
    if (size >= 3 && memcmp(document, "\xEF\xBB\xBF", 3) == 0) p = 3;
    while (p < size && IsSpace(document[p])) ++p;
    if (p < size && document[p] != '<') {
        Report(reader,
                      "First non-whitespace char in XML document needs to be '<'. First char in '%s' is #%d '%c'. "
                      "Note: UTF-16 is not supported.\n",
                      reader->document_name, static_cast<int>(static_cast<unsigned char>(document[p])), document[p]);
        return false;
    }
    // The declaration's content is not read; it ends at the first "?>" (the search stays inside the
    // document, also when it is no more than "<").
    for (int32_t i = p + 2; i + 1 < size; ++i) {
        if (document[i] == '?' && document[i + 1] == '>') {
            reader->position = i + 2;
            reader->ready = true;
            return true;
        }
    }
    Report(reader, "XML document needs to start with line like <?xml versions=... ?>. File '%s' doesn't.",
                  reader->document_name);
    return false;
}

const char* FindPattern(const char* from, const char* end, const char* pattern, size_t length) {
    while (end - from >= static_cast<ptrdiff_t>(length)) {
        const char* hit = static_cast<const char*>(memchr(from, pattern[0], static_cast<size_t>(end - from)));
        if (!hit || end - hit < static_cast<ptrdiff_t>(length)) return nullptr;
        if (memcmp(hit, pattern, length) == 0) return hit;
        from = hit + 1;
    }
    return nullptr;
}

// Skips a comment whose "<!--" has just been read; false after an error.
bool SkipComment(ovXmlReader* reader, int32_t* position) {
    const char* document = reader->document;
    for (int32_t i = *position; i + 2 < reader->size; ++i) {
        if (document[i] == '-' && document[i + 1] == '-' && document[i + 2] == '>') {
            *position = i + 3;
            return true;
        }
        if (document[i] == '<' && document[i + 1] == '!' && document[i + 2] == '-') {
            reader->position = i;
            Fail(reader, "New comment block start within a comment block.", '<');
            return false;
        }
    }
    reader->position = reader->size;
    Fail(reader, "Comment block not ended properly.", ' ');
    return false;
}

// Cuts the next token into the token buffer. False at the end of the document (an unfinished token
// is dropped) or after an error.
bool NextToken(ovXmlReader* reader) {
    const char* document = reader->document;
    const int32_t size = reader->size;
    char* token = reader->token;
    int32_t length = 0;
    int32_t p = reader->position;
    bool in_tag = false;
    bool text_has_content = false;
    reader->token_is_text = false;

    while (p < size) {
        char c = document[p];

        if (c == '!' && size - p >= 8 && memcmp(document + p, "![CDATA[", 8) == 0) {
            const char* start = document + p + 8;
            const char* end = FindPattern(start, document + size, "]]>", 3);
            reader->position = p;
            if (!end) {
                Fail(reader, "'![CDATA[' does not end with ']]>' pattern.", ' ');
                return false;
            }
            if (end - start > kXmlMaxTextLength) {
                Fail(reader, "buffer overrun", c);
                return false;
            }
            length = static_cast<int32_t>(end - start);
            memcpy(token, start, static_cast<size_t>(length));
            token[length] = '\0';
            reader->token_length = length;
            reader->token_is_text = true;
            reader->position = static_cast<int32_t>(end + 3 - document);
            return true;
        }

        if (c == '"') {
            // A quoted stretch is copied unchanged up to its closing quote; a quote preceded by a
            // single backslash does not close it.
            int32_t close = p + 1;
            for (;;) {
                const void* hit = memchr(document + close, '"', static_cast<size_t>(size - close));
                if (!hit) {
                    reader->position = size;
                    return false;
                }
                close = static_cast<int32_t>(static_cast<const char*>(hit) - document);
                if (document[close - 1] == '\\' && document[close - 2] != '\\') {
                    ++close;
                    continue;
                }
                break;
            }
            int32_t stretch = close + 1 - p;
            if (in_tag) {
                int32_t room = kXmlMaxTagLength - 1 - length;
                if (stretch > room) stretch = room > 0 ? room : 0;
            } else if (length + stretch > kXmlMaxTextLength) {
                reader->position = p;
                Fail(reader, "buffer overrun", c);
                return false;
            }
            memcpy(token + length, document + p, static_cast<size_t>(stretch));
            length += stretch;
            text_has_content = true;
            p = close + 1;
            if (p < size) {
                char next = document[p];
                if (!IsSpace(next) && next != '/' && next != '>' && next != '?') {
                    reader->position = p;
                    Fail(reader, "Unexpected character after value definition.", next);
                    return false;
                }
            }
            continue;
        }

        if (!in_tag && !kClasses.text_special[static_cast<unsigned char>(c)]) {
            // A run of ordinary text characters.
            int32_t end = p + 1;
            while (end < size && !kClasses.text_special[static_cast<unsigned char>(document[end])]) ++end;
            if (length + (end - p) > kXmlMaxTextLength) {
                reader->position = p + (kXmlMaxTextLength - length);
                Fail(reader, "buffer overrun", document[reader->position]);
                return false;
            }
            for (int32_t i = p; i < end && !text_has_content; ++i) text_has_content = !IsSpace(document[i]);
            memcpy(token + length, document + p, static_cast<size_t>(end - p));
            length += end - p;
            p = end;
            continue;
        }
        if (in_tag && !kClasses.tag_special[static_cast<unsigned char>(c)]) {
            // A run of ordinary tag characters (names, values without quotes); beyond the tag
            // limit they are dropped.
            int32_t end = p + 1;
            while (end < size && !kClasses.tag_special[static_cast<unsigned char>(document[end])]) ++end;
            int32_t room = kXmlMaxTagLength - 1 - length;
            int32_t run = end - p < room ? end - p : (room > 0 ? room : 0);
            memcpy(token + length, document + p, static_cast<size_t>(run));
            length += run;
            p = end;
            continue;
        }

        if (!in_tag) {
            if (c == '>') {
                reader->position = p;
                Fail(reader, "not expecting '>'", c);
                return false;
            }
            if (c == '<') {
                if (text_has_content) {
                    token[length] = '\0';
                    reader->token_length = length;
                    reader->position = p;  // the "<" is read again by the next step
                    return true;
                }
                length = 0;
                in_tag = true;
                token[length++] = '<';
                ++p;
                continue;
            }
            if (length >= kXmlMaxTextLength) {
                reader->position = p;
                Fail(reader, "buffer overrun", c);
                return false;
            }
            token[length++] = c;
            if (!IsSpace(c)) text_has_content = true;
            ++p;
            continue;
        }

        // Tag mode: white space collapses to single spaces, none after "<" or "=", none before "="
        // or the final ">" and "/>".
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        char last = length > 0 ? token[length - 1] : '\0';
        if (c == '>') {
            if (last == '<') {
                reader->position = p;
                Fail(reader, "not expecting '<' yet", c);
                return false;
            }
            if (last == ' ') --length;
            if (length >= 2 && token[length - 1] == '/' && token[length - 2] == ' ') {
                token[length - 2] = '/';
                --length;
            }
            token[length++] = '>';
            token[length] = '\0';
            reader->token_length = length;
            reader->position = p + 1;
            return true;
        }
        ++p;
        if (c == ' ' && (length == 0 || last == ' ' || last == '<' || last == '=')) continue;
        if (c == '=' && last == ' ') --length;
        if (c == '<' && last == '<') {
            reader->position = p - 1;
            Fail(reader, "not expecting another '<'", c);
            return false;
        }
        if (length < kXmlMaxTagLength - 1) token[length++] = c;
        if (c == '-' && length >= 4 && memcmp(token + length - 4, "<!--", 4) == 0) {
            if (!SkipComment(reader, &p)) return false;
            length -= 4;
            if (length == 0) in_tag = false;
        }
    }
    reader->position = size;
    return false;
}

// Finds the quote closing a value that starts at `value` (escaped quotes as in the tokens).
char* FindClosingQuote(char* value) {
    for (char* c = value;; ++c) {
        c = strchr(c, '"');
        if (!c) return nullptr;
        if (c[-1] == '\\' && c[-2] != '\\') continue;  // c[-2] is at worst the opening quote
        return c;
    }
}

const ovXmlBlock* ReadTag(ovXmlReader* reader) {
    ovXmlBlock& block = reader->block;
    char* token = reader->token;
    int32_t length = reader->token_length;

    if (token[1] == '/') {
        token[length - 1] = '\0';
        block.name = token + 2;
        block.closing = true;
        block.end_tag = true;
        return &block;
    }

    char* name = token + 1;
    char* c = name;
    while (*c && *c != ' ' && *c != '>') ++c;
    block.name = name;
    if (*c != ' ') {
        if (c - 1 > name && c[-1] == '/') {
            block.closing = true;
            c[-1] = '\0';
        }
        *c = '\0';
        return &block;
    }
    *c++ = '\0';

    for (;;) {
        char* attribute = c;
        while (*c && *c != '=' && *c != ' ' && *c != '>') ++c;
        bool good_name = *c == '=' && c > attribute;
        for (char* n = attribute; good_name && n < c; ++n) good_name = IsNameCharacter(*n, n == attribute);
        if (!good_name) {
            Fail(reader, "Reading next block (case #1)", *c ? *c : ' ');
            return nullptr;
        }
        int32_t name_length = static_cast<int32_t>(c - attribute);
        *c++ = '\0';
        if (*c != '"') {
            ReportError(reader,
                        "Expecting \" character to start value definition (all values must be defined "
                        "name=\"value\" with quotes).",
                        *c ? *c : ' ');
            Fail(reader, "Reading next block (case #2)", *c ? *c : ' ');
            return nullptr;
        }
        char* value = c + 1;
        char* close = FindClosingQuote(value);
        if (!close) {
            Fail(reader, "Reading next block (case #1)", ' ');
            return nullptr;
        }
        char after = close[1];
        *close = '\0';
        if (block.attribute_count == kXmlMaxAttributes) {
            // Dropping attributes would lose data silently: the element ends the document instead.
            char error[256];
            snprintf(error, sizeof error, "Too many blocks (%d limit) in object '%s' in xml '%s'.", kXmlMaxAttributes,
                     block.name, reader->document_name);
            Fail(reader, error, ' ');
            return nullptr;
        }
        int32_t value_length = OVI_XmlUnescapeValue(value);
        block.attribute_names[block.attribute_count] = attribute;
        block.attribute_values[block.attribute_count] = value;
        block.attribute_name_lengths[block.attribute_count] = name_length;
        block.attribute_value_lengths[block.attribute_count] = value_length;
        ++block.attribute_count;

        if (after == ' ') {
            c = close + 2;
            continue;
        }
        if (after == '/' && close[2] == '>') {
            block.closing = true;
            return &block;
        }
        if (after == '>') return &block;
        Fail(reader, "Reading next block (case #1)", after ? after : ' ');
        return nullptr;
    }
}

// Replaces "&quot;" by a double quote and "&amp;" by an ampersand in one pass from left to right,
// which gives the same text as replacing every "&quot;" first and every "&amp;" after: the two
// entities cannot overlap, and neither replacement creates the other. Returns the new length.
int32_t ReplaceEntities(char* text, int32_t length) {
    char* end = text + length;
    char* read = static_cast<char*>(memchr(text, '&', static_cast<size_t>(length)));
    if (!read) return length;
    char* write = read;
    while (read < end) {
        if (*read == '&') {
            if (end - read >= 6 && memcmp(read, "&quot;", 6) == 0) {
                *write++ = '"';
                read += 6;
                continue;
            }
            if (end - read >= 5 && memcmp(read, "&amp;", 5) == 0) {
                *write++ = '&';
                read += 5;
                continue;
            }
        }
        *write++ = *read++;
    }
    *write = '\0';
    return static_cast<int32_t>(write - text);
}

// Decodes a value in place: backslash escapes, then the two entities. Returns the new length.
int32_t DecodeValue(char* value, int32_t length) {
    const char* end = value + length;
    char* write = static_cast<char*>(memchr(value, '\\', static_cast<size_t>(length)));
    if (!write) return ReplaceEntities(value, length);
    const char* read = write;
    while (read < end) {
        if (*read != '\\') {
            *write++ = *read++;
            continue;
        }
        if (read + 1 == end) break;  // a lone backslash at the very end is removed
        char decoded = kClasses.escaped[Byte(read[1])];
        if (decoded) *write++ = decoded;  // unknown escapes vanish with their backslash
        read += 2;
    }
    *write = '\0';
    return ReplaceEntities(value, static_cast<int32_t>(write - value));
}

int32_t CountLineFeeds(const char* text, int32_t length) {
    int32_t count = 0;
    const char* end = text + length;
    while (const char* found = static_cast<const char*>(memchr(text, '\n', static_cast<size_t>(end - text)))) {
        ++count;
        text = found + 1;
    }
    return count;
}

// Longest stretch of the document, from its "<", that the quick tag reader takes on; anything
// longer goes to the general tokenizer, long before the length at which the tokenizer starts
// cutting tags.
constexpr int32_t kPlainTagSpan = kXmlTokenBufferSize / 2;

// Scans one tag at `s` (its "<") in the forms the data manager writes, with any white space:
// <name a="v" ...>, <name a="v" .../> and </name>. It fills the block with the element name (copied
// into the token buffer) and, for each attribute, where its name and its raw value lie in the
// document; `escaped` tells which values hold a backslash or an ampersand. The document is not
// changed. Anything else (comments, CDATA, a syntax error, a 0 byte) returns null, and the general
// tokenizer reads the tag from the same place; for the forms taken here the block, once
// FinishPlainTag has decoded it, equals the one the tokenizer and ReadTag build. Every loop stops
// at a 0 byte, which the caller guarantees within kPlainTagSpan.
const char* ScanPlainTag(ovXmlReader* reader, const char* s, bool* escaped) {
    ovXmlBlock& block = reader->block;
    char* out = reader->token;
    ++s;
    if (*s == '/') {
        const char* name = ++s;
        while (kClasses.element_name[Byte(*s)] || *s == '/') ++s;
        size_t length = static_cast<size_t>(s - name);
        while (kClasses.space[Byte(*s)]) ++s;
        if (length == 0 || *s != '>') return nullptr;
        memcpy(out, name, length);
        out[length] = '\0';
        block.name = out;
        block.closing = true;
        block.end_tag = true;
        return s + 1;
    }

    const char* name = s;
    while (kClasses.element_name[Byte(*s)]) ++s;
    size_t length = static_cast<size_t>(s - name);
    if (length == 0) return nullptr;
    memcpy(out, name, length);
    out[length] = '\0';
    block.name = out;

    for (;;) {
        // After the element name or a value's closing quote.
        bool spaced = kClasses.space[Byte(*s)];
        while (kClasses.space[Byte(*s)]) ++s;
        if (*s == '>') return s + 1;
        if (*s == '/') {
            ++s;
            while (kClasses.space[Byte(*s)]) ++s;
            if (*s != '>') return nullptr;
            block.closing = true;
            return s + 1;
        }
        if (!spaced || !kClasses.name_start[Byte(*s)] || block.attribute_count == kXmlMaxAttributes) return nullptr;

        const char* attribute = s++;
        while (kClasses.name_rest[Byte(*s)]) ++s;
        int32_t name_length = static_cast<int32_t>(s - attribute);
        while (kClasses.space[Byte(*s)]) ++s;
        if (*s != '=') return nullptr;
        ++s;
        while (kClasses.space[Byte(*s)]) ++s;
        if (*s != '"') return nullptr;
        const char* value = ++s;

        // A quote closes the value unless a backslash stands before it that does not itself follow
        // a backslash. Backslashes pair up from the left as escapes, so a quote met on its own
        // always closes, and a backslash-quote pair closes (its backslash then being the lone one
        // at the end) when another backslash stands before it.
        bool special = false;
        for (;;) {
            while (!kClasses.value_stop[Byte(*s)]) ++s;
            char c = *s;
            if (c == '"') break;
            if (c == '\0') return nullptr;
            special = true;
            if (c == '&') {
                ++s;
                continue;
            }
            char next = s[1];
            if (next == '\0') return nullptr;
            if (next == '"' && s[-1] == '\\') {
                ++s;
                break;
            }
            s += 2;
        }
        int32_t index = block.attribute_count++;
        block.attribute_names[index] = attribute;
        block.attribute_name_lengths[index] = name_length;
        block.attribute_values[index] = value;
        block.attribute_value_lengths[index] = static_cast<int32_t>(s - value);
        escaped[index] = special;
        ++s;  // the closing quote

        // The tokenizer accepts only white space, "/", ">" and "?" after a value; "?" then fails in
        // ReadTag, so it is left to them.
        if (!kClasses.space[Byte(*s)] && *s != '/' && *s != '>') return nullptr;
    }
}

// Terminates the names and values of a scanned tag in the document and decodes the values that
// need it, in place (a value never grows). Line feeds that this removes from the document, or adds,
// are counted so that error reports still give the line of the original text; everything changed
// lies before the reader's position, and the tag's ">" stays as it was.
void FinishPlainTag(ovXmlReader* reader, const bool* escaped) {
    ovXmlBlock& block = reader->block;
    for (int32_t i = 0; i < block.attribute_count; ++i) {
        char* name_end = const_cast<char*>(block.attribute_names[i]) + block.attribute_name_lengths[i];
        if (*name_end == '\n') ++reader->removed_line_feeds;
        *name_end = '\0';  // "=" or white space before it
        char* value = const_cast<char*>(block.attribute_values[i]);
        int32_t raw = block.attribute_value_lengths[i];
        if (!escaped[i]) {
            value[raw] = '\0';  // the closing quote
            continue;
        }
        int32_t lines = CountLineFeeds(value, raw);
        int32_t length = DecodeValue(value, raw);
        lines -= CountLineFeeds(value, length);
        value[length] = '\0';
        memset(value + length + 1, ' ', static_cast<size_t>(raw - length));  // the rest, closing quote included
        reader->removed_line_feeds += lines;
        block.attribute_value_lengths[i] = length;
    }
}

// The quick path of ReadBlock: white space (no more than a text token may hold) and then a tag that
// ScanPlainTag takes. False, with the document and the reader's position unchanged and the block
// cleared, otherwise.
bool ReadPlainTag(ovXmlReader* reader) {
    char* document = reader->document;
    const int32_t size = reader->size;
    const int32_t start = reader->position;
    int32_t p = start;
    int32_t space_limit = size - start > kXmlMaxTextLength ? start + kXmlMaxTextLength : size;
    while (p < space_limit && kClasses.space[Byte(document[p])]) ++p;
    if (p >= size || document[p] != '<') return false;

    // A 0 at the limit stops every loop of the scan; the document always ends in one.
    bool escaped[kXmlMaxAttributes];
    int32_t limit = size - p > kPlainTagSpan ? p + kPlainTagSpan : size;
    char saved = document[limit];
    document[limit] = '\0';
    const char* end = ScanPlainTag(reader, document + p, escaped);
    document[limit] = saved;
    if (!end) {
        ovXmlBlock& block = reader->block;
        block.name = nullptr;
        block.attribute_count = 0;
        block.closing = false;
        block.end_tag = false;
        return false;
    }
    FinishPlainTag(reader, escaped);
    reader->position = static_cast<int32_t>(end - document);
    return true;
}

}  // namespace

void OVI_XmlNoteError(ovXmlReader* reader, const char* text) {
    if (reader && !reader->error[0] && text) snprintf(reader->error, sizeof reader->error, "%s", text);
}

ovXmlReader* OVI_CreateXmlReader() {
    ovXmlReader* reader = static_cast<ovXmlReader*>(calloc(1, sizeof(ovXmlReader)));
    return reader;
}

char* OVI_XmlTakeDocument(ovXmlReader* reader) {
    if (!reader) return nullptr;
    char* document = reader->document;
    reader->document = nullptr;
    reader->size = 0;
    reader->position = 0;
    reader->ready = false;
    return document;
}

void OVI_DestroyXmlReader(ovXmlReader* reader) {
    if (!reader) return;
    free(reader->document_name);
    free(reader->document);
    free(reader);
}

bool OVI_XmlLoadFromFile(ovXmlReader* reader, const char* name) {
    if (!reader || !name || !name[0]) return false;
    ReplaceDocument(reader, name);
    ovFileHandle* file = ov->OpenFile(name, "rb");
    if (!file) return false;
    int32_t size = file->size;
    uint8_t* data = size >= 0 ? static_cast<uint8_t*>(malloc(static_cast<size_t>(size) + 1)) : nullptr;
    if (!data) {
        ov->CloseFile(file);
        return false;
    }
    int32_t got = 0;
    while (got < size) {
        int32_t read = ov->ReadFile(data + got, size - got, file);
        if (read <= 0) break;
        got += read;
    }
    ov->CloseFile(file);
    size = got;

    if (OVI_IsScrambledContainer(data, static_cast<size_t>(size))) {
        uint8_t* plain = static_cast<uint8_t*>(malloc(static_cast<size_t>(size) + 1));
        size_t plain_size = 0;
        if (!plain || !OVI_Descramble(data, static_cast<size_t>(size), plain, &plain_size)) {
            free(plain);
            free(data);
            return false;
        }
        free(data);
        data = plain;
        size = static_cast<int32_t>(plain_size);
    }
    data[size] = 0;
    reader->document = reinterpret_cast<char*>(data);
    reader->size = size;
    return CheckDeclaration(reader);
}

bool OVI_XmlLoadFromMemory(ovXmlReader* reader, const char* text, int32_t length) {
    if (!reader || !text || length < 4) return false;
    ReplaceDocument(reader, "FromMem");
    char* copy = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (!copy) return false;
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    reader->document = copy;
    reader->size = length;
    return CheckDeclaration(reader);
}

const ovXmlBlock* OVI_XmlReadBlock(ovXmlReader* reader) {
    if (!reader || !reader->document || !reader->ready || reader->position >= reader->size) return nullptr;
    ovXmlBlock& block = reader->block;
    block.name = nullptr;
    block.attribute_count = 0;
    block.closing = false;
    block.end_tag = false;
    if (ReadPlainTag(reader)) return &block;
    if (!NextToken(reader)) return nullptr;

    char* token = reader->token;
    if (reader->token_is_text || token[0] != '<' || token[1] == '!') {
        block.attribute_names[0] = "DATA";
        block.attribute_values[0] = token;
        block.attribute_name_lengths[0] = 4;
        // The text ends at its first 0 byte, if the document holds one.
        const void* zero = memchr(token, '\0', static_cast<size_t>(reader->token_length));
        block.attribute_value_lengths[0] =
            zero ? static_cast<int32_t>(static_cast<const char*>(zero) - token) : reader->token_length;
        block.attribute_count = 1;
        return &block;
    }
    return ReadTag(reader);
}

int32_t OVI_XmlUnescapeValue(char* value) {
    char* special = strpbrk(value, "\\&");
    if (!special) return static_cast<int32_t>(strlen(value));
    if (strchr(special, '\\')) {
        char* read = special;
        char* write = special;
        while (*read) {
            if (*read != '\\') {
                *write++ = *read++;
                continue;
            }
            char escaped = read[1];
            if (!escaped) break;  // a lone backslash at the very end is removed
            read += 2;
            switch (escaped) {
                case 'n': *write++ = '\n'; break;
                case 'r': *write++ = '\r'; break;
                case 't': *write++ = '\t'; break;
                case '"': *write++ = '"'; break;
                case '\\': *write++ = '\\'; break;
                default: break;  // unknown escapes vanish with their backslash
            }
        }
        *write = '\0';
    }
    return ReplaceEntities(value, static_cast<int32_t>(strlen(value)));
}

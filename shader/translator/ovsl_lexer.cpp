/*
 * Turns one OVSL source text into tokens and formats the translator's error and warning lines.
 * OVI_OvslLexerStart fixes the readable range of the text. Each OVI_OvslLexerNext call skips white
 * space and comments, then passes the first character to the number, identifier/keyword or
 * punctuation reader. These readers consume characters through Read and give back one character of
 * lookahead with Unread. Lexing errors go into the caller's ovslMessages without stopping the
 * token stream.
 */
#include "shader/translator/ovsl_lexer.h"

#include <cstdio>
#include <cstring>

// Appends one "Error (line:column): message" line and counts it; the 48-byte prefix buffer holds
// the label plus two ints of any size.
void OVI_OvslError(ovslMessages* messages, int line, int column, const char* message) {
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "Error (%i:%i): ", line, column);
    messages->text += prefix;
    messages->text += message;
    messages->text += '\n';
    messages->errors++;
}

void OVI_OvslWarning(ovslMessages* messages, int line, int column, const char* message) {
    char prefix[48];
    std::snprintf(prefix, sizeof prefix, "Warning (%i:%i): ", line, column);
    messages->text += prefix;
    messages->text += message;
    messages->text += '\n';
    messages->warnings++;
}

void OVI_OvslPlainError(ovslMessages* messages, const char* message) {
    messages->text += "Error: ";
    messages->text += message;
    messages->text += '\n';
    messages->errors++;
}

namespace {

// Pairs a spelling with the code the lexer returns for it; every reserved word shares
// OVSL_RESERVED, and "true" and "false" both give OVSL_BOOL_CONSTANT.
struct ovslKeyword {
    const char* spelling;
    int code;
};

// Sorted by spelling for the binary search.
const ovslKeyword kKeywords[] = {
    {"bool", OVSL_BOOL},         {"bool2", OVSL_RESERVED},     {"bool3", OVSL_RESERVED},
    {"bool4", OVSL_RESERVED},    {"break", OVSL_BREAK},        {"const", OVSL_CONST},
    {"continue", OVSL_CONTINUE}, {"discard", OVSL_DISCARD},    {"do", OVSL_DO},
    {"else", OVSL_ELSE},         {"false", OVSL_BOOL_CONSTANT}, {"float", OVSL_FLOAT},
    {"float2", OVSL_FLOAT2},     {"float2x2", OVSL_FLOAT2X2},  {"float3", OVSL_FLOAT3},
    {"float3x3", OVSL_FLOAT3X3}, {"float4", OVSL_FLOAT4},      {"float4x4", OVSL_FLOAT4X4},
    {"for", OVSL_FOR},           {"if", OVSL_IF},              {"in", OVSL_IN},
    {"inout", OVSL_INOUT},       {"int", OVSL_INT},            {"int2", OVSL_RESERVED},
    {"int3", OVSL_RESERVED},     {"int4", OVSL_RESERVED},      {"out", OVSL_OUT},
    {"return", OVSL_RETURN},     {"true", OVSL_BOOL_CONSTANT}, {"uint", OVSL_RESERVED},
    {"uint2", OVSL_RESERVED},    {"uint3", OVSL_RESERVED},     {"uint4", OVSL_RESERVED},
    {"void", OVSL_VOID},         {"while", OVSL_WHILE},
};

// Binary search in strcmp order. It returns 0 for a non-keyword, which cannot clash because real
// codes start at 258. For "float3" among the 35 entries: middle 17 "float4x4" is greater, so high
// = 16; middle 8 "do" is smaller, so low = 9; middle 12 "float2" is smaller, so low = 13; middle
// 14 is "float3".
int KeywordCode(const char* text) {
    int low = 0, high = int(sizeof kKeywords / sizeof kKeywords[0]) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = std::strcmp(text, kKeywords[middle].spelling);
        if (order == 0) return kKeywords[middle].code;
        if (order < 0) high = middle - 1; else low = middle + 1;
    }
    return 0;
}

// Reads one character (0 at the end of input) and advances the position.
int Read(ovslLexer* lexer) {
    lexer->previousLine = lexer->line;
    lexer->previousColumn = lexer->column;
    if (lexer->position >= lexer->end) return 0;
    int c = (unsigned char)lexer->text[lexer->position++];
    if (c == '\n') {
        lexer->line++;
        lexer->column = 1;
    } else {
        lexer->column++;
    }
    return c;
}

// Pushes back the character just read (nothing to do for the end of input).
void Unread(ovslLexer* lexer, int c) {
    // A 0 means Read stopped without advancing, so there is nothing to step back over. Only the
    // latest Read can be undone, because only one previous position is kept.
    if (c == 0) return;
    lexer->position--;
    lexer->line = lexer->previousLine;
    lexer->column = lexer->previousColumn;
}

// Appends a character to the token text; text beyond the record's capacity is counted but not
// stored.
void Append(ovslToken* token, int c) {
    // A length above OVSL_TOKEN_TEXT_MAX is how OVI_OvslLexerNext detects the cut; the caller
    // writes the terminating NUL.
    if (token->length < OVSL_TOKEN_TEXT_MAX) token->text[token->length] = char(c);
    token->length++;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Reads the rest of a floating-point literal from its fraction ('.' already in the text) or its
// exponent (c is 'e' or 'E').
int ReadFloatRest(ovslLexer* lexer, ovslToken* token, int c, ovslMessages* messages) {
    // Fraction digits are optional. For "2.f", ReadNumber stores '2', this stores '.' and finds no
    // digits, and the 'f' is appended below.
    if (c == '.') {
        Append(token, c);
        c = Read(lexer);
        while (IsDigit(c)) {
            Append(token, c);
            c = Read(lexer);
        }
    }
    if (c == 'e' || c == 'E') {
        Append(token, c);
        c = Read(lexer);
        if (c == '+' || c == '-') {
            Append(token, c);
            c = Read(lexer);
        }
        // A missing exponent digit is reported at the literal's start, and the literal ends as
        // read so far; "1.5e+x" gives "1.5e+", with 'x' pushed back.
        if (!IsDigit(c)) {
            OVI_OvslError(messages, token->line, token->column,
                          "Unexpected character in floating point literal.");
            Unread(lexer, c);
            return OVSL_FLOAT_CONSTANT;
        }
        while (IsDigit(c)) {
            Append(token, c);
            c = Read(lexer);
        }
    }
    if (c == 'f' || c == 'F') {
        Append(token, c);
    } else {
        Unread(lexer, c);
    }
    return OVSL_FLOAT_CONSTANT;
}

// A '.' goes straight to the fraction, because the caller already saw a digit after it. A digit
// from 1 to 9 starts a decimal literal, and 0 starts a hexadecimal, octal or floating-point one.
int ReadNumber(ovslLexer* lexer, ovslToken* token, int c, ovslMessages* messages) {
    if (c == '.') return ReadFloatRest(lexer, token, c, messages);
    Append(token, c);
    if (c != '0') {
        c = Read(lexer);
        while (IsDigit(c)) {
            Append(token, c);
            c = Read(lexer);
        }
        if (c == '.' || c == 'e' || c == 'E') return ReadFloatRest(lexer, token, c, messages);
        Unread(lexer, c);
        return OVSL_INT_CONSTANT;
    }
    c = Read(lexer);
    if (c == 'x' || c == 'X') {
        Append(token, c);
        c = Read(lexer);
        while (IsHexDigit(c)) {
            Append(token, c);
            c = Read(lexer);
        }
        Unread(lexer, c);
        return OVSL_INT_CONSTANT;
    }
    // Octal; decimal digits 8 and 9 are taken into the literal so that 09.5 stays a float.
    bool badDigit = false;
    while (IsDigit(c)) {
        // The bad digit is only remembered here. If a '.' or an exponent follows, the literal is a
        // float and no octal error is given; "09" alone is reported.
        if (c >= '8') badDigit = true;
        Append(token, c);
        c = Read(lexer);
    }
    if (c == '.' || c == 'e' || c == 'E') return ReadFloatRest(lexer, token, c, messages);
    Unread(lexer, c);
    if (badDigit)
        OVI_OvslError(messages, token->line, token->column, "Unexpected digit in octal literal.");
    return OVSL_INT_CONSTANT;
}

// Tries a two-character operator by reading one character ahead. When none matches, that character
// is pushed back and c alone is mapped. A lone '&' or '|', and any unknown character, come back as
// their own byte value, with that character as the token text.
int ReadPunctuation(ovslLexer* lexer, ovslToken* token, int c) {
    Append(token, c);
    int next = Read(lexer);
    int pair = 0;
    switch (c) {
    case '!': if (next == '=') pair = OVSL_NOT_EQUAL_OP; break;
    case '&': if (next == '&') pair = OVSL_LOGICAL_AND_OP; break;
    case '*': if (next == '=') pair = OVSL_MULTIPLY_ASSIGN; break;
    case '+': pair = next == '+' ? OVSL_INCREMENT_OP : next == '=' ? OVSL_ADD_ASSIGN : 0; break;
    case '-': pair = next == '-' ? OVSL_DECREMENT_OP : next == '=' ? OVSL_SUBTRACT_ASSIGN : 0; break;
    case '/': if (next == '=') pair = OVSL_DIVIDE_ASSIGN; break;
    case '<': if (next == '=') pair = OVSL_LESS_OR_EQUAL_OP; break;
    case '=': if (next == '=') pair = OVSL_EQUALS_OP; break;
    case '>': if (next == '=') pair = OVSL_GREATER_OR_EQUAL_OP; break;
    case '|': if (next == '|') pair = OVSL_LOGICAL_OR_OP; break;
    default: break;
    }
    if (pair) {
        Append(token, next);
        return pair;
    }
    Unread(lexer, next);
    switch (c) {
    case '*': return OVSL_ASTERISK;
    case ':': return OVSL_COLON;
    case ',': return OVSL_COMMA;
    case '-': return OVSL_DASH;
    case '=': return OVSL_EQUALS;
    case '!': return OVSL_EXCLAMATION;
    case '.': return OVSL_PERIOD;
    case '+': return OVSL_PLUS;
    case '?': return OVSL_QUESTION;
    case ';': return OVSL_SEMICOLON;
    case '/': return OVSL_SLASH;
    case '{': return OVSL_LEFT_BRACE;
    case '[': return OVSL_LEFT_BRACKET;
    case '(': return OVSL_LEFT_PARENTHESIS;
    case '}': return OVSL_RIGHT_BRACE;
    case ']': return OVSL_RIGHT_BRACKET;
    case ')': return OVSL_RIGHT_PARENTHESIS;
    case '<': return OVSL_LEFT_CHEVRON;
    case '>': return OVSL_RIGHT_CHEVRON;
    default: return c;  // no token: the parser rejects it
    }
}

}  // namespace

void OVI_OvslLexerStart(ovslLexer* lexer, const char* text) {
    int length = int(std::strlen(text));
    lexer->text = text;
    lexer->end = length > 0 ? length - 1 : 0;
    int lastLineFeed = 0;
    for (int i = 0; i < length && (unsigned char)text[i] <= ' '; ++i)
        if (text[i] == '\n') lastLineFeed = i;
    lexer->position = lastLineFeed + 1 < lexer->end ? lastLineFeed + 1 : lexer->end;
    lexer->line = lexer->previousLine = 1;
    lexer->column = lexer->previousColumn = 1;
}

int OVI_OvslLexerNext(ovslLexer* lexer, ovslToken* token, ovslMessages* messages) {
    // Each pass starts a fresh token at the current position, so after comments or white space the
    // token's line and column are those of its own first character.
    for (;;) {
        token->line = lexer->line;
        token->column = lexer->column;
        token->length = 0;
        token->node = -1;
        int c = Read(lexer);
        if (c == '/') {
            int next = Read(lexer);
            if (next == '*') {
                // Block comment; an unterminated one ends at the end of input.
                int previous = 0;
                for (;;) {
                    int d = Read(lexer);
                    if (d == 0 || (previous == '*' && d == '/')) break;
                    previous = d;
                }
                continue;
            }
            if (next == '/') {
                int d;
                do d = Read(lexer); while (d != '\n' && d != 0);
                continue;
            }
            // A lone '/' is division: the peeked character goes back, and c stays '/' for the
            // punctuation reader.
            Unread(lexer, next);
        }
        // Only these four bytes are white space; other control bytes reach ReadPunctuation and
        // come back as their own codes.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        int code;
        if (c == 0) {
            code = 0;
        } else if (IsDigit(c) || (c == '.' && lexer->position < lexer->end &&
                                   IsDigit((unsigned char)lexer->text[lexer->position]))) {
            // A '.' starts a number only when a digit follows it directly. That digit is peeked in
            // the text without Read and only before end, so ".5" is a float and ".x" is a period.
            code = ReadNumber(lexer, token, c, messages);
        } else if (IsLetter(c)) {
            while (IsLetter(c) || IsDigit(c)) {
                Append(token, c);
                c = Read(lexer);
            }
            Unread(lexer, c);
            // The keyword lookup needs a NUL, which goes at the cut length for an over-long name;
            // no keyword is that long, so such a name never matches.
            token->text[token->length < OVSL_TOKEN_TEXT_MAX ? token->length : OVSL_TOKEN_TEXT_MAX] = 0;
            code = KeywordCode(token->text);
            if (code == 0) code = OVSL_IDENTIFIER;
        } else {
            code = ReadPunctuation(lexer, token, c);
        }
        if (token->length > OVSL_TOKEN_TEXT_MAX) {
            // A longer name would silently merge with another one sharing its first 63 characters.
            OVI_OvslError(messages, token->line, token->column,
                          "Token is longer than 63 characters.");
            token->length = OVSL_TOKEN_TEXT_MAX;
        }
        token->text[token->length] = 0;
        token->code = code;
        return code;
    }
}

// Codes from OVSL_BOOL to OVSL_RESERVED index kNames in enum order. 0 names the end of input, and
// any other code is shown as a quoted character, so 38 gives "'&'".
std::string OVI_OvslTokenName(int code) {
    static const char* const kNames[] = {
        "OVSL_BOOL", "OVSL_FLOAT", "OVSL_FLOAT2", "OVSL_FLOAT2X2", "OVSL_FLOAT3", "OVSL_FLOAT3X3",
        "OVSL_FLOAT4", "OVSL_FLOAT4X4", "OVSL_INT", "OVSL_VOID", "OVSL_BREAK", "OVSL_CONST",
        "OVSL_CONTINUE", "OVSL_DISCARD", "OVSL_DO", "OVSL_ELSE", "OVSL_FOR", "OVSL_IF", "OVSL_IN",
        "OVSL_INOUT", "OVSL_OUT", "OVSL_RETURN", "OVSL_WHILE", "OVSL_BOOL_CONSTANT",
        "OVSL_FLOAT_CONSTANT", "OVSL_IDENTIFIER", "OVSL_INT_CONSTANT", "OVSL_DECREMENT_OP",
        "OVSL_INCREMENT_OP", "OVSL_GREATER_OR_EQUAL_OP", "OVSL_LESS_OR_EQUAL_OP", "OVSL_EQUALS_OP",
        "OVSL_NOT_EQUAL_OP", "OVSL_LOGICAL_AND_OP", "OVSL_LOGICAL_OR_OP", "OVSL_ADD_ASSIGN",
        "OVSL_DIVIDE_ASSIGN", "OVSL_MULTIPLY_ASSIGN", "OVSL_SUBTRACT_ASSIGN", "OVSL_ASTERISK",
        "OVSL_COLON", "OVSL_COMMA", "OVSL_DASH", "OVSL_EQUALS", "OVSL_EXCLAMATION", "OVSL_PERIOD",
        "OVSL_PLUS", "OVSL_QUESTION", "OVSL_SEMICOLON", "OVSL_SLASH", "OVSL_LEFT_BRACE",
        "OVSL_LEFT_BRACKET", "OVSL_LEFT_PARENTHESIS", "OVSL_RIGHT_BRACE", "OVSL_RIGHT_BRACKET",
        "OVSL_RIGHT_PARENTHESIS", "OVSL_LEFT_CHEVRON", "OVSL_RIGHT_CHEVRON", "OVSL_RESERVED",
    };
    if (code == 0) return "end of input";
    if (code >= OVSL_BOOL && code <= OVSL_RESERVED) return kNames[code - OVSL_BOOL];
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "'%c'", code);
    return buffer;
}

// The OVSL lexer: cuts one source text into tokens with their start positions.
#pragma once

#include <string>

// Token codes, in the order of the parser tables (258 upward). Characters that are no token are
// passed through as their own code (1..255) and make the parse fail; 0 is the end of input.
enum {
    OVSL_BOOL = 258, OVSL_FLOAT, OVSL_FLOAT2, OVSL_FLOAT2X2, OVSL_FLOAT3, OVSL_FLOAT3X3, OVSL_FLOAT4,
    OVSL_FLOAT4X4, OVSL_INT, OVSL_VOID, OVSL_BREAK, OVSL_CONST, OVSL_CONTINUE, OVSL_DISCARD, OVSL_DO,
    OVSL_ELSE, OVSL_FOR, OVSL_IF, OVSL_IN, OVSL_INOUT, OVSL_OUT, OVSL_RETURN, OVSL_WHILE,
    OVSL_BOOL_CONSTANT, OVSL_FLOAT_CONSTANT, OVSL_IDENTIFIER, OVSL_INT_CONSTANT, OVSL_DECREMENT_OP,
    OVSL_INCREMENT_OP, OVSL_GREATER_OR_EQUAL_OP, OVSL_LESS_OR_EQUAL_OP, OVSL_EQUALS_OP,
    OVSL_NOT_EQUAL_OP, OVSL_LOGICAL_AND_OP, OVSL_LOGICAL_OR_OP, OVSL_ADD_ASSIGN, OVSL_DIVIDE_ASSIGN,
    OVSL_MULTIPLY_ASSIGN, OVSL_SUBTRACT_ASSIGN, OVSL_ASTERISK, OVSL_COLON, OVSL_COMMA, OVSL_DASH,
    OVSL_EQUALS, OVSL_EXCLAMATION, OVSL_PERIOD, OVSL_PLUS, OVSL_QUESTION, OVSL_SEMICOLON, OVSL_SLASH,
    OVSL_LEFT_BRACE, OVSL_LEFT_BRACKET, OVSL_LEFT_PARENTHESIS, OVSL_RIGHT_BRACE, OVSL_RIGHT_BRACKET,
    OVSL_RIGHT_PARENTHESIS, OVSL_LEFT_CHEVRON, OVSL_RIGHT_CHEVRON, OVSL_RESERVED,
};

enum { OVSL_TOKEN_TEXT_MAX = 63 };

// Token value record; also the element of the parser's value stack (node: the syntax-tree node of
// a nonterminal).
struct ovslToken {
    int code;
    int column;
    int line;
    int length;
    char text[OVSL_TOKEN_TEXT_MAX + 1];
    int node;
};

// The message buffer of one translation.
struct ovslMessages {
    std::string text;
    int errors = 0;
    int warnings = 0;
};
void OVI_OvslError(ovslMessages* messages, int line, int column, const char* message);
void OVI_OvslWarning(ovslMessages* messages, int line, int column, const char* message);
void OVI_OvslPlainError(ovslMessages* messages, const char* message);

struct ovslLexer {
    const char* text = "";
    int position = 0;
    int end = 0;  // the last character of the text is never read
    int line = 1;
    int column = 1;
    int previousLine = 1;
    int previousColumn = 1;
};

// Points the lexer at a NUL-terminated text: reading starts after the last line feed of the
// leading white space (at the second character when there is none) and stops before the text's
// last character, which is expected to be the line break that ends an XML text content.
void OVI_OvslLexerStart(ovslLexer* lexer, const char* text);
// Reads the next token into *token and returns its code (0 at the end of input).
int OVI_OvslLexerNext(ovslLexer* lexer, ovslToken* token, ovslMessages* messages);
// Name of a token code for messages and tests ("OVSL_FLOAT2", "'&'", "end of input").
std::string OVI_OvslTokenName(int code);

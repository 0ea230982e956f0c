// The OVSL lexer: tokens and their texts, positions, the source edges and the lexical messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shader/translator/ovsl_lexer.h"

namespace {

// Runs the OVSL lexer over small sources and checks the token codes, token texts, (line, column)
// positions and lexical messages it produces. Lex calls OVI_OvslLexerStart once, then calls
// OVI_OvslLexerNext repeatedly until it returns 0. Each token is recorded into the parallel
// vectors of Lexed, and every message goes into the one ovslMessages that all calls share. Most
// cases wrap their source in line feeds, because the lexer starts reading after the last leading
// line feed and does not read the final character, as SourceEdges shows.
struct Lexed {
    std::vector<int> codes;
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> positions;  // (line, column)
    ovslMessages messages;
};

Lexed Lex(const std::string& text) {
    Lexed out;
    ovslLexer lexer;
    OVI_OvslLexerStart(&lexer, text.c_str());
    ovslToken token;
    // The guard stops the loop after 1000 tokens, so a lexer that never reports the end of input
    // ends the test instead of hanging it.
    for (int guard = 0; guard < 1000; ++guard) {
        int code = OVI_OvslLexerNext(&lexer, &token, &out.messages);
        // Code 0 is the end of input; it is not recorded, so an empty source gives empty vectors.
        if (code == 0) break;
        out.codes.push_back(code);
        // token.text is copied into a std::string on each step because the same token object is
        // reused by the next call.
        out.texts.push_back(token.text);
        out.positions.push_back({token.line, token.column});
    }
    return out;
}

struct TokenCase {
    const char* source;                 // a line feed is added before and after
    std::vector<int> codes;
    // Cases whose texts do not matter, such as reserved words and operators, leave this empty.
    std::vector<std::string> texts;     // empty: not checked
    const char* message;                // expected message text, "" for none
};

TEST(OvslLexer, TokensTextsAndMessages) {
    // The table shows several rules. "08" is an int constant with an octal error, but "08.0" and
    // "017.5" are valid floats. Single-character operators such as '&' come back as their own
    // character code. "<<" becomes two chevron tokens. "a+++b" takes "++" first and then "+". A
    // comment that is never closed ends the input with no message.
    const TokenCase cases[] = {
        {"float4 x;", {OVSL_FLOAT4, OVSL_IDENTIFIER, OVSL_SEMICOLON}, {"float4", "x", ";"}, ""},
        {"a/**/b", {OVSL_IDENTIFIER, OVSL_IDENTIFIER}, {"a", "b"}, ""},
        {"a/* x *//* y */b", {OVSL_IDENTIFIER, OVSL_IDENTIFIER}, {"a", "b"}, ""},
        {"a // rest of line", {OVSL_IDENTIFIER}, {"a"}, ""},
        {"1e", {OVSL_FLOAT_CONSTANT}, {"1e"},
         "Error (1:1): Unexpected character in floating point literal.\n"},
        {"08", {OVSL_INT_CONSTANT}, {"08"}, "Error (1:1): Unexpected digit in octal literal.\n"},
        {"08.0", {OVSL_FLOAT_CONSTANT}, {"08.0"}, ""},
        {"017.5", {OVSL_FLOAT_CONSTANT}, {"017.5"}, ""},
        {"0", {OVSL_INT_CONSTANT}, {"0"}, ""},
        {"0x1F", {OVSL_INT_CONSTANT}, {"0x1F"}, ""},
        {"2.5f", {OVSL_FLOAT_CONSTANT}, {"2.5f"}, ""},
        {".5", {OVSL_FLOAT_CONSTANT}, {".5"}, ""},
        {"1.5e-3F", {OVSL_FLOAT_CONSTANT}, {"1.5e-3F"}, ""},
        {"a.b", {OVSL_IDENTIFIER, OVSL_PERIOD, OVSL_IDENTIFIER}, {"a", ".", "b"}, ""},
        {"true false", {OVSL_BOOL_CONSTANT, OVSL_BOOL_CONSTANT}, {"true", "false"}, ""},
        {"uint int2 bool4", {OVSL_RESERVED, OVSL_RESERVED, OVSL_RESERVED}, {}, ""},
        {"Float", {OVSL_IDENTIFIER}, {"Float"}, ""},
        {"a & b", {OVSL_IDENTIFIER, '&', OVSL_IDENTIFIER}, {}, ""},
        {"a | b", {OVSL_IDENTIFIER, '|', OVSL_IDENTIFIER}, {}, ""},
        {"% ^ ~", {'%', '^', '~'}, {}, ""},
        {"!= && *= ++ += -- -= /= <= == >= ||",
         {OVSL_NOT_EQUAL_OP, OVSL_LOGICAL_AND_OP, OVSL_MULTIPLY_ASSIGN, OVSL_INCREMENT_OP,
          OVSL_ADD_ASSIGN, OVSL_DECREMENT_OP, OVSL_SUBTRACT_ASSIGN, OVSL_DIVIDE_ASSIGN,
          OVSL_LESS_OR_EQUAL_OP, OVSL_EQUALS_OP, OVSL_GREATER_OR_EQUAL_OP, OVSL_LOGICAL_OR_OP},
         {}, ""},
        {"<<", {OVSL_LEFT_CHEVRON, OVSL_LEFT_CHEVRON}, {}, ""},
        {"a+++b", {OVSL_IDENTIFIER, OVSL_INCREMENT_OP, OVSL_PLUS, OVSL_IDENTIFIER}, {}, ""},
        {"x /* never closed", {OVSL_IDENTIFIER}, {"x"}, ""},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.source);
        // The case shows the source without these line feeds.
        Lexed lexed = Lex(std::string("\n") + c.source + "\n");
        EXPECT_EQ(lexed.codes, c.codes);
        if (!c.texts.empty()) {
            EXPECT_EQ(lexed.texts, c.texts);
        }
        EXPECT_EQ(lexed.messages.text, c.message);
    }
}

TEST(OvslLexer, TokenCodesFollowTheTable) {
    // These checks fix a few numeric token codes, so a reordered or renumbered token enumeration
    // fails here. Codes from 258 upward leave the lower values free for single-character tokens.
    EXPECT_EQ(OVSL_BOOL, 258);
    EXPECT_EQ(OVSL_WHILE, 280);
    EXPECT_EQ(OVSL_INT_CONSTANT, 284);
    EXPECT_EQ(OVSL_ASTERISK, 297);
    EXPECT_EQ(OVSL_RESERVED, 316);
    EXPECT_EQ(OVI_OvslTokenName(OVSL_FLOAT2X2), "OVSL_FLOAT2X2");
}

TEST(OvslLexer, SourceEdges) {
    // Reading starts after the last line feed of the leading white space, on line 1.
    Lexed lexed = Lex("\n\t \n  float4 x;\n");
    ASSERT_EQ(lexed.codes.size(), 3u);
    EXPECT_EQ(lexed.positions[0], std::make_pair(1, 3));
    // Without a leading line feed the first character is lost.
    lexed = Lex("float4 x;\n");
    EXPECT_EQ(lexed.texts[0], "loat4");
    // The last character is never read: here it is the semicolon.
    lexed = Lex("\nx;");
    EXPECT_EQ(lexed.codes, std::vector<int>{OVSL_IDENTIFIER});
    // Texts of length 0 and 1 (and white space only) give the end of input at once.
    for (const char* text : {"", "x", "\n", " \n ", "\n\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Lex(text).codes.empty());
    }
}

TEST(OvslLexer, PositionsCountLinesAndColumns) {
    Lexed lexed = Lex("\nfloat a;\n\tb = 1.0;\n/* two\nlines */ c\n");
    std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 7}, {1, 8}, {2, 2}, {2, 4},
                                                 {2, 6}, {2, 9}, {4, 10}};
    EXPECT_EQ(lexed.positions, expected);
}

TEST(OvslLexer, LongTokensAreBoundedAndReported) {
    // A 100-character identifier is cut to its first 63 characters. It is still returned as one
    // token, and exactly one error is added.
    std::string name(100, 'a');
    Lexed lexed = Lex("\n" + name + "\n");
    ASSERT_EQ(lexed.codes.size(), 1u);
    EXPECT_EQ(lexed.texts[0], std::string(63, 'a'));
    EXPECT_EQ(lexed.messages.errors, 1);
    EXPECT_NE(lexed.messages.text.find("longer than 63"), std::string::npos);
    // Exactly 63 characters fit.
    EXPECT_EQ(Lex("\n" + std::string(63, 'b') + "\n").messages.errors, 0);
}

}  // namespace

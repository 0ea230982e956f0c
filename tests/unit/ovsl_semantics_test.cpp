// OVSL semantic analysis and parsing: syntax errors with positions, type checking of operators,
// constructors, selections and built-ins, declarations, and robustness limits.
#include <gtest/gtest.h>

#include <string>

#include "ovsl_test_support.h"

namespace {

// Runs whole OVSL sources through OvslTranslate and the translator entry points. It checks the
// exact message text, the error count and, for failures, that no target text is produced.
// CheckCase pairs a source, or the statements of a pixel-stage main, with the messages expected in
// order. The tests cover type checking, syntax errors, function declarations, stage-specific
// predefined names, the choice of source for a target, nesting limits, and reuse of one
// translator.
struct CheckCase {
    const char* body;      // statements inside a pixel-stage main()
    const char* messages;  // the exact message text ("" when the code is accepted)
};

// Each case's statements start on line 3, column 2 (after "void main()\n{\n\t").
TEST(OvslSemantics, TypeChecksInsideMain) {
    // Column example: in "float4 c = input.colour;" the code starts at column 2, so "input" is at
    // column 13 and the reported 18 is the period. A declaration whose initializer does not fit is
    // reported at the declared name, column 9. The cases show that conversion is one-sided: "v -
    // 1.0" and "input.color * m" are accepted, but "1.0 - v" and "m * input.color" are refused.
    // Unary '+' is refused on float but accepted on int. A float index gives two errors, one for
    // '[]' and one for the assignment that uses its result.
    const CheckCase cases[] = {
        {"output.color = input.color;", ""},
        {"float4 c = input.colour;", "Error (3:18): 'input' has no member 'colour'.\n"},
        {"float3 c = input.color.rgb;", ""},
        {"float2 c = input.color.rgb;", "Error (3:9): No operator '=' matches these operands.\n"},
        {"float c = input.color.xy.x;", "Error (3:26): Consecutive component selections are not allowed.\n"},
        {"float2 c = input.color.xg;", "Error (3:24): Invalid component selection 'xg' used.\n"},
        {"float4 c = input.color.xyzwx;", "Error (3:24): Invalid component selection 'xyzwx' used.\n"},
        {"float c = nothing.x;", "Error (3:12): Undeclared identifier 'nothing' used.\n"},
        {"float m = max(1, 2.0);", ""},
        {"float m = max(float2(1.0), 2.0);",
         "Error (3:12): No instance of overloaded function 'max' matches the argument list.\n"},
        {"float m = maximum(1.0);", "Error (3:12): Function 'maximum' has not been declared.\n"},
        {"float3 v = float3(1.0); float3 w = 1.0 - v;",
         "Error (3:41): No operator '-' matches these operands.\n"},
        {"float3 v = float3(1.0); float3 w = v - 1.0;", ""},
        {"float f = +1.0;", "Error (3:12): No operator '+' matches these operands.\n"},
        {"int i = +1;", ""},
        {"float4x4 m; float4 v = m * input.color;",
         "Error (3:27): No operator '*' matches these operands.\n"},
        {"float4x4 m; float4 v = input.color * m;", ""},
        {"float a[3]; a[1] = 2.0; float b = a[2] * 2.0;", ""},
        {"float a[3]; float b = a * 2.0;", "Error (3:26): No operator '*' matches these operands.\n"},
        {"float a[3]; a[1.0] = 2.0;",
         "Error (3:15): No operator '[]' matches these operands.\n"
         "Error (3:21): No operator '=' matches these operands.\n"},
        {"float2 v = float2(1.0, 2.0); float f = v[-1];",
         "Error (3:43): Size or index can not be negative.\n"},
        {"int n = 3; float a[n];", "Error (3:21): Expression is not an integral constant expression.\n"},
        {"float a[0x4]; a[3] = 1.0;", ""},
        {"float a[99999999999999999999];", "Error (3:10): Size is too large.\n"},
        {"bool b = 1.0 < 2;", ""},
        {"bool b = true && 1;", "Error (3:16): No operator '&&' matches these operands.\n"},
        {"float f = true ? 1 : 2.0;", ""},
        {"float2 f = float2(float3(1.0));", ""},
        {"float4 t = sampleTexture(texture.diffuse, input.texture_coordinate);", ""},
        {"float4 t = sampleTexture(texture.normal, input.texture_coordinate);",
         "Error (3:34): 'texture' has no member 'normal'.\n"
         "Error (3:13): No instance of overloaded function 'sampleTexture' matches the argument list.\n"},
        {"{ float x = 1.0; } float y = x;", "Error (3:27): No operator '=' matches these operands.\n"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.body);
        ovslResult result = OvslTranslate(std::string("\nvoid main()\n{\n\t") + c.body + "\n}\n");
        EXPECT_EQ(result.messages, c.messages);
        // A source is counted as accepted exactly when it produces no message, so warnings would
        // also break this check.
        EXPECT_EQ(result.errors == 0, std::string(c.messages).empty());
    }
}

TEST(OvslSemantics, SyntaxErrorsCarryLineAndColumn) {
    // These bodies are full sources, with their own leading line feed, rather than statements
    // inside main. The reserved word "uint" fails to parse at its own position, 1:1. A lexical
    // error such as "08" does not stop parsing, so it appears before the later syntax error.
    const CheckCase cases[] = {
        {"\nuint x;\n", "Error (1:1): syntax error\n"},
        {"\nfloat a;\nint2 b;\n", "Error (2:1): syntax error\n"},
        {"\nvoid main()\n{\n\tfloat a = 1.0 & 2.0;\n}\n", "Error (3:16): syntax error\n"},
        {"\nfloat a[-3];\n", "Error (1:9): syntax error\n"},
        {"\n", "Error (1:1): syntax error\n"},
        {"\nfloat a = 08;\nfloat b = @;\n",
         "Error (1:11): Unexpected digit in octal literal.\nError (2:11): syntax error\n"},
        // Semantic errors before a syntax error stay reported.
        {"\nfloat a = b;\nfloat c = ;\n",
         "Error (1:7): No operator '=' matches these operands.\nError (2:11): syntax error\n"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.body);
        ovslResult result = OvslTranslate(c.body);
        EXPECT_EQ(result.messages, c.messages);
        // Any syntax error leaves the target text empty, even when earlier lines were checked.
        EXPECT_TRUE(result.text.empty());
    }
}

TEST(OvslSemantics, FunctionDeclarations) {
    // Repeating a prototype or a definition with the same parameter types is an error, reported at
    // the second name. A prototype followed by its definition, and overloads that differ in
    // parameter type, are accepted. Names of built-in functions cannot be defined again.
    const CheckCase cases[] = {
        {"\nfloat dot(float a) { return a; }\n", "Error (1:7): Name 'dot' is used by a built-in function.\n"},
        {"\nfloat f(float a);\nfloat f(float a);\n", "Error (2:7): Function 'f' already has a declaration.\n"},
        {"\nfloat f(float a);\nfloat f(float a) { return a; }\nvoid main() { float x = f(1); }\n", ""},
        {"\nfloat f(float a) { return a; }\nfloat f(float b) { return b; }\n",
         "Error (2:7): Function 'f' already has a definition.\n"},
        {"\nfloat f(float a) { return a; }\nfloat f(float2 a) { return a.x; }\n"
         "void main() { float x = f(float2(1.0)); }\n", ""},
        {"\nvoid g(out float a, inout float b, in float c) { a = b + c; }\n", ""},
        {"\nfloat h(float a[2]) { return a[1]; }\n", ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(OvslTranslate(c.body).messages, c.messages);
    }
}

TEST(OvslSemantics, PredefinedNamesFollowTheStage) {
    // The vertex stage reads the vertex inputs and constants and has no textures.
    ovslResult vertex = OvslTranslate(
        "\nvoid main()\n{\n\toutput.position = input.position * world_view_proj;\n"
        "\tfloat4 t = sampleTexture(texture.diffuse, input.texture_coordinate);\n}\n",
        OVSL_TARGET_GLSL21, OVSL_STAGE_VERTEX);
    // "texture" is undeclared in the vertex stage, so its argument error at column 27 comes first.
    // The failed overload of the call that contains it, at column 13, follows.
    EXPECT_EQ(vertex.messages,
              "Error (4:27): Undeclared identifier 'texture' used.\n"
              "Error (4:13): No instance of overloaded function 'sampleTexture' matches the argument list.\n");
    // A missing source for the stage.
    ovslDefinition definition = OvslTestDefinition().definition;
    ovslResult result;
    // No source in the test definition matches the vertex stage for HLSL9. The call returns false,
    // and the message names both the stage and the target.
    EXPECT_FALSE(OVI_TranslateShader(definition, OVSL_TARGET_HLSL9, OVSL_STAGE_VERTEX, &result));
    EXPECT_EQ(result.messages, "Error: No vertex shader was found for target HLSL9.\n");
}

TEST(OvslSemantics, SourceChoicePrefersTheLastExplicitList) {
    ovslDefinition d;
    // Each source holds its text, its stage, a flag and a target mask. HLSL9 appears in both
    // explicit lists, and the later list wins, giving index 2. HLSL11 is only in index 1. PSSL is
    // in no list, so it falls back to entry 0, which has the flag set and mask 0. No vertex source
    // lists PSSL, so the result is -1.
    d.sources = {{"all", OVSL_STAGE_PIXEL, true, 0},
                 {"hlsl", OVSL_STAGE_PIXEL, false, OVSL_TARGET_HLSL9 | OVSL_TARGET_HLSL11},
                 {"hlsl9", OVSL_STAGE_PIXEL, false, OVSL_TARGET_HLSL9},
                 {"vertex", OVSL_STAGE_VERTEX, false, OVSL_TARGET_GLSL21}};
    EXPECT_EQ(OVI_ChooseShaderSource(d, OVSL_TARGET_HLSL9, OVSL_STAGE_PIXEL), 2);
    EXPECT_EQ(OVI_ChooseShaderSource(d, OVSL_TARGET_HLSL11, OVSL_STAGE_PIXEL), 1);
    EXPECT_EQ(OVI_ChooseShaderSource(d, OVSL_TARGET_PSSL, OVSL_STAGE_PIXEL), 0);
    EXPECT_EQ(OVI_ChooseShaderSource(d, OVSL_TARGET_PSSL, OVSL_STAGE_VERTEX), -1);
}

TEST(OvslSemantics, DeepNestingEndsWithAnErrorNotACrash) {
    // More than 10000 parser stack entries.
    std::string deep = "\nvoid main() { float x = " + std::string(12000, '(') + "1.0" +
                       std::string(12000, ')') + "; }\n";
    ovslResult result = OvslTranslate(deep);
    EXPECT_NE(result.messages.find("memory exhausted"), std::string::npos) << result.messages;
    std::string blocks = "\nvoid main() " + std::string(6000, '{') + std::string(6000, '}') + "\n";
    EXPECT_NE(OvslTranslate(blocks).messages.find("memory exhausted"), std::string::npos);
    // A long left-nested chain does not grow the parser stack but would make the tree deep.
    std::string chain = "\nvoid main() { float x = 1.0";
    // 5000 left-associative additions keep the parser stack short. The resulting tree is 5000
    // levels deep, so the depth check reports it instead.
    for (int i = 0; i < 5000; ++i) chain += " + 1.0";
    chain += "; }\n";
    result = OvslTranslate(chain);
    EXPECT_NE(result.messages.find("Nesting is too deep."), std::string::npos) << result.messages;
    // Moderate nesting is fine.
    std::string moderate = "\nvoid main() { float x = " + std::string(100, '(') + "1.0" +
                           std::string(100, ')') + "; }\n";
    EXPECT_EQ(OvslTranslate(moderate).messages, "");
}

TEST(OvslSemantics, TranslatorIsReusable) {
    // One translator is created for a target and used twice. It must be released with
    // OVI_DestroyShaderTranslator.
    ParserContext* translator = OVI_CreateShaderTranslator(OVSL_TARGET_HLSL9);
    ovslDefinition d = OvslTestDefinition().definition;
    d.sources = {{"\nfloat4 f() { return float4(1.0); }\nvoid main() { output.color = f(); }\n",
                  OVSL_STAGE_PIXEL, true, 0}};
    ovslResult first, second;
    EXPECT_TRUE(OVI_TranslateShaderStage(translator, d, OVSL_STAGE_PIXEL, &first));
    // The second run gives the same text and no messages. This shows that the function f declared
    // by the first run does not stay behind and cause an "already has a definition" error.
    EXPECT_TRUE(OVI_TranslateShaderStage(translator, d, OVSL_STAGE_PIXEL, &second));
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(second.messages, "");
    OVI_DestroyShaderTranslator(translator);
}

}  // namespace

// The translator object: semantic analysis of OVSL and the target-neutral part of the text output.
// The parser builds a small syntax tree for each external declaration; when the declaration is
// complete it is checked and printed at once, statement by statement, through the virtual
// operations that the GLSL and HLSL translators override.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shader/translator/ovsl_definition.h"
#include "shader/translator/ovsl_lexer.h"
#include "shader/translator/ovsl_translator.h"

// Node kinds. 1..10 are the expression-level kinds; the rest hold statements and lists.
enum {
    OVSL_NODE_RAW = 1,
    OVSL_NODE_BOOL_LITERAL = 2,
    OVSL_NODE_FLOAT_LITERAL = 3,
    OVSL_NODE_CALL = 4,
    OVSL_NODE_PROTOTYPE = 5,
    OVSL_NODE_IDENTIFIER = 6,
    OVSL_NODE_INT_LITERAL = 7,
    OVSL_NODE_KEYWORD = 8,
    OVSL_NODE_OPERATOR = 9,
    OVSL_NODE_DECLARATION = 10,
    OVSL_NODE_DECLARATOR = 20,      // name; a: array size, b: initialiser
    OVSL_NODE_PARAMETER,            // name (may be empty); a: array size
    OVSL_NODE_LIST,                 // a: first item, b: last item (items linked through next)
    OVSL_NODE_COMPOUND,             // a: list of statements or -1
    OVSL_NODE_DECLARATION_STATEMENT,  // a: declaration or prototype
    OVSL_NODE_EXPRESSION_STATEMENT,   // a: expression or -1
    OVSL_NODE_IF,                   // a: condition, b: then, c: else or -1
    OVSL_NODE_WHILE,                // a: condition (expression or declaration), b: body
    OVSL_NODE_DO,                   // a: body, b: condition
    OVSL_NODE_FOR,                  // a: init statement, b: condition or -1, c: step or -1, d: body
    OVSL_NODE_FUNCTION_DEFINITION,  // a: prototype, b: body
};

// Operator codes.
enum {
    OVSL_OP_ADD = 1, OVSL_OP_ASSIGN, OVSL_OP_ADD_ASSIGN, OVSL_OP_DIVIDE_ASSIGN,
    OVSL_OP_MULTIPLY_ASSIGN, OVSL_OP_SUBTRACT_ASSIGN, OVSL_OP_DIVIDE, OVSL_OP_EQUAL, OVSL_OP_SELECT,
    OVSL_OP_GREATER, OVSL_OP_GREATER_OR_EQUAL, OVSL_OP_PARENTHESES, OVSL_OP_LESS,
    OVSL_OP_LESS_OR_EQUAL, OVSL_OP_AND, OVSL_OP_NOT, OVSL_OP_OR, OVSL_OP_MULTIPLY, OVSL_OP_NOT_EQUAL,
    OVSL_OP_POST_DECREMENT, OVSL_OP_POST_INCREMENT, OVSL_OP_PRE_DECREMENT, OVSL_OP_PRE_INCREMENT,
    OVSL_OP_SUBSCRIPT, OVSL_OP_SUBTRACT, OVSL_OP_CONDITIONAL, OVSL_OP_ALTERNATIVES, OVSL_OP_NEGATE,
    OVSL_OP_PLUS,
    OVSL_OP_COUNT
};

// Qualifier bits.
enum { OVSL_QUALIFIER_CONST = 1, OVSL_QUALIFIER_IN = 2, OVSL_QUALIFIER_INOUT = 4, OVSL_QUALIFIER_OUT = 8 };

// Node flags.
enum {
    OVSL_FLAG_CONSTRUCTOR = 1,  // call through a type name (type holds the constructed type)
    OVSL_FLAG_DEFINITION = 2,   // prototype of a function definition
    OVSL_FLAG_COMPONENTS = 4,   // a component selection (swizzle)
    OVSL_FLAG_CAST = 8,         // printed as a cast: wrap it before a postfix operator
    OVSL_FLAG_NEW_SCOPE = 16,   // compound statement that opens its own scope
};

// Structure kinds of the predefined variables.
enum { OVSL_STRUCT_NONE = 0, OVSL_STRUCT_INPUT, OVSL_STRUCT_OUTPUT, OVSL_STRUCT_TEXTURE };

struct ovslNode {
    int kind;
    int op;
    int line, column;
    int a, b, c, d;
    int next;
    int depth;
    int type;        // resolved type of an expression, declared type of a declaration
    int arraySize;   // declared array size; for expressions: the value is a whole array
    int qualifiers;
    int flags;
    int structure;   // member selections: the structure the member belongs to
    int member;      // member selections: index of the member in its structure
    int endLine;     // compound statements: line of the closing brace
    int function;    // calls: user function index (>= 0) or built-in row (-2 - row); -1 none
    char text[OVSL_TOKEN_TEXT_MAX + 1];
};

struct ovslVariable {
    std::string name;
    int structure;  // OVSL_STRUCT_*
    int arraySize;
    int type;
};

struct ovslMember {
    std::string name;
    int type;
};

struct ovslParameter {
    int type;
    int qualifiers;
    int arraySize;
    std::string name;
};

struct ovslFunction {
    std::string name;
    int returnType;
    std::vector<ovslParameter> parameters;
    bool defined;
};

// The deepest tree the translator checks and prints; deeper nesting is refused so that the
// recursive printer stays within a small stack.
enum { OVSL_MAX_NESTING = 256 };

class ParserContext {
public:
    explicit ParserContext(int target);
    virtual ~ParserContext();                                     // slot 0: destroy
    virtual void OpenBlock(bool emit);                            // slot 1
    virtual void CloseBlock(bool emit);                           // slot 2
    virtual int TargetMask() const = 0;                           // slot 3
    virtual const char* TypeName(int type) const;                 // slot 4
    virtual const char* OperatorSpelling(int op) const;           // slot 5
    virtual std::string QualifierSpelling(int qualifiers) const;  // slot 6
    virtual void Finish();                                        // slot 7
    virtual bool Prepare();                                       // slot 8
    virtual const char* EmptyBlockText() const;                   // slot 9
    virtual std::string ExpressionText(int node);                 // slot 10
    virtual const char* BlockOpener() const;                      // slot 11
    virtual const char* BlockCloser() const;                      // slot 12

    int Target() const { return m_target; }
    bool Translate(const ovslDefinition& definition, int stage, int sourceIndex, ovslResult* result);

    // Used by the parser.
    int Lex(ovslToken* value);
    void ParseError(const char* message);
    int NewNode(int kind, const ovslToken& at);
    int NewNode(int kind, int line, int column);
    int Link(int node, int a, int b = -1, int c = -1, int d = -1);
    int NewList(int first);
    int Append(int list, int item);
    void SetText(int node, const char* text);
    bool TooDeep(int node);
    void ExternalDeclaration(int node);
    ovslNode& N(int node) { return m_nodes[node]; }

protected:
    // Output helpers for the targets.
    void Write(const std::string& text) { m_main += text; }
    void BeginLine(int sourceLine);
    void Error(int node, const std::string& message);
    void Warning(int node, const std::string& message);
    void PlainError(const std::string& message);
    static void ReplaceFirst(std::string* text, const char* placeholder, const std::string& with);
    const std::string& Printed(int node) const { return m_printed[size_t(node)]; }
    void SetPrinted(int node, const std::string& text) { m_printed[size_t(node)] = text; }
    // printf with up to two texts, for messages and target texts.
    static std::string Text(const char* format, const char* a, const char* b = "");
    std::string ArgumentText(int node, int expected);  // int argument shown as float when needed
    int ArgumentCount(int call) const;
    int Argument(int call, int index) const;
    int TextureNumber(const char* name) const;
    const ovslVertexOutput* VertexOutput(const char* name) const;
    bool AtOutermostScope() const { return m_scopeStarts.size() <= 1; }

    // State of the translation (see Translate).
    const ovslDefinition* m_definition = nullptr;
    int m_target;
    int m_stage = 0;
    int m_previousTarget = 0;
    std::vector<std::pair<std::string, std::string>> m_renames;
    std::string m_template;
    std::string m_main;
    std::string m_indent;
    ovslMessages m_messages;
    bool m_convertIntToFloat = false;  // targets without implicit int-to-float conversion
    int m_currentFunction = -1;        // user function whose body is being printed
    bool m_inEntryFunction = false;
    bool m_helpersUseInterface = false;  // input or output used outside the entry function
    int m_blockLine = 0;                 // source line of the brace OpenBlock/CloseBlock write

    std::vector<std::vector<ovslMember>> m_structures;  // indexed by OVSL_STRUCT_*

private:
    void Reset(const ovslDefinition& definition, int stage, int sourceIndex);
    void DeclarePredefined();
    int Lookup(const char* name) const;
    void PushScope();
    void PopScope();
    void Declare(const char* name, int type, int arraySize, int structure);
    const char* RenamedCall(const char* name) const;

    // Statements and declarations.
    void Statement(int node);
    void Compound(int node);
    void Body(int node);
    std::string DeclarationText(int node);
    std::string ForPartText(int node);
    std::string Prototype(int node, bool definition);
    void FunctionDefinition(int node);
    int ArraySize(int sizeNode);

    // Expressions.
    std::string CallText(int node);
    std::string OperatorText(int node);
    std::string SelectionText(int node);
    int ResolveOperator(int op, int left, int right, bool* convertLeft, bool* convertRight);

    std::vector<ovslNode> m_nodes;
    std::vector<std::string> m_printed;
    std::vector<ovslVariable> m_variables;
    std::vector<size_t> m_scopeStarts;
    std::vector<ovslFunction> m_functions;
    ovslLexer m_lexer;
    ovslToken m_lastToken{};
    int m_outputLine = 0;
};

class GLSLParserContext : public ParserContext {
public:
    explicit GLSLParserContext(int target) : ParserContext(target) {}
    ~GLSLParserContext() override;
    int TargetMask() const override { return OVSL_TARGET_ESSL20 | OVSL_TARGET_GLSL21; }
    const char* TypeName(int type) const override;
    void Finish() override;
    bool Prepare() override;
    std::string ExpressionText(int node) override;

private:
    std::vector<std::string> m_extensions;
};

class HLSLParserContext : public ParserContext {
public:
    explicit HLSLParserContext(int target) : ParserContext(target) {}
    ~HLSLParserContext() override;
    void OpenBlock(bool emit) override;
    void CloseBlock(bool emit) override;
    int TargetMask() const override {
        return OVSL_TARGET_HLSL9 | OVSL_TARGET_HLSL11 | OVSL_TARGET_PSSL;
    }
    const char* TypeName(int type) const override;
    void Finish() override;
    bool Prepare() override;
    std::string ExpressionText(int node) override;

private:
    std::string SampleText(int node);
    std::vector<ovslConstant> m_internalConstants;
    std::vector<std::string> m_internalNames;  // owns the names of m_internalConstants
    const char* m_textureFormat = "_tex_%s";
    int m_entryState = 0;
    // Where the entry function's parameter and output declaration sit in the main text, so that
    // they can be rewritten when helper functions also reach input and output.
    size_t m_entryParameterAt = std::string::npos;
    size_t m_entryOutputAt = std::string::npos;
    size_t m_entryOutputLength = 0;
    // HLSL9 pixel stage: each possible input's name and declaration line.
    std::vector<std::pair<std::string, std::string>> m_pixelInputs;

    friend class ParserContext;
};

// The built-in tables, shared by every translator.
struct ovslBuiltin {
    const char* name;
    int returnType;
    int parameterCount;
    int parameters[16];
    int resize;  // 1 widening, 2 narrowing constructor
};
struct ovslOperatorRow {
    int op;
    int result;
    int left;
    int right;  // 0 for unary rows
};
const std::vector<ovslBuiltin>& OVI_OvslBuiltins();
const std::vector<ovslOperatorRow>& OVI_OvslOperatorRows();
bool OVI_OvslIsBuiltinName(const char* name);

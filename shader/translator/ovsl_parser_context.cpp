/*
 * Translates one OVSL stage into target shader text. Translate resets the per-translation state,
 * starts the lexer on the chosen source, predeclares the stage's interface and runs ovsl_yyparse.
 * The parser builds an index-linked node array through NewNode, Link, NewList and Append, and
 * hands each top-level declaration to ExternalDeclaration. ExternalDeclaration prints that
 * declaration through Statement and ExpressionText into m_main, then discards the nodes. Printing
 * also type-checks: every printed node gets its type filled in, with array size and structure
 * where known, and its text cached in m_printed for ArgumentText's int-to-float rewriting. The
 * base hooks (Prepare, Finish, block spellings, TypeName) shape the output, and m_main finally
 * replaces "$MAIN" in m_template.
 */
#include "shader/translator/ovsl_parser_context.h"

#include <cstdio>
#include <cstring>

// Translate counts a return value of 0 as a successful parse.
int ovsl_yyparse(ParserContext* context);

namespace {

// Spellings indexed by type code; TypeName returns "" outside 0..OVSL_TYPE_VERTEX_OUTPUT, and the
// empty entries print nothing for their codes.
const char* const kOvslTypeNames[] = {
    "",       "bool",     "float",    "float2",  "float3", "float4",     "float2x2",
    "float3x3", "float4x4", "int",    "",        "texture", "void",      "int4",
    "PixelInput", "PixelOutput", "VertexInput", "VertexOutput",
};

// Indexed by operator code, with 0 meaning no operator. Spellings such as "++" and "-" appear more
// than once because distinct codes share them, for example OVSL_OP_PRE_INCREMENT and
// OVSL_OP_POST_INCREMENT.
const char* const kOperatorSpellings[OVSL_OP_COUNT] = {
    "",  "+",  "=",  "+=", "/=", "*=", "-=", "/", "==", ".",  ">",  ">=", "()", "<", "<=",
    "&&", "!", "||", "*",  "!=", "--", "++", "--", "++", "[]", "-", "?",  ":",  "-", "+",
};

// Every format passed in has at most two %s; output longer than 319 characters is cut by snprintf,
// which still ends it with a NUL.
std::string Format(const char* format, const char* a, const char* b = "") {
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Lets OperatorText keep the stored-to left operand of these five operators unconverted.
bool IsAssignment(int op) {
    return op == OVSL_OP_ASSIGN || op == OVSL_OP_ADD_ASSIGN || op == OVSL_OP_SUBTRACT_ASSIGN ||
           op == OVSL_OP_MULTIPLY_ASSIGN || op == OVSL_OP_DIVIDE_ASSIGN;
}

// Component selections use one letter set: x y z w or r g b a, at most four letters.
bool ValidComponents(const char* text) {
    // The first letter picks the set. "xy" and "rgba" pass, while "xg" fails because x picks xyzw
    // and g is not in it; the five-letter "xyzwx" also fails.
    size_t length = std::strlen(text);
    if (length == 0 || length > 4) return false;
    bool position = std::strchr("xyzw", text[0]) != nullptr;
    const char* set = position ? "xyzw" : "rgba";
    for (size_t i = 0; i < length; ++i)
        if (!std::strchr(set, text[i])) return false;
    return true;
}

}  // namespace

std::string ParserContext::Text(const char* format, const char* a, const char* b) {
    return Format(format, a, b);
}

// Four member lists indexed by structure code; DeclarePredefined fills input, output and texture.
// Reset clears them but keeps the slots, so those indices stay valid.
ParserContext::ParserContext(int target) : m_target(target) {
    m_structures.resize(4);
}

ParserContext::~ParserContext() = default;

// ---- Virtual operations (base behaviour) ---------------------------------------------------

void ParserContext::OpenBlock(bool emit) {
    // The opener is written at the outer indent before the tab is added, and CloseBlock removes
    // the tab first, so opener and closer line up. Both use m_blockLine, which the caller sets
    // just before.
    if (emit) {
        BeginLine(m_blockLine);
        Write(BlockOpener());
    }
    m_indent += '\t';
    PushScope();
}

void ParserContext::CloseBlock(bool emit) {
    if (!m_indent.empty()) m_indent.pop_back();
    if (emit) {
        BeginLine(m_blockLine);
        Write(BlockCloser());
    }
    PopScope();
}

const char* ParserContext::TypeName(int type) const {
    if (type < 0 || type > OVSL_TYPE_VERTEX_OUTPUT) return "";
    return kOvslTypeNames[type];
}

const char* ParserContext::OperatorSpelling(int op) const {
    return op > 0 && op < OVSL_OP_COUNT ? kOperatorSpellings[op] : "";
}

// At most one of in, inout and out is printed, in that priority; const comes first. Every word
// carries a trailing space, so const with in gives "const in ".
std::string ParserContext::QualifierSpelling(int qualifiers) const {
    std::string text;
    if (qualifiers & OVSL_QUALIFIER_CONST) text += "const ";
    if (qualifiers & OVSL_QUALIFIER_IN) text += "in ";
    else if (qualifiers & OVSL_QUALIFIER_INOUT) text += "inout ";
    else if (qualifiers & OVSL_QUALIFIER_OUT) text += "out ";
    return text;
}

// Base hooks: nothing to finish, preparation always succeeds, and blocks print as plain braces.
void ParserContext::Finish() {}
bool ParserContext::Prepare() { return true; }
const char* ParserContext::EmptyBlockText() const { return "{ }"; }
const char* ParserContext::BlockOpener() const { return "{"; }
const char* ParserContext::BlockCloser() const { return "}"; }

// ---- Translation -----------------------------------------------------------------------------

void ParserContext::Reset(const ovslDefinition& definition, int stage, int sourceIndex) {
    // Every per-translation field is reset here; m_target, m_previousTarget and m_renames keep
    // their values.
    m_messages = ovslMessages();
    m_definition = &definition;
    m_stage = stage;
    m_main.clear();
    m_indent.clear();
    m_template.clear();
    m_nodes.clear();
    m_printed.clear();
    m_functions.clear();
    m_variables.clear();
    m_scopeStarts.clear();
    for (auto& structure : m_structures) structure.clear();
    m_outputLine = 0;
    m_currentFunction = -1;
    m_inEntryFunction = false;
    m_helpersUseInterface = false;
    m_convertIntToFloat = false;
    // A negative sourceIndex means the stage has no source, and a null text is treated the same
    // way; an empty text lexes straight to end of input.
    const char* text = sourceIndex >= 0 ? definition.sources[size_t(sourceIndex)].text : "";
    OVI_OvslLexerStart(&m_lexer, text ? text : "");
    m_lastToken = ovslToken{};
    // Gives ParseError a 1:1 position if the parse fails before any token has been read.
    m_lastToken.line = m_lastToken.column = 1;
    // m_scopeStarts was just cleared, so this is the one scope PopScope never removes; predefined
    // names live in it.
    PushScope();  // the outermost scope
}

// Fills the outermost scope with the stage's interface; input and output are structure variables
// whose members come from the definition. In the pixel stage the inputs are the vertex outputs,
// every output is a float4, and a texture structure lists all pixel textures. In the vertex stage
// each input's type comes from its semantic. Constants become plain variables and are arrays only
// when count exceeds 1, so counts of 0 and 1 both give a scalar.
void ParserContext::DeclarePredefined() {
    const ovslDefinition& d = *m_definition;
    Declare("input", OVSL_TYPE_STRUCTURE, 0, OVSL_STRUCT_INPUT);
    Declare("output", OVSL_TYPE_STRUCTURE, 0, OVSL_STRUCT_OUTPUT);
    if (m_stage == OVSL_STAGE_PIXEL) {
        for (const ovslVertexOutput& o : d.vertexOutputs)
            m_structures[OVSL_STRUCT_INPUT].push_back({o.name, o.type});
        for (const ovslConstant& c : d.pixelConstants)
            Declare(c.name, c.type, c.count > 1 ? c.count : 0, OVSL_STRUCT_NONE);
        for (const ovslTexture& t : d.pixelTextures)
            m_structures[OVSL_STRUCT_TEXTURE].push_back({t.name, OVSL_TYPE_TEXTURE});
        for (const char* name : d.pixelOutputs)
            m_structures[OVSL_STRUCT_OUTPUT].push_back({name, OVSL_TYPE_FLOAT4});
        Declare("texture", OVSL_TYPE_STRUCTURE, 0, OVSL_STRUCT_TEXTURE);
    } else {
        for (const ovslVertexInput& i : d.vertexInputs)
            m_structures[OVSL_STRUCT_INPUT].push_back({i.name, OVI_OvslVertexInputType(i.semantic)});
        for (const ovslConstant& c : d.vertexConstants)
            Declare(c.name, c.type, c.count > 1 ? c.count : 0, OVSL_STRUCT_NONE);
        for (const ovslVertexOutput& o : d.vertexOutputs)
            m_structures[OVSL_STRUCT_OUTPUT].push_back({o.name, o.type});
    }
}

// A missing source or a failed Prepare skips the parse, which leaves the result text empty but
// still returns the messages.
bool ParserContext::Translate(const ovslDefinition& definition, int stage, int sourceIndex,
                              ovslResult* result) {
    Reset(definition, stage, sourceIndex);
    bool parsed = false;
    if (sourceIndex < 0) {
        const char* target = OVI_OvslTargetName(m_target);
        PlainError(Format("No %s shader was found for target %s.",
                          stage == OVSL_STAGE_PIXEL ? "pixel" : "vertex", target ? target : "?"));
    } else if (Prepare()) {
        DeclarePredefined();
        parsed = ovsl_yyparse(this) == 0;
    }
    result->text.clear();
    if (parsed) {
        Finish();
        if (!m_main.empty()) m_main.erase(0, 1);
        m_main += '\n';
        // Only the first "$MAIN" is replaced; a template without the placeholder is returned as it
        // is.
        ReplaceFirst(&m_template, "$MAIN", m_main);
        result->text = m_template;
    }
    result->messages = m_messages.text;
    result->errors = m_messages.errors;
    result->warnings = m_messages.warnings;
    m_previousTarget = m_target;
    m_nodes.clear();
    m_printed.clear();
    // Warnings alone do not fail the translation; any error from the lexer, the parser or the
    // checks does.
    return m_messages.errors == 0 && parsed;
}

// ---- Parser interface ------------------------------------------------------------------------

int ParserContext::Lex(ovslToken* value) {
    // The copy lets ParseError place a syntax error at the last token read.
    int code = OVI_OvslLexerNext(&m_lexer, value, &m_messages);
    m_lastToken = *value;
    return code;
}

void ParserContext::ParseError(const char* message) {
    OVI_OvslError(&m_messages, m_lastToken.line, m_lastToken.column, message);
}

// Children and next are -1 for none, and a fresh node has depth 1. The returned index stays valid
// until m_nodes is cleared, but a reference into m_nodes can dangle once a later NewNode grows the
// vector.
int ParserContext::NewNode(int kind, int line, int column) {
    ovslNode node{};
    node.kind = kind;
    node.line = line;
    node.column = column;
    node.a = node.b = node.c = node.d = node.next = -1;
    node.depth = 1;
    node.function = -1;
    m_nodes.push_back(node);
    return int(m_nodes.size()) - 1;
}

int ParserContext::NewNode(int kind, const ovslToken& at) {
    int node = NewNode(kind, at.line, at.column);
    // The node takes the token's position and text, with the text cut to the node's buffer by
    // SetText.
    SetText(node, at.text);
    return node;
}

void ParserContext::SetText(int node, const char* text) {
    std::snprintf(m_nodes[size_t(node)].text, sizeof m_nodes[0].text, "%s", text);
}

// Depth is one more than the deepest child, with -1 children ignored; children of depth 1 and 3
// give 4, and no children give 1.
int ParserContext::Link(int node, int a, int b, int c, int d) {
    ovslNode& n = m_nodes[size_t(node)];
    n.a = a;
    n.b = b;
    n.c = c;
    n.d = d;
    int depth = 0;
    for (int child : {a, b, c, d})
        if (child >= 0 && m_nodes[size_t(child)].depth > depth) depth = m_nodes[size_t(child)].depth;
    m_nodes[size_t(node)].depth = depth + 1;
    return node;
}

// a is the head and b the tail of the items chained through next. A list adds no depth of its own,
// and an empty list (first = -1) has depth 0.
int ParserContext::NewList(int first) {
    int list = NewNode(OVSL_NODE_LIST, 0, 0);
    m_nodes[size_t(list)].a = m_nodes[size_t(list)].b = first;
    m_nodes[size_t(list)].depth = first >= 0 ? m_nodes[size_t(first)].depth : 0;
    return list;
}

int ParserContext::Append(int list, int item) {
    ovslNode& l = m_nodes[size_t(list)];
    // Keeping the tail makes Append constant-time; an empty list takes the item as its head.
    if (l.b >= 0) m_nodes[size_t(l.b)].next = item; else l.a = item;
    l.b = item;
    if (m_nodes[size_t(item)].depth > l.depth) l.depth = m_nodes[size_t(item)].depth;
    return list;
}

bool ParserContext::TooDeep(int node) {
    // Depth counts the node's own level, so a leaf is 1; the error is placed at the node that
    // exceeds OVSL_MAX_NESTING.
    if (m_nodes[size_t(node)].depth <= OVSL_MAX_NESTING) return false;
    Error(node, "Nesting is too deep.");
    return true;
}

void ParserContext::ExternalDeclaration(int node) {
    // One slot per node of this declaration, because ExpressionText stores every printed node's
    // text by index.
    m_printed.assign(m_nodes.size(), std::string());
    const ovslNode& n = m_nodes[size_t(node)];
    if (n.kind == OVSL_NODE_FUNCTION_DEFINITION) {
        FunctionDefinition(node);
    } else if (n.kind == OVSL_NODE_PROTOTYPE) {
        std::string text = Prototype(node, false);
        BeginLine(n.line);
        Write(text + ";");
    } else if (n.a >= 0) {
        std::string text = ExpressionText(node);
        BeginLine(n.line);
        Write(text + ";");
    }
    // Nodes live for a single top-level declaration, so indices restart at 0 for the next one; the
    // function and variable tables persist.
    m_nodes.clear();
    m_printed.clear();
}

// ---- Messages and output -----------------------------------------------------------------------

void ParserContext::Error(int node, const std::string& message) {
    const ovslNode& n = m_nodes[size_t(node)];
    OVI_OvslError(&m_messages, n.line, n.column, message.c_str());
}

void ParserContext::Warning(int node, const std::string& message) {
    const ovslNode& n = m_nodes[size_t(node)];
    OVI_OvslWarning(&m_messages, n.line, n.column, message.c_str());
}

void ParserContext::PlainError(const std::string& message) {
    OVI_OvslPlainError(&m_messages, message.c_str());
}

// Starts a statement on a new line; blank lines keep the output lines equal to the source lines
// where the source allows it, so the target compiler's line numbers point into the OVSL text.
void ParserContext::BeginLine(int sourceLine) {
    do {
        m_main += '\n';
        m_outputLine++;
    } while (m_outputLine < sourceLine);
    m_main += m_indent;
}

void ParserContext::ReplaceFirst(std::string* text, const char* placeholder, const std::string& with) {
    size_t at = text->find(placeholder);
    // Only the first occurrence is replaced; a missing placeholder leaves the text unchanged.
    if (at != std::string::npos) text->replace(at, std::strlen(placeholder), with);
}

// ---- Scopes ------------------------------------------------------------------------------------

void ParserContext::PushScope() { m_scopeStarts.push_back(m_variables.size()); }

void ParserContext::PopScope() {
    if (m_scopeStarts.size() <= 1) return;  // the outermost scope lives as long as the translation
    // Drops every variable declared since the matching PushScope, so names from a closed block no
    // longer resolve.
    m_variables.resize(m_scopeStarts.back());
    m_scopeStarts.pop_back();
}

void ParserContext::Declare(const char* name, int type, int arraySize, int structure) {
    // Always appends, so a redeclared name shadows the earlier one through Lookup's backward
    // search; a null name is stored as empty.
    m_variables.push_back({name ? name : "", structure, arraySize, type});
}

int ParserContext::Lookup(const char* name) const {
    // Searches newest first, so the innermost declaration wins; the index stays valid until a
    // PopScope removes that entry.
    for (size_t i = m_variables.size(); i-- > 0;)
        if (m_variables[i].name == name) return int(i);
    return -1;
}

const char* ParserContext::RenamedCall(const char* name) const {
    // The first matching pair wins; a name without a rename is returned unchanged.
    for (const auto& rename : m_renames)
        if (rename.first == name) return rename.second.c_str();
    return name;
}

int ParserContext::TextureNumber(const char* name) const {
    // Position in the definition's pixel texture list, or -1 when no texture has that name.
    for (size_t i = 0; i < m_definition->pixelTextures.size(); ++i)
        if (std::strcmp(m_definition->pixelTextures[i].name, name) == 0) return int(i);
    return -1;
}

const ovslVertexOutput* ParserContext::VertexOutput(const char* name) const {
    // Points into the definition, or is nullptr when no vertex output has that name.
    for (const ovslVertexOutput& o : m_definition->vertexOutputs)
        if (std::strcmp(o.name, name) == 0) return &o;
    return nullptr;
}

// ---- Statements --------------------------------------------------------------------------------

void ParserContext::Statement(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    switch (n.kind) {
    case OVSL_NODE_COMPOUND:
        Compound(node);
        break;
    case OVSL_NODE_DECLARATION_STATEMENT: {
        const ovslNode& inner = m_nodes[size_t(n.a)];
        std::string text;
        if (inner.kind == OVSL_NODE_PROTOTYPE) text = Prototype(n.a, false);
        else if (inner.a >= 0) text = ExpressionText(n.a);
        else break;  // a type without a name declares nothing
        BeginLine(n.line);
        Write(text + ";");
        break;
    }
    case OVSL_NODE_EXPRESSION_STATEMENT: {
        // An empty expression statement prints a lone ";".
        std::string text = n.a >= 0 ? ExpressionText(n.a) : std::string();
        BeginLine(n.line);
        Write(text + ";");
        break;
    }
    case OVSL_NODE_KEYWORD: {
        std::string text = ExpressionText(node);
        BeginLine(n.line);
        Write(text + ";");
        break;
    }
    case OVSL_NODE_IF: {
        std::string condition = ExpressionText(n.a);
        BeginLine(n.line);
        Write("if (" + condition + ")");
        Body(n.b);
        if (n.c >= 0) {
            // else goes on the line of its own statement, not the line of the if.
            BeginLine(m_nodes[size_t(n.c)].line);
            Write("else");
            Body(n.c);
        }
        break;
    }
    case OVSL_NODE_WHILE: {
        // Names declared in the condition or body are discarded when the loop ends.
        PushScope();
        std::string condition = ExpressionText(n.a);
        BeginLine(n.line);
        Write("while (" + condition + ")");
        Body(n.b);
        PopScope();
        break;
    }
    case OVSL_NODE_DO: {
        BeginLine(n.line);
        Write("do");
        Body(n.a);
        std::string condition = ExpressionText(n.b);
        BeginLine(m_nodes[size_t(n.b)].line);
        Write("while (" + condition + ");");
        break;
    }
    case OVSL_NODE_FOR: {
        // The init part is printed first, inside the loop's scope, so a variable it declares is
        // visible to the condition and step and is gone after the loop.
        PushScope();
        std::string init = ForPartText(n.a);
        std::string condition = n.b >= 0 ? ExpressionText(n.b) : std::string();
        std::string step = n.c >= 0 ? ExpressionText(n.c) : std::string();
        BeginLine(n.line);
        Write("for (" + init + "; " + condition + "; " + step + ")");
        Body(n.d);
        PopScope();
        break;
    }
    // Other node kinds print nothing.
    default:
        break;
    }
}

std::string ParserContext::ForPartText(int node) {
    const ovslNode& n = m_nodes[size_t(node)];
    // An empty init part prints nothing, giving "for (; ...". A function prototype goes through
    // Prototype; a variable declaration or an expression goes through ExpressionText.
    if (n.a < 0) return std::string();
    if (n.kind == OVSL_NODE_DECLARATION_STATEMENT && m_nodes[size_t(n.a)].kind == OVSL_NODE_PROTOTYPE)
        return Prototype(n.a, false);
    return ExpressionText(n.a);
}

// The statement of an if, else or loop: a block stays a block; a single statement gets its own
// scope and one more tab.
void ParserContext::Body(int node) {
    if (m_nodes[size_t(node)].kind == OVSL_NODE_COMPOUND) {
        Compound(node);
        return;
    }
    PushScope();
    m_indent += '\t';
    Statement(node);
    m_indent.pop_back();
    PopScope();
}

void ParserContext::Compound(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    // A block with no statement list prints EmptyBlockText on its line and opens no scope.
    if (n.a < 0) {
        BeginLine(n.line);
        Write(EmptyBlockText());
        return;
    }
    // m_blockLine is set just before both OpenBlock and CloseBlock because nested blocks overwrite
    // it; the closer goes on the block's end line.
    m_blockLine = n.line;
    OpenBlock(true);
    for (int item = m_nodes[size_t(n.a)].a; item >= 0; item = m_nodes[size_t(item)].next)
        Statement(item);
    m_blockLine = n.endLine;
    CloseBlock(true);
}

// ---- Declarations ------------------------------------------------------------------------------

// Reads an array size or parameter size: an integer literal (decimal, octal or hexadecimal).
int ParserContext::ArraySize(int sizeNode) {
    // Works on the printed text. A leading '-' is refused, and then the node must be int-typed and
    // use only digits, hex letters and x. The prefix picks the base, and digits are read until one
    // is invalid for it: "0x1F" gives 1 then 31, "017" gives 15, and "0" is decimal 0. Every error
    // returns 0, which callers treat as no array.
    std::string text = ExpressionText(sizeNode);
    const ovslNode& n = m_nodes[size_t(sizeNode)];
    if (!text.empty() && text[0] == '-') {
        Error(sizeNode, "Size or index can not be negative.");
        return 0;
    }
    bool integral = n.type == OVSL_TYPE_INT && !text.empty();
    for (char c : text)
        if (!std::strchr("0123456789ABCDEFabcdefxX", c)) integral = false;
    if (!integral) {
        Error(sizeNode, "Expression is not an integral constant expression.");
        return 0;
    }
    int base = 10;
    size_t i = 0;
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
    }
    long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (digit >= base) break;
        value = value * base + digit;
        if (value > 65535) {
            // Long digit strings would overflow; no target accepts arrays this large anyway.
            Error(sizeNode, "Size is too large.");
            return 0;
        }
    }
    return int(value);
}

std::string ParserContext::DeclarationText(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    // Only const is kept from the declaration's qualifiers. Declarators run left to right, each
    // declared after its own initialiser is printed. So in "int a = 1, b = a;" b sees a, while in
    // "float x = x;" the right-hand x still means an outer x.
    std::string text = QualifierSpelling(n.qualifiers & OVSL_QUALIFIER_CONST) + TypeName(n.type);
    bool first = true;
    for (int item = n.a >= 0 ? m_nodes[size_t(n.a)].a : -1; item >= 0;
         item = m_nodes[size_t(item)].next) {
        const ovslNode d = m_nodes[size_t(item)];
        text += first ? " " : ", ";
        first = false;
        text += d.text;
        int size = d.a >= 0 ? ArraySize(d.a) : 0;
        // A size of 0, whether absent or failed, prints no brackets and declares a scalar.
        if (size > 0) text += "[" + std::to_string(size) + "]";
        if (d.b >= 0) {
            int errorsBefore = m_messages.errors;
            ExpressionText(d.b);
            const ovslNode& value = m_nodes[size_t(d.b)];
            // The initialiser must fit the declared type as an assignment would (unless it was
            // already reported).
            bool convertLeft = false, convertRight = false;
            // An array on either side refuses the initialiser before any operator row is tried.
            if (m_messages.errors == errorsBefore &&
                (size > 0 || value.arraySize > 0 ||
                 ResolveOperator(OVSL_OP_ASSIGN, n.type, value.type, &convertLeft, &convertRight) == 0))
                Error(item, Format("No operator '%s' matches these operands.", "="));
            // The initialiser is rewritten for the declared type when int-to-float conversion is
            // on.
            text += " = " + ArgumentText(d.b, n.type);
        }
        Declare(d.text, n.type, size, OVSL_STRUCT_NONE);
    }
    return text;
}

// Parameter names and array sizes are not compared, so a prototype and a definition that differ
// only in those match; a different return type makes a separate entry.
static bool SameSignature(const ovslFunction& a, const ovslFunction& b) {
    if (a.name != b.name || a.returnType != b.returnType || a.parameters.size() != b.parameters.size())
        return false;
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (a.parameters[i].type != b.parameters[i].type ||
            a.parameters[i].qualifiers != b.parameters[i].qualifiers)
            return false;
    return true;
}

// Enters a prototype or definition into the function table and returns its text.
std::string ParserContext::Prototype(int node, bool definition) {
    // Parameter sizes are stored back on the parameter nodes, where printing and
    // FunctionDefinition read them. m_currentFunction stays -1 after any error here, which leaves
    // return values unconverted.
    const ovslNode n = m_nodes[size_t(node)];
    ovslFunction function{n.text, n.type, {}, definition};
    for (int item = n.a >= 0 ? m_nodes[size_t(n.a)].a : -1; item >= 0;
         item = m_nodes[size_t(item)].next) {
        const ovslNode& p = m_nodes[size_t(item)];
        int size = p.a >= 0 ? ArraySize(p.a) : 0;
        m_nodes[size_t(item)].arraySize = size;
        function.parameters.push_back({p.type, p.qualifiers, size, p.text});
    }
    m_currentFunction = -1;
    // A built-in name is refused outright, so no user function shares a name with a built-in in
    // CallText.
    if (OVI_OvslIsBuiltinName(n.text)) {
        Error(node, Format("Name '%s' is used by a built-in function.", n.text));
    } else {
        int found = -1;
        for (size_t i = 0; i < m_functions.size() && found < 0; ++i)
            if (SameSignature(m_functions[i], function)) found = int(i);
        if (found < 0) {
            m_functions.push_back(function);
            m_currentFunction = int(m_functions.size()) - 1;
        } else if (!definition) {
            Error(node, Format("Function '%s' already has a declaration.", n.text));
        } else if (m_functions[size_t(found)].defined) {
            Error(node, Format("Function '%s' already has a definition.", n.text));
        } else {
            m_functions[size_t(found)].defined = true;
            m_functions[size_t(found)].parameters = function.parameters;
            m_currentFunction = found;
        }
    }
    // The text is produced even after an error.
    return ExpressionText(node);
}

void ParserContext::FunctionDefinition(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    const ovslNode prototype = m_nodes[size_t(n.a)];
    // Set before the header and body are printed, so identifiers used in main do not mark the
    // interface as used by helpers.
    m_inEntryFunction = std::strcmp(prototype.text, "main") == 0;
    std::string header = Prototype(n.a, true);
    BeginLine(prototype.line);
    Write(header);
    const ovslNode body = m_nodes[size_t(n.b)];
    m_blockLine = body.line;
    OpenBlock(true);
    // Parameters are declared after OpenBlock, and the body's statements are walked directly
    // rather than through Compound. Parameters and the body's locals therefore share one scope and
    // one pair of braces, and both end at CloseBlock. Unnamed parameters are not declared.
    for (int item = prototype.a >= 0 ? m_nodes[size_t(prototype.a)].a : -1; item >= 0;
         item = m_nodes[size_t(item)].next) {
        const ovslNode& p = m_nodes[size_t(item)];
        if (p.text[0]) Declare(p.text, p.type, p.arraySize, OVSL_STRUCT_NONE);
    }
    for (int item = body.a >= 0 ? m_nodes[size_t(body.a)].a : -1; item >= 0;
         item = m_nodes[size_t(item)].next)
        Statement(item);
    m_blockLine = body.endLine;
    CloseBlock(true);
    m_currentFunction = -1;
    m_inEntryFunction = false;
}

// ---- Expressions -------------------------------------------------------------------------------

std::string ParserContext::ArgumentText(int node, int expected) {
    const ovslNode& n = m_nodes[size_t(node)];
    const std::string& text = m_printed[size_t(node)];
    // Reuses the text cached by ExpressionText, so the node must already have been printed. Only
    // an int value for an expected float is changed, and only while m_convertIntToFloat is set.
    if (!m_convertIntToFloat || expected != OVSL_TYPE_FLOAT || n.type != OVSL_TYPE_INT) return text;
    // A plain decimal literal gains ".0", so "3" gives "3.0" and "0" gives "0.0". Octal or hex
    // literals such as "010", and all other expressions, are wrapped instead, as in "float(010)",
    // which keeps their value.
    if (n.kind == OVSL_NODE_INT_LITERAL && text.find_first_not_of("0123456789") == std::string::npos &&
        (text.size() == 1 || text[0] != '0'))
        return text + ".0";
    return "float(" + text + ")";
}

int ParserContext::ArgumentCount(int call) const {
    int count = 0;
    // The call's a is its argument list; without a list the count is 0.
    int list = m_nodes[size_t(call)].a;
    for (int item = list >= 0 ? m_nodes[size_t(list)].a : -1; item >= 0; item = m_nodes[size_t(item)].next)
        ++count;
    return count;
}

int ParserContext::Argument(int call, int index) const {
    // index is zero-based; -1 is returned past the last argument.
    int list = m_nodes[size_t(call)].a;
    for (int item = list >= 0 ? m_nodes[size_t(list)].a : -1; item >= 0; item = m_nodes[size_t(item)].next)
        if (index-- == 0) return item;
    return -1;
}

std::string ParserContext::ExpressionText(int node) {
    // Each case also records the node's type, plus array size and structure for identifiers, for
    // the checks made by enclosing nodes.
    ovslNode& n = m_nodes[size_t(node)];
    std::string text;
    switch (n.kind) {
    case OVSL_NODE_BOOL_LITERAL:
        n.type = OVSL_TYPE_BOOL;
        text = n.text;
        break;
    case OVSL_NODE_FLOAT_LITERAL:
        n.type = OVSL_TYPE_FLOAT;
        text = n.text;
        break;
    case OVSL_NODE_INT_LITERAL:
        n.type = OVSL_TYPE_INT;
        text = n.text;
        break;
    case OVSL_NODE_IDENTIFIER: {
        int v = Lookup(n.text);
        if (v >= 0) {
            const ovslVariable& variable = m_variables[size_t(v)];
            n.type = variable.type;
            n.arraySize = variable.arraySize;
            n.structure = variable.structure;
            // Reading input or output outside main marks the interface as used by helper
            // functions.
            if ((variable.structure == OVSL_STRUCT_INPUT || variable.structure == OVSL_STRUCT_OUTPUT) &&
                !m_inEntryFunction)
                m_helpersUseInterface = true;
        } else {
            // An unknown name gets no message here, only no type, which no operator row accepts.
            n.type = OVSL_TYPE_NONE;
        }
        text = n.text;
        break;
    }
    case OVSL_NODE_CALL:
        text = CallText(node);
        break;
    case OVSL_NODE_PROTOTYPE: {
        const ovslNode p = n;
        text = QualifierSpelling(p.qualifiers) + TypeName(p.type) + " " + p.text + "(";
        bool first = true;
        for (int item = p.a >= 0 ? m_nodes[size_t(p.a)].a : -1; item >= 0;
             item = m_nodes[size_t(item)].next) {
            const ovslNode& parameter = m_nodes[size_t(item)];
            if (!first) text += ", ";
            first = false;
            text += QualifierSpelling(parameter.qualifiers) + TypeName(parameter.type);
            if (parameter.text[0]) text += std::string(" ") + parameter.text;
            if (parameter.arraySize > 0) text += "[" + std::to_string(parameter.arraySize) + "]";
        }
        text += ")";
        break;
    }
    case OVSL_NODE_KEYWORD: {
        const ovslNode k = n;
        text = k.text;
        if (k.a >= 0) {
            ExpressionText(k.a);
            // A returned value is converted to the current function's return type; outside a
            // registered function, 0 means no conversion.
            int expected = m_currentFunction >= 0 ? m_functions[size_t(m_currentFunction)].returnType : 0;
            text += " " + ArgumentText(k.a, expected);
        }
        break;
    }
    case OVSL_NODE_OPERATOR:
        text = OperatorText(node);
        break;
    case OVSL_NODE_DECLARATION:
        text = DeclarationText(node);
        break;
    default:
        text = n.text;
        break;
    }
    // Cached so that ArgumentText can reprint the node with a conversion without walking it again.
    m_printed[size_t(node)] = text;
    return text;
}

std::string ParserContext::CallText(int node) {
    std::vector<int> arguments;
    for (int item = m_nodes[size_t(node)].a >= 0 ? m_nodes[size_t(m_nodes[size_t(node)].a)].a : -1;
         item >= 0; item = m_nodes[size_t(item)].next) {
        // Arguments are printed first so their types are known when overloads are compared.
        ExpressionText(item);
        arguments.push_back(item);
    }
    ovslNode& n = m_nodes[size_t(node)];
    const char* name = n.text;
    // An overload fits when the counts match, no argument is an array, and every type is equal or
    // is an int going to a float parameter.
    auto fits = [&](const int* parameters, size_t count) {
        if (count != arguments.size()) return false;
        for (size_t i = 0; i < count; ++i) {
            const ovslNode& argument = m_nodes[size_t(arguments[i])];
            if (argument.arraySize > 0) return false;
            if (argument.type != parameters[i] &&
                !(parameters[i] == OVSL_TYPE_FLOAT && argument.type == OVSL_TYPE_INT))
                return false;
        }
        return true;
    };
    std::vector<int> expected;
    bool named = false;
    n.function = -1;
    int resolved = OVSL_TYPE_NONE;
    bool found = false;
    // User functions are tried before built-ins, each in table order, and the first overload that
    // fits ends the search.
    for (size_t f = 0; f < m_functions.size() && !found; ++f) {
        const ovslFunction& function = m_functions[f];
        if (function.name != name) continue;
        named = true;
        std::vector<int> types;
        for (const ovslParameter& p : function.parameters) types.push_back(p.type);
        if (fits(types.data(), types.size())) {
            found = true;
            resolved = function.returnType;
            n.function = int(f);
            expected = types;
        }
    }
    const std::vector<ovslBuiltin>& builtins = OVI_OvslBuiltins();
    for (size_t b = 0; b < builtins.size() && !found; ++b) {
        if (std::strcmp(builtins[b].name, name) != 0) continue;
        named = true;
        if (fits(builtins[b].parameters, size_t(builtins[b].parameterCount))) {
            found = true;
            resolved = builtins[b].returnType;
            // n.function is an index into m_functions, or -2 - b for built-in b; built-in 0 is -2
            // and built-in 3 is -5, which leaves -1 meaning no match.
            n.function = -2 - int(b);
            expected.assign(builtins[b].parameters, builtins[b].parameters + builtins[b].parameterCount);
        }
    }
    if (!found) {
        // A name found in either table with no fitting overload gets the overload message; an
        // unknown name gets the undeclared one.
        Error(node, named ? Format("No instance of overloaded function '%s' matches the argument list.", name)
                          : Format("Function '%s' has not been declared.", name));
    }
    n.type = resolved;
    // A constructor prints the spelling of its resolved type, or its source name when nothing fit;
    // other calls print the name through RenamedCall.
    std::string text = (n.flags & OVSL_FLAG_CONSTRUCTOR) ? TypeName(n.type ? n.type : OVSL_TYPE_NONE)
                                                        : RenamedCall(name);
    if ((n.flags & OVSL_FLAG_CONSTRUCTOR) && !found) text = name;
    text += "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) text += ", ";
        // Each argument is converted to its matched parameter type; with no match, expected is
        // empty and 0 means no conversion.
        text += ArgumentText(arguments[i], i < expected.size() ? expected[i] : 0);
    }
    text += ")";
    return text;
}

int ParserContext::ResolveOperator(int op, int left, int right, bool* convertLeft, bool* convertRight) {
    // The first matching row wins, so row order decides between an exact row and a widening one. A
    // right type of 0 marks a unary row, and an operand typed none never matches. Against a row
    // with float on both sides, a float left and an int right fit, with convertRight set.
    for (const ovslOperatorRow& row : OVI_OvslOperatorRows()) {
        if (row.op != op) continue;
        bool leftFits = row.left == left || (row.left == OVSL_TYPE_FLOAT && left == OVSL_TYPE_INT);
        bool rightFits = row.right == 0 || row.right == right ||
                         (row.right == OVSL_TYPE_FLOAT && right == OVSL_TYPE_INT);
        if (leftFits && rightFits && left != OVSL_TYPE_NONE && (row.right == 0 || right != OVSL_TYPE_NONE)) {
            *convertLeft = row.left != left;
            *convertRight = row.right != 0 && row.right != right;
            return row.result;
        }
    }
    return OVSL_TYPE_NONE;
}

// A cast printed before ".", "[]" or a postfix operator needs its own parentheses.
static std::string Wrapped(const ovslNode& n, const std::string& text) {
    return (n.flags & OVSL_FLAG_CAST) ? "(" + text + ")" : text;
}

std::string ParserContext::OperatorText(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    const int op = n.op;
    if (op == OVSL_OP_SELECT) return SelectionText(node);
    // Parentheses pass the inner type and array size through unchanged.
    if (op == OVSL_OP_PARENTHESES) {
        std::string inner = ExpressionText(n.a);
        m_nodes[size_t(node)].type = m_nodes[size_t(n.a)].type;
        m_nodes[size_t(node)].arraySize = m_nodes[size_t(n.a)].arraySize;
        return "(" + inner + ")";
    }
    // Operands are printed first, which fills in the types the checks below read.
    std::string left = ExpressionText(n.a);
    std::string right = n.b >= 0 ? ExpressionText(n.b) : std::string();
    const ovslNode& l = m_nodes[size_t(n.a)];
    const ovslNode* r = n.b >= 0 ? &m_nodes[size_t(n.b)] : nullptr;
    int result = OVSL_TYPE_NONE;
    bool convertLeft = false, convertRight = false;
    // Arrays take part only as the left side of [] with a scalar int index. Any other use of an
    // array, like a failed row lookup, leaves the result none and gives the no-operator error.
    if (op == OVSL_OP_SUBSCRIPT && l.arraySize > 0) {
        // Indexing an array variable gives its element type.
        if (r->type == OVSL_TYPE_INT && r->arraySize == 0) result = l.type;
    } else if (l.arraySize == 0 && (!r || r->arraySize == 0)) {
        result = ResolveOperator(op, l.type, r ? r->type : 0, &convertLeft, &convertRight);
    }
    if (result == OVSL_TYPE_NONE)
        Error(node, Format("No operator '%s' matches these operands.", OperatorSpelling(op)));
    m_nodes[size_t(node)].type = result;
    if (IsAssignment(op)) convertLeft = false;  // the left side is stored to, never converted
    // Two int operands need no conversion: every target compares and computes ints directly.
    if (r && l.type == OVSL_TYPE_INT && r->type == OVSL_TYPE_INT) convertLeft = convertRight = false;
    std::string leftText = convertLeft ? ArgumentText(n.a, OVSL_TYPE_FLOAT) : left;
    std::string rightText = convertRight ? ArgumentText(n.b, OVSL_TYPE_FLOAT) : right;
    switch (op) {
    case OVSL_OP_SUBSCRIPT:
        if (!right.empty() && right[0] == '-' && m_nodes[size_t(n.b)].op == OVSL_OP_NEGATE)
            Error(n.b, "Size or index can not be negative.");
        return Wrapped(l, left) + "[" + right + "]";
    case OVSL_OP_POST_INCREMENT:
    case OVSL_OP_POST_DECREMENT:
        return Wrapped(l, left) + OperatorSpelling(op);
    case OVSL_OP_PRE_INCREMENT:
    case OVSL_OP_PRE_DECREMENT:
    case OVSL_OP_NOT:
    case OVSL_OP_NEGATE:
    case OVSL_OP_PLUS: {
        std::string spelling = OperatorSpelling(op);
        // "- -x" must not come out as the decrement "--x".
        if (!left.empty() && (left[0] == '-' || left[0] == '+') && spelling.back() == left[0])
            spelling += ' ';
        // Unary operators always print the unconverted operand text.
        return spelling + left;
    }
    default:
        // Binary operators print with spaces around the spelling and use the converted operands,
        // as in "f + float(i)" when conversion is on.
        return leftText + " " + OperatorSpelling(op) + " " + rightText;
    }
}

std::string ParserContext::SelectionText(int node) {
    const ovslNode n = m_nodes[size_t(node)];
    // A '.' on a plain identifier that names a structure variable is a member access. It is
    // checked against that structure's members and records type, structure and member index;
    // anything else is a component selection.
    std::string base = ExpressionText(n.a);
    const ovslNode b = m_nodes[size_t(n.a)];
    ovslNode& out = m_nodes[size_t(node)];
    out.type = OVSL_TYPE_NONE;
    if (b.kind == OVSL_NODE_IDENTIFIER) {
        int v = Lookup(b.text);
        if (v < 0) {
            // Reported here because ExpressionText gives undeclared names no message.
            Error(n.a, Format("Undeclared identifier '%s' used.", b.text));
            return base + "." + n.text;
        }
        int structure = m_variables[size_t(v)].structure;
        if (structure != OVSL_STRUCT_NONE) {
            const std::vector<ovslMember>& members = m_structures[size_t(structure)];
            for (size_t i = 0; i < members.size(); ++i) {
                if (members[i].name == n.text) {
                    out.type = members[i].type;
                    out.structure = structure;
                    out.member = int(i);
                    return base + "." + n.text;
                }
            }
            Error(node, Format("'%s' has no member '%s'.", base.c_str(), n.text));
            return base + "." + n.text;
        }
    }
    if (!ValidComponents(n.text)) {
        Error(node, Format("Invalid component selection '%s' used.", n.text));
    } else if (b.flags & OVSL_FLAG_COMPONENTS) {
        Error(node, "Consecutive component selections are not allowed.");
    } else {
        // Indexed by the selection's length, which ValidComponents limits to 1..4. The type
        // depends on that length alone, whatever the base's type: ".xy" is float2.
        static const int kByLength[] = {0, OVSL_TYPE_FLOAT, OVSL_TYPE_FLOAT2, OVSL_TYPE_FLOAT3, OVSL_TYPE_FLOAT4};
        out.type = kByLength[std::strlen(n.text)];
        // Marks the result so that a further selection on it, as in "v.xy.x", is refused above.
        out.flags |= OVSL_FLAG_COMPONENTS;
    }
    return Wrapped(b, base) + "." + n.text;
}

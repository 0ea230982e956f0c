/* The OVSL grammar (LALR(1)). The actions build a syntax tree per external declaration; the
   translator checks and prints each external declaration as soon as it is reduced. */
%code requires {
#include "shader/translator/ovsl_lexer.h"
class ParserContext;
#define OVSL_YYSTYPE ovslToken
}

%code {
#include "shader/translator/ovsl_parser_context.h"

// Value and state stacks start at 200 entries and may double up to 10000.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

static int ovsl_yylex(ovslToken* value, ParserContext* context) { return context->Lex(value); }
static void ovsl_yyerror(ParserContext* context, const char* message) { context->ParseError(message); }

// The lexer's token codes are the parser's.
static_assert(int(TOKEN_OVSL_BOOL) == int(OVSL_BOOL) && int(TOKEN_OVSL_RESERVED) == int(OVSL_RESERVED) &&
              int(TOKEN_OVSL_IDENTIFIER) == int(OVSL_IDENTIFIER), "token codes differ");

#define CX context
#define NODE(kind, token) CX->NewNode(kind, token)
#define CHECK(n) do { if (CX->TooDeep(n)) YYABORT; } while (0)

static int Operator(ParserContext* context, int op, const ovslToken& at, int left, int right) {
    int node = context->NewNode(OVSL_NODE_OPERATOR, at);
    context->N(node).op = op;
    return context->Link(node, left, right);
}
}

%define api.prefix {ovsl_yy}
%define api.token.prefix {TOKEN_}
%define api.pure full
%define parse.trace
%param {ParserContext* context}
%expect 1

%token OVSL_BOOL OVSL_FLOAT OVSL_FLOAT2 OVSL_FLOAT2X2 OVSL_FLOAT3 OVSL_FLOAT3X3 OVSL_FLOAT4
%token OVSL_FLOAT4X4 OVSL_INT OVSL_VOID OVSL_BREAK OVSL_CONST OVSL_CONTINUE OVSL_DISCARD OVSL_DO
%token OVSL_ELSE OVSL_FOR OVSL_IF OVSL_IN OVSL_INOUT OVSL_OUT OVSL_RETURN OVSL_WHILE
%token OVSL_BOOL_CONSTANT OVSL_FLOAT_CONSTANT OVSL_IDENTIFIER OVSL_INT_CONSTANT OVSL_DECREMENT_OP
%token OVSL_INCREMENT_OP OVSL_GREATER_OR_EQUAL_OP OVSL_LESS_OR_EQUAL_OP OVSL_EQUALS_OP
%token OVSL_NOT_EQUAL_OP OVSL_LOGICAL_AND_OP OVSL_LOGICAL_OR_OP OVSL_ADD_ASSIGN OVSL_DIVIDE_ASSIGN
%token OVSL_MULTIPLY_ASSIGN OVSL_SUBTRACT_ASSIGN OVSL_ASTERISK OVSL_COLON OVSL_COMMA OVSL_DASH
%token OVSL_EQUALS OVSL_EXCLAMATION OVSL_PERIOD OVSL_PLUS OVSL_QUESTION OVSL_SEMICOLON OVSL_SLASH
%token OVSL_LEFT_BRACE OVSL_LEFT_BRACKET OVSL_LEFT_PARENTHESIS OVSL_RIGHT_BRACE OVSL_RIGHT_BRACKET
%token OVSL_RIGHT_PARENTHESIS OVSL_LEFT_CHEVRON OVSL_RIGHT_CHEVRON OVSL_RESERVED

%start translation_unit

%%

variable_identifier
    : OVSL_IDENTIFIER { $$.node = NODE(OVSL_NODE_IDENTIFIER, $1); }
    ;

primary_expression
    : variable_identifier
    | OVSL_INT_CONSTANT { $$.node = NODE(OVSL_NODE_INT_LITERAL, $1); }
    | OVSL_FLOAT_CONSTANT { $$.node = NODE(OVSL_NODE_FLOAT_LITERAL, $1); }
    | OVSL_BOOL_CONSTANT { $$.node = NODE(OVSL_NODE_BOOL_LITERAL, $1); }
    | OVSL_LEFT_PARENTHESIS expression OVSL_RIGHT_PARENTHESIS
        { $$.node = Operator(CX, OVSL_OP_PARENTHESES, $1, $2.node, -1); CHECK($$.node); }
    ;

postfix_expression
    : primary_expression
    | postfix_expression OVSL_LEFT_BRACKET integer_expression OVSL_RIGHT_BRACKET
        { $$.node = Operator(CX, OVSL_OP_SUBSCRIPT, $2, $1.node, $3.node); CHECK($$.node); }
    | function_call
    | postfix_expression OVSL_PERIOD OVSL_IDENTIFIER
        { $$.node = Operator(CX, OVSL_OP_SELECT, $2, $1.node, -1); CX->SetText($$.node, $3.text);
          CHECK($$.node); }
    | postfix_expression OVSL_INCREMENT_OP
        { $$.node = Operator(CX, OVSL_OP_POST_INCREMENT, $2, $1.node, -1); CHECK($$.node); }
    | postfix_expression OVSL_DECREMENT_OP
        { $$.node = Operator(CX, OVSL_OP_POST_DECREMENT, $2, $1.node, -1); CHECK($$.node); }
    ;

integer_expression
    : expression
    ;

function_call
    : function_call_or_method
    ;

function_call_or_method
    : function_call_generic
    ;

function_call_generic
    : function_call_header_with_parameters OVSL_RIGHT_PARENTHESIS
    | function_call_header_no_parameters OVSL_RIGHT_PARENTHESIS
    ;

function_call_header_no_parameters
    : function_call_header OVSL_VOID
    | function_call_header
    ;

function_call_header_with_parameters
    : function_call_header assignment_expression
        { $$ = $1; CX->N($$.node).a = CX->NewList($2.node); CX->Link($$.node, CX->N($$.node).a);
          CHECK($$.node); }
    | function_call_header_with_parameters OVSL_COMMA assignment_expression
        { $$ = $1; CX->Append(CX->N($$.node).a, $3.node); CX->Link($$.node, CX->N($$.node).a);
          CHECK($$.node); }
    ;

function_call_header
    : function_identifier OVSL_LEFT_PARENTHESIS
    ;

function_identifier
    : type_specifier
        { $$.node = NODE(OVSL_NODE_CALL, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).flags |= OVSL_FLAG_CONSTRUCTOR; CX->SetText($$.node, $1.text); }
    | OVSL_IDENTIFIER { $$.node = NODE(OVSL_NODE_CALL, $1); }
    ;

unary_expression
    : postfix_expression
    | OVSL_INCREMENT_OP unary_expression
        { $$.node = Operator(CX, OVSL_OP_PRE_INCREMENT, $1, $2.node, -1); CHECK($$.node); }
    | OVSL_DECREMENT_OP unary_expression
        { $$.node = Operator(CX, OVSL_OP_PRE_DECREMENT, $1, $2.node, -1); CHECK($$.node); }
    | unary_operator unary_expression
        { $$.node = Operator(CX, $1.node, $1, $2.node, -1); CHECK($$.node); }
    ;

unary_operator
    : OVSL_PLUS { $$ = $1; $$.node = OVSL_OP_PLUS; }
    | OVSL_DASH { $$ = $1; $$.node = OVSL_OP_NEGATE; }
    | OVSL_EXCLAMATION { $$ = $1; $$.node = OVSL_OP_NOT; }
    ;

multiplicative_expression
    : unary_expression
    | multiplicative_expression OVSL_ASTERISK unary_expression
        { $$.node = Operator(CX, OVSL_OP_MULTIPLY, $2, $1.node, $3.node); CHECK($$.node); }
    | multiplicative_expression OVSL_SLASH unary_expression
        { $$.node = Operator(CX, OVSL_OP_DIVIDE, $2, $1.node, $3.node); CHECK($$.node); }
    ;

additive_expression
    : multiplicative_expression
    | additive_expression OVSL_PLUS multiplicative_expression
        { $$.node = Operator(CX, OVSL_OP_ADD, $2, $1.node, $3.node); CHECK($$.node); }
    | additive_expression OVSL_DASH multiplicative_expression
        { $$.node = Operator(CX, OVSL_OP_SUBTRACT, $2, $1.node, $3.node); CHECK($$.node); }
    ;

relational_expression
    : additive_expression
    | relational_expression OVSL_LEFT_CHEVRON additive_expression
        { $$.node = Operator(CX, OVSL_OP_LESS, $2, $1.node, $3.node); CHECK($$.node); }
    | relational_expression OVSL_RIGHT_CHEVRON additive_expression
        { $$.node = Operator(CX, OVSL_OP_GREATER, $2, $1.node, $3.node); CHECK($$.node); }
    | relational_expression OVSL_LESS_OR_EQUAL_OP additive_expression
        { $$.node = Operator(CX, OVSL_OP_LESS_OR_EQUAL, $2, $1.node, $3.node); CHECK($$.node); }
    | relational_expression OVSL_GREATER_OR_EQUAL_OP additive_expression
        { $$.node = Operator(CX, OVSL_OP_GREATER_OR_EQUAL, $2, $1.node, $3.node); CHECK($$.node); }
    ;

equality_expression
    : relational_expression
    | equality_expression OVSL_EQUALS_OP relational_expression
        { $$.node = Operator(CX, OVSL_OP_EQUAL, $2, $1.node, $3.node); CHECK($$.node); }
    | equality_expression OVSL_NOT_EQUAL_OP relational_expression
        { $$.node = Operator(CX, OVSL_OP_NOT_EQUAL, $2, $1.node, $3.node); CHECK($$.node); }
    ;

logical_and_expression
    : equality_expression
    | logical_and_expression OVSL_LOGICAL_AND_OP equality_expression
        { $$.node = Operator(CX, OVSL_OP_AND, $2, $1.node, $3.node); CHECK($$.node); }
    ;

logical_or_expression
    : logical_and_expression
    | logical_or_expression OVSL_LOGICAL_OR_OP logical_and_expression
        { $$.node = Operator(CX, OVSL_OP_OR, $2, $1.node, $3.node); CHECK($$.node); }
    ;

conditional_expression
    : logical_or_expression
    | logical_or_expression OVSL_QUESTION expression OVSL_COLON assignment_expression
        { int alternatives = Operator(CX, OVSL_OP_ALTERNATIVES, $4, $3.node, $5.node);
          $$.node = Operator(CX, OVSL_OP_CONDITIONAL, $2, $1.node, alternatives); CHECK($$.node); }
    ;

assignment_expression
    : conditional_expression
    | unary_expression assignment_operator assignment_expression
        { $$.node = Operator(CX, $2.node, $2, $1.node, $3.node); CHECK($$.node); }
    ;

assignment_operator
    : OVSL_EQUALS { $$ = $1; $$.node = OVSL_OP_ASSIGN; }
    | OVSL_MULTIPLY_ASSIGN { $$ = $1; $$.node = OVSL_OP_MULTIPLY_ASSIGN; }
    | OVSL_DIVIDE_ASSIGN { $$ = $1; $$.node = OVSL_OP_DIVIDE_ASSIGN; }
    | OVSL_ADD_ASSIGN { $$ = $1; $$.node = OVSL_OP_ADD_ASSIGN; }
    | OVSL_SUBTRACT_ASSIGN { $$ = $1; $$.node = OVSL_OP_SUBTRACT_ASSIGN; }
    ;

expression
    : assignment_expression
    ;

declaration
    : function_prototype OVSL_SEMICOLON
    | init_declarator_list OVSL_SEMICOLON
    ;

function_prototype
    : function_declarator OVSL_RIGHT_PARENTHESIS
    ;

function_declarator
    : function_header
    | function_header_with_parameters
    ;

function_header_with_parameters
    : function_header parameter_declaration
        { $$ = $1; CX->N($$.node).a = CX->NewList($2.node); CX->Link($$.node, CX->N($$.node).a); }
    | function_header_with_parameters OVSL_COMMA parameter_declaration
        { $$ = $1; CX->Append(CX->N($$.node).a, $3.node); CX->Link($$.node, CX->N($$.node).a); }
    ;

function_header
    : fully_specified_type OVSL_IDENTIFIER OVSL_LEFT_PARENTHESIS
        { $$.node = NODE(OVSL_NODE_PROTOTYPE, $2); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers; }
    ;

parameter_declarator
    : type_specifier OVSL_IDENTIFIER
        { $$.node = NODE(OVSL_NODE_PARAMETER, $2); CX->N($$.node).type = CX->N($1.node).type; }
    | type_specifier OVSL_IDENTIFIER OVSL_LEFT_BRACKET primary_expression OVSL_RIGHT_BRACKET
        { $$.node = NODE(OVSL_NODE_PARAMETER, $2); CX->N($$.node).type = CX->N($1.node).type;
          CX->Link($$.node, $4.node); }
    ;

parameter_declaration
    : type_qualifier parameter_qualifier parameter_declarator
        { $$ = $3; CX->N($$.node).qualifiers = OVSL_QUALIFIER_CONST | $2.node; }
    | parameter_qualifier parameter_declarator
        { $$ = $2; CX->N($$.node).qualifiers = $1.node; }
    | type_qualifier parameter_qualifier parameter_type_specifier
        { $$ = $3; CX->N($$.node).qualifiers = OVSL_QUALIFIER_CONST | $2.node; }
    | parameter_qualifier parameter_type_specifier
        { $$ = $2; CX->N($$.node).qualifiers = $1.node; }
    ;

parameter_qualifier
    : %empty { $$.node = 0; }
    | OVSL_IN { $$.node = OVSL_QUALIFIER_IN; }
    | OVSL_OUT { $$.node = OVSL_QUALIFIER_OUT; }
    | OVSL_INOUT { $$.node = OVSL_QUALIFIER_INOUT; }
    ;

parameter_type_specifier
    : type_specifier
        { int type = CX->N($1.node).type; $$ = $1;
          $$.node = NODE(OVSL_NODE_PARAMETER, $1); CX->N($$.node).type = type;
          CX->SetText($$.node, ""); }
    ;

init_declarator_list
    : single_declaration
    | init_declarator_list OVSL_COMMA OVSL_IDENTIFIER
        { $$ = $1; int d = NODE(OVSL_NODE_DECLARATOR, $3);
          if (CX->N($$.node).a < 0) CX->N($$.node).a = CX->NewList(d); else CX->Append(CX->N($$.node).a, d);
          CX->Link($$.node, CX->N($$.node).a); }
    | init_declarator_list OVSL_COMMA OVSL_IDENTIFIER OVSL_EQUALS initializer
        { $$ = $1; int d = NODE(OVSL_NODE_DECLARATOR, $3); CX->Link(d, -1, $5.node);
          if (CX->N($$.node).a < 0) CX->N($$.node).a = CX->NewList(d); else CX->Append(CX->N($$.node).a, d);
          CX->Link($$.node, CX->N($$.node).a); CHECK($$.node); }
    ;

single_declaration
    : fully_specified_type
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers; }
    | fully_specified_type OVSL_IDENTIFIER
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers;
          CX->Link($$.node, CX->NewList(NODE(OVSL_NODE_DECLARATOR, $2))); }
    | fully_specified_type OVSL_IDENTIFIER array_specifier
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers;
          int d = NODE(OVSL_NODE_DECLARATOR, $2); CX->Link(d, $3.node);
          CX->Link($$.node, CX->NewList(d)); }
    | fully_specified_type OVSL_IDENTIFIER array_specifier OVSL_EQUALS initializer
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers;
          int d = NODE(OVSL_NODE_DECLARATOR, $2); CX->Link(d, $3.node, $5.node);
          CX->Link($$.node, CX->NewList(d)); CHECK($$.node); }
    | fully_specified_type OVSL_IDENTIFIER OVSL_EQUALS initializer
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers;
          int d = NODE(OVSL_NODE_DECLARATOR, $2); CX->Link(d, -1, $4.node);
          CX->Link($$.node, CX->NewList(d)); CHECK($$.node); }
    ;

array_specifier
    : OVSL_LEFT_BRACKET primary_expression OVSL_RIGHT_BRACKET { $$ = $2; }
    ;

fully_specified_type
    : type_specifier
    | type_qualifier type_specifier
        { $$ = $2; CX->N($$.node).qualifiers = OVSL_QUALIFIER_CONST; CX->N($$.node).line = $1.line;
          CX->N($$.node).column = $1.column; }
    ;

type_qualifier
    : OVSL_CONST
    ;

type_specifier
    : type_specifier_nonarray
    ;

type_specifier_nonarray
    : OVSL_VOID { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_VOID; }
    | OVSL_FLOAT { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT; }
    | OVSL_INT { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_INT; }
    | OVSL_BOOL { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_BOOL; }
    | OVSL_FLOAT2 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT2; }
    | OVSL_FLOAT3 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT3; }
    | OVSL_FLOAT4 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT4; }
    | OVSL_FLOAT2X2 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT2X2; }
    | OVSL_FLOAT3X3 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT3X3; }
    | OVSL_FLOAT4X4 { $$ = $1; $$.node = NODE(OVSL_NODE_RAW, $1); CX->N($$.node).type = OVSL_TYPE_FLOAT4X4; }
    ;

initializer
    : assignment_expression
    ;

declaration_statement
    : declaration
        { $$ = $1; int s = NODE(OVSL_NODE_DECLARATION_STATEMENT, $1); CX->Link(s, $1.node);
          $$.node = s; }
    ;

statement
    : compound_statement
    | simple_statement
    ;

simple_statement
    : declaration_statement
    | expression_statement
    | selection_statement
    | iteration_statement
    | jump_statement
    ;

compound_statement
    : OVSL_LEFT_BRACE OVSL_RIGHT_BRACE
        { $$.node = NODE(OVSL_NODE_COMPOUND, $1); CX->N($$.node).flags |= OVSL_FLAG_NEW_SCOPE;
          CX->N($$.node).endLine = $2.line; }
    | OVSL_LEFT_BRACE {} statement_list OVSL_RIGHT_BRACE
        { $$.node = NODE(OVSL_NODE_COMPOUND, $1); CX->N($$.node).flags |= OVSL_FLAG_NEW_SCOPE;
          CX->Link($$.node, $3.node); CX->N($$.node).endLine = $4.line; CHECK($$.node); }
    ;

statement_no_new_scope
    : compound_statement_no_new_scope
    | simple_statement
    ;

compound_statement_no_new_scope
    : OVSL_LEFT_BRACE OVSL_RIGHT_BRACE
        { $$.node = NODE(OVSL_NODE_COMPOUND, $1); CX->N($$.node).endLine = $2.line; }
    | OVSL_LEFT_BRACE {} statement_list OVSL_RIGHT_BRACE
        { $$.node = NODE(OVSL_NODE_COMPOUND, $1); CX->Link($$.node, $3.node);
          CX->N($$.node).endLine = $4.line; CHECK($$.node); }
    ;

statement_list
    : statement { $$.node = CX->NewList($1.node); }
    | statement_list statement { $$ = $1; CX->Append($$.node, $2.node); }
    ;

expression_statement
    : OVSL_SEMICOLON { $$.node = NODE(OVSL_NODE_EXPRESSION_STATEMENT, $1); }
    | expression OVSL_SEMICOLON
        { int s = NODE(OVSL_NODE_EXPRESSION_STATEMENT, $2); CX->N(s).line = CX->N($1.node).line;
          CX->N(s).column = CX->N($1.node).column; CX->Link(s, $1.node); $$.node = s; }
    ;

selection_statement
    : OVSL_IF OVSL_LEFT_PARENTHESIS expression OVSL_RIGHT_PARENTHESIS {} selection_rest_statement
        { $$.node = NODE(OVSL_NODE_IF, $1);
          CX->Link($$.node, $3.node, CX->N($6.node).a, CX->N($6.node).b); CHECK($$.node); }
    ;

selection_rest_statement
    : statement OVSL_ELSE {} statement
        { $$.node = NODE(OVSL_NODE_RAW, $2); CX->N($$.node).a = $1.node; CX->N($$.node).b = $4.node; }
    | statement
        { int rest = CX->NewNode(OVSL_NODE_RAW, 0, 0); CX->N(rest).a = $1.node; CX->N(rest).b = -1;
          $$.node = rest; }
    ;

condition
    : expression
    | fully_specified_type OVSL_IDENTIFIER OVSL_EQUALS initializer
        { $$.node = NODE(OVSL_NODE_DECLARATION, $1); CX->N($$.node).type = CX->N($1.node).type;
          CX->N($$.node).qualifiers = CX->N($1.node).qualifiers;
          int d = NODE(OVSL_NODE_DECLARATOR, $2); CX->Link(d, -1, $4.node);
          CX->Link($$.node, CX->NewList(d)); CHECK($$.node); }
    ;

iteration_statement
    : OVSL_WHILE OVSL_LEFT_PARENTHESIS condition OVSL_RIGHT_PARENTHESIS {} statement_no_new_scope
        { $$.node = NODE(OVSL_NODE_WHILE, $1); CX->Link($$.node, $3.node, $6.node); CHECK($$.node); }
    | OVSL_DO {} statement OVSL_WHILE OVSL_LEFT_PARENTHESIS expression OVSL_RIGHT_PARENTHESIS OVSL_SEMICOLON
        { $$.node = NODE(OVSL_NODE_DO, $1); CX->Link($$.node, $3.node, $6.node); CHECK($$.node); }
    | OVSL_FOR OVSL_LEFT_PARENTHESIS {} for_init_statement for_rest_statement OVSL_RIGHT_PARENTHESIS {} statement_no_new_scope
        { $$.node = NODE(OVSL_NODE_FOR, $1);
          CX->Link($$.node, $4.node, CX->N($5.node).a, CX->N($5.node).b, $8.node); CHECK($$.node); }
    ;

for_init_statement
    : expression_statement
    | declaration_statement
    ;

conditionopt
    : condition
    | %empty { $$.node = -1; }
    ;

for_rest_statement
    : conditionopt OVSL_SEMICOLON
        { $$.node = NODE(OVSL_NODE_RAW, $2); CX->N($$.node).a = $1.node; CX->N($$.node).b = -1; }
    | conditionopt OVSL_SEMICOLON {} expression
        { $$.node = NODE(OVSL_NODE_RAW, $2); CX->N($$.node).a = $1.node; CX->N($$.node).b = $4.node; }
    ;

jump_statement
    : OVSL_CONTINUE OVSL_SEMICOLON { $$.node = NODE(OVSL_NODE_KEYWORD, $1); }
    | OVSL_BREAK OVSL_SEMICOLON { $$.node = NODE(OVSL_NODE_KEYWORD, $1); }
    | OVSL_RETURN OVSL_SEMICOLON { $$.node = NODE(OVSL_NODE_KEYWORD, $1); }
    | OVSL_RETURN expression OVSL_SEMICOLON
        { $$.node = NODE(OVSL_NODE_KEYWORD, $1); CX->Link($$.node, $2.node); CHECK($$.node); }
    | OVSL_DISCARD OVSL_SEMICOLON { $$.node = NODE(OVSL_NODE_KEYWORD, $1); }
    ;

translation_unit
    : external_declaration
    | translation_unit external_declaration
    ;

external_declaration
    : function_definition { CX->ExternalDeclaration($1.node); }
    | declaration { CX->ExternalDeclaration($1.node); }
    ;

function_definition
    : function_prototype {} compound_statement_no_new_scope
        { $$.node = NODE(OVSL_NODE_FUNCTION_DEFINITION, $1); CX->N($1.node).flags |= OVSL_FLAG_DEFINITION;
          CX->Link($$.node, $1.node, $3.node); }
    ;

%%

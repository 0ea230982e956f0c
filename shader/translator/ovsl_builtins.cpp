// The built-in function signatures and the operator table of OVSL, built once on first use.
#include <cstring>

#include "shader/translator/ovsl_parser_context.h"

namespace {

// Short aliases for the OVSL type codes, so that each table row below fits on one line.
enum {
    B = OVSL_TYPE_BOOL, F = OVSL_TYPE_FLOAT, F2 = OVSL_TYPE_FLOAT2, F3 = OVSL_TYPE_FLOAT3,
    F4 = OVSL_TYPE_FLOAT4, M2 = OVSL_TYPE_FLOAT2X2, M3 = OVSL_TYPE_FLOAT3X3, M4 = OVSL_TYPE_FLOAT4X4,
    I = OVSL_TYPE_INT, TX = OVSL_TYPE_TEXTURE, I4 = OVSL_TYPE_INT4,
};
// Values stored in ovslBuiltin::resize. WIDENING marks a vector constructor fed a single scalar,
// and NARROWING marks one fed a longer vector. The HLSL translator prints every row with a nonzero
// resize as a cast, so float2(v) of a float3 becomes (float2)(v).
enum { WIDENING = 1, NARROWING = 2 };

// Scalar float, the three vectors and the three matrices. kVectorTypes keeps only the scalar and
// the vectors, so each math builtin below gets four overloads.
const int kFloatTypes[] = {F, F2, F3, F4, M2, M3, M4};
const int kVectorTypes[] = {F, F2, F3, F4};

// Appends one signature row. row{} zeroes every field not set here, so resize stays 0 unless
// passed and the parameter slots past parameterCount stay zero. The longest list in the table is
// float4x4's sixteen scalars, which the parameters array has to hold.
void Add(std::vector<ovslBuiltin>* rows, const char* name, int result,
         std::initializer_list<int> parameters, int resize = 0) {
    ovslBuiltin row{};
    row.name = name;
    row.returnType = result;
    for (int p : parameters) row.parameters[row.parameterCount++] = p;
    row.resize = resize;
    rows->push_back(row);
}

// Appends a row whose count parameters all share one type; it is used for the matrix constructors
// from 4, 9 or 16 floats, and resize stays 0.
void AddRepeated(std::vector<ovslBuiltin>* rows, const char* name, int result, int type, int count) {
    ovslBuiltin row{};
    row.name = name;
    row.returnType = result;
    for (int i = 0; i < count; ++i) row.parameters[row.parameterCount++] = type;
    rows->push_back(row);
}

// Row order is the builtin numbering. Translators find a call's row as OVI_OvslBuiltins()[-2 -
// function], so function -2 is the first "bool" row, and inserting or reordering rows changes what
// every existing number means. Overloads of one name sit next to each other.
std::vector<ovslBuiltin> BuildBuiltins() {
    std::vector<ovslBuiltin> r;
    Add(&r, "bool", B, {B});
    Add(&r, "bool", B, {F});
    Add(&r, "float", F, {B});
    Add(&r, "float", F, {F});
    Add(&r, "float2", F2, {F}, WIDENING);
    Add(&r, "float2", F2, {F, F});
    Add(&r, "float2", F2, {F2});
    Add(&r, "float2", F2, {F3}, NARROWING);
    Add(&r, "float2", F2, {F4}, NARROWING);
    Add(&r, "float3", F3, {F}, WIDENING);
    Add(&r, "float3", F3, {F, F, F});
    Add(&r, "float3", F3, {F, F2});
    Add(&r, "float3", F3, {F2, F});
    Add(&r, "float3", F3, {F3});
    Add(&r, "float3", F3, {F4}, NARROWING);
    Add(&r, "float4", F4, {F}, WIDENING);
    Add(&r, "float4", F4, {F, F, F, F});
    Add(&r, "float4", F4, {F, F, F2});
    Add(&r, "float4", F4, {F, F2, F});
    Add(&r, "float4", F4, {F, F3});
    Add(&r, "float4", F4, {F2, F, F});
    Add(&r, "float4", F4, {F2, F2});
    Add(&r, "float4", F4, {F3, F});
    Add(&r, "float4", F4, {F4});
    AddRepeated(&r, "float2x2", M2, F, 4);
    Add(&r, "float2x2", M2, {F2, F2});
    Add(&r, "float2x2", M2, {M2});
    // HLSL has no constructor that builds a smaller matrix from a larger one, so the HLSL
    // translator recognizes these one-matrix rows and prints them as casts.
    Add(&r, "float2x2", M2, {M3});
    Add(&r, "float2x2", M2, {M4});
    AddRepeated(&r, "float3x3", M3, F, 9);
    Add(&r, "float3x3", M3, {F3, F3, F3});
    Add(&r, "float3x3", M3, {M3});
    Add(&r, "float3x3", M3, {M4});
    AddRepeated(&r, "float4x4", M4, F, 16);
    Add(&r, "float4x4", M4, {F4, F4, F4, F4});
    Add(&r, "float4x4", M4, {M4});
    Add(&r, "int", I, {B});
    Add(&r, "int", I, {F});
    // Each takes one argument and returns its type, with one row per type of kVectorTypes: abs has
    // rows for float, float2, float3 and float4.
    for (const char* name : {"abs", "acos", "asin", "atan", "ceil", "cos", "degrees", "exp", "exp2",
                             "floor", "frac", "log", "log2", "radians", "rsqrt", "saturate", "sign",
                             "sin", "sqrt", "tan"})
        for (int t : kVectorTypes) Add(&r, name, t, {t});
    // Two arguments of one type, and the result has that type.
    for (const char* name : {"atan2", "max", "min", "pow", "reflect", "step"})
        for (int t : kVectorTypes) Add(&r, name, t, {t, t});
    for (int t : kVectorTypes) Add(&r, "clamp", t, {t, t, t});
    Add(&r, "cross", F3, {F3, F3});
    // distance, dot and length yield a scalar float whatever the width of their arguments.
    for (int t : kVectorTypes) Add(&r, "distance", F, {t, t});
    for (int t : kVectorTypes) Add(&r, "dot", F, {t, t});
    for (int t : kVectorTypes) Add(&r, "length", F, {t});
    for (int t : kVectorTypes) Add(&r, "normalize", t, {t});
    // All four widths get a same-type weight (float, float2 and float3 here, float4 below). Only
    // the vector widths also get a scalar weight, since a float row with a scalar weight would
    // repeat the first.
    for (int t : {F, F2, F3}) Add(&r, "lerp", t, {t, t, t});
    for (int t : {F2, F3, F4}) Add(&r, "lerp", t, {t, t, F});
    Add(&r, "lerp", F4, {F4, F4, F4});
    for (int t : kVectorTypes) Add(&r, "smoothstep", t, {t, t, t});
    // Sampling rows take a texture and float2 coordinates. Grad adds two float2 gradients, Lod
    // adds a float level, and LodOffset adds a level and a float2 offset that the translators
    // print as integers (ivec2 in GLSL, int2 in HLSL).
    Add(&r, "sampleTexture", F4, {TX, F2});
    Add(&r, "sampleTextureGrad", F4, {TX, F2, F2, F2});
    Add(&r, "sampleTextureLod", F4, {TX, F2, F});
    Add(&r, "sampleTextureLodOffset", F4, {TX, F2, F, F2});
    return r;
}

// Appends one operator row; right defaults to 0, OVSL_TYPE_NONE, for unary operators.
void Row(std::vector<ovslOperatorRow>* rows, int op, int result, int left, int right = 0) {
    rows->push_back({op, result, left, right});
}

// Rows of the compound assignments += and -= (and the common part of *=).
void CompoundRows(std::vector<ovslOperatorRow>* r, int op) {
    // int with int, each float type with itself (M4 last), and each vector or matrix with a scalar
    // float on the right.
    Row(r, op, I, I, I);
    for (int t : {F, F2, F3, F4, M2, M3}) Row(r, op, t, t, t);
    for (int t : {F2, F3, F4, M2, M3, M4}) Row(r, op, t, t, F);
    Row(r, op, M4, M4, M4);
}

std::vector<ovslOperatorRow> BuildOperators() {
    std::vector<ovslOperatorRow> r;
    // Subscripting a vector yields a float, a matrix yields the float vector of its size, and an
    // int4 yields an int; the index is always int.
    Row(&r, OVSL_OP_SUBSCRIPT, F, F2, I);
    Row(&r, OVSL_OP_SUBSCRIPT, F, F3, I);
    Row(&r, OVSL_OP_SUBSCRIPT, F, F4, I);
    Row(&r, OVSL_OP_SUBSCRIPT, F2, M2, I);
    Row(&r, OVSL_OP_SUBSCRIPT, F3, M3, I);
    Row(&r, OVSL_OP_SUBSCRIPT, F4, M4, I);
    Row(&r, OVSL_OP_SUBSCRIPT, I, I4, I);
    // These unary operators keep the operand's type, for int and for each float type.
    for (int op : {OVSL_OP_POST_INCREMENT, OVSL_OP_POST_DECREMENT, OVSL_OP_PRE_INCREMENT,
                   OVSL_OP_PRE_DECREMENT, OVSL_OP_NEGATE}) {
        Row(&r, op, I, I);
        for (int t : kFloatTypes) Row(&r, op, t, t);
    }
    Row(&r, OVSL_OP_PLUS, I, I);
    Row(&r, OVSL_OP_NOT, B, B);

    // Products are int by int, a scalar float by any float type, a vector by a scalar, by itself
    // or by the matrix of its size, and a matrix by a scalar or by itself. The HLSL translator
    // prints those with a matrix and a non-scalar as mul().
    Row(&r, OVSL_OP_MULTIPLY, I, I, I);
    for (int t : kFloatTypes) Row(&r, OVSL_OP_MULTIPLY, t, F, t);
    const int pairs[3][2] = {{F2, M2}, {F3, M3}, {F4, M4}};
    for (const auto& pair : pairs) {
        Row(&r, OVSL_OP_MULTIPLY, pair[0], pair[0], F);
        Row(&r, OVSL_OP_MULTIPLY, pair[0], pair[0], pair[0]);
        Row(&r, OVSL_OP_MULTIPLY, pair[0], pair[0], pair[1]);
    }
    for (int m : {M2, M3, M4}) {
        Row(&r, OVSL_OP_MULTIPLY, m, m, F);
        Row(&r, OVSL_OP_MULTIPLY, m, m, m);
    }

    Row(&r, OVSL_OP_DIVIDE, I, I, I);
    for (int t : {F, F2, F3, F4, M2, M3}) Row(&r, OVSL_OP_DIVIDE, t, t, t);
    for (int t : {F2, F3, F4, M2, M3, M4}) Row(&r, OVSL_OP_DIVIDE, t, t, F);
    Row(&r, OVSL_OP_DIVIDE, M4, M4, M4);

    // Unlike subtraction, addition also accepts a scalar float on the left of any float type.
    Row(&r, OVSL_OP_ADD, I, I, I);
    for (int t : kFloatTypes) Row(&r, OVSL_OP_ADD, t, F, t);
    for (int t : {F2, F3, F4, M2, M3, M4}) {
        Row(&r, OVSL_OP_ADD, t, t, F);
        Row(&r, OVSL_OP_ADD, t, t, t);
    }

    Row(&r, OVSL_OP_SUBTRACT, I, I, I);
    for (int t : {F, F2, F3, F4, M2, M3}) Row(&r, OVSL_OP_SUBTRACT, t, t, t);
    for (int t : {F2, F3, F4, M2, M3, M4}) Row(&r, OVSL_OP_SUBTRACT, t, t, F);
    Row(&r, OVSL_OP_SUBTRACT, M4, M4, M4);

    // Ordering comparisons exist only for scalar floats, while equality also covers bool, vectors
    // and matrices; all of them yield bool.
    for (int op : {OVSL_OP_LESS, OVSL_OP_GREATER, OVSL_OP_LESS_OR_EQUAL, OVSL_OP_GREATER_OR_EQUAL})
        Row(&r, op, B, F, F);
    for (int op : {OVSL_OP_EQUAL, OVSL_OP_NOT_EQUAL})
        for (int t : {B, F, F2, F3, F4, M2, M3, M4}) Row(&r, op, B, t, t);
    Row(&r, OVSL_OP_AND, B, B, B);
    Row(&r, OVSL_OP_OR, B, B, B);

    // Conditional rows take a bool on the left and return the right operand's type; alternatives
    // rows join two operands of one type.
    Row(&r, OVSL_OP_CONDITIONAL, B, B, B);
    Row(&r, OVSL_OP_CONDITIONAL, I, B, I);
    for (int t : kFloatTypes) Row(&r, OVSL_OP_CONDITIONAL, t, B, t);
    Row(&r, OVSL_OP_ALTERNATIVES, B, B, B);
    Row(&r, OVSL_OP_ALTERNATIVES, I, I, I);
    for (int t : kFloatTypes) Row(&r, OVSL_OP_ALTERNATIVES, t, t, t);

    Row(&r, OVSL_OP_ASSIGN, B, B, B);
    Row(&r, OVSL_OP_ASSIGN, I, I, I);
    for (int t : kFloatTypes) Row(&r, OVSL_OP_ASSIGN, t, t, t);

    CompoundRows(&r, OVSL_OP_MULTIPLY_ASSIGN);
    CompoundRows(&r, OVSL_OP_ADD_ASSIGN);
    CompoundRows(&r, OVSL_OP_SUBTRACT_ASSIGN);

    // Compound division does not use CompoundRows: besides the same-type rows for the scalar and
    // vectors, each matrix gets its own scalar and same-type rows.
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, I, I, I);
    for (int t : {F, F2, F3, F4}) Row(&r, OVSL_OP_DIVIDE_ASSIGN, t, t, t);
    for (int t : {F2, F3, F4, M2}) Row(&r, OVSL_OP_DIVIDE_ASSIGN, t, t, F);
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, M2, M2, M2);
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, M3, M3, F);
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, M3, M3, M3);
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, M4, M4, F);
    Row(&r, OVSL_OP_DIVIDE_ASSIGN, M4, M4, M4);
    return r;
}

}  // namespace

// Built on the first call and kept for the rest of the program. C++11 runs this function-local
// static initialization once, even with concurrent first calls, and the returned reference stays
// valid.
const std::vector<ovslBuiltin>& OVI_OvslBuiltins() {
    static const std::vector<ovslBuiltin> builtins = BuildBuiltins();
    return builtins;
}

const std::vector<ovslOperatorRow>& OVI_OvslOperatorRows() {
    static const std::vector<ovslOperatorRow> rows = BuildOperators();
    return rows;
}

// Linear scan of every signature row by exact name, where overloads repeat a name and the first
// match ends the search. name must not be null, since strcmp reads it.
bool OVI_OvslIsBuiltinName(const char* name) {
    for (const ovslBuiltin& row : OVI_OvslBuiltins())
        if (std::strcmp(row.name, name) == 0) return true;
    return false;
}

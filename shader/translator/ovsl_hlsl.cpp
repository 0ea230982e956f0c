// HLSLParserContext: the translator for HLSL9 (Direct3D 9), HLSL11 (Direct3D 11) and PSSL.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "shader/translator/ovsl_parser_context.h"

namespace {

// HLSL9 templates declare constants as plain globals, and the pixel one also has a
// $INTERNAL_CONSTANT slot for constants the translator adds itself. HLSL11 and PSSL wrap constants
// in a block whose keyword replaces $BUFFER. Every template names the structures that the entry
// function's signature uses.
const char kHlsl9Vertex[] =
    "struct VertexInput\n{\n$INPUT\n};\n\nstruct VertexOutput\n{\n$OUTPUT\n};\n\n$CONSTANT\n\n#line 1\n$MAIN";
const char kHlsl9Pixel[] =
    "struct PixelInput\n{\n$INPUT\n};\n\nstruct PixelOutput\n{\n$OUTPUT\n};\n\n$CONSTANT\n\n"
    "$INTERNAL_CONSTANT\n\n$TEXTURE\n\n#line 1\n$MAIN";
const char kHlsl11Vertex[] =
    "struct VertexInput\n{\n$INPUT\n};\n\nstruct VertexOutput\n{\n$OUTPUT\n};\n\n"
    "$BUFFER Constants\n{\n$CONSTANT\n};\n\n#line 1\n$MAIN";
const char kHlsl11Pixel[] =
    "struct PixelInput\n{\n$INPUT\n};\n\nstruct PixelOutput\n{\n$OUTPUT\n};\n\n"
    "$BUFFER Constants\n{\n$CONSTANT\n};\n\n$TEXTURE\n\n#line 1\n$MAIN";

// Prefix of the HLSL9 float2 constants that SampleText adds per texture number for LodOffset
// sampling, with the number appended.
const char kReciprocalDimensions[] = "_const_reciprocal_texture_dimensions_";

// Puts newlines between lines with no trailing one; an empty list yields an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

// Maps a vertex input bit to its HLSL input semantic: bitangents become BINORMAL, and an unknown
// bit yields an empty string.
const char* VertexInputSemantic(int bit) {
    switch (bit) {
    case OVSL_INPUT_POSITION: return "POSITION";
    case OVSL_INPUT_COLOR: return "COLOR";
    case OVSL_INPUT_TEXTURE_COORDINATE_0: return "TEXCOORD0";
    case OVSL_INPUT_NORMAL: return "NORMAL";
    case OVSL_INPUT_TEXTURE_COORDINATE_1: return "TEXCOORD1";
    case OVSL_INPUT_TANGENT: return "TANGENT";
    case OVSL_INPUT_BITANGENT: return "BINORMAL";
    case OVSL_INPUT_4_BONE_INDICES: return "BLENDINDICES";
    case OVSL_INPUT_4_BONE_WEIGHTS: return "BLENDWEIGHT";
    default: return "";
    }
}

// Together with IsScalar, decides when a product must be printed as mul().
bool IsMatrix(int type) {
    return type == OVSL_TYPE_FLOAT2X2 || type == OVSL_TYPE_FLOAT3X3 || type == OVSL_TYPE_FLOAT4X4;
}

bool IsScalar(int type) {
    return type == OVSL_TYPE_BOOL || type == OVSL_TYPE_FLOAT || type == OVSL_TYPE_INT;
}

}  // namespace

HLSLParserContext::~HLSLParserContext() {
    m_internalConstants.clear();
    m_internalNames.clear();
}

const char* HLSLParserContext::TypeName(int type) const {
    return type == OVSL_TYPE_INT4 ? "uint4" : ParserContext::TypeName(type);
}

// Resets the per-translation state and fills every template placeholder it can, leaving the HLSL9
// pixel $INPUT for Finish.
bool HLSLParserContext::Prepare() {
    if (m_stage != OVSL_STAGE_PIXEL && m_stage != OVSL_STAGE_VERTEX) {
        PlainError("The HLSL translator only serves pixel and vertex stages.");
        return false;
    }
    m_internalConstants.clear();
    m_internalNames.clear();
    // 0 means outside the entry function. ExpressionText sets 1 at main's definition, OpenBlock
    // moves to 2 at its body, and each nested block adds one more.
    m_entryState = 0;
    m_entryParameterAt = m_entryOutputAt = std::string::npos;
    m_entryOutputLength = 0;
    const bool pixel = m_stage == OVSL_STAGE_PIXEL;
    const bool hlsl9 = m_target == OVSL_TARGET_HLSL9;
    const bool pssl = m_target == OVSL_TARGET_PSSL;
    m_template = hlsl9 ? (pixel ? kHlsl9Pixel : kHlsl9Vertex) : (pixel ? kHlsl11Pixel : kHlsl11Vertex);
    ReplaceFirst(&m_template, "$BUFFER", pssl ? "ConstantBuffer" : "cbuffer");
    // For texture member accesses, HLSL9 names the sampler _tex_name and the other targets print
    // the bare member, while SampleText writes the _tex_ prefix itself.
    m_textureFormat = hlsl9 ? "_tex_%s" : "%s";
    // Only HLSL9 maps sampling builtins by rename; the other targets rewrite all sampling in
    // SampleText, so their list stays empty.
    if (m_previousTarget != m_target || m_renames.empty()) {
        m_renames.clear();
        if (hlsl9) m_renames = {{"sampleTexture", "tex2D"}, {"sampleTextureGrad", "tex2Dgrad"}};
    }

    const ovslDefinition& d = *m_definition;
    // Vertex outputs (the pixel stage's inputs) with their semantics and semantic indices.
    std::vector<std::string> outputs, pixelInputs;
    for (size_t i = 0; i < d.vertexOutputs.size(); ++i) {
        const ovslVertexOutput& o = d.vertexOutputs[i];
        int index = 0;
        // The semantic index counts earlier outputs with the same semantic, so outputs texcoord,
        // color, texcoord get TEXCOORD0, COLOR0, TEXCOORD1.
        for (size_t j = 0; j < i; ++j) index += d.vertexOutputs[j].semantic == o.semantic;
        std::string semantic;
        // PSSL's position is S_POSITION with no index appended; the other targets append it.
        if (o.semantic == OVSL_OUTPUT_COLOR) semantic = "COLOR" + std::to_string(index);
        else if (o.semantic == OVSL_OUTPUT_POSITION)
            semantic = pssl ? "S_POSITION" : (hlsl9 ? "POSITION" : "SV_POSITION") + std::to_string(index);
        else semantic = "TEXCOORD" + std::to_string(index);
        outputs.push_back(std::string("\t") + TypeName(o.type) + " " + o.name + " : " + semantic + ";");
        // Direct3D 9 pixel shaders cannot take the clip-space position as an input (the device
        // refuses to create a ps_3_0 shader that declares it), so the HLSL9 pixel input leaves it out.
        if (!(hlsl9 && o.semantic == OVSL_OUTPUT_POSITION)) pixelInputs.push_back(outputs.back());
    }
    std::vector<std::string> constants;
    for (const ovslConstant& c : pixel ? d.pixelConstants : d.vertexConstants) {
        // HLSL9 constants are globals, while the other targets make them members of the Constants
        // block and so indent them.
        std::string line = std::string(hlsl9 ? "" : "\t") + TypeName(c.type) + " " + c.name;
        if (c.count >= 2) line += "[" + std::to_string(c.count) + "]";
        constants.push_back(line + ";");
    }
    if (pixel) {
        std::vector<std::string> pixelOutputs, textures;
        // Pixel output j gets semantic index j: COLOR0, COLOR1 in HLSL9, and SV_TARGET0 and so on
        // elsewhere.
        const char* semantic = hlsl9 ? "COLOR" : pssl ? "S_TARGET_OUTPUT" : "SV_TARGET";
        for (size_t j = 0; j < d.pixelOutputs.size(); ++j)
            pixelOutputs.push_back(std::string("\tfloat4 ") + d.pixelOutputs[j] + " : " + semantic +
                                   std::to_string(j) + ";");
        // Direct3D 11 and PSSL share one sampler state at s0. Texture i sits at register t{i}, or
        // in HLSL9 its sampler sits at s{i}, so the register is the texture's position in the
        // list.
        if (!hlsl9) textures.push_back("SamplerState _sampler : register(s0);");
        for (size_t i = 0; i < d.pixelTextures.size(); ++i) {
            std::string name = d.pixelTextures[i].name;
            textures.push_back(hlsl9 ? "sampler _tex_" + name + " : register(s" + std::to_string(i) + ");"
                                     : "Texture2D _tex_" + name + " : register(t" + std::to_string(i) + ");");
        }
        if (hlsl9) {
            // Declared in Finish, once the code shows which inputs it reads.
            m_pixelInputs.clear();
            // line walks pixelInputs, which skipped the same position entries, so each name is
            // paired with its own declaration.
            for (size_t i = 0, line = 0; i < d.vertexOutputs.size(); ++i) {
                if (d.vertexOutputs[i].semantic == OVSL_OUTPUT_POSITION) continue;
                m_pixelInputs.push_back({d.vertexOutputs[i].name, pixelInputs[line++]});
            }
        } else {
            ReplaceFirst(&m_template, "$INPUT", Join(pixelInputs));
        }
        ReplaceFirst(&m_template, "$OUTPUT", Join(pixelOutputs));
        ReplaceFirst(&m_template, "$TEXTURE", Join(textures));
    } else {
        std::vector<std::string> inputs;
        for (const ovslVertexInput& i : d.vertexInputs)
            inputs.push_back(std::string("\t") + TypeName(OVI_OvslVertexInputType(i.semantic)) + " " +
                             i.name + " : " + VertexInputSemantic(i.semantic) + ";");
        ReplaceFirst(&m_template, "$INPUT", Join(inputs));
        ReplaceFirst(&m_template, "$OUTPUT", Join(outputs));
    }
    ReplaceFirst(&m_template, "$CONSTANT", Join(constants));
    return true;
}

// Opens a block and, at the entry function's body, adds the output declaration; deeper blocks only
// raise m_entryState.
void HLSLParserContext::OpenBlock(bool emit) {
    ParserContext::OpenBlock(emit);
    if (m_entryState == 1) {
        // The entry function's body starts by declaring its output (zeroed, so that outputs the
        // code does not write are still defined), on the line of the opening brace.
        const char* structure = m_stage == OVSL_STAGE_PIXEL ? "PixelOutput" : "VertexOutput";
        // The last " input)" in the code so far is the entry signature just written, and +1 makes
        // the position point at "input", the name that Finish may rename.
        size_t header = m_main.rfind(" input)");
        m_entryParameterAt = header == std::string::npos ? header : header + 1;
        std::string declaration = Text(" %s output = (%s)0;", structure, structure);
        // The position and length of the declaration are kept so that Finish can replace it with
        // assignments.
        m_entryOutputAt = m_main.size();
        m_entryOutputLength = declaration.size();
        Write(declaration);
        m_entryState = 2;
    } else if (m_entryState >= 2) {
        m_entryState++;
    }
}

// When the entry body itself closes (state 2), "return output;" goes on its own line before the
// brace and the state returns to 0. Closing a nested block only lowers the count.
void HLSLParserContext::CloseBlock(bool emit) {
    if (m_entryState >= 2) {
        if (m_entryState == 2) {
            BeginLine(0);
            Write("return output;");
            m_entryState = 0;
        } else {
            m_entryState--;
        }
    }
    ParserContext::CloseBlock(emit);
}

namespace {

// Whether the translated code reads `input.name`.
bool ReadsInput(const std::string& code, const std::string& name) {
    // A match counts only as a whole identifier. For name "color", "input.color" and
    // "input.color.rgb" match, while "input.colors" and "myinput.color" do not.
    const std::string access = "input." + name;
    for (size_t at = code.find(access); at != std::string::npos; at = code.find(access, at + 1)) {
        const size_t end = at + access.size();
        const bool whole = end == code.size() || !(std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_');
        const bool starts = at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
        if (whole && starts) return true;
    }
    return false;
}

}  // namespace

// Runs after the main code is generated. It fills the placeholders that depend on what the code
// used and rebuilds the entry function when helpers reach the interface.
void HLSLParserContext::Finish() {
    if (m_target == OVSL_TARGET_HLSL9 && m_stage == OVSL_STAGE_PIXEL) {
        // A Direct3D 9 pixel shader declares only the inputs its code reads: with an input that
        // is declared but unused, Wine's Direct3D 9 hands the pixel stage wrong values for the
        // others (a vertex colour arrives as zero). Code that reads none keeps them all.
        std::vector<std::string> read, all;
        for (const auto& input : m_pixelInputs) {
            all.push_back(input.second);
            if (ReadsInput(m_main, input.first)) read.push_back(input.second);
        }
        // If no input is read, all of them are declared, so the structure is not left empty.
        ReplaceFirst(&m_template, "$INPUT", Join(read.empty() ? all : read));
    }
    // Declares the float2 constants that SampleText added, one line each.
    if (m_target == OVSL_TARGET_HLSL9) {
        std::vector<std::string> lines;
        for (const ovslConstant& c : m_internalConstants)
            lines.push_back(std::string(TypeName(c.type)) + " " + c.name + ";");
        ReplaceFirst(&m_template, "$INTERNAL_CONSTANT", Join(lines));
    }
    if (m_helpersUseInterface) {
        // Helper functions reach input and output, which HLSL only has as the entry function's
        // parameter and local: make both static globals that the entry function fills and returns.
        const bool pixel = m_stage == OVSL_STAGE_PIXEL;
        const char* input = pixel ? "PixelInput" : "VertexInput";
        const char* output = pixel ? "PixelOutput" : "VertexOutput";
        if (m_entryOutputAt != std::string::npos && m_entryParameterAt != std::string::npos &&
            m_entryParameterAt < m_entryOutputAt) {
            // The output declaration lies after the parameter name, so it is replaced first and
            // the parameter offset stays valid; the check keeps the edits in that order. The entry
            // body now starts by zeroing the global output and copying its renamed parameter into
            // the global input.
            m_main.replace(m_entryOutputAt, m_entryOutputLength,
                           Text(" output = (%s)0; input = _entry_input;", output));
            // 5 is the length of "input".
            m_main.replace(m_entryParameterAt, 5, "_entry_input");
        }
        std::string globals = Text("static %s input;\nstatic %s output;\n", input, output);
        // The globals go before the #line directive, so the line numbering of main's code is
        // unchanged.
        size_t at = m_template.find("#line 1\n");
        if (at != std::string::npos) m_template.insert(at, globals);
    }
}

// Builds the target text of a sampling builtin call from its already printed arguments.
std::string HLSLParserContext::SampleText(int node) {
    const char* name = OVI_OvslBuiltins()[size_t(-2 - N(node).function)].name;
    const bool hlsl9 = m_target == OVSL_TARGET_HLSL9;
    const bool pssl = m_target == OVSL_TARGET_PSSL;
    const bool lod = std::strcmp(name, "sampleTextureLod") == 0;
    const bool lodOffset = std::strcmp(name, "sampleTextureLodOffset") == 0;
    int texture = Argument(node, 0);
    // The texture argument is a member of `texture`, possibly in parentheses.
    int selection = texture;
    while (selection >= 0 && N(selection).kind == OVSL_NODE_OPERATOR && N(selection).op == OVSL_OP_PARENTHESES)
        selection = N(selection).a;
    // member stays empty when the argument is not a texture member selection.
    const char* member = selection >= 0 && N(selection).structure == OVSL_STRUCT_TEXTURE ? N(selection).text : "";
    std::string coordinates = Printed(Argument(node, 1));
    if (hlsl9) {
        // Plain and Grad sampling were renamed to tex2D and tex2Dgrad, so the base text serves.
        if (!lod && !lodOffset) return Printed(node);
        if (lodOffset) {
            std::string constant = kReciprocalDimensions + std::to_string(TextureNumber(member));
            bool known = false;
            for (const std::string& existing : m_internalNames) known |= existing == constant;
            if (!known) {
                m_internalNames.push_back(constant);
                // The constant records hold c_str() pointers into m_internalNames, whose strings
                // may move when the vector grows, so every record is rebuilt from the names after
                // each addition.
                m_internalConstants.clear();
                for (const std::string& n : m_internalNames)
                    m_internalConstants.push_back({n.c_str(), OVSL_TYPE_FLOAT2, 1, 1});
            }
            // HLSL9 tex2Dlod takes no offset argument, so the offset times the constant is added
            // to the coordinates.
            coordinates += " + " + Printed(Argument(node, 3)) + " * " + constant;
        }
        // tex2Dlod reads the level from the fourth component, as in float4(uv, 0.0f, level).
        return "tex2Dlod(" + Printed(texture) + ", float4(" + coordinates + ", 0.0f, " +
               Printed(Argument(node, 2)) + "))";
    }
    const char* method = "Sample";
    if (std::strcmp(name, "sampleTextureGrad") == 0) method = pssl ? "SampleGradient" : "SampleGrad";
    else if (lod || lodOffset) method = pssl ? "SampleLOD" : "SampleLevel";
    // For example, sampleTextureLod(texture.albedo, uv, 2.0) becomes
    // _tex_albedo.SampleLevel(_sampler, uv, 2.0), or SampleLOD in PSSL.
    std::string text = Text("_tex_%s.%s(_sampler, ", member, method) + coordinates;
    if (lodOffset) {
        // The offset is cast to int2, since the Sample methods take integer offsets.
        text += ", " + Printed(Argument(node, 2)) + ", (int2)(" + Printed(Argument(node, 3)) + "))";
        return text;
    }
    // Grad appends its two gradients and Lod appends its level.
    for (int i = 2, count = ArgumentCount(node); i < count; ++i) text += ", " + Printed(Argument(node, i));
    return text + ")";
}

// Rewrites the base text for HLSL and records it with SetPrinted for enclosing expressions.
std::string HLSLParserContext::ExpressionText(int node) {
    std::string text = ParserContext::ExpressionText(node);
    ovslNode& n = N(node);
    const bool pixel = m_stage == OVSL_STAGE_PIXEL;
    if (n.kind == OVSL_NODE_CALL && n.function <= -2) {
        const ovslBuiltin& builtin = OVI_OvslBuiltins()[size_t(-2 - n.function)];
        // Resizing constructors, and matrices built from larger matrices (which HLSL has no
        // constructor for), are casts.
        bool matrixFromMatrix = (n.flags & OVSL_FLAG_CONSTRUCTOR) && IsMatrix(builtin.returnType) &&
                                builtin.parameterCount == 1 && IsMatrix(builtin.parameters[0]) &&
                                builtin.parameters[0] != builtin.returnType;
        // For example, float2(v) of a float3 prints as (float2)(v) and float2x2(m) of a float4x4
        // as (float2x2)(m); the node is flagged as a cast.
        if (builtin.resize != 0 || matrixFromMatrix) {
            text = Text("(%s)(%s)", TypeName(n.type), Printed(Argument(node, 0)).c_str());
            n.flags |= OVSL_FLAG_CAST;
        } else if (std::strncmp(builtin.name, "sampleTexture", 13) == 0) {
            text = SampleText(node);
        }
    } else if (n.kind == OVSL_NODE_PROTOTYPE && std::strcmp(n.text, "main") == 0) {
        // main's signature takes and returns the stage structures, and only a definition, not a
        // declaration, arms m_entryState for OpenBlock.
        text = Text("%s main(%s input)", pixel ? "PixelOutput" : "VertexOutput",
                    pixel ? "PixelInput" : "VertexInput");
        if (n.flags & OVSL_FLAG_DEFINITION) m_entryState = 1;
    } else if (n.kind == OVSL_NODE_OPERATOR && n.op == OVSL_OP_SELECT && n.structure == OVSL_STRUCT_TEXTURE) {
        text = Text(m_textureFormat, n.text);
    } else if (n.kind == OVSL_NODE_OPERATOR && (n.op == OVSL_OP_MULTIPLY || n.op == OVSL_OP_MULTIPLY_ASSIGN)) {
        int left = N(n.a).type, right = N(n.b).type;
        // A matrix with a vector or matrix operand uses mul(), so v * m becomes mul(v, m), while m
        // * 2.0 keeps *.
        if (n.op == OVSL_OP_MULTIPLY && ((IsMatrix(left) && !IsScalar(right)) || (IsMatrix(right) && !IsScalar(left))))
            text = "mul(" + Printed(n.a) + ", " + Printed(n.b) + ")";
        // HLSL's *= multiplies matrices component by component; OVSL means the matrix product.
        if (n.op == OVSL_OP_MULTIPLY_ASSIGN && IsMatrix(left) && IsMatrix(right))
            text = Printed(n.a) + " = mul(" + Printed(n.a) + ", " + Printed(n.b) + ")";
    } else if (n.kind == OVSL_NODE_KEYWORD && n.a < 0 && m_entryState >= 2 && std::strcmp(n.text, "return") == 0) {
        // The entry function returns its output; a bare return would not compile.
        text = "return output";
    } else if (n.kind == OVSL_NODE_DECLARATION && AtOutermostScope()) {
        // HLSL treats non-static globals as uniform inputs, so variables at the outermost scope
        // are made static.
        text = "static " + text;
    }
    SetPrinted(node, text);
    return text;
}

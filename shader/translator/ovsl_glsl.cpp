// GLSLParserContext: the translator for ESSL20 ("#version 100") and GLSL21 ("#version 120").
#include <cstdio>
#include <cstring>

#include "shader/translator/ovsl_parser_context.h"

namespace {

const char kEssl20Vertex[] =
    "#version 100\n\n$INPUT\n\n$CONSTANT\n\n$OUTPUT\n\n#line 1\n$MAIN";
const char kEssl20Pixel[] =
    "#version 100\n\n#if defined(GL_FRAGMENT_PRECISION_HIGH)\n\tprecision highp float;\n#else\n"
    "\tprecision mediump float;\n#endif\n\n$INPUT\n\n$CONSTANT\n\n$TEXTURE\n\n#line 1\n$MAIN";
const char kGlsl21Vertex[] = "#version 120\n\n$INPUT\n\n$CONSTANT\n\n$OUTPUT\n\n#line 0\n$MAIN";
const char kGlsl21Pixel[] =
    "#version 120\n\n$EXTENSIONS\n\n$INPUT\n\n$CONSTANT\n\n$TEXTURE\n\n#line 0\n$MAIN";

// Added to m_extensions on the first Grad, Lod or LodOffset sampling call under GLSL21.
const char kGpuShader4[] = "GL_EXT_gpu_shader4";

// Formats one string and one int into a 256-byte buffer, and callers pass the int only for formats
// that read it. For example, "%s[%i];" with "weights" and 4 gives "weights[4];".
std::string Printf(const char* format, const char* a, int number = 0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, a, number);
    return buffer;
}

// Puts newlines between lines with no trailing one; an empty list yields an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

GLSLParserContext::~GLSLParserContext() { m_extensions.clear(); }

// int4 attributes are declared as vec4, and ExpressionText wraps each read of such a member in
// ivec4(...).
const char* GLSLParserContext::TypeName(int type) const {
    switch (type) {
    case OVSL_TYPE_FLOAT2: return "vec2";
    case OVSL_TYPE_FLOAT3: return "vec3";
    case OVSL_TYPE_FLOAT4: return "vec4";
    case OVSL_TYPE_INT4: return "vec4";
    case OVSL_TYPE_FLOAT2X2: return "mat2";
    case OVSL_TYPE_FLOAT3X3: return "mat3";
    case OVSL_TYPE_FLOAT4X4: return "mat4";
    default: return ParserContext::TypeName(type);
    }
}

// Picks the template and renames and declares the stage interface before translation; it rejects
// any target other than ESSL20 or GLSL21.
bool GLSLParserContext::Prepare() {
    const char* targetName = OVI_OvslTargetName(m_target);
    if ((m_target != OVSL_TARGET_ESSL20 && m_target != OVSL_TARGET_GLSL21) ||
        (m_stage != OVSL_STAGE_PIXEL && m_stage != OVSL_STAGE_VERTEX)) {
        PlainError("The GLSL translator only serves ESSL20 and GLSL21 pixel and vertex stages.");
        return false;
    }
    // Cleared for every translation, so a previous run's extension lines are not repeated.
    m_extensions.clear();
    bool essl = m_target == OVSL_TARGET_ESSL20;
    bool pixel = m_stage == OVSL_STAGE_PIXEL;
    m_template = essl ? (pixel ? kEssl20Pixel : kEssl20Vertex) : (pixel ? kGlsl21Pixel : kGlsl21Vertex);
    // ESSL 1.00 has no implicit int-to-float conversion: such operands are written as floats.
    m_convertIntToFloat = essl;
    // The rename list is rebuilt only when empty or when the target changed, because ESSL20 lacks
    // the Grad and Lod renames that GLSL21 has.
    if (m_renames.empty() || m_previousTarget != m_target) {
        // atan2 has no GLSL spelling of its own: the two-argument atan is the same function.
        m_renames = {{"frac", "fract"}, {"lerp", "mix"}, {"rsqrt", "inversesqrt"},
                     {"sampleTexture", "texture2D"}, {"atan2", "atan"}};
        if (!essl) {
            m_renames.push_back({"sampleTextureGrad", "texture2DGrad"});
            m_renames.push_back({"sampleTextureLod", "texture2DLod"});
        }
    }
    const ovslDefinition& d = *m_definition;
    std::vector<std::string> inputs, constants, outputs, textures;
    const std::vector<ovslConstant>& stageConstants = pixel ? d.pixelConstants : d.vertexConstants;
    for (const ovslConstant& c : stageConstants) {
        // A count of 2 or more declares an array. A float4 constant "lights" with count 3 becomes
        // "uniform vec4 lights[3];", and with count 1 it becomes "uniform vec4 lights;".
        constants.push_back(c.count >= 2 ? Printf("uniform %s ", TypeName(c.type)) +
                                               Printf("%s[%i];", c.name, c.count)
                                         : Printf("uniform %s ", TypeName(c.type)) + c.name + ";");
    }
    if (pixel) {
        // The pixel output is written as gl_FragColor, so only one can exist.
        if (d.pixelOutputs.size() > 1) {
            PlainError(Printf("Target %s doesn't support multiple pixel outputs.", targetName));
            return false;
        }
        // The pixel stage reads the vertex outputs under the same _vary_ names the vertex stage
        // declares, so both stages use one name per varying.
        for (const ovslVertexOutput& o : d.vertexOutputs)
            inputs.push_back(Printf("varying %s ", TypeName(o.type)) + "_vary_" + o.name + ";");
        for (const ovslTexture& t : d.pixelTextures)
            textures.push_back(std::string("uniform sampler2D _tex_") + t.name + ";");
    } else {
        for (const ovslVertexInput& i : d.vertexInputs)
            inputs.push_back(Printf("attribute %s ", TypeName(OVI_OvslVertexInputType(i.semantic))) +
                             "_in_" + i.name + ";");
        for (const ovslVertexOutput& o : d.vertexOutputs)
            outputs.push_back(Printf("varying %s ", TypeName(o.type)) + "_vary_" + o.name + ";");
    }
    // Each stage leaves empty the list whose placeholder its template lacks: the pixel stage has
    // no outputs and the vertex stage has no textures.
    ReplaceFirst(&m_template, "$INPUT", Join(inputs));
    ReplaceFirst(&m_template, "$CONSTANT", Join(constants));
    ReplaceFirst(&m_template, "$OUTPUT", Join(outputs));
    ReplaceFirst(&m_template, "$TEXTURE", Join(textures));
    return true;
}

// Runs after the main code is generated, when m_extensions holds every extension the code asked
// for.
void GLSLParserContext::Finish() {
    std::string lines;
    for (const std::string& extension : m_extensions) {
        if (!lines.empty()) lines += '\n';
        lines += "#extension " + extension + " : require";
    }
    // Only the GLSL21 pixel template has the placeholder, and it is replaced even when no
    // extension is needed, leaving an empty line.
    if (m_template.find("$EXTENSIONS") != std::string::npos) {
        ReplaceFirst(&m_template, "$EXTENSIONS", lines);
    } else if (!lines.empty()) {
        // The vertex template has no place for extensions; they go right after the version line.
        size_t at = m_template.find('\n');
        // Every template has a newline after its version line, so at + 1 is the start of the
        // second line.
        m_template.insert(at + 1, lines + "\n");
    }
}

// Rewrites the base translator's text of one node for GLSL and records it with SetPrinted, so
// enclosing expressions built from Printed see the rewritten text.
std::string GLSLParserContext::ExpressionText(int node) {
    std::string text = ParserContext::ExpressionText(node);
    ovslNode& n = N(node);
    const bool essl = m_target == OVSL_TARGET_ESSL20;
    if (n.kind == OVSL_NODE_FLOAT_LITERAL) {
        // OpenGL ES 1.00 has no float suffix.
        if (essl && !text.empty() && (text.back() == 'f' || text.back() == 'F')) text.pop_back();
    } else if (n.kind == OVSL_NODE_OPERATOR && n.op == OVSL_OP_SELECT && n.structure != OVSL_STRUCT_NONE) {
        const bool pixel = m_stage == OVSL_STAGE_PIXEL;
        // Input members are the varyings in the pixel stage and the attributes in the vertex
        // stage, matching the names Prepare declares.
        if (n.structure == OVSL_STRUCT_INPUT) {
            text = (pixel ? "_vary_" : "_in_") + std::string(n.text);
        } else if (n.structure == OVSL_STRUCT_OUTPUT) {
            const ovslVertexOutput* output = pixel ? nullptr : VertexOutput(n.text);
            // The single pixel output (Prepare rejects more) is gl_FragColor; a vertex output with
            // position semantic is gl_Position.
            if (pixel) text = "gl_FragColor";
            else if (output && output->semantic == OVSL_OUTPUT_POSITION) text = "gl_Position";
            else text = "_vary_" + std::string(n.text);
        } else {
            text = "_tex_" + std::string(n.text);
        }
        if (n.type == OVSL_TYPE_INT4) text = "ivec4(" + text + ")";
    } else if (n.kind == OVSL_NODE_CALL && n.function <= -2) {
        // Builtin calls carry -2 minus the row index, so function -2 is row 0 and -7 is row 5.
        const char* name = OVI_OvslBuiltins()[size_t(-2 - n.function)].name;
        // Matches only names longer than "sampleTexture" itself, that is the Grad, Lod and
        // LodOffset forms.
        if (std::strncmp(name, "sampleTexture", 13) == 0 && name[13] != 0) {
            if (essl) {
                Error(node, Text("Target %s doesn't support function '%s'.", "ESSL20", name));
            } else {
                bool required = false;
                // The list is searched first, so the extension and its warning are added once per
                // translation however many calls need them.
                for (const std::string& extension : m_extensions) required |= extension == kGpuShader4;
                if (!required) {
                    m_extensions.push_back(kGpuShader4);
                    Warning(node, Printf("This requires the use of extension '%s'.", kGpuShader4));
                }
            }
        }
        if (std::strcmp(name, "sampleTextureLodOffset") == 0) {
            // The OVSL offset is a float2, so it is wrapped in ivec2 here, and the level is
            // printed as a float argument.
            text = "texture2DLodOffset(" + Printed(Argument(node, 0)) + ", " + Printed(Argument(node, 1)) +
                   ", " + ArgumentText(Argument(node, 2), OVSL_TYPE_FLOAT) + ", ivec2(" +
                   Printed(Argument(node, 3)) + "))";
        } else if (std::strcmp(name, "saturate") == 0) {
            // ESSL 1.00 has no float suffix; GLSL 1.20 reads it.
            text = "clamp(" + Printed(Argument(node, 0)) + (essl ? ", 0.0, 1.0)" : ", 0.0f, 1.0f)");
        }
    }
    SetPrinted(node, text);
    return text;
}

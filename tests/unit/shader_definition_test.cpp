// Shader definition files: every validation rule with its error text, target lists, the coverage
// rule of sources, vertex output semantic indices.
#include <gtest/gtest.h>

#include <functional>

#include "shader/registry/shader_definition.h"
#include "shader_test_support.h"

namespace shader_test {
namespace {

// Parses a definition text held in memory the way the registry parses a file.
std::string Validate(const std::string& text, ovShaderDefinition* definition) {
    // Feeds shader definition texts through the registry's real reader and checks the error string
    // that each broken part produces, in the registry's own checking order. DefinitionParts gives
    // a valid definition as separate pieces (info, vertex input, constants, outputs, textures,
    // sources). Each case changes one or more pieces through a lambda, then Validate loads the
    // joined text into a temporary database and reads it. Separate tests cover
    // OVI_ShaderTargetList's parsing of comma lists into target masks, the semantics and indices
    // given to vertex outputs and inputs, and the built-in default definition.
    DataFakes quiet;  // the XML reader reports syntax errors as popups
    const char* name = "definition-under-test.xml";
    // The database lives only for this one read. It is released by name before returning, so each
    // case parses into a new database.
    ovDatabase* database = OVI_CreateDatabase(name);
    OVI_DatabaseLoadFromMemory(database, text.c_str(), static_cast<int32_t>(text.size()));
    OVI_ReadShaderDefinition(database, definition);
    OVI_ReleaseDatabase(name);
    return definition->error;
}

struct ValidationCase {
    const char* label;
    std::function<void(DefinitionParts&)> change;
    // Validation stops at the first broken part, so a single error text is expected per case.
    const char* error;  // "" for a valid definition
};

const char* kVertexSource = "<node type=\"vertex\"><![CDATA[void main() {}]]></node>";

// Wraps source nodes in the sources array. Node leaves out the target attribute when target is
// nullptr, which is the "all targets" form.
std::string Sources(const std::string& nodes) { return "<array id=\"sources\">" + nodes + "</array>"; }
std::string Node(const char* type, const char* target) {
    std::string node = std::string("<node type=\"") + type + "\"";
    if (target) node += std::string(" target=\"") + target + "\"";
    return node + "><![CDATA[void main() {}]]></node>";
}

TEST(ShaderDefinition, ValidationRulesAndTheirErrors) {
    // The cases show the rules: version 2 with revision 1 is accepted, while version 1, revision 0
    // and a text version are not. A constant with no count is accepted, but a count of 0 or 70000
    // is not. A definition with no sources array is valid. Target lists must have no spaces and no
    // empty piece, and every target needs a pixel and a vertex source without two pixel sources
    // for one target.
    const ValidationCase cases[] = {
        {"valid", [](DefinitionParts&) {}, ""},
        {"no info", [](DefinitionParts& p) { p.info.clear(); }, kShaderInvalidVersion},
        {"version 1", [](DefinitionParts& p) { p.info = "<array id=\"info\"><node id=\"version\" value=\"1\" /><node id=\"revision\" value=\"1\" /></array>"; }, kShaderInvalidVersion},
        {"revision 0", [](DefinitionParts& p) { p.info = "<array id=\"info\"><node id=\"version\" value=\"2\" /><node id=\"revision\" value=\"0\" /></array>"; }, kShaderInvalidVersion},
        {"unparsable version", [](DefinitionParts& p) { p.info = "<array id=\"info\"><node id=\"version\" value=\"two\" /><node id=\"revision\" value=\"1\" /></array>"; }, kShaderInvalidVersion},
        {"input without id", [](DefinitionParts& p) { p.vertex_input = "<array id=\"vertex_input\"><node semantic=\"POSITION\" /></array>"; }, kShaderInvalidVertexInput},
        {"unknown input semantic", [](DefinitionParts& p) { p.vertex_input = "<array id=\"vertex_input\"><node id=\"p\" semantic=\"position\" /></array>"; }, kShaderInvalidVertexInput},
        {"constant of unknown type", [](DefinitionParts& p) { p.vertex_constants = "<array id=\"vertex_constants\"><node id=\"m\" type=\"FLOAT5\" /></array>"; }, kShaderInvalidVertexConstants},
        {"constant count 0", [](DefinitionParts& p) { p.vertex_constants = "<array id=\"vertex_constants\"><node id=\"m\" type=\"FLOAT\" count=\"0\" /></array>"; }, kShaderInvalidVertexConstants},
        {"constant count absent", [](DefinitionParts& p) { p.vertex_constants = "<array id=\"vertex_constants\"><node id=\"m\" type=\"FLOAT\" /></array>"; }, ""},
        {"unknown constant semantic", [](DefinitionParts& p) { p.vertex_constants = "<array id=\"vertex_constants\"><node id=\"m\" type=\"FLOAT4X4\" semantic=\"PROJECTION_TRANSFORM\" /></array>"; }, kShaderInvalidVertexConstants},
        {"output without type", [](DefinitionParts& p) { p.vertex_output = "<array id=\"vertex_output\"><node id=\"position\" semantic=\"POSITION\" /></array>"; }, kShaderInvalidVertexOutput},
        {"two position outputs", [](DefinitionParts& p) { p.vertex_output = "<array id=\"vertex_output\"><node id=\"a\" type=\"FLOAT4\" semantic=\"POSITION\" /><node id=\"b\" type=\"FLOAT4\" semantic=\"POSITION\" /></array>"; }, kShaderInvalidVertexOutput},
        {"constant count 70000", [](DefinitionParts& p) { p.vertex_constants = "<array id=\"vertex_constants\"><node id=\"m\" type=\"FLOAT\" count=\"70000\" /></array>"; }, kShaderInvalidVertexConstants},
        {"constant values beyond 16 MB", [](DefinitionParts& p) {
             // Five FLOAT4X4 arrays of 65535 entries each, at 64 bytes per matrix, total 5 × 65535
             // × 64 = 20,971,200 bytes, which is above the 16 MB in the label.
             p.pixel_constants = "<array id=\"pixel_constants\">";
             for (int i = 0; i < 5; ++i) p.pixel_constants += "<node id=\"m" + std::to_string(i) + "\" type=\"FLOAT4X4\" count=\"65535\" />";
             p.pixel_constants += "</array>"; }, kShaderInvalidPixelConstants},
        {"pixel constant count 0", [](DefinitionParts& p) { p.pixel_constants = "<array id=\"pixel_constants\"><node id=\"c\" type=\"FLOAT4\" count=\"0\" /></array>"; }, kShaderInvalidPixelConstants},
        {"3D texture", [](DefinitionParts& p) { p.pixel_textures = "<array id=\"pixel_textures\"><node id=\"t\" type=\"3D\" /></array>"; }, kShaderInvalidPixelTextures},
        {"no pixel output", [](DefinitionParts& p) { p.pixel_output.clear(); }, kShaderInvalidPixelOutput},
        {"pixel output without id", [](DefinitionParts& p) { p.pixel_output = "<array id=\"pixel_output\"><node /></array>"; }, kShaderInvalidPixelOutput},
        {"first failure wins", [](DefinitionParts& p) { p.pixel_output.clear(); p.vertex_input = "<array id=\"vertex_input\"><node id=\"p\" /></array>"; }, kShaderInvalidVertexInput},
        {"no sources array", [](DefinitionParts& p) { p.sources.clear(); }, ""},
        {"source of unknown stage", [](DefinitionParts& p) { p.sources = Sources(Node("geometry", nullptr)); }, kShaderInvalidSources},
        {"source without text", [](DefinitionParts& p) { p.sources = Sources(std::string(kVertexSource) + "<node type=\"pixel\" />"); }, kShaderInvalidSources},
        {"bare comma list", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "HLSL9,HLSL11") + Node("pixel", "HLSL9,HLSL11")); }, ""},
        {"space after comma", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "HLSL9, HLSL11") + Node("pixel", "HLSL9, HLSL11")); }, kShaderInvalidSources},
        {"VITA in a list", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "VITA") + Node("pixel", "VITA")); }, kShaderInvalidSources},
        {"target name of 40 characters", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "HLSL9,HLSL9HLSL9HLSL9HLSL9HLSL9HLSL9HLSL9HLSL9") + Node("pixel", "HLSL9")); }, kShaderInvalidSources},
        {"empty piece", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "HLSL9,") + Node("pixel", "HLSL9,")); }, kShaderInvalidSources},
        {"empty list is all", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "") + Node("pixel", nullptr)); }, ""},
        {"two all-target pixel sources", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", nullptr) + Node("pixel", nullptr) + Node("pixel", nullptr)); }, kShaderInvalidSources},
        {"pixel lists share a target", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "GLSL21,HLSL9") + Node("pixel", "GLSL21,HLSL9") + Node("pixel", "HLSL9")); }, kShaderInvalidSources},
        {"pixel HLSL9 only, vertex all", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", nullptr) + Node("pixel", "HLSL9")); }, kShaderInvalidSources},
        {"all plus explicit covers all", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", nullptr) + Node("vertex", "HLSL9") + Node("pixel", nullptr)); }, ""},
        {"explicit lists covering all five", [](DefinitionParts& p) { p.sources = Sources(Node("vertex", "ESSL20,GLSL21,HLSL9,HLSL11,PSSL") + Node("pixel", nullptr)); }, ""},
    };
    // A fresh DefinitionParts per case means each change starts from the valid text, and the
    // "valid" case checks that this text really passes.
    for (const ValidationCase& c : cases) {
        DefinitionParts parts;
        c.change(parts);
        ovShaderDefinition definition;
        EXPECT_EQ(Validate(parts.Text(), &definition), c.error) << c.label;
    }
}

TEST(ShaderDefinition, TargetLists) {
    // nullptr and "" both mean every target and give 31. That equals the two explicit lists below
    // together: 12 + 19 = 31.
    EXPECT_EQ(OVI_ShaderTargetList(nullptr), 31);
    EXPECT_EQ(OVI_ShaderTargetList(""), 31);
    EXPECT_EQ(OVI_ShaderTargetList("HLSL9,HLSL11"), 12);
    EXPECT_EQ(OVI_ShaderTargetList("ESSL20,GLSL21,PSSL"), 19);
    // A space after a comma, lower-case names, a leading comma and an overlong name all give -1,
    // rather than a partial mask.
    EXPECT_EQ(OVI_ShaderTargetList("HLSL9, HLSL11"), -1);
    EXPECT_EQ(OVI_ShaderTargetList("hlsl9"), -1);
    EXPECT_EQ(OVI_ShaderTargetList(",HLSL9"), -1);
    EXPECT_EQ(OVI_ShaderTargetList(std::string(4000, 'H').c_str()), -1);

    DefinitionParts parts;
    parts.sources = Sources(Node("vertex", "HLSL9,HLSL11") + Node("pixel", "HLSL9,HLSL11"));
    ovShaderDefinition definition;
    ASSERT_EQ(Validate(parts.Text(), &definition), "");
    ASSERT_EQ(definition.layout.sources.size(), 2u);
    // An explicit list keeps allTargets false and stores the parsed mask, the same 12 that
    // OVI_ShaderTargetList returns for that text.
    EXPECT_FALSE(definition.layout.sources[0].allTargets);
    EXPECT_EQ(definition.layout.sources[0].targetMask, 12);
    EXPECT_EQ(definition.layout.sources[0].stage, OVSL_STAGE_VERTEX);
}

TEST(ShaderDefinition, OutputSemanticIndicesAndTypes) {
    DefinitionParts parts;
    // The outputs are POSITION, TEXTURE_COORDINATE, COLOR, one with no semantic, and one marked
    // NORMAL.
    parts.vertex_output =
        "<array id=\"vertex_output\"><node id=\"position\" type=\"FLOAT4\" semantic=\"POSITION\" />"
        "<node id=\"uv\" type=\"FLOAT2\" semantic=\"TEXTURE_COORDINATE\" /><node id=\"c\" type=\"FLOAT4\" semantic=\"COLOR\" />"
        "<node id=\"depth\" type=\"FLOAT\" /><node id=\"odd\" type=\"FLOAT3\" semantic=\"NORMAL\" /></array>";
    parts.vertex_input =
        "<array id=\"vertex_input\"><node id=\"p\" semantic=\"POSITION\" /><node id=\"w\" semantic=\"4_BONE_WEIGHTS\" />"
        "<node id=\"b\" semantic=\"4_BONE_INDICES\" /></array>";
    ovShaderDefinition definition;
    ASSERT_EQ(Validate(parts.Text(), &definition), "");
    const std::vector<ovslVertexOutput>& outputs = definition.layout.vertexOutputs;
    ASSERT_EQ(outputs.size(), 5u);
    // Outputs with no semantic, or marked NORMAL, are counted as further texture coordinates. They
    // get indices 1 and 2 after the declared uv at 0.
    const int semantics[] = {OVSL_OUTPUT_POSITION, OVSL_OUTPUT_TEXTURE_COORDINATE, OVSL_OUTPUT_COLOR,
                             OVSL_OUTPUT_TEXTURE_COORDINATE, OVSL_OUTPUT_TEXTURE_COORDINATE};
    const int indices[] = {0, 0, 0, 1, 2};
    for (size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].semantic, semantics[i]) << i;
        EXPECT_EQ(definition.output_indices[i], indices[i]) << i;
    }
    const std::vector<ovslVertexInput>& inputs = definition.layout.vertexInputs;
    ASSERT_EQ(inputs.size(), 3u);
    // Input types are not written in the text. They follow from the semantic: bone indices become
    // INT4, and the position and the weights become FLOAT4.
    EXPECT_EQ(inputs[0].type, OVSL_TYPE_FLOAT4);
    EXPECT_EQ(inputs[1].type, OVSL_TYPE_FLOAT4);
    EXPECT_EQ(inputs[2].type, OVSL_TYPE_INT4);
    EXPECT_EQ(inputs[2].semantic, 128);
}

TEST(ShaderDefinition, BuiltInDefinitionIsValid) {
    DataFakes quiet;
    ovShaderDefinition definition;
    // The built-in definition goes through the same validation. The stored error text is printed
    // if it fails.
    ASSERT_TRUE(OVI_ReadDefaultShaderDefinition(&definition)) << definition.error;
    EXPECT_EQ(definition.layout.vertexInputs.size(), 3u);
    EXPECT_EQ(definition.layout.vertexConstants.size(), 1u);
    EXPECT_EQ(definition.layout.vertexConstants[0].semantic, OV_SEMANTIC_WORLD_VIEW_PROJECTION);
    EXPECT_EQ(definition.layout.pixelTextures.size(), 1u);
    // The default has no sources array, which the validation cases above accept.
    EXPECT_TRUE(definition.layout.sources.empty());
}

}  // namespace
}  // namespace shader_test

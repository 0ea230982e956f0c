// Target text of the OVSL translator: the interface declarations, renames and rewrites of each
// target, and the repairs that make the text acceptable to the real compilers.
#include <gtest/gtest.h>

#include <string>

#include "ovsl_test_support.h"

namespace {

// Checks the text the OVSL translator writes for each target (ESSL20, GLSL21, HLSL9, HLSL11 and
// PSSL). The checks cover the declarations of inputs, outputs, constants and textures, and the
// renaming of input, output and texture names into prefixed globals or entry parameters. They also
// cover rewrites of built-ins, constructors, matrix products and texture sampling. kPixelMain and
// kVertexMain are the shared pixel and vertex sources, and Has checks for substrings. Statement
// cases are wrapped into a pixel main and searched for in OvslCode of the result.
const char kPixelMain[] =
    "\nvoid main()\n{\n\toutput.color = input.color * sampleTexture(texture.diffuse, input.texture_coordinate);\n}\n";
// Reads the position, color and texture coordinate inputs and writes the matching outputs, so
// every vertex interface declaration is used.
const char kVertexMain[] =
    "\nvoid main()\n{\n\toutput.position = input.position * world_view_proj;\n\toutput.color = input.color;\n"
    "\toutput.texture_coordinate = input.texture_coordinate;\n}\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OvslTargets, DefaultShaderInterfaceForEveryTarget) {
    ovslResult essl = OvslTranslate(kPixelMain, OVSL_TARGET_ESSL20);
    // ESSL picks high or medium float precision with the preprocessor. Pixel inputs become
    // "_vary_" varyings, textures become "_tex_" samplers, output.color becomes gl_FragColor, and
    // sampleTexture becomes texture2D.
    EXPECT_EQ(essl.text,
              "#version 100\n\n#if defined(GL_FRAGMENT_PRECISION_HIGH)\n\tprecision highp float;\n#else\n"
              "\tprecision mediump float;\n#endif\n\nvarying vec4 _vary_position;\nvarying vec4 _vary_color;\n"
              "varying vec2 _vary_texture_coordinate;\n\n\n\nuniform sampler2D _tex_diffuse;\n\n#line 1\n"
              "void main()\n{\n\tgl_FragColor = _vary_color * texture2D(_tex_diffuse, _vary_texture_coordinate);\n}\n");
    ovslResult glsl = OvslTranslate(kVertexMain, OVSL_TARGET_GLSL21, OVSL_STAGE_VERTEX);
    // Vertex inputs become "_in_" attributes, while the constant world_view_proj keeps its name.
    // output.position goes to gl_Position, and the other outputs become "_vary_" varyings.
    EXPECT_EQ(glsl.text,
              "#version 120\n\nattribute vec4 _in_position;\nattribute vec4 _in_color;\n"
              "attribute vec2 _in_texture_coordinate;\n\nuniform mat4 world_view_proj;\n\n"
              "varying vec4 _vary_position;\nvarying vec4 _vary_color;\nvarying vec2 _vary_texture_coordinate;\n\n"
              "#line 0\nvoid main()\n{\n\tgl_Position = _in_position * world_view_proj;\n"
              "\t_vary_color = _in_color;\n\t_vary_texture_coordinate = _in_texture_coordinate;\n}\n");
    ovslResult hlsl9 = OvslTranslate(kPixelMain, OVSL_TARGET_HLSL9);
    // main returns a PixelOutput, which is zero-initialised on the opening-brace line. "return
    // output" is appended before the closing brace.
    EXPECT_EQ(hlsl9.text,
              // No POSITION member: Direct3D 9 pixel shaders cannot take the position as an input.
              "struct PixelInput\n{\n\tfloat4 color : COLOR0;\n"
              "\tfloat2 texture_coordinate : TEXCOORD0;\n};\n\nstruct PixelOutput\n{\n\tfloat4 color : COLOR0;\n};\n\n"
              "\n\n\n\nsampler _tex_diffuse : register(s0);\n\n#line 1\n"
              "PixelOutput main(PixelInput input)\n{ PixelOutput output = (PixelOutput)0;\n"
              "\toutput.color = input.color * tex2D(_tex_diffuse, input.texture_coordinate);\n"
              "\treturn output;\n}\n");
    ovslResult hlsl11 = OvslTranslate(kPixelMain, OVSL_TARGET_HLSL11);
    EXPECT_TRUE(Has(hlsl11.text, "\tfloat4 position : SV_POSITION0;\n"));
    EXPECT_TRUE(Has(hlsl11.text, "\tfloat4 color : SV_TARGET0;\n"));
    // The pixel stage has no constants here, so the cbuffer is empty. All textures share one
    // sampler in register s0, and each texture has its own t register.
    EXPECT_TRUE(Has(hlsl11.text, "cbuffer Constants\n{\n\n};\n\n"
                                 "SamplerState _sampler : register(s0);\nTexture2D _tex_diffuse : register(t0);\n"));
    EXPECT_TRUE(Has(hlsl11.text, "_tex_diffuse.Sample(_sampler, input.texture_coordinate)"));
    ovslResult pssl = OvslTranslate(kVertexMain, OVSL_TARGET_PSSL, OVSL_STAGE_VERTEX);
    EXPECT_TRUE(Has(pssl.text, "\tfloat4 position : S_POSITION;\n"));
    EXPECT_TRUE(Has(pssl.text, "ConstantBuffer Constants\n{\n\tfloat4x4 world_view_proj;\n};"));
    EXPECT_TRUE(Has(pssl.text, "VertexOutput main(VertexInput input)"));
    EXPECT_TRUE(Has(OvslTranslate(kPixelMain, OVSL_TARGET_PSSL).text, "float4 color : S_TARGET_OUTPUT0;"));
    // None of the five translations may produce a warning or an error.
    for (const ovslResult* r : {&essl, &glsl, &hlsl9, &hlsl11, &pssl}) EXPECT_EQ(r->messages, "");
}

TEST(OvslTargets, InterfaceDeclarations) {
    ovslDefinition d = OvslTestDefinition().definition;
    // The bone indices are declared as int4 but become uint4 with BLENDINDICES in HLSL9. In GLSL
    // they are a vec4 attribute that is converted back with ivec4 where it is read.
    d.vertexInputs.push_back({"bones", OVSL_INPUT_4_BONE_INDICES, OVSL_TYPE_INT4});
    d.vertexConstants.push_back({"skin", OVSL_TYPE_FLOAT4, 4, 1});
    // The extra output takes the next texture-coordinate slot, TEXCOORD1, after the default
    // TEXCOORD0.
    d.vertexOutputs.push_back({"extra", OVSL_TYPE_FLOAT2, OVSL_OUTPUT_TEXTURE_COORDINATE});
    const char* source = "\nvoid main()\n{\n\toutput.position = skin[input.bones.x];\n}\n";
    ovslResult hlsl9 = OvslTranslate(source, OVSL_TARGET_HLSL9, OVSL_STAGE_VERTEX, d);
    EXPECT_TRUE(Has(hlsl9.text, "\tuint4 bones : BLENDINDICES;\n")) << hlsl9.text;
    EXPECT_TRUE(Has(hlsl9.text, "\nfloat4 skin[4];\n"));
    EXPECT_TRUE(Has(hlsl9.text, "\tfloat2 texture_coordinate : TEXCOORD0;\n\tfloat2 extra : TEXCOORD1;\n"));
    EXPECT_TRUE(Has(hlsl9.text, "\tfloat4 position : POSITION0;\n"));
    ovslResult hlsl11 = OvslTranslate(source, OVSL_TARGET_HLSL11, OVSL_STAGE_VERTEX, d);
    EXPECT_TRUE(Has(hlsl11.text, "\tfloat4 skin[4];\n"));
    ovslResult glsl = OvslTranslate(source, OVSL_TARGET_GLSL21, OVSL_STAGE_VERTEX, d);
    EXPECT_TRUE(Has(glsl.text, "attribute vec4 _in_bones;\n"));
    EXPECT_TRUE(Has(glsl.text, "uniform vec4 skin[4];\n"));
    EXPECT_TRUE(Has(glsl.text, "gl_Position = skin[ivec4(_in_bones).x];"));
    // Two pixel outputs are refused by both GLSL targets.
    d.pixelOutputs.push_back("glow");
    // Both GLSL targets refuse a second pixel output, while HLSL9 gives it the next color
    // semantic, COLOR1.
    for (int target : {OVSL_TARGET_ESSL20, OVSL_TARGET_GLSL21}) {
        ovslResult r = OvslTranslate(kPixelMain, target, OVSL_STAGE_PIXEL, d);
        EXPECT_EQ(r.messages, std::string("Error: Target ") + OVI_OvslTargetName(target) +
                                  " doesn't support multiple pixel outputs.\n");
    }
    EXPECT_TRUE(Has(OvslTranslate(kPixelMain, OVSL_TARGET_HLSL9, OVSL_STAGE_PIXEL, d).text,
                    "\tfloat4 glow : COLOR1;\n"));
}

struct ExpressionCase {
    int target;
    // This is the statement without its ";", which the test adds.
    const char* statement;  // inside a pixel-stage main()
    // The printed line is searched for with ";\n" added, so it must be the end of an output line.
    const char* printed;    // the line it becomes (without the indentation and ";")
};

// A Direct3D 9 pixel shader declares the inputs its code reads (an unused one spoils the others
// on some drivers); code that reads none keeps them all.
TEST(OvslTargets, Hlsl9PixelInputsAreThoseTheCodeReads) {
    // inputs is the expected start of the PixelInput body, up to its closing "};", so each listed
    // member order is checked exactly. The last case reads no input, so both members stay.
    struct Case {
        const char* statement;
        const char* inputs;
    } cases[] = {
        {"output.color = input.color", "\tfloat4 color : COLOR0;\n};"},
        {"output.color = float4(input.texture_coordinate, 0.0, 1.0)", "\tfloat2 texture_coordinate : TEXCOORD0;\n};"},
        {"output.color = input.color * input.texture_coordinate.x",
         "\tfloat4 color : COLOR0;\n\tfloat2 texture_coordinate : TEXCOORD0;\n};"},
        {"output.color = float4(1.0, 0.5, 0.0, 1.0)", "\tfloat4 color : COLOR0;\n\tfloat2 texture_coordinate : TEXCOORD0;\n};"},
    };
    for (const Case& c : cases) {
        ovslResult r = OvslTranslate(std::string("\nvoid main()\n{\n\t") + c.statement + ";\n}\n", OVSL_TARGET_HLSL9);
        EXPECT_EQ(r.messages, "") << c.statement;
        EXPECT_TRUE(Has(r.text, std::string("struct PixelInput\n{\n") + c.inputs)) << c.statement << "\n" << r.text;
    }
}

TEST(OvslTargets, ExpressionRewrites) {
    // ESSL drops the "f" suffix and turns int literals and int variables mixed with floats into
    // floats, but leaves an int comparison alone. GLSL21 keeps both the suffix and max(1, 2.0).
    // Single-argument constructors in HLSL9 become casts, which are parenthesised again when a
    // component is selected. Vector-by-matrix products and "*=" become mul, but a scalar times a
    // matrix stays "*". HLSL9 lod sampling packs the coordinate into float4(coordinate, 0.0f,
    // lod). Offsets are cast to int2 or ivec2. "- -1.0" keeps its space so it does not become
    // "--".
    const ExpressionCase cases[] = {
        {OVSL_TARGET_ESSL20, "float f = 0.5f", "float f = 0.5"},
        {OVSL_TARGET_GLSL21, "float f = 0.5f", "float f = 0.5f"},
        {OVSL_TARGET_GLSL21, "float f = lerp(0.0, 1.0, 0.5)", "float f = mix(0.0, 1.0, 0.5)"},
        {OVSL_TARGET_GLSL21, "float f = frac(rsqrt(2.0))", "float f = fract(inversesqrt(2.0))"},
        {OVSL_TARGET_GLSL21, "float f = atan2(1.0, 2.0)", "float f = atan(1.0, 2.0)"},
        {OVSL_TARGET_GLSL21, "float f = saturate(2.0)", "float f = clamp(2.0, 0.0f, 1.0f)"},
        {OVSL_TARGET_ESSL20, "float f = saturate(2.0)", "float f = clamp(2.0, 0.0, 1.0)"},
        {OVSL_TARGET_ESSL20, "float f = max(1, 2.0) * 2", "float f = max(1.0, 2.0) * 2.0"},
        {OVSL_TARGET_ESSL20, "int i = 2; float f = i * 0.5", "float f = float(i) * 0.5"},
        {OVSL_TARGET_ESSL20, "bool b = 1 < 2", "bool b = 1 < 2"},
        {OVSL_TARGET_GLSL21, "float f = max(1, 2.0)", "float f = max(1, 2.0)"},
        {OVSL_TARGET_GLSL21, "float2 v = float2(input.color.xyz)", "vec2 v = vec2(_vary_color.xyz)"},
        {OVSL_TARGET_HLSL9, "float2 v = float2(input.color.xyz)", "float2 v = (float2)(input.color.xyz)"},
        {OVSL_TARGET_HLSL9, "float4 v = float4(0.5)", "float4 v = (float4)(0.5)"},
        {OVSL_TARGET_HLSL9, "float f = float2(input.color.xyz).y", "float f = ((float2)(input.color.xyz)).y"},
        {OVSL_TARGET_HLSL9, "float4x4 m; float4 v = input.color * m", "float4 v = mul(input.color, m)"},
        {OVSL_TARGET_HLSL9, "float4x4 m; float4x4 n = 2.0 * m", "float4x4 n = 2.0 * m"},
        {OVSL_TARGET_HLSL9, "float3x3 m; m *= m", "m = mul(m, m)"},
        {OVSL_TARGET_HLSL9, "float4x4 m; float3x3 n = float3x3(m)", "float3x3 n = (float3x3)(m)"},
        {OVSL_TARGET_GLSL21, "float4x4 m; float4 v = input.color * m", "vec4 v = _vary_color * m"},
        {OVSL_TARGET_HLSL11, "float4 c = sampleTextureLod(texture.diffuse, input.texture_coordinate, 2.0)",
         "float4 c = _tex_diffuse.SampleLevel(_sampler, input.texture_coordinate, 2.0)"},
        {OVSL_TARGET_PSSL, "float4 c = sampleTextureLod(texture.diffuse, input.texture_coordinate, 2.0)",
         "float4 c = _tex_diffuse.SampleLOD(_sampler, input.texture_coordinate, 2.0)"},
        {OVSL_TARGET_PSSL, "float2 d; float4 c = sampleTextureGrad(texture.diffuse, d, d, d)",
         "float4 c = _tex_diffuse.SampleGradient(_sampler, d, d, d)"},
        {OVSL_TARGET_HLSL9, "float4 c = sampleTextureLod(texture.diffuse, input.texture_coordinate, 2.0)",
         "float4 c = tex2Dlod(_tex_diffuse, float4(input.texture_coordinate, 0.0f, 2.0))"},
        {OVSL_TARGET_HLSL11, "float2 o; float4 c = sampleTextureLodOffset(texture.diffuse, o, 0.0, o)",
         "float4 c = _tex_diffuse.SampleLevel(_sampler, o, 0.0, (int2)(o))"},
        {OVSL_TARGET_GLSL21, "float2 o; float4 c = sampleTextureLodOffset(texture.diffuse, o, 0.0, o)",
         "vec4 c = texture2DLodOffset(_tex_diffuse, o, 0.0, ivec2(o))"},
        {OVSL_TARGET_GLSL21, "float f = - -1.0", "float f = - -1.0"},
        {OVSL_TARGET_HLSL9, "if (true) return", "return output"},
    };
    for (const ExpressionCase& c : cases) {
        SCOPED_TRACE(c.statement);
        ovslResult r = OvslTranslate(std::string("\nvoid main()\n{\n\t") + c.statement + ";\n}\n", c.target);
        // Warnings are allowed here; only errors fail a case.
        EXPECT_EQ(r.errors, 0) << r.messages;
        EXPECT_TRUE(Has(OvslCode(r), std::string(c.printed) + ";\n")) << OvslCode(r);
    }
}

TEST(OvslTargets, SamplingVariantsNeedSupport) {
    const char* source =
        "\nvoid main()\n{\n\tfloat4 a = sampleTextureLod(texture.diffuse, input.texture_coordinate, 1.0);\n"
        "\tfloat4 b = sampleTextureLod(texture.diffuse, input.texture_coordinate, 2.0);\n\toutput.color = a + b;\n}\n";
    ovslResult glsl = OvslTranslate(source, OVSL_TARGET_GLSL21);
    // A single warning about the extension still counts as success, even though two calls need it.
    // The extension is placed right after the version line.
    EXPECT_TRUE(glsl.Succeeded());
    EXPECT_EQ(glsl.warnings, 1);
    EXPECT_EQ(glsl.messages, "Warning (3:13): This requires the use of extension 'GL_EXT_gpu_shader4'.\n");
    EXPECT_TRUE(Has(glsl.text, "#version 120\n\n#extension GL_EXT_gpu_shader4 : require\n"));
    EXPECT_TRUE(Has(glsl.text, "texture2DLod(_tex_diffuse, _vary_texture_coordinate, 1.0)"));
    ovslResult essl = OvslTranslate(source, OVSL_TARGET_ESSL20);
    // ESSL20 has no lod sampling, so each call gets its own error, at the column of the call (13).
    EXPECT_EQ(essl.messages,
              "Error (3:13): Target ESSL20 doesn't support function 'sampleTextureLod'.\n"
              "Error (4:13): Target ESSL20 doesn't support function 'sampleTextureLod'.\n");
    // Without such calls the extension placeholder becomes empty.
    EXPECT_TRUE(Has(OvslTranslate(kPixelMain, OVSL_TARGET_GLSL21).text, "#version 120\n\n\n\nvarying"));
    // HLSL9's offset sampling declares the reciprocal size constant of the second texture once.
    ovslDefinition d = OvslTestDefinition().definition;
    d.pixelTextures.push_back({"detail"});
    ovslResult hlsl9 = OvslTranslate(
        "\nvoid main()\n{\n\tfloat2 o = float2(1.0, 0.0);\n"
        "\tfloat4 a = sampleTextureLodOffset(texture.detail, input.texture_coordinate, 0.0, o);\n"
        "\tfloat4 b = sampleTextureLodOffset(texture.detail, input.texture_coordinate, 1.0, o);\n"
        "\toutput.color = a + b;\n}\n",
        OVSL_TARGET_HLSL9, OVSL_STAGE_PIXEL, d);
    // "detail" is the second pixel texture, so its reciprocal-size constant carries the index 1.
    // It is declared once, even though two calls use it.
    EXPECT_TRUE(Has(hlsl9.text, "\n\nfloat2 _const_reciprocal_texture_dimensions_1;\n\nsampler _tex_diffuse"))
        << hlsl9.text;
    // The offset is scaled by the reciprocal size, turning a texel offset into a coordinate
    // offset, before the lod is packed in.
    EXPECT_TRUE(Has(hlsl9.text,
                    "tex2Dlod(_tex_detail, float4(input.texture_coordinate + o * "
                    "_const_reciprocal_texture_dimensions_1, 0.0f, 0.0))"));
}

TEST(OvslTargets, HlslEntryFunction) {
    // Globals get "static"; only the definition of main becomes the entry function.
    ovslResult r = OvslTranslate(
        "\nconst float k = 2.0;\nvoid main();\nvoid main()\n{\n\tif (k > 1.0)\n\t{\n\t\toutput.color = float4(k);\n"
        "\t\treturn;\n\t}\n\toutput.color = float4(0.0);\n}\n",
        OVSL_TARGET_HLSL9);
    // The prototype of main is rewritten to the entry signature too, but only the definition sets
    // up output. The early return in the if block also becomes "return output".
    EXPECT_EQ(OvslCode(r),
              "static const float k = 2.0;\nPixelOutput main(PixelInput input);\n"
              "PixelOutput main(PixelInput input)\n{ PixelOutput output = (PixelOutput)0;\n\tif (k > 1.0)\n\t{\n"
              "\t\toutput.color = (float4)(k);\n\t\treturn output;\n\t}\n\toutput.color = (float4)(0.0);\n"
              "\treturn output;\n}\n");
    // Helper functions that reach input or output use static copies that main fills.
    r = OvslTranslate(
        "\nvoid Shade()\n{\n\toutput.color = input.color;\n}\nvoid main()\n{\n\tShade();\n}\n", OVSL_TARGET_HLSL11);
    EXPECT_EQ(r.messages, "");
    // The helper touches input and output, so both become static globals. The entry parameter is
    // renamed _entry_input and copied into input before the body runs.
    EXPECT_TRUE(Has(r.text, "static PixelInput input;\nstatic PixelOutput output;\n#line 1\n")) << r.text;
    EXPECT_TRUE(Has(r.text, "PixelOutput main(PixelInput _entry_input)\n{ output = (PixelOutput)0; input = "
                            "_entry_input;\n\tShade();\n\treturn output;\n}\n"));
}

TEST(OvslTargets, OutputLinesFollowSourceLines) {
    // The blank lines are kept so that line numbers in the output match the source. The leading
    // tab before the first token is not written.
    ovslResult r = OvslTranslate("\n\n\tfloat a;\n\n\nfloat4 f()\n{\n\n\treturn float4(1.0);\n}\n",
                                 OVSL_TARGET_GLSL21);
    EXPECT_EQ(OvslCode(r), "float a;\n\n\nvec4 f()\n{\n\n\treturn vec4(1.0);\n}\n");
}

}  // namespace

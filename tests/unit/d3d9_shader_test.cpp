// HLSL shaders through D3DX: vertex declarations, compiling, compile errors as popups, constants sent
// by name and drawing with the shader. Shader code multiplies row vectors by matrices (mul(v, M)) and
// matrices go over transposed, so the engine's column-vector matrices apply unchanged.
#ifdef _WIN32
#include "d3d9_test_support.h"

namespace d3d9_test {
namespace {

// Description returned by DescribeShader for every shader; SetUp resets it and names it "tinted",
// the name that the compile-error popups quote.
ovD3D9ShaderInfo g_info;
// Installed as the renderer's describe_shader hook; ignores which shader is asked about, copies
// g_info into the caller's record and always reports success.
bool DescribeShader(ovShader*, ovD3D9ShaderInfo* info) {
    *info = g_info;
    return true;
}

// Vertex stage: multiplies the position, as a row vector with w = 1, by the "transform" constant
// and passes the vertex colour through unchanged.
constexpr const char* kVertexCode =
    "float4x4 transform;\n"
    "struct Output { float4 position : POSITION; float4 color : COLOR0; };\n"
    "Output main(float3 position : POSITION, float4 color : COLOR0) {\n"
    "    Output output;\n"
    "    output.position = mul(float4(position, 1.0), transform);\n"
    "    output.color = color;\n"
    "    return output;\n"
    "}\n";
// Pixel stage: multiplies the interpolated vertex colour by the "tint" constant channel by
// channel.
constexpr const char* kPixelCode =
    "float4 tint;\n"
    "float4 main(float4 color : COLOR0) : COLOR0 { return color * tint; }\n";

class D3D9ShaderTest : public D3D9Test {
protected:
    void SetUp() override {
        D3D9Test::SetUp();
        g_info = ovD3D9ShaderInfo();
        g_info.name = "tinted";
        g_info.vertex_format = OV_VERTEX_FORMAT_BASIC;
        // Hooked after D3D9Test::SetUp so the renderer is already initialised when the hook is
        // set.
        renderer_.hooks.describe_shader = DescribeShader;
    }
    void TearDown() override {
        // Called in every test, including the one where both CreateShader calls fail.
        renderer_.FreeShader(shader());
        D3D9Test::TearDown();
    }
    // The handle is the address of shader_storage_, so it stays the same for each CreateShader,
    // SetShader, SendShaderConstant and FreeShader call within one test.
    ovShader* shader() { return reinterpret_cast<ovShader*>(&shader_storage_); }
    int shader_storage_ = 0;
};

TEST_F(D3D9ShaderTest, CompileErrorsArePopupsAndFail) {
    // Only the vertex source is broken; the pixel source is valid, so the popup must name the
    // vertex stage.
    const char* broken[2] = {"float4 main( : POSITION { return 0; }", kPixelCode};
    EXPECT_FALSE(renderer_.CreateShader(shader(), broken));
    ASSERT_FALSE(Capture().popups.empty());
    // rfind with position 0 returns 0 only when the popup starts with this prefix; the compiler's
    // own message follows the newline.
    EXPECT_EQ(Capture().popups[0].rfind("Failed to compile vertex shader 'tinted':\n", 0), 0u) << Capture().popups[0];
    Capture().popups.clear();
    // Valid vertex source with broken pixel source, so this time the pixel stage is expected to be
    // named.
    const char* broken_pixel[2] = {kVertexCode, "this is not HLSL"};
    EXPECT_FALSE(renderer_.CreateShader(shader(), broken_pixel));
    ASSERT_FALSE(Capture().popups.empty());
    EXPECT_EQ(Capture().popups.back().rfind("Failed to compile pixel shader 'tinted':\n'", 0), 0u)
        << Capture().popups.back();
}

TEST_F(D3D9ShaderTest, ShaderDrawsWithItsConstants) {
    const char* code[2] = {kVertexCode, kPixelCode};
    // On failure, prints the first popup, which carries the compiler message.
    ASSERT_TRUE(renderer_.CreateShader(shader(), code)) << (Capture().popups.empty() ? "" : Capture().popups[0]);
    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    renderer_.Clear(0.0f, 0.0f, 0.0f);
    renderer_.SetShader(shader());
    // Pixel units to clip space for a 64x64 target (row by row, column vectors), pixel centres at .5.
    const float s = 2.0f / kSize;
    // With s = 2/64 = 0.03125, x_clip = s*x - 1 - s/2 and y_clip = -s*y + 1 + s/2, so x = 0 maps
    // to -1.015625 and x = 32 to -0.015625, y grows downward, z = 0.5 becomes 0.25 and w stays 1.
    const float transform[16] = {s, 0, 0, -1 - 0.5f * s, 0, -s, 0, 1 + 0.5f * s, 0, 0, 0, 0.5f, 0, 0, 0, 1};
    const float tint[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    // The flag picks the stage: false for the vertex shader that declares transform, true for the
    // pixel shader that declares tint.
    EXPECT_TRUE(renderer_.SendShaderConstant(shader(), false, "transform", OV_CONSTANT_FLOAT4X4, 1, transform));
    EXPECT_TRUE(renderer_.SendShaderConstant(shader(), true, "tint", OV_CONSTANT_FLOAT4, 1, tint));
    // A name that neither shader declares is rejected.
    EXPECT_FALSE(renderer_.SendShaderConstant(shader(), true, "absent", OV_CONSTANT_FLOAT4, 1, tint));
    // Null data is rejected, even for a name that exists.
    EXPECT_FALSE(renderer_.SendShaderConstant(shader(), true, "tint", OV_CONSTANT_FLOAT4, 1, nullptr));
    // 0xffffff00 is red 1, green 1, blue 0; times tint (0, 1, 1, 1) that gives 0, 1, 0, read back
    // as 0x00ff00.
    DrawQuad(0, 0, 32, 32, 0xffffff00u);  // yellow tinted to green
    // Unbound before reading back, so the shader does not stay set for later draws.
    renderer_.SetShader(nullptr);
    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    // Pixels (16,16) and (31,31) lie inside the quad, which covers 0 to 32 on both axes.
    EXPECT_EQ(pixels[static_cast<size_t>(16) * kSize + 16], 0x00ff00u);
    EXPECT_EQ(pixels[static_cast<size_t>(31) * kSize + 31], 0x00ff00u);
    // Pixel (32,32) is just outside the quad and keeps the black clear colour.
    EXPECT_EQ(pixels[static_cast<size_t>(32) * kSize + 32], 0u);
}

}  // namespace
}  // namespace d3d9_test
#endif  // _WIN32

// Registry shaders through the Direct3D 9 renderer: the registry describes the shader, the renderer
// builds its declaration and compiles its code, the batcher draws with it, the engine's transform
// constant and the program's constants reach the device, and reload and renderer stop release the
// compiled objects.
#ifdef _WIN32
#include "base/api_slots.h"
#include "d3d9_test_support.h"
#include "data/data_manager.h"
#include "data_fakes.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "shader/registry/shader_registry.h"

void OVI_ConnectD3D9Renderer(RendImpD3D9* renderer);  // d3d9_engine_hooks.cpp

namespace d3d9_test {
namespace {

// The definition declares one vertex constant tied to the world-view-projection semantic, which
// the engine fills. The pixel constant fill has no semantic, so only the program's own call sets
// it.
constexpr const char* kDefinition =
    "<?xml version=\"1.0\"?>\n<root>\n"
    "<array id=\"info\"><node id=\"version\" value=\"2\" /><node id=\"revision\" value=\"1\" /></array>\n"
    "<array id=\"vertex_input\"><node id=\"position\" semantic=\"POSITION\" /><node id=\"color\" semantic=\"COLOR\" />"
    "<node id=\"uv\" semantic=\"TEXTURE_COORDINATE_0\" /></array>\n"
    "<array id=\"vertex_constants\"><node id=\"world_view_proj\" type=\"FLOAT4X4\" "
    "semantic=\"WORLD_VIEW_PROJECTION_TRANSFORM\" /></array>\n"
    "<array id=\"vertex_output\"><node id=\"position\" type=\"FLOAT4\" semantic=\"POSITION\" />"
    "<node id=\"color\" type=\"FLOAT4\" semantic=\"COLOR\" /></array>\n"
    "<array id=\"pixel_constants\"><node id=\"fill\" type=\"FLOAT4\" /></array>\n"
    "<array id=\"pixel_output\"><node id=\"color\" /></array>\n"
    "</root>\n";

// Ready-made HLSL9 code of the definition (the vertex stage reads row vectors: mul(v, M)).
constexpr const char* kVertexCode =
    "struct VertexInput { float4 position : POSITION; float4 color : COLOR; };\n"
    "struct VertexOutput { float4 position : POSITION0; float4 color : COLOR0; };\n"
    "float4x4 world_view_proj;\n"
    "VertexOutput main(VertexInput input) {\n"
    "    VertexOutput output = (VertexOutput)0;\n"
    "    output.position = mul(input.position, world_view_proj);\n"
    "    output.color = input.color;\n"
    "    return output;\n"
    "}\n";
// The pixel stage ignores the interpolated colour and returns fill, so every covered pixel takes
// the constant's colour.
constexpr const char* kPixelCode = "float4 fill;\nfloat4 main(float4 color : COLOR0) : COLOR0 { return fill; }\n";

class D3D9ShaderRegistryTest : public D3D9Test {
protected:
    void SetUp() override {
        // The renderer must be connected and the registry and batcher prepared before any test
        // loads the shader. The files are written last, ready for the first OV_GetShader call.
        D3D9Test::SetUp();
        OVI_ConnectD3D9Renderer(&renderer_);
        OVI_ResetShaderRegistry();
        ASSERT_TRUE(OVI_BatcherCreateBuffers());
        OVI_BatcherBeginEye();
        files_.Write("shaders/fill.xml", kDefinition);
        files_.Write("shaders/HLSL9/fillvertex", kVertexCode);
        files_.Write("shaders/HLSL9/fillpixel", kPixelCode);
    }
    void TearDown() override {
        // Compiled shaders are released while the renderer still exists. The batcher's shader
        // pointers are then cleared so none of them points at a released shader.
        OVI_ShadersRendererStopping();
        OVI_ReleaseDatabase("shaders/fill.xml");
        OVI_ResetShaderRegistry();
        OVI_BatcherDestroyBuffers();
        ovBatcher.requested_shader = ovBatcher.applied_shader = ovBatcher.default_shader = nullptr;
        OVI_ConnectD3D9Renderer(nullptr);
        D3D9Test::TearDown();
    }

    // Pixel units to clip space for the 64x64 target, pixel centres at .5, as the projection top.
    void PushPixelProjection() {
        const float s = 2.0f / kSize;
        // The fourth column holds the offsets: x maps to s * x - 1 - s / 2 and y to 1 + s / 2 - s
        // * y. With s = 2/64 = 0.03125, x = 0 gives -1.015625, half a pixel past the left edge,
        // and z is halved.
        const float projection[16] = {s, 0, 0, -1 - 0.5f * s, 0, -s, 0, 1 + 0.5f * s, 0, 0, 0, 0.5f, 0, 0, 0, 1};
        ov->PushProjectionTransform(projection);
    }

    void DrawQuadThroughBatcher(float x0, float y0, float x1, float y1) {
        const uint32_t white = 0xffffffffu;
        // The vertex order is top-left, top-right, bottom-left, bottom-right. Each vertex has
        // depth 0.5, white colour and UVs from 0 to 1.
        ovVertex quad[4] = {{x0, y0, 0.5f, white, 0, 0}, {x1, y0, 0.5f, white, 1, 0},
                            {x0, y1, 0.5f, white, 0, 1}, {x1, y1, 0.5f, white, 1, 1}};
        OVI_BatcherAddQuad(nullptr, quad);
        // Flushing draws at once, so the test can check the constants' sync state and the pixels
        // right after this call.
        OVI_BatcherFlush();
    }

    DataFakes files_;  // resource files in a private folder (set up before the renderer's fakes)
};

TEST_F(D3D9ShaderRegistryTest, DrawsWithTheProgramConstantAndTheEngineTransform) {
    ovShader* shader = OV_GetShader("shaders/fill.xml");
    ASSERT_NE(shader, nullptr);
    // If compilation failed, the last popup is printed alongside the failure.
    ASSERT_NE(shader->renderer_handle, nullptr) << (Capture().popups.empty() ? "" : Capture().popups.back());
    EXPECT_TRUE(Capture().popups.empty());

    ovBitmap* target = BindTarget("target");
    ASSERT_NE(target, nullptr);
    renderer_.Clear(0.0f, 0.0f, 0.0f);
    PushPixelProjection();
    OV_SetCurrentShader(shader);
    const float fill[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    OV_SetPixelConstant(shader, OV_GetPixelConstantIndex(shader, "fill"), 0, fill);
    // Setting a constant marks the shader out of sync until a draw hands the new value to the
    // renderer.
    EXPECT_FALSE(shader->constants_in_sync);
    DrawQuadThroughBatcher(0, 0, 32, 32);
    EXPECT_TRUE(shader->constants_in_sync);  // the renderer took every constant
    EXPECT_TRUE(shader->pixel_constants.entries[0].in_sync);
    OV_SetCurrentShader(nullptr);
    ov->PopProjectionTransform();

    std::vector<uint32_t> pixels = ReadBack(target);
    ASSERT_FALSE(pixels.empty());
    // Fill (0.2, 0.6, 1.0) gives 51, 153, 255, which is 0x3399ff. The 0..32 quad covers pixels
    // 0..31, so (32, 32) stays black.
    EXPECT_EQ(pixels[static_cast<size_t>(16) * kSize + 16], 0x3399ffu);
    EXPECT_EQ(pixels[static_cast<size_t>(31) * kSize + 31], 0x3399ffu);
    EXPECT_EQ(pixels[static_cast<size_t>(32) * kSize + 32], 0u);
}

TEST_F(D3D9ShaderRegistryTest, ReloadAndRendererStopReleaseTheCompiledShader) {
    ovShader* shader = OV_GetShader("shaders/fill.xml");
    ASSERT_NE(shader->renderer_handle, nullptr);
    OV_SetCurrentShader(shader);
    EXPECT_TRUE(OV_ReloadShader(shader));
    EXPECT_NE(shader->renderer_handle, nullptr);
    // After a successful reload, the current shader is still the one the batcher asks for.
    EXPECT_EQ(ovBatcher.requested_shader, shader);

    // A broken pixel file: the compiler's report, then the registry's; the shader no longer draws.
    files_.Write("shaders/HLSL9/fillpixel", "this is not HLSL");
    EXPECT_FALSE(OV_ReloadShader(shader));
    EXPECT_EQ(shader->renderer_handle, nullptr);
    // Once the compiled object is gone, the batcher falls back to its default shader.
    EXPECT_EQ(ovBatcher.requested_shader, ovBatcher.default_shader);
    bool compile_report = false;
    for (const std::string& popup : Capture().popups) {
        // rfind with a start position of 0 matches only at the beginning, so this tests whether
        // the popup starts with the compiler's report.
        compile_report = compile_report || popup.rfind("Failed to compile pixel shader 'shaders/fill.xml':\n'", 0) == 0;
    }
    EXPECT_TRUE(compile_report);
    EXPECT_TRUE(Logged("Failed to load shader 'shaders/fill.xml' in renderer."));

    files_.Write("shaders/HLSL9/fillpixel", kPixelCode);
    EXPECT_TRUE(OV_ReloadShader(shader));
    // Stopping clears the renderer handle, and starting builds it again from the same files.
    OVI_ShadersRendererStopping();
    EXPECT_EQ(shader->renderer_handle, nullptr);
    OVI_ShadersRendererStarted();
    EXPECT_NE(shader->renderer_handle, nullptr);
}

}  // namespace
}  // namespace d3d9_test
#endif  // _WIN32

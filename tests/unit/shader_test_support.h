// Shared set-up of the shader registry tests: definition files written into a private resource
// folder, a recording renderer that notes shader creation with the code it was given, the draw
// batcher's buffers, and an empty registry. Everything is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data_fakes.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"
#include "shader/registry/shader_registry.h"

namespace shader_test {

// One recorded CreateShader call: the slot, plus the code for the two stages, code[0] for vertex
// and code[1] for pixel. A null stage is stored as an empty string.
struct CreatedShader {
    ovShader* shader;
    std::string vertex;
    std::string pixel;
};

// Renderer fake that reports the shader language held in language, records every CreateShader call
// and answers it with accept, and records every FreeShader call. Tests change language and accept
// between loads to steer the registry.
class ShaderRecorder : public RendImpRecording {
public:
    int32_t GetShaderLanguage() override { return language; }
    bool CreateShader(ovShader* shader, const char* const* code) override {
        created.push_back({shader, code[0] ? code[0] : "", code[1] ? code[1] : ""});
        return accept;
    }
    void FreeShader(ovShader* shader) override { freed.push_back(shader); }
    // Counts the CreateShader calls for one slot, so reloads and renderer restarts show up as
    // counts above one.
    int32_t CountCreated(const ovShader* shader) const {
        int32_t count = 0;
        for (const CreatedShader& entry : created) count += entry.shader == shader;
        return count;
    }

    int32_t language = 4;  // HLSL9
    bool accept = true;
    std::vector<CreatedShader> created;
    std::vector<ovShader*> freed;
};

// A definition file from its arrays; every part starts valid and a case replaces one.
struct DefinitionParts {
    // The info array declares version 2. Clearing it produces the "invalid version" failure.
    std::string info = "<array id=\"info\"><node id=\"version\" value=\"2\" /><node id=\"revision\" value=\"1\" /></array>";
    std::string vertex_input =
        "<array id=\"vertex_input\"><node id=\"position\" semantic=\"POSITION\" />"
        "<node id=\"color\" semantic=\"COLOR\" /><node id=\"uv\" semantic=\"TEXTURE_COORDINATE_0\" /></array>";
    std::string vertex_constants =
        "<array id=\"vertex_constants\"><node id=\"world_view_proj\" type=\"FLOAT4X4\" "
        "semantic=\"WORLD_VIEW_PROJECTION_TRANSFORM\" /></array>";
    std::string vertex_output =
        "<array id=\"vertex_output\"><node id=\"position\" type=\"FLOAT4\" semantic=\"POSITION\" />"
        "<node id=\"color\" type=\"FLOAT4\" semantic=\"COLOR\" /></array>";
    std::string pixel_constants =
        "<array id=\"pixel_constants\"><node id=\"fill\" type=\"FLOAT4\" /><node id=\"gain\" type=\"FLOAT\" /></array>";
    // Empty by default, so no pixel textures are declared unless a test sets Textures(n).
    std::string pixel_textures;
    std::string pixel_output = "<array id=\"pixel_output\"><node id=\"color\" /></array>";
    // Source texts start and end with a line feed: the translator reads from the line after the
    // leading white space.
    std::string sources =
        "<array id=\"sources\">"
        "<node type=\"vertex\"><![CDATA[\nvoid main() { output.position = input.position * world_view_proj; "
        "output.color = input.color; }\n]]></node>"
        "<node type=\"pixel\"><![CDATA[\nvoid main() { output.color = fill * gain; }\n]]></node></array>";
    std::string user = "<array id=\"user\"><node id=\"kind\" value=\"solid\" /></array>";

    // Joins the arrays in a fixed order inside one root element, after an XML declaration. A test
    // changes a single part and keeps the rest of the file valid.
    std::string Text() const {
        return "<?xml version=\"1.0\"?>\n<root>\n" + info + vertex_input + vertex_constants + vertex_output +
               pixel_constants + pixel_textures + pixel_output + sources + user + "\n</root>\n";
    }
};

class ShaderFixture : public ::testing::Test {
protected:
    // Saves the active renderer and its ready flag before replacing them. It then resets the
    // registry so each test starts with an empty registry. The batcher buffers are created before
    // an eye begins.
    void SetUp() override {
        saved_renderer_ = ovRender.implementation;
        saved_ready_ = ovRender.ready;
        ovRender.implementation = &renderer;
        ovRender.ready = true;
        OVI_ResetShaderRegistry();
        ASSERT_TRUE(OVI_BatcherCreateBuffers());
        OVI_BatcherBeginEye();
    }
    // Each named slot's database is released by that name before the registry is reset. The
    // renderer and ready flag saved in SetUp are then put back.
    void TearDown() override {
        for (int32_t i = 0; i < OVI_ShaderSlotsUsed(); ++i) {
            if (OVI_ShaderSlot(i)->name) OVI_ReleaseDatabase(OVI_ShaderSlot(i)->name);
        }
        OVI_ResetShaderRegistry();
        OVI_BatcherDestroyBuffers();
        // These pointers refer to slots of the registry just reset, so they are cleared.
        ovBatcher.requested_shader = ovBatcher.applied_shader = ovBatcher.default_shader = nullptr;
        ovRender.implementation = saved_renderer_;
        ovRender.ready = saved_ready_;
    }
    void Write(const std::string& name, const DefinitionParts& parts) { files.Write(name, parts.Text()); }
    bool Popup(const std::string& text) const { return files.PopupContains(text); }

    DataFakes files;
    ShaderRecorder renderer;

private:
    RendererImplementation* saved_renderer_ = nullptr;
    bool saved_ready_ = false;
};

}  // namespace shader_test

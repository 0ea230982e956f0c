// The shader registry: slots and the registry limit, loading failures with their reports, vertex
// layouts, code files and translation, constants set by the program and by the engine, the stage
// states, reload, and renderer stop and start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/stacks.h"
#include "shader/registry/shader_definition.h"
#include "shader_test_support.h"

namespace shader_test {
namespace {

// Builds a vertex_input array with one node per semantic, with ids in0, in1 and so on, in the
// order given. A test thereby controls both which inputs exist and the order of their elements.
std::string Inputs(const std::vector<const char*>& semantics) {
    std::string text = "<array id=\"vertex_input\">";
    int n = 0;
    for (const char* semantic : semantics) {
        text += "<node id=\"in" + std::to_string(n++) + "\" semantic=\"" + semantic + "\" />";
    }
    return text + "</array>";
}

// Builds a pixel_textures array of count 2D textures with ids t0 to t(count-1). Textures(4) gives
// t0 to t3, the names the index lookups below ask for.
std::string Textures(int count) {
    std::string text = "<array id=\"pixel_textures\">";
    for (int i = 0; i < count; ++i) text += "<node id=\"t" + std::to_string(i) + "\" type=\"2D\" />";
    return text + "</array>";
}

// True when a slot that has a name holds nothing loaded: no renderer handle, no textures, and both
// constant tables empty with no value buffers. The failure paths below are expected to leave a
// slot in this state and still return it.
bool IsUnloaded(const ovShader* shader) {
    return !shader->renderer_handle && shader->texture_count == 0 && shader->vertex_constants.count == 0 &&
           shader->pixel_constants.count == 0 && !shader->vertex_constants.values && !shader->pixel_constants.values;
}

using ShaderRegistry = ShaderFixture;

// A second lookup of the same name returns the cached slot: one CreateShader call and one "Caching
// shader" log line. The default parts declare POSITION, COLOR and TEXTURE_COORDINATE_0, with bits
// 1, 2 and 4 (see the bits table in VertexElementsFollowNodeOrder), which sum to the vertex format
// 7.
TEST_F(ShaderRegistry, SameNameGivesTheSameSlotLoadedOnce) {
    Write("shaders/solid.xml", DefinitionParts());
    ovShader* first = OV_GetShader("shaders/solid.xml");
    ovShader* second = OV_GetShader("shaders/solid.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(renderer.CountCreated(first), 1);
    EXPECT_EQ(std::count(files.log_lines.begin(), files.log_lines.end(), "Caching shader 'shaders/solid.xml'..."), 1);
    EXPECT_STREQ(first->name, "shaders/solid.xml");
    EXPECT_EQ(first->resource_kind, 4);
    EXPECT_EQ(first->slot, 0);
    EXPECT_NE(first->renderer_handle, nullptr);
    EXPECT_EQ(first->vertex_format, 7);
    EXPECT_TRUE(first->constants_in_sync);
    // The OVSL sources were translated for the renderer's language, one text per stage.
    ASSERT_EQ(renderer.created.size(), 1u);
    EXPECT_NE(renderer.created[0].vertex.find("world_view_proj"), std::string::npos);
    EXPECT_NE(renderer.created[0].pixel.find("float4 fill;"), std::string::npos);
    // The pixel constant's declaration appears only in the pixel text, so each stage gets just its
    // own constants.
    EXPECT_EQ(renderer.created[0].vertex.find("float4 fill;"), std::string::npos);
    // A null name is a name of its own.
    ovShader* none = OV_GetShader(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_STREQ(none->name, "!NONE");
    // A second null lookup finds the same "!NONE" slot and takes no new one.
    EXPECT_EQ(OV_GetShader(nullptr), none);
}

// Fills all kShaderSlots slots with missing files, each failed load keeping its slot. The next new
// name then finds the registry full and gets null with a warning popup, while names already
// registered are still found.
TEST_F(ShaderRegistry, The129thNameFindsNoSlot) {
    for (int i = 0; i < kShaderSlots; ++i) {
        std::string name = "missing/" + std::to_string(i) + ".xml";
        ovShader* shader = OV_GetShader(name.c_str());
        ASSERT_NE(shader, nullptr) << i;  // failed loads keep their slots
        EXPECT_EQ(shader->renderer_handle, nullptr);
    }
    // Earlier popups are cleared so the size check sees only the one from the extra name.
    files.popups.clear();
    files.popup_levels.clear();
    EXPECT_EQ(OV_GetShader("missing/one-more.xml"), nullptr);
    ASSERT_EQ(files.popups.size(), 1u);
    EXPECT_EQ(files.popups[0], "Failed to load shader 'missing/one-more.xml': Orvek is out of free shaders.");
    EXPECT_EQ(files.popup_levels[0], OV_LOG_WARNING);
    EXPECT_NE(OV_GetShader("missing/5.xml"), nullptr);  // known names are still found
}

// One failing load. change edits an otherwise valid DefinitionParts, and null means no file is
// written at all. accept is what the recording renderer returns, and popup is the expected
// message, formatted with the shader name.
struct FailureCase {
    const char* label;
    void (*change)(DefinitionParts&);
    bool accept;           // the renderer's answer to CreateShader
    const char* popup;     // with %s for the shader name
};

// Each case writes shaders/caseN.xml and does one lookup. It then checks that the slot is still
// returned with its name but left unloaded, and that the matching popup appeared.
TEST_F(ShaderRegistry, FailedLoadsReportAndUnload) {
    const FailureCase cases[] = {
        {"missing file", nullptr, true, "Failed to read Shader XML '%s': File doesn't exist."},
        {"invalid version", [](DefinitionParts& p) { p.info.clear(); }, true,
         "Failed to read Shader XML '%s': File is of invalid version."},
        {"ten inputs",
         [](DefinitionParts& p) {
             // Ten inputs fail on the count before the format is checked. The nine-input case
             // below passes the count and fails only on the format, so the input limit lies
             // between nine and ten.
             p.vertex_input = Inputs({"POSITION", "COLOR", "TEXTURE_COORDINATE_0", "NORMAL", "TEXTURE_COORDINATE_1",
                                      "TANGENT", "BITANGENT", "4_BONE_INDICES", "4_BONE_WEIGHTS", "NORMAL"});
         },
         true, "Failed to load shader '%s': Too many vertex inputs."},
        {"nine inputs pass the count, not the format",
         [](DefinitionParts& p) {
             // Nine inputs pass the count check but do not form an accepted vertex format. The
             // "format 3" case is the same kind of failure: POSITION and COLOR have bits 1 + 2 =
             // 3, and the loader rejects that combination.
             p.vertex_input = Inputs({"POSITION", "COLOR", "TEXTURE_COORDINATE_0", "NORMAL", "TEXTURE_COORDINATE_1",
                                      "TANGENT", "BITANGENT", "4_BONE_INDICES", "4_BONE_WEIGHTS"});
         },
         true, "Failed to load shader '%s': The vertex input format is invalid."},
        {"format 3", [](DefinitionParts& p) { p.vertex_input = Inputs({"POSITION", "COLOR"}); }, true,
         "Failed to load shader '%s': The vertex input format is invalid."},
        {"five textures", [](DefinitionParts& p) { p.pixel_textures = Textures(5); }, true,
         "Failed to load shader '%s': Too many pixel textures."},
        {"no sources and no code files", [](DefinitionParts& p) { p.sources.clear(); }, true,
         "Failed to load shader: Failed to translate vertex shader code for target HLSL9."},
        {"pixel source does not translate",
         [](DefinitionParts& p) {
             // The vertex source is valid and the pixel source has an unbalanced parenthesis. So
             // translation succeeds for the vertex stage and fails at the pixel stage.
             p.sources = "<array id=\"sources\"><node type=\"vertex\"><![CDATA[\nvoid main() { output.position = "
                         "input.position; }\n]]></node><node type=\"pixel\"><![CDATA[\nvoid main( {\n]]></node></array>";
         },
         true, "Failed to load shader: Failed to translate pixel shader code for target HLSL9."},
        {"renderer refuses", [](DefinitionParts&) {}, false, "Failed to load shader '%s' in renderer."},
    };
    int n = 0;
    for (const FailureCase& c : cases) {
        std::string name = "shaders/case" + std::to_string(n++) + ".xml";
        // A case without a change function writes no file at all, which is how the missing-file
        // case is produced.
        if (c.change) {
            DefinitionParts parts;
            c.change(parts);
            Write(name, parts);
        }
        // The renderer's answer is set again for each case, so only the last case meets a refusal.
        renderer.accept = c.accept;
        files.popups.clear();
        ovShader* shader = OV_GetShader(name.c_str());
        ASSERT_NE(shader, nullptr) << c.label;
        char expected[256];
        // Templates without %s, such as the translation failures, come out unchanged; snprintf
        // ignores the unused name argument.
        std::snprintf(expected, sizeof expected, c.popup, name.c_str());
        EXPECT_TRUE(Popup(expected)) << c.label << ": " << (files.popups.empty() ? "" : files.popups.back());
        EXPECT_STREQ(shader->name, name.c_str()) << c.label;
        EXPECT_TRUE(IsUnloaded(shader)) << c.label;
    }
    // The "no sources and no code files" case also logs why the vertex stage had no code.
    EXPECT_TRUE(files.LogContains("No vertex shader was found for target HLSL9."));
}

// Four textures is the largest count that loads, since five fail above. Each lookup returns the
// texture's declaration index, and an unknown name or a null shader gives -1.
TEST_F(ShaderRegistry, FourTexturesLoadWithTheirStages) {
    DefinitionParts parts;
    parts.pixel_textures = Textures(4);
    Write("shaders/four.xml", parts);
    ovShader* shader = OV_GetShader("shaders/four.xml");
    ASSERT_NE(shader->renderer_handle, nullptr) << (files.popups.empty() ? "" : files.popups.back());
    EXPECT_EQ(shader->texture_count, 4);
    EXPECT_EQ(OV_GetShaderTextureIndex(shader, "t0"), 0);
    EXPECT_EQ(OV_GetShaderTextureIndex(shader, "t3"), 3);
    EXPECT_EQ(OV_GetShaderTextureIndex(shader, "t4"), -1);
    EXPECT_EQ(OV_GetShaderTextureIndex(nullptr, "t0"), -1);
}

// The element table follows the order of the input nodes, whatever the semantics. The format is
// the OR of the semantic bits of those inputs.
TEST_F(ShaderRegistry, VertexElementsFollowNodeOrder) {
    DefinitionParts parts;
    parts.vertex_input = Inputs({"POSITION", "COLOR", "TEXTURE_COORDINATE_0", "NORMAL", "TANGENT", "BITANGENT",
                                 "4_BONE_INDICES", "4_BONE_WEIGHTS"});
    // Both code files exist, so their texts are used as they are. The load then depends only on
    // the declared layout, not on translating sources for eight inputs.
    Write("shaders/skinned.xml", parts);
    files.Write("shaders/HLSL9/skinnedvertex", "v");
    files.Write("shaders/HLSL9/skinnedpixel", "p");
    ovShader* shader = OV_GetShader("shaders/skinned.xml");
    ASSERT_NE(shader->renderer_handle, nullptr) << (files.popups.empty() ? "" : files.popups.back());
    // 495 is the sum of the eight semantic bits in the bits table below: 1+2+4+8+32+64+128+256 =
    // 495.
    EXPECT_EQ(shader->vertex_format, 495);
    ASSERT_EQ(shader->element_count, 8);
    // Offsets add up the element sizes in node order. The steps show 4 bytes per component for
    // kind 1 and 1 byte per component for kind 2. For example, POSITION takes 3×4 = 12 bytes, so
    // COLOR starts at 12. COLOR then takes 4×1 bytes, so TEXTURE_COORDINATE_0 starts at 16, and so
    // on up to the bone weights at 60+4 = 64.
    const int32_t offsets[] = {0, 12, 16, 24, 36, 48, 60, 64};
    const int32_t components[] = {3, 4, 2, 3, 3, 3, 4, 4};
    const int32_t kinds[] = {1, 2, 1, 1, 1, 1, 2, 1};
    const int32_t bits[] = {1, 2, 4, 8, 32, 64, 128, 256};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(shader->elements[i].offset, offsets[i]) << i;
        EXPECT_EQ(shader->elements[i].components, components[i]) << i;
        EXPECT_EQ(shader->elements[i].kind, kinds[i]) << i;
        EXPECT_EQ(shader->elements[i].semantic, bits[i]) << i;
    }
}

// A code file name is built from "shaders/", the target folder, "bin/" when the third argument is
// true, the definition's base name without its folder and ".xml", and the stage name. A name
// without ".xml" is kept whole, and target 0 yields an empty name.
TEST_F(ShaderRegistry, CodeFilesComeBeforeTranslation) {
    EXPECT_EQ(OVI_ShaderCodeFileName("shaders/fx/blur.xml", OVSL_TARGET_HLSL9, false, "vertex"),
              "shaders/HLSL9/blurvertex");
    EXPECT_EQ(OVI_ShaderCodeFileName("shaders/fx/blur.xml", OVSL_TARGET_HLSL9, false, "pixel"),
              "shaders/HLSL9/blurpixel");
    EXPECT_EQ(OVI_ShaderCodeFileName("shaders/fx/blur.xml", OVSL_TARGET_HLSL11, true, "pixel"),
              "shaders/HLSL11/bin/blurpixel");
    EXPECT_EQ(OVI_ShaderCodeFileName("plain", OVSL_TARGET_GLSL21, false, "vertex"), "shaders/GLSL21/plainvertex");
    EXPECT_EQ(OVI_ShaderCodeFileName("shaders/fx/blur.xml", 0, false, "vertex"), "");

    // With both code files present, their texts reach the renderer unchanged and no translation
    // takes place.
    Write("shaders/fx/blur.xml", DefinitionParts());
    files.Write("shaders/HLSL9/blurvertex", "VERTEX FILE");
    files.Write("shaders/HLSL9/blurpixel", "PIXEL FILE");
    ovShader* blur = OV_GetShader("shaders/fx/blur.xml");
    ASSERT_NE(blur->renderer_handle, nullptr);
    EXPECT_EQ(renderer.created.back().vertex, "VERTEX FILE");
    EXPECT_EQ(renderer.created.back().pixel, "PIXEL FILE");

    // A vertex file without its pixel file: both stages are translated, and the file's text is not
    // left in front of the translated vertex code.
    Write("shaders/half.xml", DefinitionParts());
    files.Write("shaders/HLSL9/halfvertex", "VERTEX FILE");
    ovShader* half = OV_GetShader("shaders/half.xml");
    ASSERT_NE(half->renderer_handle, nullptr);
    EXPECT_EQ(renderer.created.back().vertex.find("VERTEX FILE"), std::string::npos);
    EXPECT_NE(renderer.created.back().vertex.find("world_view_proj"), std::string::npos);
    EXPECT_NE(renderer.created.back().pixel.find("fill"), std::string::npos);

    // A renderer without a shader language gets no code.
    renderer.language = 0;
    // The language set above stays 0 for this load, so no code file name and no translation target
    // exist for it.
    Write("shaders/nolanguage.xml", DefinitionParts());
    ovShader* none = OV_GetShader("shaders/nolanguage.xml");
    EXPECT_TRUE(Popup("Failed to get code for shader 'shaders/nolanguage.xml'."));
    EXPECT_TRUE(IsUnloaded(none));
}

TEST_F(ShaderRegistry, ProgramConstantsCopyTheirOwnSize) {
    Write("shaders/solid.xml", DefinitionParts());
    ovShader* shader = OV_GetShader("shaders/solid.xml");
    ASSERT_NE(shader->renderer_handle, nullptr);
    EXPECT_EQ(OV_GetPixelConstantIndex(shader, "fill"), 0);
    EXPECT_EQ(OV_GetPixelConstantIndex(shader, "gain"), 1);
    EXPECT_EQ(OV_GetPixelConstantIndex(shader, "absent"), -1);
    EXPECT_EQ(OV_GetPixelConstantIndex(nullptr, "fill"), -1);
    EXPECT_EQ(OV_GetVertexConstantIndex(shader, "world_view_proj"), 0);
    EXPECT_EQ(shader->pixel_constants.bytes, 20);
    EXPECT_STREQ(OV_GetShaderUserValue(shader, "kind"), "solid");
    EXPECT_EQ(OV_GetShaderUserValue(shader, "other"), nullptr);
    EXPECT_EQ(OV_GetShaderUserValue(shader, nullptr), nullptr);

    // The source holds eight floats, but only fill's 16 bytes are copied. So gain, at float index
    // 4 of the value buffer, stays 0. Only fill's entry and the shader-wide flag are marked out of
    // sync.
    const float source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    OV_SetPixelConstant(shader, 0, 0, source);
    const float* values = reinterpret_cast<const float*>(shader->pixel_constants.values);
    EXPECT_EQ(std::memcmp(values, source, 16), 0);
    EXPECT_EQ(values[4], 0.0f);  // the next constant is untouched
    EXPECT_FALSE(shader->pixel_constants.entries[0].in_sync);
    EXPECT_TRUE(shader->pixel_constants.entries[1].in_sync);
    EXPECT_FALSE(shader->constants_in_sync);

    // Set by hand so the next call can be seen to clear it.
    shader->constants_in_sync = true;
    OV_SetPixelConstant(shader, 2, 0, source);  // no such constant: only the shader's flag changes
    EXPECT_FALSE(shader->constants_in_sync);
    EXPECT_EQ(values[4], 0.0f);

    files.popups.clear();
    OV_SetPixelConstant(shader, 1, 0, nullptr);
    OV_SetVertexConstant(shader, 0, 0, nullptr);
    // Each null value produces its own popup, two in all. Neither call writes a value or clears an
    // entry flag.
    EXPECT_EQ(files.popups.size(), 2u);
    EXPECT_TRUE(Popup("OV_SetPixelConstant: value is null."));
    EXPECT_EQ(values[4], 0.0f);
    EXPECT_TRUE(shader->pixel_constants.entries[1].in_sync);

    // Without a renderer handle the call is ignored.
    ovShader* missing = OV_GetShader("shaders/missing.xml");
    OV_SetPixelConstant(missing, 0, 0, source);
    OV_SetPixelConstant(nullptr, 0, 0, source);
}

// Engine-set constants are picked by semantic. Each of the five transform semantics is filled from
// the tops of the world, view and projection stacks, including the products of those tops.
TEST_F(ShaderRegistry, EngineConstantsFollowTheStacks) {
    DefinitionParts parts;
    parts.vertex_constants =
        "<array id=\"vertex_constants\">"
        "<node id=\"world\" type=\"FLOAT4X4\" semantic=\"WORLD_TRANSFORM\" />"
        "<node id=\"world_view\" type=\"FLOAT4X4\" semantic=\"WORLD_VIEW_TRANSFORM\" />"
        "<node id=\"world_view_proj\" type=\"FLOAT4X4\" semantic=\"WORLD_VIEW_PROJECTION_TRANSFORM\" />"
        "<node id=\"view\" type=\"FLOAT4X4\" semantic=\"VIEW_TRANSFORM\" />"
        "<node id=\"view_proj\" type=\"FLOAT4X4\" semantic=\"VIEW_PROJECTION_TRANSFORM\" />"
        "<node id=\"tiny\" type=\"FLOAT\" semantic=\"WORLD_TRANSFORM\" />"
        "<node id=\"after\" type=\"FLOAT4\" /></array>";
    Write("shaders/transforms.xml", parts);
    files.Write("shaders/HLSL9/transformsvertex", "v");
    files.Write("shaders/HLSL9/transformspixel", "p");
    ovShader* shader = OV_GetShader("shaders/transforms.xml");
    ASSERT_NE(shader->renderer_handle, nullptr);

    // Non-identity fills, so each product differs from its factors and a wrong product or argument
    // order would not match.
    float world[16], view[16], projection[16];
    for (int i = 0; i < 16; ++i) {
        world[i] = static_cast<float>(i + 2);
        view[i] = static_cast<float>((i * 7) % 5 - 2);
        projection[i] = static_cast<float>((i * 3) % 4 + 1);
    }
    ov->PushTransform(world);
    ov->PushViewTransform(view);
    ov->PushProjectionTransform(projection);
    // The update runs while all three stacks hold the pushed matrices. The pops then leave the
    // stacks empty for the checks further down.
    OVI_UpdateAutomaticShaderConstants(shader);
    ov->PopProjectionTransform();
    ov->PopViewTransform();
    ov->PopTransform();

    float world_view[16], view_projection[16], all[16];
    // The expected products are built with the argument order used here: world_view = view ×
    // world, view_projection = projection × view, and the full transform = projection ×
    // world_view.
    OVI_MultiplyMatrix(view, world, world_view);
    OVI_MultiplyMatrix(projection, view, view_projection);
    OVI_MultiplyMatrix(projection, world_view, all);
    const float* expected[] = {world, world_view, all, view, view_projection};
    const ovShaderConstantTable& table = shader->vertex_constants;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(std::memcmp(table.entries[i].value, expected[i], 64), 0) << table.entries[i].name;
        EXPECT_FALSE(table.entries[i].in_sync) << table.entries[i].name;
    }
    EXPECT_FALSE(shader->constants_in_sync);
    // A constant smaller than a matrix takes only its own bytes; the constant behind it is untouched.
    EXPECT_EQ(*static_cast<const float*>(table.entries[5].value), world[0]);
    // "after" is a FLOAT4 with no semantic. It keeps its zero start value and its in-sync flag, so
    // the smaller "tiny" copy did not spill into it.
    const float zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(table.entries[6].value, zero, 16), 0);
    EXPECT_TRUE(table.entries[6].in_sync);

    // Unchanged matrices leave the flags alone; empty stacks give identity world and view.
    for (int i = 0; i < table.count; ++i) table.entries[i].in_sync = true;
    shader->constants_in_sync = true;
    // With the stacks empty the world matrix becomes identity. That differs from the pushed world
    // written earlier, so entry 0 changes.
    float identity[16];
    OVI_IdentityMatrix(identity);
    OVI_UpdateAutomaticShaderConstants(shader);
    EXPECT_EQ(std::memcmp(table.entries[0].value, identity, 64), 0);
    // A second update with the same empty stacks stores the same values again. The flags are then
    // set once more, so the third update can show that unchanged values leave constants_in_sync
    // true.
    OVI_UpdateAutomaticShaderConstants(shader);
    for (int i = 0; i < table.count; ++i) table.entries[i].in_sync = true;
    shader->constants_in_sync = true;
    OVI_UpdateAutomaticShaderConstants(shader);
    EXPECT_TRUE(shader->constants_in_sync);
}

// Stages 0 to 3 are accepted. Any other stage gives one popup per call and leaves the requested
// sampler states byte-for-byte unchanged. An accepted call marks the batcher's states invalid only
// when a stored value actually changes.
TEST_F(ShaderRegistry, StageStatesStayInsideTheFourStages) {
    ovSamplerStates before = ovBatcher.requested;
    files.popups.clear();
    OV_SetStageTextureAddressing(4, 9, 9, 9);
    OV_SetStageTextureAddressing(-1, 9, 9, 9);
    OV_SetStageTextureFiltering(4, 9, 9, 9);
    OV_SetStageTextureFiltering(-100, 9, 9, 9);
    OV_SetStageTexture(4, nullptr);
    OV_SetStageTexture(-1, nullptr);
    EXPECT_EQ(std::memcmp(&before, &ovBatcher.requested, sizeof before), 0);
    EXPECT_EQ(files.popups.size(), 6u);
    EXPECT_TRUE(Popup("OV_SetStageTextureAddressing: stage parameter out of range 0..3 (4)"));

    ovBatcher.states_valid = true;
    OV_SetStageTextureAddressing(3, 1, 1, 1);  // the stored values: nothing changes
    EXPECT_TRUE(ovBatcher.states_valid);
    OV_SetStageTextureAddressing(3, 2, 1, 1);
    EXPECT_FALSE(ovBatcher.states_valid);
    EXPECT_EQ(ovBatcher.requested.addressing[3][0], 2);
    ovBatcher.states_valid = true;
    OV_SetStageTextureFiltering(1, 1, 2, 2);
    EXPECT_FALSE(ovBatcher.states_valid);
    // The first value passed lands in filtering[stage][0].
    EXPECT_EQ(ovBatcher.requested.filtering[1][0], 1);
}

// Requesting a shader that has no renderer handle falls back to the batcher's default shader. A
// successful reload reads the file again and creates the shader again in the same slot, and the
// slot stays requested. A failed reload unloads the slot, and the request falls back to the
// default shader.
TEST_F(ShaderRegistry, CurrentShaderAndReload) {
    Write("shaders/solid.xml", DefinitionParts());
    ovShader* shader = OV_GetShader("shaders/solid.xml");
    ovShader* missing = OV_GetShader("shaders/missing.xml");
    OV_SetCurrentShader(shader);
    EXPECT_EQ(ovBatcher.requested_shader, shader);
    OV_SetCurrentShader(missing);  // not created in the renderer: the default shader
    EXPECT_EQ(ovBatcher.requested_shader, ovBatcher.default_shader);
    OV_SetCurrentShader(shader);

    DefinitionParts changed;
    changed.pixel_constants = "<array id=\"pixel_constants\"><node id=\"fill\" type=\"FLOAT4\" />"
                              "<node id=\"gain\" type=\"FLOAT\" /><node id=\"extra\" type=\"FLOAT2\" /></array>";
    Write("shaders/solid.xml", changed);
    EXPECT_TRUE(OV_ReloadShader(shader));
    EXPECT_EQ(OV_GetPixelConstantIndex(shader, "extra"), 2);  // the file was read again
    EXPECT_EQ(ovBatcher.requested_shader, shader);
    EXPECT_EQ(renderer.CountCreated(shader), 2);

    // A root with none of the arrays cannot load, so this reload fails.
    files.Write("shaders/solid.xml", "<root></root>");
    EXPECT_FALSE(OV_ReloadShader(shader));
    EXPECT_TRUE(IsUnloaded(shader));
    EXPECT_EQ(ovBatcher.requested_shader, ovBatcher.default_shader);
    EXPECT_FALSE(OV_ReloadShader(nullptr));
}

// Stopping the renderer frees each created shader once and clears its handle, while its constant
// tables stay. Starting the renderer again creates only the shaders that had loaded. So b, which
// failed on five textures, and the slot named "ml" are not created.
TEST_F(ShaderRegistry, RendererStopReleasesAndStartCreatesAgain) {
    Write("shaders/a.xml", DefinitionParts());
    DefinitionParts broken;
    broken.pixel_textures = Textures(5);
    Write("shaders/b.xml", broken);
    ovShader* a = OV_GetShader("shaders/a.xml");
    ovShader* b = OV_GetShader("shaders/b.xml");
    ovShader* short_name = OV_GetShader("ml");  // shorter than ".xml"
    ASSERT_NE(a->renderer_handle, nullptr);

    OVI_ShadersRendererStopping();
    EXPECT_EQ(a->renderer_handle, nullptr);
    EXPECT_EQ(std::count(renderer.freed.begin(), renderer.freed.end(), a), 1);
    EXPECT_EQ(a->pixel_constants.count, 2);  // the tables stay

    renderer.created.clear();
    OVI_ShadersRendererStarted();
    EXPECT_NE(a->renderer_handle, nullptr);
    EXPECT_EQ(renderer.CountCreated(a), 1);
    EXPECT_EQ(renderer.CountCreated(b), 0);  // never loaded: not created with empty tables
    EXPECT_EQ(renderer.CountCreated(short_name), 0);
    EXPECT_EQ(OV_GetPixelConstantIndex(a, "gain"), 1);
}

// The default shader is built in for GLSL targets only. Its code begins with the target's version
// line: #version 120 for GLSL21 and #version 100 for ESSL20.
TEST_F(ShaderRegistry, BuiltInDefaultShaderForGlsl) {
    EXPECT_EQ(renderer.CreateDefaultShader(), nullptr);  // HLSL9: none built in
    renderer.language = OVSL_TARGET_GLSL21;
    ovShader* shader = renderer.CreateDefaultShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->name, "default");
    EXPECT_EQ(shader->vertex_format, 7);
    EXPECT_EQ(shader->texture_count, 1);
    EXPECT_EQ(OV_GetVertexConstantIndex(shader, "world_view_proj"), 0);
    ASSERT_FALSE(renderer.created.empty());
    EXPECT_EQ(renderer.created.back().vertex.rfind("#version 120\n", 0), 0u);
    EXPECT_NE(renderer.created.back().vertex.find("gl_Position = _in_position * world_view_proj;"), std::string::npos);
    EXPECT_NE(renderer.created.back().pixel.find("texture2D(_tex_diffuse, _vary_texture_coordinate)"),
              std::string::npos);

    // Renderer stop frees the default shader's slot, and the next one takes it again; shaders
    // loaded after it stay reachable by name.
    Write("shaders/a.xml", DefinitionParts());
    ovShader* a = OV_GetShader("shaders/a.xml");
    // Made the batcher's default, so the stop can be seen to clear that pointer as well.
    ovBatcher.default_shader = shader;
    OVI_ShadersRendererStopping();
    EXPECT_EQ(shader->name, nullptr);
    EXPECT_EQ(ovBatcher.default_shader, nullptr);
    EXPECT_EQ(OV_GetShader("shaders/a.xml"), a);
    renderer.language = OVSL_TARGET_ESSL20;
    // The freed slot is taken again, so the same pointer comes back, now created with ESSL20 code.
    ovShader* again = renderer.CreateDefaultShader();
    EXPECT_EQ(again, shader);
    EXPECT_EQ(renderer.created.back().pixel.rfind("#version 100\n", 0), 0u);
}

}  // namespace
}  // namespace shader_test

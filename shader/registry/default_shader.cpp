// The built-in default shader: a textured, vertex-coloured sprite. Its definition is parsed from
// a text built into the engine; its code is built in for the GLSL targets. Renderers of other
// targets get null and draw without a default shader.
#include <cstring>

#include "data/data_manager.h"
#include "render/renderer.h"
#include "shader/registry/shader_definition.h"
#include "shader/registry/shader_registry.h"

namespace {

// The data manager registers the parsed text under this name.
constexpr const char* kDefinitionName = "!DEFAULT_SHADER";

// Declares position, colour and texture-coordinate inputs, the world-view-projection matrix as the
// only vertex constant, and one 2D texture named diffuse for the pixel stage.
constexpr const char kDefinitionText[] =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
    "<root>\n"
    "<array id=\"info\"><node id=\"version\" value=\"2\" /><node id=\"revision\" value=\"1\" /></array>\n"
    "<array id=\"vertex_input\">\n"
    "<node id=\"position\" semantic=\"POSITION\" />\n"
    "<node id=\"color\" semantic=\"COLOR\" />\n"
    "<node id=\"texture_coordinate\" semantic=\"TEXTURE_COORDINATE_0\" />\n"
    "</array>\n"
    "<array id=\"vertex_constants\">\n"
    "<node id=\"world_view_proj\" type=\"FLOAT4X4\" semantic=\"WORLD_VIEW_PROJECTION_TRANSFORM\" />\n"
    "</array>\n"
    "<array id=\"vertex_output\">\n"
    "<node id=\"position\" type=\"FLOAT4\" semantic=\"POSITION\" />\n"
    "<node id=\"color\" type=\"FLOAT4\" semantic=\"COLOR\" />\n"
    "<node id=\"texture_coordinate\" type=\"FLOAT2\" semantic=\"TEXTURE_COORDINATE\" />\n"
    "</array>\n"
    "<array id=\"pixel_textures\"><node id=\"diffuse\" type=\"2D\" /></array>\n"
    "<array id=\"pixel_output\"><node id=\"color\" /></array>\n"
    "</root>\n";

// The GLSL names are the definition's ids with prefixes: input position is `_in_position`, output
// colour is `_vary_color`, texture diffuse is `_tex_diffuse`.
#define OV_DEFAULT_VERTEX_DECLARATIONS                 \
    "attribute vec4 _in_position;\n"                   \
    "attribute vec4 _in_color;\n"                      \
    "attribute vec2 _in_texture_coordinate;\n"         \
    "\n"                                               \
    "uniform mat4 world_view_proj;\n"                  \
    "\n"                                               \
    "varying vec4 _vary_position;\n"                   \
    "varying vec4 _vary_color;\n"                      \
    "varying vec2 _vary_texture_coordinate;\n"         \
    "\n"

// The vector is multiplied on the left of the matrix, which in GLSL applies the matrix's transpose
// compared with matrix * vector.
#define OV_DEFAULT_VERTEX_MAIN                                 \
    "void main()\n"                                            \
    "{\n"                                                      \
    "\tgl_Position = _in_position * world_view_proj;\n"        \
    "\t_vary_color = _in_color;\n"                             \
    "\t_vary_texture_coordinate = _in_texture_coordinate;\n"   \
    "}\n"

#define OV_DEFAULT_PIXEL_DECLARATIONS          \
    "varying vec4 _vary_position;\n"           \
    "varying vec4 _vary_color;\n"              \
    "varying vec2 _vary_texture_coordinate;\n" \
    "\n"                                       \
    "uniform sampler2D _tex_diffuse;\n"        \
    "\n"

// The output colour is the vertex colour times the sampled texel. A white, opaque vertex shows the
// texture unchanged; an alpha of 0 makes it fully transparent.
#define OV_DEFAULT_PIXEL_MAIN                                                                 \
    "void main()\n"                                                                           \
    "{\n"                                                                                     \
    "\tgl_FragColor = _vary_color * texture2D(_tex_diffuse, _vary_texture_coordinate);\n"     \
    "}\n"

// GLSL 1.20 for desktop targets. The #line directive renumbers from main onward, so compiler
// messages count lines from main rather than from the declarations.
constexpr const char kGlsl21Vertex[] = "#version 120\n\n" OV_DEFAULT_VERTEX_DECLARATIONS "#line 0\n" OV_DEFAULT_VERTEX_MAIN;
constexpr const char kGlsl21Pixel[] = "#version 120\n\n" OV_DEFAULT_PIXEL_DECLARATIONS "#line 0\n" OV_DEFAULT_PIXEL_MAIN;
constexpr const char kEssl20Vertex[] = "#version 100\n\n" OV_DEFAULT_VERTEX_DECLARATIONS "#line 1\n" OV_DEFAULT_VERTEX_MAIN;
// ESSL 1.00 fragment shaders have no default float precision, so one is declared: highp where the
// fragment stage supports it, mediump otherwise.
constexpr const char kEssl20Pixel[] =
    "#version 100\n\n"
    "#if defined(GL_FRAGMENT_PRECISION_HIGH)\n"
    "\tprecision highp float;\n"
    "#else\n"
    "\tprecision mediump float;\n"
    "#endif\n\n" OV_DEFAULT_PIXEL_DECLARATIONS "#line 1\n" OV_DEFAULT_PIXEL_MAIN;

}  // namespace

// The text is loaded only while the database has no arrays; sizeof - 1 leaves out the terminating
// NUL. Returns false if the database can't be created.
bool OVI_ReadDefaultShaderDefinition(ovShaderDefinition* definition) {
    ovDatabase* database = OVI_CreateDatabase(kDefinitionName);
    if (!database) return false;
    if (database->array_count == 0) {
        OVI_DatabaseLoadFromMemory(database, kDefinitionText, static_cast<int32_t>(sizeof kDefinitionText - 1));
    }
    return OVI_ReadShaderDefinition(database, definition);
}

// A null renderer, or a target without built-in code, returns null before the definition is read.
ovShader* OVI_CreateBuiltInDefaultShader(RendererImplementation* renderer) {
    if (!renderer) return nullptr;
    const char* vertex = nullptr;
    const char* pixel = nullptr;
    switch (renderer->GetShaderLanguage()) {
        case OVSL_TARGET_GLSL21: vertex = kGlsl21Vertex, pixel = kGlsl21Pixel; break;
        case OVSL_TARGET_ESSL20: vertex = kEssl20Vertex, pixel = kEssl20Pixel; break;
        // HLSL9 has no built-in code (its renderer draws untextured and bitmap quads with its fixed
        // pipeline); the binary targets have no code in this engine.
        default: return nullptr;
    }
    ovShaderDefinition definition;
    if (!OVI_ReadDefaultShaderDefinition(&definition)) return nullptr;
    // The built-in strings become the definition's code, and has_code is set before it is handed
    // to OVI_LoadDefaultShader.
    definition.vertex_code = vertex;
    definition.pixel_code = pixel;
    definition.has_code = true;
    return OVI_LoadDefaultShader(&definition);
}

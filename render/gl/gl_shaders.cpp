// Shaders of the GL renderer: GLSL 1.20 from the shader registry (translated OVSL or ready-made
// files), linked with the attributes in the definition's vertex input order, constants sent before
// each draw. The vertex stage is wrapped so that its clip position follows GL's conventions: the
// engine's projections give Direct3D's depth range, and render targets keep their rows top first.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/engine.h"
#include "render/gl/gl_functions.h"
#include "render/gl/gl_renderer.h"
#include "shader/registry/shader_registry.h"

// One linked GL program per engine shader, with the uniform locations looked up once at creation;
// a location of -1 means the program lacks that uniform and its upload is skipped.
struct RendImpGL::Program {
    GLuint program;
    GLint clip_flip;        // the wrapper's uniform: -1 while drawing into a target, 1 otherwise
    // Locations of "_tex_<texture name>" per stage, pointed at texture unit equal to the stage
    // number once at creation; -1 when the stage has no name or the program does not use it.
    GLint samplers[4];
    // Locations of "_const_reciprocal_texture_dimensions_<stage>", given 1/width and 1/height of
    // the bound texture before each draw.
    GLint reciprocal_dimensions[4];
};

namespace {

// Appended after the renamed main. The shader's own main runs first, then y is scaled by the flip
// uniform, and z is mapped from 0..w to -w..w: with w = 2, z = 0 becomes -2, z = 1 becomes 0 and z
// = 2 stays 2.
constexpr char kWrapper[] =
    "\nuniform float _ov_clip_flip;\n"
    "void main()\n"
    "{\n"
    "\t_ov_main();\n"
    "\tgl_Position.y *= _ov_clip_flip;\n"
    "\tgl_Position.z = 2.0 * gl_Position.z - gl_Position.w;\n"
    "}\n";

// The attribute names in declaration order: the translator declares them in the order of the
// definition's vertex inputs, which is the order of the shader's vertex elements.
std::vector<std::string> AttributeNames(const std::string& code) {
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = code.find("attribute", at)) != std::string::npos) {
        // The keyword only counts when preceded by start of text, a newline, space, tab or ';', so
        // an identifier such as "myattribute" is passed over.
        bool starts_word = at == 0 || code[at - 1] == '\n' || code[at - 1] == ' ' || code[at - 1] == '\t' || code[at - 1] == ';';
        // Moves past the nine letters before any rejection, so the next search always advances.
        at += 9;
        if (!starts_word) continue;
        // A declaration runs to the next ';'; text with no further ';' ends the scan.
        size_t end = code.find(';', at);
        if (end == std::string::npos) break;
        std::string declaration = code.substr(at, end - at);
        // The name is the last whitespace-separated word: for " vec4 position", last is 13, first
        // is 5, and the substring from 6 of length 8 is "position". When there is no whitespace,
        // last minus npos wraps to last + 1 and the whole word is taken.
        size_t last = declaration.find_last_not_of(" \t\r\n");
        if (last == std::string::npos) continue;
        size_t first = declaration.find_last_of(" \t\r\n", last);
        names.push_back(declaration.substr(first == std::string::npos ? 0 : first + 1, last - first));
    }
    return names;
}

// Renames the stage's main function so the wrapper can call it; false when there is none.
bool WrapVertexMain(std::string* code) {
    size_t at = 0;
    while ((at = code->find("main", at)) != std::string::npos) {
        // The closest "void" at or before the match must be followed only by whitespace up to
        // "main", so "void  main()" matches and "int main()" does not.
        size_t before = code->rfind("void", at);
        // A whole word needs a non-identifier character on both sides. Since at + 4 must be inside
        // the string, "main" at the very end never matches.
        bool whole = (at == 0 || !(isalnum(static_cast<unsigned char>((*code)[at - 1])) || (*code)[at - 1] == '_')) &&
                     at + 4 < code->size() && !(isalnum(static_cast<unsigned char>((*code)[at + 4])) || (*code)[at + 4] == '_');
        if (whole && before != std::string::npos && code->find_first_not_of(" \t\r\n", before + 4) == at) {
            // Only the first qualifying match is renamed: "void main()" becomes "void _ov_main()",
            // and the appended wrapper defines the new main that calls it.
            code->replace(at, 4, "_ov_main");
            *code += kWrapper;
            return true;
        }
        // Skips a rejected occurrence such as "mainColor".
        at += 4;
    }
    return false;
}

// Returns the compiled shader name, or 0 after showing the info log in a popup; the failure text
// is a format taking the shader name and the log.
GLuint Compile(GLenum stage, const std::string& code, const char* failure, const char* name) {
    GLuint shader = ovGl.CreateShader(stage);
    const char* text = code.c_str();
    ovGl.ShaderSource(shader, 1, &text, nullptr);
    ovGl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    ovGl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // Logs longer than the 2048-byte buffer are cut short.
    char message[2048] = "";
    ovGl.GetShaderInfoLog(shader, sizeof message, nullptr, message);
    ov->ShowPopup(OV_LOG_ERROR, failure, name, message);
    ovGl.DeleteShader(shader);
    return 0;
}

// Bytes of each vertex attribute, in the ascending bit order of the formats.
constexpr int32_t kAttributeBytes[9] = {12, 4, 8, 12, 8, 12, 12, 4, 16};

// Sums the sizes of the format's attributes whose bit is below the single-bit semantic: for format
// 1|2|8 and bit 8, bits 1 and 2 add 12 and 4, bit 4 is absent, and the loop stops at 8, giving 16.
int32_t AttributeOffset(int32_t format, int32_t bit) {
    int32_t offset = 0;
    for (int32_t i = 0; i < 9 && (1 << i) < bit; ++i) {
        if (format & (1 << i)) offset += kAttributeBytes[i];
    }
    return offset;
}

// Each constant's location is looked up by name on every call. in_sync is set even for constants
// that are skipped because they are absent from the program, have no value or have a count of zero
// or below.
void SendTable(GLuint program, const ovShaderConstantTable& table) {
    for (int32_t i = 0; i < table.count; ++i) {
        ovShaderConstant& constant = table.entries[i];
        GLint location = ovGl.GetUniformLocation(program, constant.name);
        constant.in_sync = true;
        if (location < 0 || !constant.value || constant.count <= 0) continue;
        const auto* floats = static_cast<const GLfloat*>(constant.value);
        switch (constant.type) {
            case 1:  // BOOL, stored as 32-bit integers
            // Types 1 and 9 are both sent as arrays of 32-bit integers.
            case 9: ovGl.Uniform1iv(location, constant.count, static_cast<const GLint*>(constant.value)); break;
            case 2: ovGl.Uniform1fv(location, constant.count, floats); break;
            case 3: ovGl.Uniform2fv(location, constant.count, floats); break;
            case 4: ovGl.Uniform3fv(location, constant.count, floats); break;
            case 5: ovGl.Uniform4fv(location, constant.count, floats); break;
            // The engine's matrices are stored row by row and the shaders multiply row vectors
            // (v * M): the rows go over as GL's columns, untransposed.
            case 8: ovGl.UniformMatrix4fv(location, constant.count, GL_FALSE, floats); break;
            default: break;  // 2x2 and 3x3 matrices are not sent
        }
    }
}

}  // namespace

// Both the vertex and the pixel code must be present. Any earlier program for this shader is freed
// first, so a failed re-creation leaves the shader with no program and draws fall back to the
// fixed-function pipeline.
bool RendImpGL::CreateShader(ovShader* shader, const char* const* code_buffers) {
    if (!ready_ || !shader || !code_buffers || !code_buffers[0] || !code_buffers[1]) return false;
    const char* name = shader->name ? shader->name : "";
    FreeShader(shader);
    std::string vertex_code = code_buffers[0];
    // Names are taken from the vertex code before wrapping; the appended wrapper only adds a
    // uniform.
    std::vector<std::string> attributes = AttributeNames(vertex_code);
    if (!WrapVertexMain(&vertex_code)) {
        ov->ShowPopup(OV_LOG_ERROR, "Failed to compile vertex shader '%s':\n%s", name, "no main function");
        return false;
    }
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertex_code, "Failed to compile vertex shader '%s':\n%s", name);
    // The pixel stage is compiled only when the vertex stage succeeded.
    GLuint pixel = vertex ? Compile(GL_FRAGMENT_SHADER, code_buffers[1], "Failed to compile pixel shader '%s':\n'%s'", name) : 0;
    if (!vertex || !pixel) {
        if (vertex) ovGl.DeleteShader(vertex);
        return false;
    }
    GLuint program = ovGl.CreateProgram();
    ovGl.AttachShader(program, vertex);
    ovGl.AttachShader(program, pixel);
    // Attribute i is bound to location i because BindProgramInputs feeds element i of the shader
    // into attribute index i. Names beyond element_count stay unbound and get locations chosen by
    // the linker.
    for (size_t i = 0; i < attributes.size() && i < static_cast<size_t>(shader->element_count); ++i) {
        ovGl.BindAttribLocation(program, static_cast<GLuint>(i), attributes[i].c_str());
    }
    ovGl.LinkProgram(program);
    // Deleting after the link only flags the shaders; GL keeps them while they stay attached to
    // the program and frees them with it.
    ovGl.DeleteShader(vertex);
    ovGl.DeleteShader(pixel);
    GLint linked = GL_FALSE;
    ovGl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char message[2048] = "";
        ovGl.GetProgramInfoLog(program, sizeof message, nullptr, message);
        ov->ShowPopup(OV_LOG_ERROR, "Failed to link shader '%s':\n%s", name, message);
        ovGl.DeleteProgram(program);
        return false;
    }
    auto* data = new Program();
    data->program = program;
    data->clip_flip = ovGl.GetUniformLocation(program, "_ov_clip_flip");
    // Uniform1iv writes to the program in use, so this program is made current for the sampler
    // setup. It is then replaced at the end by the one SetShader chose.
    ovGl.UseProgram(program);
    for (int32_t stage = 0; stage < 4; ++stage) {
        char uniform[96] = "";
        if (stage < shader->texture_count && shader->texture_names[stage]) {
            snprintf(uniform, sizeof uniform, "_tex_%s", shader->texture_names[stage]);
        }
        // snprintf truncates to 95 characters, so a longer texture name is looked up under a
        // shortened uniform name.
        data->samplers[stage] = uniform[0] ? ovGl.GetUniformLocation(program, uniform) : -1;
        if (data->samplers[stage] >= 0) {
            GLint unit = stage;
            ovGl.Uniform1iv(data->samplers[stage], 1, &unit);
        }
        snprintf(uniform, sizeof uniform, "_const_reciprocal_texture_dimensions_%d", static_cast<int>(stage));
        data->reciprocal_dimensions[stage] = ovGl.GetUniformLocation(program, uniform);
    }
    ovGl.UseProgram(current_program_ ? current_program_->program : 0);
    programs_[shader] = data;
    return true;
}

// An unknown shader is ignored. Without a context only the host-side record is released, because
// the GL objects no longer exist.
void RendImpGL::FreeShader(ovShader* shader) {
    auto found = programs_.find(shader);
    if (found == programs_.end()) return;
    if (current_shader_ == shader) {
        if (ready_) ovGl.UseProgram(0);
        current_shader_ = nullptr;
        current_program_ = nullptr;
    }
    if (ready_) ovGl.DeleteProgram(found->second->program);
    delete found->second;
    programs_.erase(found);
}

// A null or unknown shader selects program 0, the fixed-function pipeline. The choice is recorded
// even without a context and only sent to GL when ready_ is set.
void RendImpGL::SetShader(ovShader* shader) {
    auto found = shader ? programs_.find(shader) : programs_.end();
    current_shader_ = found == programs_.end() ? nullptr : shader;
    current_program_ = found == programs_.end() ? nullptr : found->second;
    if (ready_) ovGl.UseProgram(current_program_ ? current_program_->program : 0);
}

// Attributes, constants and every stage's texture for the current program.
bool RendImpGL::BindProgramInputs(VertexBufferImp* vertices) {
    Program* program = current_program_;
    ovShader* shader = current_shader_;
    SendTable(program->program, shader->vertex_constants);
    SendTable(program->program, shader->pixel_constants);
    shader->constants_in_sync = true;
    if (program->clip_flip >= 0) {
        // -1 while a target is bound, so rows drawn into a target come out top first.
        GLfloat flip = bound_target_ ? -1.0f : 1.0f;
        ovGl.Uniform1fv(program->clip_flip, 1, &flip);
    }
    // Walks the stages downward so the active unit ends on unit 0, where the texture creation code
    // and the fixed pipeline rebind stage 0's texture.
    for (int32_t stage = 3; stage >= 0; --stage) {
        ovGl.ActiveTexture(GL_TEXTURE0 + stage);
        ovGlTexture* texture = stage_textures_[stage];
        glBindTexture(GL_TEXTURE_2D, texture && !texture->depth ? texture->texture : 0);
        if (program->reciprocal_dimensions[stage] >= 0) {
            GLfloat size[2] = {0.0f, 0.0f};
            // A 256 x 128 texture sends 0.00390625 and 0.0078125; an empty stage sends 0, 0.
            if (texture && texture->width > 0 && texture->height > 0) {
                size[0] = 1.0f / static_cast<float>(texture->width);
                size[1] = 1.0f / static_cast<float>(texture->height);
            }
            ovGl.Uniform2fv(program->reciprocal_dimensions[stage], 1, size);
        }
    }
    const int32_t format = vertices->format;
    const int32_t stride = OVI_VertexStride(format);
    const auto* base = static_cast<const uint8_t*>(vertices->implementation);
    // Capped at 16 to fit the bit mask that UnbindProgramInputs walks.
    for (int32_t i = 0; i < shader->element_count && i < 16; ++i) {
        const ovShaderVertexElement& element = shader->elements[i];
        // A vertex input the buffer does not carry leaves the attribute at its constant value.
        if (!(format & element.semantic)) continue;
        const uint8_t* at = base + AttributeOffset(format, element.semantic);
        auto index = static_cast<GLuint>(i);
        if (element.semantic == OV_VERTEX_COLOR) {
            // GL_BGRA as the size reads the bytes stored B, G, R, A as an R, G, B, A vector,
            // normalised to 0..1.
            ovGl.VertexAttribPointer(index, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
        } else if (element.semantic == OV_VERTEX_4_BONE_INDICES) {
            // Bone indices stay unnormalised, so the shader sees 0..255.
            ovGl.VertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at);
        } else {
            ovGl.VertexAttribPointer(index, element.components, GL_FLOAT, GL_FALSE, stride, at);
        }
        ovGl.EnableVertexAttribArray(index);
        // Recorded so that UnbindProgramInputs disables exactly these arrays after the draw.
        enabled_attributes_ |= 1 << i;
    }
    return true;
}

void RendImpGL::UnbindProgramInputs() {
    // Only arrays recorded by BindProgramInputs are disabled, and the mask is then reset for the
    // next draw.
    for (int32_t i = 0; i < 16; ++i) {
        if (enabled_attributes_ & (1 << i)) ovGl.DisableVertexAttribArray(static_cast<GLuint>(i));
    }
    enabled_attributes_ = 0;
    // The fixed pipeline samples unit 0 with its own binding.
    ovGl.ActiveTexture(GL_TEXTURE0);
    ovGlTexture* texture = stage_textures_[0];
    glBindTexture(GL_TEXTURE_2D, texture && !texture->depth ? texture->texture : 0);
}

// Returns a copy of the keys, in no particular order, so calling FreeShader on them, which erases
// map entries, does not disturb the iteration.
std::vector<ovShader*> RendImpGL::ShaderKeys() const {
    std::vector<ovShader*> keys;
    for (const auto& entry : programs_) keys.push_back(entry.first);
    return keys;
}

// Shaders of the Direct3D 9 renderer: vertex declarations from vertex formats, HLSL compiled with
// D3DX, constants sent before every draw, and the fixed-function transforms for the basic vertex.
#include "base/engine.h"
#include "system/system_library_win32.h"
#include "render/d3d9/d3d9_renderer.h"
#include "render/renderer.h"

#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <string>


namespace {

// Vertex layout used whenever no shader program is bound: position, diffuse color and one texture
// coordinate, set through SetFVF in SetShader.
constexpr DWORD kBasicVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// One optional vertex attribute: the vertex-format bit that turns it on, its declaration type and
// usage, and the bytes it takes in a vertex.
struct AttributeElement {
    int32_t bit;
    BYTE type;
    BYTE usage;
    WORD size;
};

// Table order is the order attributes sit in a vertex, because CreateShader lays out the enabled
// ones back to back. Position, color and the first texture coordinate get offsets 0, 12 and 16,
// making a 24-byte vertex. Nine entries plus the end marker fill the ten-element array there.
constexpr AttributeElement kAttributes[] = {
    {OV_VERTEX_POSITION, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 12},
    {OV_VERTEX_COLOR, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 4},
    {OV_VERTEX_TEXTURE_COORDINATE_0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 8},
    {OV_VERTEX_NORMAL, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 12},
    {OV_VERTEX_TEXTURE_COORDINATE_1, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 8},
    {OV_VERTEX_TANGENT, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT, 12},
    {OV_VERTEX_BITANGENT, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL, 12},
    {OV_VERTEX_4_BONE_INDICES, D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 4},
    {OV_VERTEX_4_BONE_WEIGHTS, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_BLENDWEIGHT, 16},
};

// Writes in[row * 4 + column] to m[column][row], so the engine's row-major array arrives
// transposed for the device.
void Transpose(const float in[16], D3DMATRIX* out) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) out->m[column][row] = in[row * 4 + column];
    }
}

// Indices 0, 5, 10 and 15 are the diagonal of a row-major 4×4 array; all others are zero.
void Identity(float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// D3DX loads on the first shader, not with the executable (see CreateDirect3D). A game may ship
// d3dx9_43.dll beside the executable, so that folder comes first, as for an import.
decltype(&D3DXCompileShader) ShaderCompiler() {
    // The pointer can be null when the function is not found, and Compile checks for that.
    return OVI_ProgramOrSystemFunction<decltype(&D3DXCompileShader)>("d3dx9_43.dll", "D3DXCompileShader");
}

// Compiles one HLSL text; null with a popup on failure.
ID3DXBuffer* Compile(const char* code, const char* profile, const char* failure, const char* name,
                     ID3DXConstantTable** table) {
    ID3DXBuffer* compiled = nullptr;
    ID3DXBuffer* errors = nullptr;
    auto compile = ShaderCompiler();
    // A missing compiler counts as E_FAIL, and a null code text compiles as an empty string. Both
    // take the failure path below with a popup instead of crashing.
    HRESULT result = compile ? compile(code ? code : "", code ? static_cast<UINT>(strlen(code)) : 0, nullptr, nullptr,
                                       "main", profile, 0, &compiled, &errors, table)
                             : E_FAIL;
    if (FAILED(result) || !compiled) {
        // The compiler's message buffer is not guaranteed to end with a NUL: copy it by its size.
        std::string message;
        if (errors && errors->GetBufferPointer()) {
            message.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
            // The buffer's size can include a terminating NUL; cutting at the first NUL keeps it
            // out of the popup text.
            message.resize(strnlen(message.c_str(), message.size()));
        }
        ov->ShowPopup(OV_LOG_ERROR, failure, name, message.c_str());
        if (compiled) compiled->Release();
        compiled = nullptr;
        // On failure the constant table is also released and cleared, so the caller never keeps a
        // table for a shader that did not compile.
        if (table && *table) {
            (*table)->Release();
            *table = nullptr;
        }
    }
    // The message buffer is released on both paths. Only the compiled code goes back to the
    // caller, who must release it.
    if (errors) errors->Release();
    return compiled;
}

}  // namespace

// The engine's default projection for the current target: screen units to clip space, with the
// depth part that draws a point at the default depth exactly where the orthographic mapping puts it.
static void DefaultProjection(float width, float height, float offset_x, float offset_y, float out[16]) {
    // Out-of-range settings fall back: a near plane below 0.1 becomes 0.1, a non-positive depth
    // value becomes 0.5, and a far plane not beyond near becomes near + 1. With near 0.05 and far
    // 0 that gives 0.1 and 1.1.
    float near_plane = ovRender.projection_near > 0.1f ? ovRender.projection_near : 0.1f;
    float depth = ovRender.projection_value > 0.0f ? ovRender.projection_value : 0.5f;
    float far_plane = ovRender.projection_far > near_plane ? ovRender.projection_far : near_plane + 1.0f;
    // Zero or negative sizes become 1 so the divisions below stay finite.
    if (width <= 0.0f) width = 1.0f;
    if (height <= 0.0f) height = 1.0f;
    float o[16];
    Identity(o);
    // o maps screen units to clip space with y flipped. For a width of 800 and no offset, x = 0
    // goes to -1 and x = 800 to 1, while y = 0 goes to 1 and y = height to -1. The offsets shift
    // this by the pixel-center offset.
    o[0] = 2.0f / width;
    o[3] = -(2.0f * offset_x / width + 1.0f);
    o[5] = -2.0f / height;
    o[7] = 2.0f * offset_y / height + 1.0f;
    // Row three scales z by far / (far - near) and adds a constant. Row four sets w to z + 8 ×
    // depth through the 1 in its third column.
    float p[16] = {};
    p[0] = p[5] = 9.0f * depth;
    p[10] = far_plane / (far_plane - near_plane);
    p[11] = 0.99f * 8.0f * depth - near_plane * far_plane / (far_plane - near_plane);
    p[14] = 1.0f;
    p[15] = 8.0f * depth;
    // The product is p × o, so on a column vector o acts first and p second.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += p[row * 4 + k] * o[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
}

// Sets world, view and projection for draws without a shader program.
void RendImpD3D9::SetFixedFunctionTransforms() {
    float world[16], view[16], projection[16];
    // The hook can supply all three matrices. When it is absent or returns false, world and view
    // are identity and the projection is the default one.
    if (!hooks.transform_tops || !hooks.transform_tops(world, view, projection)) {
        Identity(world);
        Identity(view);
        float width = static_cast<float>(present_.BackBufferWidth);
        float height = static_cast<float>(present_.BackBufferHeight);
        // With a render target bound, its texture size sets the projection instead of the back
        // buffer's. That size may be padded to a power of two by CreateBitmapTexture.
        if (current_target_) {
            width = static_cast<float>(current_target_->hardware.texture_width);
            height = static_cast<float>(current_target_->hardware.texture_height);
        }
        float offset_x, offset_y;
        GetPixelCenterOffset(&offset_x, &offset_y);
        DefaultProjection(width, height, offset_x, offset_y, projection);
    }
    // The engine's matrices act on column vectors; Direct3D multiplies row vectors.
    D3DMATRIX matrix;
    Transpose(world, &matrix);
    device_->SetTransform(D3DTS_WORLD, &matrix);
    Transpose(view, &matrix);
    device_->SetTransform(D3DTS_VIEW, &matrix);
    Transpose(projection, &matrix);
    device_->SetTransform(D3DTS_PROJECTION, &matrix);
}

void RendImpD3D9::ApplyShaderConstants(ovShader* shader) {
    // Nothing is sent before the device is ready.
    if (!ready_) return;
    // No shader means the fixed pipeline, which takes transforms instead of constants.
    if (!shader) {
        SetFixedFunctionTransforms();
        return;
    }
    auto found = shaders_.find(shader);
    // A shader that was never created here, or whose creation failed, gets no constants.
    if (found == shaders_.end()) return;
    // The hook runs first, so the texture-size constants below are written after whatever it
    // sends.
    if (hooks.send_shader_constants) hooks.send_shader_constants(shader);
    ovD3D9ShaderData* data = found->second;
    // Handles each of the four stages whose pixel table has the reciprocal-size constant. It sends
    // 1 / width and 1 / height of the bound texture's top level, so 256 × 128 gives 0.00390625 and
    // 0.0078125. A missing texture, or one that is not a 2D texture, sends 0 and 0.
    for (int32_t stage = 0; stage < 4; ++stage) {
        if (!data->reciprocal_dimensions[stage] || !data->pixel_constants) continue;
        float size[2] = {0.0f, 0.0f};
        auto* texture = stage_textures_[stage];
        if (texture && texture->GetType() == D3DRTYPE_TEXTURE) {
            D3DSURFACE_DESC description;
            if (SUCCEEDED(static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &description))) {
                size[0] = 1.0f / static_cast<float>(description.Width);
                size[1] = 1.0f / static_cast<float>(description.Height);
            }
        }
        HRESULT result = data->pixel_constants->SetFloatArray(device_, data->reciprocal_dimensions[stage], size, 2);
        if (FAILED(result)) {
            ov->LogLevel(OV_LOG_ERROR, "D3D Error with %s: return code %x", "setting the texture dimensions constant",
                         static_cast<unsigned>(result));
        }
    }
}

// Sets one named constant in the vertex or pixel table. Returns false when the device is not
// ready, the shader is unknown, its table or the name is missing, or the device call fails.
bool RendImpD3D9::SendShaderConstant(ovShader* shader, bool pixel, const char* name, int32_t type, int32_t count,
                                     const void* value) {
    if (!ready_ || !name || !value || count <= 0) return false;
    auto found = shaders_.find(shader);
    if (found == shaders_.end()) return false;
    ID3DXConstantTable* table = pixel ? found->second->pixel_constants : found->second->vertex_constants;
    if (!table) return false;
    D3DXHANDLE handle = table->GetConstantByName(nullptr, name);
    if (!handle) return false;
    HRESULT result = D3D_OK;
    const auto* floats = static_cast<const float*>(value);
    // count is the number of elements, not floats, so FLOAT3 with count 2 sends 6 floats. 4×4
    // matrices go through the transposing setter, as Transpose does for the fixed pipeline.
    switch (type) {
        case OV_CONSTANT_BOOL: result = table->SetBoolArray(device_, handle, static_cast<const BOOL*>(value), count); break;
        case OV_CONSTANT_FLOAT: result = table->SetFloatArray(device_, handle, floats, count); break;
        case OV_CONSTANT_FLOAT2: result = table->SetFloatArray(device_, handle, floats, 2 * count); break;
        case OV_CONSTANT_FLOAT3: result = table->SetFloatArray(device_, handle, floats, 3 * count); break;
        case OV_CONSTANT_FLOAT4:
            result = table->SetVectorArray(device_, handle, static_cast<const D3DXVECTOR4*>(value), count);
            break;
        case OV_CONSTANT_FLOAT4X4:
            result = table->SetMatrixTransposeArray(device_, handle, static_cast<const D3DXMATRIX*>(value), count);
            break;
        case OV_CONSTANT_INT: result = table->SetIntArray(device_, handle, static_cast<const INT*>(value), count); break;
        default: return true;  // 2x2 and 3x3 matrices are not sent
    }
    if (FAILED(result)) {
        // Only the first failure is logged. The flag is not cleared here, so later failures stay
        // silent.
        if (!constant_error_logged_) {
            ov->LogLevel(OV_LOG_ERROR, "D3D Error with %s: return code %x", "shader_constants[i]",
                         static_cast<unsigned>(result));
        }
        constant_error_logged_ = true;
        return false;
    }
    return true;
}

// Builds a shader from two HLSL texts: code_buffers[0] for the vertex stage, code_buffers[1] for
// the pixel stage, and the vertex format that the describe hook reports.
bool RendImpD3D9::CreateShader(ovShader* shader, const char* const* code_buffers) {
    if (!ready_ || !shader || !code_buffers) return false;
    ovD3D9ShaderInfo info = {};
    if (!hooks.describe_shader || !hooks.describe_shader(shader, &info)) return false;
    const char* name = info.name ? info.name : "";
    // Any earlier data for this shader is freed first. The new entry enters the map at once so
    // that FreeShader on a later failure removes it again.
    FreeShader(shader);
    auto* data = new ovD3D9ShaderData();
    shaders_[shader] = data;

    D3DVERTEXELEMENT9 elements[10];
    int32_t count = 0;
    WORD offset = 0;
    // Offsets accumulate in kAttributes order, all in stream 0. A format with no known bits yields
    // only the end marker.
    for (const AttributeElement& attribute : kAttributes) {
        if (!(info.vertex_format & attribute.bit)) continue;
        elements[count++] = {0, offset, attribute.type, D3DDECLMETHOD_DEFAULT, attribute.usage, 0};
        offset = static_cast<WORD>(offset + attribute.size);
    }
    elements[count] = D3DDECL_END();
    // A failed call leaves the declaration null, which the check below turns into a false return.
    device_->CreateVertexDeclaration(elements, &data->declaration);

    ID3DXBuffer* vertex_code = Compile(code_buffers[0], "vs_3_0", "Failed to compile vertex shader '%s':\n%s", name,
                                       &data->vertex_constants);
    if (vertex_code) {
        device_->CreateVertexShader(static_cast<const DWORD*>(vertex_code->GetBufferPointer()), &data->vertex_shader);
        vertex_code->Release();
    }
    ID3DXBuffer* pixel_code = Compile(code_buffers[1], "ps_3_0", "Failed to compile pixel shader '%s':\n'%s'", name,
                                      &data->pixel_constants);
    if (pixel_code) {
        device_->CreatePixelShader(static_cast<const DWORD*>(pixel_code->GetBufferPointer()), &data->pixel_shader);
        pixel_code->Release();
    }
    // Looks up _const_reciprocal_texture_dimensions_0 to _3. The second-to-last byte of the array
    // is the digit before the NUL, so stage 2 gives a name ending in _2. Missing ones stay null
    // and ApplyShaderConstants skips them.
    if (data->pixel_constants) {
        for (int32_t stage = 0; stage < 4; ++stage) {
            char constant[] = "_const_reciprocal_texture_dimensions_0";
            constant[sizeof constant - 2] = static_cast<char>('0' + stage);
            data->reciprocal_dimensions[stage] = data->pixel_constants->GetConstantByName(nullptr, constant);
        }
    }
    // If any of the three objects is missing, the whole shader fails and no entry is left in the
    // map.
    if (!data->declaration || !data->vertex_shader || !data->pixel_shader) {
        FreeShader(shader);
        return false;
    }
    // Only the first four texture names are checked. Each must be a pixel sampler named _tex_ plus
    // the name, bound to the register equal to its index; a missing constant gives -1. A mismatch
    // only warns, and the shader is still created.
    const int32_t textures = info.texture_count < 4 ? info.texture_count : 4;
    for (int32_t i = 0; i < textures; ++i) {
        char constant[96];
        snprintf(constant, sizeof constant, "_tex_%s", info.texture_names[i] ? info.texture_names[i] : "");
        int32_t found_register = -1;
        D3DXHANDLE handle = data->pixel_constants ? data->pixel_constants->GetConstantByName(nullptr, constant) : nullptr;
        D3DXCONSTANT_DESC description;
        UINT descriptions = 1;
        if (handle && SUCCEEDED(data->pixel_constants->GetConstantDesc(handle, &description, &descriptions)) &&
            description.RegisterSet == D3DXRS_SAMPLER) {
            found_register = static_cast<int32_t>(description.RegisterIndex);
        }
        if (found_register != i) {
            ov->ShowPopup(OV_LOG_WARNING, "Shader '%s' bitmap input #%d ('%s') is not mapped correctly. %d != %d.", name,
                          static_cast<int>(i), constant, static_cast<int>(found_register), static_cast<int>(i));
        }
    }
    return true;
}

// Releases every object present and deletes the record; null does nothing.
void RendImpD3D9::FreeShaderData(ovD3D9ShaderData* data) {
    if (!data) return;
    if (data->vertex_shader) data->vertex_shader->Release();
    if (data->pixel_shader) data->pixel_shader->Release();
    if (data->declaration) data->declaration->Release();
    if (data->vertex_constants) data->vertex_constants->Release();
    if (data->pixel_constants) data->pixel_constants->Release();
    delete data;
}

void RendImpD3D9::FreeShader(ovShader* shader) {
    auto found = shaders_.find(shader);
    if (found == shaders_.end()) return;
    // The current shader is unbound first, so the device holds none of the objects released next.
    if (current_shader_ == shader && device_) {
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetVertexDeclaration(nullptr);
        current_shader_ = nullptr;
    }
    FreeShaderData(found->second);
    shaders_.erase(found);
}

// current_shader_ is recorded even before the device is ready. After that, only a known shader
// stays current.
void RendImpD3D9::SetShader(ovShader* shader) {
    current_shader_ = shader;
    if (!ready_) return;
    auto found = shader ? shaders_.find(shader) : shaders_.end();
    // Null or unknown shaders draw through the fixed pipeline with the basic vertex layout.
    if (found == shaders_.end()) {
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
        device_->SetFVF(kBasicVertexFvf);
        if (shader) current_shader_ = nullptr;  // an unknown shader draws through the fixed pipeline
        return;
    }
    // The FVF is set to 0 and the declaration is set after it, so the shader's declaration is the
    // layout in effect.
    device_->SetFVF(0);
    device_->SetVertexDeclaration(found->second->declaration);
    device_->SetVertexShader(found->second->vertex_shader);
    device_->SetPixelShader(found->second->pixel_shader);
}

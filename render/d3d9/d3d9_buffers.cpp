// Vertex and index buffers of the Direct3D 9 renderer and the two indexed draws. Buffers in the
// default pool keep a full shadow copy so the reset sequence can refill them.
#include "render/d3d9/d3d9_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Flexible vertex format of the basic vertex: position, a diffuse colour and one set of texture
// coordinates.
constexpr DWORD kBasicVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

}  // namespace

// Creates the Direct3D object from the size, usage and pool already stored in the record, so it
// can be called again on the same record. Indices are 16-bit, and only basic-format vertex buffers
// get an FVF; other formats pass 0. It returns false without a device or for size 0, and leaves
// buffer null on failure.
bool RendImpD3D9::CreateBufferObject(ovD3D9Buffer* data, int32_t fvf_format) {
    if (!device_ || data->size == 0) return false;
    HRESULT result;
    if (data->index) {
        IDirect3DIndexBuffer9* buffer = nullptr;
        result = device_->CreateIndexBuffer(data->size, data->usage, D3DFMT_INDEX16, data->pool, &buffer, nullptr);
        data->buffer = buffer;
    } else {
        IDirect3DVertexBuffer9* buffer = nullptr;
        DWORD fvf = fvf_format == OV_VERTEX_FORMAT_BASIC ? kBasicVertexFvf : 0;
        result = device_->CreateVertexBuffer(data->size, data->usage, fvf, data->pool, &buffer, nullptr);
        data->buffer = buffer;
    }
    if (FAILED(result)) data->buffer = nullptr;
    return data->buffer != nullptr;
}

namespace {

// Usage, pool and shadow copy for a new buffer of the given size.
ovD3D9Buffer* NewBufferData(uint32_t size, bool dynamic, bool hardware_processing, bool index) {
    auto* data = static_cast<ovD3D9Buffer*>(calloc(1, sizeof(ovD3D9Buffer)));
    if (!data) return nullptr;
    data->size = size;
    data->index = index;
    // Software vertex processing puts every buffer in the managed pool with no shadow. Hardware
    // processing puts dynamic buffers in the default pool and static ones in the managed pool, and
    // gives both a shadow copy of the full size (at least one byte).
    if (!hardware_processing) {
        data->usage = D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_WRITEONLY;
        data->pool = D3DPOOL_MANAGED;
    } else {
        data->usage = dynamic ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : D3DUSAGE_WRITEONLY;
        data->pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        data->shadow = static_cast<uint8_t*>(calloc(size ? size : 1, 1));
        if (!data->shadow) {
            free(data);
            return nullptr;
        }
    }
    return data;
}

// Releases a buffer's Direct3D object (if it was created), its shadow copy and the record itself.
void DiscardBufferData(ovD3D9Buffer* data) {
    if (!data) return;
    if (data->buffer) data->buffer->Release();
    free(data->shadow);
    free(data);
}

// The engine-side record of a new buffer around its data; the data is discarded when the record
// cannot be allocated.
template <typename Record>
Record* NewBufferRecord(ovD3D9Buffer* data) {
    // Takes ownership of data: on failure the data is released here, so callers only return null.
    auto* record = static_cast<Record*>(calloc(1, sizeof(Record)));
    if (!record) {
        DiscardBufferData(data);
        return nullptr;
    }
    record->implementation = data;
    return record;
}

template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    // Erase-remove drops every occurrence of item.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

VertexBufferImp* RendImpD3D9::CreateVertexBuffer(int32_t format, int32_t vertex_count, int32_t dynamic) {
    if (!ready_ || vertex_count <= 0) return nullptr;
    // The size is computed in 64 bits and refused above 0x7fffffff, so a large count cannot wrap
    // the 32-bit size passed to Direct3D.
    const uint64_t size = static_cast<uint64_t>(OVI_VertexStride(format)) * static_cast<uint64_t>(vertex_count);
    if (size > 0x7fffffffu) return nullptr;
    ovD3D9Buffer* data = NewBufferData(static_cast<uint32_t>(size), dynamic != 0, hardware_vertex_processing_, false);
    if (!data) return nullptr;
    // A record whose Direct3D object cannot be made is discarded together with its shadow copy.
    if (!CreateBufferObject(data, format)) {
        DiscardBufferData(data);
        return nullptr;
    }
    auto* buffer = NewBufferRecord<VertexBufferImp>(data);
    if (!buffer) return nullptr;
    buffer->format = format;
    buffer->vertex_count = vertex_count;
    buffer->dynamic = dynamic;
    // Every vertex buffer created here is listed in vertex_buffers_; a failed creation never adds
    // one.
    vertex_buffers_.push_back(buffer);
    return buffer;
}

IndexBufferImp* RendImpD3D9::CreateIndexBuffer(int32_t index_count, int32_t dynamic) {
    if (!ready_ || index_count <= 0) return nullptr;
    // Two bytes per 16-bit index: 16384 indices take 32768 bytes.
    const uint64_t size = 2ull * static_cast<uint64_t>(index_count);
    if (size > 0x7fffffffu) return nullptr;
    ovD3D9Buffer* data = NewBufferData(static_cast<uint32_t>(size), dynamic != 0, hardware_vertex_processing_, true);
    if (!data) return nullptr;
    if (!CreateBufferObject(data, 0)) {
        DiscardBufferData(data);
        return nullptr;
    }
    auto* buffer = NewBufferRecord<IndexBufferImp>(data);
    if (!buffer) return nullptr;
    buffer->index_count = index_count;
    buffer->dynamic = dynamic;
    index_buffers_.push_back(buffer);
    return buffer;
}

void RendImpD3D9::FreeVertexBuffer(VertexBufferImp* buffer) {
    if (!buffer) return;
    // The buffer is removed from the list before the record is freed, so the list never holds a
    // freed pointer.
    RemoveFrom(vertex_buffers_, buffer);
    DiscardBufferData(static_cast<ovD3D9Buffer*>(buffer->implementation));
    free(buffer);
}

void RendImpD3D9::FreeIndexBuffer(IndexBufferImp* buffer) {
    if (!buffer) return;
    RemoveFrom(index_buffers_, buffer);
    DiscardBufferData(static_cast<ovD3D9Buffer*>(buffer->implementation));
    free(buffer);
}

namespace {

// Vertex and index buffers lock alike: the shadow copy when there is one (copied to the device at
// unlock), else the device buffer itself, discarded when it is rewritten every frame.
template <typename Object>
void* LockBufferData(ovD3D9Buffer* data, bool dynamic) {
    // A shadow lock touches no Direct3D object and leaves locked_pointer unset. The data reaches
    // the device only at unlock.
    if (data->shadow) return data->shadow;
    void* memory = nullptr;
    if (FAILED(static_cast<Object*>(data->buffer)->Lock(0, 0, &memory, dynamic ? D3DLOCK_DISCARD : 0))) return nullptr;
    data->locked_pointer = memory;
    return memory;
}

template <typename Object>
void UnlockBufferData(ovD3D9Buffer* data) {
    auto* object = static_cast<Object*>(data->buffer);
    if (data->shadow) {
        void* memory = nullptr;
        // The whole size is copied, not just the bytes written. Default-pool buffers are discarded
        // for the copy, while managed ones are locked plainly. If the lock fails, the copy is
        // skipped and the shadow keeps the data.
        if (SUCCEEDED(object->Lock(0, 0, &memory, data->pool == D3DPOOL_DEFAULT ? D3DLOCK_DISCARD : 0))) {
            memcpy(memory, data->shadow, data->size);
            object->Unlock();
        }
        return;
    }
    object->Unlock();
    data->locked_pointer = nullptr;
}

}  // namespace

void* RendImpD3D9::LockVertexBuffer(VertexBufferImp* buffer) {
    auto* data = buffer ? static_cast<ovD3D9Buffer*>(buffer->implementation) : nullptr;
    if (!data || !data->buffer) return nullptr;
    // lock_count counts attempts, including failed ones; index buffer locks are not counted.
    ++buffer->lock_count;
    void* memory = LockBufferData<IDirect3DVertexBuffer9>(data, buffer->dynamic != 0);
    buffer->locked = memory != nullptr;
    return memory;
}

void RendImpD3D9::UnlockVertexBuffer(VertexBufferImp* buffer) {
    auto* data = buffer ? static_cast<ovD3D9Buffer*>(buffer->implementation) : nullptr;
    if (!data) return;
    // locked is cleared even when no Direct3D object exists.
    buffer->locked = false;
    if (data->buffer) UnlockBufferData<IDirect3DVertexBuffer9>(data);
}

void* RendImpD3D9::LockIndexBuffer(IndexBufferImp* buffer) {
    auto* data = buffer ? static_cast<ovD3D9Buffer*>(buffer->implementation) : nullptr;
    if (!data || !data->buffer) return nullptr;
    void* memory = LockBufferData<IDirect3DIndexBuffer9>(data, buffer->dynamic != 0);
    buffer->locked = memory != nullptr;
    return memory;
}

void RendImpD3D9::UnlockIndexBuffer(IndexBufferImp* buffer) {
    auto* data = buffer ? static_cast<ovD3D9Buffer*>(buffer->implementation) : nullptr;
    if (!data) return;
    buffer->locked = false;
    if (data->buffer) UnlockBufferData<IDirect3DIndexBuffer9>(data);
}

void RendImpD3D9::DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices,
                                       int32_t triangle_count) {
    // A renderer that is not ready, any missing buffer or a zero count skips the draw silently.
    if (!ready_ || !vertices || !indices || triangle_count <= 0 || vertex_count <= 0) return;
    auto* vertex_data = static_cast<ovD3D9Buffer*>(vertices->implementation);
    auto* index_data = static_cast<ovD3D9Buffer*>(indices->implementation);
    if (!vertex_data || !vertex_data->buffer || !index_data || !index_data->buffer) return;
    // Never ask Direct3D to read past either buffer.
    if (vertex_count > vertices->vertex_count) vertex_count = vertices->vertex_count;
    // Each triangle reads three indices, so a buffer of 576 indices allows at most 192 triangles,
    // whatever was asked.
    if (triangle_count > indices->index_count / 3) triangle_count = indices->index_count / 3;
    if (triangle_count <= 0) return;
    // Shader constants and both bindings are set before BeginScene. A failed BeginScene drops this
    // draw but leaves the bindings set.
    ApplyShaderConstants(current_shader_);
    device_->SetIndices(static_cast<IDirect3DIndexBuffer9*>(index_data->buffer));
    device_->SetStreamSource(0, static_cast<IDirect3DVertexBuffer9*>(vertex_data->buffer), 0,
                             static_cast<UINT>(OVI_VertexStride(vertices->format)));
    // Each draw gets its own BeginScene/EndScene pair.
    if (FAILED(device_->BeginScene())) return;
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(vertex_count), 0,
                                  static_cast<UINT>(triangle_count));
    device_->EndScene();
}

void RendImpD3D9::DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count) {
    if (!ready_ || !vertices || !indices || line_count <= 0) return;
    auto* vertex_data = static_cast<ovD3D9Buffer*>(vertices->implementation);
    auto* index_data = static_cast<ovD3D9Buffer*>(indices->implementation);
    if (!vertex_data || !vertex_data->buffer || !index_data || !index_data->buffer) return;
    // Two indices per line, so 768 indices allow at most 384 lines.
    if (line_count > indices->index_count / 2) line_count = indices->index_count / 2;
    if (line_count <= 0) return;
    ApplyShaderConstants(current_shader_);
    device_->SetIndices(static_cast<IDirect3DIndexBuffer9*>(index_data->buffer));
    device_->SetStreamSource(0, static_cast<IDirect3DVertexBuffer9*>(vertex_data->buffer), 0,
                             static_cast<UINT>(OVI_VertexStride(vertices->format)));
    if (FAILED(device_->BeginScene())) return;
    // Unlike the triangle draw, the vertex range passed here is the whole buffer's vertex_count.
    device_->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, static_cast<UINT>(vertices->vertex_count), 0,
                                  static_cast<UINT>(line_count));
    device_->EndScene();
}

// Drawing of the GL renderer: the batcher's system-memory buffers go to GL as client arrays, with
// the transforms of the engine's stacks on the fixed-function pipeline.
#include <cstring>

#include "render/gl/gl_functions.h"
#include "render/gl/gl_renderer.h"
#include "render/stacks.h"

namespace {

// Bytes of each vertex attribute, in the ascending bit order of the formats.
constexpr int32_t kAttributeBytes[9] = {12, 4, 8, 12, 8, 12, 12, 4, 16};

int32_t AttributeOffset(int32_t format, int32_t bit) {
    int32_t offset = 0;
    for (int32_t i = 0; i < 9 && (1 << i) < bit; ++i) {
        if (format & (1 << i)) offset += kAttributeBytes[i];
    }
    return offset;
}

// out = a * b, row by row.
void Multiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    }
}

// GL takes matrices column by column; the engine's are stored row by row.
void LoadTransposed(const float* m) {
    float t[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
    }
    glLoadMatrixf(t);
}

}  // namespace

// The engine's projections map depth to 0..w as Direct3D does; GL clips at -w..w, so depth is
// stretched to that range. Targets are drawn upside down (their rows are kept top first).
void RendImpGL::ApplyTransforms() {
    float projection[16];
    const float* top = OVI_ProjectionMatrix();
    if (top) {
        memcpy(projection, top, sizeof projection);
    } else {
        OVI_DefaultProjection(projection);
    }
    float to_gl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, -1, 0, 0, 0, 1};
    if (bound_target_) to_gl[5] = -1.0f;
    float combined[16];
    Multiply(to_gl, projection, combined);
    glMatrixMode(GL_PROJECTION);
    LoadTransposed(combined);
    glMatrixMode(GL_MODELVIEW);
    LoadTransposed(OVI_WorldViewMatrix());
}

bool RendImpGL::Draw(VertexBufferImp* vertices, IndexBufferImp* indices, uint32_t mode, int32_t index_count) {
    if (!ready_ || !vertices || !indices || !vertices->implementation || !indices->implementation) return false;
    if (index_count <= 0) return false;
    const auto* index_data = static_cast<const uint16_t*>(indices->implementation);
    // GL reads the vertices the indices name from client memory: an index past the buffer would
    // read past its end, so such a draw is refused.
    for (int32_t i = 0; i < index_count; ++i) {
        if (index_data[i] >= vertices->vertex_count) {
            api_->LogLevel(OV_LOG_ERROR, "Draw skipped: index %d beyond the %d vertices of its buffer.",
                           static_cast<int>(index_data[i]), static_cast<int>(vertices->vertex_count));
            return false;
        }
    }
    if (current_program_) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        BindProgramInputs(vertices);
        glDrawElements(mode, index_count, GL_UNSIGNED_SHORT, index_data);
        UnbindProgramInputs();
        return true;
    }
    ApplyTransforms();
    const int32_t format = vertices->format;
    const int32_t stride = OVI_VertexStride(format);
    const auto* base = static_cast<const uint8_t*>(vertices->implementation);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base);
    if (format & OV_VERTEX_COLOR) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + AttributeOffset(format, OV_VERTEX_COLOR));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (format & OV_VERTEX_TEXTURE_COORDINATE_0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, base + AttributeOffset(format, OV_VERTEX_TEXTURE_COORDINATE_0));
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDrawElements(mode, index_count, GL_UNSIGNED_SHORT, index_data);
    return true;
}

void RendImpGL::DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp* indices,
                                     int32_t triangle_count) {
    if (!vertices || !indices || triangle_count <= 0 || vertex_count <= 0) return;
    if (triangle_count > indices->index_count / 3) triangle_count = indices->index_count / 3;
    Draw(vertices, indices, GL_TRIANGLES, triangle_count * 3);
}

void RendImpGL::DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp* indices, int32_t line_count) {
    if (!vertices || !indices || line_count <= 0) return;
    if (line_count > indices->index_count / 2) line_count = indices->index_count / 2;
    Draw(vertices, indices, GL_LINES, line_count * 2);
}

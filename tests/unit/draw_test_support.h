// Shared set-up of the drawing tests: a recording renderer that also notes every draw, state and
// texture call, installed as the engine's renderer with fresh batcher buffers, and captured log and
// popup lines. Everything replaced is restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "base/engine.h"
#include "render/batcher.h"
#include "render/recording_renderer.h"
#include "render/renderer.h"

namespace draw_test {

// Records what the renderer is asked to do while drawing tests run. DrawRecorder overrides the
// recording renderer's draw, blend, texture, filter, scissor, depth, cull and viewport methods,
// and appends each call's arguments to public vectors; for basic-format buffers it also copies the
// vertex data into a DrawCall. DrawFixture installs that recorder as ovRender's implementation,
// swaps the engine's log level, popup and log hooks for the capture functions, creates the batcher
// buffers and starts an eye. TearDown destroys the buffers and puts every saved value back.
// Between steps, ResetRecords empties the vectors and Logged searches the captured lines for a
// substring.
struct DrawCall {
    bool lines;
    VertexBufferImp* buffer;
    int32_t vertex_count;
    int32_t primitives;
    std::vector<ovVertex> first_vertices;  // up to four vertices as drawn
    std::vector<ovVertex> vertices;        // every vertex as drawn
};

class DrawRecorder : public RendImpRecording {
public:
    void DrawIndexedTriangles(VertexBufferImp* vertices, int32_t vertex_count, IndexBufferImp*,
                              int32_t triangle_count) override {
        // Triangle draws keep the caller's vertex count, and the index buffer is not looked at.
        Note(false, vertices, vertex_count, triangle_count);
    }
    void DrawIndexedLines(VertexBufferImp* vertices, IndexBufferImp*, int32_t line_count) override {
        // Line draws report two vertices per line, so a call with 3 lines records a vertex_count
        // of 6 and primitives of 3.
        Note(true, vertices, line_count * 2, line_count);
    }
    void SetBlendMode(int32_t mode) override { blend_calls.push_back(mode); }
    void SetTexture(int32_t stage, void* texture) override { texture_calls.push_back({stage, texture}); }
    void SetTextureFiltering(int32_t stage, int32_t a, int32_t, int32_t) override {
        filter_calls.push_back({stage, a});
    }
    bool SetScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) override {
        scissor_calls.push_back({x, y, width, height});
        // This always reports success, so the code under test goes on as if the scissor had been
        // applied.
        return true;
    }
    void DisableScissor() override { ++scissor_disables; }
    // Depth test, depth write and cull mode share state_calls, and each is tagged by a fixed
    // number in the pair's first slot. Tests can therefore tell the three apart and see the order
    // in which they were set.
    void SetDepthTest(bool enabled) override { state_calls.push_back({10, enabled ? 1 : 0}); }
    void SetCullMode(int32_t mode) override { state_calls.push_back({14, mode}); }
    void SetDepthWrite(bool enabled) override { state_calls.push_back({12, enabled ? 1 : 0}); }
    // Only width and height are kept; the origin and depth range are dropped.
    void SetViewport(int32_t, int32_t, int32_t width, int32_t height, float, float) override {
        viewports.push_back({width, height});
    }

    std::vector<DrawCall> draws;
    std::vector<int32_t> blend_calls;
    std::vector<std::pair<int32_t, void*>> texture_calls;
    std::vector<std::pair<int32_t, int32_t>> filter_calls;
    std::vector<std::vector<int32_t>> scissor_calls;
    std::vector<std::pair<int32_t, int32_t>> state_calls;
    std::vector<std::pair<int32_t, int32_t>> viewports;
    int32_t scissor_disables = 0;

private:
    void Note(bool lines, VertexBufferImp* buffer, int32_t vertex_count, int32_t primitives) {
        DrawCall call{lines, buffer, vertex_count, primitives, {}, {}};
        // The buffer's implementation pointer is read as an ovVertex array, and only when the
        // format is basic.
        auto* data = static_cast<const ovVertex*>(buffer->implementation);
        if (buffer->format == OV_VERTEX_FORMAT_BASIC) {
            for (int32_t i = 0; i < vertex_count && i < 4; ++i) call.first_vertices.push_back(data[i]);
            // The full copy is taken only when the drawn count fits within the buffer's own
            // vertex_count. Otherwise vertices stays empty while first_vertices still holds up to
            // four.
            if (vertex_count > 0 && vertex_count <= buffer->vertex_count) call.vertices.assign(data, data + vertex_count);
        }
        draws.push_back(call);
    }
};

using log_capture::CaptureLevel;
using log_capture::CaptureLog;
// All tests share the capture module's line store, so lines build up until SetUp clears them.
inline std::vector<std::string>& Lines() { return log_capture::CapturedLines(); }

// A bitmap that counts as ready and uploaded, with a texture handle of its own.
struct FakeBitmap {
    explicit FakeBitmap(int32_t width = 32, int32_t height = 16) {
        bitmap.width = bitmap.pixel_width = width;
        bitmap.height = bitmap.pixel_height = height;
        bitmap.state = OV_BITMAP_STATE_READY;
        bitmap.hardware.loaded = 1;
        bitmap.hardware.right = 0.5f;
        bitmap.hardware.bottom = 1.0f;
        // The texture width is doubled while right is 0.5, so width / texture_width equals right
        // (32 / 64 = 0.5 with the defaults).
        bitmap.hardware.texture_width = width * 2;
        bitmap.hardware.texture_height = height;
        // The handle points at the struct's own member, so each FakeBitmap has a distinct non-null
        // texture; a copied FakeBitmap keeps pointing at the source's storage.
        bitmap.hardware.texture = &texture_storage;
    }
    ovBitmap bitmap{};
    int texture_storage = 0;
};

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer, ready flag and log hooks are global, so they are saved before anything is
        // replaced and TearDown can restore them.
        saved_renderer_ = ovRender.implementation;
        saved_ready_ = ovRender.ready;
        saved_log_level_ = ov->LogLevel;
        saved_popup_ = ov->ShowPopup;
        saved_log_ = ov->Log;
        ov->LogLevel = CaptureLevel;
        ov->ShowPopup = CaptureLevel;
        ov->Log = CaptureLog;
        Lines().clear();
        ovRender.implementation = &renderer;
        ovRender.ready = true;
        ovRender.draw_depth = 0.5f;
        OVI_SetDrawColorOrder(true);
        // If buffer creation fails, ASSERT_TRUE returns from SetUp and ResetRecords is skipped,
        // but gtest still runs TearDown.
        ASSERT_TRUE(OVI_BatcherCreateBuffers());
        OVI_BatcherBeginEye();
        // This clears whatever buffer creation and the eye start recorded, so each test sees only
        // its own calls.
        ResetRecords();
    }
    void TearDown() override {
        // The buffers are destroyed while the recorder is still installed, before the saved
        // renderer comes back.
        OVI_BatcherDestroyBuffers();
        ovRender.implementation = saved_renderer_;
        ovRender.ready = saved_ready_;
        ov->LogLevel = saved_log_level_;
        ov->ShowPopup = saved_popup_;
        ov->Log = saved_log_;
    }
    void ResetRecords() {
        renderer.draws.clear();
        renderer.blend_calls.clear();
        renderer.texture_calls.clear();
        renderer.filter_calls.clear();
        renderer.scissor_calls.clear();
        renderer.state_calls.clear();
        renderer.viewports.clear();
        renderer.scissor_disables = 0;
    }
    // Returns true if any captured line contains text anywhere within it.
    bool Logged(const std::string& text) const {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    DrawRecorder renderer;

private:
    RendererImplementation* saved_renderer_ = nullptr;
    bool saved_ready_ = false;
    decltype(ovEngineAPI::LogLevel) saved_log_level_ = nullptr;
    decltype(ovEngineAPI::ShowPopup) saved_popup_ = nullptr;
    decltype(ovEngineAPI::Log) saved_log_ = nullptr;
};

}  // namespace draw_test

// Shared set-up of the Direct3D 9 renderer tests: a plain window, a renderer of its own initialised at
// a small size and registered as the engine's renderer, captured log lines, popups and posted events,
// and helpers that draw quads through the renderer's own buffers and read a render target back.
#pragma once
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/api_slots.h"
#include "base/engine.h"
#include "render/d3d9/d3d9_renderer.h"
#include "render/renderer.h"
#include "resources/bitmap_registry.h"

namespace d3d9_test {

// One record shared by every test in the process; D3D9Test::SetUp replaces it with an empty one.
struct Captured {
    std::vector<std::string> lines;
    std::vector<std::string> popups;
    std::vector<ovEvent> events;
};
// A function-local static, so the header can be included by several test files and still have a
// single record.
inline Captured& Capture() {
    static Captured captured;
    return captured;
}
// vsnprintf truncates output to 4095 characters; a null format is formatted as an empty string.
inline std::string Format(const char* format, va_list arguments) {
    char buffer[4096];
    vsnprintf(buffer, sizeof buffer, format ? format : "", arguments);
    return buffer;
}
inline int OV_CALL FakeLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Capture().lines.push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}
// The level is dropped, so LogLevel lines read the same as Log lines.
inline int OV_CALL FakeLogLevel(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Capture().lines.push_back(Format(format, arguments));
    va_end(arguments);
    return 0;
}
// Each popup is kept twice: on its own, and as a log line prefixed "[POPUP] ", so Logged also
// finds popup text.
inline int OV_CALL FakePopup(int32_t, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = Format(format, arguments);
    va_end(arguments);
    Capture().popups.push_back(text);
    Capture().lines.push_back("[POPUP] " + text);
    return 0;
}
// Stores a copy of the event; a null event is ignored.
inline void OV_CALL FakePostEvent(const ovEvent* event) {
    if (event) Capture().events.push_back(*event);
}
// Stands in for HasFeature and answers false to every feature name.
inline bool OV_CALL NoFeatures(const char*) { return false; }

// Colours as the renderer stores them (B, G, R, A bytes in memory; 0xAARRGGBB as a word).
inline uint32_t Rgb(uint32_t word) { return word & 0x00ffffffu; }

class D3D9Test : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 64;

    // The API table, renderer pointer and ready flag are saved before anything is replaced, so
    // TearDown can put all three back.
    void SetUp() override {
        saved_api_ = *ov;
        saved_renderer_ = ovRender.implementation;
        saved_ready_ = ovRender.ready;
        ov->Log = FakeLog;
        ov->LogLevel = FakeLogLevel;
        ov->ShowPopup = FakePopup;
        ov->PostEvent = FakePostEvent;
        ov->HasFeature = NoFeatures;
        Capture() = Captured();
        // Starts each test with an empty bitmap pool, so BindTarget's pool records begin fresh.
        OVI_ResetBitmapPool();

        WNDCLASSA window_class = {};
        window_class.lpfnWndProc = DefWindowProcA;
        window_class.hInstance = GetModuleHandleA(nullptr);
        window_class.lpszClassName = "OrvekD3D9Test";
        // The result is not checked; once the class exists, a later test's registration fails but
        // CreateWindowA still finds the class.
        RegisterClassA(&window_class);
        // The window is 200x200, while the renderer is initialised at kSize by kSize.
        window_ = CreateWindowA("OrvekD3D9Test", "d3d9 test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                                window_class.hInstance, nullptr);
        // A failed ASSERT in SetUp ends set-up early, and gtest skips the test body.
        ASSERT_NE(window_, nullptr);
        context_.api = ov;
        context_.window = window_;
        parameters_ = ovParameters();
        parameters_.width = kSize;
        parameters_.height = kSize;
        parameters_.windowed = 1;
        parameters_.developer_mode = 1;
        ASSERT_TRUE(renderer_.Initialize(ov, &context_, &parameters_));
        // Only after Initialize succeeds is this renderer made the engine's renderer and marked
        // ready.
        ovRender.implementation = &renderer_;
        ovRender.ready = true;
        // Each test starts inside frame 0 with a viewport covering the whole kSize area.
        renderer_.BeginFrame(0);
        renderer_.SetViewport(0, 0, kSize, kSize, 0.0f, 1.0f);
    }

    // Buffers and textures are freed while the renderer is still alive, and Shutdown runs before
    // the window is destroyed and the API table is restored.
    void TearDown() override {
        for (VertexBufferImp* buffer : vertex_buffers_) renderer_.FreeVertexBuffer(buffer);
        for (IndexBufferImp* buffer : index_buffers_) renderer_.FreeIndexBuffer(buffer);
        // Uploaded bitmaps belong to the test: the texture, the pixel array (new[]) and the record
        // are freed in that order.
        for (ovBitmap* bitmap : uploaded_) {
            renderer_.FreeBitmapTexture(&bitmap->hardware);
            delete[] bitmap->pixels;
            delete bitmap;
        }
        // Pool records are visited by index; only named ones with a loaded texture have one to
        // free.
        for (int32_t i = 0; i < OVI_BitmapPoolUsed(); ++i) {
            ovBitmap* bitmap = OVI_BitmapPoolRecord(i);
            if (bitmap->name && bitmap->hardware.loaded) renderer_.FreeBitmapTexture(&bitmap->hardware);
        }
        OVI_ResetBitmapPool();
        renderer_.Shutdown();
        if (window_) DestroyWindow(window_);
        *ov = saved_api_;
        ovRender.implementation = saved_renderer_;
        ovRender.ready = saved_ready_;
    }

    // Substring search over every captured line, popups included.
    bool Logged(const std::string& text) const {
        for (const std::string& line : Capture().lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // A render-target bitmap from the engine's pool, bound as the colour target with the viewport.
    ovBitmap* BindTarget(const char* name, int32_t width = kSize, int32_t height = kSize) {
        // Returns null without binding anything if the pool cannot create the bitmap.
        ovBitmap* target = OV_CreateBitmap(name, width, height, OV_BITMAP_RENDER_TARGET);
        if (!target) return nullptr;
        // EXPECT rather than ASSERT: a failed bind is reported, and the target is still returned.
        EXPECT_TRUE(renderer_.SetRenderTargets(target, nullptr));
        renderer_.SetViewport(0, 0, width, height, 0.0f, 1.0f);
        return target;
    }

    // An uploaded bitmap of the given pixels (0xAARRGGBB words, row by row), not in the pool.
    ovBitmap* Upload(int32_t width, int32_t height, const std::vector<uint32_t>& words) {
        // Logical and pixel sizes are set equal and padding is off; words must hold width*height
        // entries, because the byte count is taken from words.size().
        auto* bitmap = new ovBitmap();
        bitmap->width = bitmap->pixel_width = width;
        bitmap->height = bitmap->pixel_height = height;
        bitmap->pad_mode = OV_NO_PADDING;
        bitmap->pixels = new uint8_t[words.size() * 4];
        memcpy(bitmap->pixels, words.data(), words.size() * 4);  // little-endian words are B, G, R, A
        uploaded_.push_back(bitmap);
        // Kept in uploaded_ before loading, so TearDown frees it even if the load fails.
        EXPECT_TRUE(renderer_.LoadBitmapTexture(bitmap));
        return bitmap;
    }

    // Vertex and index buffers of one quad at the default depth; dynamic or static.
    VertexBufferImp* QuadBuffer(float x0, float y0, float x1, float y1, uint32_t color, const float uv[4],
                                int32_t dynamic) {
        // The last argument is passed straight through; DrawQuad passes 1 for a dynamic buffer.
        VertexBufferImp* buffer = renderer_.CreateVertexBuffer(OV_VERTEX_FORMAT_BASIC, 4, dynamic);
        if (!buffer) return nullptr;
        // Recorded before it is filled, so TearDown frees it whatever happens next.
        vertex_buffers_.push_back(buffer);
        const float z = 0.5f;
        // Corners run top-left, top-right, bottom-left, bottom-right; uv[0], uv[1] go to the
        // top-left and uv[2], uv[3] to the bottom-right.
        ovVertex quad[4] = {{x0, y0, z, color, uv[0], uv[1]},
                            {x1, y0, z, color, uv[2], uv[1]},
                            {x0, y1, z, color, uv[0], uv[3]},
                            {x1, y1, z, color, uv[2], uv[3]}};
        renderer_.FillVertexBuffer(buffer, quad);
        return buffer;
    }

    IndexBufferImp* QuadIndices() {
        IndexBufferImp* indices = renderer_.CreateIndexBuffer(6, 0);
        if (!indices) return nullptr;
        index_buffers_.push_back(indices);
        // Triangles (0,1,2) and (2,1,3) share the diagonal from top-right to bottom-left and
        // together cover the quad.
        const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
        renderer_.FillIndexBuffer(indices, order);
        return indices;
    }

    // Without uv, the whole texture is mapped from (0,0) to (1,1).
    void DrawQuad(float x0, float y0, float x1, float y1, uint32_t color, const float uv[4] = nullptr) {
        static const float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        VertexBufferImp* buffer = QuadBuffer(x0, y0, x1, y1, color, uv ? uv : kWhole, 1);
        IndexBufferImp* indices = QuadIndices();
        // These ASSERTs return from DrawQuad only, so the calling test goes on after a failure
        // here.
        ASSERT_NE(buffer, nullptr);
        ASSERT_NE(indices, nullptr);
        // Four vertices and two triangles, matching QuadBuffer and QuadIndices.
        renderer_.DrawIndexedTriangles(buffer, 4, indices, 2);
    }

    // Reads the target back; the pixel at x, y as 0x00RRGGBB.
    std::vector<uint32_t> ReadBack(ovBitmap* target) {
        std::vector<uint32_t> words;
        // An empty vector means the copy failed or left no pixels; callers check for it.
        if (!renderer_.CopyRenderTargetToBitmapPixels(target) || !target->pixels) return words;
        // Reads width*height words of 4 bytes each, row after row, with no row padding.
        words.resize(static_cast<size_t>(target->width) * target->height);
        memcpy(words.data(), target->pixels, words.size() * 4);
        // Alpha is cleared, so comparisons use 0x00RRGGBB only.
        for (uint32_t& word : words) word = Rgb(word);
        return words;
    }

    // A 1x1 white texture bound at stage 0, so vertex colours come through unchanged.
    void BindWhite() {
        // Goes through Upload, so TearDown frees the texture.
        ovBitmap* white = Upload(1, 1, {0xffffffffu});
        renderer_.SetTexture(0, white->hardware.texture);
    }

    // Each test builds its own renderer and Initialize runs in SetUp; the engine-wide pointer
    // points at it only until TearDown.
    RendImpD3D9 renderer_;
    HWND window_ = nullptr;
    ovEngineContext context_ = {};
    ovParameters parameters_ = {};
    std::vector<VertexBufferImp*> vertex_buffers_;
    std::vector<IndexBufferImp*> index_buffers_;
    std::vector<ovBitmap*> uploaded_;

private:
    // Copy of the whole API table taken in SetUp and written back in TearDown.
    ovEngineAPI saved_api_;
    RendererImplementation* saved_renderer_ = nullptr;
    bool saved_ready_ = false;
};

}  // namespace d3d9_test

#endif  // _WIN32

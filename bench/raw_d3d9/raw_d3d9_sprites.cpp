// The peer of the engine's sprite frame benchmark: a bare Direct3D 9 program that opens the same
// window and device as orvek.exe (windowed 800x600, the same present parameters with the immediate
// presentation interval, hardware vertex processing, the fixed pipeline with position, colour and
// one texture coordinate) and draws the same sprites: square quads (32x32 unless given) from one
// texture, four vertices each, written into a dynamic vertex buffer and drawn every 96 quads with a
// static index buffer. It prints the mean frame time of the measured frames.
//   raw_d3d9_sprites.exe [frames, default 300] [warm-up frames, default 30] [sprites, default 10000]
//                        [sprite size in pixels, default 32] [append|discard, default append]
// append: the usual dynamic-buffer pattern, one buffer of 16 batches filled in turn with
// no-overwrite locks and discarded when it wraps. discard: a buffer of one batch, discarded at
// every lock.
#include <windows.h>
#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// 96 quads per draw is 384 vertices, so every index (0 to 383) fits in a 16-bit WORD.
constexpr UINT kBatchQuads = 96;
constexpr UINT kBatchVertices = kBatchQuads * 4;
// Vertex is 24 bytes, so the append buffer is 16 × 384 × 24 = 147,456 bytes.
constexpr UINT kAppendBatches = 16;  // as many vertices as the engine's ring of buffers
// The FVF declares position, diffuse colour and one texture coordinate, in the same order as
// Vertex's fields.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// 24 bytes per vertex: 12 for position, 4 for colour and 8 for u and v. This is the stride given
// to SetStreamSource.
struct Vertex {
    float x, y, z;
    DWORD color;
    float u, v;
};

// Set by the window procedure on close or destroy; the frame loop checks it and stops early.
bool g_quit = false;

// WM_CLOSE returns 0 instead of reaching DefWindowProc, so the window is not destroyed there. The
// loop ends instead, and main destroys the window after releasing the device.
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE || message == WM_DESTROY) {
        g_quit = true;
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

HWND CreateAppWindow(HINSTANCE instance) {
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProcedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = "RawD3D9Sprites";
    if (!RegisterClassExA(&window_class)) return nullptr;
    // The engine's windowed style, centred, with an 800x600 client area.
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const DWORD ex_style = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    RECT rectangle = {0, 0, kWidth, kHeight};
    // Grows the rectangle by the caption and borders so that the client area, not the outer
    // window, is 800x600, matching the back buffer.
    AdjustWindowRectEx(&rectangle, style, FALSE, ex_style);
    int width = rectangle.right - rectangle.left, height = rectangle.bottom - rectangle.top;
    // Centres the outer window. For example, a 1920-pixel-wide screen and an 816-pixel outer width
    // give x = 552.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExA(ex_style, window_class.lpszClassName, "Raw D3D9 sprites", style, x, y, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

// Drains every queued message without blocking, once per frame.
void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Row-vector matrix mapping pixel coordinates (top left origin, pixel centres at .5) to clip space.
void PixelProjection(D3DMATRIX* m) {
    std::memset(m, 0, sizeof *m);
    // x from 0 to 800 spans a width of 2 in clip space. y is negated because pixel rows grow
    // downward.
    m->_11 = 2.0f / kWidth;
    m->_22 = -2.0f / kHeight;
    m->_33 = 1.0f;
    // The extra 1/800 and 1/600 place pixel centres exactly: x = 0.5 gives 0.00125 − 1.00125 = −1,
    // and x = 400.5 gives 0. Likewise y = 0.5 gives +1.
    m->_41 = -1.0f - 1.0f / kWidth;
    m->_42 = 1.0f + 1.0f / kHeight;
    m->_44 = 1.0f;
}

void ApplyStates(IDirect3DDevice9* device) {
    // No lighting, depth test or culling, so quads draw in submission order with their vertex
    // colour, whichever way they wind.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Blends as source × alpha + destination × (1 − alpha).
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Stage 0 multiplies texture colour and alpha by the vertex diffuse. Disabling stage 1 ends
    // the chain there.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Clamping keeps linear filtering at the quad edges from sampling the opposite side of the
    // texture.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    D3DMATRIX matrix;
    std::memset(&matrix, 0, sizeof matrix);
    // World and view are identity, so only the projection changes vertex positions.
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &matrix);
    device->SetTransform(D3DTS_VIEW, &matrix);
    PixelProjection(&matrix);
    device->SetTransform(D3DTS_PROJECTION, &matrix);
}

// A white texture of the sprite's size in the managed pool, like the engine's bitmaps.
IDirect3DTexture9* CreateSpriteTexture(IDirect3DDevice9* device, int size) {
    IDirect3DTexture9* texture = nullptr;
    // Levels = 1 makes a single mip level, so the linear mip filter set in ApplyStates has one
    // level to use.
    if (FAILED(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr))) {
        return nullptr;
    }
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < size; ++y) {
            // Rows are addressed through Pitch, which can be larger than size × 4 bytes.
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            // Opaque white, so modulating by it leaves the vertex colour and alpha unchanged.
            for (int x = 0; x < size; ++x) row[x] = 0xFFFFFFFFu;
        }
        texture->UnlockRect(0);
    }
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int warm_up = argc > 2 ? std::atoi(argv[2]) : 30;
    const int sprites = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int size = argc > 4 ? std::atoi(argv[4]) : 32;
    // Any fifth argument other than exactly "discard" selects append.
    const bool append = !(argc > 5 && std::strcmp(argv[5], "discard") == 0);
    // Exits with 2 on bad arguments. atoi gives 0 for non-numeric text, which is rejected
    // everywhere except the warm-up count. The size cap of 256 keeps kWidth − size and kHeight −
    // size positive for the position modulo below.
    if (frames <= 0 || warm_up < 0 || sprites <= 0 || size <= 0 || size > 256) return 2;
    // Append uses a ring of 16 batch slots. Discard has one slot, so `slot` stays 0 and every lock
    // discards.
    const UINT batches = append ? kAppendBatches : 1;
    const float extent = static_cast<float>(size);

    HWND window = CreateAppWindow(GetModuleHandleA(nullptr));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!window || !d3d) {
        std::fprintf(stderr, "raw-d3d9: no window or no Direct3D 9\n");
        return 1;
    }
    D3DPRESENT_PARAMETERS present = {};
    present.BackBufferWidth = kWidth;
    present.BackBufferHeight = kHeight;
    present.hDeviceWindow = window;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    // Presents without waiting for the vertical retrace, so frame time is not held to the refresh
    // rate.
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    present.Windowed = TRUE;
    // D3DFMT_UNKNOWN in windowed mode uses the current display format for the back buffer.
    present.BackBufferFormat = D3DFMT_UNKNOWN;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &present, &device))) {
        std::fprintf(stderr, "raw-d3d9: CreateDevice failed\n");
        return 1;
    }
    SetForegroundWindow(window);

    IDirect3DTexture9* texture = CreateSpriteTexture(device, size);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // The vertex buffer is dynamic, write-only and in the default pool, which DISCARD and
    // NOOVERWRITE locks require. The index buffer is written once, so it lives in the managed
    // pool.
    if (!texture ||
        FAILED(device->CreateVertexBuffer(batches * kBatchVertices * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
                                          D3DPOOL_DEFAULT, &vertices, nullptr)) ||
        FAILED(device->CreateIndexBuffer(kBatchQuads * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &indices, nullptr))) {
        std::fprintf(stderr, "raw-d3d9: resource creation failed\n");
        return 1;
    }
    WORD* index = nullptr;
    // Offset 0 with size 0 locks the whole index buffer.
    if (FAILED(indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0))) return 1;
    for (UINT q = 0; q < kBatchQuads; ++q) {
        WORD base = static_cast<WORD>(4 * q);
        // Two triangles per quad, (0,1,2) and (1,3,2), over the top-left, top-right, bottom-left
        // and bottom-right corners. The same indices serve every slot because each draw shifts
        // them by BaseVertexIndex.
        const WORD quad[6] = {base, static_cast<WORD>(base + 1), static_cast<WORD>(base + 2),
                              static_cast<WORD>(base + 1), static_cast<WORD>(base + 3), static_cast<WORD>(base + 2)};
        std::memcpy(index + 6 * q, quad, sizeof quad);
    }
    indices->Unlock();

    ApplyStates(device);
    device->SetFVF(kFvf);
    device->SetTexture(0, texture);
    // Bound once at offset 0; each batch picks its slot through the draw's base vertex.
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);

    LARGE_INTEGER frequency, start = {}, end;
    QueryPerformanceFrequency(&frequency);
    const DWORD color = 0xFFFFFFFFu;
    const float z = 0.5f;
    // `slot` persists across frames, so append mode keeps filling the ring where the last frame
    // stopped and discards only when it wraps back to 0.
    UINT slot = 0;
    for (int frame = 0; frame < warm_up + frames && !g_quit; ++frame) {
        // Warm-up frames are drawn but not timed. With a warm-up of 0, timing starts at frame 0.
        if (frame == warm_up) QueryPerformanceCounter(&start);
        PumpMessages();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(13, 13, 20), 1.0f, 0);
        device->BeginScene();
        Vertex* out = nullptr;
        UINT pending = 0;
        for (int i = 0; i < sprites; ++i) {
            if (!out) {
                // A new batch: the next slot of the buffer, or the whole buffer anew when it wraps.
                const DWORD flags = slot == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
                const UINT offset = slot * kBatchVertices * sizeof(Vertex);
                if (FAILED(vertices->Lock(offset, kBatchVertices * sizeof(Vertex), reinterpret_cast<void**>(&out),
                                          flags))) {
                    // A failed lock abandons the rest of this frame's sprites; the frame is still
                    // ended and presented.
                    break;
                }
            }
            // Positions are the same every frame and match the GL program. For example, i = 100
            // with size 32 gives x = 3700 % 768 = 628 and y = 5300 % 568 = 188.
            const float x = static_cast<float>((i * 37) % (kWidth - size));
            const float y = static_cast<float>((i * 53) % (kHeight - size));
            Vertex* quad = out + pending;
            quad[0] = {x, y, z, color, 0.0f, 0.0f};
            quad[1] = {x + extent, y, z, color, 1.0f, 0.0f};
            quad[2] = {x, y + extent, z, color, 0.0f, 1.0f};
            quad[3] = {x + extent, y + extent, z, color, 1.0f, 1.0f};
            pending += 4;
            // Flushes at 384 vertices or at the last sprite. For example, 10000 sprites make 104
            // full batches (9984 quads) plus one batch of 16.
            if (pending == kBatchVertices || i + 1 == sprites) {
                vertices->Unlock();
                out = nullptr;
                // BaseVertexIndex slot × 384 shifts the shared indices 0..383 into the current
                // slot. A batch of `pending` vertices draws pending/2 triangles, two per
                // four-vertex quad.
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(slot * kBatchVertices), 0, pending,
                                             0, pending / 2);
                pending = 0;
                // In append mode this cycles 0 to 15, and the wrap to 0 makes the next lock a
                // discard.
                slot = (slot + 1) % batches;
            }
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    QueryPerformanceCounter(&end);
    // Converts performance-counter ticks to milliseconds using the counter frequency.
    const double milliseconds = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                static_cast<double>(frequency.QuadPart);
    std::printf("raw-d3d9: mean frame time %.3f ms over %d frames of %d sprites of %dx%d (%s)\n",
                milliseconds / frames, frames, sprites, size, size, append ? "append" : "discard");

    // Resources are released before the device, and the device before the Direct3D object.
    indices->Release();
    vertices->Release();
    texture->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}

// The one Direct3D 9 renderer object and the ways to reach it: the exported interface function and
// the engine's own renderer choice.
#include "render/d3d9/d3d9_renderer.h"

void OVI_ConnectD3D9Renderer(RendImpD3D9* renderer);  // d3d9_engine_hooks.cpp

RendImpD3D9* OVI_D3D9Renderer() {
    static RendImpD3D9* renderer = [] {
        auto* created = new RendImpD3D9();  // lives as long as the process
        OVI_ConnectD3D9Renderer(created);
        return created;
    }();
    return renderer;
}

RendererImplementation* OVI_GetD3D9Renderer() { return OVI_D3D9Renderer(); }

extern "C" __declspec(dllexport) RendererImplementation* OV_CALL ORVEK_RendImp_GetInterface() { return OVI_D3D9Renderer(); }

// The renderer of the native runtime: OpenGL in the SDL window when there is a display, the
// headless renderer without one or when ORVEK_RENDERER=headless asks for it.
#include "base/automation.h"
#include "base/engine.h"
#include "platform/platform.h"
#include "platform/sdl/window_sdl.h"
#include "render/headless_renderer.h"

RendererImplementation* OVI_GetGLRenderer();  // render/gl/gl_device.cpp

RendererImplementation* OVI_ChooseRenderer() {
    if (OVI_Automation().headless_renderer) return OVI_GetHeadlessRenderer();
#ifdef ORVEK_HAVE_GL
    if (OVI_SdlHasDisplay()) {
        ov->LogLevel(OV_LOG_SYSTEM, "Using static RendImp.");
        return OVI_GetGLRenderer();
    }
#endif
    ov->LogLevel(OV_LOG_SYSTEM, "No display: using the headless renderer.");
    return OVI_GetHeadlessRenderer();
}

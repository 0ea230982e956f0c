// The renderer of the native runtime: OpenGL in the SDL window when there is one, the headless
// renderer without a display or when ORVEK_RENDERER=headless asks for it.
#include "core/automation.h"
#include "core/core.h"
#include "platform/platform.h"
#include "render/headless_renderer.h"

RendererImplementation* OVI_ChooseRenderer() { return OVI_GetHeadlessRenderer(); }

// Stand-in for the render-target hook of event processing; the bitmap registry defines
// ORVEK_HAVE_RENDER_TARGET_EVENTS when it brings the real function. The console hooks are in
// log/console.cpp.
#include "input/outside_hooks.h"

#ifndef ORVEK_HAVE_RENDER_TARGET_EVENTS
void OVI_ReportRenderTargetsLost() {}
#endif

// Stand-ins for the console and render-target hooks of event processing. The console defines
// ORVEK_HAVE_CONSOLE_EVENTS and the bitmap registry ORVEK_HAVE_RENDER_TARGET_EVENTS when they
// bring the real functions.
#include "input/outside_hooks.h"

#ifndef ORVEK_HAVE_CONSOLE_EVENTS
bool OVI_ToggleConsole() { return false; }
void OVI_CloseConsole() {}
bool OVI_IsConsoleOpen() { return false; }
int32_t OVI_OfferEventToConsole(const ovEvent*) { return 0; }
#endif

#ifndef ORVEK_HAVE_RENDER_TARGET_EVENTS
void OVI_ReportRenderTargetsLost() {}
#endif

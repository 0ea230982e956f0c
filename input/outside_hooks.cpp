// Stand-ins for the console hooks of event processing. The console defines
// ORVEK_HAVE_CONSOLE_EVENTS when it brings the real functions.
#include "input/outside_hooks.h"

#ifndef ORVEK_HAVE_CONSOLE_EVENTS
bool OVI_ToggleConsole() { return false; }
void OVI_CloseConsole() {}
bool OVI_IsConsoleOpen() { return false; }
int32_t OVI_OfferEventToConsole(const ovEvent*) { return 0; }
#endif

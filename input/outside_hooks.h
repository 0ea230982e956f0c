// What event processing needs from subsystems built elsewhere: the developer console
// (console/console.cpp) and the list of render-target bitmaps (resources/bitmap_subsystem.cpp).
#pragma once

#include <cstdint>

#include "orvek.h"

// Opens a closed console and closes an open one; returns whether it is open now.
bool OVI_ToggleConsole();
void OVI_CloseConsole();
bool OVI_IsConsoleOpen();
// Offers an event to the open console; non-zero when the console used it.
int32_t OVI_OfferEventToConsole(const ovEvent* event);
// Sends event 15 directly to the program for every loaded render-target bitmap (before event 12).
void OVI_ReportRenderTargetsLost();

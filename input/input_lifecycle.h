// The input implementations over the run, and the application's activation changes.
#pragma once

#include "base/subsystem_hooks.h"  // OVI_ShutdownInput and the other input hooks

// Activation change from the window (active = foreground and not minimised): event 10, the
// renderer and the input implementations hear of it, and held keys (codes 0..254) are forgotten.
void OVI_SetApplicationActive(bool active);

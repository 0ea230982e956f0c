// The core's own start-up step. The engine record and the table pointer the whole engine calls
// through are in base/engine.h; each subsystem's state is in its own folder.
#pragma once

#include "base/engine.h"

// Resets the engine record and every subsystem record the core starts with to their start values
// and builds the API table (pre-initialisation step 2).
void OVI_ResetCoreState();

// The parameter check with the program at start-up; the display modes themselves are display/'s
// (display/display.h).
#pragma once

// Lets the program check and change its parameters (event 16) and settles the requested mode.
void OVI_CheckParametersWithProgram();

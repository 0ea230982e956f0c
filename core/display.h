// Display parameters before video start-up.
#pragma once

// Lets the program check and change its parameters (event 16) and settles the requested mode.
void OVI_CheckParametersWithProgram();

/* A library that is not an Orvek program: it exports neither entry point. */
#include "orvek.h"

OV_PROGRAM_EXPORT int32_t NotAProgram(void) { return 7; }

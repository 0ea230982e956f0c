// The engine record and the table pointer; core/core_state.cpp resets them at start-up.
#include "base/engine.h"

ovEngineState ovEngine;
ovEngineAPI* ov = &ovEngine.api;

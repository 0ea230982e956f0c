// The overlay pieces drawn by diagnostics/overlays.cpp.
#pragma once

#include "diagnostics/diagnostics.h"
#include "orvek.h"

// Every 30th call: the estimates refreshed and one sample recorded.
void OVI_SampleMemory(ovMemoryGraph* graph);
void OVI_DrawMemoryGraph(ovMemoryGraph* graph, ovFont* font);
void OVI_DrawInformationPanel(ovFont* font);
void OVI_DrawSoundChannels(ovFont* font);

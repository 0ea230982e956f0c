// The host build has no sound output: the engine runs silent there (tests use the memory device).
#include "audio/tarn/tarn_device.h"

TarnDevice* TARN_CreatePlatformDevice() { return nullptr; }
void TARN_PrepareDevice() {}
void TARN_DiscardPreparedDevice() {}

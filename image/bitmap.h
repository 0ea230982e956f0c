// The bitmap record shared with game programs (ovBitmap, its GPU block ovBitmapHardwareData and
// the constants of their fields) lives in the public header: programs read these records directly,
// so the field order is a binary interface; resources/bitmap_layout.cpp checks the 32-bit layout.
#pragma once

#include "orvek.h"


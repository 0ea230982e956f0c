// The font and glyph records (ovFont, ovFontGlyph) live in the public header: programs read them
// through the pointer GetFont returns, so the field order is a binary interface; font/font_layout.cpp
// checks the 32-bit layout.
#pragma once

#include "orvek.h"

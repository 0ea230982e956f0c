// Font internals shared by the registry, the .mft reader and writer, generation, the fallback font
// and text layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font/font_record.h"

constexpr int32_t OV_FONT_SLOTS = 32;
constexpr int32_t OV_FONT_ATLAS_GLYPH_LIMIT = 4096;

// ---- Glyph arrays --------------------------------------------------------------------------------
// Frees every glyph's kerning table and pixels and the array itself.
void OVI_FreeGlyphArray(ovFontGlyph* glyphs, int32_t count);
// Replaces the font's glyphs by `count` empty glyphs (glyph i gets code i); false without memory.
bool OVI_ResetFontGlyphs(ovFont* font, int32_t count);
// Notes whether the glyph codes strictly ascend, which lets lookups search by halves.
void OVI_UpdateGlyphOrder(ovFont* font);
// Gives the glyph an owned width x height pixel array, zeroed unless the caller writes every pixel
// itself; false for a bad size.
bool OVI_AllocateGlyphPixels(ovFontGlyph* glyph, int32_t width, int32_t height, bool zeroed = true);

// ---- .mft files ------------------------------------------------------------------------------------
// Reads a whole .mft file held in memory into the font (glyphs, metrics, UTF-8 flag). Every count and
// size is checked against the bytes present; on any failure the font is left untouched, the reason
// goes to the log and the result is false.
bool OVI_ReadFontFromMemory(ovFont* font, const uint8_t* data, size_t size);
// The font as a version-6 file.
std::vector<uint8_t> OVI_WriteFontToMemory(const ovFont* font);

// How a finished temporary file replaces the saved font (engine paths). Tests may set their own;
// null restores the default.
typedef bool (*ovFontReplaceFile)(const char* temporary_name, const char* target_name);
void OVI_SetFontReplaceFile(ovFontReplaceFile function);

// ---- Registry --------------------------------------------------------------------------------------
int32_t OVI_FontNameHash(const char* name);
ovFont* OVI_FontSlot(int32_t index);
// Frees a font's glyphs, atlas and fallback cache; the slot becomes free.
void OVI_FONTS_ReleaseFont(ovFont* font);
// Frees every font (tests; the engine keeps fonts for the whole run).
void OVI_ResetFontRegistry();
// The glyph for a code point: the font's own, else the fallback font's rendering, else null with the
// missing-glyph report.
ovFontGlyph* OVI_FindGlyph(ovFont* font, uint32_t code);
// Frees every atlas texture (renderer shutdown) and packs and uploads them again (renderer restart).
void OVI_FreeFontTextures();
void OVI_RecreateFontTextures();

// ---- Generation from a source definition -----------------------------------------------------------
bool OVI_GenerateFontFromSource(ovFont* font, float scale);
// Renders every glyph of the font from a TrueType file at `size` pixels; style may name BOLD, ITALIC
// and ALL_CAPS.
bool OVI_CreateFontGlyphBitmapsFromTTF(const char* file, ovFont* font, int32_t size, const char* style);
// Transparent-pixel colour fill, faint alpha cleared, empty kerning tables (8-bit fonts).
void OVI_FinishGeneratedGlyphs(ovFont* font);
// Automatic kerning from the glyph images with an alpha threshold (0..1).
void OVI_DetermineKernPairs(ovFont* font, float threshold);

// ---- Fallback font ---------------------------------------------------------------------------------
bool OVI_FallbackFontAvailable();
// Opens the fallback face from a file's bytes (tests and the tool; start-up reads global.ttf).
bool OVI_InitFallbackFontFromMemory(const char* name, const uint8_t* data, size_t size);
void OVI_ShutdownFallbackFont();
// The cached rendering of a code point for this font (rendered and uploaded on first use), or null.
ovFontGlyph* OVI_FallbackGlyph(ovFont* font, uint32_t code);
// Forgets the font's cache and frees its glyphs and textures.
void OVI_DropFallbackCache(ovFont* font);
int32_t OVI_FallbackCacheSize(const ovFont* font);
void OVI_FreeFallbackTextures();
void OVI_ReuploadFallbackTextures();

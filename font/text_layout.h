// Text layout: the formatted text of one call decoded, its tags found, its glyphs looked up once and
// its lines broken. Drawing and measuring share it; tests call it without drawing anything.
#pragma once

#include <cstdint>

#include "font/font.h"

constexpr int32_t OV_TEXT_MAX_CHARACTERS = 2047;
// Room for the decoded text; line breaks are recorded as positions, never inserted.
constexpr int32_t OV_TEXT_CAPACITY = OV_TEXT_MAX_CHARACTERS + 1024;
constexpr int32_t OV_TEXT_MAX_LINES = 1024;

struct ovTextLine {
    int32_t start;  // first position of the line
    int32_t end;    // one past its last position
    float width;    // font pixels
};

// What a tag between two bars means.
enum ovTextTagKind : uint8_t { OV_TAG_NONE = 0, OV_TAG_BAR, OV_TAG_IMAGE, OV_TAG_SCALE, OV_TAG_COLOR };

struct ovTextImageTag {
    ovBitmap* bitmap;  // null: draws nothing, takes no width
    float scale;
    float angle;       // degrees
    int32_t offset;
    bool has_color;
    float color[4];
    bool has_alpha;
};

struct ovTextLayout {
    uint32_t text[OV_TEXT_CAPACITY + 1];     // bytes (8-bit fonts) or code points, 0-terminated
    ovFontGlyph* glyph[OV_TEXT_CAPACITY + 1]; // the glyph of each position outside tags, or null
    int32_t length;
    ovTextLine lines[OV_TEXT_MAX_LINES];
    int32_t line_count;
    float widest;
};

// Decodes the text (UTF-8 for UTF-8 fonts, bytes otherwise) and breaks it into lines for the wrap
// width in font pixels. `drawing` selects the line limit of drawing or of measuring.
void OVI_LayoutText(ovFont* font, const char* text, float wrap_width, bool drawing, ovTextLayout* out);

// The tag starting at a bar at `at`: its kind and the position after its closing bar (for a doubled
// bar, the position of the second bar, which is drawn as a glyph). A tag that is never closed gives
// OV_TAG_NONE and the text's length.
ovTextTagKind OVI_ReadTextTag(const ovTextLayout* layout, int32_t at, bool utf8, int32_t* next);
// Parameters of an image tag (position of its opening bar); the bitmap is looked up by name.
void OVI_ReadImageTag(const ovTextLayout* layout, int32_t at, ovTextImageTag* out);
// A colour tag's red, green, blue and alpha (0..1); false when it has no alpha digits.
bool OVI_ReadColorTag(const ovTextLayout* layout, int32_t at, float rgba[4]);
// The value of a scale tag.
float OVI_ReadScaleTag(const ovTextLayout* layout, int32_t at);

// Keeps the engine-wide text state (alignment, wrap width, scale, angle) aside and brings it back,
// for engine overlays that draw text after the program without disturbing the program's settings.
void OVI_SaveTextState();
void OVI_RestoreTextState();

// Decodes UTF-8 into code points: at most `capacity` of them, never reading past `length` bytes or a
// NUL (also inside a sequence). Returns the count.
int32_t OVI_DecodeUtf8(const char* text, int32_t length, uint32_t* out, int32_t capacity);
// Cuts a formatted text at most `limit` bytes long so that no UTF-8 sequence is split.
int32_t OVI_TrimUtf8(const char* text, int32_t length);

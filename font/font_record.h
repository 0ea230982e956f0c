// The font and glyph records. Programs read them through the pointer GetFont returns, so the field
// order is a binary interface. The block between the markers is plain C and is meant to live in the
// public header right after ovBitmap; once it does, the header defines OV_HAVE_FONT_RECORDS and this
// file only includes it.
#pragma once

#include "orvek.h"

#ifndef OV_HAVE_FONT_RECORDS
#define OV_HAVE_FONT_RECORDS 1
/* ---- begin public font records ---- */
/* One glyph of a bitmap font. */
typedef struct ovFontGlyph {
    uint32_t code;       /* code point (UTF-8 fonts) or character code (8-bit fonts) */
    int16_t x_offset;    /* pen position to the image's left edge, pixels */
    int16_t y_offset;    /* top of the line to the image's top edge, pixels */
    int16_t advance;     /* pixels the pen moves after the glyph */
    int16_t reserved;
    int8_t* kerning;     /* one entry per glyph of the font, or null: entry j is added to the pen
                            when this glyph follows glyph j */
    ovBitmap image;      /* size and pixels; once uploaded the atlas texture and this glyph's
                            rectangle in it */
} ovFontGlyph;

/* A bitmap font (GetFont, LoadFont). */
struct ovFont {
    char* name;              /* null marks a free record */
    int32_t name_hash;       /* h = h * 37 + byte over the name, from 0 */
    int32_t resource_kind;   /* 3 for fonts */
    int32_t slot_index;
    int16_t reference_count;
    uint8_t cache_mode;
    uint8_t flags;           /* OV_FONT_FLAG_... */
    uint8_t utf8;            /* 1: glyph codes are code points; 0: 256 glyphs, glyph i is character i */
    uint8_t codes_ascending; /* engine use: 1 when glyph codes strictly ascend (binary search) */
    uint8_t reserved[2];
    int32_t baseline;        /* pixels */
    int32_t size;            /* nominal pixel size */
    int32_t line_height;     /* pixels */
    ovFontGlyph* glyphs;
    int32_t glyph_count;
    ovBitmap atlas;          /* every glyph image packed into one texture */
    float scale;             /* 1.0 unless the manifest overrides the size */
};

#define OV_FONT_FLAG_FROM_GETFONT 1
/* ---- end public font records ---- */
#endif

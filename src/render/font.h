// The built-in bitmap font and text drawing.
//
// One typeface (Inter Medium) pre-rendered as one-bit glyphs at 14 pixel
// sizes, 197 glyphs each. Text positions are in dots: x is the pen
// position, y the baseline. Every operation taking a pixel size picks the
// nearest table size first; glyphs are never scaled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/bitmap.h"

struct FontSize {
    uint8_t pixels;
    int16_t ascent;   // largest -y_offset of the size's glyphs
    int16_t descent;  // minus the largest y_offset + height (zero or negative)
};

struct GlyphRecord {
    uint32_t offset;  // first byte of the glyph's rows in lbl_glyph_bits
    uint8_t width;    // columns; 0 for an empty glyph
    uint8_t height;   // rows
    int8_t x_offset;  // pen position to the left column
    int8_t y_offset;  // baseline to the top row (negative = above)
    uint8_t advance;  // dots the pen moves after the glyph
};

constexpr int lbl_font_size_count = 14;
constexpr int lbl_font_slot_count = 197;

// Generated tables (assets/glyphs.cpp, made by tools/make_font.sh).
extern const FontSize lbl_font_sizes[lbl_font_size_count];
// Size-major: record of slot s at size row r is [r * 197 + s].
extern const GlyphRecord lbl_glyph_records[lbl_font_size_count * lbl_font_slot_count];
// Glyph rows: height rows of (width + 7) / 8 bytes, leftmost dot in the MSB.
extern const uint8_t lbl_glyph_bits[];
extern const uint32_t lbl_glyph_bits_size;

// Draws one character. Receives the canvas, the requested pixel size, the
// code point, the pen x, the baseline y and the double-strike flag.
using GlyphSink = void (*)(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y,
                           bool double_strike);

// Pixel size of the nearest table row; the request is first made the whole
// number floor(max(size, 1) + 0.5).
int32_t lbl_font_px_snap(float size);
int32_t lbl_text_ascent(int32_t px);
// Positive depth below the baseline.
int32_t lbl_text_descent(int32_t px);
// Line height: ascent - descent.
int32_t lbl_text_height(int32_t px);
// True for the 197 code points of the built-in font. The others print
// from the system's fonts when one has them (see lbl_text_first_bad).
bool lbl_text_has_glyph(uint32_t cp);
// First character that can't be printed, with its byte length; null when
// all can. Tab, line feed, carriage return and spaces of every kind can;
// so can every character of the built-in font, and every other one a
// system font has, except the scripts written from right to left (Hebrew,
// Arabic, ...), which are not laid out.
const char *lbl_text_first_bad(const char *text, int32_t *len);
// True when every character of the text is one of Windows-1252 (ASCII,
// Latin-1 and the 27 further characters such as the euro sign and curly
// quotes): what a printer's resident font can be relied on to draw.
bool lbl_text_in_cp1252(const char *text);
// Number of characters that can't be printed.
int32_t lbl_text_bad_glyphs(const char *text);
// Sum of the advances at the nearest size; line breaks add nothing,
// anything unprintable measures as the question mark. Characters from a
// system font measure as their shaped clusters are drawn.
int32_t lbl_text_width(const char *text, int32_t px);

// GlyphSink that draws the pre-rendered glyph on the canvas's bitmap.
void lbl_text_dots_sink(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y,
                        bool double_strike);
// Draws one line; unprintable characters become question marks, line
// breaks are skipped.
void lbl_text_draw_to(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px,
                      const char *text, bool double_strike);
// Draws text word-wrapped into lines no wider than max_width, at most
// max_lines of them; returns the number of lines drawn.
int32_t lbl_text_draw_wrapped_to(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px,
                                 int32_t max_width, const char *text, bool double_strike,
                                 int32_t max_lines);
// The two above with lbl_text_dots_sink.
void lbl_text_draw(Canvas *canvas, int32_t x, int32_t y, int32_t px, const char *text,
                   bool double_strike);
int32_t lbl_text_draw_wrapped(Canvas *canvas, int32_t x, int32_t y, int32_t px, int32_t max_width,
                              const char *text, bool double_strike, int32_t max_lines);

// Strict conversions. Return the units/bytes written before the
// terminating 0, or -1 (malformed input, null argument, no room).
int32_t lbl_utf8_to_utf16(const char *text, uint16_t *out, int32_t capacity);
int32_t lbl_utf16_to_utf8(const uint16_t *text, char *out, int32_t capacity);

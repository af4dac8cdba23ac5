// The renderer's shared insides: drawing limits, the blit and canvas
// primitives, glyph slots and sizes, line breaking and fitting, and the
// glyph sink that draws on either kind of canvas. Used within src/render
// and by the tests; other folders go through the public headers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/bitmap.h"
#include "render/font.h"
#include "support/messages.h"

constexpr int32_t bitmap_max_width = 32768;
constexpr int32_t bitmap_max_height = 65535;
constexpr int32_t coverage_max_side = 16384;

// ORs the first count dots of a packed source row (leftmost dot in the MSB)
// into row y of the bitmap starting at dot x, clipped to the bitmap. The
// shared inner loop of blits and glyph drawing: whole source bytes at a time.
void bitmap_or_row(Bitmap *bm, int64_t x, int64_t y, const uint8_t *row, int32_t count);
// ORs height packed rows of width dots (src_stride bytes apart; 0 repeats
// the one row) into the bitmap with the block's top-left dot at (x, y),
// keeping only the dots inside [clip_x0, clip_x1) x [clip_y0, clip_y1) and
// the bitmap. Clipping, shift and masks are worked out once for the block.
void bitmap_or_block(Bitmap *bm, int64_t x, int64_t y, const uint8_t *src, int32_t src_stride, int32_t width,
                     int32_t height, int64_t clip_x0, int64_t clip_y0, int64_t clip_x1, int64_t clip_y1);

// Zeroes the canvas and makes a one-bit canvas (scale <= 0) or a coverage
// canvas of ceil(scale * size - 0.001) pixels per side (st_range outside
// 1..16384, out_of_memory when the plane can't be allocated).
Status canvas_create(Canvas *c, int32_t width, int32_t height, float scale);
// Inks a rectangle given in dots: a plain fill on a one-bit canvas, an
// anti-aliased one on a coverage canvas.
void canvas_fill_rect(Canvas *c, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies the ink of the first rows rows of src onto dst with its top-left
// corner at (x, y), turned clockwise by angle (0, 90, 180, 270; any other
// angle draws unturned). Both canvases are of the same kind.
void canvas_blit(Canvas *dst, const Canvas *src, int32_t rows, int32_t x, int32_t y, int32_t angle);

constexpr int font_slot_question = 31;

// Slot of a code point; the question mark's slot for unsupported ones.
int font_slot(uint32_t cp);
// Row (0..13) of the size nearest to px; ties go to the smaller size.
int font_size_row(int32_t px);
// ORs the glyph of slot `slot` at size row `row` into the bitmap with its
// top-left dot at (x, y), keeping only the dots inside [clip_x0, clip_x1) x
// [clip_y0, clip_y1) and the bitmap.
void font_or_glyph(Bitmap *bm, int row, int slot, int64_t x, int64_t y, int64_t clip_x0, int64_t clip_y0,
                   int64_t clip_x1, int64_t clip_y1);

// Columns the ink of a one-line text covers, relative to the pen start:
// [*left, *right), *left negative when the first glyph reaches back before
// the pen; both 0 for a text without ink.
void text_ink_span(const char *text, int32_t px, int32_t *left, int32_t *right);
// The first line of a word-wrapped text: its length in bytes (characters
// while the line stays within max_width, the first always, at most 255
// bytes; cut back to the last space when more text follows). *next (when
// not null) gets the offset of the following line, the spaces after the
// cut skipped. 0 for an empty text.
int32_t text_wrap_line(const char *text, int32_t px, int32_t max_width, int32_t *next);
// Bytes of the longest start of text no wider than max_width and no longer
// than max_bytes; with at_word, cut back to the end of its last whole word
// when it has one. Trailing spaces are left out.
int32_t text_fit_prefix(const char *text, int32_t px, int32_t max_width, int32_t max_bytes,
                        bool at_word);

// The GlyphSink the renderer passes: the pre-rendered glyph on a one-bit
// canvas (as lbl_text_dots_sink), the outline at size px * scale and
// position (x * scale, y * scale) on a coverage canvas.
void canvas_draw_glyph(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y,
                       bool double_strike);

// Makes the outline path read another font file (null: the embedded one)
// and forgets the parsed state, so the next glyph parses it again. For tests.
void outline_font_substitute(const uint8_t *data);

struct Template;
// Whether every object of a laid-out template holds its layout's reference
// values (an EAN-13, a four-digit price, a short name) inside the label and
// clear of the others, at the sizes the layout gave them.
bool template_layout_fits(const Template *t);

// Text the built-in font lacks, drawn from the system's fonts: one font per
// character (fontconfig, a fixed order of families), runs shaped by
// HarfBuzz, glyphs rasterised by FreeType at the built-in font's em size.

// Spaces of every kind (thin, narrow no-break, em, ideographic, ...) print
// as the built-in space.
bool text_space_like(uint32_t cp);
// Combining marks, joiners and variation selectors: they belong to the
// character before them.
bool text_is_mark(uint32_t cp);
// Index of the system font that draws cp; -1 when none has it.
int fallback_font(uint32_t cp);

enum class FallbackCover { font, none, right_to_left };
// Whether a character the built-in font lacks prints from a system font;
// right_to_left (with the script's ISO 15924 tag, such as 'Hebr', in
// *script) for the scripts written from right to left, which are refused.
FallbackCover fallback_cover(uint32_t cp, uint32_t *script);

struct ShapedGlyph {
    int32_t font;    // system font index
    uint32_t glyph;  // glyph id in that font
    int32_t x, y;    // dots from the cluster's pen position and baseline (y down)
};
// A grapheme cluster: the bytes it stands for, the dots the pen moves, the
// columns its ink covers relative to the pen (equal when it has none) and
// its glyphs.
struct ShapedCluster {
    int32_t bytes;
    int32_t advance;
    int32_t ink_left, ink_right;
    int32_t first, count;
};
struct ShapedRun {
    int32_t px;
    std::vector<ShapedCluster> clusters;
    std::vector<ShapedGlyph> glyphs;
};
// Shapes a run of characters (valid UTF-8 that all have a system font) at
// the pixel size px; null when it can't be. Runs are kept for reuse.
std::shared_ptr<const ShapedRun> fallback_shape(const char *text, int32_t length, int32_t px);
// Draws cluster `cluster` of the run with its pen at x and baseline at y:
// the one-bit glyphs on a one-bit canvas (clipped to the rectangle), the
// anti-aliased outlines at the canvas's scale on a coverage canvas; twice,
// one dot apart, when double_strike.
void fallback_draw(Canvas *canvas, const ShapedRun &run, int32_t cluster, int32_t x, int32_t y, bool double_strike,
                   int64_t clip_x0, int64_t clip_y0, int64_t clip_x1, int64_t clip_y1);

// What the text drawer hands a GlyphSink for a cluster drawn from a system
// font: text_cluster_mark plus the cluster's index in the run being drawn.
// Sinks pass such values to text_cluster_draw.
constexpr uint32_t text_cluster_mark = 0x80000000u;
void text_cluster_draw(Canvas *canvas, uint32_t token, int32_t x, int32_t y, bool double_strike, int64_t clip_x0,
                       int64_t clip_y0, int64_t clip_x1, int64_t clip_y1);
// lbl_text_first_bad with the character's code point (0 for malformed
// bytes) and why it can't print: no font has it (none), or its script is
// written from right to left (right_to_left, the script's tag in *script).
const char *text_first_bad_why(const char *text, int32_t *len, uint32_t *cp, FallbackCover *why,
                              uint32_t *script);

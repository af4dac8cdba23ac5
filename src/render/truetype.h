// Anti-aliased text from the embedded TrueType font (Inter Medium subset),
// for coverage canvases.
#pragma once

#include <cstdint>

#include "render/bitmap.h"

// The embedded font file (assets/font_ttf.cpp, made by tools/make_font.sh).
extern const uint8_t lbl_font_ttf[];
extern const uint32_t lbl_font_ttf_size;

// The GlyphSink the renderer passes: the pre-rendered glyph on a one-bit
// canvas (as lbl_text_dots_sink), the outline at size px * scale and
// position (x * scale, y * scale) on a coverage canvas.
void canvas_draw_glyph(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y,
                       bool double_strike);

// Rasterises one supported character with its pen at x and baseline at y
// (pixels, fractions kept as a sub-pixel shift) into an 8-bit plane,
// keeping the larger value per pixel. Failures draw nothing.
void lbl_outline_glyph(uint8_t *plane, int32_t plane_width, int32_t plane_height, uint32_t cp,
                       float size, float x, float y);

// Makes the outline path read another font file (null: the embedded one)
// and forgets the parsed state, so the next glyph parses it again. For tests.
void lbl_outline_font_substitute(const uint8_t *data);

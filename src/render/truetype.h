// Anti-aliased text from the embedded TrueType font (Inter Medium subset),
// for coverage canvases.
#pragma once

#include <cstdint>

#include "render/bitmap.h"

// The embedded font file (assets/font_ttf.cpp, made by tools/make_font.sh).
extern const uint8_t lbl_font_ttf[];
extern const uint32_t lbl_font_ttf_size;

// Rasterises one supported character with its pen at x and baseline at y
// (pixels, fractions kept as a sub-pixel shift) into an 8-bit plane,
// keeping the larger value per pixel. Failures draw nothing.
void lbl_outline_glyph(uint8_t *plane, int32_t plane_width, int32_t plane_height, uint32_t cp,
                       float size, float x, float y);

// One-bit label bitmaps, drawing canvases and preview image files.
//
// A Bitmap holds one bit per printer dot, rows top to bottom, the leftmost
// dot of each byte in its most significant bit, 1 = ink. That is byte for
// byte the pixel data of a PBM "P4" image. A Canvas is either such a bitmap
// or an anti-aliased 8-bit coverage plane at some pixels per dot; every
// drawing operation takes positions and sizes in dots.
#pragma once

#include <cstdint>

#include "support/messages.h"

struct Bitmap {
    int32_t width;   // dots, 1..32768
    int32_t height;  // dots, 1..65535
    int32_t stride;  // bytes per row, (width + 7) / 8
    uint8_t *bits;   // height * stride bytes; null in a released record
};

struct Canvas {
    Bitmap bitmap;            // the one-bit image; all zero in a coverage canvas
    uint8_t *coverage;        // coverage plane or null; 0 = paper, 255 = full ink
    int32_t coverage_width;   // pixels per coverage row, 1..16384
    int32_t coverage_height;  // coverage rows, 1..16384
    float scale;              // coverage pixels per dot; 0 in a one-bit canvas
};

// Allocates a zeroed width x height bitmap. st_invalid for a null record,
// st_range for sizes outside 1..32768 x 1..65535 (record untouched),
// out_of_memory when the bits can't be allocated (sizes kept, bits null).
Status lbl_bitmap_init(Bitmap *bm, int32_t width, int32_t height);
// Frees the bits and zeroes the record. Null and repeated calls are harmless.
void lbl_bitmap_free(Bitmap *bm);
// Sets every byte to 0xFF (ink nonzero) or 0x00, spare bits included.
void lbl_bitmap_clear(Bitmap *bm, int ink);
// 1 when dot (x, y) is inked; 0 outside the bitmap or without bits.
int lbl_bitmap_get(const Bitmap *bm, int32_t x, int32_t y);
// Sets or clears one dot; ignored outside the bitmap.
void lbl_bitmap_set(Bitmap *bm, int32_t x, int32_t y, int ink);
// Sets or clears a rectangle, clipped to the bitmap.
void lbl_bitmap_fill(Bitmap *bm, int32_t x, int32_t y, int32_t w, int32_t h, int ink);
// Number of set bits in all height * stride bytes (always fits 32 bits).
int32_t lbl_bitmap_ink(const Bitmap *bm);

// 8-bit grey PNG, every dot scale x scale pixels, black ink on white.
Status lbl_bitmap_write_png_scaled(const Bitmap *bm, const char *path, int32_t scale);
Status lbl_bitmap_write_png(const Bitmap *bm, const char *path);
// Encodes width x height 8-bit grey pixels (row-major, 255 = white) as a PNG
// in memory: on st_ok *png is a heap block the caller releases with free().
// st_invalid for null arguments or a side below 1; out_of_memory when the
// image is too large for the encoder or memory runs out.
Status lbl_grey_png(const uint8_t *pixels, int32_t width, int32_t height, uint8_t **png,
                    size_t *length);
// Raw PBM: "P4\n%d %d\n" and the bits unchanged.
Status lbl_bitmap_write_pbm(const Bitmap *bm, const char *path);

// Zoom that fits a label of width x height dots, shown at units_per_inch,
// into a box of box_w x box_h units with a margin on every side; 1.0 when
// the inputs make no sense.
float lbl_fit_scale(int32_t width, int32_t height, float units_per_inch, float dpi, float box_w,
                    float box_h, float margin);

// ZPL encoder: every template object becomes a ZPL field, so a Zebra printer
// draws the text in its scalable font 0 and the barcodes itself. Positions
// and sizes are template millimetres turned into dots; text sizes snap to the
// pixel sizes of the built-in bitmap font, the sizes the raster encoders and
// the preview draw with.
#pragma once

#include <cstdint>

#include "printer/job_options.h"

// One "^XA ... ^XZ" label format per printed row, "^PQn" for n copies. Follows
// the encoder shape of driver.h (Encoder). Texts are sized and cut, and
// barcodes placed, by the renderer's own lbl_text_layout and
// lbl_barcode_geometry, so the encoder refuses exactly what the renderer
// refuses: st_range for a label below one dot, a barcode that does not fit
// on the label (or a module below one dot, bars below 2 mm), a price that
// fits its box at no size, or Code 128 field data over 511 bytes; st_glyph
// for text the built-in font cannot draw.
Status lbl_zpl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                     const JobOptions *opts, ByteBuffer *out);

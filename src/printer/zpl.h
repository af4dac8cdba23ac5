// ZPL encoder: every template object becomes a ZPL field, so a Zebra printer
// draws the text in its scalable font 0 and the barcodes itself. Positions
// and sizes are template millimetres turned into dots; text sizes snap to the
// pixel sizes of the built-in bitmap font, the sizes the raster encoders and
// the preview draw with.
#pragma once

#include <cstdint>

#include "printer/job_options.h"

// One "^XA ... ^XZ" label format per printed row, "^PQn" for n copies. Follows
// the shared encoder shape of job_options.h; st_range for a label below one
// dot, a barcode longer than the label along its direction or Code 128 field
// data over 511 bytes; st_glyph for text the built-in font cannot draw.
Status lbl_zpl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                     const JobOptions *opts, ByteBuffer *out);

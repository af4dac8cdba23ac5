// DYMO LabelWriter raster encoder (300 dpi only): a header, then per printed
// label its length and raster lines trimmed to their inked bytes, run-length
// compressed where that is shorter; empty lines become skips and trailing
// empty lines are never sent.
#pragma once

#include <cstdint>

#include "printer/job_options.h"

// Follows the encoder shape of driver.h (Encoder); st_invalid also for a
// negative row range; st_range for a resolution other than 300 dpi, a widest
// line above 156 bytes, a label length outside 1..65534 dots, a label below
// one dot wide or an inked line reaching past the widest line. The header is
// written even when no row prints.
Status lbl_dymo_lw_write(const Template *t, const Table *table, int32_t first, int32_t count,
                         const JobOptions *opts, ByteBuffer *out);

// Brother QL raster encoder: a header, then one page of uncompressed,
// left-right mirrored raster lines per printed label, each page with its
// print information and cutting commands, and a final print-and-feed.
#pragma once

#include <cstdint>

#include "printer/job_options.h"

// Follows the encoder shape of driver.h (Encoder); st_range for a line
// width above 162 bytes, a media width or length above 255 mm, or a label
// bitmap wider than the print head; the row renderer's Status for a row that
// cannot draw. The header is written even when no row prints.
Status lbl_brother_ql_write(const Template *t, const Table *table, int32_t first, int32_t count,
                            const JobOptions *opts, ByteBuffer *out);

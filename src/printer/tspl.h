// TSPL encoder for TSC-compatible printers: each printed row is rendered to a
// one-bit label bitmap and sent as one BITMAP command (0 bits print, so every
// byte goes out inverted), followed by "PRINT n,1" for its n copies.
#pragma once

#include <cstdint>

#include "printer/job_options.h"

// Follows the encoder shape of driver.h (Encoder); st_range for a label
// below one dot wide; the row renderer's Status for a row that cannot draw.
Status lbl_tspl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                      const JobOptions *opts, ByteBuffer *out);

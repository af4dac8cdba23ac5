// The printer layer's insides that the tests and fuzz targets reach: the
// dispatch of a job to its encoder without the buffer hand-out of job.h.
// Other folders go through the public headers (job.h, driver.h, the
// encoders' headers). row_walk.h is internal to src/printer as a whole file.
#pragma once

#include <cstdint>

#include "catalog/catalog.h"
#include "printer/job_options.h"

// Runs the protocol's encoder into out. st_invalid for a null table or
// template, a negative first row or count, or a protocol with no driver.
Status encode_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                  int32_t count, const JobOptions *opts, ByteBuffer *out);

// Whole print jobs: the encoder of a protocol run into a fresh buffer, with
// the finished bytes handed out as a heap block, written to an open stream,
// or written to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalog/catalog.h"
#include "printer/job_options.h"

// Runs the protocol's encoder into out. st_invalid for a null table or
// template, a negative first row or count, or an unknown protocol.
Status encode_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                  int32_t count, const JobOptions *opts, ByteBuffer *out);

// Builds the job in memory. On st_ok *data is a heap block the caller
// releases with free(), followed by one NUL byte that *length does not count;
// an empty job gives null and 0. On failure both stay null and 0.
Status lbl_write_job_bytes_ex(Protocol proto, const Template *t, const Table *table,
                              int32_t first, int32_t count, const JobOptions *opts,
                              uint8_t **data, size_t *length);
// The same with default options.
Status lbl_write_job_bytes(Protocol proto, const Template *t, const Table *table, int32_t first,
                           int32_t count, uint8_t **data, size_t *length);

// Builds the job and writes it to the stream in one write (nothing when the
// encoding failed or the job is empty); st_io for a short write.
Status lbl_write_job_ex(Protocol proto, const Template *t, const Table *table, int32_t first,
                        int32_t count, const JobOptions *opts, std::FILE *stream);
Status lbl_write_job(Protocol proto, const Template *t, const Table *table, int32_t first,
                     int32_t count, std::FILE *stream);

// Writes length bytes to path, creating or truncating it ("wb"); length 0
// leaves an empty file. st_invalid for a null path or null data with a
// length; st_io when the file cannot be opened, written or closed.
Status lbl_print_write_file(const char *path, const void *data, size_t length);

// File name extension of a protocol's job files: "zpl", "tspl", "bin" for
// brother-ql, "dymo"; "bin" for any other value.
const char *lbl_job_extension(Protocol proto);

// Whole print jobs: the encoder of a protocol (its row in the driver table)
// run into a fresh buffer, with
// the finished bytes handed out as a heap block, written to an open stream,
// or written to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "catalog/catalog.h"
#include "printer/driver.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "sheet/table.h"


// Whether data row `row` can print, decided by building it the way the job
// builds it: the label rendered as the preview shows it, then encoded for
// the protocol with these options (one label, whatever its quantity). st_ok,
// or the first refusal with a sentence in why that names its cause (not the
// row; callers put the row number in front). This is the one per-row test
// that `check` reports and a failed job explains.
Status lbl_job_row_verdict(Protocol proto, const Template *t, const Table *table, int32_t row,
                           const JobOptions *opts, char *why, size_t why_size);

// Why a job of this protocol and options is refused before any row (a
// resolution or media the printer cannot take): st_ok, or the refusal with
// a sentence in why.
Status lbl_job_setup_verdict(Protocol proto, const Template *t, const JobOptions *opts, char *why,
                             size_t why_size);

// What a job would refuse, found before it is built.
struct JobReview {
    int32_t labels;      // labels the job counts: of the rows that print, and under
                         // skip_refused only those; without it also of the rows
                         // refused for their label (not for their quantity)
    int32_t refused;     // rows refused (handed to the callback)
    int32_t zero_rows;   // rows of quantity 0
    int32_t once_rows;   // rows printed once for want of a quantity
    int32_t blank_rows;  // rows with nothing in them
};

// Called for each reason a row is refused (its quantity, then its label)
// with a sentence that names the row (lbl_table_row_say).
typedef void (*JobRefusedFn)(void *context, int32_t row, const char *sentence);

// Reviews a job of rows first .. first + count - 1 (cut at the table's end)
// the way it will be built: the set-up (lbl_job_setup_verdict), the
// quantity column, each row's quantity (lbl_row_copies) and its label
// (lbl_job_row_verdict), and the job's label limits. A row of quantity 0
// and a blank row are not refused. Every refused row goes to refused()
// (optional) in row order and, when left_out is given (one entry per table
// row, cleared here), is marked in it. Returns st_ok, or the refusal of the
// job as a whole with its sentence in why: the set-up, a quantity column
// that is not there, too many copies, or more labels than one job may
// print; the count of that last limit leaves out the refused rows only
// under opts->skip_refused, as the job does. Refused rows alone do not make
// the review fail: the caller decides (a job without skip_refused stops at
// the first).
Status lbl_job_review(Protocol proto, const Template *t, const Table *table, int32_t first, int32_t count,
                      const JobOptions *opts, JobRefusedFn refused, void *context, uint8_t *left_out,
                      JobReview *review, char *why, size_t why_size);

// Notes on a row that prints: one sentence per text object shortened to
// fit its lines (the header and the text as shown), each ending in a line
// feed, written into buf (cut to size). Returns the number of notes.
int32_t lbl_job_row_notes(const Template *t, const Table *table, int32_t row, char *buf,
                          size_t size);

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

// Writes length bytes to path, creating it or replacing what it held; length
// 0 leaves an empty file. The file is written whole or not at all (see
// lbl_file_write_whole): a failure leaves no new file and an old one as it
// was, except on a device or pipe, which is written in place. st_invalid for
// a null path or null data with a length; st_io when the file cannot be
// created, written or closed, with the system's reason in errno.
Status lbl_print_write_file(const char *path, const void *data, size_t length);

// File name extension of a protocol's job files: "zpl", "tspl", "bin" for
// brother-ql, "dymo"; "bin" for any other value.
const char *lbl_job_extension(Protocol proto);

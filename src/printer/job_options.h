// The growable job buffer and the per-job encoder options.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

struct PrinterModel;
struct Table;
struct Template;

// Heap storage for job bytes; an all-zero record is an empty buffer. A failed
// append leaves the record exactly as it was. Never NUL-terminated by itself.
struct ByteBuffer {
    uint8_t *data;   // null while nothing was allocated
    size_t length;   // bytes in use
    size_t capacity; // bytes allocated
};

// Options of one job; all zero means all defaults.
struct JobOptions {
    int32_t copies;                  // labels per row without a quantity column; < 2 means 1
    const char *quantity_column;     // borrowed header name, or null
    int32_t media_width_mm;          // Brother media width; 0 = from the line width
    int32_t media_length_mm;         // Brother media length; 0 = label stock or continuous
    int32_t brother_line_bytes;      // bytes per Brother raster line; 0 = 90
    int32_t brother_margin_dots;     // Brother feed margin; 0 = 35
    int32_t dymo_line_bytes;         // widest DYMO raster line; 0 = 84
    // 1: the rows the job refuses (lbl_job_review) are left out of it and
    // the rest print, instead of the first refusal stopping the job.
    int32_t skip_refused;
    // Rows left out of the job: one entry per table row, non-zero = left
    // out; borrowed, or null. lbl_job_review fills one; a job with
    // skip_refused and no such array works its own out.
    const uint8_t *left_out;
};

// First allocation of a buffer; it doubles from there.
constexpr size_t lbl_buf_first_capacity = 65536;

bool lbl_buf_init(ByteBuffer *b);
void lbl_buf_free(ByteBuffer *b);
bool lbl_buf_put(ByteBuffer *b, const void *bytes, size_t count);
bool lbl_buf_u8(ByteBuffer *b, int value);
bool lbl_buf_be16(ByteBuffer *b, int value);
bool lbl_buf_le16(ByteBuffer *b, int value);
bool lbl_buf_le32(ByteBuffer *b, int value);
bool lbl_buf_printf(ByteBuffer *b, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Copies the model's raster line width into the options for Brother and DYMO
// models; nothing for other protocols or null arguments.
void lbl_job_opts_printer(JobOptions *opts, const PrinterModel *model);

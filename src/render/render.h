// Row rendering: one data row of a table drawn through a template into a
// one-bit label bitmap at the printer's resolution (which is also the check
// that the row can print), an anti-aliased grey preview of the same label,
// and a sentence explaining why a row failed to render.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/bitmap.h"
#include "support/messages.h"

struct Table;
struct Template;

// An 8-bit grey image of a label, owned by the caller.
struct PreviewImage {
    int32_t width;   // pixels
    int32_t height;  // pixels
    uint8_t *pixels; // width * height bytes, row-major; 255 = paper, 0 = full ink
};

// Draws every object of the template with the values of data row `row` into
// a new bitmap of the label's size in dots. st_invalid for a null template or
// out record. On st_ok *out owns the image (lbl_bitmap_free); on any failure
// nothing stays allocated and *out is untouched. A row outside the table reads
// "" in every column.
Status lbl_render_row(const Template *t, const Table *table, int32_t row, Bitmap *out);

// lbl_render_row with an empty table and row 0: fixed texts print, every
// column-bound object reads "".
Status lbl_render_blank(const Template *t, Bitmap *out);

// Renders the row anti-aliased (TrueType text) into a grey image
// `pixel_width` pixels wide. st_invalid for a width <= 0, a null template or
// out record, or a label 0 dots wide; the out record is cleared first.
Status lbl_render_preview(const Template *t, const Table *table, int32_t row, int32_t pixel_width,
                          PreviewImage *out);
// Frees the pixels and zeroes the record; nothing for null.
void lbl_preview_free(PreviewImage *img);

// Writes into buf (NUL-terminated, cut to size) a sentence explaining why
// rendering that row gave `status`: the status text, or better, the first
// object's own reason (a character the font lacks, a refused barcode value, a
// symbol longer than the label). Returns `status` unchanged; writes nothing
// for a null buffer or size 0.
Status lbl_render_explain(const Template *t, const Table *table, int32_t row, Status status,
                          char *buf, size_t size);

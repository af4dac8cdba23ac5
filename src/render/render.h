// Row rendering: one data row of a table drawn through a template into a
// one-bit label bitmap at the printer's resolution (which is also the check
// that the row can print), an anti-aliased grey preview of the same label,
// and a sentence explaining why a row failed to render.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/bitmap.h"
#include "support/messages.h"

struct BarcodePattern;
struct Table;
struct Template;
struct TemplateObject;

// How a text object's value sits in its box, the same for the row renderer
// and the ZPL encoder.
struct TextLayout {
    int32_t px;          // font size the text is drawn at
    int32_t box_width;   // dots; the label's width when the object gives none
    int32_t max_lines;   // line limit (2 when the object gives none)
    int32_t nudge;       // dots a one-line text moves left, so the ink of its last
                         // glyph (struck twice when bold) stays in the box
    int32_t drop;        // dots the text moves down: a smaller size sits in the middle
                         // of the line the object's own size would take (unturned only)
    int32_t shortened;   // 1: cut at the line limit, the last line ends in the ellipsis
    int32_t last_start;  // shortened: byte offset of the last shown line in the value
    int32_t last_length; // shortened: bytes of the value kept on that line
    const char *ellipsis; // shortened: "\u2026" when the font has it, else "..."
};

// Lays out a text object's value. A fit_whole text that is wider than its
// box steps down through the smaller font sizes, no further than 55 % of
// its own, to the largest that holds it on one line; st_range when none
// does. A wrapping text that does not fit its line limit (or one line that
// does not fit its box) is shortened: its last shown line keeps the longest
// run of whole words (or characters, when not even one word fits) that
// leaves room for the ellipsis. st_glyph for a character the font lacks;
// st_invalid for null arguments.
Status lbl_text_layout(const Template *t, const TemplateObject *o, const char *value,
                       TextLayout *out);
// The shown text of a shortened layout: the wrapped lines joined by
// `separator`, the last ending in the ellipsis; the value itself when not
// shortened. NUL-terminated, cut to size.
void lbl_text_shown(const TextLayout *layout, const char *value, const char *separator,
                    char *buf, size_t size);

// Where a barcode sits on the label, the same for the row renderer and the
// ZPL encoder.
struct BarcodeGeometry {
    int32_t rotation;    // 0, 90, 180 or 270 (lbl_rotation_normal)
    int32_t module;      // narrowest bar in dots
    int32_t length;      // symbol length along the bars' row, quiet zones included
    int32_t bar_height;  // dots
    int32_t guard;       // extra length of guard bars (EAN-13, UPC-A)
    int32_t text_px;     // font size of the human-readable line; 0 without one
    int32_t text_height; // dots of that line; 0 without one
    int32_t depth;       // bar height + guard + text height (+ both bearer bars);
                         // a two-dimensional symbol's height
    int32_t x, y;        // top left corner of the (turned) block on the label
    int32_t bearer;      // dots of each ITF-14 bearer bar, above and below the bars
};

// The geometry of an encoded barcode object on a label of label_w x
// label_h dots. st_range for a module below one dot, a symbol (quiet zones
// included) longer than the room from its box's edge to the label's edge
// along its direction, bars shorter than 2 mm, or a block (bars, quiet
// zones and text) that would leave the label. A two-dimensional symbol is
// never turned, has no bar height of its own (its depth is its rows) and
// must also fit its box when the object gives one.
Status lbl_barcode_geometry(const Template *t, const TemplateObject *o, const BarcodePattern *pat,
                            int32_t label_w, int32_t label_h, BarcodeGeometry *out);

// Whether the layout the template was laid out with fits its label: st_ok,
// also for a template that no layout made; else st_range with a sentence in
// why (cut to size) saying what the layout needs, such as "the
// price-barcode layout needs a label at least 25 mm wide; this one is 17
// mm".
Status lbl_template_layout_fit(const Template *t, char *why, size_t why_size);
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

// Draws one text object with the given value, alone, into a new bitmap of
// the label's size in dots, exactly as lbl_render_row draws it. st_invalid
// for null arguments or an object that is not a text; the text's own
// failures (st_glyph, st_range) as lbl_render_row gives them.
Status lbl_render_text(const Template *t, const TemplateObject *o, const char *value, Bitmap *out);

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

// Label templates: the label's size and resolution and up to 24 objects
// (texts, barcodes, rules) laid out in millimetres, the five built-in
// layouts, the mapping of table columns to objects by header synonyms (or by
// the user's choice), and
// the screen geometry helpers of an on-screen preview.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

struct Table;
struct BarcodePattern;

// Kind of a template object (TemplateObject::kind).
enum ObjectKind : int32_t {
    kind_text = 0,
    kind_barcode = 1,
    kind_rule = 2,
};

// Where a text or barcode sits in its box width (TemplateObject::align).
enum Align : int32_t {
    align_left = 0,
    align_center = 1,
    align_right = 2,
};

// What a text too long for its box does (TemplateObject::fit).
enum TextFit : int32_t {
    fit_wrap = 0,  // wraps up to the line limit; a cut ends in an ellipsis
    fit_whole = 1, // one line, at a smaller font size if need be, or refused
};

constexpr int32_t lbl_template_max_objects = 24;
constexpr size_t lbl_object_text_size = 96;

struct TemplateObject {
    int32_t kind;           // ObjectKind
    float x_mm;             // left edge of the box, from the label's left edge
    float y_mm;             // top edge of the box, from the label's top edge
    float width_mm;         // box width; <= 0 means the label's width
    float height_mm;        // box height; barcodes are centred vertically in it when > 0
    float size_mm;          // text height, barcode bar height or rule thickness
    float module_mm;        // barcode: width of the narrowest bar
    float least_module_mm;  // barcode: a symbol too long for its room (a 2-D code: too
                            // large for its box) at module_mm takes the largest
                            // whole-dot module, down to this, at which it fits; 0 keeps
                            // module_mm
    float least_size_mm;    // whole text: when no size down to 55 % of size_mm holds the
                            // line, it may go on down to the font size nearest half of
                            // this; 0 stops at 55 % of size_mm
    int32_t bold;           // text: drawn a second time one dot to the right
    int32_t align;          // Align
    int32_t symbology;      // Symbology (code128 0, ean13 1, upca 2, qr 3, ...)
    int32_t human_readable; // barcode: text under the bars
    int32_t column;         // Table column supplying the value; -1 = use text
    int32_t rotation;       // degrees: 0, 90, 180, 270
    int32_t max_lines;      // text: lines to wrap to; <= 0 means 2
    int32_t fit;            // text: TextFit
    char text[lbl_object_text_size]; // fixed value or "{Name}" placeholder
    int32_t by_value;       // barcode: 1 when each value chooses its symbology
                            // (barcode_symbology_of) while symbology is the
                            // Code 128 the layout is measured with; another
                            // symbology set on the object decides
    int32_t role;           // ObjectRole: what a row must give it
};

// What an object shows (TemplateObject::role): a row whose cell of a price
// or code object's column is empty is refused ("no price", "no barcode").
enum ObjectRole : int32_t {
    role_other = 0,
    role_price = 1,
    role_code = 2,
};

struct Template {
    const char *description; // borrowed, static text
    float width_mm;          // across the print head
    float height_mm;         // along the feed
    float gap_mm;            // gap between labels; 0 = continuous media
    int32_t dpi;             // dots per inch, at least 1
    int32_t object_count;    // 0..24
    TemplateObject objects[lbl_template_max_objects];
    const char *layout;      // id of the layout lbl_template_apply laid out, or null
};

// Millimetres to dots: lroundf(mm * dpi / 25.4) in single precision, halves
// away from zero. Every template length becomes dots through this.
int32_t lbl_mm_dots(float mm, int32_t dpi);

// Clears the whole record, then sets the description, size, gap 0 and the
// resolution (203 when dpi <= 0). Nothing for a null template.
void lbl_template_init(Template *t, const char *description, int32_t dpi, float width_mm,
                       float height_mm);
// Appends an object of the given kind with the defaults (size 3 mm, module
// 0.25 mm, human-readable on, column -1); null when t is null or full.
TemplateObject *lbl_template_add(Template *t, int32_t kind);
// Lays out layout `layout_id` ("price", "price-barcode", "barcode", "name",
// "plain", "qr", "price-qr") for the template's size and dpi, binding columns of `table` (may be
// null) by header synonyms (lbl_column_mapping: exact matches first, then
// loose ones). 0 on success; 1 for null arguments or an unknown id, which
// leaves no objects.
int lbl_template_apply(Template *t, const char *layout_id, const Table *table);

// Column mapping: which table column feeds the name, the price and the
// barcode, and how each was found.
enum ColumnSource : int32_t {
    column_none = 0,     // no column: the object shows its placeholder
    column_exact = 1,    // a synonym, through lbl_table_column
    column_loose = 2,    // a synonym, through the loose header match only
    column_fallback = 3, // a fallback synonym (a description, a SKU, a code)
    column_chosen = 4,   // named by the user, by header text
    column_letter = 5,   // named by the user, by column letter
    column_guess = 6,    // the one header holding a synonym as a whole word ("Unit Price (incl. VAT)")
};

struct ColumnMatch {
    int32_t column; // -1 for none
    int32_t source; // ColumnSource
};

struct ColumnMapping {
    ColumnMatch name, price, barcode;
    int32_t symbology; // from the barcode column's header; code128 without one
    ColumnMatch link;  // a column of links or QR contents (link_synonyms), for the
                       // code of the qr and price-qr layouts
    int32_t by_value;  // 1: the barcode column's header says "barcode" and no
                       // symbology (Barcode, GTIN, Strichcode, 条码, "EAN/UPC"),
                       // so each value chooses its own
};

// The column a user names with an option: a header (lbl_table_column, then
// the loose match, which forgives case, accents, spacing and a currency
// unit), else a column letter A, B, ... Z, AA, ... (either
// case), so a header literally named like a letter wins over the letter.
// -1 when neither fits; *by_letter (optional) tells which reading was taken.
int32_t lbl_table_column_named(const Table *table, const char *text, int32_t *by_letter);
// 0-based column of a letter text ("A" 0, "AA" 26, at most three letters),
// or -1 when text is not such a letter.
int32_t lbl_column_letter_index(const char *text);
// Writes the letter of a 0-based column ("A", "AB").
void lbl_column_letter(int32_t column, char *out, size_t out_size);
// Finds the three columns by the synonym lists: every synonym through
// lbl_table_column first, in list order, then every synonym loosely; the
// fallback synonyms come last in each pass. A column none of these finds is
// guessed from the one header, not feeding another column, that holds a
// (not fallback) synonym as a whole word; the link column likewise, before
// the others. A null table maps nothing.
void lbl_column_mapping(const Table *table, ColumnMapping *map);
// Sets the symbology of map from the header of its barcode column, and
// by_value for a header that is one of the barcode synonyms (before the
// fallbacks) naming no symbology, or that names several.
void lbl_column_mapping_symbology(const Table *table, ColumnMapping *map);
// How well a row of column names suits a layout: 0 when it feeds none of
// the columns the layout reads, 1 when some, 2 when all. choices (optional)
// holds the user's name, price and barcode column texts (header or letter,
// as lbl_table_column_named reads them; null entries for none); a choice
// the row does not hold leaves its column unfed. An unknown layout gives 0.
int lbl_layout_header_fit(const char *layout_id, const Table *header, const char *const choices[3]);
// lbl_template_apply with the columns given instead of found: st_ok, or
// st_invalid for an unknown layout id (the template then has no objects).
Status lbl_template_apply_mapping(Template *t, const char *layout_id, const ColumnMapping *map);
// The label length a layout takes on a continuous roll of this width, in
// mm; 0 for an unknown layout.
float lbl_layout_length(const char *layout_id, float width_mm);
// Whether a laid-out template leaves its layout the room it needs: the qr
// and price-qr layouts need every text box (its lines at its size) on the
// label and a square box for their code of at least 41 modules (a version-4
// QR code with its quiet zones, 62 characters of a link) of 0.25 mm, rounded
// to whole dots. st_range and the sentence saying so (cut to size) when the
// label is too small; st_ok and "" otherwise, for every other layout and
// for null arguments.
Status lbl_layout_refusal(const Template *t, const char *layout_id, char *buf, size_t size);
// Binds each "{Header}" placeholder to the table column of that header.
// 0 when at least one was bound, else 1.
int lbl_template_bind_placeholders(Template *t, const Table *table);
// Index of the first placeholder object at or after `first`, or -1. Copies
// the inner name (between the braces) into `name`, cut to size - 1 bytes.
int lbl_template_unmapped(const Template *t, int first, char *name, size_t name_size);
// A rotation in degrees as drawn: whole quarter turns (truncated toward
// zero) brought into 0, 90, 180 or 270, so that -90 is 270.
int32_t lbl_rotation_normal(int32_t rotation);
// Label width and height in dots; 0 for a null template.
int32_t lbl_template_width_dots(const Template *t);
int32_t lbl_template_height_dots(const Template *t);
// The object's value for a data row: its text, or the row's cell of its
// column ("" out of range). Never null; "" for a null object.
const char *lbl_object_text(const TemplateObject *o, const Table *table, int32_t row);
// Encodes a barcode object's value (barcode_encode_cell in its symbology,
// or barcode_encode_guessed for one whose values choose) and writes into
// *as the object as it draws that value: its symbology the one used, and a
// turned barcode of a guarded symbology its bars shortened as the layouts
// shorten them for the guard bars. The Status and sentence of the encoder.
Status lbl_object_encode(const TemplateObject *o, const char *value, BarcodePattern *out, char *why,
                         size_t why_size, TemplateObject *as);
// Whether the row gives every price and code object a value: st_ok, or
// st_invalid with "no price" or "no barcode" (cut to size) for the first
// bound to a column whose cell is empty or white space.
Status lbl_row_has_values(const Template *t, const Table *table, int32_t row, char *why, size_t why_size);

// On-screen preview geometry.
float lbl_dpi_scale(float dpi);
float lbl_mm_to_px(float mm, float pixels_per_inch);
float lbl_points_per_inch(float pixels_per_inch, float backing_scale);
// Pixels per inch of a screen from its EDID base block, or -1.
float lbl_edid_ppi(const uint8_t *edid, size_t size, int32_t horizontal_pixels);
// Largest and starting content size of a window in a usable screen area.
void lbl_window_fit(int32_t area_width, int32_t area_height, int32_t frame_width,
                    int32_t frame_height, int32_t content_width, int32_t content_height,
                    float scale, int32_t wanted_width, int32_t wanted_height,
                    int32_t *max_width, int32_t *max_height, int32_t *start_width,
                    int32_t *start_height);
// Position and size of a window in a screen area: the saved position when it
// fits wholly, else centred.
void lbl_window_place(int32_t origin_x, int32_t origin_y, int32_t area_width,
                      int32_t area_height, int32_t saved_x, int32_t saved_y,
                      int32_t window_width, int32_t window_height, int32_t has_saved,
                      int32_t *x, int32_t *y, int32_t *width, int32_t *height);

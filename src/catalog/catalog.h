// Built-in catalogues: label sizes, printer models, layouts, protocols,
// symbologies and column header synonyms.
//
// Every row and text here is constant and borrowed by callers. Lookups
// compare ids exactly (case-sensitive) and return the first match.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// Printer command language; what the program knows of each is its row in
// the driver table (printer/driver.h).
enum Protocol : uint32_t {
    proto_zpl = 0,
    proto_tspl = 1,
    proto_brother_ql = 2,
    proto_dymo_lw = 3,
};

// Barcode symbology.
enum Symbology : uint32_t {
    sym_code128 = 0,
    sym_ean13 = 1,
    sym_upca = 2,
    sym_qr = 3,         // QR Code model 2
    sym_datamatrix = 4, // DataMatrix ECC 200
    sym_ean8 = 5,
    sym_upce = 6,
    sym_itf14 = 7,
};

// Which stock a label size belongs to; `tagmint sizes` lists them grouped
// by kind, in this order.
enum SizeKind : int32_t {
    size_kind_tag = 0,        // the price tags and address labels laid out first
    size_kind_roll = 1,       // thermal rolls for Zebra and TSC, in inches
    size_kind_brother_dk = 2, // Brother DK rolls (the printable area)
    size_kind_dymo = 3,       // DYMO LabelWriter labels by part number
    size_kind_custom = 4,     // --size WxH with a unit
};

// Number of symbologies (the enumerators above run 0 .. this - 1).
constexpr uint32_t lbl_sym_count = 8;

// The ids lbl_sym_parse takes, joined by '|', for usage and refusal texts.
const char *lbl_sym_ids();

struct LabelSize {
    const char *id;
    const char *description;  // English; the translation is name_message
    float width_mm;           // across the print head
    float height_mm;          // along the feed; 0 for a continuous roll
    float gap_mm;             // gap between labels on the roll; 0 = continuous
    MessageId name_message;
    SizeKind kind;
    int32_t media_width_mm;   // Brother media bytes of a DK roll: tape width,
    int32_t media_length_mm;  // and label length (0 continuous); else 0, 0
};

struct PrinterModel {
    const char *id;
    const char *description;
    int32_t dpi;
    Protocol protocol;
    float max_width_mm;  // widest label the model takes
    int32_t line_bytes;  // raster line bytes (Brother and DYMO), else 0
};

struct LayoutEntry {
    const char *id;
    MessageId name_message;
};

// Label sizes.
int lbl_sizes_count();
const LabelSize *lbl_size_at(uint32_t index);
const LabelSize *lbl_size_find(const char *id);
// Description in the current language; a record outside the catalogue gives
// its own description; null for null.
const char *lbl_size_name(const LabelSize *size);
// English heading of a size kind in the `sizes` listing; "" for others.
const char *lbl_size_kind_heading(int32_t kind);

// Limits of a label given as --size WxH, and the gap it gets without --gap.
constexpr float lbl_size_min_mm = 10.0f;
constexpr float lbl_size_max_length_mm = 300.0f;
constexpr float lbl_size_default_gap_mm = 3.0f;
// Reads a label size written as WxH with a unit, "62x29mm", "4x6in" or
// "2.25x1.25in" (decimal points, no spaces), into *out: kind custom, gap
// lbl_size_default_gap_mm, no Brother media, and a description such as
// "62 × 29 mm label" written into `description` (which out then borrows).
// Each side must be at least lbl_size_min_mm, and the length at most
// lbl_size_max_length_mm (the printer's widest label is checked later).
// st_ok; st_format when text is not of that form (nothing written, why
// empty); st_range with a one-sentence refusal in why for a size out of
// range.
Status lbl_size_parse(const char *text, LabelSize *out, char *description, size_t description_size,
                   char *why, size_t why_size);

// Printer models.
int lbl_printers_count();
const PrinterModel *lbl_printer_at(uint32_t index);
const PrinterModel *lbl_printer_find(const char *id);
// Refusal sentence for a printer id known not to work (the DYMO 550 series),
// else null.
const char *lbl_printer_refusal(const char *id);

// Layouts.
int lbl_layouts_count();
const char *lbl_layout_id_at(uint32_t index);
// Layout description in the current language; null when index > 4.
const char *lbl_layout_name_at(uint32_t index);

// Symbologies: "Code128", "EAN-13", "UPC-A", "QR", "DataMatrix", "EAN-8",
// "UPC-E", "ITF-14" and "^BC", "^BE", "^BU", "^BQ", "^BX", "^B8", "^B9",
// "^B2"; "?" and "" for other values.
const char *lbl_sym_name(uint32_t symbology);
const char *lbl_sym_zpl_cmd(uint32_t symbology);
// st_ok and *out set for the ids "code128", "ean13", "upca", "qr",
// "datamatrix", "ean8", "upce" and "itf14" (exact, case-sensitive);
// st_invalid and nothing written for any other text or null.
Status lbl_sym_parse(const char *id, Symbology *out);
// The symbology a barcode column's header implies (EAN..., UPC..., UPCA...),
// or -1.
int lbl_sym_for_header(const char *header);
// The same, read more widely for headers that the loose column match or a
// column option found: the header without surrounding spaces first, then
// its words, so "Code EAN", "Barcode (EAN)" and "GTIN-13" give ean13, and
// "Code UPC" and "GTIN-12" give upca. A bare GTIN says neither, -1. Before
// that, the headers of the newer symbologies, compared without case, spaces,
// '-' and '_': EAN-8/EAN8 give ean8, UPC-E upce, ITF-14/GTIN-14 and the
// code of a shipping case (Case GTIN-14, Case GTIN, Outer case code) itf14, and
// QR, QR-Code, URL, Link, Website, Webseite, Lien (also as a word of a
// longer header: "Product URL") give qr.
// A header that names two different symbologies ("EAN/UPC", "GTIN, UPC,
// EAN, or ISBN") names none: lbl_sym_for_header_words gives -1 for it.
int lbl_sym_for_header_words(const char *header);
// Whether the header's words name two different symbologies.
bool lbl_header_names_several_codes(const char *header);

// Column header synonyms, lower case, searched in this order. The last
// entries of the name and barcode lists are fallbacks (a description, a SKU
// or an internal code), from the index given below.
constexpr int name_synonyms_count = 51;
constexpr int price_synonyms_count = 51;
constexpr int barcode_synonyms_count = 68;
constexpr int link_synonyms_count = 12;
constexpr int name_synonyms_fallback = 50;
constexpr int barcode_synonyms_fallback = 62;
extern const char *const name_synonyms[name_synonyms_count];
extern const char *const price_synonyms[price_synonyms_count];
extern const char *const barcode_synonyms[barcode_synonyms_count];
// Headers of a column of links or QR contents, for the code of the qr and
// price-qr layouts.
extern const char *const link_synonyms[link_synonyms_count];
// Words that mark a header as one of links only inside a longer header
// ("Product page"), besides the link synonyms themselves.
constexpr int link_guess_words_count = 5;
extern const char *const link_guess_words[link_guess_words_count];

// Built-in catalogues: label sizes, printer models, layouts, protocols,
// symbologies and column header synonyms.
//
// Every row and text here is constant and borrowed by callers. Lookups
// compare ids exactly (case-sensitive) and return the first match.
#pragma once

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
};

struct LabelSize {
    const char *id;
    const char *description;  // English; the translation is name_message
    float width_mm;           // across the print head
    float height_mm;          // along the feed
    float gap_mm;             // gap between labels on the roll
    MessageId name_message;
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

// Symbologies: "Code128", "EAN-13", "UPC-A" and "^BC", "^BE", "^BU";
// "?" and "" for other values.
const char *lbl_sym_name(uint32_t symbology);
const char *lbl_sym_zpl_cmd(uint32_t symbology);
// st_ok and *out set for the ids "code128", "ean13" and "upca" (exact,
// case-sensitive); st_invalid and nothing written for any other text or null.
Status lbl_sym_parse(const char *id, Symbology *out);
// The symbology a barcode column's header implies (EAN..., UPC..., UPCA...),
// or -1.
int lbl_sym_for_header(const char *header);
// The same, read more widely for headers that the loose column match or a
// column option found: the header without surrounding spaces first, then
// its words, so "Code EAN", "Barcode (EAN)" and "GTIN-13" give ean13, and
// "Code UPC" and "GTIN-12" give upca. A bare GTIN says neither, -1.
int lbl_sym_for_header_words(const char *header);

// Column header synonyms, lower case, searched in this order. The last
// entries of the name and barcode lists are fallbacks (a description, a SKU
// or an internal code), from the index given below.
constexpr int name_synonyms_count = 51;
constexpr int price_synonyms_count = 51;
constexpr int barcode_synonyms_count = 54;
constexpr int name_synonyms_fallback = 50;
constexpr int barcode_synonyms_fallback = 48;
extern const char *const name_synonyms[name_synonyms_count];
extern const char *const price_synonyms[price_synonyms_count];
extern const char *const barcode_synonyms[barcode_synonyms_count];

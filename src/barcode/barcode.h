// Barcode encoders: Code 128 (code sets B and C only), EAN-13 and UPC-A.
//
// One entry point turns a value into a row of modules with its quiet zones,
// guard ranges and human-readable text; another explains a refusal in the
// current language. The ZPL encoder lets the printer draw Code 128 itself and
// takes the field data, with its subset invocation codes, from
// lbl_code128_zpl_data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalog.h"
#include "support/messages.h"

// Module range [first, end) whose bars are guard bars, drawn longer.
struct BarcodeGuard {
    int32_t first;
    int32_t end;
};

constexpr int barcode_max_modules = 512;
constexpr int code128_max_symbols = 191;

// An encoded symbol. Filled by barcode_encode, owned by the caller (usually
// on its stack). A failed encode leaves it all zero.
struct BarcodePattern {
    int32_t module_count;                 // modules in use, both quiet zones included
    uint8_t modules[barcode_max_modules]; // 1 = bar, 0 = space; 0 past module_count
    int32_t quiet_left;                   // quiet modules before the first bar
    int32_t guard_count;                  // valid entries of guards (0 for Code 128)
    BarcodeGuard guards[3];
    int32_t text_length;                  // length of text
    char text[32];                        // human-readable text, NUL-terminated
};

// st_ok and a filled pattern; st_invalid for a null value or pattern (nothing
// touched), a symbology outside 0..2 (pattern zeroed) or a value the
// symbology refuses; st_range for a Code 128 value that needs too many
// symbols or more modules than the pattern holds.
Status barcode_encode(Symbology symbology, const char *value, BarcodePattern *out);

// Encodes into a scratch pattern and returns the same Status as
// barcode_encode. With a buffer of at least one byte it writes "" on success
// or the reason for the refusal, cut to size with snprintf semantics.
Status barcode_message(Symbology symbology, const char *value, char *buf, size_t size);

// The one way a table cell becomes a symbol: the checks a value typed into a
// spreadsheet needs, then barcode_encode. For every symbology a number in
// scientific notation ("4.00638E+12", how a spreadsheet writes a long number
// that has lost its last digits) is refused; for EAN-13 and UPC-A white space
// around the digits is dropped, and for EAN-13 a 12-digit value whose last
// digit is the UPC-A check digit of the first 11 is refused as ambiguous (as
// EAN-13 it would get a check digit of its own and name another product).
// Code 128 values are encoded exactly as written. Refusals are st_invalid
// (also for a null pattern, with no sentence);
// the encoder's statuses pass through. With a buffer of at least one byte it
// writes "" on success or the sentence for the refusal (the barcode_message
// text for the encoder's own refusals).
Status barcode_encode_cell(Symbology symbology, const char *cell, BarcodePattern *out, char *why,
                           size_t why_size);

// ZPL ^BC field data for the value (read with ^FH_): ">;" or ">:" start,
// ">5"/">6" set switches, ">0" for '>', _5E/_5F/_7E for ^ _ ~. The errors of
// the Code 128 encoder; st_range when the text and its NUL do not fit the
// buffer.
Status lbl_code128_zpl_data(const char *value, char *buf, size_t size);

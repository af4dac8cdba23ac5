// Barcode encoders: Code 128 (code sets B and C only), EAN-13 and UPC-A by
// hand; QR Code, DataMatrix, EAN-8, UPC-E and ITF-14 through libzint, whose
// module matrix is copied into the same pattern record.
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
// Side of the largest two-dimensional symbol with its quiet zones: QR Code
// version 40 (177 modules) and four quiet modules each side.
constexpr int barcode_max_matrix = 185;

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
    // Two-dimensional symbols (QR Code, DataMatrix): the matrix's rows, quiet
    // zones included, module_count being its columns and quiet_left the
    // quiet modules on every side; 0 for a row of bars.
    int32_t rows;
    // ITF-14: thickness in modules of the bearer bars above and below the
    // bars (across the whole symbol, quiet zones included); else 0.
    int32_t bearer;
    // Two-dimensional symbols: rows x module_count, row-major, 1 = dark.
    uint8_t matrix[barcode_max_matrix * barcode_max_matrix];
    // Two-dimensional symbols: the Extended Channel Interpretation the
    // symbol declares, 26 (UTF-8) for a value that is not plain ASCII; else 0.
    int32_t eci;
};

// Whether the symbology is two-dimensional (QR Code, DataMatrix).
bool barcode_is_2d(Symbology symbology);

// st_ok and a filled pattern; st_invalid for a null value or pattern (nothing
// touched), an unknown symbology (pattern zeroed) or a value the
// symbology refuses; st_range for a Code 128 value that needs too many
// symbols or more modules than the pattern holds, and for a QR Code or
// DataMatrix value longer than the largest symbol holds. QR Code is model 2
// at error correction M, DataMatrix ECC 200 in a square symbol; both take
// the value's bytes as they are (UTF-8 stays UTF-8), and a value with a byte
// above 0x7F begins with the UTF-8 ECI (26), so that a reader knows them
// for UTF-8 rather than its default character set. EAN-8 (7 or 8 digits),
// UPC-E (number system 0 or 1 and six digits, then the optional check digit)
// and ITF-14 (13 or 14 digits) get their check digit appended or verified,
// never corrected.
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
// EAN-13 it would get a check digit of its own and name another product),
// and so is for UPC-A an 11-digit value that is a whole UPC-A with the
// leading 0 a spreadsheet drops from a number.
// Code 128 values are encoded exactly as written. Refusals are st_invalid
// (also for a null pattern, with no sentence);
// the encoder's statuses pass through. With a buffer of at least one byte it
// writes "" on success or the sentence for the refusal (the barcode_message
// text for the encoder's own refusals).
Status barcode_encode_cell(Symbology symbology, const char *cell, BarcodePattern *out, char *why,
                           size_t why_size);

// The symbology a value of a column whose header names none is printed in:
// the value without the white space around it, when it is all digits, is an
// EAN-13 at 13 digits, a UPC-A at 12, an EAN-8 at 8 and an ITF-14 at 14
// (whatever its check digit); everything else is Code 128.
Symbology barcode_symbology_of(const char *cell);

// barcode_encode_cell in the symbology barcode_symbology_of gives, except
// that digits of one of those lengths whose last digit is not their check
// digit are refused (st_invalid) with a sentence saying which digit it
// should be and that --sym code128 prints the value as written: in a column
// that does not say what it holds, a wrong check digit is a typing mistake
// more often than a code of another kind.
Status barcode_encode_guessed(const char *cell, BarcodePattern *out, char *why, size_t why_size);

// ZPL ^BC field data for the value (read with ^FH_): ">;" or ">:" start,
// ">5"/">6" set switches, ">0" for '>', _5E/_5F/_7E for ^ _ ~. The errors of
// the Code 128 encoder; st_range when the text and its NUL do not fit the
// buffer.
Status lbl_code128_zpl_data(const char *value, char *buf, size_t size);

// The UPC-A number a UPC-E number stands for: 7 or 8 digits (number system 0
// or 1, six digits, optional check digit) into the 11 digits before the
// UPC-A check digit, NUL-terminated in out[12]: st_ok, or st_invalid (out
// untouched) for any other value.
Status upce_expand(const char *upce, char out[12]);

// The longest leading part of value, in whole UTF-8 characters, that the
// two-dimensional symbology encodes in a symbol of at most max_side modules
// a side (quiet zones included): the number of characters, and in *bytes
// (optional) its length. 0 when not even one character fits.
int32_t barcode_2d_fit(Symbology symbology, const char *value, int32_t max_side, int32_t *bytes);

// Characters (UTF-8 code points; a stray byte counts as one) of a value.
int32_t barcode_char_count(const char *value);

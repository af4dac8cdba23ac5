// Reading an .xlsx workbook held in memory into a Table: the first sheet of
// the workbook, whatever its name or visibility, or the sheet the caller
// chooses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/encoding.h"
#include "support/messages.h"

struct Table;

// Reads the workbook bytes into table. st_ok with the table filled;
// st_invalid for a null table or bytes; out_of_memory when the read's own
// state or the table cannot be allocated; st_format for every refusal, with
// the first failure's sentence in the message buffer (optional). On any
// failure the table is left empty.
Status lbl_table_load_xlsx_bytes(Table *table, const uint8_t *bytes, size_t length, char *message,
                                 size_t message_size);

// What a caller may ask of a read beyond the defaults (all zero: the first
// sheet, the first row with a value as the header, numbers as plain text,
// the encoding of delimited text found from its content).
struct ReadOptions {
    const char *sheet;      // a sheet name, else a number from 1; null = first
    int32_t header_row;     // row of the column names, from 1; <= 0 = first with a value
    int32_t decimal_comma;  // number cells written with a decimal comma
    int32_t as_shown;       // number cells as their number format shows them
    const char *encoding = nullptr;  // delimited text: an iconv name; null = from the content
    int32_t skip_hidden_rows = 0;  // leave out the rows the workbook hides (by hand or by a filter)

    // How a row of column names suits the job: 0 when it feeds none of the
    // columns the layout reads, 1 when some, 2 when all. With it, and no
    // header row given, a sheet whose first row feeds no column is read from
    // the first of its top sheet_probe_rows rows that feeds them all; and
    // when the sheet (not chosen by name or number) has no such row, the
    // sheet the workbook opens on is read instead, else the first sheet that
    // has one. Null: the first row with a value of the chosen sheet.
    int (*header_fit)(const Table *header, void *user) = nullptr;
    void *header_fit_user = nullptr;
};

// Which sheet a workbook read took, or how delimited text was decoded, for
// telling the user.
struct SheetInfo {
    int32_t count;          // sheets in the workbook; 0 when nothing was read
    int32_t index;          // the sheet read, from 0
    int32_t active;         // the sheet the workbook opens on, from 0
    int32_t read_hidden;    // the sheet read is hidden
    char name[128];         // the sheet read
    char active_name[128];  // the sheet the workbook opens on
    TextEncoding text;      // how delimited text was read; how = text_read_none for a workbook
    int32_t by_number;      // the sheet was chosen by its number
    int32_t header_row;     // the sheet row read as the header, from 1
    int32_t header_found;   // the header row was found by header_fit, below a title
    int32_t sheet_found;    // the sheet was chosen by header_fit, not the first one
    int32_t hidden_rows;    // data rows with a value the workbook hides
    int32_t hidden_skipped; // of those, rows left out (skip_hidden_rows)
};

// lbl_table_load_xlsx_bytes with options (null for the defaults) and the
// sheet information (optional; cleared first). A sheet name that is not
// there, or a number beyond the sheets, is refused (st_format) listing the
// sheets; so is a header row that is empty.
Status lbl_table_load_xlsx_bytes_ex(Table *table, const uint8_t *bytes, size_t length,
                                    const ReadOptions *options, SheetInfo *info, char *message,
                                    size_t message_size);

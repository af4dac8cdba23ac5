// The in-memory spreadsheet every input file is read into.
//
// A header row of column names and a rectangle of data rows, every cell an
// owned NUL-terminated UTF-8 string (never null; an empty cell is ""). Cells
// are never interpreted here: a price or a barcode stays the text of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/messages.h"

// A data row of delimited text whose values the table cannot hold as the
// file has them: more fields than the header with text in at least one of
// the fields past the header's width, or a value holding a NUL byte (which
// would end the cell's text there).
struct TableLongRow {
    int32_t row;         // data row, from 0
    int32_t fields;      // fields the row had in the file when past the header's width with text, else 0
    int32_t nul_column;  // the first column whose value holds a NUL byte, else -1
};

// What a table's source rows count: lines of delimited text (a record that
// spans lines by a quoted line break is named by its first line), or rows
// of a workbook sheet; none for a table made in memory.
enum TableSource : int32_t {
    table_source_none = 0,
    table_source_lines = 1,
    table_source_sheet = 2,
};

struct Table {
    int32_t columns;       // header cells; every data row has exactly this many
    int32_t rows;          // data rows, the header not counted
    char **header;         // columns strings, left to right
    char **cells;          // rows * columns strings, row-major; null when rows is 0
    int32_t dropped_rows;  // rows removed by the shop-export clean-up
    int32_t long_row_count;   // entries of long_rows
    TableLongRow *long_rows;  // ascending by row; null when no row lost text or held a NUL byte
    // Where each data row is in the file, as the file's own numbering shows
    // it (from 1, the header and any rows above it counted): rows entries,
    // or null when unknown (then source_kind is table_source_none).
    int32_t *source_rows;
    int32_t source_kind;  // a TableSource
};

// Frees every string, the text blocks and both arrays, then zeroes the
// record. Null, an empty record and a second call are harmless. Null
// entries are skipped, so a table that is being built can be freed at any
// point.
void lbl_table_free(Table *table);

// Cell text of data row `row` and column `column` (both from 0); the constant
// "" for a null table or any index outside the table. Borrowed.
const char *lbl_table_cell(const Table *table, int32_t row, int32_t column);

// The name of data row `row` in every sentence that names a row: the number
// --row and --rows take (from 0), then where the file has it, as in
// "row 5 (sheet row 7)" or "row 5 (line 7)" (only "row 5" when the table
// does not know). Written into buf, cut to size; returns buf.
const char *lbl_table_row_name(const Table *table, int32_t row, char *buf, size_t size);

// A sentence about data row `row`: its name (lbl_table_row_name), then the
// reason, as in "row 5 (sheet row 7): quantity "x" is not a number". Every
// message that names a row is made here. Written into buf, cut to size;
// returns buf.
const char *lbl_table_row_say(const Table *table, int32_t row, const char *reason, char *buf, size_t size);

// Size of a buffer that holds any row name.
constexpr size_t lbl_row_name_size = 96;

// Index of the header cell equal to `name`: an exact match anywhere first,
// then one that folds only ASCII A-Z; leftmost wins in each pass. -1 when
// nothing matches, for a null table or name, or a table without columns.
int32_t lbl_table_column(const Table *table, const char *name);

// True when the data row can be trusted to print as the file meant it: false
// for a row of delimited text whose fields past the header's width held text
// (most often a delimiter inside an unquoted value) or whose value held a NUL
// byte, with the reason written
// into why (cut to size, "" for a row that prints). Rows outside the table
// are not refused.
bool lbl_table_row_prints(const Table *table, int32_t row, char *why, size_t why_size);

// True when every cell of the data row is empty or only white space (space,
// tab, CR, LF, VT, FF) and the row lost no text past the header's width. Such
// a row makes no label. False for a row outside the table.
bool lbl_table_row_blank(const Table *table, int32_t row);

// A table of one data row under the header "Name", "Price", "Barcode";
// null values read as "". The record is cleared first.
Status lbl_table_one_row(Table *table, const char *name, const char *price, const char *barcode);

// A table of `rows` data rows under `columns` header texts, copied from
// header (columns strings) and cells (rows * columns strings, row-major);
// null strings read as "". The record is cleared first; on a failure it is
// left empty. st_range for a negative count or no columns.
Status lbl_table_from_cells(Table *table, int32_t columns, int32_t rows, const char *const *header,
                            const char *const *cells);

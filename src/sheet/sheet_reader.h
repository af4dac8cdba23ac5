// Reader of the first sheet of a workbook: turns its cells into the header
// and data rows of a Table, every value the text a person would type on a
// label (numbers without floating-point noise, prices with their format's
// decimals, codes with their leading zeros, dates as YYYY-MM-DD). Formulas
// without a stored result, error values, broken shared-string references
// and merged cells inside the table are refused naming the cell.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/sheet_internal.h"
#include "sheet/table.h"
#include "sheet/workbook.h"
#include "sheet/xml.h"

constexpr int32_t sheet_max_columns = 256;
constexpr int32_t sheet_max_rows = 100000;
constexpr int64_t sheet_max_cells = 2000000;
constexpr size_t sheet_max_cell_text = 1048576;  // NUL included
constexpr uint64_t sheet_max_text = 268435456;   // 256 MiB of values
constexpr size_t sheet_max_merges = 100000;
constexpr int32_t sheet_probe_rows = 20;  // rows a header is looked for in

struct MergedRange {
    int32_t first_row, first_column, last_row, last_column;  // 0-based
};

// What the t attribute of a cell asks for; every type not named here reads
// as a number (cell_other), like "n", but only "n" counts as numeric for a
// formula whose value is empty.
enum CellKind : uint8_t {
    cell_numeric,    // "n" or no t
    cell_other,      // any type not listed
    cell_boolean,    // "b"
    cell_date_text,  // "d"
    cell_error,      // "e"
    cell_shared,     // "s"
    cell_string,     // "str"
    cell_inline,     // "inlineStr"
};

struct SheetState {
    MessageSink *sink;
    const WorkbookState *workbook;
    bool inside_sheet_data, inside_c, inside_v, inside_f, inside_is, inside_t, inside_rph;
    int32_t current_row;  // -1 before the first row element
    int32_t next_column;
    int32_t cell_row, cell_column;
    char cell_type[12];  // the t attribute cut to 11 bytes; "n" when absent
    uint8_t cell_kind;   // CellKind of cell_type, taken when the cell opens
    int64_t cell_style;
    bool has_value, has_formula;
    char *cell_text;  // grows from 256 bytes, at most sheet_max_cell_text
    size_t cell_length, cell_capacity;
    bool header_found;
    int32_t header_row;
    char *header[sheet_max_columns];  // owned; null for an empty slot
    bool width_fixed;
    int32_t width;
    char **grid;  // data_rows * width entries, row-major; null for empty
    TableText text;  // the strings of the grid's entries
    size_t grid_capacity;
    size_t grid_filled;  // grid entries holding a value
    int32_t dimension_rows;  // rows the sheet's <dimension> claims (last row, 1-based); 0 when absent
    int32_t data_rows;
    MergedRange *merges;
    size_t merge_count, merge_capacity;
    uint64_t text_total;
    int32_t wanted_header_row;  // 0-based row of the header; -1: the first row with a value
    bool decimal_comma;         // number cells with a decimal comma
    bool as_shown;              // number cells as their format shows them

    // Rows the sheet marks hidden (<row hidden="1">: hidden by hand or by a
    // filter), 0-based and ascending as the rows come.
    int32_t *hidden_rows;
    size_t hidden_count, hidden_capacity;
    bool skip_hidden;        // leave the hidden data rows out of the table
    int32_t hidden_data_rows;  // set by finish_sheet: hidden data rows that hold a value
    int32_t hidden_skipped;    // set by finish_sheet: of those, rows left out

    // A look at the top of the sheet instead of a read: the values of the
    // first probe_rows rows at every column, no header chosen, no merged
    // cell refused; the read stops after those rows (probe_stopped).
    int32_t probe_rows;  // 0 for a read; at most sheet_probe_rows
    bool probe_stopped;
    int32_t probe_width;  // columns up to the last one holding a value
    char **probe;         // probe_rows * sheet_max_columns owned strings; null for empty
};

// Clears the state and ties it to the read's sink and workbook.
void sheet_state_init(SheetState *state, MessageSink *sink, const WorkbookState *workbook);
// Frees everything the state still owns and clears it.
void sheet_state_free(SheetState *state);

// Handler triple with a SheetState as user data.
extern const XmlHandlers sheet_handlers;

// Last step of the read: checks the merged ranges and moves the values into
// the table, leaving out the hidden rows when asked. st_ok, st_format with a
// message, or out_of_memory. A probe (probe_rows > 0) fills no table: its
// values stay in the state.
Status finish_sheet(SheetState *state, Table *table);

// Reads a cell reference (1 to 3 letters, 1 to 8 digits, column up to XFD,
// row up to 1,048,576) into 0-based row and column. Returns a pointer just
// past the digits, or null when it is unreadable.
const char *parse_cell_reference(const char *text, int32_t *row, int32_t *column);
// Writes the name of a cell ("B7") from its 0-based row and column.
void cell_name(char *out, size_t size, int32_t row, int32_t column);
// Text of a numeric cell value under a number format class and date system
// (the rules of general numbers, dates, times, fixed decimals and zero
// padding). Writes into out (NUL-terminated, cut to out_size) and returns
// its length; 0 for an empty result. 512 bytes hold every result of a value
// shorter than 64 bytes; longer values come back as they are.
size_t format_number(const char *value, size_t value_length, NumberFormatClass cls, bool date1904, char *out,
                     size_t out_size);
// Text of a numeric cell value as a spreadsheet shows it under a number
// format code: sections for positive, negative and zero values, literal
// text and currency symbols, digit grouping, scaling and percent, with a
// decimal comma (and a point grouping thousands) when asked. Returns the
// length, or -1 for what it does not show (dates, times, fractions,
// exponents, conditions, a value that is no number), which the caller
// writes as plain text instead.
long format_number_as_shown(const char *value, size_t value_length, const char *code, bool decimal_comma,
                            char *out, size_t out_size);

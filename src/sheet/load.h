// Turning a path into a Table: the reader is chosen from the file name and
// the first bytes, common wrong files are refused with one plain sentence,
// and a shop's product export is reshaped into one row per variant.
#pragma once

#include <cstddef>

#include "sheet/table.h"
#include "sheet/xlsx.h"
#include "support/messages.h"

// Loads a .csv/.tsv/.txt or .xlsx file (at most 64 MiB). The caller passes an
// empty table; it is filled on st_ok and empty on every failure. Statuses:
// st_invalid (null argument), st_format (refused file, the message says
// why), st_busy (file locked by another program), st_io, out_of_memory.
// The message buffer is optional; its first byte is cleared on entry.
Status lbl_table_load_file(Table *table, const char *path, char *message, size_t message_size);

// lbl_table_load_file with read options (null for the defaults) and, for a
// workbook, which sheet was read (info optional; count 0 for delimited
// text). A workbook takes every option; delimited text takes the header
// row, counted in records as a spreadsheet numbers its rows, and refuses a
// sheet; its text is never reformatted.
Status lbl_table_load_file_ex(Table *table, const char *path, const ReadOptions *options, SheetInfo *info,
                              char *message, size_t message_size);

// lbl_table_load_file for a file already in memory (an upload): `name` is
// the file's name, used only for the refusals by extension and in no file
// operation. The same limits and sentences as for a path: at most 64 MiB,
// refused types by name, workbooks by their signature.
Status lbl_table_load_bytes(Table *table, const char *name, const uint8_t *bytes, size_t length,
                            char *message, size_t message_size);

// lbl_table_load_bytes with read options (null for the defaults) and, for a
// workbook, which sheet was read (info optional), as lbl_table_load_file_ex.
Status lbl_table_load_bytes_ex(Table *table, const char *name, const uint8_t *bytes, size_t length,
                               const ReadOptions *options, SheetInfo *info, char *message, size_t message_size);

// The most bytes a file (or an upload) may have: 64 MiB.
size_t lbl_table_file_limit();

// Reshapes a shop product export (columns Handle, Title and Variant Price)
// in place: image-only rows are dropped and counted in dropped_rows, and
// every variant row gets its product's title with its option values, as in
// "Shirt - Red / Large". Any other table is left untouched. Never fails: a
// title that cannot be built stays as it was.
void lbl_table_shopify_rows(Table *table);

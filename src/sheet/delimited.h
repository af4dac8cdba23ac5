// Delimited text (.csv, .tsv, .txt) into a Table.
//
// The extension plays no part: the text encoding (sheet/encoding.h: UTF-8,
// UTF-16 with a byte-order mark, else GB18030 or Windows-1252), unless the
// caller names it, and the delimiter (comma, tab or semicolon) come from the
// content. Every
// operation takes an optional message buffer; when it is present with a
// non-zero size its first byte is cleared on entry and a refusal writes one
// sentence into it. The caller passes an empty Table; on failure it is left
// empty.
#pragma once

#include <cstddef>

#include "sheet/encoding.h"
#include "sheet/table.h"
#include "sheet/xlsx.h"
#include "support/messages.h"

// Reads the file whole (through lbl_fopen) and loads it as delimited text.
Status lbl_table_load_csv(Table *table, const char *path, char *message, size_t message_size);

// Encoding step (found from the content), then parse_csv.
Status lbl_table_load_csv_string(Table *table, const char *bytes, size_t length, char *message,
                                 size_t message_size);

// lbl_table_load_csv_string with options (null for the defaults): the
// encoding named in options->encoding, and the text read from the record
// options->header_row on (from 1; a spreadsheet's row number, counting
// records, not lines). `read` (optional) says how the text was decoded.
// st_format with a sentence for an unknown encoding, bytes that are not
// text of the encoding, or a header row the text does not have.
Status lbl_table_load_csv_string_ex(Table *table, const char *bytes, size_t length, const ReadOptions *options,
                                    TextEncoding *read, char *message, size_t message_size);


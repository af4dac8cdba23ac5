// Delimited text (.csv, .tsv, .txt) into a Table.
//
// The extension plays no part: the text encoding (UTF-8, else Windows-1252)
// and the delimiter (comma, tab or semicolon) come from the content. Every
// operation takes an optional message buffer; when it is present with a
// non-zero size its first byte is cleared on entry and a refusal writes one
// sentence into it. The caller passes an empty Table; on failure it is left
// empty.
#pragma once

#include <cstddef>

#include "sheet/table.h"
#include "support/messages.h"

// Reads the file whole (through lbl_fopen) and loads it as delimited text.
Status lbl_table_load_csv(Table *table, const char *path, char *message, size_t message_size);

// Encoding step (UTF-8 kept, anything else converted from Windows-1252),
// then parse_csv.
Status lbl_table_load_csv_string(Table *table, const char *bytes, size_t length, char *message,
                                 size_t message_size);


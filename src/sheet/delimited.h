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

// Largest input file, in bytes (64 MiB).
constexpr long lbl_input_file_limit = 67108864;

// Reads the file whole (through lbl_fopen) and loads it as delimited text.
Status lbl_table_load_csv(Table *table, const char *path, char *message, size_t message_size);

// Reading a file whole: open through lbl_fopen ("rb"), seek to the end,
// take the position as the size (at most lbl_input_file_limit), read up to
// that many bytes into a new heap buffer with a NUL after the bytes actually
// read. A short read is not an error. The caller frees *bytes on read_ok.
enum ReadWhole {
    read_ok,
    read_cannot_open,
    read_cannot_seek,   // seeking to the end or back to the start failed
    read_bad_size,      // the position query failed
    read_too_large,     // above lbl_input_file_limit
    read_no_memory,
};
ReadWhole read_whole_file(const char *path, char **bytes, size_t *length);

// Encoding step (UTF-8 kept, anything else converted from Windows-1252),
// then parse_csv.
Status lbl_table_load_csv_string(Table *table, const char *bytes, size_t length, char *message,
                                 size_t message_size);

// Splits UTF-8 text into rows and fields and builds the table.
Status parse_csv(Table *table, const char *bytes, size_t length, char *message, size_t message_size);

// True when the bytes are strict UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool utf8_valid(const char *bytes, size_t length);

// Converts Windows-1252 bytes to UTF-8 into a new heap buffer of at most
// 3 * length + 1 bytes, NUL-terminated; the five undefined bytes become
// U+FFFD. Null when memory runs out.
char *cp1252_to_utf8(const char *bytes, size_t length, size_t *out_length);

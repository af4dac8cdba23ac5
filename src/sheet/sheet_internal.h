// The sheet readers' shared insides: the input limit, the old-Excel
// signature, reading a file whole, the steps of the delimited-text reader
// and the Table building helpers. Used within src/sheet and by the tests;
// other folders go through the public headers (table.h, load.h,
// delimited.h, xlsx.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sheet/encoding.h"
#include "sheet/table.h"
#include "support/messages.h"

// Largest input file, in bytes, and the same in MiB for the refusal.
constexpr long input_file_limit = 67108864;
constexpr int input_file_limit_mib = static_cast<int>(input_file_limit >> 20);

// First eight bytes of a compound document: an old-Excel .xls, or a
// password-protected workbook, which Excel stores the same way.
constexpr uint8_t ole2_signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Reading a file whole: open through lbl_fopen ("rb"), seek to the end,
// take the position as the size (at most input_file_limit), read up to
// that many bytes into a new heap buffer with a NUL after the bytes actually
// read. A short read is not an error. The caller frees *bytes on read_ok.
enum ReadWhole {
    read_ok,
    read_cannot_open,
    read_cannot_seek,   // seeking to the end or back to the start failed
    read_bad_size,      // the position query failed
    read_too_large,     // above input_file_limit
    read_no_memory,
};
ReadWhole read_whole_file(const char *path, char **bytes, size_t *length);

// Splits UTF-8 text into rows and fields and builds the table; the text's
// first byte is on line first_line of its file (the data rows' source lines
// count from there).
Status parse_csv(Table *table, const char *bytes, size_t length, int64_t first_line, char *message,
                 size_t message_size);

// True when the bytes are strict UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool utf8_valid(const char *bytes, size_t length);
// Bytes from the start that are strict UTF-8 (length when all are): the
// offset of the first sequence that is not.
size_t utf8_valid_length(const char *bytes, size_t length);

// Converts Windows-1252 bytes to UTF-8 into a new heap buffer of at most
// 3 * length + 1 bytes, NUL-terminated; the five undefined bytes become
// U+FFFD. Null when memory runs out.
char *cp1252_to_utf8(const char *bytes, size_t length, size_t *out_length);

// Line breaks in the bytes: LF, CR LF and a CR alone each end one line.
// A CR that is the last byte counts as a break.
int64_t count_line_breaks(const char *bytes, size_t length);
// The encoding step of delimited text (encoding.cpp).
//
// Decodes delimited text to UTF-8. `name` null: found from the content;
// otherwise the named encoding (a byte-order mark of that encoding is
// dropped). On st_ok *out is a new heap buffer of *out_length bytes and a
// NUL, or null when the bytes are UTF-8 already and are to be read as they
// are (a UTF-8 byte-order mark included); *encoding says how the text was
// read. st_format, with a sentence, for an unknown name or bytes that are
// not text of the named encoding (or of the one its byte-order mark
// names); out_of_memory.
Status text_decode(const char *bytes, size_t length, const char *name, TextEncoding *encoding, char **out,
                   size_t *out_length, char *message, size_t message_size);

// True when the records of the text (for a header row below the first)
// are counted in the decoded text: UTF-16 found by its byte-order mark, and
// every named encoding but UTF-8 and Windows-1252 (UTF-16, or ISO-2022,
// whose bytes may look like line breaks, quotes or delimiters). Text read as
// UTF-8, Windows-1252 or GB18030 without a name is counted in its bytes, and
// only the text from the header row on is looked at to find its encoding.
bool text_records_after_decoding(const char *bytes, size_t length, const char *name);

// True when bytes that are not UTF-8 read as Chinese in GB18030: every byte
// sequence is well formed in GB18030, and either a cell of the first line
// is two or more Chinese characters (as column names such as 名称, 价格 and
// 条码 are) or at least two characters take two bytes and four in five of
// those lie in the GB2312 set of common characters and punctuation. Text in
// Windows-1252 seldom passes: an accented letter followed by a space, a
// digit or punctuation is no GB18030 sequence, and one followed by a letter
// falls outside GB2312.
bool text_reads_as_chinese(const char *bytes, size_t length);

// Offset of the first byte of record `record` (from 0) of delimited text:
// records end at line breaks outside double-quoted fields. -1 when the text
// has fewer records.
long delimited_record_offset(const char *bytes, size_t length, int32_t record);

// Building helpers for the readers.
//
// table_init clears the record and allocates a header of `columns` and a
// cell array of rows * columns entries, all null (no cell array when rows is
// 0). Readers then move their strings into the slots and call
// table_fill_empty, which puts an owned "" into every slot still null.
// Both give out_of_memory on a failed allocation (st_range for negative or
// overflowing sizes) after freeing everything, leaving the empty table.
//
// The header array always comes from table_init: the table's text blocks
// (below) are recorded with it, so it is never replaced by another array.
// The cell array may be replaced by any malloc'ed array of rows * columns
// entries.
Status table_init(Table *table, int32_t columns, int32_t rows);
Status table_fill_empty(Table *table);

// Text blocks. A reader copies its cell strings into a few large blocks
// instead of allocating each one, then hands the blocks to the table, which
// frees them in lbl_table_free. A slot may hold either kind of string: one
// inside the table's blocks, or one malloc'ed by itself (freed on its own).
struct TableTextBlock;
struct TableText {
    TableTextBlock *newest;  // chained to the older blocks; null before the first string
    char *next;              // free room of the newest block: [next, end)
    char *end;
};

// Out-of-line part of table_text_room: starts a new block.
char *table_text_grow(TableText *text, size_t n);

// Room for n bytes and a terminating NUL in the blocks, which the caller
// fills (the NUL included); null when memory runs out. The room stays where
// it is until the blocks are freed.
inline char *table_text_room(TableText *text, size_t n) {
    if (static_cast<size_t>(text->end - text->next) <= n) return table_text_grow(text, n);
    char *p = text->next;
    text->next += n + 1;
    return p;
}

// A NUL-terminated copy of n bytes of s in the blocks; null when memory runs out.
char *table_text_copy(TableText *text, const char *s, size_t n);

// Frees every block and clears the record.
void table_text_free(TableText *text);

// Moves the blocks into the table (whose header came from table_init)
// and clears the record; a table without columns holds no strings, so the
// blocks are freed instead.
void table_take_text(Table *table, TableText *text);

// Frees one string taken out of a slot of the table: a string inside the
// table's blocks stays until lbl_table_free, any other is freed now.
void table_free_text(const Table *table, char *s);

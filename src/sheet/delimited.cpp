// Delimited text (.csv, .tsv, .txt) into a Table: the encoding (see
// encoding.cpp; decoded to UTF-8) and the delimiter are read from the
// content, quoted fields follow the usual CSV rules, and short rows are
// padded to the header's width within a cell limit so a small file cannot
// ask for a huge table.
#include "sheet/delimited.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/encoding.h"
#include "sheet/sheet_internal.h"
#include "sheet/xml.h"
#include "support/platform.h"

namespace {


// Data cells a delimited text may turn into. Short rows are padded up to
// the header's width, so a wide header over many short lines would ask for
// rows x columns cells from a few kilobytes of text. A table may always hold
// as many cells as a workbook sheet (2,000,000), and beyond that no more
// cells than its text has bytes: a text that needs no padding never comes
// near this, as every further cell takes at least one byte of delimiter or
// line break.
constexpr size_t csv_cells_always = 2000000;

size_t cell_limit(size_t length) { return length + 1 > csv_cells_always ? length + 1 : csv_cells_always; }

// Growable list of strings held in the splitter's text blocks.
struct StringList {
    char **items = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};

Status list_grow(StringList *list, size_t first_capacity) {
    size_t cap = list->capacity ? list->capacity * 2 : first_capacity;
    void *p = std::realloc(list->items, cap * sizeof(char *));
    if (!p) return out_of_memory;
    list->items = static_cast<char **>(p);
    list->capacity = cap;
    lbl_prefer_huge_pages(p, cap * sizeof(char *));
    return st_ok;
}

inline Status list_push(StringList *list, char *s, size_t first_capacity) {
    if (list->count == list->capacity && list_grow(list, first_capacity) != st_ok) return out_of_memory;
    list->items[list->count++] = s;
    return st_ok;
}

void list_free(StringList *list) {
    std::free(list->items);
    *list = StringList{};
}

// Delimiter of the first line: the one of comma, tab and semicolon seen most
// often outside double quotes; ties go to comma, then tab.
char detect_delimiter(const unsigned char *p, size_t n) {
    size_t commas = 0, tabs = 0, semis = 0;
    bool quoted = false;
    for (size_t i = 0; i < n && p[i] != '\n'; i++) {
        unsigned char c = p[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            commas += c == ',';
            tabs += c == '\t';
            semis += c == ';';
        }
    }
    if (semis > commas && semis > tabs) return ';';
    if (tabs > commas) return '\t';
    return ',';
}

enum class Outcome { ok, out_of_memory, too_many_cells };

struct Splitter {
    const unsigned char *p;
    size_t n;
    size_t pos;
    unsigned char delim;
    bool stop[256];  // bytes that end an unquoted field
    TableText text;  // every field's string; handed to the table at the end

    char *empty_string() { return table_text_copy(&text, "", 0); }

    StringList row;     // fields of the row being read
    StringList header;  // the first row, once complete
    bool have_header = false;
    StringList cells;  // data rows, padded or cut to the header's width
    size_t data_rows = 0;
    bool last_row_blank = false;  // the last row read was one empty field
    bool has_nul = false;         // the text holds a NUL byte somewhere
    size_t nul_column = SIZE_MAX; // the first field of the current row holding one
    size_t max_cells = 0;
    // Data rows whose fields past the header's width held text; only rows
    // longer than the header are looked at, so a file that fits its header
    // never touches this.
    TableLongRow *long_rows = nullptr;
    size_t long_count = 0;
    size_t long_capacity = 0;

    // The file line each data row starts on (from 1): a record's first
    // line, line breaks inside quoted values counted as the file has them.
    int32_t *lines = nullptr;
    size_t lines_count = 0;
    size_t lines_capacity = 0;
    size_t record_start = 0;  // where the record being read began
    size_t counted_to = 0;    // line breaks before this offset are in line_at
    int64_t line_at = 1;      // the line of offset counted_to
    int64_t first_line = 1;   // the line of the text's first byte

    bool note_line() {
        if (lines_count == lines_capacity) {
            const size_t cap = lines_capacity ? lines_capacity * 2 : 1024;
            void *grown = std::realloc(lines, cap * sizeof *lines);
            if (!grown) return false;
            lines = static_cast<int32_t *>(grown);
            lines_capacity = cap;
        }
        line_at += count_line_breaks(reinterpret_cast<const char *>(p + counted_to), record_start - counted_to);
        counted_to = record_start;
        const int64_t line = line_at + first_line - 1;
        lines[lines_count++] = line < INT32_MAX ? static_cast<int32_t>(line) : INT32_MAX;
        return true;
    }

    bool is_blank(unsigned char c) const { return (c == ' ' || c == '\t') && c != delim; }

    // Quoted field starting at the opening quote.
    char *quoted_field() {
        size_t start = ++pos;
        size_t end = n;  // closing quote, or the end of text when never closed
        size_t doubled = 0;
        for (size_t i = start; i < n;) {
            const void *q = std::memchr(p + i, '"', n - i);
            if (!q) break;
            size_t at = static_cast<size_t>(static_cast<const unsigned char *>(q) - p);
            if (at + 1 < n && p[at + 1] == '"') {
                doubled++;
                i = at + 2;
                continue;
            }
            end = at;
            break;
        }
        size_t value_len = end - start - doubled;
        size_t tail_from = end < n ? end + 1 : n;
        // Blanks after the closing quote are dropped when the field ends
        // there. Anything else before the next delimiter or line break is
        // malformed; it is kept as text after the quoted value rather than
        // lost.
        size_t after = tail_from;
        while (after < n && is_blank(p[after])) after++;
        size_t tail_end = after;
        if (after < n && !stop[p[after]]) {
            while (tail_end < n && !stop[p[tail_end]]) tail_end++;
        } else {
            tail_from = tail_end = after;
        }
        size_t tail_len = tail_end - tail_from;
        char *s = table_text_room(&text, value_len + tail_len);
        if (!s) return nullptr;
        char *o = s;
        if (doubled == 0) {
            std::memcpy(o, p + start, end - start);
            o += end - start;
        } else {
            for (size_t i = start; i < end; i++) {
                *o++ = static_cast<char>(p[i]);
                if (p[i] == '"') i++;  // the second quote of a pair
            }
        }
        std::memcpy(o, p + tail_from, tail_len);
        o[tail_len] = '\0';
        pos = tail_end;
        return s;
    }

    char *unquoted_field() {
        size_t start = pos;
        while (pos < n && !stop[p[pos]]) pos++;
        return table_text_copy(&text, reinterpret_cast<const char *>(p + start), pos - start);
    }

    // True when a field of the current row from `from` on holds more than
    // white space.
    bool surplus_holds_text(size_t from) const {
        for (size_t i = from; i < row.count; i++) {
            for (const char *c = row.items[i]; *c; c++) {
                const unsigned char b = static_cast<unsigned char>(*c);
                if (b != ' ' && (b < '\t' || b > '\r')) return true;
            }
        }
        return false;
    }

    // Records the current row (data row data_rows) as a long row (fields
    // past the header's width held text) or one with a NUL byte in the
    // value of column nul (-1 for none).
    bool note_long_row(bool long_row, int32_t nul) {
        if (long_count == long_capacity) {
            const size_t cap = long_capacity ? long_capacity * 2 : 8;
            void *grown = std::realloc(long_rows, cap * sizeof *long_rows);
            if (!grown) return false;
            long_rows = static_cast<TableLongRow *>(grown);
            long_capacity = cap;
        }
        const size_t fields = row.count < INT32_MAX ? row.count : INT32_MAX;
        long_rows[long_count++] =
            TableLongRow{static_cast<int32_t>(data_rows), long_row ? static_cast<int32_t>(fields) : 0, nul};
        return true;
    }

    Outcome end_row() {
        const size_t nul = nul_column;
        nul_column = SIZE_MAX;
        if (!have_header) {
            header = row;
            row = StringList{};
            have_header = true;
            return Outcome::ok;
        }
        size_t columns = header.count;
        if (data_rows + 1 > max_cells / columns) return Outcome::too_many_cells;
        if (!note_line()) return Outcome::out_of_memory;
        last_row_blank = row.count == 1 && row.items[0][0] == '\0' && nul == SIZE_MAX;
        size_t keep = row.count < columns ? row.count : columns;
        for (size_t i = 0; i < keep; i++) {
            if (list_push(&cells, row.items[i], 64) != st_ok) return Outcome::out_of_memory;
        }
        // Fields past the header's width stay unused in the text blocks; a
        // NUL byte in one of them is text there.
        const bool long_row = row.count > columns && (surplus_holds_text(columns) || (nul != SIZE_MAX && nul >= columns));
        const int32_t nul_kept = nul < columns ? static_cast<int32_t>(nul) : -1;
        if ((long_row || nul_kept >= 0) && !note_long_row(long_row, nul_kept)) return Outcome::out_of_memory;
        row.count = 0;
        for (size_t i = keep; i < columns; i++) {
            char *e = empty_string();
            if (!e || list_push(&cells, e, 64) != st_ok) return Outcome::out_of_memory;
        }
        data_rows++;
        return Outcome::ok;
    }

    Outcome split() {
        record_start = counted_to = pos;
        for (;;) {
            const size_t from = pos;
            char *field = (pos < n && p[pos] == '"') ? quoted_field() : unquoted_field();
            if (has_nul && nul_column == SIZE_MAX && std::memchr(p + from, 0, pos - from)) nul_column = row.count;
            if (!field || list_push(&row, field, 64) != st_ok) return Outcome::out_of_memory;
            if (pos >= n) return end_row();
            unsigned char c = p[pos];
            if (c == delim) {
                pos++;
                if (pos == n) {
                    char *e = empty_string();
                    if (!e || list_push(&row, e, 64) != st_ok) return Outcome::out_of_memory;
                    return end_row();
                }
                continue;
            }
            // A line break: LF, CR, or CR LF.
            pos += (c == '\r' && pos + 1 < n && p[pos + 1] == '\n') ? 2 : 1;
            Outcome o = end_row();
            if (o != Outcome::ok || pos >= n) return o;
            record_start = pos;
        }
    }

    void release() {
        list_free(&row);
        list_free(&header);
        list_free(&cells);
        table_text_free(&text);
        std::free(long_rows);
        long_rows = nullptr;
        long_count = long_capacity = 0;
        std::free(lines);
        lines = nullptr;
        lines_count = lines_capacity = 0;
    }
};

// The Windows-1252 characters of bytes 0x80-0x9F; the five bytes the code
// page leaves undefined read as U+FFFD.
const uint16_t cp1252_high[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

int64_t count_line_breaks(const char *bytes, size_t length) {
    int64_t breaks = 0;
    const char *p = bytes;
    const char *end = bytes + length;
    while (p < end) {
        const void *lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (!lf) break;
        ++breaks;
        p = static_cast<const char *>(lf) + 1;
    }
    // A CR counts alone when no LF follows it (a CR LF was counted above).
    for (p = bytes; p < end;) {
        const void *cr = std::memchr(p, '\r', static_cast<size_t>(end - p));
        if (!cr) break;
        p = static_cast<const char *>(cr) + 1;
        if (p == end || *p != '\n') ++breaks;
    }
    return breaks;
}

size_t utf8_valid_length(const char *bytes, size_t length) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    size_t i = 0;
    while (i < length) {
        // Plain ASCII runs, eight bytes at a time.
        while (i + 8 <= length) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= length) break;
        unsigned char c = p[i];
        if (c < 0x80) {
            i++;
            continue;
        }
        size_t extra;
        uint32_t cp, min;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, cp = c & 0x1Fu, min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, cp = c & 0x0Fu, min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, cp = c & 0x07u, min = 0x10000;
        } else {
            return i;
        }
        if (length - i <= extra) return i;
        for (size_t k = 1; k <= extra; k++) {
            unsigned char d = p[i + k];
            if ((d & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
        i += extra + 1;
    }
    return length;
}

bool utf8_valid(const char *bytes, size_t length) { return utf8_valid_length(bytes, length) == length; }

char *cp1252_to_utf8(const char *bytes, size_t length, size_t *out_length) {
    if (length > (SIZE_MAX - 1) / 3) return nullptr;
    unsigned char *out = static_cast<unsigned char *>(std::malloc(3 * length + 1));
    if (!out) return nullptr;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    unsigned char *o = out;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = c;
            continue;
        }
        uint32_t cp = c < 0xA0 ? cp1252_high[c - 0x80] : c;
        if (cp < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
    }
    *o = '\0';
    if (out_length) *out_length = static_cast<size_t>(o - out);
    return reinterpret_cast<char *>(out);
}

Status parse_csv(Table *table, const char *bytes, size_t length, int64_t first_line, char *message,
                 size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (!table || !bytes) return st_invalid;
    std::memset(table, 0, sizeof *table);

    Splitter sp;
    sp.text = TableText{};
    sp.p = reinterpret_cast<const unsigned char *>(bytes);
    sp.n = length;
    sp.pos = 0;
    sp.max_cells = cell_limit(length);
    sp.first_line = first_line;
    if (length >= 3 && sp.p[0] == 0xEF && sp.p[1] == 0xBB && sp.p[2] == 0xBF) sp.pos = 3;
    sp.delim = static_cast<unsigned char>(detect_delimiter(sp.p + sp.pos, length - sp.pos));
    std::memset(sp.stop, 0, sizeof sp.stop);
    sp.stop[0x0A] = sp.stop[0x0D] = sp.stop[sp.delim] = true;
    sp.has_nul = std::memchr(sp.p, 0, length) != nullptr;

    Outcome o = sp.split();
    if (o == Outcome::out_of_memory) {
        sp.release();
        return out_of_memory;
    }
    if (o == Outcome::too_many_cells) {
        sp.release();
        message_sink_say(&sink, msg_xlsx_cells, static_cast<int>(sp.max_cells < INT32_MAX ? sp.max_cells : INT32_MAX));
        return st_format;
    }
    if (!sp.have_header) {
        sp.release();
        message_sink_say(&sink, msg_no_rows);
        return st_format;
    }
    if (sp.header.count == 0) {
        sp.release();
        message_sink_say(&sink, msg_no_header_columns);
        return st_format;
    }
    if (sp.header.count > INT32_MAX) {
        sp.release();
        message_sink_say(&sink, msg_xlsx_cells, static_cast<int>(sp.max_cells < INT32_MAX ? sp.max_cells : INT32_MAX));
        return st_format;
    }
    // A blank last line (a text ending in two line breaks) is not a row.
    if (sp.data_rows > 0 && sp.last_row_blank) {
        sp.cells.count -= sp.header.count;
        sp.data_rows--;
        sp.lines_count--;
    }
    if (table_init(table, static_cast<int32_t>(sp.header.count), 0) != st_ok) {
        sp.release();
        return out_of_memory;
    }
    std::memcpy(table->header, sp.header.items, sp.header.count * sizeof(char *));
    list_free(&sp.header);
    table_take_text(table, &sp.text);
    table->rows = static_cast<int32_t>(sp.data_rows);
    if (sp.long_count > 0) {
        table->long_rows = sp.long_rows;
        table->long_row_count = static_cast<int32_t>(sp.long_count);
    } else {
        std::free(sp.long_rows);
    }
    if (sp.data_rows > 0) {
        table->cells = sp.cells.items;
        table->source_rows = sp.lines;
        table->source_kind = table_source_lines;
    } else {
        std::free(sp.cells.items);
        std::free(sp.lines);
    }
    std::free(sp.row.items);
    return st_ok;
}

Status lbl_table_load_csv_string(Table *table, const char *bytes, size_t length, char *message,
                                 size_t message_size) {
    return lbl_table_load_csv_string_ex(table, bytes, length, nullptr, nullptr, message, message_size);
}

Status lbl_table_load_csv_string_ex(Table *table, const char *bytes, size_t length, const ReadOptions *options,
                                    TextEncoding *read, char *message, size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    TextEncoding scratch;
    TextEncoding *e = read ? read : &scratch;
    std::memset(e, 0, sizeof *e);
    if (!table || !bytes) return st_invalid;
    std::memset(table, 0, sizeof *table);
    const char *name = options ? options->encoding : nullptr;
    const int32_t header_row = options ? options->header_row : 0;
    // Records are counted in the bytes as they are, or in the decoded text.
    const bool wide = text_records_after_decoding(bytes, length, name);
    size_t from = 0;
    // The file line of the header record, for each data row's line.
    int64_t first_line = 1;
    if (header_row > 1 && !wide) {
        const long offset = delimited_record_offset(bytes, length, header_row - 1);
        if (offset < 0) {
            message_sink_set(&sink, "the file has no row %d (--header-row)", header_row);
            return st_format;
        }
        from = static_cast<size_t>(offset);
        first_line = 1 + count_line_breaks(bytes, from);
    }
    char *decoded = nullptr;
    size_t decoded_length = 0;
    Status st = text_decode(bytes + from, length - from, name, e, &decoded, &decoded_length, message, message_size);
    if (st != st_ok) return st;
    if (from > 0 && e->how == text_read_utf8 && length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        e->how = text_read_utf8_bom;
    const char *text = decoded ? decoded : bytes + from;
    size_t n = decoded ? decoded_length : length - from;
    if (header_row > 1 && wide) {
        const long offset = delimited_record_offset(text, n, header_row - 1);
        if (offset < 0) {
            std::free(decoded);
            e->how = text_read_none;
            message_sink_set(&sink, "the file has no row %d (--header-row)", header_row);
            return st_format;
        }
        first_line = 1 + count_line_breaks(text, static_cast<size_t>(offset));
        text += offset;
        n -= static_cast<size_t>(offset);
    }
    st = parse_csv(table, text, n, first_line, message, message_size);
    std::free(decoded);
    if (st != st_ok) e->how = text_read_none;
    return st;
}

ReadWhole read_whole_file(const char *path, char **bytes, size_t *length) {
    *bytes = nullptr;
    *length = 0;
    FILE *f = lbl_fopen(path, "rb");
    if (!f) return read_cannot_open;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return read_cannot_seek;
    }
    long size = std::ftell(f);
    ReadWhole bad = size < 0 ? read_bad_size : size > input_file_limit ? read_too_large : read_ok;
    if (bad == read_ok && std::fseek(f, 0, SEEK_SET) != 0) bad = read_cannot_seek;
    if (bad != read_ok) {
        std::fclose(f);
        return bad;
    }
    char *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(size) + 1));
    if (!buffer) {
        std::fclose(f);
        return read_no_memory;
    }
    lbl_prefer_huge_pages(buffer, static_cast<size_t>(size) + 1);
    size_t got = std::fread(buffer, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    buffer[got] = '\0';
    *bytes = buffer;
    *length = got;
    return read_ok;
}

Status lbl_table_load_csv(Table *table, const char *path, char *message, size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (!table || !path) return st_invalid;
    std::memset(table, 0, sizeof *table);
    char *buffer;
    size_t length;
    switch (read_whole_file(path, &buffer, &length)) {
    case read_ok:
        break;
    case read_cannot_open:
        message_sink_say(&sink, msg_cannot_open, path);
        return st_io;
    case read_cannot_seek:
        return st_io;
    case read_bad_size:
    case read_too_large:
        message_sink_say(&sink, msg_bad_file_size);
        return st_io;
    case read_no_memory:
        return out_of_memory;
    }
    Status st = lbl_table_load_csv_string(table, buffer, length, message, message_size);
    std::free(buffer);
    return st;
}

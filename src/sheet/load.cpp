// Turning a path into a Table: the reader is chosen from the name and the
// first bytes, files people pick by mistake are refused by name, delimited
// text can start at a chosen header row, and a shop's product export is
// reshaped into one row per variant.
#include "sheet/load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/delimited.h"
#include "sheet/sheet_internal.h"
#include "sheet/xlsx.h"
#include "sheet/xml.h"
#include "support/platform.h"
#include "support/text.h"

namespace {

// File types people pick by mistake, refused by name before the file is
// opened. .xls and .xlsm are not here: their content tells what they are.
const char *const refused_extensions[] = {
    ".pdf", ".doc", ".docx", ".ppt", ".pptx", ".ods",  ".numbers", ".pages", ".png",
    ".jpg", ".jpeg", ".gif", ".zip", ".json", ".xml", ".html", ".exe",
};

bool ends_with_folded(const char *path, size_t path_len, const char *ext) {
    size_t n = std::strlen(ext);
    if (path_len < n) return false;
    return ascii_equal_folded_n(path + path_len - n, ext, n);
}

// A ZIP container or compound document, read whole and handed to the
// workbook reader.
Status load_container(Table *table, const char *path, MessageSink *sink, const ReadOptions *options,
                      SheetInfo *info) {
    char *bytes;
    size_t length;
    switch (read_whole_file(path, &bytes, &length)) {
    case read_ok:
        break;
    case read_cannot_open:
        message_sink_say(sink, msg_cannot_open, path);
        return st_io;
    case read_cannot_seek:
    case read_bad_size:
        return st_io;
    case read_too_large:
        message_sink_say(sink, msg_file_too_large, input_file_limit_mib);
        return st_format;
    case read_no_memory:
        return out_of_memory;
    }
    Status st = lbl_table_load_xlsx_bytes_ex(table, reinterpret_cast<const uint8_t *>(bytes), length, options,
                                             info, sink->buffer, sink->size);
    std::free(bytes);
    if (st != st_ok) return st;
    lbl_table_shopify_rows(table);
    return st_ok;
}

char *copy_text(const char *s) {
    size_t n = std::strlen(s) + 1;
    char *p = static_cast<char *>(std::malloc(n));
    if (p) std::memcpy(p, s, n);
    return p;
}

// "title - option1 / option2 / option3", leaving out options that are
// absent, empty or "Default Title".
char *variant_title(const char *title, const char *const options[3]) {
    size_t len = std::strlen(title);
    for (int i = 0; i < 3; i++)
        if (options[i]) len += 3 + std::strlen(options[i]);
    char *s = static_cast<char *>(std::malloc(len + 1));
    if (!s) return nullptr;
    char *o = s;
    size_t n = std::strlen(title);
    std::memcpy(o, title, n);
    o += n;
    bool first = true;
    for (int i = 0; i < 3; i++) {
        if (!options[i]) continue;
        std::memcpy(o, first ? " - " : " / ", 3);
        o += 3;
        first = false;
        n = std::strlen(options[i]);
        std::memcpy(o, options[i], n);
        o += n;
    }
    *o = '\0';
    return s;
}

}  // namespace

void lbl_table_shopify_rows(Table *table) {
    if (!table || table->rows <= 0 || table->columns <= 0 || !table->cells) return;
    int32_t handle = lbl_table_column(table, "Handle");
    int32_t title = lbl_table_column(table, "Title");
    int32_t price = lbl_table_column(table, "Variant Price");
    if (handle < 0 || title < 0 || price < 0) return;
    int32_t sku = lbl_table_column(table, "Variant SKU");
    int32_t barcode = lbl_table_column(table, "Variant Barcode");
    int32_t option[3] = {lbl_table_column(table, "Option1 Value"), lbl_table_column(table, "Option2 Value"),
                         lbl_table_column(table, "Option3 Value")};

    const size_t columns = static_cast<size_t>(table->columns);
    char *product_title = nullptr;
    char *product_handle = nullptr;
    int32_t kept = 0;
    // Long-row (and NUL byte) records follow their rows: renumbered as rows move up, gone
    // with a dropped row.
    int32_t long_next = 0, long_kept = 0;
    for (int32_t r = 0; r < table->rows; r++) {
        char **row = table->cells + static_cast<size_t>(r) * columns;
        TableLongRow *long_row = nullptr;
        if (long_next < table->long_row_count && table->long_rows[long_next].row == r) {
            long_row = &table->long_rows[long_next++];
        }
        bool titled = row[title][0] != '\0';
        if (titled) {
            std::free(product_title);
            std::free(product_handle);
            product_title = copy_text(row[title]);
            product_handle = copy_text(row[handle]);
            if (!product_title || !product_handle) {
                std::free(product_title);
                std::free(product_handle);
                product_title = product_handle = nullptr;
            }
        }
        bool variant = row[price][0] != '\0' || (sku >= 0 && row[sku][0] != '\0') ||
                       (barcode >= 0 && row[barcode][0] != '\0');
        bool belongs = !titled && product_title && row[handle][0] != '\0' &&
                       std::strcmp(row[handle], product_handle) == 0;
        if (!titled && !variant) {
            for (size_t c = 0; c < columns; c++) table_free_text(table, row[c]);
            table->dropped_rows++;
            continue;
        }
        if (long_row) {
            TableLongRow moved = *long_row;
            moved.row = kept;
            table->long_rows[long_kept++] = moved;
        }
        // A kept row is still named by the line or sheet row it came from.
        if (table->source_rows) table->source_rows[kept] = table->source_rows[r];
        if ((titled || belongs) && product_title) {
            const char *values[3];
            for (int i = 0; i < 3; i++) {
                const char *v = option[i] >= 0 ? row[option[i]] : "";
                values[i] = (v[0] != '\0' && std::strcmp(v, "Default Title") != 0) ? v : nullptr;
            }
            char *t = variant_title(product_title, values);
            if (t) {
                table_free_text(table, row[title]);
                row[title] = t;
            }
        }
        if (kept != r) {
            std::memmove(table->cells + static_cast<size_t>(kept) * columns, row, columns * sizeof(char *));
        }
        kept++;
    }
    std::free(product_title);
    std::free(product_handle);
    table->rows = kept;
    table->long_row_count = long_kept;
    if (long_kept == 0) {
        std::free(table->long_rows);
        table->long_rows = nullptr;
    }
    if (kept == 0) {
        std::free(table->cells);
        table->cells = nullptr;
        std::free(table->source_rows);
        table->source_rows = nullptr;
        table->source_kind = table_source_none;
    }
}

long delimited_record_offset(const char *bytes, size_t length, int32_t record) {
    size_t pos = 0;
    if (length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) pos = 3;
    bool field_start = true;
    for (int32_t r = 0; r < record; r++) {
        // One record: a quote opening a field runs to its closing quote.
        for (;;) {
            if (pos >= length) return -1;
            char c = bytes[pos];
            if (c == '"' && field_start) {
                pos++;
                while (pos < length && !(bytes[pos] == '"' && (pos + 1 >= length || bytes[pos + 1] != '"')))
                    pos += bytes[pos] == '"' ? 2 : 1;
                pos++;
                field_start = false;
                continue;
            }
            pos++;
            if (c == '\n' || c == '\r') {
                if (c == '\r' && pos < length && bytes[pos] == '\n') pos++;
                field_start = true;
                break;
            }
            field_start = c == ',' || c == ';' || c == '\t';
        }
    }
    return pos < length ? static_cast<long>(pos) : -1;
}

namespace {

// Delimited text read whole, then decoded and split with the options (the
// encoding, the header row).
Status load_delimited(Table *table, const char *path, const ReadOptions *options, SheetInfo *info,
                      MessageSink *sink) {
    char *bytes;
    size_t length;
    switch (read_whole_file(path, &bytes, &length)) {
    case read_ok:
        break;
    case read_cannot_open:
        message_sink_say(sink, msg_cannot_open, path);
        return st_io;
    case read_cannot_seek:
        return st_io;
    case read_bad_size:
    case read_too_large:
        message_sink_say(sink, msg_bad_file_size);
        return st_io;
    case read_no_memory:
        return out_of_memory;
    }
    Status st = lbl_table_load_csv_string_ex(table, bytes, length, options, info ? &info->text : nullptr,
                                             sink->buffer, sink->size);
    std::free(bytes);
    return st;
}

// Delimited text that was read: reshaped when it is a shop export, refused
// when it holds no data row.
Status keep_rows(Table *table, MessageSink *sink) {
    if (table->rows >= 1) {
        lbl_table_shopify_rows(table);
        return st_ok;
    }
    bool named = table->columns > 1 || (table->columns == 1 && table->header[0][0] != '\0');
    lbl_table_free(table);
    message_sink_say(sink, named ? msg_header_no_rows : msg_file_empty);
    return st_format;
}

// Standard input read whole (a pipe, a redirected file or a terminal), up
// to one byte past the limit so that a larger input is seen as such.
Status read_standard_input(char **bytes, size_t *length, MessageSink *sink) {
    *bytes = nullptr;
    *length = 0;
    const size_t limit = static_cast<size_t>(input_file_limit);
    size_t capacity = 0, used = 0;
    char *buffer = nullptr;
    for (;;) {
        if (used == capacity) {
            if (capacity > limit) break;
            const size_t grown = capacity == 0 ? 65536 : capacity * 2 > limit + 1 ? limit + 1 : capacity * 2;
            char *bigger = static_cast<char *>(std::realloc(buffer, grown + 1));
            if (!bigger) {
                std::free(buffer);
                return out_of_memory;
            }
            buffer = bigger;
            capacity = grown;
        }
        const ssize_t n = read(STDIN_FILENO, buffer + used, capacity - used);
        if (n > 0) {
            used += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::free(buffer);
            message_sink_say(sink, msg_cannot_open, lbl_text(msg_standard_input));
            return st_io;
        }
        break;
    }
    if (used > limit) {
        std::free(buffer);
        message_sink_say(sink, msg_file_too_large, input_file_limit_mib);
        return st_format;
    }
    if (!buffer) buffer = static_cast<char *>(std::malloc(1));
    if (!buffer) return out_of_memory;
    buffer[used] = '\0';
    *bytes = buffer;
    *length = used;
    return st_ok;
}

// A file read from standard input: a workbook or delimited text, told apart
// by the first bytes as there is no name to go by.
Status load_standard_input(Table *table, const ReadOptions *options, SheetInfo *info, MessageSink *sink) {
    char *bytes = nullptr;
    size_t length = 0;
    const Status got = read_standard_input(&bytes, &length, sink);
    if (got != st_ok) return got;
    const auto *head = reinterpret_cast<const uint8_t *>(bytes);
    const bool zip = length >= 4 && head[0] == 'P' && head[1] == 'K' && (head[2] == 0x03 || head[2] == 0x05);
    const bool ole2 = length >= 8 && std::memcmp(head, ole2_signature, 8) == 0;
    Status st = st_ok;
    if (zip || ole2) {
        st = lbl_table_load_xlsx_bytes_ex(table, head, length, options, info, sink->buffer, sink->size);
        std::free(bytes);
        if (st == st_ok) lbl_table_shopify_rows(table);
        return st;
    }
    if (options && options->sheet) {
        std::free(bytes);
        message_sink_set(sink, "--sheet chooses a sheet of a workbook; this file is delimited text");
        return st_format;
    }
    // Decoded and split as a file of delimited text is: the encoding, the
    // header row and the lines each row starts on.
    st = lbl_table_load_csv_string_ex(table, bytes, length, options, info ? &info->text : nullptr, sink->buffer,
                                      sink->size);
    std::free(bytes);
    if (st != st_ok) return st;
    return keep_rows(table, sink);
}

// What a path names, opened without waiting (a FIFO with no writer would
// otherwise block the open for ever): a regular file, standard input under
// another name (/dev/stdin), or something else, refused. A path that cannot
// be opened here is left to the reader, which says why.
enum class PathKind { regular, standard_input, other, unknown };

PathKind path_kind(const char *path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return PathKind::unknown;
    struct stat named {}, input {};
    const bool known = fstat(fd, &named) == 0;
    close(fd);
    if (!known) return PathKind::unknown;
    if (S_ISREG(named.st_mode)) return PathKind::regular;
    if (fstat(STDIN_FILENO, &input) == 0 && input.st_dev == named.st_dev && input.st_ino == named.st_ino)
        return PathKind::standard_input;
    return PathKind::other;
}

}  // namespace

size_t lbl_table_file_limit() { return static_cast<size_t>(input_file_limit); }

Status lbl_table_load_bytes(Table *table, const char *name, const uint8_t *bytes, size_t length,
                            char *message, size_t message_size) {
    return lbl_table_load_bytes_ex(table, name, bytes, length, nullptr, nullptr, message, message_size);
}

Status lbl_table_load_bytes_ex(Table *table, const char *name, const uint8_t *bytes, size_t length,
                               const ReadOptions *options, SheetInfo *info, char *message, size_t message_size) {
    if (info) std::memset(info, 0, sizeof *info);
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (info) std::memset(info, 0, sizeof *info);
    if (!table || !name || (!bytes && length > 0)) return st_invalid;
    std::memset(table, 0, sizeof *table);
    const size_t name_len = std::strlen(name);
    for (const char *ext : refused_extensions) {
        if (ends_with_folded(name, name_len, ext)) {
            message_sink_say(&sink, msg_file_type, ext);
            return st_format;
        }
    }
    if (length > lbl_table_file_limit()) {
        message_sink_say(&sink, msg_file_too_large, input_file_limit_mib);
        return st_format;
    }
    const bool zip = length >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && (bytes[2] == 0x03 || bytes[2] == 0x05);
    const bool ole2 = length >= 8 && std::memcmp(bytes, ole2_signature, 8) == 0;
    if (zip || ole2) {
        const Status st = lbl_table_load_xlsx_bytes_ex(table, bytes, length, options, info, sink.buffer, sink.size);
        if (st == st_ok) lbl_table_shopify_rows(table);
        return st;
    }
    if (ends_with_folded(name, name_len, ".xlsx")) {
        message_sink_say(&sink, msg_not_xlsx_zip);
        return st_format;
    }
    const Status st = lbl_table_load_csv_string_ex(table, reinterpret_cast<const char *>(bytes), length, options, info ? &info->text : nullptr,
                                                   message, message_size);
    if (st != st_ok) return st;
    return keep_rows(table, &sink);
}

Status lbl_table_load_file(Table *table, const char *path, char *message, size_t message_size) {
    return lbl_table_load_file_ex(table, path, nullptr, nullptr, message, message_size);
}

Status lbl_table_load_file_ex(Table *table, const char *path, const ReadOptions *options, SheetInfo *info,
                              char *message, size_t message_size) {
    MessageSink sink;
    message_sink_init(&sink, message, message_size);
    if (info) std::memset(info, 0, sizeof *info);
    if (!table || !path) return st_invalid;
    std::memset(table, 0, sizeof *table);

    if (std::strcmp(path, "-") == 0) return load_standard_input(table, options, info, &sink);
    size_t path_len = std::strlen(path);
    for (const char *ext : refused_extensions) {
        if (ends_with_folded(path, path_len, ext)) {
            message_sink_say(&sink, msg_file_type, ext);
            return st_format;
        }
    }
    switch (path_kind(path)) {
    case PathKind::standard_input:
        return load_standard_input(table, options, info, &sink);
    case PathKind::other:
        message_sink_say(&sink, msg_not_regular_file);
        return st_format;
    case PathKind::regular:
    case PathKind::unknown:
        break;
    }

    errno = 0;
    FILE *f = lbl_fopen(path, "rb");
    if (!f) {
        if (errno == EBUSY) {
            message_sink_say(&sink, msg_file_in_use);
            return st_busy;
        }
        message_sink_say(&sink, msg_cannot_open, path);
        return st_io;
    }
    unsigned char head[8];
    size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    bool zip = got >= 4 && head[0] == 'P' && head[1] == 'K' && (head[2] == 0x03 || head[2] == 0x05);
    bool ole2 = got == 8 && std::memcmp(head, ole2_signature, 8) == 0;
    if (zip || ole2) return load_container(table, path, &sink, options, info);

    if (ends_with_folded(path, path_len, ".xlsx")) {
        message_sink_say(&sink, msg_not_xlsx_zip);
        return st_format;
    }
    if (options && options->sheet) {
        message_sink_set(&sink, "--sheet chooses a sheet of a workbook; this file is delimited text");
        return st_format;
    }
    Status st = load_delimited(table, path, options, info, &sink);
    if (st != st_ok) return st;
    return keep_rows(table, &sink);
}

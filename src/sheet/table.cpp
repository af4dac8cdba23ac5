// The in-memory Table: creation, freeing, cell and column lookup (header
// names compared without ASCII case), whether a row is blank or can print,
// and a one-row table made from a name, a price and a barcode.
//
// The cell strings of a loaded table live in a few large text blocks (one
// allocation per several megabytes instead of one per cell, which was most
// of a large file's load time). The blocks are recorded just in front of the
// header array, so the record keeps its plain fields; a string in a slot that
// lies in no block was malloc'ed by itself and is freed by itself.
#include "sheet/table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/sheet_internal.h"
#include "support/platform.h"
#include "support/text.h"

struct TableTextBlock {
    TableTextBlock *older;
    size_t size;  // bytes of text room after the record
};

namespace {

// The first block is small (most tables are), each further one twice the
// one before up to the largest; a longer string gets a block of its own size.
constexpr size_t first_block = size_t{64} << 10;
constexpr size_t largest_block = size_t{8} << 20;
constexpr size_t huge_page = size_t{2} << 20;

char *block_text(TableTextBlock *b) { return reinterpret_cast<char *>(b + 1); }

bool inside(const TableTextBlock *b, const char *s) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(b + 1);
    return reinterpret_cast<uintptr_t>(s) - from < b->size;
}

// True when s lies in one of the blocks. hint is the block the last string
// was found in: neighbouring cells almost always share one.
bool in_blocks(const TableText *text, const char *s, const TableTextBlock **hint) {
    if (!text || !text->newest) return false;
    if (*hint && inside(*hint, s)) return true;
    for (const TableTextBlock *b = text->newest; b; b = b->older) {
        if (inside(b, s)) {
            *hint = b;
            return true;
        }
    }
    return false;
}

// The header array carries the table's TableText in front of it.
constexpr size_t header_prefix = (sizeof(TableText) + 15) / 16 * 16;

TableText *text_of(const Table *t) {
    return t->header ? reinterpret_cast<TableText *>(reinterpret_cast<char *>(t->header) - header_prefix) : nullptr;
}

size_t cell_count(const Table *t) {
    if (!t->cells || t->rows <= 0 || t->columns <= 0) return 0;
    return static_cast<size_t>(t->rows) * static_cast<size_t>(t->columns);
}

}  // namespace

char *table_text_grow(TableText *text, size_t n) {
    if (n >= SIZE_MAX - sizeof(TableTextBlock) - 1) return nullptr;
    size_t size = first_block;
    if (text->newest) size = text->newest->size >= largest_block / 2 ? largest_block : text->newest->size * 2;
    if (size < n + 1) size = n + 1;
    // Large blocks start on a huge-page boundary and fill whole huge pages,
    // so that their memory arrives a huge page per fault instead of 4 KiB.
    size_t bytes = sizeof(TableTextBlock) + size;
    void *mem;
    if (bytes >= huge_page && bytes <= SIZE_MAX - huge_page) {
        bytes = (bytes + huge_page - 1) / huge_page * huge_page;
        size = bytes - sizeof(TableTextBlock);
        mem = std::aligned_alloc(huge_page, bytes);
    } else {
        mem = std::malloc(bytes);
    }
    auto *b = static_cast<TableTextBlock *>(mem);
    if (!b) return nullptr;
    lbl_prefer_huge_pages(b, bytes);
    b->older = text->newest;
    b->size = size;
    text->newest = b;
    text->next = block_text(b) + n + 1;
    text->end = block_text(b) + size;
    return block_text(b);
}

char *table_text_copy(TableText *text, const char *s, size_t n) {
    char *p = table_text_room(text, n);
    if (!p) return nullptr;
    if (n) std::memcpy(p, s, n);
    p[n] = '\0';
    return p;
}

void table_text_free(TableText *text) {
    if (!text) return;
    for (TableTextBlock *b = text->newest; b;) {
        TableTextBlock *older = b->older;
        std::free(b);
        b = older;
    }
    *text = TableText{};
}

void table_take_text(Table *table, TableText *text) {
    if (!text) return;
    TableText *own = table ? text_of(table) : nullptr;
    if (!own) {
        table_text_free(text);
        return;
    }
    if (!text->newest) return;
    // The given chain goes in front of the table's own, so its room is used next.
    TableTextBlock *oldest = text->newest;
    while (oldest->older) oldest = oldest->older;
    oldest->older = own->newest;
    *own = *text;
    *text = TableText{};
}

void table_free_text(const Table *table, char *s) {
    const TableTextBlock *hint = nullptr;
    if (s && !in_blocks(table ? text_of(table) : nullptr, s, &hint)) std::free(s);
}

void lbl_table_free(Table *table) {
    if (!table) return;
    TableText *text = text_of(table);
    const TableTextBlock *hint = nullptr;
    if (table->header) {
        for (int32_t c = 0; c < table->columns; c++) {
            char *s = table->header[c];
            if (s && !in_blocks(text, s, &hint)) std::free(s);
        }
    }
    if (table->cells) {
        size_t n = cell_count(table);
        for (size_t i = 0; i < n; i++) {
            char *s = table->cells[i];
            if (s && !in_blocks(text, s, &hint)) std::free(s);
        }
        std::free(table->cells);
    }
    if (text) {
        table_text_free(text);
        std::free(text);  // the header array's allocation starts with it
    }
    std::free(table->long_rows);
    std::free(table->source_rows);
    std::memset(table, 0, sizeof *table);
}

const char *lbl_table_cell(const Table *table, int32_t row, int32_t column) {
    if (!table || row < 0 || column < 0 || row >= table->rows || column >= table->columns ||
        !table->cells)
        return "";
    const char *s = table->cells[static_cast<size_t>(row) * static_cast<size_t>(table->columns) +
                                 static_cast<size_t>(column)];
    return s ? s : "";
}

const char *lbl_table_row_name(const Table *table, int32_t row, char *buf, size_t size) {
    if (!buf || size == 0) return "";
    const bool known = table && table->source_rows && row >= 0 && row < table->rows &&
                       table->source_kind != table_source_none;
    if (!known) {
        std::snprintf(buf, size, lbl_text(msg_row_name), row);
        return buf;
    }
    const MessageId id = table->source_kind == table_source_lines ? msg_row_name_line : msg_row_name_sheet;
    std::snprintf(buf, size, lbl_text(id), row, table->source_rows[row]);
    return buf;
}

const char *lbl_table_row_say(const Table *table, int32_t row, const char *reason, char *buf, size_t size) {
    if (!buf || size == 0) return "";
    char name[lbl_row_name_size];
    std::snprintf(buf, size, lbl_text(msg_row_refused), lbl_table_row_name(table, row, name, sizeof name),
                  reason ? reason : "");
    return buf;
}

int32_t lbl_table_column(const Table *table, const char *name) {
    if (!table || !name || table->columns <= 0 || !table->header) return -1;
    for (int32_t c = 0; c < table->columns; c++) {
        const char *h = table->header[c];
        if (h && std::strcmp(h, name) == 0) return c;
    }
    for (int32_t c = 0; c < table->columns; c++) {
        const char *h = table->header[c];
        if (h && ascii_same_folded(h, name)) return c;
    }
    return -1;
}

namespace {

// The long-row record of a data row, or null.
const TableLongRow *long_row(const Table *table, int32_t row) {
    if (!table->long_rows || table->long_row_count <= 0) return nullptr;
    int32_t lo = 0, hi = table->long_row_count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (table->long_rows[mid].row < row) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < table->long_row_count && table->long_rows[lo].row == row ? &table->long_rows[lo] : nullptr;
}

bool blank_text(const char *s) {
    for (; *s; s++) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c != ' ' && (c < '\t' || c > '\r')) return false;
    }
    return true;
}

}  // namespace

bool lbl_table_row_prints(const Table *table, int32_t row, char *why, size_t why_size) {
    if (why && why_size > 0) why[0] = '\0';
    if (!table || row < 0 || row >= table->rows) return true;
    const TableLongRow *r = long_row(table, row);
    if (!r) return true;
    if (why && why_size > 0) {
        if (r->fields > 0) {
            std::snprintf(why, why_size, lbl_text(msg_row_fields), table->columns, r->fields);
        } else {
            const bool named = r->nul_column >= 0 && r->nul_column < table->columns && table->header;
            std::snprintf(why, why_size, lbl_text(msg_row_nul), named ? table->header[r->nul_column] : "");
        }
    }
    return false;
}

bool lbl_table_row_blank(const Table *table, int32_t row) {
    if (!table || row < 0 || row >= table->rows || !table->cells) return false;
    const size_t first = static_cast<size_t>(row) * static_cast<size_t>(table->columns);
    for (int32_t c = 0; c < table->columns; c++) {
        const char *s = table->cells[first + static_cast<size_t>(c)];
        if (s && !blank_text(s)) return false;
    }
    return !long_row(table, row);
}

Status table_init(Table *table, int32_t columns, int32_t rows) {
    if (!table) return st_invalid;
    std::memset(table, 0, sizeof *table);
    if (columns < 0 || rows < 0) return st_range;
    size_t cols = static_cast<size_t>(columns);
    size_t n = static_cast<size_t>(rows) * cols;
    if (cols && n / cols != static_cast<size_t>(rows)) return st_range;
    if (n > SIZE_MAX / sizeof(char *)) return st_range;
    if (cols > (SIZE_MAX - header_prefix) / sizeof(char *)) return st_range;
    if (columns > 0) {
        char *block = static_cast<char *>(std::calloc(1, header_prefix + cols * sizeof(char *)));
        if (!block) return out_of_memory;
        table->header = reinterpret_cast<char **>(block + header_prefix);
    }
    if (n > 0) {
        table->cells = static_cast<char **>(std::calloc(n, sizeof(char *)));
        if (!table->cells) {
            std::free(text_of(table));
            table->header = nullptr;
            return out_of_memory;
        }
    }
    table->columns = columns;
    table->rows = columns > 0 ? rows : 0;
    return st_ok;
}

Status table_fill_empty(Table *table) {
    if (!table) return st_invalid;
    TableText *text = text_of(table);
    for (int32_t c = 0; c < table->columns; c++) {
        if (table->header[c]) continue;
        table->header[c] = table_text_copy(text, "", 0);
        if (!table->header[c]) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    size_t n = cell_count(table);
    for (size_t i = 0; i < n; i++) {
        if (table->cells[i]) continue;
        table->cells[i] = table_text_copy(text, "", 0);
        if (!table->cells[i]) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    return st_ok;
}

Status lbl_table_one_row(Table *table, const char *name, const char *price, const char *barcode) {
    const char *head[3] = {"Name", "Price", "Barcode"};
    const char *vals[3] = {name, price, barcode};
    return lbl_table_from_cells(table, 3, 1, head, vals);
}

Status lbl_table_from_cells(Table *table, int32_t columns, int32_t rows, const char *const *header,
                            const char *const *cells) {
    if (!table || !header || (!cells && rows > 0)) return st_invalid;
    if (columns <= 0 || rows < 0) {
        std::memset(table, 0, sizeof *table);
        return st_range;
    }
    Status st = table_init(table, columns, rows);
    if (st != st_ok) return st;
    TableText *text = text_of(table);
    auto copy = [&](const char *s) { return table_text_copy(text, s ? s : "", s ? std::strlen(s) : 0); };
    for (int32_t c = 0; c < columns; c++) {
        if (!(table->header[c] = copy(header[c]))) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    const size_t n = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    for (size_t i = 0; i < n; i++) {
        if (!(table->cells[i] = copy(cells[i]))) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    return st_ok;
}

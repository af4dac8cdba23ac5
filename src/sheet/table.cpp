// The in-memory Table: creation, freeing, cell and column lookup (header
// names compared without ASCII case), whether a row is blank or can print,
// and a one-row table made from a name, a price and a barcode.
#include "sheet/table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sheet/sheet_internal.h"
#include "support/text.h"

namespace {

char *copy_text(const char *s) {
    if (!s) s = "";
    size_t n = std::strlen(s) + 1;
    char *p = static_cast<char *>(std::malloc(n));
    if (p) std::memcpy(p, s, n);
    return p;
}

size_t cell_count(const Table *t) {
    if (!t->cells || t->rows <= 0 || t->columns <= 0) return 0;
    return static_cast<size_t>(t->rows) * static_cast<size_t>(t->columns);
}

}  // namespace

void lbl_table_free(Table *table) {
    if (!table) return;
    if (table->header) {
        for (int32_t c = 0; c < table->columns; c++) std::free(table->header[c]);
        std::free(table->header);
    }
    if (table->cells) {
        size_t n = cell_count(table);
        for (size_t i = 0; i < n; i++) std::free(table->cells[i]);
        std::free(table->cells);
    }
    std::free(table->long_rows);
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
    if (why && why_size > 0) std::snprintf(why, why_size, lbl_text(msg_row_fields), table->columns, r->fields);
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
    if (columns > 0) {
        table->header = static_cast<char **>(std::calloc(cols, sizeof(char *)));
        if (!table->header) return out_of_memory;
    }
    if (n > 0) {
        table->cells = static_cast<char **>(std::calloc(n, sizeof(char *)));
        if (!table->cells) {
            std::free(table->header);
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
    for (int32_t c = 0; c < table->columns; c++) {
        if (table->header[c]) continue;
        table->header[c] = static_cast<char *>(std::calloc(1, 1));
        if (!table->header[c]) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    size_t n = cell_count(table);
    for (size_t i = 0; i < n; i++) {
        if (table->cells[i]) continue;
        table->cells[i] = static_cast<char *>(std::calloc(1, 1));
        if (!table->cells[i]) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    return st_ok;
}

Status lbl_table_one_row(Table *table, const char *name, const char *price, const char *barcode) {
    if (!table) return st_invalid;
    Status st = table_init(table, 3, 1);
    if (st != st_ok) return st;
    const char *head[3] = {"Name", "Price", "Barcode"};
    const char *vals[3] = {name, price, barcode};
    for (int i = 0; i < 3; i++) {
        table->header[i] = copy_text(head[i]);
        table->cells[i] = copy_text(vals[i]);
        if (!table->header[i] || !table->cells[i]) {
            lbl_table_free(table);
            return out_of_memory;
        }
    }
    return st_ok;
}

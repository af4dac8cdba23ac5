// The delimited text reader on arbitrary bytes: every input must give a table
// or a refusal, and a table must keep its shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sheet/delimited.h"
#include "sheet/sheet_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A copy of exactly the input, so reads past the end are caught.
    char *bytes = static_cast<char *>(std::malloc(size ? size : 1));
    if (!bytes) return 0;
    if (size) std::memcpy(bytes, data, size);
    Table t{};
    char msg[128];
    Status st = lbl_table_load_csv_string(&t, bytes, size, msg, sizeof msg);
    if (st == st_ok) {
        if (t.columns < 1 || t.rows < 0 || !t.header || (t.rows > 0) != (t.cells != nullptr)) std::abort();
        // Whatever the encoding read, every string is UTF-8.
        for (int32_t c = 0; c < t.columns; c++)
            if (!t.header[c] || !utf8_valid(t.header[c], std::strlen(t.header[c]))) std::abort();
        for (int32_t r = 0; r < t.rows; r++)
            for (int32_t c = 0; c < t.columns; c++) {
                const char *cell = t.cells[static_cast<size_t>(r) * static_cast<size_t>(t.columns) + static_cast<size_t>(c)];
                if (!cell || !utf8_valid(cell, std::strlen(cell))) std::abort();
            }
        // Source lines: one per data row, after the header's line, rising,
        // and within the lines the text has.
        if (t.rows > 0 && (!t.source_rows || t.source_kind != table_source_lines)) std::abort();
        const int64_t lines = 1 + count_line_breaks(bytes, size);
        for (int32_t r = 0; r < t.rows; r++) {
            if (t.source_rows[r] < 2 || t.source_rows[r] > lines) std::abort();
            if (r > 0 && t.source_rows[r] <= t.source_rows[r - 1]) std::abort();
        }
        // Long-row records: rows of the table, ascending, longer than the
        // header or holding a NUL byte in a column of the table; none
        // recorded means none allocated.
        if ((t.long_row_count > 0) != (t.long_rows != nullptr)) std::abort();
        for (int32_t i = 0; i < t.long_row_count; i++) {
            const TableLongRow &l = t.long_rows[i];
            if (l.row < 0 || l.row >= t.rows || (l.fields != 0 && l.fields <= t.columns)) std::abort();
            if (l.nul_column < -1 || l.nul_column >= t.columns || (l.fields == 0 && l.nul_column < 0)) std::abort();
            if (l.nul_column >= 0 && std::memchr(bytes, 0, size) == nullptr) std::abort();
            if (i > 0 && l.row <= t.long_rows[i - 1].row) std::abort();
            if (lbl_table_row_prints(&t, l.row, nullptr, 0) || lbl_table_row_blank(&t, l.row)) std::abort();
        }
    } else {
        Table zero{};
        if (std::memcmp(&t, &zero, sizeof t) != 0) std::abort();
    }
    lbl_table_free(&t);
    std::free(bytes);
    return 0;
}

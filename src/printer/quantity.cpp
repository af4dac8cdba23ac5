// Label counts: how many copies a row prints (from its quantity cell, else
// the job's copies option; none for a blank row), how many labels a range of
// rows prints in all, and how many of its rows are blank. A quantity that is
// not a whole number ("2.0" and "2,0" are: 2), is negative or is too large is refused with a sentence
// naming the row and the cell's text. A range that makes no label is
// refused too, saying why its rows were skipped.
#include "printer/quantity.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "printer/job_options.h"
#include "sheet/table.h"
#include "support/messages.h"

namespace {

constexpr size_t kept_bytes = 63;       // of a trimmed quantity cell
constexpr int64_t stop_counting = 1000000; // digits past this value are ignored

bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_blank(const char *s) {
    for (; *s; ++s)
        if (!is_space(static_cast<unsigned char>(*s))) return false;
    return true;
}

enum class Quantity { whole, not_whole, not_number };

// True when s[0..n) is a decimal mark followed by zeros that make a whole
// number of the digits before it: "2.0", "2,00" (a spreadsheet cell shown
// with decimals). Exactly three zeros read as a thousands group ("1,000",
// "1.000"), which is no whole number of the digits before it.
bool zero_decimals(const char *s, size_t n) {
    if (n < 2 || (s[0] != ',' && s[0] != '.')) return false;
    for (size_t i = 1; i < n; ++i)
        if (s[i] != '0') return false;
    return n - 1 != 3;
}

// Reads the kept text of a quantity cell: an optional "-", then digits,
// then at most a decimal mark with zeros only.
Quantity read_quantity(const char *s, size_t n, bool *negative, int64_t *value) {
    size_t i = 0;
    *negative = false;
    *value = 0;
    if (n > 0 && s[0] == '-') {
        *negative = true;
        i = 1;
    }
    if (i == n) return Quantity::not_number;
    if (s[i] == ',' || s[i] == '.') return Quantity::not_whole;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            if (*value <= stop_counting) *value = *value * 10 + (c - '0');
        } else if (c == ',' || c == '.') {
            return zero_decimals(s + i, n - i) ? Quantity::whole : Quantity::not_whole;
        } else {
            return Quantity::not_number;
        }
    }
    return Quantity::whole;
}

} // namespace

int32_t lbl_row_copies(const Table *table, int32_t row, const JobOptions *opts, char *msg,
                       size_t msg_size) {
    bool has_msg = msg && msg_size > 0;
    if (has_msg) msg[0] = '\0';
    if (!table || row < 0 || row >= table->rows) return -1;
    // A row with nothing in it is not a label, whatever the copies.
    if (lbl_table_row_blank(table, row)) return 0;
    if (!opts) return 1;

    int32_t column = opts->quantity_column ? lbl_table_column(table, opts->quantity_column) : -1;
    if (column < 0) {
        int32_t c = opts->copies;
        if (c <= lbl_max_labels_per_row) return c < 2 ? 1 : c;
        if (has_msg)
            std::snprintf(msg, msg_size, lbl_text(msg_copies_too_many), c, lbl_max_labels_per_row);
        return -1;
    }

    const char *cell = lbl_table_cell(table, row, column);
    size_t n = std::strlen(cell);
    while (n > 0 && is_space(static_cast<unsigned char>(cell[n - 1]))) --n;
    while (n > 0 && is_space(static_cast<unsigned char>(*cell))) {
        ++cell;
        --n;
    }
    if (n == 0) return 1; // no quantity: the row prints once
    if (n > kept_bytes) n = kept_bytes;
    char kept[kept_bytes + 1];
    std::memcpy(kept, cell, n);
    kept[n] = '\0';

    bool negative = false;
    int64_t value = 0;
    Quantity q = read_quantity(kept, n, &negative, &value);
    if (q == Quantity::not_whole) {
        if (has_msg) std::snprintf(msg, msg_size, lbl_text(msg_qty_not_whole), kept);
        return -1;
    }
    if (q == Quantity::not_number) {
        if (has_msg) std::snprintf(msg, msg_size, lbl_text(msg_qty_not_number), kept);
        return -1;
    }
    if (negative) {
        if (has_msg) std::snprintf(msg, msg_size, lbl_text(msg_qty_unprintable), kept);
        return -1;
    }
    if (value > lbl_max_labels_per_row) {
        if (has_msg)
            std::snprintf(msg, msg_size, lbl_text(msg_qty_too_many), static_cast<long>(value),
                          lbl_max_labels_per_row);
        return -1;
    }
    return static_cast<int32_t>(value);
}

Status lbl_job_range_verdict(const Table *table, int32_t first, int32_t count, char *msg, size_t msg_size) {
    if (msg && msg_size > 0) msg[0] = '\0';
    if (!table || first < 0 || count < 0) return st_invalid;
    if (count > 0 && first < table->rows) return st_ok;
    if (msg && msg_size > 0) {
        const MessageId id = lbl_lang_plural(table->rows) ? msg_rows_none_many : msg_rows_none_one;
        std::snprintf(msg, msg_size, lbl_text(id), first, count, table->rows, table->rows - 1);
    }
    return st_range;
}

int32_t lbl_job_label_count(const Table *table, int32_t first, int32_t count,
                            const JobOptions *opts, char *msg, size_t msg_size,
                            int32_t *zero_rows, int32_t *blank_rows) {
    bool has_msg = msg && msg_size > 0;
    if (has_msg) msg[0] = '\0';
    if (zero_rows) *zero_rows = 0;
    if (blank_rows) *blank_rows = 0;
    if (!table || first < 0 || count < 0) return -1;

    int32_t qty_column = -1;
    if (opts && opts->quantity_column) {
        qty_column = lbl_table_column(table, opts->quantity_column);
        if (qty_column < 0) {
            if (has_msg)
                std::snprintf(msg, msg_size, lbl_text(msg_qty_no_column), opts->quantity_column);
            return -1;
        }
    }
    // Too many copies is the job's refusal, not one row's.
    if (qty_column < 0 && opts && opts->copies > lbl_max_labels_per_row) {
        if (has_msg)
            std::snprintf(msg, msg_size, lbl_text(msg_copies_too_many), opts->copies, lbl_max_labels_per_row);
        return -1;
    }
    if (count == 0) return 0;

    // Wide enough for 500 labels on every row a table can hold.
    int64_t total = 0;
    int64_t end = static_cast<int64_t>(first) + count;
    for (int64_t row = first; row < end && row < table->rows; ++row) {
        int32_t r = static_cast<int32_t>(row);
        if (opts && opts->left_out && opts->left_out[r]) continue;
        if (lbl_table_row_blank(table, r)) continue;  // counted by lbl_job_blank_rows
        char why[256];
        int32_t n = lbl_row_copies(table, r, opts, why, sizeof why);
        if (n < 0) {
            if (has_msg) lbl_table_row_say(table, r, why, msg, msg_size);
            return -1;
        }
        if (n == 0) {
            if (zero_rows) ++*zero_rows;
            continue;
        }
        if (qty_column >= 0 && blank_rows && is_blank(lbl_table_cell(table, r, qty_column)))
            ++*blank_rows;
        total += n;
    }
    if (total > lbl_max_labels_per_job) {
        int shown = total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
        if (has_msg)
            std::snprintf(msg, msg_size, lbl_text(msg_job_too_large), shown, lbl_max_labels_per_job);
        return -1;
    }
    return static_cast<int32_t>(total);
}

int32_t lbl_job_blank_rows(const Table *table, int32_t first, int32_t count) {
    if (!table || first < 0 || count <= 0) return 0;
    int32_t blank = 0;
    const int64_t end = static_cast<int64_t>(first) + count;
    for (int64_t row = first; row < end && row < table->rows; ++row) {
        if (lbl_table_row_blank(table, static_cast<int32_t>(row))) ++blank;
    }
    return blank;
}

bool lbl_job_nothing_to_print(const Table *table, int32_t first, int32_t count, const JobOptions *opts,
                              char *msg, size_t msg_size) {
    const bool has_msg = msg && msg_size > 0;
    if (has_msg) msg[0] = '\0';
    int32_t zero = 0;
    if (lbl_job_label_count(table, first, count, opts, nullptr, 0, &zero, nullptr) != 0) return false;
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(first) + count, table->rows);
    const int32_t rows = end > first ? static_cast<int32_t>(end - first) : 0;
    if (!has_msg) return true;
    if (rows == 0) {
        lbl_job_range_verdict(table, first, count, msg, msg_size);
        return true;
    }
    const int32_t blank = lbl_job_blank_rows(table, first, count);
    const MessageId why = zero > 0 && blank > 0 ? msg_skipped_quantity_0_blank
                          : zero > 0            ? msg_skipped_quantity_0
                                                : msg_skipped_blank;
    if (rows == 1)
        std::snprintf(msg, msg_size, lbl_text(msg_nothing_one_skipped), lbl_text(why));
    else
        std::snprintf(msg, msg_size, lbl_text(msg_nothing_all_skipped), rows, lbl_text(why));
    return true;
}

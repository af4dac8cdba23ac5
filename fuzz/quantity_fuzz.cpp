// The quantity and copies rules on arbitrary cells and options. Every row
// gets 0..500 labels or a refusal; with a message buffer the refusal is a
// terminated sentence within it and the count is the one given without a
// buffer; the job total is the sum of its rows (with 0 and blank rows
// counted) or a refusal exactly when a row refuses, the quantity column is
// missing or the sum passes 5000.
//
// Input: byte 0 picks the options (quantity column or copies), byte 1 the
// message buffer size; the rest is the quantity cells, one row each,
// separated by 0x1F (at most 64 rows).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "sheet/sheet_internal.h"
#include "sheet/table.h"

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint8_t opt = data[0];
    const size_t msg_size = data[1] % 200;
    std::vector<std::string> cells(1);
    for (size_t i = 2; i < size; i++) {
        if (data[i] == 0x1f) {
            if (cells.size() == 64) break;
            cells.emplace_back();
        } else if (data[i] != 0) {
            cells.back() += static_cast<char>(data[i]);
        }
    }
    const int32_t rows = static_cast<int32_t>(cells.size());

    Table table{};
    if (table_init(&table, 2, rows) != st_ok) return 0;
    table.header[0] = strdup("Name");
    table.header[1] = strdup("Qty");
    for (int32_t r = 0; r < rows; r++) table.cells[r * 2 + 1] = strdup(cells[r].c_str());
    if (table_fill_empty(&table) != st_ok) {
        lbl_table_free(&table);
        return 0;
    }

    JobOptions opts{};
    static const char *columns[] = {nullptr, "Qty", "qty", "Quantity", "Name", ""};
    opts.quantity_column = columns[(opt & 7) % 6];
    static const int32_t copies[] = {0, 1, 7, 500, 501, -1, 2147483647, -2147483647 - 1};
    opts.copies = copies[(opt >> 3) & 7];
    const JobOptions *o = (opt & 0x40) ? nullptr : &opts;

    int64_t sum = 0;
    bool refused = false;
    for (int32_t r = 0; r < rows; r++) {
        const int32_t n = lbl_row_copies(&table, r, o, nullptr, 0);
        CHECK(n >= -1 && n <= lbl_max_labels_per_row);
        char *msg = static_cast<char *>(std::malloc(msg_size ? msg_size : 1));
        CHECK(lbl_row_copies(&table, r, o, msg, msg_size) == n);
        if (msg_size > 0) {
            CHECK(std::memchr(msg, '\0', msg_size) != nullptr);
            // A refusal says why when there is room; a count says nothing.
            if (n >= 0) CHECK(msg[0] == '\0');
            if (n < 0 && msg_size > 1) CHECK(msg[0] != '\0');
        }
        std::free(msg);
        if (n < 0) refused = true;
        else sum += n;
    }

    char buf[256];
    int32_t zero_rows = -7, blank_rows = -7;
    const int32_t total = lbl_job_label_count(&table, 0, rows, o, buf, sizeof buf, &zero_rows, &blank_rows);
    CHECK(std::memchr(buf, '\0', sizeof buf) != nullptr);
    // A quantity column that names no header fails the count (the rows
    // themselves fall back to the copies).
    const bool no_column = o && o->quantity_column && lbl_table_column(&table, o->quantity_column) < 0;
    // Too many copies for every row refuses the job, whatever its rows.
    const bool too_many_copies = o && !o->quantity_column && o->copies > lbl_max_labels_per_row;
    if (refused || no_column || too_many_copies || sum > lbl_max_labels_per_job) {
        CHECK(total == -1 && buf[0] != '\0');
    } else {
        CHECK(total == sum);
        CHECK(zero_rows >= 0 && zero_rows <= rows && blank_rows >= 0 && blank_rows <= rows);
    }
    // A range past the end counts nothing (a missing column or too many
    // copies still fail).
    CHECK(lbl_job_label_count(&table, rows, 5, o, nullptr, 0, nullptr, nullptr) == (no_column || too_many_copies ? -1 : 0));
    lbl_table_free(&table);
    return 0;
}

// The shop-export clean-up on arbitrary tables, against a model written from
// the rules: which rows stay, in which order, and what their titles become.
// Every other cell stays as it was.
//
// Input: byte 0 says which of the shop-export columns the header has (the
// order is fixed; an "Extra" column is always last); the rest is the cells,
// 0x1F between cells and 0x1E between rows (at most 40 rows). Cells are
// taken as they come, so equal handles and titles are easy to hit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "sheet/load.h"
#include "sheet/sheet_internal.h"
#include "sheet/table.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

int col(const std::vector<std::string> &header, const char *name) {
    for (size_t i = 0; i < header.size(); i++)
        if (header[i] == name) return static_cast<int>(i);
    return -1;
}

// What the clean-up should leave, and how many rows it drops.
Rows model(const std::vector<std::string> &header, const Rows &rows, int *dropped) {
    *dropped = 0;
    const int handle = col(header, "Handle"), title = col(header, "Title"), price = col(header, "Variant Price");
    if (handle < 0 || title < 0 || price < 0 || rows.empty()) return rows;
    const int sku = col(header, "Variant SKU"), barcode = col(header, "Variant Barcode");
    const int options[] = {col(header, "Option1 Value"), col(header, "Option2 Value"), col(header, "Option3 Value")};
    bool have = false;
    std::string cur_title, cur_handle;
    Rows out;
    for (const auto &row : rows) {
        const bool titled = !row[title].empty();
        if (titled) {
            have = true;
            cur_title = row[title];
            cur_handle = row[handle];
        }
        const bool variant = !row[price].empty() || (sku >= 0 && !row[sku].empty()) ||
                             (barcode >= 0 && !row[barcode].empty());
        const bool belongs = !titled && have && !row[handle].empty() && row[handle] == cur_handle;
        if (!titled && !variant) {
            (*dropped)++;
            continue;
        }
        std::vector<std::string> kept = row;
        if (titled || belongs) {
            std::string t = cur_title;
            bool first = true;
            for (int o : options) {
                if (o < 0 || row[o].empty() || row[o] == "Default Title") continue;
                t += first ? " - " : " / ";
                t += row[o];
                first = false;
            }
            kept[title] = t;
        }
        out.push_back(kept);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const char *names[] = {"Handle",        "Title",         "Variant Price", "Variant SKU",
                                  "Variant Barcode", "Option1 Value", "Option2 Value", "Option3 Value"};
    std::vector<std::string> header;
    for (int i = 0; i < 8; i++)
        if (data[0] & (1 << i)) header.push_back(names[i]);
    header.push_back("Extra");
    const size_t columns = header.size();

    Rows rows(1, std::vector<std::string>(columns));
    size_t c = 0;
    for (size_t i = 1; i < size; i++) {
        const uint8_t b = data[i];
        if (b == 0x1e) {
            if (rows.size() == 40) break;
            rows.emplace_back(columns);
            c = 0;
        } else if (b == 0x1f) {
            if (c + 1 < columns) c++;
        } else if (b != 0) {
            rows.back()[c] += static_cast<char>(b);
        }
    }

    Table table{};
    if (table_init(&table, static_cast<int32_t>(columns), static_cast<int32_t>(rows.size())) != st_ok) return 0;
    for (size_t i = 0; i < columns; i++) table.header[i] = strdup(header[i].c_str());
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t k = 0; k < columns; k++) table.cells[r * columns + k] = strdup(rows[r][k].c_str());
    if (table_fill_empty(&table) != st_ok) {
        lbl_table_free(&table);
        return 0;
    }

    int dropped = 0;
    const Rows want = model(header, rows, &dropped);
    lbl_table_shopify_rows(&table);
    CHECK(table.columns == static_cast<int32_t>(columns));
    CHECK(table.rows == static_cast<int32_t>(want.size()));
    CHECK(table.dropped_rows == dropped);
    for (size_t r = 0; r < want.size(); r++)
        for (size_t k = 0; k < columns; k++) CHECK(want[r][k] == lbl_table_cell(&table, static_cast<int32_t>(r),
                                                                                 static_cast<int32_t>(k)));
    lbl_table_shopify_rows(nullptr);
    lbl_table_free(&table);
    return 0;
}

// Fuzz target: the whole workbook read from bytes to a Table, once as it
// stands and once looking for the column names below a title and on the
// other sheets, leaving out hidden rows.
#include <cstddef>
#include <cstdint>

#include "render/template.h"
#include "sheet/table.h"
#include "sheet/xlsx.h"

namespace {

int price_fit(const Table *header, void *) { return lbl_layout_header_fit("price", header, nullptr); }

void read(const uint8_t *data, size_t size, const ReadOptions *options) {
    Table table{};
    SheetInfo info;
    char message[256];
    Status s = lbl_table_load_xlsx_bytes_ex(&table, data, size, options, &info, message, sizeof message);
    if (s == st_ok) {
        for (int32_t r = 0; r < table.rows; r++)
            for (int32_t c = 0; c < table.columns; c++) (void)lbl_table_cell(&table, r, c)[0];
    }
    lbl_table_free(&table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint8_t none = 0;
    read(size ? data : &none, size, nullptr);
    ReadOptions searching{};
    searching.skip_hidden_rows = 1;
    searching.header_fit = price_fit;
    read(size ? data : &none, size, &searching);
    return 0;
}

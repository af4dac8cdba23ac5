// Fuzz target: the whole workbook read from bytes to a Table.
#include <cstddef>
#include <cstdint>

#include "sheet/table.h"
#include "sheet/xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const uint8_t none = 0;
    Table table{};
    char message[256];
    Status s = lbl_table_load_xlsx_bytes(&table, size ? data : &none, size, message, sizeof message);
    if (s == st_ok) {
        for (int32_t r = 0; r < table.rows; r++)
            for (int32_t c = 0; c < table.columns; c++) (void)lbl_table_cell(&table, r, c)[0];
    }
    lbl_table_free(&table);
    return 0;
}

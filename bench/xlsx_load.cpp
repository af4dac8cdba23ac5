// Loads a workbook into a Table and prints its size (for xlsx_bench.sh). The
// file is read whole into one block first, as file loading does, and handed
// to lbl_table_load_xlsx_bytes.
#include <cstdio>
#include <cstdlib>

#include "sheet/table.h"
#include "sheet/xlsx.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    FILE *f = std::fopen(argv[1], "rb");
    if (!f || std::fseek(f, 0, SEEK_END) != 0) return 2;
    long size = std::ftell(f);
    std::rewind(f);
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(size > 0 ? (size_t)size : 1));
    if (size < 0 || !bytes || std::fread(bytes, 1, (size_t)size, f) != (size_t)size) return 2;
    std::fclose(f);
    Table t{};
    char message[256];
    Status s = lbl_table_load_xlsx_bytes(&t, bytes, (size_t)size, message, sizeof message);
    std::free(bytes);
    if (s != st_ok) {
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    std::printf("%d columns, %d rows, last %s\n", t.columns, t.rows, lbl_table_cell(&t, t.rows - 1, 1));
    lbl_table_free(&t);
    return 0;
}

// Loads an .xlsx file into a Table and prints its size (for xlsx_bench.sh).
#include <cstdio>
#include <vector>

#include "sheet/table.h"
#include "sheet/xlsx.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    FILE *f = std::fopen(argv[1], "rb");
    if (!f) return 2;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    Table t{};
    char message[256];
    Status s = lbl_table_load_xlsx_bytes(&t, bytes.data(), bytes.size(), message, sizeof message);
    if (s != st_ok) {
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    std::printf("%d columns, %d rows, last %s\n", t.columns, t.rows, lbl_table_cell(&t, t.rows - 1, 1));
    lbl_table_free(&t);
    return 0;
}

// Loads a workbook into a Table the way the program does
// (lbl_table_load_file: the file read whole into one block, then the
// workbook read from it) and prints its size, for bench/speed.py and
// xlsx_bench.sh.
#include <cstdio>

#include "sheet/load.h"
#include "sheet/table.h"

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    Table t{};
    char message[256];
    Status s = lbl_table_load_file(&t, argv[1], message, sizeof message);
    if (s != st_ok) {
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    std::printf("%d columns, %d rows, last %s\n", t.columns, t.rows, lbl_table_cell(&t, t.rows - 1, 1));
    lbl_table_free(&t);
    return 0;
}

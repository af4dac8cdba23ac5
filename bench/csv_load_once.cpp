// One cold load of a file in a fresh process, for perf stat / time -v:
// lbl_table_load_file on argv[1]; the table is left to the process exit.
#include <cstdio>

#include "sheet/load.h"

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    Table t{};
    char msg[256];
    Status st = lbl_table_load_file(&t, argv[1], msg, sizeof msg);
    std::printf("status %u, %d rows x %d columns %s\n", static_cast<unsigned>(st), t.rows, t.columns, msg);
    return st == st_ok ? 0 : 1;
}

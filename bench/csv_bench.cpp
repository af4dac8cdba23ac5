// Load time of a 64 MiB product CSV (the largest file the loader takes),
// through the whole path: lbl_table_load_file reads, checks the encoding,
// splits and builds the table. Compare with bench/csv_python.py on the same
// file (see bench/README.md).
//
// The file is written once to $TAGMINT_CSV_BENCH_FILE, or to a file in /tmp
// when that is unset, and kept so the Python side can read the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/load.h"
#include "sheet/table.h"

namespace {

const long target_size = 67108864;

std::string bench_file() {
    const char *env = std::getenv("TAGMINT_CSV_BENCH_FILE");
    return env ? env : "/tmp/tagmint_csv_bench_64mib.csv";
}

// Rows of a shop's product list: name, price, 13-digit barcode, quantity,
// date, and a quoted note with a comma and a doubled quote every few rows.
void write_csv(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    long written = std::fprintf(f, "Name,Price,Barcode,Quantity,Date,Note\n");
    char line[256];
    for (long i = 0;; i++) {
        int n = std::snprintf(line, sizeof line, "Organic green tea %ld,%ld.%02ld,400%010ld,%ld,2024-%02ld-%02ld,%s\n",
                              i, 1 + i % 97, i % 100, i, i % 25, 1 + i % 12, 1 + i % 28,
                              i % 5 ? "plain" : "\"Keep dry, \"\"cool\"\" place\"");
        if (written + n > target_size) break;
        std::fwrite(line, 1, static_cast<size_t>(n), f);
        written += n;
    }
    std::fclose(f);
}

void BM_LoadCsv64MiB(benchmark::State &state) {
    std::string path = bench_file();
    FILE *probe = std::fopen(path.c_str(), "rb");
    if (probe) {
        std::fclose(probe);
    } else {
        write_csv(path);
    }
    int32_t rows = 0;
    for (auto _ : state) {
        Table t{};
        char msg[256];
        if (lbl_table_load_file(&t, path.c_str(), msg, sizeof msg) != st_ok) {
            state.SkipWithError(msg);
            break;
        }
        rows = t.rows;
        // Freeing is not part of loading (the Python side does not count it
        // either).
        state.PauseTiming();
        lbl_table_free(&t);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * target_size);
}
BENCHMARK(BM_LoadCsv64MiB)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

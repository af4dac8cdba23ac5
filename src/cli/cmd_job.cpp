// The job and print commands: a range of spreadsheet rows becomes one print
// job in the printer's own language, written to a file (job, print --dry-run)
// or handed unchanged to a CUPS queue (print).
#include <cstdio>
#include <cstdlib>

#include "catalog/catalog.h"
#include "cli/cli.h"
#include "cli/setup.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "queue/cups_submit.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/load.h"
#include "sheet/table.h"

namespace {

constexpr size_t message_size = 256;

enum class Command { job, print };

// Why the job failed to build: the status text, or better the refusal of
// the job's set-up or of the first row of the range that cannot print,
// explained ("row %d" counts from 1).
void explain_failure(Protocol proto, const Template *t, const Table *table, int32_t first, int32_t count,
                     const JobOptions *jo, Status status, char *out, size_t out_size) {
    std::snprintf(out, out_size, "%s", lbl_status_str(status));
    char why[480];
    if (lbl_job_setup_verdict(proto, t, jo, why, sizeof why) != st_ok) {
        std::snprintf(out, out_size, "%s", why);
        return;
    }
    if (count <= 0) return;
    const int64_t end = static_cast<int64_t>(first) + count;
    for (int64_t r = first; r < end && r < table->rows; ++r) {
        const int32_t row = static_cast<int32_t>(r);
        if (lbl_row_copies(table, row, jo, nullptr, 0) == 0) continue;  // left out of the job
        if (lbl_job_row_verdict(proto, t, table, row, jo, why, sizeof why) == st_ok) continue;
        std::snprintf(out, out_size, "row %d: %s", row + 1, why);
        return;
    }
}

void note_rows(int32_t n, const char *what) {
    if (n > 0) std::fprintf(stderr, "note: %d row%s %s\n", n, n == 1 ? "" : "s", what);
}

int run(const CliOptions *opts, Command command) {
    Table table{};
    if (!load_input(opts, &table)) return 2;
    char msg[message_size];

    int exit_status = 0;
    Template t;
    Protocol proto = proto_zpl;
    JobOptions jo;
    int32_t first = 0, count = table.rows, labels = 0;
    int32_t zero_rows = 0, blank_rows = 0;
    uint8_t *data = nullptr;
    size_t length = 0;
    Status st = st_ok;

    if (!setup_label(opts, &t, &table, &proto)) {
        exit_status = 2;
        goto done;
    }
    if (report_unmapped(&t) > 0) {
        exit_status = 3;
        goto done;
    }
    if (command == Command::job && !opts->out_path) {
        std::fputs("tagmint: --out is required\n", stderr);
        exit_status = 2;
        goto done;
    }
    if (command == Command::print && !opts->dry_run && !opts->queue) {
        std::fputs("tagmint: --queue is required unless you pass --dry-run\n", stderr);
        exit_status = 2;
        goto done;
    }
    if (opts->rows_given) {
        first = opts->rows_first;
        count = opts->rows_count;
    }
    fill_job_options(opts, &jo);

    labels = lbl_job_label_count(&table, first, count, &jo, msg, sizeof msg, &zero_rows, &blank_rows);
    if (labels < 0) {
        // The count refuses a negative range without a sentence of its own.
        std::fprintf(stderr, "tagmint: %s\n",
                     msg[0] ? msg : "--rows FIRST:COUNT needs two numbers of 0 or more");
        exit_status = 3;
        goto done;
    }
    note_rows(zero_rows, "skipped (quantity 0)");
    note_rows(blank_rows, "printed once (no quantity)");

    st = lbl_write_job_bytes_ex(proto, &t, &table, first, count, &jo, &data, &length);
    if (st != st_ok) {
        char why[512];
        explain_failure(proto, &t, &table, first, count, &jo, st, why, sizeof why);
        std::fprintf(stderr, "tagmint: %s: %s\n", lbl_proto_name(proto), why);
        exit_status = 3;
        goto done;
    }

    if (command == Command::job || opts->dry_run) {
        const char *path = opts->out_path ? opts->out_path : "";
        const Status written = lbl_print_write_file(path, data, length);
        std::printf("%s job: %d labels, %zu bytes -> %s%s\n", lbl_proto_name(proto), labels, length,
                    path, command == Command::print ? " (dry run, nothing sent to a printer)" : "");
        exit_status = written == st_ok ? 0 : 2;
    } else {
        const Status sent = lbl_print_raw(opts->queue, data, length, msg, sizeof msg);
        if (sent != st_ok) {
            std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
            exit_status = 2;
        } else {
            std::printf("sent %d labels (%zu bytes of %s) to %s\n", labels, length,
                        lbl_proto_name(proto), opts->queue);
        }
    }

done:
    std::free(data);
    lbl_table_free(&table);
    return exit_status;
}

}  // namespace

int cmd_job(const CliOptions *opts) { return opts ? run(opts, Command::job) : 2; }

int cmd_print(const CliOptions *opts) { return opts ? run(opts, Command::print) : 2; }

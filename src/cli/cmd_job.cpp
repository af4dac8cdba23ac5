// The job and print commands: a range of spreadsheet rows becomes one print
// job in the printer's own language, written to a file (job, print --dry-run)
// or handed unchanged to a CUPS queue (print).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli/cli.h"
#include "cli/setup.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "queue/cups_submit.h"
#include "queue/detect.h"
#include "queue/printer_status.h"
#include "queue/socket_print.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/load.h"
#include "sheet/table.h"

namespace {

constexpr size_t message_size = 512;

enum class Command { job, print };

// Why the job failed to build: the status text, or better the refusal of
// the job's set-up or of the first row of the range that cannot print,
// explained with the row's name.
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
        if (jo->left_out && jo->left_out[row]) continue;  // left out of the job
        if (lbl_row_copies(table, row, jo, nullptr, 0) == 0) continue;  // left out of the job
        if (lbl_job_row_verdict(proto, t, table, row, jo, why, sizeof why) == st_ok) continue;
        lbl_table_row_say(table, row, why, out, out_size);
        return;
    }
}

// The rows --skip-refused leaves out, each with its sentence, in row order.
void keep_refusal(void *context, int32_t, const char *sentence) {
    static_cast<std::vector<std::string> *>(context)->emplace_back(sentence);
}

void note_rows(int32_t n, const char *what) {
    if (n > 0) std::fprintf(stderr, "note: %d row%s %s\n", n, n == 1 ? "" : "s", what);
}

// How long a printer may take to answer the status question before the
// job is sent without its answer.
constexpr int32_t kAnswerWaitMs = 2000;

// A time-out from the environment variable name (milliseconds, 1 to one
// hour), else fallback. The variables exist for tests that must not wait the
// full time: TAGMINT_CONNECT_TIMEOUT_MS and TAGMINT_WRITE_TIMEOUT_MS.
int32_t timeout_ms(const char *name, int32_t fallback) {
    const char *text = std::getenv(name);
    if (text && *text) {
        char *end = nullptr;
        const long v = std::strtol(text, &end, 10);
        if (*end == '\0' && v > 0 && v <= 3600000) return static_cast<int32_t>(v);
    }
    return fallback;
}

// print --to: a printer on the network (asked first, for ZPL and TSPL, unless
// --force) or a device file. Returns the exit status.
int send_direct(const CliOptions *opts, Protocol proto, int32_t labels, const uint8_t *data,
                size_t length) {
    char msg[512];
    const char *to = opts->to;
    if (!lbl_socket_is_address(to)) {
        if (std::strstr(to, "://")) {
            std::fprintf(stderr,
                         "tagmint: print failed: %s is not a printer address (socket://HOST[:PORT] "
                         "or a device file)\n",
                         to);
            return 2;
        }
        if (lbl_device_write(to, data, length, msg, sizeof msg) != st_ok) {
            std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
            return 2;
        }
        std::printf("sent %d labels (%zu bytes of %s) to %s\n", labels, length,
                    lbl_proto_name(proto), to);
        return 0;
    }
    SocketAddress addr;
    if (lbl_socket_parse(to, &addr, msg, sizeof msg) != st_ok) {
        std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
        return 2;
    }
    if ((proto == proto_zpl || proto == proto_tspl) && !opts->force) {
        PrinterStatus status;
        bool answered = false;
        const Status asked = lbl_status_ask(&addr, proto, kAnswerWaitMs, &status, &answered, msg,
                                            sizeof msg);
        if (asked == st_io) {
            std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
            return 2;
        }
        if (asked != st_ok) {
            std::fprintf(stderr, "note: %s; sending anyway\n", msg);
        } else if (!answered) {
            std::fprintf(stderr,
                         "note: the printer at %s did not answer the status question within %d s; "
                         "sending anyway\n",
                         addr.shown, kAnswerWaitMs / 1000);
        } else if (lbl_status_blocks_printing(&status)) {
            PrinterStatus blocking{};
            blocking.paper_out = status.paper_out;
            blocking.head_open = status.head_open;
            blocking.paused = status.paused;
            blocking.labels_remaining = -1;
            char words[128], advice[128];
            lbl_status_words(&blocking, ", ", words, sizeof words);
            lbl_status_advice(&blocking, advice, sizeof advice);
            std::fprintf(stderr, "tagmint: print failed: the printer reports: %s; %s\n", words,
                         advice);
            return 2;
        } else if (lbl_status_note(&addr, &status, msg, sizeof msg)) {
            std::fprintf(stderr, "note: %s; sending anyway\n", msg);
        }
    }
    // The write time-out counts from the printer's last progress: how long
    // it may take no byte before the job is given up.
    const int32_t connect_ms = timeout_ms("TAGMINT_CONNECT_TIMEOUT_MS", lbl_socket_connect_timeout_ms);
    const int32_t write_ms = timeout_ms("TAGMINT_WRITE_TIMEOUT_MS", lbl_socket_write_timeout_ms);
    if (lbl_socket_send(&addr, data, length, connect_ms, write_ms, msg, sizeof msg) != st_ok) {
        std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
        return 2;
    }
    std::printf("sent %d labels (%zu bytes of %s) to %s\n", labels, length, lbl_proto_name(proto),
                addr.shown);
    return 0;
}

int run(const CliOptions *opts, Command command) {
    Table table{};
    if (load_input(opts, &table) != st_ok) return 2;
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
    std::vector<uint8_t> left_out;
    std::vector<std::string> refusals;
    int32_t refused_rows = 0;

    if (!setup_label(opts, &t, &table, &proto)) {
        exit_status = 2;
        goto done;
    }
    if (report_unmapped(&t, &table) > 0) {
        exit_status = 3;
        goto done;
    }
    if (command == Command::job && !opts->out_path) {
        std::fputs("tagmint: --out is required\n", stderr);
        exit_status = 2;
        goto done;
    }
    if (command == Command::print && !opts->dry_run && !opts->queue && !opts->to) {
        std::fputs("tagmint: --queue is required unless you pass --dry-run\n", stderr);
        exit_status = 2;
        goto done;
    }
    if (opts->rows_given) {
        first = opts->rows_first;
        count = opts->rows_count;
        // Before anything is written or opened: a range past the end makes
        // no label.
        if (lbl_job_range_verdict(&table, first, count, msg, sizeof msg) != st_ok) {
            std::fprintf(stderr, "tagmint: %s\n", msg);
            exit_status = 2;
            goto done;
        }
    }
    fill_job_options(opts, &jo, &table);

    // --skip-refused: the rows the job would refuse are found first and left
    // out; a refusal of the whole job still stops it.
    if (opts->skip_refused && first >= 0 && count >= 0) {
        char why[512];
        JobReview review{};
        left_out.assign(static_cast<size_t>(table.rows), 0);
        if (lbl_job_review(proto, &t, &table, first, count, &jo, keep_refusal, &refusals, left_out.data(), &review,
                           why, sizeof why) != st_ok) {
            char setup[480];
            if (lbl_job_setup_verdict(proto, &t, &jo, setup, sizeof setup) != st_ok)
                std::fprintf(stderr, "tagmint: %s: %s\n", lbl_proto_name(proto), why);
            else
                std::fprintf(stderr, "tagmint: %s\n", why);
            exit_status = 3;
            goto done;
        }
        jo.left_out = left_out.data();
        refused_rows = review.refused;
        for (const std::string &line : refusals) std::fprintf(stderr, "tagmint: %s: %s\n", lbl_proto_name(proto), line.c_str());
        if (review.labels == 0 && !refusals.empty()) {
            std::fprintf(stderr, "tagmint: %s\n", lbl_text(msg_nothing_printed));
            exit_status = 3;
            goto done;
        }
    }

    labels = lbl_job_label_count(&table, first, count, &jo, msg, sizeof msg, &zero_rows, &blank_rows);
    if (labels < 0) {
        // The count refuses a negative range without a sentence of its own.
        std::fprintf(stderr, "tagmint: %s\n",
                     msg[0] ? msg : "--rows FIRST:COUNT needs two numbers of 0 or more");
        exit_status = 3;
        goto done;
    }
    // A job without a label is no success: say why every row was left out.
    if (labels == 0 && lbl_job_nothing_to_print(&table, first, count, &jo, msg, sizeof msg)) {
        std::fprintf(stderr, "tagmint: %s\n", msg);
        exit_status = 3;
        goto done;
    }
    note_rows(zero_rows, "skipped (quantity 0)");
    note_rows(blank_rows, "printed once (no quantity)");
    if (const int32_t blank = lbl_job_blank_rows(&table, first, count); blank > 0)
        std::fprintf(stderr, "note: %d blank row%s skipped\n", blank, blank == 1 ? "" : "s");

    st = lbl_write_job_bytes_ex(proto, &t, &table, first, count, &jo, &data, &length);
    if (st != st_ok) {
        char why[512];
        explain_failure(proto, &t, &table, first, count, &jo, st, why, sizeof why);
        std::fprintf(stderr, "tagmint: %s: %s\n", lbl_proto_name(proto), why);
        exit_status = 3;
        goto done;
    }

    if (command == Command::job || opts->dry_run) {
        // The file is written whole or not at all; the summary only follows
        // a file that holds the job.
        const char *path = opts->out_path ? opts->out_path : "";
        if (lbl_print_write_file(path, data, length) != st_ok) {
            exit_status = cli_cannot_write(path, errno);
            goto done;
        }
        std::printf("%s job: %d labels, %zu bytes -> %s%s\n", lbl_proto_name(proto), labels, length,
                    path, command == Command::print ? " (dry run, nothing sent to a printer)" : "");
    } else if (opts->queue && opts->to) {
        std::fputs("tagmint: give --queue or --to, not both\n", stderr);
        exit_status = 2;
    } else if (opts->to) {
        exit_status = send_direct(opts, proto, labels, data, length);
    } else {
        // A queue whose name says it drives another kind of printer would
        // print the job as text or garbage; say so, and send as asked.
        char mismatch[320];
        if (lbl_queue_mismatch(opts->queue, proto, mismatch, sizeof mismatch)) {
            std::fprintf(stderr, "note: %s\n", mismatch);
        }
        const Status sent = lbl_print_raw(opts->queue, data, length, msg, sizeof msg);
        if (sent != st_ok) {
            std::fprintf(stderr, "tagmint: print failed: %s\n", msg);
            exit_status = 2;
        } else {
            std::printf("sent %d labels (%zu bytes of %s) to %s\n", labels, length,
                        lbl_proto_name(proto), opts->queue);
        }
    }

    // The last word on standard error: how many rows were left out.
    if (exit_status == 0 && refused_rows > 0) {
        const int32_t n = refused_rows;
        std::fprintf(stderr, lbl_text(lbl_lang_plural(n) ? msg_rows_not_printed_many : msg_rows_not_printed_one), n);
        std::fputc('\n', stderr);
    }

done:
    std::free(data);
    lbl_table_free(&table);
    return exit_status;
}

}  // namespace

int cmd_job(const CliOptions *opts) { return opts ? run(opts, Command::job) : 2; }

int cmd_print(const CliOptions *opts) { return opts ? run(opts, Command::print) : 2; }

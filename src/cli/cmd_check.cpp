// The check command: loads a file, shows the column mapping, builds every
// row as the job would and counts the labels, and says whether everything
// would print.
#include <cstdio>
#include <cstring>

#include "cli/cli.h"
#include "cli/setup.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/encoding.h"
#include "sheet/table.h"
#include "support/messages.h"

namespace {

// The check's report in row order: a refused row's sentence, and before it
// the notes of the rows that print.
struct CheckLines {
    const Template *t;
    const Table *table;
    const JobOptions *jo;
    int32_t next;  // the first row whose notes are not out yet
};

void print_notes(CheckLines *lines, int32_t until) {
    for (; lines->next < until; lines->next++) {
        const int32_t row = lines->next;
        // Rows the job leaves out (blank, quantity 0) have nothing to note.
        if (lbl_row_copies(lines->table, row, lines->jo, nullptr, 0) == 0) continue;
        char notes[1024];
        if (lbl_job_row_notes(lines->t, lines->table, row, notes, sizeof notes) == 0) continue;
        char name[lbl_row_name_size];
        lbl_table_row_name(lines->table, row, name, sizeof name);
        for (char *line = notes; *line;) {
            char *end = std::strchr(line, '\n');
            if (!end) break;
            *end = '\0';
            std::printf("  %s: note: %s\n", name, line);
            line = end + 1;
        }
    }
}

void print_refusal(void *context, int32_t row, const char *sentence) {
    CheckLines *lines = static_cast<CheckLines *>(context);
    print_notes(lines, row);
    lines->next = row + 1;
    std::printf("  %s\n", sentence);
}

}  // namespace

int cmd_check(const CliOptions *opts) {
    Table table{};
    TextEncoding read{};
    if (load_input(opts, &table, &read) != st_ok) return 2;
    Template t;
    Protocol proto;
    if (!setup_label(opts, &t, &table, &proto)) {
        lbl_table_free(&table);
        return 2;
    }
    std::printf("%s: %d columns, %d rows\n", input_name(opts), table.columns, table.rows);
    if (read.how != text_read_none) {
        char shown[64];
        lbl_text_encoding_describe(&read, shown, sizeof shown);
        std::printf("  encoding: %s\n", shown);
    }
    if (table.dropped_rows != 0) {
        std::printf("  %d row%s skipped: no price, SKU or barcode\n", table.dropped_rows,
                    table.dropped_rows == 1 ? "" : "s");
    }
    const int32_t blank_rows = lbl_job_blank_rows(&table, 0, table.rows);
    if (blank_rows != 0) std::printf("  %d blank row%s skipped\n", blank_rows, blank_rows == 1 ? "" : "s");
    report_columns(opts, &t, &table);
    if (lbl_template_unmapped(&t, 0, nullptr, 0) >= 0) {
        std::puts("cannot print: a label would show the field name in braces");
        lbl_table_free(&table);
        return 3;
    }

    // Every row is built the way `job` builds it, with the same protocol,
    // resolution and options, so that what passes here prints; the job's
    // own limits are judged the way the job judges them.
    JobOptions jo;
    fill_job_options(opts, &jo, &table);
    int32_t problems = 0;
    char why[480];
    char job_refusal[512] = "";
    if (lbl_job_setup_verdict(proto, &t, &jo, why, sizeof why) != st_ok) {
        std::printf("  every row: %s\n", why);
        problems = table.rows;
    } else {
        CheckLines lines{&t, &table, &jo, 0};
        JobReview review{};
        if (lbl_job_review(proto, &t, &table, 0, table.rows, &jo, print_refusal, &lines, nullptr, &review,
                           job_refusal, sizeof job_refusal) == st_ok)
            job_refusal[0] = '\0';
        print_notes(&lines, table.rows);
        problems = review.refused;
        if (opts->quantity_column && !job_refusal[0]) {
            std::printf("  quantity: %d labels from %d rows", review.labels, table.rows);
            if (review.zero_rows > 0) std::printf(", %d skipped", review.zero_rows);
            if (review.once_rows > 0) std::printf(", %d printed once", review.once_rows);
            std::putchar('\n');
        }
    }

    // Rows that all print nothing make no job.
    char nothing[256];
    const bool empty_job = problems == 0 && lbl_job_nothing_to_print(&table, 0, table.rows, &jo, nothing, sizeof nothing);
    const int32_t rows = table.rows;
    lbl_table_free(&table);
    if (problems > 0) std::printf("%d of %d rows cannot print as laid out\n", problems, rows);
    // A refusal of the whole job, in the job's own words.
    if (job_refusal[0]) std::printf("%s\n", job_refusal);
    if (problems > 0 || job_refusal[0]) return 3;
    if (empty_job) {
        std::printf("%s\n", nothing);
        return 3;
    }
    std::printf("all %d rows render\n", rows);
    return 0;
}

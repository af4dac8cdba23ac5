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
    std::printf("%s: %d columns, %d rows\n", opts->csv_path, table.columns, table.rows);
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
    // resolution and options, so that what passes here prints.
    JobOptions jo;
    fill_job_options(opts, &jo, &table);
    int32_t problems = 0;
    char why[480];
    if (lbl_job_setup_verdict(proto, &t, &jo, why, sizeof why) != st_ok) {
        std::printf("  every row: %s\n", why);
        problems = table.rows;
    } else {
        for (int32_t row = 0; row < table.rows; row++) {
            // A row the job leaves out (quantity 0) cannot stop it.
            if (lbl_row_copies(&table, row, &jo, nullptr, 0) == 0) continue;
            if (lbl_job_row_verdict(proto, &t, &table, row, &jo, why, sizeof why) != st_ok) {
                std::printf("  row %d: %s\n", row, why);
                problems++;
                continue;
            }
            char notes[1024];
            if (lbl_job_row_notes(&t, &table, row, notes, sizeof notes) == 0) continue;
            for (char *line = notes; *line;) {
                char *end = std::strchr(line, '\n');
                if (!end) break;
                *end = '\0';
                std::printf("  row %d: note: %s\n", row, line);
                line = end + 1;
            }
        }
    }

    if (opts->quantity_column) {
        int32_t zero = 0, blank = 0;
        char msg[256];
        const int32_t labels = lbl_job_label_count(&table, 0, table.rows, &jo, msg, sizeof msg, &zero, &blank);
        if (labels < 0) {
            std::printf("  quantity: %s\n", msg);
            problems++;
        } else {
            std::printf("  quantity: %d labels from %d rows", labels, table.rows);
            if (zero > 0) std::printf(", %d skipped", zero);
            if (blank > 0) std::printf(", %d printed once", blank);
            std::putchar('\n');
        }
    }

    // Rows that all print nothing make no job.
    char nothing[256];
    const bool empty_job = problems == 0 && lbl_job_nothing_to_print(&table, 0, table.rows, &jo, nothing, sizeof nothing);
    const int32_t rows = table.rows;
    lbl_table_free(&table);
    if (problems > 0) {
        std::printf("%d of %d rows cannot print as laid out\n", problems, rows);
        return 3;
    }
    if (empty_job) {
        std::printf("%s\n", nothing);
        return 3;
    }
    std::printf("all %d rows render\n", rows);
    return 0;
}

// The check command: loads a file, shows the column mapping, renders every
// row and counts the labels, and says whether everything would print.
#include <cstdio>

#include "cli/cli.h"
#include "cli/setup.h"
#include "printer/job_options.h"
#include "printer/quantity.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"
#include "support/messages.h"

int cmd_check(const CliOptions *opts) {
    Table table{};
    if (!load_input(opts, &table)) return 2;
    Template t;
    Protocol proto;
    if (!setup_label(opts, &t, &table, &proto)) {
        lbl_table_free(&table);
        return 2;
    }
    std::printf("%s: %d columns, %d rows\n", opts->csv_path, table.columns, table.rows);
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

    int32_t problems = 0;
    for (int32_t row = 0; row < table.rows; row++) {
        char cut[320];
        if (!lbl_table_row_prints(&table, row, cut, sizeof cut)) {
            std::printf("  row %d: %s\n", row, cut);
            problems++;
            continue;
        }
        if (lbl_table_row_blank(&table, row)) continue;
        Bitmap bm{};
        const Status st = lbl_render_row(&t, &table, row, &bm);
        if (st == st_ok) {
            lbl_bitmap_free(&bm);
            continue;
        }
        char why[320];
        lbl_render_explain(&t, &table, row, st, why, sizeof why);
        std::printf("  row %d: %s\n", row, why);
        problems++;
    }

    if (opts->quantity_column) {
        JobOptions jo;
        fill_job_options(opts, &jo, &table);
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

    const int32_t rows = table.rows;
    lbl_table_free(&table);
    if (problems > 0) {
        std::printf("%d of %d rows cannot print as laid out\n", problems, rows);
        return 3;
    }
    std::printf("all %d rows render\n", rows);
    return 0;
}

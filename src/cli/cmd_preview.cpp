// The preview command: one row rendered exactly as a print job would, written
// as a PNG or PBM image, with a summary line and the column report. The image
// is written whole or not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cli.h"
#include "cli/setup.h"
#include "printer/job.h"
#include "printer/job_options.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"
#include "support/messages.h"
#include "support/whole_file.h"

namespace {

// A name of at least 5 bytes ending exactly in ".pbm" gets PBM; every other
// name gets PNG.
bool wants_pbm(const char *path) {
    const size_t n = std::strlen(path);
    return n >= 5 && std::memcmp(path + n - 4, ".pbm", 4) == 0;
}

struct Image {
    const Bitmap *bitmap;
    bool pbm;
};

// PBM as it is; PNG at scale 2 below 400 dots across, else at scale 1.
Status write_image(const char *path, const void *context) {
    const Image *image = static_cast<const Image *>(context);
    const Bitmap *bm = image->bitmap;
    const Status st = image->pbm ? lbl_bitmap_write_pbm(bm, path)
                                 : lbl_bitmap_write_png_scaled(bm, path, bm->width < 400 ? 2 : 1);
    if (st == out_of_memory) errno = ENOMEM;
    return st;
}

}  // namespace

int cmd_preview(const CliOptions *opts) {
    Table table{};
    if (load_input(opts, &table) != st_ok) return 2;
    Template t;
    Protocol proto;
    if (!setup_label(opts, &t, &table, &proto)) {
        lbl_table_free(&table);
        return 2;
    }
    if (report_unmapped(&t, &table) > 0) {
        lbl_table_free(&table);
        return 3;
    }
    // What the job would refuse before any row (a layout that does not fit
    // the label, a label the printer cannot take) is refused here too.
    JobOptions jo;
    fill_job_options(opts, &jo, &table);
    char refusal[480];
    if (lbl_job_setup_verdict(proto, &t, &jo, refusal, sizeof refusal) != st_ok) {
        std::fprintf(stderr, "tagmint: %s\n", refusal);
        lbl_table_free(&table);
        return 3;
    }
    if (opts->row < 0 || opts->row >= table.rows) {
        std::fprintf(stderr, "tagmint: row %d is outside the %d data rows\n", opts->row, table.rows);
        lbl_table_free(&table);
        return 2;
    }
    // The row is named as check and job name it.
    char name[lbl_row_name_size], said[480];
    lbl_table_row_name(&table, opts->row, name, sizeof name);
    char cut[320];
    if (!lbl_table_row_prints(&table, opts->row, cut, sizeof cut)) {
        std::fprintf(stderr, "tagmint: cannot render %s\n", lbl_table_row_say(&table, opts->row, cut, said, sizeof said));
        lbl_table_free(&table);
        return 3;
    }
    if (lbl_table_row_blank(&table, opts->row)) {
        std::fprintf(stderr, "tagmint: %s is blank: it makes no label, and job and print skip it\n", name);
        lbl_table_free(&table);
        return 3;
    }
    Bitmap bm{};
    const Status st = lbl_render_row(&t, &table, opts->row, &bm);
    if (st != st_ok) {
        char why[320];
        lbl_render_explain(&t, &table, opts->row, st, why, sizeof why);
        std::fprintf(stderr, "tagmint: cannot render %s\n", lbl_table_row_say(&table, opts->row, why, said, sizeof said));
        lbl_table_free(&table);
        return 3;
    }
    const char *path = opts->out_path ? opts->out_path : "label.png";
    const Image image{&bm, wants_pbm(path)};
    if (lbl_file_write_whole(path, write_image, &image) != st_ok) {
        const int reason = errno;
        lbl_bitmap_free(&bm);
        lbl_table_free(&table);
        return cli_cannot_write(path, reason);
    }
    std::printf("%s: %dx%d dots at %d dpi (%.1f x %.1f mm), %d ticks of ink -> %s\n", t.description, bm.width,
                bm.height, t.dpi, static_cast<double>(t.width_mm), static_cast<double>(t.height_mm),
                lbl_bitmap_ink(&bm), path);
    report_columns(opts, &t, &table);
    lbl_bitmap_free(&bm);
    lbl_table_free(&table);
    return 0;
}

// The barcode command: encodes one value, reports its modules and text, and
// with --out draws it on a small label of its own as a PNG, written whole or
// not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "cli/cli.h"
#include "render/bitmap.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"
#include "support/whole_file.h"

namespace {

// Always PNG, each dot 2 x 2 pixels, whatever the name says.
Status write_png(const char *path, const void *context) {
    const Status st = lbl_bitmap_write_png_scaled(static_cast<const Bitmap *>(context), path, 2);
    if (st == out_of_memory) errno = ENOMEM;
    return st;
}

}  // namespace

int cmd_barcode(const CliOptions *opts, const char *value) {
    const char *sym_id = opts->sym_id ? opts->sym_id : "code128";
    Symbology sym;
    if (lbl_sym_parse(sym_id, &sym) != st_ok) {
        std::fprintf(stderr, "tagmint: --sym %s\n", lbl_sym_ids());
        return 2;
    }
    // The same checks as a spreadsheet cell: a number a spreadsheet wrote in
    // scientific notation, or a UPC-A written where an EAN-13 is asked for,
    // is refused rather than encoded as another product.
    static BarcodePattern pat; // a QR matrix makes it too large for the stack's comfort
    char why[480];
    if (barcode_encode_cell(sym, value, &pat, why, sizeof why) != st_ok) {
        std::fprintf(stderr, "tagmint: %s\n", why);
        return 3;
    }
    // The summary says what was made: with --out, only once the picture is
    // written.
    const auto summary = [&] {
        if (pat.rows > 0) {
            // A two-dimensional symbol has no human-readable line.
            std::printf("%s %s: %d x %d modules\n", lbl_sym_name(sym), value, pat.module_count, pat.rows);
        } else {
            std::printf("%s %s: %d modules, human readable \"%s\"\n", lbl_sym_name(sym), pat.text,
                        pat.module_count, pat.text);
        }
    };
    if (!opts->out_path) {
        summary();
        return 0;
    }

    // The value reaches the barcode object as the cell of a one-row table,
    // so a long QR text is not cut to an object's fixed text.
    Table table{};
    if (lbl_table_one_row(&table, "", "", value) != st_ok) return 3;
    Template t;
    const float height = pat.rows > 0 ? static_cast<float>(pat.rows) * 0.25f + 4.0f : 20.0f;
    lbl_template_init(&t, "barcode", opts->dpi > 0 ? opts->dpi : 203,
                      static_cast<float>(pat.module_count) * 0.25f + 6.0f, height);
    TemplateObject *o = lbl_template_add(&t, kind_barcode);
    o->x_mm = 3.0f;
    o->y_mm = 2.0f;
    o->symbology = sym;
    o->size_mm = 12.0f;
    o->module_mm = 0.25f;
    o->column = 2;

    Bitmap bm{};
    const Status drawn = lbl_render_row(&t, &table, 0, &bm);
    lbl_table_free(&table);
    if (drawn != st_ok) return 3;
    const Status written = lbl_file_write_whole(opts->out_path, write_png, &bm);
    const int reason = errno;
    lbl_bitmap_free(&bm);
    if (written != st_ok) return cli_cannot_write(opts->out_path, reason);
    summary();
    std::printf("wrote %s\n", opts->out_path);
    return 0;
}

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
        std::fputs("tagmint: --sym code128|ean13|upca\n", stderr);
        return 2;
    }
    // The same checks as a spreadsheet cell: a number a spreadsheet wrote in
    // scientific notation, or a UPC-A written where an EAN-13 is asked for,
    // is refused rather than encoded as another product.
    BarcodePattern pat;
    char why[480];
    if (barcode_encode_cell(sym, value, &pat, why, sizeof why) != st_ok) {
        std::fprintf(stderr, "tagmint: %s\n", why);
        return 3;
    }
    std::printf("%s %s: %d modules, human readable \"%s\"\n", lbl_sym_name(sym), pat.text, pat.module_count,
                pat.text);
    if (!opts->out_path) return 0;

    Template t;
    lbl_template_init(&t, "barcode", opts->dpi > 0 ? opts->dpi : 203,
                      static_cast<float>(pat.module_count) * 0.25f + 6.0f, 20.0f);
    TemplateObject *o = lbl_template_add(&t, kind_barcode);
    o->x_mm = 3.0f;
    o->y_mm = 2.0f;
    o->symbology = sym;
    o->size_mm = 12.0f;
    o->module_mm = 0.25f;
    std::snprintf(o->text, sizeof o->text, "%.95s", value);

    Bitmap bm{};
    if (lbl_render_blank(&t, &bm) != st_ok) return 3;
    const Status written = lbl_file_write_whole(opts->out_path, write_png, &bm);
    const int reason = errno;
    lbl_bitmap_free(&bm);
    if (written != st_ok) return cli_cannot_write(opts->out_path, reason);
    std::printf("wrote %s\n", opts->out_path);
    return 0;
}

// ZPL encoder.
#include "printer/zpl.h"

#include <algorithm>
#include <cstring>

#include "barcode/barcode.h"
#include "printer/row_walk.h"
#include "render/font.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

// Rotation letter of ^A0 and the barcode commands, for a rotation as the
// renderer turns it.
const char *rotation_letter(int32_t rotation) {
    switch (lbl_rotation_normal(rotation)) {
        case 90: return "R";
        case 180: return "I";
        case 270: return "B";
        default: return "N";
    }
}

// Field data read with ^FH_: "^", "_" and "~" go out as _5E, _5F, _7E; every
// other byte, UTF-8 included, unchanged. Plain stretches are appended whole.
bool put_escaped(ByteBuffer *out, const char *value) {
    const char *run = value;
    for (const char *p = value;; ++p) {
        const char c = *p;
        if (c != '\0' && c != '^' && c != '_' && c != '~') continue;
        if (!lbl_buf_put(out, run, static_cast<size_t>(p - run))) return false;
        if (c == '\0') return true;
        if (!lbl_buf_printf(out, "_%02X", static_cast<unsigned char>(c))) return false;
        run = p + 1;
    }
}

Status write_text(const Template *t, const TemplateObject *o, const Table *table, int32_t row,
                  ByteBuffer *out) {
    const char *value = lbl_object_text(o, table, row);
    // The preview's layout decides the size and, for a text cut at its line
    // limit, the very lines the printer gets: \& breaks a ^FB line where
    // the preview does, so the printer never runs the rest of a long name
    // over its last line.
    TextLayout lay;
    const Status fit = lbl_text_layout(t, o, value, &lay);
    if (fit != st_ok) return fit;
    const int32_t s = lay.px;
    const int32_t x = lbl_mm_dots(o->x_mm, t->dpi);
    const int32_t y = lbl_mm_dots(o->y_mm, t->dpi) + lay.drop;
    int32_t w = o->width_mm > 0.0f ? lbl_mm_dots(o->width_mm, t->dpi) : 0;
    if (w <= 0 && lay.shortened) w = lay.box_width;
    const int32_t lines = lay.max_lines;
    const char *just = o->align == align_right ? "R" : o->align == align_center ? "C" : "L";
    const char *rot = rotation_letter(o->rotation);
    char shown[2048];
    if (lay.shortened) lbl_text_shown(&lay, value, "\\&", shown, sizeof shown);
    const char *data = lay.shortened ? shown : value;
    for (int pass = 0; pass < (o->bold ? 2 : 1); ++pass) {
        if (!lbl_buf_printf(out, "^FO%d,%d^A0%s,%d,%d", x + pass, y, rot, s, s * 55 / 100))
            return out_of_memory;
        if (w > 0 && !lbl_buf_printf(out, "^FB%d,%d,0,%s", w, lines, just)) return out_of_memory;
        if (!lbl_buf_printf(out, "^FH_^FD") || !put_escaped(out, data) ||
            !lbl_buf_printf(out, "^FS\n"))
            return out_of_memory;
    }
    return st_ok;
}

Status write_rule(const Template *t, const TemplateObject *o, ByteBuffer *out) {
    const int32_t x = lbl_mm_dots(o->x_mm, t->dpi);
    const int32_t y = lbl_mm_dots(o->y_mm, t->dpi);
    const int32_t w = lbl_mm_dots(o->width_mm > 0.0f ? o->width_mm : t->width_mm, t->dpi);
    int32_t thick = lbl_mm_dots(o->size_mm > 0.0f ? o->size_mm : 0.2f, t->dpi);
    if (thick < 2) thick = 1;
    return lbl_buf_printf(out, "^FO%d,%d^GB%d,%d,%d^FS\n", x, y, w, thick, thick) ? st_ok
                                                                                  : out_of_memory;
}

Status write_barcode(const Template *t, const TemplateObject *o, const Table *table, int32_t row,
                     int32_t label_w, int32_t label_h, ByteBuffer *out) {
    const char *value = lbl_object_text(o, table, row);
    BarcodePattern pattern;
    const Status enc =
        barcode_encode_cell(static_cast<Symbology>(o->symbology), value, &pattern, nullptr, 0);
    if (enc != st_ok) return enc;
    // The renderer's own placement, so printer and preview agree dot for dot.
    BarcodeGeometry g;
    const Status placed = lbl_barcode_geometry(t, o, &pattern, label_w, label_h, &g);
    if (placed != st_ok) return placed;
    const int32_t m = g.module;
    const int32_t h = g.bar_height;
    int32_t x = g.x;
    int32_t y = g.y;
    if (o->symbology == sym_code128) {
        // The printer draws no quiet zone in front of the bars: the field
        // starts where the renderer's first bar is, which is behind the
        // trailing quiet zone when the symbol is turned over.
        int32_t quiet = pattern.quiet_left;
        if (g.rotation == 180 || g.rotation == 270) {
            quiet = 0;
            while (quiet < pattern.module_count && !pattern.modules[pattern.module_count - 1 - quiet]) ++quiet;
        }
        const int32_t q = quiet * m;
        if (g.rotation == 90 || g.rotation == 270) {
            y += q;
        } else {
            x += q;
        }
    }

    const char *rot = rotation_letter(g.rotation);
    const char *hr = o->human_readable ? "Y" : "N";
    if (!lbl_buf_printf(out, "^FO%d,%d^BY%d,2,%d", x, y, m, h)) return out_of_memory;
    bool ok;
    switch (o->symbology) {
        case sym_code128: ok = lbl_buf_printf(out, "^BC%s,%d,%s,N,N", rot, h, hr); break;
        case sym_ean13: ok = lbl_buf_printf(out, "^BE%s,%d,%s,N", rot, h, hr); break;
        default: ok = lbl_buf_printf(out, "^BU%s,%d,%s,N", rot, h, hr); break;
    }
    if (!ok || !lbl_buf_printf(out, "^FH_^FD")) return out_of_memory;
    if (o->symbology == sym_code128) {
        char data[512];
        const Status st = lbl_code128_zpl_data(value, data, sizeof data);
        if (st != st_ok) return st;
        if (!lbl_buf_put(out, data, std::strlen(data))) return out_of_memory;
    } else {
        // The printer adds the check digit itself.
        char digits[32];
        size_t n = std::min<size_t>(static_cast<size_t>(pattern.text_length), 31);
        if (o->symbology == sym_ean13 && n == 13) n = 12;
        if (o->symbology == sym_upca && n == 12) n = 11;
        std::memcpy(digits, pattern.text, n);
        digits[n] = '\0';
        if (!put_escaped(out, digits)) return out_of_memory;
    }
    return lbl_buf_printf(out, "^FS\n") ? st_ok : out_of_memory;
}

}  // namespace

Status lbl_zpl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                     const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;
    const int32_t w = lbl_template_width_dots(t);
    const int32_t h = lbl_template_height_dots(t);
    if (w < 1 || h < 1) return st_range;
    return job_each_row(table, first, count, opts, [&](int32_t row, int32_t n) {
        if (!lbl_buf_printf(out, "^XA\n^CI28\n^PW%d\n^LL%d\n^LH0,0\n", w, h)) return out_of_memory;
        if (n != 1 && !lbl_buf_printf(out, "^PQ%d\n", n)) return out_of_memory;
        for (int32_t i = 0; i < t->object_count && i < lbl_template_max_objects; ++i) {
            const TemplateObject *o = &t->objects[i];
            Status st = st_ok;
            if (o->kind == kind_text) {
                st = write_text(t, o, table, row, out);
            } else if (o->kind == kind_rule) {
                st = write_rule(t, o, out);
            } else if (o->kind == kind_barcode) {
                st = write_barcode(t, o, table, row, w, h, out);
            }
            if (st != st_ok) return st;
        }
        return lbl_buf_printf(out, "^XZ\n") ? st_ok : out_of_memory;
    });
}

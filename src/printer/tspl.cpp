// TSPL encoder.
#include "printer/tspl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "barcode/barcode.h"
#include "printer/row_walk.h"
#include "render/font.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

// Sends one label picture: TSPL prints 0 bits, so every byte goes out
// inverted, and the dots past the right edge are sent as 1 (white). The
// rows go into the job as they are in one append and are turned over there,
// while they are still in the cache.
Status put_bitmap(const Bitmap &bm, ByteBuffer *out) {
    if (!lbl_buf_printf(out, "BITMAP 0,0,%d,%d,0,", bm.stride, bm.height)) return out_of_memory;
    const size_t stride = static_cast<size_t>(bm.stride);
    const size_t size = stride * static_cast<size_t>(bm.height);
    if (size == 0) return st_ok;
    if (!lbl_buf_put(out, bm.bits, size)) return out_of_memory;
    uint8_t *dots = out->data + out->length - size;
    for (size_t i = 0; i < size; ++i) dots[i] = static_cast<uint8_t>(~dots[i]);
    const int spare = bm.stride * 8 - bm.width;
    const uint8_t edge = static_cast<uint8_t>((1u << spare) - 1u);
    if (edge) {
        for (size_t i = stride - 1; i < size; i += stride) dots[i] |= edge;
    }
    return st_ok;
}

// The printer draws QR Code and DataMatrix itself, unless the symbol
// declares an ECI (QRCODE and DMATRIX have no way to say one), and EAN-8,
// UPC-E of number system 0 and ITF-14 when they are not turned; every other
// object is drawn into the label picture.
bool printer_draws(const TemplateObject &o, const BarcodePattern &p, const BarcodeGeometry &g) {
    if (o.kind != kind_barcode) return false;
    if (p.rows > 0) return p.eci == 0;
    if (g.rotation != 0) return false;
    return o.symbology == sym_ean8 || o.symbology == sym_itf14 || (o.symbology == sym_upce && p.text[0] == '0');
}

// A quoted TSPL string: '"' as \["], carriage return and line feed as \[R]
// and \[L], so the value never ends the string or the command line.
bool put_quoted(ByteBuffer *out, const char *value) {
    if (!lbl_buf_put(out, "\"", 1)) return false;
    for (const char *p = value; *p; ++p) {
        const char *piece = *p == '"' ? "\\[\"]" : *p == '\r' ? "\\[R]" : *p == '\n' ? "\\[L]" : nullptr;
        if (!(piece ? lbl_buf_put(out, piece, std::strlen(piece)) : lbl_buf_put(out, p, 1))) return false;
    }
    return lbl_buf_put(out, "\"", 1);
}

// The printer's command for one code, at the renderer's place and module.
bool put_code(ByteBuffer *out, const TemplateObject &o, const char *value, const BarcodePattern &p,
              const BarcodeGeometry &g) {
    const int32_t m = g.module;
    if (p.rows > 0) {
        const int32_t q = p.quiet_left * m;
        bool ok;
        if (o.symbology == sym_qr) {
            ok = lbl_buf_printf(out, "QRCODE %d,%d,M,%d,A,0,M2,S7,", g.x + q, g.y + q, m);
        } else {
            ok = lbl_buf_printf(out, "DMATRIX %d,%d,%d,%d,x%d,%d,%d,", g.x + q, g.y + q, g.length - 2 * q,
                                g.depth - 2 * q, m, p.rows - 2 * p.quiet_left, p.module_count - 2 * p.quiet_left);
        }
        return ok && put_quoted(out, value) && lbl_buf_put(out, "\r\n", 2);
    }
    // EAN-8 and UPC-E from the first bar, ITF-14 after its quiet zone and top
    // bearer bar; the printer adds the check digit, and the human-readable
    // line is in the picture, where the preview has it.
    const bool itf = o.symbology == sym_itf14;
    const int32_t x = g.x + p.quiet_left * m;
    const int32_t y = g.y + g.bearer;
    const char *type = o.symbology == sym_ean8 ? "EAN8" : o.symbology == sym_upce ? "UPCE" : "ITF14";
    const int digits = o.symbology == sym_ean8 ? 7 : o.symbology == sym_upce ? 7 : 13;
    bool ok = lbl_buf_printf(out, "BARCODE %d,%d,\"%s\",%d,0,0,%d,%d,\"%.*s\"\r\n", x, y, type,
                             g.bar_height + g.guard, m, itf ? 3 * m : m, digits, p.text);
    if (itf && g.bearer > 0) {
        ok = ok && lbl_buf_printf(out, "BAR %d,%d,%d,%d\r\nBAR %d,%d,%d,%d\r\n", g.x, g.y, g.length, g.bearer, g.x,
                                  g.y + g.bearer + g.bar_height, g.length, g.bearer);
    }
    return ok;
}

// The template the picture is drawn from: the codes the printer draws are
// taken out, and for a one-dimensional one its human-readable line goes in
// as a text where the renderer puts it.
void picture_template(const Template *t, const Table *table, int32_t row, Template *pic, bool *any) {
    *pic = *t;
    pic->object_count = 0;
    *any = false;
    const int32_t w = lbl_template_width_dots(t), h = lbl_template_height_dots(t);
    for (int32_t i = 0; i < t->object_count && i < lbl_template_max_objects; ++i) {
        const TemplateObject &o = t->objects[i];
        BarcodePattern p;
        BarcodeGeometry g;
        TemplateObject as;
        const bool drawn_by_printer =
            o.kind == kind_barcode &&
            lbl_object_encode(&o, lbl_object_text(&o, table, row), &p, nullptr, 0, &as) == st_ok &&
            lbl_barcode_geometry(t, &as, &p, w, h, &g) == st_ok && printer_draws(as, p, g);
        if (!drawn_by_printer) {
            pic->objects[pic->object_count++] = o;
            continue;
        }
        *any = true;
        if (g.text_height <= 0) continue;
        TemplateObject &text = pic->objects[pic->object_count++];
        text = TemplateObject{};
        text.kind = kind_text;
        const float mm_per_dot = 25.4f / static_cast<float>(t->dpi);
        const int32_t tw = lbl_text_width(p.text, g.text_px);
        text.x_mm = static_cast<float>(g.x + std::max((g.length - tw) / 2, 0)) * mm_per_dot;
        text.y_mm = static_cast<float>(g.y + 2 * g.bearer + g.bar_height + g.guard) * mm_per_dot;
        text.width_mm = static_cast<float>(tw + 1) * mm_per_dot;
        text.size_mm = static_cast<float>(g.text_px) * mm_per_dot;
        text.max_lines = 1;
        text.column = -1;
        std::snprintf(text.text, sizeof text.text, "%s", p.text);
    }
}

}  // namespace

Status lbl_tspl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                      const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;
    if (lbl_template_width_dots(t) <= 0) return st_range;

    // The set-up lines are the same for every label of the job.
    char head[160];
    if (t->gap_mm > 0.0f) {
        std::snprintf(head, sizeof head,
                      "SIZE %.2f mm,%.2f mm\nGAP %.2f mm,0 mm\nDIRECTION 1\nREFERENCE 0,0\nCLS\n",
                      t->width_mm, t->height_mm, t->gap_mm);
    } else {
        std::snprintf(head, sizeof head,
                      "SIZE %.2f mm,%.2f mm\nGAP 0,0\nDIRECTION 1\nREFERENCE 0,0\nCLS\n",
                      t->width_mm, t->height_mm);
    }
    const size_t head_len = std::strlen(head);

    const int32_t w = lbl_template_width_dots(t), h = lbl_template_height_dots(t);
    return job_each_row(table, first, count, opts, [&](int32_t row, int32_t n) {
        // The row as the preview draws it must render, whatever the printer
        // then draws itself.
        Bitmap bm;
        Status st = lbl_render_row(t, table, row, &bm);
        if (st != st_ok) return st;
        Template pic;
        bool commands = false;
        picture_template(t, table, row, &pic, &commands);
        if (commands) {
            lbl_bitmap_free(&bm);
            st = lbl_render_row(&pic, table, row, &bm);
            if (st != st_ok) return st;
        }
        char print[32];
        std::snprintf(print, sizeof print, "PRINT %d,1\n", n);
        st = lbl_buf_put(out, head, head_len) ? put_bitmap(bm, out) : out_of_memory;
        lbl_bitmap_free(&bm);
        if (st != st_ok) return st;
        if (!lbl_buf_put(out, "\r\n", 2)) return out_of_memory;
        for (int32_t i = 0; commands && i < t->object_count && i < lbl_template_max_objects; ++i) {
            const TemplateObject &object = t->objects[i];
            if (object.kind != kind_barcode) continue;
            const char *value = lbl_object_text(&object, table, row);
            BarcodePattern p;
            BarcodeGeometry g;
            TemplateObject o;
            if (lbl_object_encode(&object, value, &p, nullptr, 0, &o) != st_ok ||
                lbl_barcode_geometry(t, &o, &p, w, h, &g) != st_ok || !printer_draws(o, p, g))
                continue;
            if (!put_code(out, o, value, p, g)) return out_of_memory;
        }
        return lbl_buf_put(out, print, std::strlen(print)) ? st_ok : out_of_memory;
    });
}

#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "render/font.h"
#include "render/template.h"
#include "render/truetype.h"
#include "sheet/table.h"

namespace {

// Positions and sizes are kept within +-2^30 dots, so that a sum or
// difference of two of them never overflows; anything that large is far
// outside every bitmap limit and fails or clips exactly as the exact value
// would.
constexpr int32_t dots_limit = 1 << 30;

// Millimetres to dots as everywhere else (lbl_mm_dots), saturated instead of
// wrapping for absurd lengths; NaN counts as 0.
int32_t dots(float mm, int32_t dpi) {
    const float v = mm * static_cast<float>(dpi) / 25.4f;
    if (!(v == v)) return 0;
    if (v >= static_cast<float>(dots_limit)) return dots_limit;
    if (v <= -static_cast<float>(dots_limit)) return -dots_limit;
    return lbl_mm_dots(mm, dpi);
}

int32_t clamp_dots(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -dots_limit, dots_limit));
}

// ((rotation / 90) * 90) mod 360, truncating toward zero.
int32_t normal_rotation(int32_t rotation) { return (rotation / 90) * 90 % 360; }

bool is_turned(int32_t rotation) { return rotation == 90 || rotation == 270; }

void canvas_release(Canvas *c) {
    lbl_bitmap_free(&c->bitmap);
    std::free(c->coverage);
    *c = Canvas{};
}

Status draw_text(Canvas *label, const Template *t, const TemplateObject *o, const char *value,
                 int32_t label_w, int32_t rotation) {
    if (lbl_text_bad_glyphs(value) != 0) return st_glyph;
    const int32_t px = lbl_font_px_snap(static_cast<float>(t->dpi) * o->size_mm / 25.4f);
    const int32_t lh = lbl_text_height(px);
    int32_t bw = dots(o->width_mm, t->dpi);
    if (bw <= 0) bw = label_w;
    const int32_t max_lines = o->max_lines > 0 ? o->max_lines : 2;
    const int64_t scratch_h = static_cast<int64_t>(max_lines) * lh;

    Canvas scratch;
    Status st = canvas_create(&scratch, bw, static_cast<int32_t>(std::min<int64_t>(scratch_h, INT32_MAX)),
                              label->scale);
    if (st != st_ok) {
        canvas_release(&scratch);
        return st;
    }
    const bool bold = o->bold != 0;
    const int32_t ascent = lbl_text_ascent(px);
    int32_t lines = 1;
    if (value[0]) {
        const int32_t tw = lbl_text_width(value, px);
        if (max_lines >= 2 && tw > bw) {
            lines = lbl_text_draw_wrapped_to(canvas_draw_glyph, &scratch, 0, ascent, px, bw, value, bold,
                                             max_lines);
        } else {
            int32_t x = 0;
            if (o->align == align_right) {
                x = bw - tw;
            } else if (o->align == align_center) {
                x = (bw - tw) / 2;
            }
            lbl_text_draw_to(canvas_draw_glyph, &scratch, x, ascent, px, value, bold);
        }
    }
    lines = std::max(lines, 1);
    const int32_t th = clamp_dots(static_cast<int64_t>(lines) * lh);

    int32_t x = dots(o->x_mm, t->dpi);
    const int32_t y = dots(o->y_mm, t->dpi);
    if (is_turned(rotation) && bw > th) {
        if (o->align == align_center) {
            x += (bw - th) / 2;
        } else if (o->align == align_right) {
            x += bw - th;
        }
    }
    canvas_blit(label, &scratch, th, x, y, rotation);
    canvas_release(&scratch);
    return st_ok;
}

// The human-readable line under a barcode of bar height bh: its height in
// dots and the font size it is drawn at.
int32_t human_readable_height(int32_t bh, int32_t *hpx) {
    const int32_t t = static_cast<int32_t>(static_cast<float>(bh) * 0.3f);
    *hpx = lbl_font_px_snap(static_cast<float>(t));
    return *hpx > t ? t : lbl_text_height(*hpx);
}

// Length of the room a barcode runs along: the label's height when turned,
// else its width.
int32_t barcode_room(int32_t label_w, int32_t label_h, int32_t rotation) {
    return is_turned(rotation) ? label_h : label_w;
}

Status draw_barcode(Canvas *label, const Template *t, const TemplateObject *o, const char *value,
                    int32_t label_w, int32_t label_h, int32_t rotation) {
    BarcodePattern pat;
    Status st = barcode_encode(static_cast<Symbology>(o->symbology), value, &pat);
    if (st != st_ok) return st;
    const int32_t md = dots(o->module_mm, t->dpi);
    if (md <= 0) return st_range;
    const int64_t length = static_cast<int64_t>(pat.module_count) * md;
    if (length > barcode_room(label_w, label_h, rotation)) return st_range;
    const int32_t bw = static_cast<int32_t>(length);
    const int32_t bh = dots(o->size_mm, t->dpi);
    if (bh < dots(2.0f, t->dpi)) return st_range;
    const int32_t ext = pat.guard_count > 0 ? 3 * md : 0;
    int32_t hpx = 0, hh = 0;
    if (o->human_readable && pat.text_length != 0) hh = human_readable_height(bh, &hpx);
    const int32_t tot = clamp_dots(static_cast<int64_t>(bh) + ext + hh);

    Canvas scratch;
    st = canvas_create(&scratch, bw, tot, label->scale);
    if (st != st_ok) {
        canvas_release(&scratch);
        return st;
    }
    for (int32_t j = 0; j < pat.module_count; j++) {
        if (!pat.modules[j]) continue;
        int32_t h = bh;
        for (int32_t g = 0; g < pat.guard_count; g++) {
            if (j >= pat.guards[g].first && j < pat.guards[g].end) {
                h += ext;
                break;
            }
        }
        canvas_fill_rect(&scratch, j * md, 0, md, h);
    }
    if (hh > 0) {
        const int32_t x = std::max((bw - lbl_text_width(pat.text, hpx)) / 2, 0);
        lbl_text_draw_to(canvas_draw_glyph, &scratch, x, bh + ext + lbl_text_ascent(hpx), hpx, pat.text, false);
    }

    int32_t x = dots(o->x_mm, t->dpi);
    int32_t y = dots(o->y_mm, t->dpi);
    const bool turned = is_turned(rotation);
    if (o->align == align_center || o->align == align_right) {
        int32_t bx = dots(o->width_mm, t->dpi);
        if (o->width_mm <= 0) bx = label_w;
        const int32_t d = bx - (turned ? tot : bw);
        if (d > 0) x += o->align == align_center ? d / 2 : d;
    }
    if (o->height_mm > 0) {
        const int32_t by = dots(o->height_mm, t->dpi);
        y += std::max(by - (turned ? bw : tot), 0) / 2;
    }
    canvas_blit(label, &scratch, tot, x, y, rotation);
    canvas_release(&scratch);
    return st_ok;
}

void draw_rule(Canvas *label, const Template *t, const TemplateObject *o, int32_t label_w) {
    const int32_t w = o->width_mm <= 0 ? label_w : dots(o->width_mm, t->dpi);
    const int32_t h = std::max(dots(o->size_mm <= 0 ? 0.2f : o->size_mm, t->dpi), 1);
    canvas_fill_rect(label, dots(o->x_mm, t->dpi), dots(o->y_mm, t->dpi), w, h);
}

// A text object's value is read from a fixed-size buffer; keep it terminated
// even if a caller filled all 96 bytes.
const char *object_value(const TemplateObject *o, const Table *table, int32_t row, char *fixed) {
    if (o->column >= 0) return lbl_object_text(o, table, row);
    std::memcpy(fixed, o->text, lbl_object_text_size);
    fixed[lbl_object_text_size - 1] = '\0';
    return fixed;
}

// Draws every object on a label canvas of label_w x label_h dots; the first
// object that fails stops it.
Status draw_objects(Canvas *label, const Template *t, const Table *table, int32_t row, int32_t label_w,
                    int32_t label_h) {
    const int32_t count = std::clamp(t->object_count, 0, lbl_template_max_objects);
    for (int32_t i = 0; i < count; i++) {
        const TemplateObject *o = &t->objects[i];
        char fixed[lbl_object_text_size];
        const char *value = object_value(o, table, row, fixed);
        const int32_t rotation = normal_rotation(o->rotation);
        Status st = st_ok;
        if (o->kind == kind_text) {
            st = draw_text(label, t, o, value, label_w, rotation);
        } else if (o->kind == kind_barcode) {
            st = draw_barcode(label, t, o, value, label_w, label_h, rotation);
        } else if (o->kind == kind_rule) {
            draw_rule(label, t, o, label_w);
        }
        if (st != st_ok) return st;
    }
    return st_ok;
}

}  // namespace

Status lbl_render_row(const Template *t, const Table *table, int32_t row, Bitmap *out) {
    if (!t || !out) return st_invalid;
    const int32_t w = dots(t->width_mm, t->dpi), h = dots(t->height_mm, t->dpi);
    Canvas label;
    Status st = canvas_create(&label, w, h, 0.0f);
    if (st != st_ok) {
        canvas_release(&label);
        return st;
    }
    st = draw_objects(&label, t, table, row, w, h);
    if (st != st_ok) {
        canvas_release(&label);
        return st;
    }
    *out = label.bitmap;
    return st_ok;
}

Status lbl_render_blank(const Template *t, Bitmap *out) {
    const Table empty{};
    return lbl_render_row(t, &empty, 0, out);
}

Status lbl_render_preview(const Template *t, const Table *table, int32_t row, int32_t pixel_width,
                          PreviewImage *out) {
    if (!t || !out || pixel_width <= 0) return st_invalid;
    *out = PreviewImage{};
    const int32_t w = dots(t->width_mm, t->dpi), h = dots(t->height_mm, t->dpi);
    if (w <= 0) return st_invalid;
    const float s = static_cast<float>(pixel_width) / static_cast<float>(w);
    Canvas label;
    Status st = canvas_create(&label, w, h, s);
    if (st == st_ok) st = draw_objects(&label, t, table, row, w, h);
    if (st != st_ok) {
        canvas_release(&label);
        return st;
    }
    const size_t n = static_cast<size_t>(label.coverage_width) * static_cast<size_t>(label.coverage_height);
    for (size_t i = 0; i < n; i++) label.coverage[i] = static_cast<uint8_t>(255 - label.coverage[i]);
    out->width = label.coverage_width;
    out->height = label.coverage_height;
    out->pixels = label.coverage;
    return st_ok;
}

void lbl_preview_free(PreviewImage *img) {
    if (!img) return;
    std::free(img->pixels);
    *img = PreviewImage{};
}

namespace {

// "%.1f" of a length in dots as millimetres, with the language's decimal mark.
void format_mm(char *out, size_t size, int64_t length_dots, int32_t dpi) {
    std::snprintf(out, size, "%.1f", static_cast<double>(static_cast<float>(length_dots) * 25.4f /
                                                         static_cast<float>(dpi)));
    const char mark = lbl_text(msg_decimal_mark)[0];
    for (char *p = out; *p; p++) {
        if (*p == '.' && mark) *p = mark;
    }
}

// Writes the better explanation of one object into buf; false when it has
// none for this status.
bool explain_object(const Template *t, const TemplateObject *o, const char *value, Status status,
                    int32_t label_w, int32_t label_h, char *buf, size_t size) {
    if (o->kind == kind_text) {
        if (status != st_glyph) return false;
        int32_t len = 0;
        const char *bad = lbl_text_first_bad(value, &len);
        if (!bad) return false;
        std::snprintf(buf, size, lbl_text(msg_latin_only), static_cast<int>(len), bad);
        return true;
    }
    if (o->kind != kind_barcode) return false;
    const Symbology sym = static_cast<Symbology>(o->symbology);
    if (status == st_invalid || status == st_range || status == st_format) {
        char why[1024];
        barcode_message(sym, value, why, sizeof why);
        if (why[0]) {
            std::snprintf(buf, size, "%s", why);
            return true;
        }
    }
    if (status != st_range) return false;
    BarcodePattern pat;
    if (barcode_encode(sym, value, &pat) != st_ok) return false;
    const int32_t md = dots(o->module_mm, t->dpi);
    if (md <= 0) return false;
    const int64_t length = static_cast<int64_t>(pat.module_count) * md;
    const int32_t room = barcode_room(label_w, label_h, normal_rotation(o->rotation));
    if (length <= room) return false;
    char have[48], fits[48];
    format_mm(have, sizeof have, length, t->dpi);
    format_mm(fits, sizeof fits, room, t->dpi);
    const char *name = sym == sym_code128 ? "Code 128" : lbl_sym_name(sym);
    std::snprintf(buf, size, lbl_text(msg_bc_too_wide), name, have, fits);
    return true;
}

}  // namespace

Status lbl_render_explain(const Template *t, const Table *table, int32_t row, Status status, char *buf,
                          size_t size) {
    if (!buf || size == 0) return status;
    std::snprintf(buf, size, "%s", lbl_status_str(status));
    if (!t) return status;
    const int32_t w = dots(t->width_mm, t->dpi), h = dots(t->height_mm, t->dpi);
    const int32_t count = std::clamp(t->object_count, 0, lbl_template_max_objects);
    for (int32_t i = 0; i < count; i++) {
        const TemplateObject *o = &t->objects[i];
        char fixed[lbl_object_text_size];
        const char *value = object_value(o, table, row, fixed);
        if (explain_object(t, o, value, status, w, h, buf, size)) break;
    }
    return status;
}

// Drawing one row through a template: texts (wrapped, shortened with an
// ellipsis when they don't fit), barcodes with their human-readable line,
// and rules, onto a one-bit label or an anti-aliased preview. A row that
// renders is a row that can print, so the same code gives the verdict and,
// on failure, the sentence explaining which object did not fit and why.
#include "render/render.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "render/font.h"
#include "render/render_internal.h"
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

bool is_turned(int32_t rotation) { return rotation == 90 || rotation == 270; }

void canvas_release(Canvas *c) {
    lbl_bitmap_free(&c->bitmap);
    std::free(c->coverage);
    *c = Canvas{};
}

// An unturned text or barcode on a one-bit label is drawn straight onto the
// label instead of onto a box of its own that is then copied over: the ink
// is clipped to the box's rectangle on the label, so every dot lands where
// the copy would have put it.
bool draws_direct(const Canvas *label, int32_t rotation) {
    return !label->coverage && rotation != 90 && rotation != 180 && rotation != 270;
}

// The label's canvas with the box rectangle its glyphs are clipped to. The
// canvas comes first so that the glyph sink can get back to the rectangle.
struct ClippedCanvas {
    Canvas canvas;
    int64_t x0, y0, x1, y1;
};

void clipped_glyph(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y, bool double_strike) {
    const ClippedCanvas *c = reinterpret_cast<const ClippedCanvas *>(canvas);
    const int row = font_size_row(px), slot = font_slot(cp);
    const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + slot];
    if (g.width == 0 || g.height == 0) return;
    const int64_t gx = (int64_t)x + g.x_offset, gy = (int64_t)y + g.y_offset;
    font_or_glyph(&canvas->bitmap, row, slot, gx, gy, c->x0, c->y0, c->x1, c->y1);
    if (double_strike) font_or_glyph(&canvas->bitmap, row, slot, gx + 1, gy, c->x0, c->y0, c->x1, c->y1);
}

ClippedCanvas clipped(const Canvas *label, int64_t x, int64_t y, int64_t w, int64_t h) {
    return ClippedCanvas{*label, x, y, x + w, y + h};
}

// A box's own canvas would refuse these sizes.
bool box_fits(int64_t w, int64_t h) {
    return w >= 1 && w <= bitmap_max_width && h >= 1 && h <= bitmap_max_height;
}

// Draws a shortened text with its first baseline at (x, y): the lines before
// the last as wrapped, then the last line's kept words and the ellipsis (a
// single line aligned in the box). Returns the lines used.
int32_t draw_shortened(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, const TextLayout &lay,
                       const TemplateObject *o, const char *value, bool bold) {
    const int32_t L = lay.max_lines;
    if (L >= 2) lbl_text_draw_wrapped_to(sink, canvas, x, y, lay.px, lay.box_width, value, bold, L - 1);
    char last[272];
    const size_t ell = std::strlen(lay.ellipsis);
    std::memcpy(last, value + lay.last_start, static_cast<size_t>(lay.last_length));
    std::memcpy(last + lay.last_length, lay.ellipsis, ell + 1);
    int64_t lx = x;
    if (L < 2) {
        const int32_t tw = lbl_text_width(last, lay.px);
        if (o->align == align_right) {
            lx += lay.box_width - tw;
        } else if (o->align == align_center) {
            lx += (lay.box_width - tw) / 2;
        }
    }
    const int64_t baseline = static_cast<int64_t>(y) + static_cast<int64_t>(L - 1) * lbl_text_height(lay.px);
    if (baseline <= INT32_MAX && lx >= INT32_MIN && lx <= INT32_MAX) {
        lbl_text_draw_to(sink, canvas, static_cast<int32_t>(lx), static_cast<int32_t>(baseline), lay.px, last,
                         bold);
    }
    return L;
}

Status draw_text(Canvas *label, const Template *t, const TemplateObject *o, const char *value,
                 int32_t label_w, int32_t rotation) {
    TextLayout lay;
    const Status fit = lbl_text_layout(t, o, value, &lay);
    if (fit != st_ok) return fit;
    const int32_t px = lay.px;
    const int32_t lh = lbl_text_height(px);
    const int32_t bw = lay.box_width > 0 ? lay.box_width : label_w;
    const int32_t max_lines = lay.max_lines;
    const int64_t scratch_h = static_cast<int64_t>(max_lines) * lh;
    const bool bold = o->bold != 0;
    const int32_t ascent = lbl_text_ascent(px);

    if (draws_direct(label, rotation)) {
        if (!box_fits(bw, scratch_h)) return st_range;
        // Every glyph of line k lies within the line's band [k * lh,
        // (k + 1) * lh) (ascent and descent are the size's extremes), so
        // clipping to the whole box equals clipping to the lines drawn.
        const int64_t bx = dots(o->x_mm, t->dpi), by = static_cast<int64_t>(dots(o->y_mm, t->dpi)) + lay.drop;
        ClippedCanvas c = clipped(label, bx, by, bw, scratch_h);
        if (!value[0]) return st_ok;
        if (lay.shortened) {
            draw_shortened(clipped_glyph, &c.canvas, static_cast<int32_t>(bx), static_cast<int32_t>(by + ascent),
                           lay, o, value, bold);
            return st_ok;
        }
        const int32_t tw = lbl_text_width(value, px);
        if (max_lines >= 2 && tw > bw) {
            lbl_text_draw_wrapped_to(clipped_glyph, &c.canvas, static_cast<int32_t>(bx),
                                     static_cast<int32_t>(by + ascent), px, bw, value, bold, max_lines);
            return st_ok;
        }
        int64_t x = -lay.nudge;
        if (o->align == align_right) {
            x += bw - tw;
        } else if (o->align == align_center) {
            x += (bw - tw) / 2;
        }
        // A pen start beyond int32 (a text of some hundred million
        // characters) takes the boxed way below.
        if (x + bx >= INT32_MIN) {
            lbl_text_draw_to(clipped_glyph, &c.canvas, static_cast<int32_t>(x + bx),
                             static_cast<int32_t>(by + ascent), px, value, bold);
            return st_ok;
        }
    }

    Canvas scratch;
    Status st = canvas_create(&scratch, bw, static_cast<int32_t>(std::min<int64_t>(scratch_h, INT32_MAX)),
                              label->scale);
    if (st != st_ok) {
        canvas_release(&scratch);
        return st;
    }
    int32_t lines = 1;
    if (value[0] && lay.shortened) {
        lines = draw_shortened(canvas_draw_glyph, &scratch, 0, ascent, lay, o, value, bold);
    } else if (value[0]) {
        const int32_t tw = lbl_text_width(value, px);
        if (max_lines >= 2 && tw > bw) {
            lines = lbl_text_draw_wrapped_to(canvas_draw_glyph, &scratch, 0, ascent, px, bw, value, bold,
                                             max_lines);
        } else {
            int32_t x = -lay.nudge;
            if (o->align == align_right) {
                x += bw - tw;
            } else if (o->align == align_center) {
                x += (bw - tw) / 2;
            }
            lbl_text_draw_to(canvas_draw_glyph, &scratch, x, ascent, px, value, bold);
        }
    }
    lines = std::max(lines, 1);
    const int32_t th = clamp_dots(static_cast<int64_t>(lines) * lh);

    int32_t x = dots(o->x_mm, t->dpi);
    const int32_t y = clamp_dots(static_cast<int64_t>(dots(o->y_mm, t->dpi)) + lay.drop);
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

// Length of the room a barcode runs along: from its box's top to the
// label's bottom edge when turned, else from its box's left to the right
// edge.
int32_t barcode_room(const Template *t, const TemplateObject *o, int32_t label_w, int32_t label_h,
                     int32_t rotation) {
    if (is_turned(rotation)) return clamp_dots(static_cast<int64_t>(label_h) - std::max(dots(o->y_mm, t->dpi), 0));
    return clamp_dots(static_cast<int64_t>(label_w) - std::max(dots(o->x_mm, t->dpi), 0));
}

// Marks modules [first, end) of the pattern that are bars in a one-dot-high
// row of the label's width, the symbol's left edge at dot x; runs of
// adjacent bars become one span.
void mark_bars(Bitmap *row, const BarcodePattern &pat, int32_t first, int32_t end, int64_t x, int32_t md) {
    first = std::max(first, 0);
    end = std::min(end, pat.module_count);
    int32_t j = first;
    while (j < end) {
        if (!pat.modules[j]) {
            j++;
            continue;
        }
        const int32_t j0 = j;
        while (j < end && pat.modules[j]) j++;
        const int64_t from = std::max<int64_t>(x + static_cast<int64_t>(j0) * md, -1);
        const int64_t to = std::min<int64_t>(x + static_cast<int64_t>(j) * md, row->width + 1);
        if (from < to) lbl_bitmap_fill(row, static_cast<int32_t>(from), 0, static_cast<int32_t>(to - from), 1, 1);
    }
}

// The bars of a symbol bw dots wide straight onto the label at (x, y): one
// row holding every bar ORed into the bh bar rows, then one holding the
// guard bars only into the ext rows they reach further down.
void draw_bars_direct(Bitmap *label, const BarcodePattern &pat, int32_t x, int32_t y, int32_t md, int32_t bw,
                      int32_t bh, int32_t ext) {
    uint8_t bits[bitmap_max_width / 8];
    Bitmap row{label->width, 1, label->stride, bits};
    const int64_t x1 = static_cast<int64_t>(x) + bw;
    std::memset(bits, 0, static_cast<size_t>(label->stride));
    mark_bars(&row, pat, 0, pat.module_count, x, md);
    bitmap_or_block(label, 0, y, bits, 0, label->width, bh, x, y, x1, static_cast<int64_t>(y) + bh);
    if (ext <= 0 || pat.guard_count <= 0) return;
    std::memset(bits, 0, static_cast<size_t>(label->stride));
    for (int32_t g = 0; g < std::min(pat.guard_count, 3); g++) {
        mark_bars(&row, pat, pat.guards[g].first, pat.guards[g].end, x, md);
    }
    const int64_t gy = static_cast<int64_t>(y) + bh;
    bitmap_or_block(label, 0, gy, bits, 0, label->width, ext, x, gy, x1, gy + ext);
}

Status draw_barcode(Canvas *label, const Template *t, const TemplateObject *o, const char *value,
                    int32_t label_w, int32_t label_h, int32_t rotation) {
    BarcodePattern pat;
    Status st = barcode_encode_cell(static_cast<Symbology>(o->symbology), value, &pat, nullptr, 0);
    if (st != st_ok) return st;
    BarcodeGeometry g;
    st = lbl_barcode_geometry(t, o, &pat, label_w, label_h, &g);
    if (st != st_ok) return st;
    const int32_t md = g.module, bw = g.length, bh = g.bar_height, ext = g.guard;
    const int32_t hpx = g.text_px, hh = g.text_height, tot = g.depth;
    const int32_t x = g.x, y = g.y;

    if (draws_direct(label, rotation)) {
        if (!box_fits(bw, tot)) return st_range;
        draw_bars_direct(&label->bitmap, pat, x, y, md, bw, bh, ext);
        if (hh > 0) {
            ClippedCanvas c = clipped(label, x, y, bw, tot);
            const int64_t tx = (int64_t)x + std::max((bw - lbl_text_width(pat.text, hpx)) / 2, 0);
            // A pen start past int32 is far beyond the label's right edge.
            if (tx <= INT32_MAX) {
                lbl_text_draw_to(clipped_glyph, &c.canvas, static_cast<int32_t>(tx),
                                 y + bh + ext + lbl_text_ascent(hpx), hpx, pat.text, false);
            }
        }
        return st_ok;
    }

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
        const int32_t tx = std::max((bw - lbl_text_width(pat.text, hpx)) / 2, 0);
        lbl_text_draw_to(canvas_draw_glyph, &scratch, tx, bh + ext + lbl_text_ascent(hpx), hpx, pat.text, false);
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
        const int32_t rotation = lbl_rotation_normal(o->rotation);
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

Status lbl_text_layout(const Template *t, const TemplateObject *o, const char *value, TextLayout *out) {
    if (!t || !o || !value || !out) return st_invalid;
    *out = TextLayout{};
    out->ellipsis = lbl_text_has_glyph(0x2026) ? "\u2026" : "...";
    if (lbl_text_bad_glyphs(value) != 0) return st_glyph;
    const int32_t px = lbl_font_px_snap(static_cast<float>(t->dpi) * o->size_mm / 25.4f);
    int32_t bw = dots(o->width_mm, t->dpi);
    if (bw <= 0) bw = dots(t->width_mm, t->dpi);
    const int32_t L = o->max_lines > 0 ? o->max_lines : 2;
    out->px = px;
    out->box_width = bw;
    out->max_lines = L;
    if (!value[0]) return st_ok;

    if (o->fit == fit_whole) {
        // Whole means every glyph's ink inside the box where the alignment
        // puts the line (the second strike of bold type, one dot to the
        // right, may touch the edge as it always has). A line whose last
        // glyph reaches beyond its advance moves left by the dots that would
        // otherwise be cut at the box's right edge.
        const int32_t strike = 0;
        auto whole = [&](int32_t size) {
            const int32_t tw = lbl_text_width(value, size);
            int64_t x = 0;
            if (o->align == align_right) {
                x = static_cast<int64_t>(bw) - tw;
            } else if (o->align == align_center) {
                x = (static_cast<int64_t>(bw) - tw) / 2;
            }
            int32_t left = 0, right = 0;
            text_ink_span(value, size, &left, &right);
            const int64_t moved = std::min<int64_t>(x, static_cast<int64_t>(bw) - right - strike);
            out->nudge = static_cast<int32_t>(std::max<int64_t>(x - moved, 0));
            return tw <= bw && moved + left >= 0;
        };
        if (whole(px)) return st_ok;
        // The font's smaller sizes, largest first, down to 55 % of the size:
        // three of the table's steps below the common sizes, and a price
        // still reads as the label's largest text.
        for (int r = font_size_row(px) - 1; r >= 0; r--) {
            const int32_t smaller = lbl_font_sizes[r].pixels;
            if (smaller * 20 < px * 11) break;
            if (whole(smaller)) {
                out->px = smaller;
                if (lbl_rotation_normal(o->rotation) == 0)
                    out->drop = (lbl_text_height(px) - lbl_text_height(smaller)) / 2;
                return st_ok;
            }
        }
        out->nudge = 0;
        return st_range;
    }
    if (lbl_text_width(value, px) <= bw) return st_ok;

    // The start of the last line the limit allows; the text fits when that
    // line holds all that is left.
    int32_t start = 0;
    if (L >= 2) {
        for (int32_t k = 0; k < L - 1 && value[start]; k++) {
            int32_t next = 0;
            text_wrap_line(value + start, px, bw, &next);
            start += next;
        }
        if (!value[start]) return st_ok;
        int32_t next = 0;
        text_wrap_line(value + start, px, bw, &next);
        if (!value[start + next]) return st_ok;
    }
    const int32_t ell = static_cast<int32_t>(std::strlen(out->ellipsis));
    const int32_t room = std::max(bw - lbl_text_width(out->ellipsis, px), 0);
    out->shortened = 1;
    out->last_start = start;
    out->last_length = text_fit_prefix(value + start, px, room, 255 - ell, true);
    return st_ok;
}

void lbl_text_shown(const TextLayout *layout, const char *value, const char *separator, char *buf,
                    size_t size) {
    if (!buf || size == 0) return;
    buf[0] = '\0';
    if (!layout || !value) return;
    if (!layout->shortened) {
        std::snprintf(buf, size, "%s", value);
        return;
    }
    size_t used = 0;
    auto put = [&](const char *p, size_t n) {
        if (used >= size - 1) return;
        n = std::min(n, size - 1 - used);
        std::memcpy(buf + used, p, n);
        used += n;
        buf[used] = '\0';
    };
    int32_t start = 0;
    for (int32_t k = 0; k < layout->max_lines - 1; k++) {
        int32_t next = 0;
        const int32_t len = text_wrap_line(value + start, layout->px, layout->box_width, &next);
        put(value + start, static_cast<size_t>(len));
        put(separator, std::strlen(separator));
        start += next;
    }
    put(value + layout->last_start, static_cast<size_t>(layout->last_length));
    put(layout->ellipsis, std::strlen(layout->ellipsis));
}

Status lbl_barcode_geometry(const Template *t, const TemplateObject *o, const BarcodePattern *pat,
                            int32_t label_w, int32_t label_h, BarcodeGeometry *out) {
    if (!t || !o || !pat || !out) return st_invalid;
    BarcodeGeometry g{};
    g.rotation = lbl_rotation_normal(o->rotation);
    const bool turned = is_turned(g.rotation);
    g.module = dots(o->module_mm, t->dpi);
    if (g.module <= 0) return st_range;
    const int64_t length = static_cast<int64_t>(pat->module_count) * g.module;
    if (length > barcode_room(t, o, label_w, label_h, g.rotation)) return st_range;
    g.length = static_cast<int32_t>(length);
    g.bar_height = dots(o->size_mm, t->dpi);
    if (g.bar_height < dots(2.0f, t->dpi)) return st_range;
    g.guard = pat->guard_count > 0 ? 3 * g.module : 0;
    if (o->human_readable && pat->text_length != 0) g.text_height = human_readable_height(g.bar_height, &g.text_px);
    g.depth = clamp_dots(static_cast<int64_t>(g.bar_height) + g.guard + g.text_height);

    g.x = dots(o->x_mm, t->dpi);
    g.y = dots(o->y_mm, t->dpi);
    if (o->align == align_center || o->align == align_right) {
        int32_t bx = dots(o->width_mm, t->dpi);
        if (o->width_mm <= 0) bx = label_w;
        const int32_t d = bx - (turned ? g.depth : g.length);
        if (d > 0) g.x += o->align == align_center ? d / 2 : d;
    }
    if (o->height_mm > 0) {
        const int32_t by = dots(o->height_mm, t->dpi);
        g.y += std::max(by - (turned ? g.length : g.depth), 0) / 2;
    }
    // The bars, their quiet zones and the text under them stay on the label.
    if (g.x < 0 || g.y < 0 || static_cast<int64_t>(g.x) + (turned ? g.depth : g.length) > label_w ||
        static_cast<int64_t>(g.y) + (turned ? g.length : g.depth) > label_h)
        return st_range;
    *out = g;
    return st_ok;
}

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
        if (status == st_range && o->fit == fit_whole) {
            TextLayout lay;
            if (lbl_text_layout(t, o, value, &lay) != st_range) return false;
            std::snprintf(buf, size,
                          "\"%s\" does not fit on one line of its box, not even in smaller type; "
                          "choose a larger label (--size) or a shorter price",
                          value);
            return true;
        }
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
        BarcodePattern scratch;
        barcode_encode_cell(sym, value, &scratch, why, sizeof why);
        if (why[0]) {
            std::snprintf(buf, size, "%s", why);
            return true;
        }
    }
    if (status != st_range) return false;
    BarcodePattern pat;
    if (barcode_encode_cell(sym, value, &pat, nullptr, 0) != st_ok) return false;
    const int32_t md = dots(o->module_mm, t->dpi);
    if (md <= 0) {
        char module[48], least[48];
        std::snprintf(module, sizeof module, "%g", static_cast<double>(o->module_mm));
        std::snprintf(least, sizeof least, "%.2f", 25.4 / t->dpi);
        std::snprintf(buf, size,
                      "a barcode module of %s mm is less than one printer dot at %d dpi; "
                      "give --module %s or more",
                      module, t->dpi, least);
        return true;
    }
    const int64_t length = static_cast<int64_t>(pat.module_count) * md;
    const int32_t room = barcode_room(t, o, label_w, label_h, lbl_rotation_normal(o->rotation));
    if (length > room) {
        char have[48], fits[48];
        format_mm(have, sizeof have, length, t->dpi);
        format_mm(fits, sizeof fits, room, t->dpi);
        const char *name = sym == sym_code128 ? "Code 128" : lbl_sym_name(sym);
        std::snprintf(buf, size, lbl_text(msg_bc_too_wide), name, have, fits);
        return true;
    }
    BarcodeGeometry g;
    if (lbl_barcode_geometry(t, o, &pat, label_w, label_h, &g) != st_range) return false;
    // Long enough room along the bars, but the bars with their text run off
    // the label across them.
    const bool turned = is_turned(lbl_rotation_normal(o->rotation));
    const int32_t start = turned ? dots(o->x_mm, t->dpi) : dots(o->y_mm, t->dpi);
    const int32_t across = turned ? label_w : label_h;
    const int32_t bh = dots(o->size_mm, t->dpi);
    if (bh < dots(2.0f, t->dpi)) return false;
    int32_t hpx = 0;
    const int64_t depth = static_cast<int64_t>(bh) + (pat.guard_count > 0 ? 3 * md : 0) +
                          (o->human_readable && pat.text_length != 0 ? human_readable_height(bh, &hpx) : 0);
    char have[48], fits[48];
    format_mm(have, sizeof have, depth, t->dpi);
    format_mm(fits, sizeof fits, std::max<int64_t>(across - std::max(start, 0), 0), t->dpi);
    std::snprintf(buf, size,
                  "the barcode with its text is %s mm deep; the label has room for %s mm there; "
                  "choose a larger label (--size)",
                  have, fits);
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

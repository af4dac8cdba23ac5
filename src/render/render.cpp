// Drawing one row through a template: texts (wrapped, shortened with an
// ellipsis when they don't fit), barcodes with their human-readable line,
// and rules, onto a one-bit label or an anti-aliased preview. A row that
// renders is a row that can print, so the same code gives the verdict and,
// on failure, the sentence explaining which object did not fit and why.
#include "render/render.h"

#include <algorithm>
#include <cassert>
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
    if (cp & text_cluster_mark) {
        text_cluster_draw(canvas, cp, x, y, double_strike, c->x0, c->y0, c->x1, c->y1);
        return;
    }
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

// Where a line tw dots wide starts in a box bw dots wide.
int64_t line_offset(int32_t align, int32_t bw, int32_t tw) {
    if (align == align_right) return static_cast<int64_t>(bw) - tw;
    if (align == align_center) return (static_cast<int64_t>(bw) - tw) / 2;
    return 0;
}

// lbl_text_draw_wrapped_to with every line aligned in the box on its own,
// as the ZPL field block aligns them. Returns the lines drawn.
int32_t draw_wrapped(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px, int32_t bw,
                     const char *text, bool bold, int32_t max_lines, int32_t align) {
    if (align != align_center && align != align_right)
        return lbl_text_draw_wrapped_to(sink, canvas, x, y, px, bw, text, bold, max_lines);
    const char *p = text;
    char line[256];
    int32_t lines = 0;
    while (*p && lines < max_lines) {
        int32_t next = 0;
        const int32_t len = text_wrap_line(p, px, bw, &next);
        std::memcpy(line, p, static_cast<size_t>(len));
        line[len] = '\0';
        const int64_t baseline = static_cast<int64_t>(y) + static_cast<int64_t>(lines) * lbl_text_height(px);
        const int64_t lx = x + line_offset(align, bw, lbl_text_width(line, px));
        if (baseline <= INT32_MAX && lx >= INT32_MIN && lx <= INT32_MAX)
            lbl_text_draw_to(sink, canvas, static_cast<int32_t>(lx), static_cast<int32_t>(baseline), px, line, bold);
        lines++;
        p += next;
    }
    return lines;
}

// Draws a shortened text with its first baseline at (x, y): the lines before
// the last as wrapped, then the last line's kept words and the ellipsis,
// each line aligned in the box. Returns the lines used.
int32_t draw_shortened(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, const TextLayout &lay,
                       const TemplateObject *o, const char *value, bool bold) {
    const int32_t L = lay.max_lines;
    if (L >= 2) draw_wrapped(sink, canvas, x, y, lay.px, lay.box_width, value, bold, L - 1, o->align);
    char last[272];
    const size_t ell = std::strlen(lay.ellipsis);
    std::memcpy(last, value + lay.last_start, static_cast<size_t>(lay.last_length));
    std::memcpy(last + lay.last_length, lay.ellipsis, ell + 1);
    const int64_t lx = x + line_offset(o->align, lay.box_width, lbl_text_width(last, lay.px));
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
            draw_wrapped(clipped_glyph, &c.canvas, static_cast<int32_t>(bx), static_cast<int32_t>(by + ascent), px,
                         bw, value, bold, max_lines, o->align);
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
            lines = draw_wrapped(canvas_draw_glyph, &scratch, 0, ascent, px, bw, value, bold, max_lines, o->align);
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

// A two-dimensional symbol of md-dot modules is wider or taller than the box
// its object gives (a box side of 0 or less sets no limit).
bool matrix_over_box(const Template *t, const TemplateObject *o, const BarcodePattern *pat, int32_t md) {
    const int64_t w = static_cast<int64_t>(pat->module_count) * md, h = static_cast<int64_t>(pat->rows) * md;
    return (o->width_mm > 0 && w > dots(o->width_mm, t->dpi)) || (o->height_mm > 0 && h > dots(o->height_mm, t->dpi));
}

// The module, in dots, a one-dimensional symbol is drawn at: the object's
// own, or, when the bars are longer than their room at that and the object
// lets it shrink, the largest whole number of dots down to its least module
// at which they fit (the least when none does).
int32_t bar_module(const Template *t, const TemplateObject *o, const BarcodePattern *pat, int32_t room) {
    const int32_t md = dots(o->module_mm, t->dpi);
    if (md <= 0 || o->least_module_mm <= 0 || static_cast<int64_t>(pat->module_count) * md <= room) return md;
    const int32_t least = std::clamp(dots(o->least_module_mm, t->dpi), 1, md);
    for (int32_t m = md - 1; m > least; m--)
        if (static_cast<int64_t>(pat->module_count) * m <= room) return m;
    return least;
}

// The module, in dots, a two-dimensional symbol is drawn at: the object's
// own, or, when the symbol is larger than its box at that and the object
// lets it shrink, the largest whole number of dots down to its least module
// at which it fits (the least when none does).
int32_t matrix_module(const Template *t, const TemplateObject *o, const BarcodePattern *pat) {
    const int32_t md = dots(o->module_mm, t->dpi);
    if (md <= 0 || o->least_module_mm <= 0 || !matrix_over_box(t, o, pat, md)) return md;
    const int32_t least = std::clamp(dots(o->least_module_mm, t->dpi), 1, md);
    for (int32_t m = md - 1; m > least; m--)
        if (!matrix_over_box(t, o, pat, m)) return m;
    return least;
}

// The dark modules of a two-dimensional symbol, each md x md dots, with the
// matrix's top left corner at (x, y).
void draw_matrix(Canvas *label, const BarcodePattern &pat, int32_t x, int32_t y, int32_t md) {
    for (int32_t r = 0; r < pat.rows; r++) {
        const uint8_t *row = pat.matrix + static_cast<size_t>(r) * pat.module_count;
        int32_t c = 0;
        while (c < pat.module_count) {
            if (!row[c]) {
                c++;
                continue;
            }
            const int32_t c0 = c;
            while (c < pat.module_count && row[c]) c++;
            canvas_fill_rect(label, x + c0 * md, y + r * md, (c - c0) * md, md);
        }
    }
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

Status draw_barcode(Canvas *label, const Template *t, const TemplateObject *object, const char *value,
                    int32_t label_w, int32_t label_h, int32_t rotation) {
    BarcodePattern pat;
    TemplateObject as;
    Status st = lbl_object_encode(object, value, &pat, nullptr, 0, &as);
    if (st != st_ok) return st;
    const TemplateObject *o = &as;
    BarcodeGeometry g;
    st = lbl_barcode_geometry(t, o, &pat, label_w, label_h, &g);
    if (st != st_ok) return st;
    const int32_t md = g.module, bw = g.length, bh = g.bar_height, ext = g.guard;
    const int32_t hpx = g.text_px, hh = g.text_height, tot = g.depth;
    const int32_t x = g.x, y = g.y;
    const int32_t bear = g.bearer; // the bars sit between the two bearer bars

    if (pat.rows > 0) {
        draw_matrix(label, pat, x, y, md);
        return st_ok;
    }
    if (draws_direct(label, rotation)) {
        if (!box_fits(bw, tot)) return st_range;
        draw_bars_direct(&label->bitmap, pat, x, y + bear, md, bw, bh, ext);
        if (bear > 0) {
            canvas_fill_rect(label, x, y, bw, bear);
            canvas_fill_rect(label, x, y + bear + bh + ext, bw, bear);
        }
        if (hh > 0) {
            ClippedCanvas c = clipped(label, x, y, bw, tot);
            const int64_t tx = (int64_t)x + std::max((bw - lbl_text_width(pat.text, hpx)) / 2, 0);
            // A pen start past int32 is far beyond the label's right edge.
            if (tx <= INT32_MAX) {
                lbl_text_draw_to(clipped_glyph, &c.canvas, static_cast<int32_t>(tx),
                                 y + 2 * bear + bh + ext + lbl_text_ascent(hpx), hpx, pat.text, false);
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
        canvas_fill_rect(&scratch, j * md, bear, md, h);
    }
    if (bear > 0) {
        canvas_fill_rect(&scratch, 0, 0, bw, bear);
        canvas_fill_rect(&scratch, 0, bear + bh + ext, bw, bear);
    }
    if (hh > 0) {
        const int32_t tx = std::max((bw - lbl_text_width(pat.text, hpx)) / 2, 0);
        lbl_text_draw_to(canvas_draw_glyph, &scratch, tx, 2 * bear + bh + ext + lbl_text_ascent(hpx), hpx, pat.text,
                         false);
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
        // Where that is not enough, on down to the font size nearest half
        // the least size the object allows, which is the same on every size
        // of label: a price a smaller label holds, a larger one holds too.
        int32_t floor_px = 0;
        if (o->least_size_mm > 0.0f) {
            const int32_t least_px = lbl_font_px_snap(static_cast<float>(t->dpi) * o->least_size_mm / 25.4f);
            floor_px = lbl_font_px_snap(static_cast<float>(std::min(least_px, px)) / 2.0f);
        }
        for (int r = font_size_row(px) - 1; r >= 0; r--) {
            const int32_t smaller = lbl_font_sizes[r].pixels;
            if (smaller * 20 < px * 11 && smaller < floor_px) break;
            if (smaller * 20 < px * 11 && floor_px == 0) break;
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
    const bool turned = pat->rows == 0 && is_turned(g.rotation);
    g.module = pat->rows > 0 ? matrix_module(t, o, pat)
                             : bar_module(t, o, pat, barcode_room(t, o, label_w, label_h, g.rotation));
    if (g.module <= 0) return st_range;
    if (pat->rows > 0) {
        g.rotation = 0;
        if (matrix_over_box(t, o, pat, g.module)) return st_range;
    }
    const int64_t length = static_cast<int64_t>(pat->module_count) * g.module;
    if (length > barcode_room(t, o, label_w, label_h, g.rotation)) return st_range;
    g.length = static_cast<int32_t>(length);
    if (pat->rows > 0) {
        g.bar_height = clamp_dots(static_cast<int64_t>(pat->rows) * g.module);
        g.depth = g.bar_height;
    } else {
        g.bar_height = dots(o->size_mm, t->dpi);
        if (g.bar_height < dots(2.0f, t->dpi)) return st_range;
        g.guard = pat->guard_count > 0 ? 3 * g.module : 0;
        g.bearer = clamp_dots(static_cast<int64_t>(pat->bearer) * g.module);
        if (o->human_readable && pat->text_length != 0)
            g.text_height = human_readable_height(g.bar_height, &g.text_px);
        g.depth = clamp_dots(static_cast<int64_t>(g.bar_height) + g.guard + g.text_height + 2 * g.bearer);
    }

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
    if (lbl_row_has_values(t, table, row, nullptr, 0) != st_ok) return st_invalid;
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

Status lbl_render_text(const Template *t, const TemplateObject *o, const char *value, Bitmap *out) {
    if (!t || !o || !value || !out || o->kind != kind_text) return st_invalid;
    const int32_t w = dots(t->width_mm, t->dpi), h = dots(t->height_mm, t->dpi);
    Canvas label;
    Status st = canvas_create(&label, w, h, 0.0f);
    if (st == st_ok) st = draw_text(&label, t, o, value, w, lbl_rotation_normal(o->rotation));
    if (st != st_ok) {
        canvas_release(&label);
        return st;
    }
    *out = label.bitmap;
    return st_ok;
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

// A two-dimensional symbol larger than its room (its box, or the label from
// the box's corner): how large it is, the room, and how much of the value a
// symbol that fits would hold.
bool explain_matrix(const Template *t, const TemplateObject *o, const char *value, const BarcodePattern &pat,
                    int32_t md, int32_t label_w, int32_t label_h, char *buf, size_t size) {
    int64_t room = std::min<int64_t>(static_cast<int64_t>(label_w) - std::max(dots(o->x_mm, t->dpi), 0),
                                     static_cast<int64_t>(label_h) - std::max(dots(o->y_mm, t->dpi), 0));
    if (o->width_mm > 0) room = std::min<int64_t>(room, dots(o->width_mm, t->dpi));
    if (o->height_mm > 0) room = std::min<int64_t>(room, dots(o->height_mm, t->dpi));
    room = std::max<int64_t>(room, 0);
    const int64_t side = static_cast<int64_t>(std::max(pat.module_count, pat.rows)) * md;
    if (side <= room) return false;
    const Symbology sym = static_cast<Symbology>(o->symbology);
    char have[48], fits[48], module[48];
    format_mm(have, sizeof have, side, t->dpi);
    format_mm(fits, sizeof fits, room, t->dpi);
    std::snprintf(module, sizeof module, "%.2f", static_cast<double>(static_cast<float>(md) * 25.4f /
                                                                     static_cast<float>(t->dpi)));
    const char mark = lbl_text(msg_decimal_mark)[0];
    for (char *p = module; *p; p++)
        if (*p == '.' && mark) *p = mark;
    const int32_t fit = barcode_2d_fit(sym, value, static_cast<int32_t>(std::min<int64_t>(room / md, INT32_MAX)), nullptr);
    std::snprintf(buf, size, lbl_text(msg_bc_2d_too_big), sym == sym_qr ? "QR code" : lbl_sym_name(sym),
                  static_cast<int>(barcode_char_count(value)), have, module, fits, static_cast<int>(fit));
    return true;
}

// An ISO 15924 script code as the shaper gives it.
constexpr uint32_t four_cc(const char (&s)[5]) {
    return static_cast<uint32_t>(s[0]) << 24 | static_cast<uint32_t>(s[1]) << 16 | static_cast<uint32_t>(s[2]) << 8 |
           static_cast<uint32_t>(s[3]);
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
        uint32_t cp = 0, script = 0;
        FallbackCover why = FallbackCover::none;
        const char *bad = text_first_bad_why(value, &len, &cp, &why, &script);
        if (!bad) return false;
        if (cp == 0) {
            std::snprintf(buf, size, lbl_text(msg_text_malformed), static_cast<unsigned>(static_cast<unsigned char>(*bad)));
        } else if (why != FallbackCover::right_to_left) {
            std::snprintf(buf, size, lbl_text(msg_text_no_font), static_cast<int>(len), bad, static_cast<unsigned>(cp));
        } else if (script == four_cc("Hebr")) {
            std::snprintf(buf, size, lbl_text(msg_text_rtl_hebrew), static_cast<int>(len), bad);
        } else if (script == four_cc("Arab")) {
            std::snprintf(buf, size, lbl_text(msg_text_rtl_arabic), static_cast<int>(len), bad);
        } else {
            const char tag[5] = {static_cast<char>(script >> 24), static_cast<char>(script >> 16),
                                 static_cast<char>(script >> 8), static_cast<char>(script), '\0'};
            std::snprintf(buf, size, lbl_text(msg_text_rtl_other), tag, static_cast<int>(len), bad);
        }
        return true;
    }
    if (o->kind != kind_barcode) return false;
    TemplateObject as;
    if (status == st_invalid || status == st_range || status == st_format) {
        char why[1024];
        BarcodePattern scratch;
        lbl_object_encode(o, value, &scratch, why, sizeof why, &as);
        if (why[0]) {
            std::snprintf(buf, size, "%s", why);
            return true;
        }
    }
    if (status != st_range) return false;
    BarcodePattern pat;
    if (lbl_object_encode(o, value, &pat, nullptr, 0, &as) != st_ok) return false;
    o = &as;
    const Symbology sym = static_cast<Symbology>(o->symbology);
    const int32_t md =
        pat.rows > 0
            ? matrix_module(t, o, &pat)
            : bar_module(t, o, &pat, barcode_room(t, o, label_w, label_h, lbl_rotation_normal(o->rotation)));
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
    if (pat.rows > 0) return explain_matrix(t, o, value, pat, md, label_w, label_h, buf, size);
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
    if (status == st_invalid && lbl_row_has_values(t, table, row, buf, size) != st_ok) return status;
    std::snprintf(buf, size, "%s", lbl_status_str(status));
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

namespace {

// What a layout must hold on any label it accepts: an EAN-13 (the longest of
// the retail codes, 113 modules with its quiet zones), a four-digit price
// whole on one line, and a name box at least this wide.
constexpr const char *fit_barcode = "4006381333931";
constexpr const char *fit_price = "88.88";
constexpr const char *fit_name = "Milk";

struct Extent {
    int64_t x0, y0, x1, y1;  // dots, x1 and y1 exclusive
};

// The rectangle an object may ink on a label of label_w x label_h dots,
// whatever its value: a text's box width by its line limit, a barcode's
// block with its quiet zones for the reference symbol. False when the
// object cannot hold the reference values at all.
bool fit_extent(const Template *t, const TemplateObject *object, int32_t label_w, int32_t label_h, Extent *e) {
    // Measured as the layout sized it, before a value too long for it
    // takes a smaller module or type.
    TemplateObject sized = *object;
    sized.least_module_mm = 0.0f;
    sized.least_size_mm = 0.0f;
    const TemplateObject *o = &sized;
    if (o->kind == kind_text) {
        TextLayout lay;
        const char *probe = o->fit == fit_whole ? fit_price : fit_name;
        if (lbl_text_layout(t, o, probe, &lay) != st_ok) return false;
        if (o->fit != fit_whole && lbl_text_width(probe, lay.px) > lay.box_width) return false;
        const int64_t x = dots(o->x_mm, t->dpi), y = dots(o->y_mm, t->dpi);
        const int64_t lines = o->fit == fit_whole ? 1 : lay.max_lines;
        *e = Extent{x, y, x + lay.box_width, y + lay.drop + lines * lbl_text_height(lay.px)};
        return true;
    }
    if (o->kind == kind_barcode) {
        // A two-dimensional code is drawn inside its square box; the qr
        // layouts check the box's size against the code themselves.
        if (o->symbology == sym_qr || o->symbology == sym_datamatrix) {
            const int64_t x = dots(o->x_mm, t->dpi), y = dots(o->y_mm, t->dpi);
            *e = Extent{x, y, x + dots(o->width_mm, t->dpi), y + dots(o->height_mm, t->dpi)};
            return true;
        }
        // A reference value of the symbology; other codes measure as an EAN-13.
        Symbology sym = sym_ean13;
        const char *value = fit_barcode;
        switch (o->symbology) {
        case sym_upca: sym = sym_upca, value = "036000291452"; break;
        case sym_ean8: sym = sym_ean8, value = "96385074"; break;
        case sym_upce: sym = sym_upce, value = "01234565"; break;
        case sym_itf14: sym = sym_itf14, value = "15400141288763"; break;
        default: break;
        }
        BarcodePattern pat;
        if (barcode_encode(sym, value, &pat) != st_ok) return false;
        BarcodeGeometry g;
        if (lbl_barcode_geometry(t, o, &pat, label_w, label_h, &g) != st_ok) return false;
        const bool turned = is_turned(g.rotation);
        *e = Extent{g.x, g.y, static_cast<int64_t>(g.x) + (turned ? g.depth : g.length),
                    static_cast<int64_t>(g.y) + (turned ? g.length : g.depth)};
        return true;
    }
    return false;
}

// Every object holds its reference value, inside the label and clear of
// every other object's box.
bool layout_fits(const Template *t) {
    const int32_t w = dots(t->width_mm, t->dpi), h = dots(t->height_mm, t->dpi);
    if (w < 1 || h < 1) return false;
    const int32_t count = std::clamp(t->object_count, 0, lbl_template_max_objects);
    Extent e[lbl_template_max_objects];
    for (int32_t i = 0; i < count; i++) {
        if (t->objects[i].kind == kind_rule) {
            e[i] = Extent{0, 0, 0, 0};
            continue;
        }
        if (!fit_extent(t, &t->objects[i], w, h, &e[i])) return false;
        if (e[i].x0 < 0 || e[i].y0 < 0 || e[i].x1 > w || e[i].y1 > h) return false;
        for (int32_t j = 0; j < i; j++) {
            if (e[j].x1 <= e[j].x0) continue;
            // Boxes may abut: the ink of a text keeps within its box.
            const bool apart = e[i].x0 >= e[j].x1 || e[j].x0 >= e[i].x1 || e[i].y0 >= e[j].y1 || e[j].y0 >= e[i].y1;
            if (!apart) return false;
        }
    }
    return true;
}

}  // namespace

bool template_layout_fits(const Template *t) { return layout_fits(t); }

namespace {

// The template laid out again by its own layout on a label of w x h mm.
bool fits_at(const Template *t, float w, float h) {
    Template probe;
    lbl_template_init(&probe, t->description, t->dpi, w, h);
    ColumnMapping none{{-1, column_none}, {-1, column_none}, {-1, column_none}, sym_code128, {-1, column_none}, 0};
    if (lbl_template_apply_mapping(&probe, t->layout, &none) != st_ok) return false;
    // The barcode's symbology as the table's header or --sym set it.
    for (int32_t i = 0; i < probe.object_count && i < t->object_count; i++) {
        if (probe.objects[i].kind == kind_barcode) probe.objects[i].symbology = t->objects[i].symbology;
    }
    return layout_fits(&probe);
}

// "62", "57.2": a length in mm to one decimal, without a trailing ".0".
void put_mm(char *out, size_t size, float mm) {
    std::snprintf(out, size, "%.1f", static_cast<double>(mm));
    const size_t n = std::strlen(out);
    if (n > 2 && std::strcmp(out + n - 2, ".0") == 0) out[n - 2] = '\0';
}

}  // namespace

Status lbl_template_layout_fit(const Template *t, char *why, size_t why_size) {
    assert(t);
    if (why && why_size) why[0] = '\0';
    if (!t->layout) return st_ok;
    // The layout as it lays itself out: a --module too wide or too thin for
    // the label is the row's refusal, which names the symbol's length.
    if (fits_at(t, t->width_mm, t->height_mm)) return st_ok;
    if (!why || why_size == 0) return st_range;
    // What would fit: the label made longer, or wider, or both, whichever
    // asks the least, in whole millimetres.
    const float W = t->width_mm, H = t->height_mm;
    float wider = 0, longer = 0;
    for (float w = std::ceil(W); w <= 300.0f && wider == 0; w += 1.0f)
        if (w > W && fits_at(t, w, H)) wider = w;
    for (float h = std::ceil(H); h <= 300.0f && longer == 0; h += 1.0f)
        if (h > H && fits_at(t, W, h)) longer = h;
    char have_w[32], have_h[32], need[32], need2[32];
    put_mm(have_w, sizeof have_w, W);
    put_mm(have_h, sizeof have_h, H);
    if (wider > 0 && (longer == 0 || wider - W <= longer - H)) {
        put_mm(need, sizeof need, wider);
        std::snprintf(why, why_size, "the %s layout needs a label at least %s mm wide; this one is %s mm", t->layout,
                      need, have_w);
    } else if (longer > 0) {
        put_mm(need, sizeof need, longer);
        std::snprintf(why, why_size, "the %s layout needs a label at least %s mm long; this one is %s mm", t->layout,
                      need, have_h);
    } else {
        float grown = 0;
        for (float k = 1.05f; k <= 8.0f && grown == 0; k += 0.05f)
            if (fits_at(t, W * k, H * k)) grown = k;
        if (grown > 0) {
            put_mm(need, sizeof need, std::ceil(W * grown));
            put_mm(need2, sizeof need2, std::ceil(H * grown));
            std::snprintf(why, why_size, "the %s layout needs a label of at least %s \u00d7 %s mm; this one is %s \u00d7 %s mm",
                          t->layout, need, need2, have_w, have_h);
        } else {
            std::snprintf(why, why_size, "the %s layout does not fit a %s \u00d7 %s mm label", t->layout, have_w, have_h);
        }
    }
    return st_range;
}

// ZPL encoder: template objects as ZPL fields, the command texts and
// numbers written by hand (printf was a sixth of the time of `check`).
#include "printer/zpl.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "barcode/barcode.h"
#include "printer/row_walk.h"
#include "render/font.h"
#include "render/render.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

// One run of ZPL commands built on the stack and appended in one piece:
// texts copied as they are, numbers in decimal as %d writes them, without
// going through printf (the verdict of `check` writes every row as ZPL, so
// this is on the hot path).
struct Commands {
    char text[256];
    size_t length;
    bool overflow;
};

void append_bytes(Commands &c, const char *bytes, size_t n) {
    if (c.length + n > sizeof c.text) {
        c.overflow = true;
        return;
    }
    std::memcpy(c.text + c.length, bytes, n);
    c.length += n;
}

void append(Commands &c, const char *piece) { append_bytes(c, piece, std::strlen(piece)); }

void append(Commands &c, int32_t value) {
    char digits[12];
    int at = sizeof digits;
    const bool negative = value < 0;
    uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[--at] = '-';
    append_bytes(c, digits + at, sizeof digits - static_cast<size_t>(at));
}

// Appends the pieces (texts and int32_t numbers) in order; false when the
// buffer cannot grow.
template <class... Pieces>
bool put_commands(ByteBuffer *out, const Pieces &...pieces) {
    Commands c;
    c.length = 0;
    c.overflow = false;
    (append(c, pieces), ...);
    assert(!c.overflow);
    return !c.overflow && lbl_buf_put(out, c.text, c.length);
}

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
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(c);
        const char escaped[3] = {'_', hex[byte >> 4], hex[byte & 15]};
        if (!lbl_buf_put(out, escaped, sizeof escaped)) return false;
        run = p + 1;
    }
}

// A text the printer's resident font can't be relied on to draw goes as a
// graphic field of exactly the dots the renderer draws for it (the preview's
// and the raster languages' dots): the ink's bounding box, uncompressed hex.
Status write_text_graphic(const Template *t, const TemplateObject *o, const char *value, ByteBuffer *out) {
    Bitmap bm{};
    const Status st = lbl_render_text(t, o, value, &bm);
    if (st != st_ok) return st;
    int32_t x0 = bm.width, x1 = -1, y0 = bm.height, y1 = -1;
    for (int32_t y = 0; y < bm.height; ++y) {
        const uint8_t *r = bm.bits + static_cast<size_t>(y) * static_cast<size_t>(bm.stride);
        for (int32_t b = 0; b < bm.stride; ++b) {
            if (!r[b]) continue;
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t x = b * 8 + k;
                if (x >= bm.width || !(r[b] & (0x80 >> k))) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    bool ok = true;
    if (x1 >= 0) {
        const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1, row_bytes = (w + 7) / 8;
        const int32_t total = row_bytes * h;
        ok = put_commands(out, "^FO", x0, ",", y0, "^GFA,", total, ",", total, ",", row_bytes, ",");
        static constexpr char hex[] = "0123456789ABCDEF";
        char line[2 * 4096 + 1];
        for (int32_t y = y0; ok && y <= y1; ++y) {
            const uint8_t *r = bm.bits + static_cast<size_t>(y) * static_cast<size_t>(bm.stride);
            int32_t n = 0;
            for (int32_t i = 0; i < row_bytes; ++i) {
                uint8_t v = 0;
                for (int32_t k = 0; k < 8; ++k) {
                    const int32_t x = x0 + i * 8 + k;
                    if (x <= x1 && (r[x >> 3] & (0x80 >> (x & 7)))) v = static_cast<uint8_t>(v | (0x80 >> k));
                }
                line[n++] = hex[v >> 4];
                line[n++] = hex[v & 15];
            }
            ok = lbl_buf_put(out, line, static_cast<size_t>(n));
        }
        ok = ok && put_commands(out, "^FS\n");
    }
    lbl_bitmap_free(&bm);
    return ok ? st_ok : out_of_memory;
}

Status write_text(const Template *t, const TemplateObject *o, const Table *table, int32_t row,
                  ByteBuffer *out) {
    const char *value = lbl_object_text(o, table, row);
    if (!lbl_text_in_cp1252(value)) return write_text_graphic(t, o, value, out);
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
        if (!put_commands(out, "^FO", x + pass, ",", y, "^A0", rot, ",", s, ",", s * 55 / 100))
            return out_of_memory;
        if (w > 0 && !put_commands(out, "^FB", w, ",", lines, ",0,", just)) return out_of_memory;
        if (!put_commands(out, "^FH_^FD") || !put_escaped(out, data) || !put_commands(out, "^FS\n"))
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
    return put_commands(out, "^FO", x, ",", y, "^GB", w, ",", thick, ",", thick, "^FS\n")
               ? st_ok
               : out_of_memory;
}

// A rectangle (u, v, w, h) of an unturned barcode block placed on the
// label as the renderer turns the block: the rectangle's top left corner
// and size there.
struct Box {
    int32_t x, y, w, h;
};
Box turned_box(const BarcodeGeometry &g, int32_t u, int32_t v, int32_t w, int32_t h) {
    switch (g.rotation) {
        case 90: return {g.x + g.depth - v - h, g.y + u, h, w};
        case 180: return {g.x + g.length - u - w, g.y + g.depth - v - h, w, h};
        case 270: return {g.x + v, g.y + g.length - u - w, h, w};
        default: return {g.x + u, g.y + v, w, h};
    }
}

bool put_box(ByteBuffer *out, const Box &b) {
    const int32_t thick = b.w < b.h ? b.w : b.h;
    return lbl_buf_printf(out, "^FO%d,%d^GB%d,%d,%d^FS\n", b.x, b.y, b.w, b.h, thick);
}

// The human-readable line as the renderer places it, for the symbols whose
// line the printer would put elsewhere (on an ITF-14 bearer bar, or for bars
// drawn as boxes).
bool put_human_readable(ByteBuffer *out, const BarcodeGeometry &g, const BarcodePattern &p) {
    if (g.text_height <= 0) return true;
    const int32_t tw = lbl_text_width(p.text, g.text_px);
    const int32_t u = std::max((g.length - tw) / 2, 0);
    const Box b = turned_box(g, u, g.bar_height + g.guard + 2 * g.bearer, tw, g.text_height);
    return lbl_buf_printf(out, "^FO%d,%d^A0%s,%d,%d^FH_^FD", b.x, b.y, rotation_letter(g.rotation), g.text_px,
                          g.text_px * 55 / 100) &&
           put_escaped(out, p.text) && lbl_buf_printf(out, "^FS\n");
}

// The bars as filled boxes, guard bars reaching further down, with the
// human-readable line: for a symbol the printer has no command for (UPC-E
// of number system 1; ^B9 takes number system 0 only).
bool put_bars_as_boxes(ByteBuffer *out, const BarcodeGeometry &g, const BarcodePattern &p) {
    auto height_of = [&](int32_t j) {
        for (int32_t k = 0; k < p.guard_count; k++)
            if (j >= p.guards[k].first && j < p.guards[k].end) return g.bar_height + g.guard;
        return g.bar_height;
    };
    int32_t j = 0;
    while (j < p.module_count) {
        if (!p.modules[j]) {
            ++j;
            continue;
        }
        const int32_t j0 = j, h = height_of(j);
        while (j < p.module_count && p.modules[j] && height_of(j) == h) ++j;
        if (!put_box(out, turned_box(g, j0 * g.module, g.bearer, (j - j0) * g.module, h))) return false;
    }
    return put_human_readable(out, g, p);
}

// DataMatrix field data for ^BX with '~' as its escape character, read with
// ^FH_: a '~' of the value goes out as ~d126 (itself escaped as _7Ed126).
bool put_datamatrix_data(ByteBuffer *out, const char *value) {
    for (const char *p = value; *p; ++p) {
        const char c = *p;
        if (c == '~') {
            if (!lbl_buf_printf(out, "_7Ed126")) return false;
        } else if (c == '^' || c == '_') {
            if (!lbl_buf_printf(out, "_%02X", static_cast<unsigned char>(c))) return false;
        } else if (!lbl_buf_put(out, p, 1)) {
            return false;
        }
    }
    return true;
}

// A two-dimensional symbol as a ^GF graphic of the renderer's modules, for
// a symbol the printer cannot draw itself: ^BQ and ^BX have no way to
// declare an ECI, so a UTF-8 value would reach a reader as Latin-1. The
// graphic starts at the symbol's corner inside its quiet zone.
bool put_matrix_graphic(ByteBuffer *out, const BarcodePattern &p, const BarcodeGeometry &g) {
    const int32_t q = p.quiet_left, m = g.module;
    const int32_t cols = p.module_count - 2 * q, rows = p.rows - 2 * q;
    const int64_t width = static_cast<int64_t>(cols) * m, height = static_cast<int64_t>(rows) * m;
    const int64_t row_bytes = (width + 7) / 8;
    if (!lbl_buf_printf(out, "^FO%d,%d^GFA,%lld,%lld,%lld,", g.x + q * m, g.y + q * m,
                        static_cast<long long>(row_bytes * height), static_cast<long long>(row_bytes * height),
                        static_cast<long long>(row_bytes)))
        return false;
    static const char hex[] = "0123456789ABCDEF";
    char line[(barcode_max_matrix * 10 + 7) / 8 * 2 + 1];
    std::vector<char> wide;
    char *text = line;
    if (static_cast<size_t>(row_bytes * 2) > sizeof line) {
        wide.resize(static_cast<size_t>(row_bytes * 2));
        text = wide.data();
    }
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t *modules = p.matrix + static_cast<size_t>(r + q) * p.module_count + q;
        for (int64_t b = 0; b < row_bytes; ++b) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int64_t x = b * 8 + bit;
                if (x < width && modules[x / m]) byte |= 0x80u >> bit;
            }
            text[2 * b] = hex[byte >> 4];
            text[2 * b + 1] = hex[byte & 15];
        }
        // Each module row is m dot rows of the same bytes.
        for (int32_t k = 0; k < m; ++k)
            if (!lbl_buf_put(out, text, static_cast<size_t>(row_bytes * 2))) return false;
    }
    return lbl_buf_printf(out, "^FS\n");
}

// QR Code and DataMatrix: the printer's own commands at the renderer's
// module size, the field at the symbol's corner inside its quiet zone; a
// symbol that declares an ECI as the renderer's graphic.
Status write_matrix(const TemplateObject *o, const char *value, const BarcodePattern &p, const BarcodeGeometry &g,
                    ByteBuffer *out) {
    if (p.eci != 0) return put_matrix_graphic(out, p, g) ? st_ok : out_of_memory;
    const int32_t q = p.quiet_left * g.module;
    bool ok = lbl_buf_printf(out, "^FO%d,%d", g.x + q, g.y + q);
    if (o->symbology == sym_qr) {
        // Model 2, magnification = module dots, error correction M; the
        // field data's "MA," says M again and chooses the modes itself.
        ok = ok && lbl_buf_printf(out, "^BQN,2,%d,M,7^FH_^FDMA,", g.module) && put_escaped(out, value);
    } else {
        // The symbol size the preview has, so the printer draws the same one.
        ok = ok &&
             lbl_buf_printf(out, "^BXN,%d,200,%d,%d,6,~^FH_^FD", g.module, p.module_count - 2 * p.quiet_left,
                            p.rows - 2 * p.quiet_left) &&
             put_datamatrix_data(out, value);
    }
    return ok && lbl_buf_printf(out, "^FS\n") ? st_ok : out_of_memory;
}

// EAN-8, UPC-E and ITF-14 with ^B8, ^B9 and ^B2; ITF-14's bearer bars as
// boxes above and below the bars.
Status write_digit_code(const TemplateObject *o, const BarcodePattern &p, const BarcodeGeometry &g,
                        ByteBuffer *out) {
    const char *rot = rotation_letter(g.rotation);
    const char *hr = o->human_readable && g.text_height > 0 ? "Y" : "N";
    const int32_t h = g.bar_height;
    if (o->symbology == sym_upce && p.text[0] != '0') return put_bars_as_boxes(out, g, p) ? st_ok : out_of_memory;
    if (o->symbology == sym_ean8) {
        const Box b = turned_box(g, 0, 0, g.length, h);
        // The printer adds the check digit to the first seven.
        const bool ok = lbl_buf_printf(out, "^FO%d,%d^BY%d,2,%d^B8%s,%d,%s,N^FD%.7s^FS\n", b.x, b.y, g.module, h,
                                       rot, h, hr, p.text);
        return ok ? st_ok : out_of_memory;
    }
    if (o->symbology == sym_upce) {
        // ^B9 takes the ten digits of the manufacturer's and the product's
        // number of the UPC-A the UPC-E stands for, and prints the check digit.
        char expanded[12];
        if (upce_expand(p.text, expanded) != st_ok) return st_invalid;
        const Box b = turned_box(g, 0, 0, g.length, h);
        const bool ok = lbl_buf_printf(out, "^FO%d,%d^BY%d,2,%d^B9%s,%d,%s,N,Y^FD%.10s^FS\n", b.x, b.y, g.module, h,
                                       rot, h, hr, expanded + 1);
        return ok ? st_ok : out_of_memory;
    }
    // ITF-14: the printer draws no quiet zone; wide bars three modules.
    const int32_t q = p.quiet_left * g.module;
    const Box bars = turned_box(g, q, g.bearer, g.length - 2 * q, h);
    bool ok = lbl_buf_printf(out, "^FO%d,%d^BY%d,3,%d^B2%s,%d,N,N,N^FD%s^FS\n", bars.x, bars.y, g.module, h, rot, h,
                             p.text);
    if (g.bearer > 0) {
        ok = ok && put_box(out, turned_box(g, 0, 0, g.length, g.bearer)) &&
             put_box(out, turned_box(g, 0, g.bearer + h, g.length, g.bearer));
    }
    ok = ok && put_human_readable(out, g, p);
    return ok ? st_ok : out_of_memory;
}

Status write_barcode(const Template *t, const TemplateObject *object, const Table *table, int32_t row,
                     int32_t label_w, int32_t label_h, ByteBuffer *out) {
    const char *value = lbl_object_text(object, table, row);
    BarcodePattern pattern;
    TemplateObject as;
    const Status enc = lbl_object_encode(object, value, &pattern, nullptr, 0, &as);
    if (enc != st_ok) return enc;
    const TemplateObject *o = &as;
    // The renderer's own placement, so printer and preview agree dot for dot.
    BarcodeGeometry g;
    const Status placed = lbl_barcode_geometry(t, o, &pattern, label_w, label_h, &g);
    if (placed != st_ok) return placed;
    if (pattern.rows > 0) return write_matrix(o, value, pattern, g, out);
    if (o->symbology == sym_ean8 || o->symbology == sym_upce || o->symbology == sym_itf14)
        return write_digit_code(o, pattern, g, out);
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
    if (!put_commands(out, "^FO", x, ",", y, "^BY", m, ",2,", h)) return out_of_memory;
    bool ok;
    switch (o->symbology) {
        case sym_code128: ok = put_commands(out, "^BC", rot, ",", h, ",", hr, ",N,N"); break;
        case sym_ean13: ok = put_commands(out, "^BE", rot, ",", h, ",", hr, ",N"); break;
        default: ok = put_commands(out, "^BU", rot, ",", h, ",", hr, ",N"); break;
    }
    if (!ok || !put_commands(out, "^FH_^FD")) return out_of_memory;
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
    return put_commands(out, "^FS\n") ? st_ok : out_of_memory;
}

}  // namespace

Status lbl_zpl_write(const Template *t, const Table *table, int32_t first, int32_t count,
                     const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;
    const int32_t w = lbl_template_width_dots(t);
    const int32_t h = lbl_template_height_dots(t);
    if (w < 1 || h < 1) return st_range;
    return job_each_row(table, first, count, opts, [&](int32_t row, int32_t n) {
        if (lbl_row_has_values(t, table, row, nullptr, 0) != st_ok) return st_invalid;
        if (!put_commands(out, "^XA\n^CI28\n^PW", w, "\n^LL", h, "\n^LH0,0\n")) return out_of_memory;
        if (n != 1 && !put_commands(out, "^PQ", n, "\n")) return out_of_memory;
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
        return put_commands(out, "^XZ\n") ? st_ok : out_of_memory;
    });
}

// The built-in bitmap font: size choice, UTF-8 decoding, measuring,
// drawing and word wrapping over the generated glyph tables.
#include "render/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "render/render_internal.h"

namespace {

// One decoded character: a code point, or a malformed sequence (ok false)
// of len bytes.
struct Decoded {
    uint32_t cp;
    int32_t len;
    bool ok;
};

// Decodes the character at p (a NUL-terminated text). A malformed sequence
// ends before the byte that broke it, which is decoded next; a bad lead
// byte is one character by itself.
Decoded decode_multibyte(const unsigned char *p) {
    const unsigned b = p[0];
    int n;
    uint32_t cp, min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return {0, 1, false};
    }
    for (int k = 1; k < n; k++) {
        const unsigned c = p[k];
        if (c < 0x80 || c > 0xBF) return {0, k, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {0, n, false};
    return {cp, n, true};
}

// ASCII, nearly every character of a label, stays in the caller.
inline Decoded decode_utf8(const unsigned char *p) {
    if (p[0] < 0x80) return {p[0], 1, true};
    return decode_multibyte(p);
}

inline bool is_line_break(const Decoded &d) { return d.ok && (d.cp == '\n' || d.cp == '\r'); }

// What the string drawer hands over for a character of the built-in font:
// the code point itself when it can be printed, the space for a space of
// any kind, else the question mark.
inline uint32_t drawn_code_point(const Decoded &d) {
    if (d.ok && lbl_text_has_glyph(d.cp)) return d.cp;
    return d.ok && text_space_like(d.cp) ? (uint32_t)' ' : (uint32_t)'?';
}

inline const GlyphRecord &glyph(int row, uint32_t cp) {
    return lbl_glyph_records[row * lbl_font_slot_count + font_slot(cp)];
}

// Glyph rows pre-shifted for the eight bit offsets a glyph can start at in
// a byte: drawing then ORs whole source bytes onto whole destination bytes,
// with masks only where the clip cuts a byte. Each row is padded with zeros
// to whole 64-bit words, so an uncut glyph is ORed a word at a time. A
// size's copies are made the first time one of its glyphs is drawn (a few
// hundred KiB for the sizes of a label) and kept for the life of the process.
struct ShiftedSize {
    uint8_t *bits;                                // null when the copies could not be made
    uint32_t offset[lbl_font_slot_count][8];      // first row of slot s at shift k
};

ShiftedSize shifted_sizes[lbl_font_size_count];
std::once_flag shifted_once[lbl_font_size_count];

// Bytes of one row of a glyph of width w starting at bit k of its first
// byte, padded to whole words.
inline int32_t shifted_row_bytes(int32_t w, int k) { return (w + k + 63) / 64 * 8; }

void make_shifted(int row) {
    ShiftedSize &z = shifted_sizes[row];
    size_t total = 0;
    for (int s = 0; s < lbl_font_slot_count; s++) {
        const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + s];
        for (int k = 0; k < 8; k++) total += (size_t)shifted_row_bytes(g.width, k) * g.height;
    }
    uint8_t *bits = (uint8_t *)std::calloc(total ? total : 1, 1);
    if (!bits) return;
    size_t at = 0;
    for (int s = 0; s < lbl_font_slot_count; s++) {
        const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + s];
        const int32_t src_bytes = (g.width + 7) / 8;
        for (int k = 0; k < 8; k++) {
            z.offset[s][k] = (uint32_t)at;
            const int32_t n = shifted_row_bytes(g.width, k);
            for (int i = 0; i < g.height; i++) {
                const uint8_t *src = lbl_glyph_bits + g.offset + (size_t)i * src_bytes;
                uint8_t *dst = bits + at + (size_t)i * n;
                for (int32_t b = 0; b < src_bytes; b++) {
                    // Bits past the glyph's width are dropped: the whole-word path ORs without a mask.
                    const uint8_t v = b + 1 < src_bytes ? src[b] : (uint8_t)(src[b] & (0xFF00u >> (g.width - 8 * b)));
                    dst[b] |= (uint8_t)(v >> k);
                    if (k > 0 && b + 1 < n) dst[b + 1] |= (uint8_t)(v << (8 - k));
                }
            }
            at += (size_t)n * g.height;
        }
    }
    z.bits = bits;
}

}  // namespace

void font_or_glyph(Bitmap *bm, int row, int slot, int64_t x, int64_t y, int64_t clip_x0, int64_t clip_y0,
                   int64_t clip_x1, int64_t clip_y1) {
    const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + slot];
    if (!bm || !bm->bits || g.width == 0 || g.height == 0) return;
    std::call_once(shifted_once[row], make_shifted, row);
    const ShiftedSize &z = shifted_sizes[row];
    if (!z.bits) {
        bitmap_or_block(bm, x, y, lbl_glyph_bits + g.offset, (g.width + 7) / 8, g.width, g.height, clip_x0, clip_y0,
                        clip_x1, clip_y1);
        return;
    }
    // Dots [dx0, dx1) x rows [dy0, dy1) of the bitmap receive ink.
    const int64_t dx0 = std::max({clip_x0, (int64_t)0, x}), dx1 = std::min({clip_x1, (int64_t)bm->width, x + g.width});
    const int64_t dy0 = std::max({clip_y0, (int64_t)0, y}), dy1 = std::min({clip_y1, (int64_t)bm->height, y + g.height});
    if (dx0 >= dx1 || dy0 >= dy1) return;
    const int k = (int)(x & 7);  // two's complement: the bit offset also for negative x
    const int64_t base = (x - k) / 8;  // destination byte of the shifted row's first byte
    const int32_t n = shifted_row_bytes(g.width, k);
    const uint8_t *src = z.bits + z.offset[slot][k] + (size_t)(dy0 - y) * (size_t)n;
    const size_t stride = (size_t)bm->stride;
    uint8_t *d = bm->bits + (size_t)dy0 * stride;
    if (dx0 == x && dx1 == x + g.width && base >= 0 && base + n <= (int64_t)stride) {
        // Uncut, and the padded row fits in the bitmap's row: whole words.
        // The padding is zero, so the dots past the glyph keep their value.
        const uint8_t *s = src;
        for (int64_t i = dy0; i < dy1; i++, d += stride, s += n) {
            uint8_t *o = d + base;
            for (int32_t w = 0; w < n; w += 8) {
                uint64_t a, b;
                std::memcpy(&a, o + w, 8);
                std::memcpy(&b, s + w, 8);
                a |= b;
                std::memcpy(o + w, &a, 8);
            }
        }
        return;
    }
    const int64_t b0 = dx0 >> 3, b1 = (dx1 - 1) >> 3;
    uint8_t m0 = (uint8_t)(0xFFu >> (dx0 & 7));
    const uint8_t m1 = (uint8_t)(0xFFu << (7 - ((dx1 - 1) & 7)));
    if (b0 == b1) m0 = (uint8_t)(m0 & m1);
    // Destination byte b takes shifted byte b - base; only bytes [b0, b1] are touched.
    const uint8_t *s = src + (b0 - base);
    const int64_t last = b1 - b0;
    for (int64_t i = dy0; i < dy1; i++, d += stride, s += n) {
        uint8_t *o = d + b0;
        o[0] |= (uint8_t)(s[0] & m0);
        if (last == 0) continue;
        for (int64_t b = 1; b < last; b++) o[b] |= s[b];
        o[last] |= (uint8_t)(s[last] & m1);
    }
}

int font_slot(uint32_t cp) {
    if (cp >= 0x20 && cp <= 0x7E) return (int)cp - 32;
    if (cp >= 0xA0 && cp <= 0xFF) return (int)cp - 65;
    switch (cp) {
    case 0x20AC: return 191;
    case 0x0152: return 192;
    case 0x0153: return 193;
    case 0x0178: return 194;
    case 0x2013: return 195;
    case 0x2019: return 196;
    default: return font_slot_question;
    }
}

namespace {

int nearest_size_row(int32_t px) {
    int best = 0;
    int64_t best_diff = INT64_MAX;
    for (int r = 0; r < lbl_font_size_count; r++) {
        int64_t diff = std::llabs((int64_t)px - lbl_font_sizes[r].pixels);
        if (diff < best_diff) {
            best = r;
            best_diff = diff;
            // Nothing comes nearer than an exact match.
            if (diff == 0) break;
        }
    }
    return best;
}

// Rows of the pixel sizes up to the largest table size, worked out once:
// text measuring and drawing ask for a row at every character.
struct SizeRows {
    uint8_t row[256];
    SizeRows() {
        for (int32_t px = 0; px < 256; px++) row[px] = (uint8_t)nearest_size_row(px);
    }
};

}  // namespace

int font_size_row(int32_t px) {
    static const SizeRows rows;
    if (px >= 0 && px < 256) return rows.row[px];
    return nearest_size_row(px);
}

namespace {

// Marks heaped on one character beyond this many start a cluster of their
// own, so that no cluster outgrows a line's 255 bytes.
constexpr int max_marks = 16;

// Whether the character d at p is drawn from a system font: one the built-in
// font lacks (and a system font has), or one it has that carries a
// combining mark, which is placed with it by the shaper.
bool drawn_from_system(const unsigned char *p, const Decoded &d) {
    if (!d.ok || d.cp == '\t' || d.cp == '\n' || d.cp == '\r') return false;
    if (lbl_text_has_glyph(d.cp) || text_space_like(d.cp)) {
        // Marks begin at U+0300, lead byte 0xCC: nothing below can be one.
        if (p[d.len] < 0xCC) return false;
        const Decoded n = decode_utf8(p + d.len);
        return n.ok && text_is_mark(n.cp) && fallback_font(d.cp) >= 0 && fallback_font(n.cp) >= 0;
    }
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp < 0xA0)) return false;
    return fallback_font(d.cp) >= 0;
}

// One step of a line: a character of the built-in font (its code point as
// drawn), or a cluster of a run shaped from system fonts (text_cluster_mark
// plus its index in the run).
struct Piece {
    int32_t len;                  // bytes of the text
    uint32_t cp;
    int32_t advance;              // dots; 0 for a line break
    int32_t ink_left, ink_right;  // ink columns from the pen; equal without ink
    bool line_break;
};

// Walks a text piece by piece at one size. Measuring, wrapping and drawing
// all walk the same way, so what is measured is what is drawn.
class PieceReader {
public:
    PieceReader(const char *text, int row) : p_((const unsigned char *)text), row_(row) {}

    bool next(Piece &out) {
        if (run_ && cluster_ < run_->clusters.size()) return take_cluster(out);
        if (!*p_) return false;
        const Decoded d = decode_utf8(p_);
        if (drawn_from_system(p_, d)) {
            const unsigned char *q = p_ + d.len;
            int marks = 0;
            while (*q) {
                const Decoded e = decode_utf8(q);
                if (!drawn_from_system(q, e)) break;
                marks = e.ok && text_is_mark(e.cp) ? marks + 1 : 0;
                if (marks > max_marks) break;
                q += e.len;
            }
            run_ = fallback_shape((const char *)p_, (int32_t)(q - p_), lbl_font_sizes[row_].pixels);
            cluster_ = 0;
            if (run_ && !run_->clusters.empty()) return take_cluster(out);
            run_.reset();
        }
        out.len = d.len;
        out.line_break = is_line_break(d);
        out.cp = drawn_code_point(d);
        const GlyphRecord &g = glyph(row_, out.cp);
        out.advance = out.line_break ? 0 : g.advance;
        const bool ink = !out.line_break && g.width > 0 && g.height > 0;
        out.ink_left = ink ? g.x_offset : 0;
        out.ink_right = ink ? g.x_offset + g.width : 0;
        p_ += d.len;
        return true;
    }

    // The run the last cluster came from.
    const ShapedRun *run() const { return run_.get(); }

private:
    bool take_cluster(Piece &out) {
        const ShapedCluster &c = run_->clusters[cluster_];
        out.len = c.bytes;
        out.cp = text_cluster_mark | (uint32_t)cluster_;
        out.advance = c.advance;
        out.ink_left = c.ink_left;
        out.ink_right = c.ink_right;
        out.line_break = false;
        p_ += c.bytes;
        cluster_++;
        return true;
    }

    const unsigned char *p_;
    int row_;
    std::shared_ptr<const ShapedRun> run_;
    size_t cluster_ = 0;
};

// The run whose clusters the drawer is handing to a sink.
thread_local const ShapedRun *drawing_run = nullptr;

}  // namespace

void text_cluster_draw(Canvas *canvas, uint32_t token, int32_t x, int32_t y, bool double_strike, int64_t clip_x0,
                       int64_t clip_y0, int64_t clip_x1, int64_t clip_y1) {
    if (!drawing_run || !(token & text_cluster_mark)) return;
    fallback_draw(canvas, *drawing_run, (int32_t)(token & ~text_cluster_mark), x, y, double_strike, clip_x0, clip_y0,
                  clip_x1, clip_y1);
}

int32_t lbl_font_px_snap(float size) {
    // Requests beyond the largest size all snap to it; NaN reads as the minimum.
    float v = size > 1.0f ? size : 1.0f;
    if (v > 10000.0f) v = 10000.0f;
    return lbl_font_sizes[font_size_row((int32_t)std::floor(v + 0.5f))].pixels;
}

int32_t lbl_text_ascent(int32_t px) { return lbl_font_sizes[font_size_row(px)].ascent; }

int32_t lbl_text_descent(int32_t px) { return -lbl_font_sizes[font_size_row(px)].descent; }

int32_t lbl_text_height(int32_t px) {
    const FontSize &f = lbl_font_sizes[font_size_row(px)];
    return f.ascent - f.descent;
}

bool lbl_text_has_glyph(uint32_t cp) {
    return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF) || font_slot(cp) != font_slot_question;
}

const char *text_first_bad_why(const char *text, int32_t *len, uint32_t *cp, FallbackCover *why,
                              uint32_t *script) {
    if (len) *len = 0;
    if (cp) *cp = 0;
    if (why) *why = FallbackCover::none;
    if (script) *script = 0;
    if (!text) return nullptr;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        bool fine = d.ok && (lbl_text_has_glyph(d.cp) || d.cp == '\t' || d.cp == '\n' || d.cp == '\r' ||
                             text_space_like(d.cp));
        FallbackCover cover = FallbackCover::none;
        uint32_t tag = 0;
        if (d.ok && !fine && d.cp >= 0x20 && !(d.cp >= 0x7F && d.cp < 0xA0)) {
            cover = fallback_cover(d.cp, &tag);
            fine = cover == FallbackCover::font;
        }
        if (!fine) {
            if (len) *len = d.len;
            if (cp) *cp = d.ok ? d.cp : 0;
            if (why) *why = cover;
            if (script) *script = tag;
            return (const char *)p;
        }
        p += d.len;
    }
    return nullptr;
}

const char *lbl_text_first_bad(const char *text, int32_t *len) {
    return text_first_bad_why(text, len, nullptr, nullptr, nullptr);
}

bool lbl_text_in_cp1252(const char *text) {
    static constexpr uint16_t extra[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6,
                                         0x02DC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
                                         0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
    if (!text) return true;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        if (!d.ok) return false;
        const bool in = d.cp < 0x80 || (d.cp >= 0xA0 && d.cp <= 0xFF) ||
                        std::binary_search(std::begin(extra), std::end(extra), d.cp);
        if (!in) return false;
        p += d.len;
    }
    return true;
}

int32_t lbl_text_bad_glyphs(const char *text) {
    int32_t count = 0, len = 0;
    const char *p = text;
    while ((p = lbl_text_first_bad(p, &len)) != nullptr) {
        if (count < INT32_MAX) count++;
        p += len;
    }
    return count;
}

int32_t lbl_text_width(const char *text, int32_t px) {
    if (!text) return 0;
    PieceReader r(text, font_size_row(px));
    int64_t width = 0;
    Piece pc;
    while (r.next(pc)) width += pc.advance;
    return width > INT32_MAX ? INT32_MAX : (int32_t)width;
}

void text_ink_span(const char *text, int32_t px, int32_t *left, int32_t *right) {
    int64_t lo = 0, hi = 0, pen = 0;
    bool any = false;
    PieceReader r(text ? text : "", font_size_row(px));
    Piece pc;
    while (r.next(pc)) {
        if (pc.ink_right > pc.ink_left) {
            const int64_t a = pen + pc.ink_left, b = pen + pc.ink_right;
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, b) : b;
            any = true;
        }
        pen += pc.advance;
    }
    if (left) *left = (int32_t)std::max<int64_t>(lo, INT32_MIN);
    if (right) *right = (int32_t)std::min<int64_t>(hi, INT32_MAX);
}

void lbl_text_dots_sink(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y, bool double_strike) {
    if (!canvas || !canvas->bitmap.bits) return;
    Bitmap *bm = &canvas->bitmap;
    if (cp & text_cluster_mark) {
        text_cluster_draw(canvas, cp, x, y, double_strike, 0, 0, bm->width, bm->height);
        return;
    }
    const int row = font_size_row(px), slot = font_slot(cp);
    const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + slot];
    if (g.width == 0 || g.height == 0) return;
    const int64_t gx = (int64_t)x + g.x_offset, gy = (int64_t)y + g.y_offset;
    font_or_glyph(bm, row, slot, gx, gy, 0, 0, bm->width, bm->height);
    if (double_strike) font_or_glyph(bm, row, slot, gx + 1, gy, 0, 0, bm->width, bm->height);
}

void lbl_text_draw_to(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px, const char *text,
                      bool double_strike) {
    if (!sink || !text) return;
    PieceReader r(text, font_size_row(px));
    int64_t pen = x;
    Piece pc;
    while (r.next(pc)) {
        if (pc.line_break) continue;
        // Past the largest pen position nothing can show any more.
        if (pen > INT32_MAX) break;
        if (pc.cp & text_cluster_mark) {
            const ShapedRun *outer = drawing_run;
            drawing_run = r.run();
            sink(canvas, px, pc.cp, (int32_t)pen, y, double_strike);
            drawing_run = outer;
        } else {
            sink(canvas, px, pc.cp, (int32_t)pen, y, double_strike);
        }
        pen += pc.advance;
    }
}

int32_t text_wrap_line(const char *text, int32_t px, int32_t max_width, int32_t *next) {
    if (next) *next = 0;
    if (!text || !*text) return 0;
    const unsigned char *p = (const unsigned char *)text;
    // Take pieces while the line, measured with the next piece added, stays
    // within the width (the first is always taken) and within 255 bytes.
    // The width adds up piece by piece: the built-in font has no kerning,
    // and a shaped run is cut only between its clusters.
    PieceReader r(text, font_size_row(px));
    int32_t len = 0, last_space = -1;
    int64_t width = 0;
    Piece pc;
    while (p[len] && r.next(pc)) {
        if (len + pc.len > 255) break;
        const int64_t wider = width + pc.advance;
        if (len > 0 && wider > max_width) break;
        if (p[len] == ' ' && len > 0) last_space = len;
        len += pc.len;
        width = wider;
    }
    if (p[len] && last_space > 0) len = last_space;
    int32_t n = len;
    while (p[n] == ' ') n++;
    if (next) *next = n;
    return len;
}

int32_t text_fit_prefix(const char *text, int32_t px, int32_t max_width, int32_t max_bytes,
                        bool at_word) {
    if (!text) return 0;
    const unsigned char *p = (const unsigned char *)text;
    PieceReader r(text, font_size_row(px));
    int32_t len = 0, word_end = 0;
    int64_t width = 0;
    bool in_space = false;
    Piece pc;
    while (p[len] && r.next(pc)) {
        const int64_t wider = width + pc.advance;
        if (wider > max_width || len + pc.len > max_bytes) break;
        const bool space = p[len] == ' ';
        if (space && !in_space) word_end = len;
        in_space = space;
        len += pc.len;
        width = wider;
    }
    if ((!p[len] || p[len] == ' ') && !in_space) word_end = len;
    if (at_word && word_end > 0) return word_end;
    while (len > 0 && p[len - 1] == ' ') len--;
    return len;
}

int32_t lbl_text_draw_wrapped_to(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px,
                                 int32_t max_width, const char *text, bool double_strike, int32_t max_lines) {
    if (!sink || !text || !*text || max_lines <= 0) return 0;
    const int row = font_size_row(px);
    const int32_t line_height = lbl_font_sizes[row].ascent - lbl_font_sizes[row].descent;
    const char *p = text;
    char line[256];
    int32_t lines = 0;
    while (*p && lines < max_lines) {
        int32_t next = 0;
        const int32_t len = text_wrap_line(p, px, max_width, &next);
        std::memcpy(line, p, (size_t)len);
        line[len] = '\0';
        const int64_t baseline = (int64_t)y + (int64_t)lines * line_height;
        if (baseline <= INT32_MAX) lbl_text_draw_to(sink, canvas, x, (int32_t)baseline, px, line, double_strike);
        lines++;
        p += next;
    }
    return lines;
}

void lbl_text_draw(Canvas *canvas, int32_t x, int32_t y, int32_t px, const char *text, bool double_strike) {
    if (!canvas) return;
    lbl_text_draw_to(lbl_text_dots_sink, canvas, x, y, px, text, double_strike);
}

int32_t lbl_text_draw_wrapped(Canvas *canvas, int32_t x, int32_t y, int32_t px, int32_t max_width,
                              const char *text, bool double_strike, int32_t max_lines) {
    return lbl_text_draw_wrapped_to(lbl_text_dots_sink, canvas, x, y, px, max_width, text, double_strike,
                                    max_lines);
}

int32_t lbl_utf8_to_utf16(const char *text, uint16_t *out, int32_t capacity) {
    if (!text || !out || capacity <= 0) return -1;
    int32_t n = 0;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        if (!d.ok) return -1;
        const int32_t units = d.cp > 0xFFFF ? 2 : 1;
        if (n + units >= capacity) return -1;  // keep room for the terminating 0
        if (units == 1) {
            out[n++] = (uint16_t)d.cp;
        } else {
            const uint32_t v = d.cp - 0x10000;
            out[n++] = (uint16_t)(0xD800 + (v >> 10));
            out[n++] = (uint16_t)(0xDC00 + (v & 0x3FF));
        }
        p += d.len;
    }
    out[n] = 0;
    return n;
}

int32_t lbl_utf16_to_utf8(const uint16_t *text, char *out, int32_t capacity) {
    if (!text || !out || capacity <= 0) return -1;
    int32_t n = 0;
    for (size_t i = 0; text[i]; i++) {
        uint32_t cp = text[i];
        if (cp >= 0xDC00 && cp <= 0xDFFF) return -1;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return -1;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i++;
        }
        unsigned char buf[4];
        int32_t len;
        if (cp < 0x80) {
            buf[0] = (unsigned char)cp, len = 1;
        } else if (cp < 0x800) {
            buf[0] = (unsigned char)(0xC0 | (cp >> 6)), buf[1] = (unsigned char)(0x80 | (cp & 0x3F)), len = 2;
        } else if (cp < 0x10000) {
            buf[0] = (unsigned char)(0xE0 | (cp >> 12)), buf[1] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
            buf[2] = (unsigned char)(0x80 | (cp & 0x3F)), len = 3;
        } else {
            buf[0] = (unsigned char)(0xF0 | (cp >> 18)), buf[1] = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
            buf[2] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F)), buf[3] = (unsigned char)(0x80 | (cp & 0x3F));
            len = 4;
        }
        if (n + len >= capacity) return -1;  // keep room for the terminating NUL
        std::memcpy(out + n, buf, (size_t)len);
        n += len;
    }
    out[n] = '\0';
    return n;
}

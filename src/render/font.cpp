// The built-in bitmap font: size choice, UTF-8 decoding, measuring,
// drawing and word wrapping over the generated glyph tables.
#include "render/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
Decoded decode_utf8(const unsigned char *p) {
    const unsigned b = p[0];
    if (b < 0x80) return {b, 1, true};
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

inline bool is_line_break(const Decoded &d) { return d.ok && (d.cp == '\n' || d.cp == '\r'); }

// What the string drawer hands over for a character: the code point itself
// when it can be printed, else the question mark.
inline uint32_t drawn_code_point(const Decoded &d) {
    return d.ok && lbl_text_has_glyph(d.cp) ? d.cp : (uint32_t)'?';
}

inline const GlyphRecord &glyph(int row, uint32_t cp) {
    return lbl_glyph_records[row * lbl_font_slot_count + font_slot(cp)];
}

// Pen movement of one character on a line (line breaks move nothing).
inline int32_t char_advance(int row, const Decoded &d) {
    return is_line_break(d) ? 0 : glyph(row, drawn_code_point(d)).advance;
}

void draw_glyph_rows(Bitmap *bm, const GlyphRecord &g, int64_t x, int64_t y) {
    bitmap_or_block(bm, x + g.x_offset, y + g.y_offset, lbl_glyph_bits + g.offset, (g.width + 7) / 8, g.width,
                    g.height, 0, 0, bm->width, bm->height);
}

}  // namespace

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

int font_size_row(int32_t px) {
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

const char *lbl_text_first_bad(const char *text, int32_t *len) {
    if (len) *len = 0;
    if (!text) return nullptr;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        const bool fine = d.ok && (lbl_text_has_glyph(d.cp) || d.cp == '\t' || d.cp == '\n' || d.cp == '\r');
        if (!fine) {
            if (len) *len = d.len;
            return (const char *)p;
        }
        p += d.len;
    }
    return nullptr;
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
    const int row = font_size_row(px);
    int64_t width = 0;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        width += char_advance(row, d);
        p += d.len;
    }
    return width > INT32_MAX ? INT32_MAX : (int32_t)width;
}

void text_ink_span(const char *text, int32_t px, int32_t *left, int32_t *right) {
    int64_t lo = 0, hi = 0, pen = 0;
    bool any = false;
    const int row = font_size_row(px);
    const unsigned char *p = (const unsigned char *)(text ? text : "");
    while (*p) {
        const Decoded d = decode_utf8(p);
        p += d.len;
        if (is_line_break(d)) continue;
        const GlyphRecord &g = glyph(row, drawn_code_point(d));
        if (g.width > 0 && g.height > 0) {
            const int64_t a = pen + g.x_offset, b = a + g.width;
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, b) : b;
            any = true;
        }
        pen += g.advance;
    }
    if (left) *left = (int32_t)std::max<int64_t>(lo, INT32_MIN);
    if (right) *right = (int32_t)std::min<int64_t>(hi, INT32_MAX);
}

void lbl_text_dots_sink(Canvas *canvas, int32_t px, uint32_t cp, int32_t x, int32_t y, bool double_strike) {
    if (!canvas || !canvas->bitmap.bits) return;
    const GlyphRecord &g = glyph(font_size_row(px), cp);
    if (g.width == 0 || g.height == 0) return;
    draw_glyph_rows(&canvas->bitmap, g, x, y);
    if (double_strike) draw_glyph_rows(&canvas->bitmap, g, (int64_t)x + 1, y);
}

void lbl_text_draw_to(GlyphSink sink, Canvas *canvas, int32_t x, int32_t y, int32_t px, const char *text,
                      bool double_strike) {
    if (!sink || !text) return;
    const int row = font_size_row(px);
    int64_t pen = x;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const Decoded d = decode_utf8(p);
        p += d.len;
        if (is_line_break(d)) continue;
        // Past the largest pen position nothing can show any more.
        if (pen > INT32_MAX) break;
        const uint32_t cp = drawn_code_point(d);
        sink(canvas, px, cp, (int32_t)pen, y, double_strike);
        pen += glyph(row, cp).advance;
    }
}

int32_t text_wrap_line(const char *text, int32_t px, int32_t max_width, int32_t *next) {
    if (next) *next = 0;
    if (!text || !*text) return 0;
    const int row = font_size_row(px);
    const unsigned char *p = (const unsigned char *)text;
    // Take characters while the line, measured with the next character
    // added, stays within the width (the first is always taken) and within
    // 255 bytes. The width adds up character by character because the font
    // has no kerning.
    int32_t len = 0, last_space = -1;
    int64_t width = 0;
    const unsigned char *q = p;
    while (*q) {
        const Decoded d = decode_utf8(q);
        if (len + d.len > 255) break;
        const int64_t wider = width + char_advance(row, d);
        if (len > 0 && wider > max_width) break;
        if (*q == ' ' && len > 0) last_space = len;
        len += d.len;
        width = wider;
        q += d.len;
    }
    if (*q && last_space > 0) len = last_space;
    int32_t n = len;
    while (p[n] == ' ') n++;
    if (next) *next = n;
    return len;
}

int32_t text_fit_prefix(const char *text, int32_t px, int32_t max_width, int32_t max_bytes,
                        bool at_word) {
    if (!text) return 0;
    const int row = font_size_row(px);
    const unsigned char *p = (const unsigned char *)text;
    int32_t len = 0, word_end = 0;
    int64_t width = 0;
    bool in_space = false;
    while (p[len]) {
        const Decoded d = decode_utf8(p + len);
        const int64_t wider = width + char_advance(row, d);
        if (wider > max_width || len + d.len > max_bytes) break;
        const bool space = p[len] == ' ';
        if (space && !in_space) word_end = len;
        in_space = space;
        len += d.len;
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

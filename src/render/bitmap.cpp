// One-bit bitmaps, canvases, rectangle fills, rotated blits and the PNG and
// PBM writers.
#include "render/bitmap.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/render_internal.h"
#include "support/platform.h"

// Defined by stb_image_write's implementation (src/render/stb_impl.cpp);
// its header declares only the file-writing forms.
extern "C" unsigned char *stbi_write_png_to_mem(const unsigned char *pixels, int stride_bytes, int x,
                                                int y, int n, int *out_len);

namespace {

inline bool has_bits(const Bitmap *bm) { return bm && bm->bits; }

inline void set_dot(Bitmap *bm, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= bm->width || y >= bm->height) return;
    bm->bits[(size_t)y * bm->stride + (x >> 3)] |= (uint8_t)(0x80u >> (x & 7));
}

// Mask of the dots [from, to) within one byte, dot 0 being the MSB.
inline uint8_t span_mask(int from, int to) {
    return (uint8_t)((0xFFu >> from) & (0xFFu << (8 - to)));
}

// Turned one-bit blit: every inked source dot goes through the table of
// destinations; runs of paper are skipped a byte at a time.
// ink_rows source rows are read; r is the footprint's row count.
void blit_bits_turned(Bitmap *dst, const Bitmap *src, int32_t ink_rows, int32_t r, int32_t x, int32_t y,
                      int32_t angle) {
    const int32_t w = src->width;
    for (int32_t i = 0; i < ink_rows; i++) {
        const uint8_t *s = src->bits + (size_t)i * src->stride;
        for (int32_t b = 0; b < src->stride; b++) {
            unsigned v = s[b];
            while (v) {
                int bit = std::countl_zero((uint8_t)v);
                v &= ~(0x80u >> bit);
                int32_t j = b * 8 + bit;
                if (j >= w) break;
                int64_t dx, dy;
                if (angle == 90) {
                    dx = (int64_t)x + r - 1 - i;
                    dy = (int64_t)y + j;
                } else if (angle == 180) {
                    dx = (int64_t)x + w - 1 - j;
                    dy = (int64_t)y + r - 1 - i;
                } else {
                    dx = (int64_t)x + i;
                    dy = (int64_t)y + w - 1 - j;
                }
                if (dx < 0 || dy < 0 || dx >= dst->width || dy >= dst->height) continue;
                set_dot(dst, (int32_t)dx, (int32_t)dy);
            }
        }
    }
}

void blit_coverage(Canvas *dst, const Canvas *src, int32_t rows, int32_t x, int32_t y, int32_t angle) {
    const float s = src->scale;
    const int64_t px = (int64_t)std::floor((double)((float)x * s + 0.5f));
    const int64_t py = (int64_t)std::floor((double)((float)y * s + 0.5f));
    const int64_t scaled_rows = (int64_t)std::floor((double)((float)rows * s + 0.5f));
    const int64_t r = std::min<int64_t>(src->coverage_height, scaled_rows);
    const int64_t w = src->coverage_width;
    for (int64_t i = 0; i < r; i++) {
        const uint8_t *srow = src->coverage + (size_t)i * src->coverage_width;
        for (int64_t j = 0; j < w; j++) {
            uint8_t v = srow[j];
            if (!v) continue;
            int64_t dx, dy;
            switch (angle) {
            case 90: dx = px + r - 1 - i; dy = py + j; break;
            case 180: dx = px + w - 1 - j; dy = py + r - 1 - i; break;
            case 270: dx = px + i; dy = py + w - 1 - j; break;
            default: dx = px + j; dy = py + i; break;
            }
            if (dx < 0 || dy < 0 || dx >= dst->coverage_width || dy >= dst->coverage_height) continue;
            uint8_t &d = dst->coverage[(size_t)dy * dst->coverage_width + dx];
            if (v > d) d = v;
        }
    }
}

// Anti-aliased rectangle on a coverage plane, edges in pixels.
void fill_coverage(Canvas *c, int32_t x, int32_t y, int32_t w, int32_t h) {
    const float s = c->scale;
    float x0 = s * (float)x, y0 = s * (float)y;
    float x1 = s * (float)((int64_t)x + w), y1 = s * (float)((int64_t)y + h);
    if (s >= 1.0f) {
        x0 = std::floor(x0 + 0.5f);
        y0 = std::floor(y0 + 0.5f);
        x1 = std::floor(x1 + 0.5f);
        y1 = std::floor(y1 + 0.5f);
    }
    // Rows and columns before 0 are skipped and those from the plane's size
    // on end the loops, so the walk starts at the first visible pixel.
    float fi = std::max(std::floor(y0), 0.0f), fj = std::max(std::floor(x0), 0.0f);
    if (!(fi < (float)c->coverage_height) || !(fj < (float)c->coverage_width)) return;
    const int32_t i0 = (int32_t)fi, j0 = (int32_t)fj;
    for (int32_t i = i0; (float)i < y1 && i < c->coverage_height; i++) {
        float fy = (float)i;
        float cy = std::min(fy + 1.0f, y1) - std::max(fy, y0);
        uint8_t *row = c->coverage + (size_t)i * c->coverage_width;
        for (int32_t j = j0; (float)j < x1 && j < c->coverage_width; j++) {
            float fx = (float)j;
            float cx = std::min(fx + 1.0f, x1) - std::max(fx, x0);
            float v = std::floor(cx * 255.0f * cy + 0.5f);
            if (v > (float)row[j]) row[j] = (uint8_t)std::min(v, 255.0f);
        }
    }
}

// ceil(scale * n - 0.001) as a plane side, or -1 when it is out of range.
int32_t coverage_side(float scale, int32_t n) {
    float v = std::ceil(scale * (float)n - 0.001f);
    if (!(v >= 1.0f && v <= (float)coverage_max_side)) return -1;
    return (int32_t)v;
}

}  // namespace

Status lbl_bitmap_init(Bitmap *bm, int32_t width, int32_t height) {
    if (!bm) return st_invalid;
    if (width < 1 || width > bitmap_max_width || height < 1 || height > bitmap_max_height) return st_range;
    bm->width = width;
    bm->height = height;
    bm->stride = (width + 7) / 8;
    bm->bits = (uint8_t *)std::calloc((size_t)height * (size_t)bm->stride, 1);
    return bm->bits ? st_ok : out_of_memory;
}

void lbl_bitmap_free(Bitmap *bm) {
    if (!bm) return;
    std::free(bm->bits);
    *bm = Bitmap{};
}

void lbl_bitmap_clear(Bitmap *bm, int ink) {
    if (!has_bits(bm)) return;
    std::memset(bm->bits, ink ? 0xFF : 0x00, (size_t)bm->height * bm->stride);
}

int lbl_bitmap_get(const Bitmap *bm, int32_t x, int32_t y) {
    if (!has_bits(bm) || x < 0 || y < 0 || x >= bm->width || y >= bm->height) return 0;
    return (bm->bits[(size_t)y * bm->stride + (x >> 3)] >> (7 - (x & 7))) & 1;
}

void lbl_bitmap_set(Bitmap *bm, int32_t x, int32_t y, int ink) {
    if (!has_bits(bm) || x < 0 || y < 0 || x >= bm->width || y >= bm->height) return;
    uint8_t bit = (uint8_t)(0x80u >> (x & 7));
    uint8_t &b = bm->bits[(size_t)y * bm->stride + (x >> 3)];
    b = ink ? (uint8_t)(b | bit) : (uint8_t)(b & ~bit);
}

void lbl_bitmap_fill(Bitmap *bm, int32_t x, int32_t y, int32_t w, int32_t h, int ink) {
    if (!has_bits(bm)) return;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = (int32_t)std::min<int64_t>((int64_t)x + w, bm->width);
    const int32_t y1 = (int32_t)std::min<int64_t>((int64_t)y + h, bm->height);
    if (x0 >= x1 || y0 >= y1) return;
    // Ragged first and last bytes by mask, whole bytes in between.
    const int32_t b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
    uint8_t m0 = span_mask(x0 & 7, 8), m1 = span_mask(0, ((x1 - 1) & 7) + 1);
    if (b0 == b1) m0 = m1 = (uint8_t)(m0 & m1);
    for (int32_t row = y0; row < y1; row++) {
        uint8_t *p = bm->bits + (size_t)row * bm->stride;
        if (ink) {
            p[b0] |= m0;
            if (b1 > b0) {
                if (b1 > b0 + 1) std::memset(p + b0 + 1, 0xFF, (size_t)(b1 - b0 - 1));
                p[b1] |= m1;
            }
        } else {
            p[b0] &= (uint8_t)~m0;
            if (b1 > b0) {
                if (b1 > b0 + 1) std::memset(p + b0 + 1, 0x00, (size_t)(b1 - b0 - 1));
                p[b1] &= (uint8_t)~m1;
            }
        }
    }
}

int32_t lbl_bitmap_ink(const Bitmap *bm) {
    if (!has_bits(bm)) return 0;
    const size_t n = (size_t)bm->height * bm->stride;
    int64_t count = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bm->bits + i, 8);
        count += std::popcount(word);
    }
    for (; i < n; i++) count += std::popcount(bm->bits[i]);
    return (int32_t)count;
}

void bitmap_or_block(Bitmap *bm, int64_t x, int64_t y, const uint8_t *src, int32_t src_stride, int32_t width,
                     int32_t height, int64_t clip_x0, int64_t clip_y0, int64_t clip_x1, int64_t clip_y1) {
    if (!has_bits(bm) || !src || width <= 0 || height <= 0) return;
    clip_x0 = std::max<int64_t>(clip_x0, 0);
    clip_y0 = std::max<int64_t>(clip_y0, 0);
    clip_x1 = std::min<int64_t>(clip_x1, bm->width);
    clip_y1 = std::min<int64_t>(clip_y1, bm->height);
    // Source columns [jmin, jmax) and rows [imin, imax) land inside the clip.
    const int64_t jmin = std::max<int64_t>(0, clip_x0 - x), jmax = std::min<int64_t>(width, clip_x1 - x);
    const int64_t imin = std::max<int64_t>(0, clip_y0 - y), imax = std::min<int64_t>(height, clip_y1 - y);
    if (jmin >= jmax || imin >= imax) return;
    const int64_t first_byte = jmin >> 3, last_byte = (jmax - 1) >> 3;
    uint8_t first_mask = span_mask((int)(jmin & 7), 8);
    uint8_t last_mask = span_mask(0, (int)((jmax - 1) & 7) + 1);
    if (first_byte == last_byte) first_mask = last_mask = (uint8_t)(first_mask & last_mask);
    const int shift = (int)(((x % 8) + 8) % 8);
    // Source byte b starts at dot x + 8b, which falls in destination byte
    // base + b with the byte's bits moved right by shift.
    const int64_t base = (x - shift) / 8;
    const int32_t stride = bm->stride;
    const int back = 8 - shift;
    for (int64_t i = imin; i < imax; i++) {
        const uint8_t *s = src + (size_t)i * (size_t)src_stride;
        uint8_t *d = bm->bits + (size_t)(y + i) * (size_t)stride;
        if (shift == 0) {
            // Byte-aligned: every kept source byte is a destination byte
            // inside the row; the middle ones go eight at a time.
            d[base + first_byte] |= (uint8_t)(s[first_byte] & first_mask);
            if (last_byte > first_byte) {
                uint8_t *dd = d + (base + first_byte + 1);
                const uint8_t *ss = s + first_byte + 1;
                const int64_t n = last_byte - first_byte - 1;
                int64_t b = 0;
                for (; b + 8 <= n; b += 8) {
                    uint64_t a, c;
                    std::memcpy(&a, dd + b, 8);
                    std::memcpy(&c, ss + b, 8);
                    a |= c;
                    std::memcpy(dd + b, &a, 8);
                }
                for (; b < n; b++) dd[b] |= ss[b];
                d[base + last_byte] |= (uint8_t)(s[last_byte] & last_mask);
            }
            continue;
        }
        // Each destination byte takes the low bits of one source byte and
        // the high bits of the next. Only the first byte's left part and the
        // last byte's right part can fall outside the row, and only when
        // the masks left them without ink.
        uint8_t v = (uint8_t)(s[first_byte] & first_mask);
        if (base + first_byte >= 0) d[base + first_byte] |= (uint8_t)(v >> shift);
        uint8_t carry = (uint8_t)(v << back);
        if (last_byte > first_byte) {
            for (int64_t b = first_byte + 1; b < last_byte; b++) {
                v = s[b];
                d[base + b] |= (uint8_t)(carry | (v >> shift));
                carry = (uint8_t)(v << back);
            }
            v = (uint8_t)(s[last_byte] & last_mask);
            d[base + last_byte] |= (uint8_t)(carry | (v >> shift));
            carry = (uint8_t)(v << back);
        }
        if (base + last_byte + 1 < stride) d[base + last_byte + 1] |= carry;
    }
}

void bitmap_or_row(Bitmap *bm, int64_t x, int64_t y, const uint8_t *row, int32_t count) {
    bitmap_or_block(bm, x, y, row, 0, count, 1, INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4);
}

Status lbl_bitmap_write_png_scaled(const Bitmap *bm, const char *path, int32_t scale) {
    if (!has_bits(bm) || !path || scale <= 0) return st_invalid;
    // The encoder counts in int: its filtered copy holds (row + 1) * rows
    // bytes, so larger images can't be made.
    const int64_t out_w = (int64_t)bm->width * scale, out_h = (int64_t)bm->height * scale;
    if ((out_w + 1) * out_h > INT_MAX) return out_of_memory;
    uint8_t *pixels = (uint8_t *)std::malloc((size_t)(out_w * out_h));
    if (!pixels) return out_of_memory;
    for (int32_t y = 0; y < bm->height; y++) {
        uint8_t *row = pixels + (size_t)y * scale * out_w;
        const uint8_t *src = bm->bits + (size_t)y * bm->stride;
        for (int32_t x = 0; x < bm->width; x++) {
            uint8_t grey = (src[x >> 3] & (0x80u >> (x & 7))) ? 0 : 255;
            std::memset(row + (size_t)x * scale, grey, (size_t)scale);
        }
        for (int32_t k = 1; k < scale; k++) std::memcpy(row + (size_t)k * out_w, row, (size_t)out_w);
    }
    FILE *f = lbl_fopen(path, "wb");
    if (!f) {
        std::free(pixels);
        return st_io;
    }
    int len = 0;
    unsigned char *png = stbi_write_png_to_mem(pixels, (int)out_w, (int)out_w, (int)out_h, 1, &len);
    std::free(pixels);
    bool ok = png && len > 0 && std::fwrite(png, 1, (size_t)len, f) == (size_t)len;
    std::free(png);
    if (std::ferror(f)) ok = false;
    if (std::fclose(f) != 0) ok = false;
    return ok ? st_ok : st_io;
}

Status lbl_bitmap_write_png(const Bitmap *bm, const char *path) { return lbl_bitmap_write_png_scaled(bm, path, 1); }

Status lbl_grey_png(const uint8_t *pixels, int32_t width, int32_t height, uint8_t **png,
                    size_t *length) {
    if (!pixels || !png || !length || width < 1 || height < 1) return st_invalid;
    *png = nullptr;
    *length = 0;
    if (((int64_t)width + 1) * height > INT_MAX) return out_of_memory;
    int len = 0;
    unsigned char *out = stbi_write_png_to_mem(pixels, (int)width, (int)width, (int)height, 1, &len);
    if (!out || len <= 0) {
        std::free(out);
        return out_of_memory;
    }
    *png = out;
    *length = (size_t)len;
    return st_ok;
}

Status lbl_bitmap_write_pbm(const Bitmap *bm, const char *path) {
    if (!has_bits(bm) || !path) return st_invalid;
    FILE *f = lbl_fopen(path, "wb");
    if (!f) return st_io;
    const size_t n = (size_t)bm->height * bm->stride;
    bool ok = std::fprintf(f, "P4\n%d %d\n", bm->width, bm->height) > 0;
    if (ok) ok = std::fwrite(bm->bits, 1, n, f) == n;
    if (std::fclose(f) != 0) ok = false;
    return ok ? st_ok : st_io;
}

Status canvas_create(Canvas *c, int32_t width, int32_t height, float scale) {
    if (!c) return st_invalid;
    *c = Canvas{};
    if (!(scale > 0.0f)) return lbl_bitmap_init(&c->bitmap, width, height);
    int32_t cw = coverage_side(scale, width), ch = coverage_side(scale, height);
    if (cw < 0 || ch < 0) return st_range;
    c->coverage = (uint8_t *)std::calloc((size_t)cw * (size_t)ch, 1);
    if (!c->coverage) return out_of_memory;
    c->coverage_width = cw;
    c->coverage_height = ch;
    c->scale = scale;
    return st_ok;
}

void canvas_fill_rect(Canvas *c, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!c) return;
    if (c->coverage) {
        fill_coverage(c, x, y, w, h);
    } else {
        lbl_bitmap_fill(&c->bitmap, x, y, w, h, 1);
    }
}

void canvas_blit(Canvas *dst, const Canvas *src, int32_t rows, int32_t x, int32_t y, int32_t angle) {
    if (!dst || !src || rows <= 0) return;
    if (angle != 90 && angle != 180 && angle != 270) angle = 0;
    if (dst->coverage && src->coverage) {
        blit_coverage(dst, src, rows, x, y, angle);
        return;
    }
    if (dst->coverage || src->coverage || !dst->bitmap.bits || !src->bitmap.bits) return;
    // Rows at or beyond the source's height read as paper: they add no ink,
    // but they still count for the turned footprints.
    const int32_t ink_rows = std::min(rows, src->bitmap.height);
    if (angle == 0) {
        bitmap_or_block(&dst->bitmap, x, y, src->bitmap.bits, src->bitmap.stride, src->bitmap.width, ink_rows,
                        INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4);
    } else {
        blit_bits_turned(&dst->bitmap, &src->bitmap, ink_rows, rows, x, y, angle);
    }
}

float lbl_fit_scale(int32_t width, int32_t height, float units_per_inch, float dpi, float box_w, float box_h,
                    float margin) {
    const float a = (float)width, b = (float)height, c = units_per_inch, d = dpi;
    if (c <= 0.0f || a <= 0.0f || b <= 0.0f || d <= 0.0f) return 1.0f;
    const float m = 2.0f * std::max(margin, 0.0f);
    if (box_w - m <= 1.0f || box_h - m <= 1.0f) return 1.0f;
    const float f = std::min((box_w - m) / (c * a / d), (box_h - m) / (c * b / d));
    return f > 0.0f ? f : 1.0f;
}

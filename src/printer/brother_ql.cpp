// Brother QL raster encoder.
#include "printer/brother_ql.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "printer/row_walk.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

constexpr int32_t widest_line_bytes = 162;

struct Media {
    int32_t line_bytes;
    int32_t width_mm;
    int32_t length_mm;
    int32_t margin_dots;
};

// Eight bytes from p, the first on top.
uint64_t load_be(const uint8_t *p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

void store_be(uint8_t *p, uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    std::memcpy(p, &w, 8);
}

// Each of the eight bytes of w with its bits in the opposite order.
uint64_t reverse_bits_in_bytes(uint64_t w) {
    w = ((w >> 1) & 0x5555555555555555u) | ((w & 0x5555555555555555u) << 1);
    w = ((w >> 2) & 0x3333333333333333u) | ((w & 0x3333333333333333u) << 2);
    return ((w >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((w & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

// The raster line of one bitmap row: dot x sets bit width - 1 - x counted
// from the first byte's top bit, so the picture is mirrored and starts at the
// line's first bit; the rest of the line stays 0. Reversing the row's bits
// (its bytes in the opposite order, each byte's bits turned round) puts dot x
// at bit stride * 8 - 1 - x, and a shift by the spare bits of the row's last
// byte (which fall off the front) lines it up. Both steps go eight bytes at a
// time through zero-padded scratch lines.
void mirror_row(const uint8_t *src, int32_t stride, int32_t width, uint8_t *line) {
    constexpr size_t pad = 16;
    uint8_t padded[pad + widest_line_bytes];  // the row behind zeros
    uint8_t reversed[widest_line_bytes + pad];
    uint8_t shifted[widest_line_bytes + pad];
    const size_t n = static_cast<size_t>(stride);
    const size_t words = (n + 7) / 8;
    std::memset(padded, 0, pad);
    std::memcpy(padded + pad, src, n);
    // Bytes i .. i + 7 of the reversed row come from bytes n - 8 - i .. n - 1 - i.
    const uint8_t *end = padded + pad + n;
    for (size_t k = 0; k < words; ++k) {
        uint64_t w;
        std::memcpy(&w, end - 8 * (k + 1), 8);
        w = __builtin_bswap64(reverse_bits_in_bytes(w));
        std::memcpy(reversed + 8 * k, &w, 8);
    }
    // Bytes past n came from the padding, so they are zeros; clear what a
    // last partial word put there from in front of the row.
    std::memset(reversed + n, 0, pad);
    const int shift = stride * 8 - width;
    for (size_t k = 0; k < words; ++k) {
        const uint64_t here = load_be(reversed + 8 * k);
        const uint64_t next = load_be(reversed + 8 * k + 8);
        store_be(shifted + 8 * k, shift ? (here << shift) | (next >> (64 - shift)) : here);
    }
    std::memcpy(line, shifted, n);
}

bool put_bytes(ByteBuffer *out, std::initializer_list<uint8_t> bytes) {
    return lbl_buf_put(out, bytes.begin(), bytes.size());
}

// One page: its print information, cutting commands and raster lines.
bool put_page(ByteBuffer *out, const Media &m, int32_t lines, bool first_page,
              const ByteBuffer &raster) {
    const uint8_t type = m.length_mm == 0 ? 0x0A : 0x0B;
    return (first_page || lbl_buf_u8(out, 0x0C)) && put_bytes(out, {0x1B, 0x69, 0x53}) &&
           put_bytes(out, {0x1B, 0x69, 0x7A, 0xCE, type, static_cast<uint8_t>(m.width_mm),
                           static_cast<uint8_t>(m.length_mm)}) &&
           lbl_buf_le32(out, lines) && put_bytes(out, {static_cast<uint8_t>(first_page ? 0 : 1), 0}) &&
           put_bytes(out, {0x1B, 0x69, 0x4D, 0x40, 0x1B, 0x69, 0x41, 0x01, 0x1B, 0x69, 0x4B, 0x08,
                           0x1B, 0x69, 0x64}) &&
           lbl_buf_le16(out, m.margin_dots) && lbl_buf_put(out, raster.data, raster.length);
}

}  // namespace

Status lbl_brother_ql_write(const Template *t, const Table *table, int32_t first, int32_t count,
                            const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;

    Media m;
    m.line_bytes = opts && opts->brother_line_bytes > 0 ? opts->brother_line_bytes : 90;
    if (m.line_bytes > widest_line_bytes) return st_range;
    m.width_mm = opts && opts->media_width_mm > 0 ? opts->media_width_mm
                 : m.line_bytes == widest_line_bytes ? 102
                                                     : 62;
    if (opts && opts->media_length_mm > 0) {
        m.length_mm = opts->media_length_mm;
    } else if (t->gap_mm > 0.0f) {
        // Die-cut labels: their length in whole millimetres.
        // Anything from 255.5 mm on (or not a number) is refused below.
        m.length_mm = t->height_mm < 255.5f ? static_cast<int32_t>(lroundf(t->height_mm)) : 256;
    } else {
        m.length_mm = 0;
    }
    if (m.width_mm > 255 || m.length_mm > 255) return st_range;
    m.margin_dots = opts && opts->brother_margin_dots > 0 ? opts->brother_margin_dots : 35;

    if (!put_bytes(out, {0x1B, 0x40, 0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x61, 0x01}))
        return out_of_memory;
    if (count <= 0) return st_ok;

    // The raster lines of one label, built once and sent for every copy.
    ByteBuffer raster{};
    const size_t line_bytes = static_cast<size_t>(m.line_bytes);
    bool any_page = false;
    Status st = job_each_picture(t, table, first, count, opts, [&](const Bitmap &bm, int32_t n) {
        if (bm.width > 8 * m.line_bytes) return st_range;
        raster.length = 0;
        uint8_t line[3 + widest_line_bytes] = {0x67, 0x00, static_cast<uint8_t>(m.line_bytes)};
        for (int32_t y = 0; y < bm.height; ++y) {
            std::memset(line + 3, 0, line_bytes);
            mirror_row(bm.bits + static_cast<size_t>(y) * static_cast<size_t>(bm.stride), bm.stride,
                       bm.width, line + 3);
            if (!lbl_buf_put(&raster, line, 3 + line_bytes)) return out_of_memory;
        }
        for (int32_t c = 0; c < n; ++c) {
            if (!put_page(out, m, bm.height, !any_page, raster)) return out_of_memory;
            any_page = true;
        }
        return st_ok;
    });
    lbl_buf_free(&raster);
    if (st != st_ok) return st;
    if (any_page && !lbl_buf_u8(out, 0x1A)) return out_of_memory;
    return st_ok;
}

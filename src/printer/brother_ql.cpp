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

// Raster command bytes of the QL series. Most commands are ESC i and a letter.
constexpr uint8_t esc = 0x1B;
constexpr uint8_t initialize = 0x40;          // ESC @: clears the printer's settings
constexpr uint8_t esc_i = 0x69;               // ESC i x: the raster command family
constexpr uint8_t switch_mode = 0x61;         // ESC i a n: command mode, n = 1 raster
constexpr uint8_t raster_mode = 0x01;
constexpr uint8_t status_request = 0x53;      // ESC i S: asks for the status record
constexpr uint8_t print_information = 0x7A;   // ESC i z + 10 bytes: media and page
constexpr uint8_t information_valid = 0xCE;   // the fields that follow are set: media
                                              // type, width, length, quality, recovery
constexpr uint8_t media_continuous = 0x0A;    // continuous tape
constexpr uint8_t media_die_cut = 0x0B;       // die-cut labels
constexpr uint8_t first_page = 0x00;          // the page's place in the job
constexpr uint8_t other_page = 0x01;
constexpr uint8_t various_mode = 0x4D;        // ESC i M n: n = 0x40 cuts automatically
constexpr uint8_t auto_cut = 0x40;
constexpr uint8_t cut_every = 0x41;           // ESC i A n: cut after every n labels
constexpr uint8_t expanded_mode = 0x4B;       // ESC i K n: n = 0x08 cuts at the end
constexpr uint8_t cut_at_end = 0x08;
constexpr uint8_t margin = 0x64;              // ESC i d + 16 bits: feed margin in dots
constexpr uint8_t raster_line = 0x67;         // g 0 n + n bytes: one raster line
constexpr uint8_t print_page = 0x0C;          // prints the page, more pages follow
constexpr uint8_t print_last_page = 0x1A;     // prints the last page and feeds it out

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
bool put_page(ByteBuffer *out, const Media &m, int32_t lines, bool is_first,
              const ByteBuffer &raster) {
    const uint8_t type = m.length_mm == 0 ? media_continuous : media_die_cut;
    return (is_first || lbl_buf_u8(out, print_page)) && put_bytes(out, {esc, esc_i, status_request}) &&
           put_bytes(out, {esc, esc_i, print_information, information_valid, type,
                           static_cast<uint8_t>(m.width_mm), static_cast<uint8_t>(m.length_mm)}) &&
           lbl_buf_le32(out, lines) && put_bytes(out, {is_first ? first_page : other_page, 0}) &&
           put_bytes(out, {esc, esc_i, various_mode, auto_cut, esc, esc_i, cut_every, 0x01, esc, esc_i,
                           expanded_mode, cut_at_end, esc, esc_i, margin}) &&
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

    if (!put_bytes(out, {esc, initialize, esc, esc_i, switch_mode, raster_mode, esc, esc_i, switch_mode,
                         raster_mode}))
        return out_of_memory;
    if (count <= 0) return st_ok;

    // The raster lines of one label, built once and sent for every copy.
    ByteBuffer raster{};
    const size_t line_bytes = static_cast<size_t>(m.line_bytes);
    bool any_page = false;
    Status st = job_each_picture(t, table, first, count, opts, [&](const Bitmap &bm, int32_t n) {
        if (bm.width > 8 * m.line_bytes) return st_range;
        raster.length = 0;
        uint8_t line[3 + widest_line_bytes] = {raster_line, 0x00, static_cast<uint8_t>(m.line_bytes)};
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
    if (any_page && !lbl_buf_u8(out, print_last_page)) return out_of_memory;
    return st_ok;
}

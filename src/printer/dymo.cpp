// DYMO LabelWriter raster encoder.
#include "printer/dymo.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "printer/row_walk.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

constexpr int32_t widest_line_bytes = 156;

// LabelWriter command bytes. Most commands are ESC and a letter.
constexpr uint8_t esc = 0x1B;
constexpr int32_t sync_bytes = 156;         // ESC bytes that end any half-sent command
constexpr uint8_t label_offset = 0x51;      // ESC Q n1 n2: sent as 0 0 to start a job
constexpr uint8_t dot_tab = 0x42;           // ESC B n: skip n bytes of the next lines
constexpr uint8_t line_bytes = 0x44;        // ESC D n: bytes sent per raster line
constexpr uint8_t text_mode = 0x68;         // ESC h: 300 x 300 dpi text quality
constexpr uint8_t normal_density = 0x65;    // ESC e: normal print density
constexpr uint8_t label_length = 0x4C;      // ESC L n1 n2: label length in dots (big-endian)
constexpr uint8_t skip_lines = 0x66;        // ESC f 1 n: feed n blank lines
constexpr uint8_t line_raw = 0x16;          // SYN + bytes: one raster line as it is
constexpr uint8_t line_packed = 0x17;       // ETB + runs: one run-length raster line
constexpr uint8_t next_label = 0x47;        // ESC G: feed to the next label
constexpr uint8_t end_of_job = 0x45;        // ESC E: feed the last label to tear off

// Bits 8i .. 8i + 63 of the line (first bit on top), 0 past its end.
uint64_t word_at(const uint8_t *s, size_t bytes, size_t i) {
    uint64_t w = 0;
    if (i + 8 <= bytes) {
        std::memcpy(&w, s + i, 8);
        if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        return w;
    }
    for (size_t k = 0; k < 8; ++k) w = (w << 8) | (i + k < bytes ? s[i + k] : 0u);
    return w;
}

// Set bits of w (std::popcount becomes a library call on the baseline
// x86-64 target).
int ones(uint64_t w) {
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((w * 0x0101010101010101u) >> 56);
}

// Run-length form of a line: runs of equal bits, at most 128 each, one byte
// per run (bit 7 the bit, bits 0-6 the length minus 1). Returns its length,
// or 0 once it would not be shorter than the line itself.
//
// The runs are found a word at a time: a set bit in a word of starts marks a
// bit that differs from the one before it (the first bit always starts a
// run). A line with at least as many runs as bytes cannot get shorter and is
// refused before anything is written.
size_t compress(const uint8_t *span, size_t span_bytes, uint8_t *packed) {
    constexpr size_t most_words = (widest_line_bytes + 7) / 8;
    const size_t nbits = span_bytes * 8;
    const size_t words = (span_bytes + 7) / 8;
    uint64_t starts[most_words];
    size_t runs = 0;
    uint64_t before = (span[0] & 0x80u) ? 0u : 1u;  // unlike the first bit
    for (size_t k = 0; k < words; ++k) {
        const uint64_t w = word_at(span, span_bytes, k * 8);
        uint64_t d = w ^ ((w >> 1) | (before << 63));
        if (k + 1 == words && nbits % 64 != 0) d &= ~uint64_t{0} << (64 - nbits % 64);
        starts[k] = d;
        runs += static_cast<size_t>(ones(d));
        before = w & 1u;
    }
    if (runs >= span_bytes) return 0;

    size_t used = 0;
    int b = span[0] >> 7;
    size_t p = 0;  // start of the current run
    auto put_run = [&](size_t e) {
        for (size_t len = e - p; len > 0;) {
            const size_t piece = std::min<size_t>(len, 128);
            if (used + 1 >= span_bytes) return false;
            packed[used++] = static_cast<uint8_t>((b << 7) | (piece - 1));
            len -= piece;
        }
        p = e;
        b ^= 1;
        return true;
    };
    starts[0] &= ~(uint64_t{1} << 63);  // the first run starts at 0
    for (size_t k = 0; k < words; ++k) {
        for (uint64_t d = starts[k]; d != 0;) {
            const int z = std::countl_zero(d);
            if (!put_run(k * 64 + static_cast<size_t>(z))) return 0;
            d &= ~(uint64_t{1} << (63 - z));
        }
    }
    return put_run(nbits) ? used : 0;
}

bool put_bytes(ByteBuffer *out, std::initializer_list<uint8_t> bytes) {
    return lbl_buf_put(out, bytes.begin(), bytes.size());
}

// One label's raster lines: blank lines become skips, trailing blank lines
// are dropped, and each inked line is trimmed to its inked bytes.
Status put_lines(const Bitmap &bm, int32_t widest, ByteBuffer *out) {
    const size_t stride = static_cast<size_t>(bm.stride);
    int32_t pending = 0;
    size_t last_span = 0;
    for (int32_t y = 0; y < bm.height; ++y) {
        const uint8_t *row = bm.bits + static_cast<size_t>(y) * stride;
        size_t lead = 0;
        for (uint64_t w; lead + 8 <= stride; lead += 8) {
            std::memcpy(&w, row + lead, 8);
            if (w != 0) break;
        }
        while (lead < stride && row[lead] == 0) ++lead;
        if (lead == stride) {
            ++pending;
            continue;
        }
        size_t last = stride - 1;
        while (row[last] == 0) --last;
        const size_t span = last + 1 - lead;
        if (lead + span > static_cast<size_t>(widest)) return st_range;
        for (; pending > 0; pending -= std::min(pending, 255)) {
            if (!put_bytes(out, {esc, skip_lines, 0x01, static_cast<uint8_t>(std::min(pending, 255))}))
                return out_of_memory;
        }
        if (!put_bytes(out, {esc, dot_tab, static_cast<uint8_t>(lead)})) return out_of_memory;
        if (span != last_span && !put_bytes(out, {esc, line_bytes, static_cast<uint8_t>(span)}))
            return out_of_memory;
        last_span = span;
        uint8_t packed[widest_line_bytes];
        const size_t packed_len = compress(row + lead, span, packed);
        const bool ok = packed_len > 0
                            ? lbl_buf_u8(out, line_packed) && lbl_buf_put(out, packed, packed_len)
                            : lbl_buf_u8(out, line_raw) && lbl_buf_put(out, row + lead, span);
        if (!ok) return out_of_memory;
    }
    return st_ok;
}

}  // namespace

Status lbl_dymo_lw_write(const Template *t, const Table *table, int32_t first, int32_t count,
                         const JobOptions *opts, ByteBuffer *out) {
    if (!t || !table || !out) return st_invalid;
    if (lbl_template_width_dots(t) < 1) return st_range;
    if (first < 0 || count < 0) return st_invalid;
    if (t->dpi != 300) return st_range;
    const int32_t widest = opts && opts->dymo_line_bytes > 0 ? opts->dymo_line_bytes : 84;
    if (widest > widest_line_bytes) return st_range;
    const float length_f = t->height_mm * 300.0f / 25.4f + 0.5f;
    if (!(length_f >= 1.0f && length_f < 65535.0f)) return st_range;
    const int32_t length = static_cast<int32_t>(length_f);

    // The sync bytes, then ESC Q 0 0, dot tab 0, 300 x 300 text mode and
    // normal density.
    const uint8_t tail[] = {esc, label_offset, 0x00, 0x00, esc, dot_tab, 0x00, esc, text_mode, esc, normal_density};
    uint8_t head[sync_bytes + sizeof tail];
    std::memset(head, esc, sync_bytes);
    std::memcpy(head + sync_bytes, tail, sizeof tail);
    if (!lbl_buf_put(out, head, sizeof head)) return out_of_memory;

    // One label's bytes, built once per row and sent for every copy.
    ByteBuffer label{};
    bool any_label = false;
    Status st = job_each_picture(t, table, first, count, opts, [&](const Bitmap &bm, int32_t n) {
        label.length = 0;
        if (!put_bytes(&label, {esc, label_length, static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length & 0xFF)}))
            return out_of_memory;
        const Status lines = put_lines(bm, widest, &label);
        if (lines != st_ok) return lines;
        for (int32_t c = 0; c < n; ++c) {
            if ((any_label && !put_bytes(out, {esc, next_label})) ||
                !lbl_buf_put(out, label.data, label.length))
                return out_of_memory;
            any_label = true;
        }
        return st_ok;
    });
    lbl_buf_free(&label);
    if (st != st_ok) return st;
    if (any_label && !put_bytes(out, {esc, end_of_job})) return out_of_memory;
    return st_ok;
}

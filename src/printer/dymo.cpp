// DYMO LabelWriter raster encoder.
#include "printer/dymo.h"

#include <algorithm>
#include <cstring>

#include "printer/job.h"
#include "render/template.h"
#include "sheet/table.h"

namespace {

constexpr int32_t widest_line_bytes = 156;
constexpr uint8_t esc = 0x1B;

// First bit position at or after p (of nbits) whose value is not b.
size_t run_end(const uint8_t *s, size_t nbits, size_t p, int b) {
    const uint8_t flip = b ? 0xFF : 0x00;
    size_t i = p >> 3;
    unsigned x = static_cast<uint8_t>((s[i] ^ flip) & (0xFFu >> (p & 7)));
    while (x == 0) {
        if (++i >= nbits / 8) return nbits;
        x = static_cast<uint8_t>(s[i] ^ flip);
    }
    return i * 8 + static_cast<size_t>(__builtin_clz(x) - 24);
}

// Run-length form of a line: runs of equal bits, at most 128 each, one byte
// per run (bit 7 the bit, bits 0-6 the length minus 1). Returns its length,
// or 0 once it would not be shorter than the line itself.
size_t compress(const uint8_t *span, size_t span_bytes, uint8_t *packed) {
    const size_t nbits = span_bytes * 8;
    size_t used = 0;
    for (size_t p = 0; p < nbits;) {
        const int b = (span[p >> 3] >> (7 - (p & 7))) & 1;
        const size_t e = run_end(span, nbits, p, b);
        for (size_t len = e - p; len > 0;) {
            const size_t piece = std::min<size_t>(len, 128);
            if (used + 1 >= span_bytes) return 0;
            packed[used++] = static_cast<uint8_t>((b << 7) | (piece - 1));
            len -= piece;
        }
        p = e;
    }
    return used;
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
            if (!put_bytes(out, {esc, 0x66, 0x01, static_cast<uint8_t>(std::min(pending, 255))}))
                return out_of_memory;
        }
        if (!put_bytes(out, {esc, 0x42, static_cast<uint8_t>(lead)})) return out_of_memory;
        if (span != last_span && !put_bytes(out, {esc, 0x44, static_cast<uint8_t>(span)}))
            return out_of_memory;
        last_span = span;
        uint8_t packed[widest_line_bytes];
        const size_t packed_len = compress(row + lead, span, packed);
        const bool ok = packed_len > 0
                            ? lbl_buf_u8(out, 0x17) && lbl_buf_put(out, packed, packed_len)
                            : lbl_buf_u8(out, 0x16) && lbl_buf_put(out, row + lead, span);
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

    // 156 ESC bytes, then ESC Q 0 0, dot tab 0, 300 x 300 text mode and
    // normal density.
    const uint8_t tail[] = {esc, 0x51, 0x00, 0x00, esc, 0x42, 0x00, esc, 0x68, esc, 0x65};
    uint8_t head[156 + sizeof tail];
    std::memset(head, esc, 156);
    std::memcpy(head + 156, tail, sizeof tail);
    if (!lbl_buf_put(out, head, sizeof head)) return out_of_memory;

    // One label's bytes, built once per row and sent for every copy.
    ByteBuffer label{};
    bool any_label = false;
    Status st = job_each_picture(t, table, first, count, opts, [&](const Bitmap &bm, int32_t n) {
        label.length = 0;
        if (!put_bytes(&label, {esc, 0x4C, static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length & 0xFF)}))
            return out_of_memory;
        const Status lines = put_lines(bm, widest, &label);
        if (lines != st_ok) return lines;
        for (int32_t c = 0; c < n; ++c) {
            if ((any_label && !put_bytes(out, {esc, 0x47})) ||
                !lbl_buf_put(out, label.data, label.length))
                return out_of_memory;
            any_label = true;
        }
        return st_ok;
    });
    lbl_buf_free(&label);
    if (st != st_ok) return st;
    if (any_label && !put_bytes(out, {esc, 0x45})) return out_of_memory;
    return st_ok;
}

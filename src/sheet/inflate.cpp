// DEFLATE decoder with a 64 KiB sliding window and 10-bit direct tables.
//
// Output goes into the window; when the window is full its unflushed bytes
// go to the sink and the last 32 KiB move to the front as history. Decoding
// runs a fast loop while at least 16 input bytes and 266 bytes of window
// room remain (no bounds checks per bit or byte there), and a careful loop
// that checks everything near the ends.
#include "sheet/inflate.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t half_window = inflate_window_size / 2;
constexpr int direct_bits = 10;
constexpr uint32_t direct_mask = (1u << direct_bits) - 1;

const uint16_t length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t dist_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t dist_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t code_length_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct FixedTables {
    HuffmanTable literal;
    HuffmanTable distance;
};

FixedTables build_fixed_tables() {
    FixedTables t;
    uint8_t lengths[288];
    for (int i = 0; i < 144; i++) lengths[i] = 8;
    for (int i = 144; i < 256; i++) lengths[i] = 9;
    for (int i = 256; i < 280; i++) lengths[i] = 7;
    for (int i = 280; i < 288; i++) lengths[i] = 8;
    huffman_build(&t.literal, lengths, 288);
    for (int i = 0; i < 30; i++) lengths[i] = 5;
    huffman_build(&t.distance, lengths, 30);
    return t;
}

// Built the first time a fixed block is met, then only read.
const FixedTables &fixed_tables() {
    static const FixedTables tables = build_fixed_tables();
    return tables;
}

// Walks the canonical code bit by bit over the low `available` bits of
// bits (at most 15 are looked at). Returns the symbol and sets *used, or -1.
inline int walk_code(const HuffmanTable *t, uint64_t bits, int available, int *used) {
    int code = 0, first = 0, index = 0;
    int max = available < 15 ? available : 15;
    for (int len = 1; len <= max; len++) {
        code |= static_cast<int>(bits & 1);
        bits >>= 1;
        int count = t->count[len];
        if (code - first < count) {
            *used = len;
            return t->symbol[index + code - first];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

// ---- careful path: every bit and byte checked ----

inline void top_up(InflateState *s, int want) {
    while (s->bit_count < want && s->input_position < s->input_length) {
        s->bit_buffer |= static_cast<uint32_t>(s->input[s->input_position++]) << s->bit_count;
        s->bit_count += 8;
    }
}

// Reads n bits (0..16); sets error 1 and returns -1 when the input ends.
inline int get_bits(InflateState *s, int n) {
    if (n == 0) return 0;
    top_up(s, n);
    if (s->bit_count < n) {
        s->error = inflate_bad_data;
        return -1;
    }
    int v = static_cast<int>(s->bit_buffer & ((1u << n) - 1));
    s->bit_buffer >>= n;
    s->bit_count -= n;
    return v;
}

// Hands the unflushed window bytes to the sink.
bool flush(InflateState *s) {
    if (s->flushed_mark < s->write_position) {
        const uint8_t *from = s->window + s->flushed_mark;
        size_t n = static_cast<size_t>(s->write_position - s->flushed_mark);
        s->flushed_mark = s->write_position;
        if (s->sink(s->sink_user, from, n) != 0) {
            s->error = inflate_stopped;
            return false;
        }
    }
    return true;
}

// Makes room when the window is full: flush, then keep the last 32 KiB.
inline bool make_room(InflateState *s) {
    if (s->write_position < inflate_window_size) return true;
    if (!flush(s)) return false;
    std::memmove(s->window, s->window + half_window, half_window);
    s->write_position = half_window;
    s->flushed_mark = half_window;
    return true;
}

inline bool put_byte(InflateState *s, uint8_t b) {
    if (!make_room(s)) return false;
    s->window[s->write_position++] = b;
    return true;
}

bool copy_match(InflateState *s, uint32_t length, uint32_t distance) {
    if (distance > s->write_position) {
        s->error = inflate_bad_data;
        return false;
    }
    while (length > 0) {
        if (!make_room(s)) return false;
        // After make_room the history still reaches back `distance` bytes.
        uint8_t *w = s->window;
        uint64_t pos = s->write_position;
        uint32_t room = static_cast<uint32_t>(inflate_window_size - pos);
        uint32_t n = length < room ? length : room;
        const uint8_t *from = w + pos - distance;
        uint8_t *to = w + pos;
        for (uint32_t i = 0; i < n; i++) to[i] = from[i];
        s->write_position = pos + n;
        length -= n;
    }
    return true;
}

bool stored_block(InflateState *s) {
    // Drop the bits up to the byte boundary and give whole bytes back to the
    // input, so LEN, NLEN and the data are read straight from it.
    int drop = s->bit_count & 7;
    s->bit_buffer >>= drop;
    s->bit_count -= drop;
    s->input_position -= static_cast<uint64_t>(s->bit_count >> 3);
    s->bit_buffer = 0;
    s->bit_count = 0;
    if (s->input_length - s->input_position < 4) {
        s->error = inflate_bad_data;
        return false;
    }
    const uint8_t *p = s->input + s->input_position;
    uint32_t len = p[0] | (p[1] << 8);
    uint32_t nlen = p[2] | (p[3] << 8);
    s->input_position += 4;
    if (len != (~nlen & 0xFFFFu)) {
        s->error = inflate_bad_data;
        return false;
    }
    if (s->input_length - s->input_position < len) {
        s->error = inflate_bad_data;
        return false;
    }
    while (len > 0) {
        if (!make_room(s)) return false;
        uint32_t room = static_cast<uint32_t>(inflate_window_size - s->write_position);
        uint32_t n = len < room ? len : room;
        std::memcpy(s->window + s->write_position, s->input + s->input_position, n);
        s->write_position += n;
        s->input_position += n;
        len -= n;
    }
    return true;
}

// The fast loop of a Huffman block. Runs while at least 16 input bytes and
// 266 bytes of window room remain; returns 1 at the end of the block, 0 when
// the careful loop must take over, -1 on bad data. The bit buffer is widened
// to 64 bits here and given back whole bytes on the way out.
int fast_block(InflateState *s, const HuffmanTable *lit, const HuffmanTable *dist) {
    if (s->input_length - s->input_position < 16) return 0;
    const uint8_t *in = s->input + s->input_position;
    const uint8_t *in_safe = s->input + s->input_length - 16;
    uint64_t buf = s->bit_buffer;
    int cnt = s->bit_count;
    uint8_t *w = s->window;
    uint32_t pos = static_cast<uint32_t>(s->write_position);
    // Room for the longest match plus the 8-byte overshoot of the copy.
    const uint32_t pos_limit = inflate_window_size - 258 - 8;
    int result = 0;
    while (in <= in_safe && pos <= pos_limit) {
        uint64_t word;
        std::memcpy(&word, in, 8);
        buf |= word << cnt;
        in += (63 - cnt) >> 3;
        cnt |= 56;

        int sym, used;
        uint32_t e = lit->direct[buf & direct_mask];
        if (e) {
            sym = e & 0xFFF;
            used = static_cast<int>(e >> 12);
        } else {
            sym = walk_code(lit, buf, 15, &used);
            if (sym < 0) { result = -1; break; }
        }
        buf >>= used;
        cnt -= used;
        if (sym < 256) {
            w[pos++] = static_cast<uint8_t>(sym);
            // A second literal rarely needs more bits than are left.
            if (cnt >= 15) {
                e = lit->direct[buf & direct_mask];
                if (e && (e & 0xFFF) < 256) {
                    w[pos++] = static_cast<uint8_t>(e & 0xFFF);
                    buf >>= e >> 12;
                    cnt -= static_cast<int>(e >> 12);
                }
            }
            continue;
        }
        if (sym == 256) { result = 1; break; }
        if (sym > 285) { result = -1; break; }
        sym -= 257;
        uint32_t length = length_base[sym];
        int extra = length_extra[sym];
        if (extra) {
            length += static_cast<uint32_t>(buf & ((1u << extra) - 1));
            buf >>= extra;
            cnt -= extra;
        }
        e = dist->direct[buf & direct_mask];
        if (e) {
            sym = e & 0xFFF;
            used = static_cast<int>(e >> 12);
        } else {
            sym = walk_code(dist, buf, 15, &used);
            if (sym < 0) { result = -1; break; }
        }
        buf >>= used;
        cnt -= used;
        if (sym > 29) { result = -1; break; }
        uint32_t distance = dist_base[sym];
        extra = dist_extra[sym];
        if (extra) {
            distance += static_cast<uint32_t>(buf & ((1u << extra) - 1));
            buf >>= extra;
            cnt -= extra;
        }
        if (distance > pos) { result = -1; break; }
        uint8_t *to = w + pos;
        const uint8_t *from = to - distance;
        pos += length;
        if (distance >= 8) {
            // Eight bytes at a time; each chunk reads only bytes already
            // written, since the chunk never reaches past `distance`.
            uint8_t *end = to + length;
            do {
                std::memcpy(to, from, 8);
                to += 8;
                from += 8;
            } while (to < end);
        } else if (distance == 1) {
            std::memset(to, *from, length);
        } else {
            for (uint32_t i = 0; i < length; i++) to[i] = from[i];
        }
    }
    // Whole unused bytes go back to the input; the kept bits fit in 32.
    in -= cnt >> 3;
    cnt &= 7;
    buf &= (uint64_t{1} << cnt) - 1;
    s->input_position = static_cast<uint64_t>(in - s->input);
    s->bit_buffer = static_cast<uint32_t>(buf);
    s->bit_count = cnt;
    s->write_position = pos;
    if (result < 0) s->error = inflate_bad_data;
    return result;
}

bool huffman_block(InflateState *s, const HuffmanTable *lit, const HuffmanTable *dist) {
    for (;;) {
        int r = fast_block(s, lit, dist);
        if (r > 0) return true;
        if (r < 0) return false;
        // Careful loop: one symbol, then try the fast loop again.
        int sym = huffman_decode(s, lit);
        if (sym < 0) return false;
        if (sym < 256) {
            if (!put_byte(s, static_cast<uint8_t>(sym))) return false;
            continue;
        }
        if (sym == 256) return true;
        if (sym > 285) {
            s->error = inflate_bad_data;
            return false;
        }
        sym -= 257;
        int extra = get_bits(s, length_extra[sym]);
        if (extra < 0) return false;
        uint32_t length = length_base[sym] + static_cast<uint32_t>(extra);
        int dsym = huffman_decode(s, dist);
        if (dsym < 0) return false;
        if (dsym > 29) {
            s->error = inflate_bad_data;
            return false;
        }
        extra = get_bits(s, dist_extra[dsym]);
        if (extra < 0) return false;
        if (!copy_match(s, length, dist_base[dsym] + static_cast<uint32_t>(extra))) return false;
    }
}

bool dynamic_block(InflateState *s) {
    int hlit = get_bits(s, 5);
    int hdist = get_bits(s, 5);
    int hclen = get_bits(s, 4);
    if (hclen < 0 || hdist < 0 || hlit < 0) return false;
    hlit += 257;
    hdist += 1;
    hclen += 4;
    if (hlit > 286 || hdist > 30) {
        s->error = inflate_bad_data;
        return false;
    }
    uint8_t lengths[320];
    std::memset(lengths, 0, sizeof lengths);
    for (int i = 0; i < hclen; i++) {
        int v = get_bits(s, 3);
        if (v < 0) return false;
        lengths[code_length_order[i]] = static_cast<uint8_t>(v);
    }
    HuffmanTable lencode;
    if (huffman_build(&lencode, lengths, 19) != 0) {
        s->error = inflate_bad_data;
        return false;
    }
    int total = hlit + hdist;
    int n = 0;
    while (n < total) {
        int sym = huffman_decode(s, &lencode);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[n++] = static_cast<uint8_t>(sym);
            continue;
        }
        uint8_t value = 0;
        int repeat;
        if (sym == 16) {
            if (n == 0) {
                s->error = inflate_bad_data;
                return false;
            }
            value = lengths[n - 1];
            repeat = get_bits(s, 2);
            if (repeat < 0) return false;
            repeat += 3;
        } else if (sym == 17) {
            repeat = get_bits(s, 3);
            if (repeat < 0) return false;
            repeat += 3;
        } else {
            repeat = get_bits(s, 7);
            if (repeat < 0) return false;
            repeat += 11;
        }
        if (n + repeat > total) {
            s->error = inflate_bad_data;
            return false;
        }
        while (repeat--) lengths[n++] = value;
    }
    if (lengths[256] == 0) {
        s->error = inflate_bad_data;
        return false;
    }
    HuffmanTable lit, dist;
    if (huffman_build(&lit, lengths, hlit) < 0 || huffman_build(&dist, lengths + hlit, hdist) < 0) {
        s->error = inflate_bad_data;
        return false;
    }
    return huffman_block(s, &lit, &dist);
}

}  // namespace

int huffman_build(HuffmanTable *t, const uint8_t *lengths, int count) {
    std::memset(t->count, 0, sizeof t->count);
    for (int i = 0; i < count; i++) t->count[lengths[i] & 15]++;
    t->count[0] = 0;
    int left = 1;
    for (int len = 1; len < 16; len++) {
        left <<= 1;
        left -= t->count[len];
        if (left < 0) return -1;
    }
    uint16_t offset[16];
    offset[1] = 0;
    for (int len = 1; len < 15; len++) offset[len + 1] = static_cast<uint16_t>(offset[len] + t->count[len]);
    for (int i = 0; i < count; i++)
        if (lengths[i] & 15) t->symbol[offset[lengths[i] & 15]++] = static_cast<uint16_t>(i);

    std::memset(t->direct, 0, sizeof t->direct);
    // Canonical codes in order: the sorted symbols take consecutive codes
    // within each length.
    uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= direct_bits; len++) {
        for (int k = 0; k < t->count[len]; k++, index++, code++) {
            uint32_t reversed = 0;
            for (int b = 0; b < len; b++) reversed |= ((code >> b) & 1u) << (len - 1 - b);
            uint16_t entry = static_cast<uint16_t>((len << 12) | t->symbol[index]);
            for (uint32_t i = reversed; i <= direct_mask; i += 1u << len) t->direct[i] = entry;
        }
        code <<= 1;
    }
    return left;
}

int huffman_decode(InflateState *s, const HuffmanTable *t) {
    top_up(s, 15);
    uint32_t e = t->direct[s->bit_buffer & direct_mask];
    int used;
    int sym;
    if (e && static_cast<int>(e >> 12) <= s->bit_count) {
        used = static_cast<int>(e >> 12);
        sym = static_cast<int>(e & 0xFFF);
    } else {
        sym = walk_code(t, s->bit_buffer, s->bit_count, &used);
        if (sym < 0) {
            s->error = inflate_bad_data;
            return -1;
        }
    }
    s->bit_buffer >>= used;
    s->bit_count -= used;
    return sym;
}

Status inflate_init(InflateState *s, const uint8_t *input, uint64_t input_length, InflateSinkFn sink,
                    void *sink_user) {
    std::memset(s, 0, sizeof *s);
    s->window = static_cast<uint8_t *>(std::malloc(inflate_window_size));
    if (!s->window) return out_of_memory;
    s->input = input;
    s->input_length = input ? input_length : 0;
    s->sink = sink;
    s->sink_user = sink_user;
    return st_ok;
}

void inflate_release(InflateState *s) {
    std::free(s->window);
    std::memset(s, 0, sizeof *s);
}

void inflate_part(InflateState *s) {
    s->error = inflate_ok;
    if (!s->window || !s->sink) {
        s->error = inflate_bad_data;
        return;
    }
    int final = 0;
    while (!final) {
        final = get_bits(s, 1);
        int type = get_bits(s, 2);
        if (final < 0 || type < 0) return;
        bool ok;
        if (type == 0) {
            ok = stored_block(s);
        } else if (type == 1) {
            const FixedTables &f = fixed_tables();
            ok = huffman_block(s, &f.literal, &f.distance);
        } else if (type == 2) {
            ok = dynamic_block(s);
        } else {
            s->error = inflate_bad_data;
            ok = false;
        }
        if (!ok) return;
    }
    flush(s);
}

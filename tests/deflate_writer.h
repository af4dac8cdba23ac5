// Test helpers that make DEFLATE streams: zlib as the reference writer, and
// a bit writer for hand-built streams (fixed-code blocks, odd headers,
// damage that zlib never writes).
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace deflate_testing {

using Bytes = std::vector<uint8_t>;

// Raw deflate (no zlib header) made by zlib.
inline Bytes deflate_raw(const Bytes &in, int level = 6, int strategy = Z_DEFAULT_STRATEGY, int window_bits = 15) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -window_bits, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, in.size()) + 64);
    z.next_in = const_cast<uint8_t *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Least significant bit first, as DEFLATE packs its fields; Huffman codes
// go most significant bit first.
struct BitWriter {
    Bytes bytes;
    uint64_t acc = 0;
    int n = 0;

    void bits(uint32_t value, int count) {
        acc |= static_cast<uint64_t>(value & ((uint64_t{1} << count) - 1)) << n;
        n += count;
        while (n >= 8) {
            bytes.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    void code(uint32_t c, int len) {
        uint32_t r = 0;
        for (int i = 0; i < len; i++) r |= ((c >> i) & 1) << (len - 1 - i);
        bits(r, len);
    }
    // Pads to a byte boundary with zero bits.
    void align() {
        if (n) bits(0, 8 - n);
    }
    // The stream so far, padded to whole bytes.
    Bytes finish() {
        align();
        return bytes;
    }
    // A literal/length symbol of the fixed code.
    void fixed(int sym) {
        if (sym < 144) code(0x30 + sym, 8);
        else if (sym < 256) code(0x190 + sym - 144, 9);
        else if (sym < 280) code(sym - 256, 7);
        else code(0xC0 + sym - 280, 8);
    }
    // A match in the fixed code (length 3..258, distance 1..32768).
    void match(uint32_t length, uint32_t distance) {
        static const uint16_t lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const uint8_t lextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int l = 28;
        while (lbase[l] > length) l--;
        fixed(257 + l);
        bits(length - lbase[l], lextra[l]);
        uint32_t base = 1;
        for (int d = 0; d < 30; d++) {
            int extra = d < 4 ? 0 : (d - 2) / 2;
            if (d == 29 || distance < base + (1u << extra)) {
                code(static_cast<uint32_t>(d), 5);
                bits(distance - base, extra);
                return;
            }
            base += 1u << extra;
        }
    }
    // Repeats the last `distance` bytes for `total` more bytes (total >= 3).
    void copy(uint64_t total, uint32_t distance) {
        while (total > 0) {
            uint32_t len = total > 258 ? 258 : static_cast<uint32_t>(total);
            if (total - len > 0 && total - len < 3) len -= 3;
            match(len, distance);
            total -= len;
        }
    }
};

}  // namespace deflate_testing

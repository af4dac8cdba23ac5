// The inflate decoder against zlib's deflate as the independent reference,
// plus hand-built streams for the corners zlib never writes.
#include "sheet/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "deflate_writer.h"

namespace {

using deflate_testing::BitWriter;
using deflate_testing::Bytes;
using deflate_testing::deflate_raw;

struct Result {
    int error = -1;
    Bytes output;
    std::vector<size_t> pieces;
};

struct Collector {
    Result *result;
    int stop_after;  // stop at this piece (1-based); 0 never
};

int collect(void *user, const uint8_t *bytes, size_t length) {
    Collector *c = static_cast<Collector *>(user);
    c->result->pieces.push_back(length);
    c->result->output.insert(c->result->output.end(), bytes, bytes + length);
    return c->stop_after && static_cast<int>(c->result->pieces.size()) >= c->stop_after ? 1 : 0;
}

Result run(const Bytes &in, int stop_after = 0) {
    Result r;
    Collector c{&r, stop_after};
    InflateState s;
    EXPECT_EQ(inflate_init(&s, in.data(), in.size(), collect, &c), st_ok);
    inflate_part(&s);
    r.error = s.error;
    EXPECT_LE(s.input_position, in.size());
    inflate_release(&s);
    for (size_t p : r.pieces) EXPECT_LE(p, 65536u);
    return r;
}

// Something like the sheet XML of a workbook, with some noise so that
// dynamic codes get long codes too.
Bytes sheet_like(size_t size, uint32_t seed) {
    std::string s;
    uint32_t x = seed;
    auto rnd = [&x]() {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    for (int row = 1; s.size() < size; row++) {
        s += "<row r=\"" + std::to_string(row) + "\"><c r=\"A" + std::to_string(row) + "\" t=\"s\"><v>" +
             std::to_string(rnd() % 5000) + "</v></c><c r=\"B" + std::to_string(row) + "\" s=\"1\"><v>" +
             std::to_string(rnd() % 100000 / 100.0) + "</v></c>";
        if (rnd() % 7 == 0)
            for (int k = 0; k < 12; k++) s += static_cast<char>(rnd() & 0xFF);
        s += "</row>";
    }
    s.resize(size);
    return Bytes(s.begin(), s.end());
}

Bytes random_bytes(size_t size, uint32_t seed) {
    Bytes b(size);
    for (auto &v : b) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return b;
}

TEST(Inflate, MatchesZlibAtEveryLevelStrategyAndWindow) {
    const Bytes inputs[] = {sheet_like(150000, 1), random_bytes(70000, 2)};
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const Bytes &in : inputs)
        for (int window : {9, 15})
            for (int strategy : strategies)
                for (int level = 0; level <= 9; level++) {
                    SCOPED_TRACE("level " + std::to_string(level) + " strategy " + std::to_string(strategy) +
                                 " window " + std::to_string(window) + " size " + std::to_string(in.size()));
                    Result r = run(deflate_raw(in, level, strategy, window));
                    ASSERT_EQ(r.error, inflate_ok);
                    ASSERT_TRUE(r.output == in);
                }
}

TEST(Inflate, EmptyInputAndEmptyStream) {
    Result r = run(deflate_raw({}, 6));
    EXPECT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output.empty());
    EXPECT_TRUE(r.pieces.empty());
    EXPECT_EQ(run({}).error, inflate_bad_data);
}

TEST(Inflate, StreamMixingStoredFixedAndDynamicBlocks) {
    Bytes in = sheet_like(120000, 7);
    z_stream z;
    std::memset(&z, 0, sizeof z);
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes out(300000);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const struct {
        int level, strategy;
    } steps[] = {{0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}, {9, Z_DEFAULT_STRATEGY}, {0, Z_DEFAULT_STRATEGY},
                 {1, Z_FIXED},            {6, Z_RLE},   {6, Z_DEFAULT_STRATEGY}};
    size_t part = in.size() / 7;
    for (size_t i = 0; i < 7; i++) {
        ASSERT_EQ(deflateParams(&z, steps[i].level, steps[i].strategy), Z_OK);
        z.next_in = in.data() + i * part;
        z.avail_in = static_cast<uInt>(i == 6 ? in.size() - i * part : part);
        ASSERT_EQ(deflate(&z, i == 6 ? Z_FINISH : Z_FULL_FLUSH), i == 6 ? Z_STREAM_END : Z_OK);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    Result r = run(out);
    ASSERT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output == in);

    // The same by hand: a stored block, a fixed block, and a zlib dynamic
    // block whose final bit is kept.
    BitWriter w;
    w.bits(0, 1);
    w.bits(0, 2);
    w.align();  // stored data starts at a byte boundary
    const uint8_t stored[] = {3, 0, 0xFC, 0xFF, 'a', 'b', 'c'};
    w.bytes.insert(w.bytes.end(), stored, stored + sizeof stored);
    w.bits(0, 1);
    w.bits(1, 2);
    w.fixed('d');
    w.fixed(256);
    Bytes tail = deflate_raw(sheet_like(5000, 3), 9);
    // Append the dynamic stream bit-aligned after the fixed block.
    for (size_t i = 0; i < tail.size(); i++) w.bits(tail[i], 8);
    Result mixed = run(w.finish());
    ASSERT_EQ(mixed.error, inflate_ok);
    Bytes want = {'a', 'b', 'c', 'd'};
    Bytes more = sheet_like(5000, 3);
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_TRUE(mixed.output == want);
}

TEST(Inflate, WindowBoundaryPieces) {
    const struct {
        size_t size;
        std::vector<size_t> pieces;
    } cases[] = {
        {65536, {65536}},
        {65537, {65536, 1}},
        {65536 + 32768 + 5, {65536, 32768, 5}},
    };
    for (const auto &c : cases) {
        Bytes in = sheet_like(c.size, 11);
        for (int level : {0, 1, 9}) {
            Result r = run(deflate_raw(in, level));
            ASSERT_EQ(r.error, inflate_ok);
            EXPECT_TRUE(r.output == in);
            EXPECT_EQ(r.pieces, c.pieces) << "size " << c.size << " level " << level;
        }
    }
}

TEST(Inflate, LongRunsAtDistanceOne) {
    Bytes in(1000000, 'x');
    in[0] = 'y';
    in.back() = 'z';
    Result r = run(deflate_raw(in, 9));
    ASSERT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output == in);

    // A literal, then length 258 at distance 1: 259 equal bytes.
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed('q');
    w.fixed(285);
    w.code(0, 5);
    w.fixed(256);
    r = run(w.finish());
    ASSERT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output == Bytes(259, 'q'));
}

TEST(Inflate, StoredBlocks) {
    // Length 0 is a valid block; NLEN must be the complement of LEN.
    Bytes empty = {0x01, 0x00, 0x00, 0xFF, 0xFF};
    Result r = run(empty);
    EXPECT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output.empty());
    Bytes bad = {0x01, 0x02, 0x00, 0xFD, 0xFE, 'h', 'i'};
    EXPECT_EQ(run(bad).error, inflate_bad_data);
    Bytes short_data = {0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'i'};
    EXPECT_EQ(run(short_data).error, inflate_bad_data);
}

// Dynamic block header with the code-length code given per symbol
// (in the order of the format) and then raw code-length symbols.
TEST(Inflate, DynamicHeaders) {
    // HLIT 287/288 and HDIST 31/32 are refused.
    for (int hlit : {30, 31}) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(hlit, 5);
        w.bits(0, 5);
        w.bits(0, 4);
        w.bits(0, 32);
        EXPECT_EQ(run(w.finish()).error, inflate_bad_data) << hlit;
    }
    for (int hdist : {30, 31}) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(hdist, 5);
        w.bits(0, 4);
        w.bits(0, 32);
        EXPECT_EQ(run(w.finish()).error, inflate_bad_data) << hdist;
    }

    // A code-length code with one code of length 1 is incomplete.
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);
        w.bits(0, 5);
        w.bits(0, 4);      // 4 code-length lengths: for 16, 17, 18, 0
        w.bits(0, 3);
        w.bits(0, 3);
        w.bits(1, 3);      // 18 has length 1, nothing else
        w.bits(0, 3);
        w.bits(0, 32);
        EXPECT_EQ(run(w.finish()).error, inflate_bad_data);
    }

    // An incomplete literal/length code ('a' length 1, end-of-block length
    // 2) with no distance codes at all decodes.
    auto incomplete = [](int eob_length) {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        w.bits(0, 5);   // HLIT 257
        w.bits(0, 5);   // HDIST 1
        w.bits(14, 4);  // HCLEN 18: through the entry for symbol 1
        // order: 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
        const int len[18] = {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
        for (int v : len) w.bits(v, 3);
        // Code-length codes, all of length 2: 0->00 1->01 2->10 18->11.
        w.code(3, 2);
        w.bits(97 - 11, 7);  // zeros for 0..96
        w.code(1, 2);        // 'a' length 1
        w.code(3, 2);
        w.bits(138 - 11, 7);  // zeros for 98..235
        w.code(3, 2);
        w.bits(20 - 11, 7);  // zeros for 236..255
        if (eob_length == 2) w.code(2, 2);
        else w.code(0, 2);
        w.code(0, 2);  // the one distance length: 0
        // Data: 'a' = 0, end of block = 10.
        w.code(0, 1);
        w.code(0, 1);
        w.code(0, 1);
        w.code(2, 2);
        return w.finish();
    };
    Result r = run(incomplete(2));
    ASSERT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output == Bytes(3, 'a'));
    // The same without an end-of-block code is refused.
    EXPECT_EQ(run(incomplete(0)).error, inflate_bad_data);

    // BTYPE 3.
    EXPECT_EQ(run({0x07, 0, 0, 0}).error, inflate_bad_data);
}

TEST(Inflate, DistanceBeforeTheFirstByte) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixed('a');
    w.fixed(257);  // length 3
    w.code(1, 5);  // distance 2
    w.fixed(256);
    EXPECT_EQ(run(w.finish()).error, inflate_bad_data);
    // Distance 1 is fine.
    BitWriter ok;
    ok.bits(1, 1);
    ok.bits(1, 2);
    ok.fixed('a');
    ok.fixed(257);
    ok.code(0, 5);
    ok.fixed(256);
    Result r = run(ok.finish());
    EXPECT_EQ(r.error, inflate_ok);
    EXPECT_TRUE(r.output == Bytes(4, 'a'));
}

TEST(Inflate, TruncatedInputFailsAndTrailingBytesAreIgnored) {
    Bytes in = sheet_like(3000, 5);
    for (int level : {1, 6}) {
        Bytes z = deflate_raw(in, level);
        for (size_t cut = 0; cut < z.size(); cut++) {
            Bytes part(z.begin(), z.begin() + static_cast<long>(cut));
            ASSERT_EQ(run(part).error, inflate_bad_data) << "cut " << cut;
        }
        Bytes longer = z;
        longer.insert(longer.end(), 100, 0xAB);
        Result r = run(longer);
        EXPECT_EQ(r.error, inflate_ok);
        EXPECT_TRUE(r.output == in);
    }
    // Cuts of a large stream, where the fast loop hands over near the end.
    Bytes big = sheet_like(200000, 9);
    Bytes z = deflate_raw(big, 6);
    for (size_t cut : {z.size() / 2, z.size() - 17, z.size() - 16, z.size() - 15, z.size() - 1}) {
        Bytes part(z.begin(), z.begin() + static_cast<long>(cut));
        Result r = run(part);
        EXPECT_EQ(r.error, inflate_bad_data) << "cut " << cut;
        // What came out before the failure is a prefix of the input.
        EXPECT_TRUE(std::equal(r.output.begin(), r.output.end(), big.begin()));
    }
}

TEST(Inflate, SinkStopsDecodingAtOnce) {
    Bytes in = sheet_like(300000, 4);
    Result r = run(deflate_raw(in, 6), 2);
    EXPECT_EQ(r.error, inflate_stopped);
    EXPECT_EQ(r.pieces.size(), 2u);
    // Stopped at the final flush too.
    Result small = run(deflate_raw(sheet_like(100, 4), 6), 1);
    EXPECT_EQ(small.error, inflate_stopped);
}

TEST(Inflate, HuffmanBuild) {
    HuffmanTable t;
    const uint8_t complete[4] = {1, 2, 3, 3};
    EXPECT_EQ(huffman_build(&t, complete, 4), 0);
    const uint8_t over[3] = {1, 1, 1};
    EXPECT_EQ(huffman_build(&t, over, 3), -1);
    const uint8_t incomplete[2] = {1, 2};
    EXPECT_EQ(huffman_build(&t, incomplete, 2), 1 << 13);
    const uint8_t none[3] = {0, 0, 0};
    EXPECT_EQ(huffman_build(&t, none, 3), 1 << 15);
    // Codes longer than 10 bits are not in the direct table but decode.
    uint8_t longcodes[16];
    for (int i = 0; i < 15; i++) longcodes[i] = static_cast<uint8_t>(i + 1);
    longcodes[15] = 15;
    EXPECT_EQ(huffman_build(&t, longcodes, 16), 0);
    BitWriter w;
    w.code(0x7FFE, 15);  // symbol 14
    w.code(0x7FFF, 15);  // symbol 15
    w.code(0x7FE, 11);   // symbol 10
    InflateState s;
    std::memset(&s, 0, sizeof s);
    Bytes coded = w.finish();
    s.input = coded.data();
    s.input_length = coded.size();
    EXPECT_EQ(huffman_decode(&s, &t), 14);
    EXPECT_EQ(huffman_decode(&s, &t), 15);
    EXPECT_EQ(huffman_decode(&s, &t), 10);
    for (int pad = 0; pad < 7; pad++) EXPECT_EQ(huffman_decode(&s, &t), 0);  // zero padding bits
    EXPECT_EQ(huffman_decode(&s, &t), -1);
    EXPECT_EQ(s.error, inflate_bad_data);
}

}  // namespace

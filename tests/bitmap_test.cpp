// One-bit bitmaps, canvases, blits and the PNG / PBM writers.
#include "render/bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "render/render_internal.h"
#include "scratch_files.h"
#include "support/platform.h"
#include "support/support_internal.h"

namespace {

struct OwnedBitmap {
    Bitmap bm{};
    OwnedBitmap(int32_t w, int32_t h) { EXPECT_EQ(lbl_bitmap_init(&bm, w, h), st_ok); }
    ~OwnedBitmap() { lbl_bitmap_free(&bm); }
};

struct OwnedCanvas {
    Canvas c{};
    OwnedCanvas(int32_t w, int32_t h, float scale) { EXPECT_EQ(canvas_create(&c, w, h, scale), st_ok); }
    ~OwnedCanvas() {
        lbl_bitmap_free(&c.bitmap);
        std::free(c.coverage);
    }
    uint8_t cov(int32_t x, int32_t y) const { return c.coverage[(size_t)y * c.coverage_width + x]; }
};

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string run(const std::string &cmd) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Decodes a PNG with Python's zlib: checks every chunk CRC, undoes the row
// filters and prints "width height bitdepth colortype" and then one line of
// pixel values per row, 'B' for 0, 'W' for 255 and '?' for anything else.
std::string decode_png(const std::string &path) {
    static const char *script = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, ihdr = 8, b'', None
while pos < len(data):
    n, = struct.unpack('>I', data[pos:pos+4]); kind = data[pos+4:pos+8]; body = data[pos+8:pos+8+n]
    crc, = struct.unpack('>I', data[pos+8+n:pos+12+n])
    assert zlib.crc32(kind + body) == crc, 'bad crc'
    if kind == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    pos += 12 + n
w, h, depth, ctype = ihdr[:4]
raw = zlib.decompress(idat)
prev, rows, i = bytearray(w), [], 0
for y in range(h):
    f = raw[i]; line = bytearray(raw[i+1:i+1+w]); i += 1 + w
    for x in range(w):
        a = line[x-1] if x else 0; b = prev[x]; c = prev[x-1] if x else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p-a), abs(p-b), abs(p-c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(''.join('B' if v == 0 else 'W' if v == 255 else '?' for v in line)); prev = line
print(w, h, depth, ctype)
print('\n'.join(rows))
)PY";
    std::string script_path = scratch_path("bitmap_", "png.py");
    std::ofstream(script_path) << script;
    return run("/usr/bin/python3 " + script_path + " " + path + " 2>&1");
}

// Reference for every drawing test: the dots as a set of (x, y).
std::string dots(const Bitmap &bm) {
    std::string s;
    for (int32_t y = 0; y < bm.height; y++) {
        for (int32_t x = 0; x < bm.width; x++) s += lbl_bitmap_get(&bm, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(Bitmap, InitBounds) {
    struct Case {
        int32_t w, h;
        Status want;
        int32_t stride;
    } cases[] = {
        {0, 1, st_range, 0},     {32769, 1, st_range, 0}, {1, 0, st_range, 0},     {1, 65536, st_range, 0},
        {-1, 5, st_range, 0},    {1, 1, st_ok, 1},        {8, 1, st_ok, 1},         {9, 1, st_ok, 2},
        {32768, 1, st_ok, 4096}, {1, 65535, st_ok, 1},
    };
    for (const Case &c : cases) {
        Bitmap bm{7, 7, 7, nullptr};
        EXPECT_EQ(lbl_bitmap_init(&bm, c.w, c.h), c.want) << c.w << "x" << c.h;
        if (c.want == st_ok) {
            EXPECT_EQ(bm.width, c.w);
            EXPECT_EQ(bm.height, c.h);
            EXPECT_EQ(bm.stride, c.stride);
            ASSERT_NE(bm.bits, nullptr);
            EXPECT_EQ(lbl_bitmap_ink(&bm), 0);
        } else {
            EXPECT_EQ(bm.width, 7);  // untouched
            EXPECT_EQ(bm.bits, nullptr);
        }
        lbl_bitmap_free(&bm);
        EXPECT_EQ(bm.width, 0);
        EXPECT_EQ(bm.stride, 0);
        EXPECT_EQ(bm.bits, nullptr);
        lbl_bitmap_free(&bm);  // twice is harmless
    }
    EXPECT_EQ(lbl_bitmap_init(nullptr, 1, 1), st_invalid);
    lbl_bitmap_free(nullptr);
}

TEST(Bitmap, LargestBitmapWorks) {
    OwnedBitmap b(32768, 65535);
    lbl_bitmap_set(&b.bm, 32767, 65534, 1);
    EXPECT_EQ(b.bm.bits[(size_t)65535 * 4096 - 1], 0x01);
    EXPECT_EQ(lbl_bitmap_ink(&b.bm), 1);
}

TEST(Bitmap, DotLayoutAndBounds) {
    OwnedBitmap b(20, 3);
    lbl_bitmap_set(&b.bm, 0, 0, 1);
    lbl_bitmap_set(&b.bm, 7, 1, 1);
    lbl_bitmap_set(&b.bm, 8, 2, 1);
    EXPECT_EQ(b.bm.bits[0], 0x80);
    EXPECT_EQ(b.bm.bits[3], 0x01);
    EXPECT_EQ(b.bm.bits[7], 0x80);
    EXPECT_EQ(lbl_bitmap_get(&b.bm, 7, 1), 1);
    lbl_bitmap_set(&b.bm, 7, 1, 0);
    EXPECT_EQ(b.bm.bits[3], 0x00);

    OwnedBitmap full(20, 3);
    lbl_bitmap_clear(&full.bm, 1);
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {20, 0}, {0, 3}, {INT32_MIN, 0}, {0, INT32_MAX}}) {
        EXPECT_EQ(lbl_bitmap_get(&full.bm, x, y), 0) << x << "," << y;
        lbl_bitmap_set(&b.bm, x, y, 1);
    }
    EXPECT_EQ(lbl_bitmap_ink(&b.bm), 2);
    EXPECT_EQ(lbl_bitmap_get(nullptr, 0, 0), 0);
    Bitmap empty{};
    lbl_bitmap_set(&empty, 0, 0, 1);
    lbl_bitmap_fill(&empty, 0, 0, 5, 5, 1);
    lbl_bitmap_clear(&empty, 1);
    EXPECT_EQ(lbl_bitmap_ink(&empty), 0);
    EXPECT_EQ(lbl_bitmap_ink(nullptr), 0);
}

TEST(Bitmap, FillClipsAndMasksBytes) {
    OwnedBitmap a(16, 8);
    lbl_bitmap_fill(&a.bm, -5, -5, 10, 10, 1);
    EXPECT_EQ(lbl_bitmap_ink(&a.bm), 25);
    for (int y = 0; y < 8; y++) EXPECT_EQ(a.bm.bits[y * 2], y < 5 ? 0xF8 : 0x00);

    OwnedBitmap b(24, 2);
    lbl_bitmap_fill(&b.bm, 3, 0, 0, 2, 1);
    lbl_bitmap_fill(&b.bm, 3, 0, 5, -1, 1);
    EXPECT_EQ(lbl_bitmap_ink(&b.bm), 0);
    lbl_bitmap_fill(&b.bm, 3, 0, 18, 2, 1);
    for (int y = 0; y < 2; y++) {
        EXPECT_EQ(b.bm.bits[y * 3 + 0], 0x1F);
        EXPECT_EQ(b.bm.bits[y * 3 + 1], 0xFF);
        EXPECT_EQ(b.bm.bits[y * 3 + 2], 0xF8);
    }
    // Clearing leaves the dots around it.
    lbl_bitmap_fill(&b.bm, 5, 1, 12, 1, 0);
    EXPECT_EQ(b.bm.bits[3], 0x18);
    EXPECT_EQ(b.bm.bits[4], 0x00);
    EXPECT_EQ(b.bm.bits[5], 0x78);
    // Huge sizes do not wrap around.
    OwnedBitmap c(10, 2);
    lbl_bitmap_fill(&c.bm, 2, 0, INT32_MAX, INT32_MAX, 1);
    EXPECT_EQ(lbl_bitmap_ink(&c.bm), 16);
    EXPECT_EQ(c.bm.bits[1], 0xC0);  // spare bits stay clear
}

TEST(Bitmap, FillMatchesDotByDot) {
    std::mt19937 rng(7);
    for (int n = 0; n < 400; n++) {
        int32_t w = 1 + (int32_t)(rng() % 40), h = 1 + (int32_t)(rng() % 5);
        OwnedBitmap got(w, h), want(w, h);
        int ink = n % 3 != 0;
        if (!ink) {  // clearing starts from all dots inked
            lbl_bitmap_fill(&got.bm, 0, 0, w, h, 1);
            lbl_bitmap_fill(&want.bm, 0, 0, w, h, 1);
        }
        int32_t x = (int32_t)(rng() % 50) - 10, y = (int32_t)(rng() % 9) - 2;
        int32_t rw = (int32_t)(rng() % 50) - 5, rh = (int32_t)(rng() % 9) - 1;
        lbl_bitmap_fill(&got.bm, x, y, rw, rh, ink);
        for (int32_t yy = y; yy < y + rh; yy++)
            for (int32_t xx = x; xx < x + rw; xx++) lbl_bitmap_set(&want.bm, xx, yy, ink);
        ASSERT_EQ(dots(got.bm), dots(want.bm)) << x << "," << y << " " << rw << "x" << rh;
        for (int32_t yy = 0; yy < h; yy++) {
            uint8_t last = got.bm.bits[yy * got.bm.stride + got.bm.stride - 1];
            ASSERT_EQ(last & (0xFF >> (((w - 1) & 7) + 1)), 0) << "spare bits set";
        }
    }
}

TEST(Bitmap, InkCountsEveryByte) {
    OwnedBitmap a(20, 20);
    lbl_bitmap_fill(&a.bm, 3, 4, 10, 10, 1);
    EXPECT_EQ(lbl_bitmap_ink(&a.bm), 100);
    OwnedBitmap b(10, 1);
    lbl_bitmap_clear(&b.bm, 1);
    EXPECT_EQ(lbl_bitmap_ink(&b.bm), 16);
    lbl_bitmap_clear(&b.bm, 0);
    EXPECT_EQ(lbl_bitmap_ink(&b.bm), 0);
}

TEST(Bitmap, PbmIsHeaderAndBits) {
    OwnedBitmap b(10, 1);
    lbl_bitmap_set(&b.bm, 0, 0, 1);
    lbl_bitmap_set(&b.bm, 9, 0, 1);
    std::string path = scratch_path("bitmap_", "a.pbm");
    ASSERT_EQ(lbl_bitmap_write_pbm(&b.bm, path.c_str()), st_ok);
    EXPECT_EQ(read_file(path), std::string("P4\n10 1\n\x80\x40", 10));

    OwnedBitmap c(17, 3);
    lbl_bitmap_fill(&c.bm, 1, 1, 16, 2, 1);
    ASSERT_EQ(lbl_bitmap_write_pbm(&c.bm, path.c_str()), st_ok);
    // Raw PBM: rows padded to whole bytes, first pixel in the high bit, 1 is
    // black. Row 0 is empty; rows 1 and 2 have pixels 1..16 set.
    const std::string want("P4\n17 3\n\x00\x00\x00\x7f\xff\x80\x7f\xff\x80", 17);
    EXPECT_EQ(read_file(path), want);
    std::remove(path.c_str());
}

TEST(Bitmap, PngDecodesToScaledDots) {
    OwnedBitmap b(3, 2);
    lbl_bitmap_set(&b.bm, 0, 0, 1);
    lbl_bitmap_set(&b.bm, 2, 1, 1);
    std::string path = scratch_path("bitmap_", "a.png");
    ASSERT_EQ(lbl_bitmap_write_png_scaled(&b.bm, path.c_str(), 2), st_ok);
    EXPECT_EQ(decode_png(path),
              "6 4 8 0\n"
              "BBWWWW\n"
              "BBWWWW\n"
              "WWWWBB\n"
              "WWWWBB\n");
    ASSERT_EQ(lbl_bitmap_write_png(&b.bm, path.c_str()), st_ok);
    EXPECT_EQ(decode_png(path), "3 2 8 0\nBWW\nWWB\n");
    EXPECT_NE(run("file -b " + path).find("PNG image data, 3 x 2, 8-bit grayscale"), std::string::npos);

    // A wider image with ragged rows survives the encoder's filters.
    OwnedBitmap c(37, 9);
    for (int y = 0; y < 9; y++) lbl_bitmap_fill(&c.bm, y * 3, y, 11, 1, 1);
    ASSERT_EQ(lbl_bitmap_write_png_scaled(&c.bm, path.c_str(), 3), st_ok);
    std::string want = "111 27 8 0\n";
    for (int y = 0; y < 27; y++) {
        for (int x = 0; x < 111; x++) want += lbl_bitmap_get(&c.bm, x / 3, y / 3) ? 'B' : 'W';
        want += '\n';
    }
    EXPECT_EQ(decode_png(path), want);
    std::remove(path.c_str());
}

namespace {
FILE *open_dev_full(const char *, const char *mode) { return std::fopen("/dev/full", mode); }
}  // namespace

TEST(Bitmap, WriterFailures) {
    OwnedBitmap b(4, 4);
    std::string path = scratch_path("bitmap_", "never.png");
    Bitmap empty{};
    EXPECT_EQ(lbl_bitmap_write_png_scaled(nullptr, path.c_str(), 1), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_png_scaled(&empty, path.c_str(), 1), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_png_scaled(&b.bm, nullptr, 1), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_png_scaled(&b.bm, path.c_str(), 0), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_pbm(nullptr, path.c_str()), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_pbm(&empty, path.c_str()), st_invalid);
    EXPECT_EQ(lbl_bitmap_write_pbm(&b.bm, nullptr), st_invalid);
    EXPECT_TRUE(read_file(path).empty());
    EXPECT_EQ(lbl_bitmap_write_png(&b.bm, "/nonexistent-dir/x.png"), st_io);
    EXPECT_EQ(lbl_bitmap_write_pbm(&b.bm, "/nonexistent-dir/x.pbm"), st_io);
    // A full disk shows up on the write or the close.
    fopen_substitute(open_dev_full);
    EXPECT_EQ(lbl_bitmap_write_png(&b.bm, path.c_str()), st_io);
    EXPECT_EQ(lbl_bitmap_write_pbm(&b.bm, path.c_str()), st_io);
    fopen_substitute(nullptr);
    // Too big for the encoder's int arithmetic: refused before any file.
    OwnedBitmap big(32768, 65535);
    EXPECT_EQ(lbl_bitmap_write_png(&big.bm, path.c_str()), out_of_memory);
    EXPECT_TRUE(read_file(path).empty());
}

TEST(Canvas, CreateKinds) {
    Canvas c;
    ASSERT_EQ(canvas_create(&c, 10, 5, 0.0f), st_ok);
    EXPECT_EQ(c.coverage, nullptr);
    EXPECT_EQ(c.bitmap.width, 10);
    EXPECT_EQ(c.scale, 0.0f);
    lbl_bitmap_free(&c.bitmap);
    ASSERT_EQ(canvas_create(&c, 10, 5, -1.0f), st_ok);
    EXPECT_EQ(c.coverage, nullptr);
    lbl_bitmap_free(&c.bitmap);
    EXPECT_EQ(canvas_create(&c, 0, 5, 0.0f), st_range);

    ASSERT_EQ(canvas_create(&c, 10, 5, 0.25f), st_ok);
    ASSERT_NE(c.coverage, nullptr);
    EXPECT_EQ(c.bitmap.bits, nullptr);
    EXPECT_EQ(c.coverage_width, 3);  // ceil(2.5 - 0.001)
    EXPECT_EQ(c.coverage_height, 2);
    EXPECT_EQ(c.scale, 0.25f);
    std::free(c.coverage);
    ASSERT_EQ(canvas_create(&c, 1000, 4, 2.0f), st_ok);
    EXPECT_EQ(c.coverage_width, 2000);  // exact products are not rounded up
    EXPECT_EQ(c.coverage_height, 8);
    std::free(c.coverage);
    EXPECT_EQ(canvas_create(&c, 8193, 1, 2.0f), st_range);
    EXPECT_EQ(canvas_create(&c, 8192, 1, 2.0f), st_ok);
    std::free(c.coverage);
    EXPECT_EQ(canvas_create(&c, 10, 0, 1.0f), st_range);
    EXPECT_EQ(canvas_create(nullptr, 10, 10, 1.0f), st_invalid);
}

TEST(Canvas, CoverageFill) {
    OwnedCanvas half(4, 4, 0.5f);
    canvas_fill_rect(&half.c, 0, 0, 1, 1);
    EXPECT_EQ(half.cov(0, 0), 64);
    canvas_fill_rect(&half.c, 0, 0, 1, 1);
    EXPECT_EQ(half.cov(0, 0), 64);
    canvas_fill_rect(&half.c, 0, 0, 2, 2);
    EXPECT_EQ(half.cov(0, 0), 255);
    EXPECT_EQ(half.cov(1, 1), 0);

    OwnedCanvas twice(4, 4, 2.0f);
    canvas_fill_rect(&twice.c, 0, 0, 1, 1);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(twice.cov(x, y), x < 2 && y < 2 ? 255 : 0) << x << "," << y;
    // Clipped on every side, nothing outside the plane touched.
    canvas_fill_rect(&twice.c, -10, 3, 100, 100);
    EXPECT_EQ(twice.cov(0, 5), 0);
    EXPECT_EQ(twice.cov(7, 6), 255);
    canvas_fill_rect(&twice.c, 1, 0, 0, 4);
    EXPECT_EQ(twice.cov(2, 0), 0);

    OwnedCanvas one(12, 1, 0.0f);
    canvas_fill_rect(&one.c, 3, 0, 5, 1);
    EXPECT_EQ(dots(one.c.bitmap), "...#####....\n");
}

TEST(Canvas, BlitFootprints) {
    // Source 3 wide, 2 high, with one dot in the top-left corner.
    OwnedCanvas src(3, 2, 0.0f);
    lbl_bitmap_set(&src.c.bitmap, 0, 0, 1);
    lbl_bitmap_set(&src.c.bitmap, 1, 1, 1);
    struct Case {
        int32_t angle;
        const char *want;
    } cases[] = {
        {0, "......\n.#....\n..#...\n......\n......\n"},
        {90, "......\n..#...\n.#....\n......\n......\n"},
        {180, "......\n..#...\n...#..\n......\n......\n"},
        {270, "......\n......\n..#...\n.#....\n......\n"},
        {45, "......\n.#....\n..#...\n......\n......\n"},
        {-90, "......\n.#....\n..#...\n......\n......\n"},
    };
    for (const Case &c : cases) {
        OwnedCanvas dst(6, 5, 0.0f);
        canvas_blit(&dst.c, &src.c, 2, 1, 1, c.angle);
        EXPECT_EQ(dots(dst.c.bitmap), c.want) << c.angle;
    }
    // At 90 the 3x2 source occupies 2 columns and 3 rows: dot (0, 0) lands at (x + 1, y).
    OwnedCanvas dst(6, 5, 0.0f);
    canvas_blit(&dst.c, &src.c, 2, 2, 1, 90);
    EXPECT_EQ(lbl_bitmap_get(&dst.c.bitmap, 3, 1), 1);
    // Rows past the source read as paper but still widen a turned footprint.
    OwnedCanvas dst2(6, 5, 0.0f);
    canvas_blit(&dst2.c, &src.c, 4, 0, 0, 90);
    EXPECT_EQ(lbl_bitmap_get(&dst2.c.bitmap, 3, 0), 1);
    EXPECT_EQ(lbl_bitmap_ink(&dst2.c.bitmap), 2);
    // No rows, no ink; blitting never clears.
    OwnedCanvas dst3(6, 5, 0.0f);
    lbl_bitmap_clear(&dst3.c.bitmap, 1);
    canvas_blit(&dst3.c, &src.c, 2, 0, 0, 0);
    EXPECT_EQ(lbl_bitmap_ink(&dst3.c.bitmap), 40);
    canvas_blit(&dst.c, &src.c, 0, 0, 0, 0);
    canvas_blit(&dst.c, &src.c, -3, 0, 0, 0);
    EXPECT_EQ(lbl_bitmap_ink(&dst.c.bitmap), 2);
}

TEST(Canvas, BlitMatchesDotByDot) {
    // Unaligned, clipped and turned blits against the table of destinations,
    // with a source whose spare bits are inked (they are no dots).
    std::mt19937 rng(11);
    for (int n = 0; n < 300; n++) {
        int32_t sw = 1 + (int32_t)(rng() % 30), sh = 1 + (int32_t)(rng() % 6);
        OwnedCanvas src(sw, sh, 0.0f);
        for (int32_t i = 0; i < sh * src.c.bitmap.stride; i++) src.c.bitmap.bits[i] = (uint8_t)rng();
        if (n % 5 == 0) lbl_bitmap_clear(&src.c.bitmap, 1);
        int32_t dw = 1 + (int32_t)(rng() % 40), dh = 1 + (int32_t)(rng() % 40);
        OwnedCanvas got(dw, dh, 0.0f), want(dw, dh, 0.0f);
        int32_t x = (int32_t)(rng() % 50) - 15, y = (int32_t)(rng() % 50) - 15;
        int32_t rows = (int32_t)(rng() % 9);
        int32_t angle = (int32_t)(rng() % 4) * 90;
        canvas_blit(&got.c, &src.c, rows, x, y, angle);
        for (int32_t i = 0; i < rows && i < sh; i++) {
            for (int32_t j = 0; j < sw; j++) {
                if (!lbl_bitmap_get(&src.c.bitmap, j, i)) continue;
                int32_t dx = x + j, dy = y + i;
                if (angle == 90) dx = x + rows - 1 - i, dy = y + j;
                if (angle == 180) dx = x + sw - 1 - j, dy = y + rows - 1 - i;
                if (angle == 270) dx = x + i, dy = y + sw - 1 - j;
                lbl_bitmap_set(&want.c.bitmap, dx, dy, 1);
            }
        }
        ASSERT_EQ(dots(got.c.bitmap), dots(want.c.bitmap)) << "n=" << n << " angle " << angle << " at " << x << ","
                                                           << y;
        ASSERT_EQ(lbl_bitmap_ink(&got.c.bitmap), lbl_bitmap_ink(&want.c.bitmap)) << "spare bits inked, n=" << n;
    }
}

TEST(Canvas, CoverageBlit) {
    OwnedCanvas src(2, 1, 2.0f);  // 4 x 2 pixels
    src.c.coverage[0] = 10;
    src.c.coverage[1] = 200;
    src.c.coverage[7] = 77;
    OwnedCanvas dst(4, 4, 2.0f);  // 8 x 8 pixels
    dst.c.coverage[2 * 8 + 3] = 50;  // kept where larger
    canvas_blit(&dst.c, &src.c, 1, 1, 1, 0);
    EXPECT_EQ(dst.cov(2, 2), 10);
    EXPECT_EQ(dst.cov(3, 2), 200);
    EXPECT_EQ(dst.cov(5, 3), 77);
    EXPECT_EQ(dst.cov(4, 2), 0);

    OwnedCanvas turned(4, 4, 2.0f);
    canvas_blit(&turned.c, &src.c, 1, 0, 0, 90);  // R = 2 rows, W = 4
    EXPECT_EQ(turned.cov(1, 0), 10);
    EXPECT_EQ(turned.cov(1, 1), 200);
    EXPECT_EQ(turned.cov(0, 3), 77);
    // Rows are counted in dots: half a dot of rows rounds to one pixel row.
    OwnedCanvas few(4, 4, 2.0f);
    canvas_blit(&few.c, &src.c, 0, 0, 0, 0);
    int sum = 0;
    for (int i = 0; i < 64; i++) sum += few.c.coverage[i];
    EXPECT_EQ(sum, 0);
    // Mixed kinds copy nothing.
    OwnedCanvas bits(4, 4, 0.0f);
    canvas_blit(&bits.c, &src.c, 1, 0, 0, 0);
    EXPECT_EQ(lbl_bitmap_ink(&bits.c.bitmap), 0);
}

TEST(Canvas, FitScale) {
    // A 2 x 1 inch label at 203 dpi in a 400 x 300 box with 20 units of margin.
    EXPECT_FLOAT_EQ(lbl_fit_scale(406, 203, 96.0f, 203.0f, 400.0f, 300.0f, 20.0f), 360.0f / 192.0f);
    EXPECT_FLOAT_EQ(lbl_fit_scale(406, 203, 96.0f, 203.0f, 1000.0f, 100.0f, 0.0f), 100.0f / 96.0f);
    EXPECT_FLOAT_EQ(lbl_fit_scale(406, 203, 96.0f, 203.0f, 400.0f, 300.0f, -5.0f), 400.0f / 192.0f);
    EXPECT_EQ(lbl_fit_scale(406, 203, 96.0f, 203.0f, 41.0f, 300.0f, 20.0f), 1.0f);  // 1 unit left
    EXPECT_EQ(lbl_fit_scale(406, 203, 96.0f, 203.0f, 42.0f, 300.0f, 20.0f), 2.0f / 192.0f);
    EXPECT_EQ(lbl_fit_scale(0, 203, 96.0f, 203.0f, 400.0f, 300.0f, 0.0f), 1.0f);
    EXPECT_EQ(lbl_fit_scale(406, -1, 96.0f, 203.0f, 400.0f, 300.0f, 0.0f), 1.0f);
    EXPECT_EQ(lbl_fit_scale(406, 203, 0.0f, 203.0f, 400.0f, 300.0f, 0.0f), 1.0f);
    EXPECT_EQ(lbl_fit_scale(406, 203, 96.0f, 0.0f, 400.0f, 300.0f, 0.0f), 1.0f);
}

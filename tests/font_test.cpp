// The built-in bitmap font: generated tables, size choice, UTF-8 rules,
// measuring, drawing, wrapping and the UTF-16 conversions.
#include "render/font.h"
#include "render/render_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct OwnedCanvas {
    Canvas c{};
    OwnedCanvas(int32_t w, int32_t h) { EXPECT_EQ(canvas_create(&c, w, h, 0.0f), st_ok); }
    ~OwnedCanvas() { lbl_bitmap_free(&c.bitmap); }
};

const GlyphRecord &rec(int px, uint32_t cp) {
    return lbl_glyph_records[font_size_row(px) * lbl_font_slot_count + font_slot(cp)];
}

// The bitmap's bytes, for comparing two drawings.
std::string bytes(const Bitmap &bm) { return std::string((const char *)bm.bits, (size_t)bm.height * bm.stride); }

// Columns of the bitmap that hold ink.
std::vector<int> inked_columns(const Bitmap &bm) {
    std::vector<int> cols;
    for (int32_t x = 0; x < bm.width; x++)
        for (int32_t y = 0; y < bm.height; y++)
            if (lbl_bitmap_get(&bm, x, y)) {
                cols.push_back(x);
                break;
            }
    return cols;
}

struct Call {
    uint32_t cp;
    int32_t x, y, px;
    bool bold;
    bool operator==(const Call &) const = default;
};
std::vector<Call> calls;
void record_sink(Canvas *, int32_t px, uint32_t cp, int32_t x, int32_t y, bool bold) {
    calls.push_back({cp, x, y, px, bold});
}

// The text of each line the wrapper drew, rebuilt from the recorded calls.
std::vector<std::string> wrapped_lines(int32_t px, int32_t max_width, const char *text, int32_t max_lines,
                                       int32_t *result = nullptr) {
    calls.clear();
    int32_t n = lbl_text_draw_wrapped_to(record_sink, nullptr, 0, 100, px, max_width, text, false, max_lines);
    if (result) *result = n;
    std::vector<std::string> lines;
    int32_t line_y = INT32_MIN;
    for (const Call &c : calls) {
        if (c.y != line_y) {
            EXPECT_EQ(c.y, 100 + (int32_t)lines.size() * lbl_text_height(px));
            line_y = c.y;
            lines.emplace_back();
        }
        uint16_t u[3] = {(uint16_t)c.cp, 0, 0};
        char buf[8];
        EXPECT_GT(lbl_utf16_to_utf8(u, buf, sizeof buf), 0);
        lines.back() += buf;
    }
    return lines;
}

}  // namespace

TEST(FontTables, SizeTable) {
    const int want[14][4] = {
        {10, 9, -2, 11},   {12, 10, -3, 13},  {14, 12, -3, 15},  {17, 14, -4, 18},  {20, 17, -4, 21},
        {24, 20, -5, 25},  {29, 24, -6, 30},  {34, 28, -7, 35},  {41, 34, -8, 42},  {50, 42, -10, 52},
        {60, 50, -12, 62}, {72, 60, -14, 74}, {86, 71, -17, 88}, {103, 85, -20, 105},
    };
    for (int r = 0; r < 14; r++) {
        EXPECT_EQ(lbl_font_sizes[r].pixels, want[r][0]);
        EXPECT_EQ(lbl_font_sizes[r].ascent, want[r][1]);
        EXPECT_EQ(lbl_font_sizes[r].descent, want[r][2]);
        EXPECT_EQ(lbl_text_height(want[r][0]), want[r][3]);
    }
}

TEST(FontTables, RecordsAreConsistent) {
    EXPECT_EQ(lbl_glyph_bits_size, 238240u);
    uint32_t offset = 0;
    for (int r = 0; r < 14; r++) {
        int ascent = 0, descent = 0;
        for (int s = 0; s < 197; s++) {
            const GlyphRecord &g = lbl_glyph_records[r * 197 + s];
            ASSERT_EQ(g.offset, offset) << "size " << r << " slot " << s;
            offset += (uint32_t)g.height * ((g.width + 7) / 8);
            if (g.width && g.height) {
                ascent = std::max(ascent, -g.y_offset);
                descent = std::min(descent, -(g.y_offset + g.height));
            }
        }
        EXPECT_EQ(ascent, lbl_font_sizes[r].ascent);
        EXPECT_EQ(descent, lbl_font_sizes[r].descent);
    }
    EXPECT_EQ(offset, lbl_glyph_bits_size);
    // The soft hyphen has the all-zero record at every size.
    for (int px : {10, 50, 103}) {
        const GlyphRecord &g = rec(px, 0xAD);
        EXPECT_EQ(g.width + g.height + g.x_offset + g.y_offset + g.advance, 0);
    }
}

TEST(FontTables, SampleAdvances) {
    struct Case {
        int px;
        uint32_t cp;
        int advance;
    } cases[] = {
        {10, ' ', 2},  {10, 'A', 6},  {10, '?', 4},  {10, '0', 5},  {10, 0x20AC, 6},
        {103, ' ', 23}, {103, 'A', 60}, {103, '?', 45}, {103, 'M', 78},
    };
    for (const Case &c : cases) EXPECT_EQ(rec(c.px, c.cp).advance, c.advance) << c.px << " U+" << std::hex << c.cp;
}

TEST(FontTables, LetterIAt10) {
    const GlyphRecord &g = rec(10, 'I');
    ASSERT_EQ(g.width, 2);
    ASSERT_EQ(g.height, 7);
    EXPECT_EQ(g.advance, 2);
    EXPECT_EQ(lbl_glyph_bits[g.offset], 0x00);
    for (int j = 1; j < 7; j++) EXPECT_EQ(lbl_glyph_bits[g.offset + j], 0x40) << j;
}

TEST(FontSizes, Nearest) {
    struct Case {
        int32_t px, want;
    } cases[] = {
        {INT32_MIN, 10}, {-5, 10}, {0, 10},  {10, 10}, {11, 10}, {13, 12}, {15, 14},  {16, 17},       {22, 20},
        {26, 24},        {27, 29}, {94, 86}, {95, 103}, {200, 103}, {INT32_MAX, 103},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lbl_font_sizes[font_size_row(c.px)].pixels, c.want) << c.px;
        EXPECT_EQ(lbl_font_px_snap((float)c.px), c.want) << c.px;
    }
    EXPECT_EQ(lbl_font_px_snap(11.5f), 12);
    EXPECT_EQ(lbl_font_px_snap(11.49f), 10);
    EXPECT_EQ(lbl_font_px_snap(-1e30f), 10);
    EXPECT_EQ(lbl_font_px_snap(1e30f), 103);
    EXPECT_EQ(lbl_font_px_snap(0.0f / 0.0f), 10);
    EXPECT_EQ(lbl_text_height(10), 11);
    EXPECT_EQ(lbl_text_height(103), 105);
    EXPECT_EQ(lbl_text_ascent(20), 17);
    EXPECT_EQ(lbl_text_descent(20), 4);
    EXPECT_EQ(lbl_text_height(19), 21);  // nearest is 20
}

TEST(FontText, SupportedSet) {
    int count = 0;
    for (uint32_t cp = 0; cp < 0x11000; cp++) {
        if (!lbl_text_has_glyph(cp)) continue;
        count++;
        EXPECT_EQ(lbl_glyph_records[font_slot(cp)].advance > 0, cp != 0xAD) << std::hex << cp;
    }
    EXPECT_EQ(count, 197);
    for (uint32_t cp : {0x0u, 0x9u, 0x7Fu, 0x9Fu, 0x100u, 0x2018u, 0x201Cu, 0x2014u, 0x2026u, 0x3A9u, 0x1F600u}) {
        EXPECT_FALSE(lbl_text_has_glyph(cp)) << std::hex << cp;
        EXPECT_EQ(font_slot(cp), 31);
    }
    EXPECT_EQ(font_slot(0x20AC), 191);
    EXPECT_EQ(font_slot(0x2019), 196);
    EXPECT_EQ(font_slot(0xFF), 190);
}

TEST(FontText, FirstBadAndDecoding) {
    struct Case {
        const char *text;
        int at;     // byte index of the first bad character, -1 for none
        int len;    // its length
        int count;  // lbl_text_bad_glyphs
    } cases[] = {
        {"", -1, 0, 0},
        {"Price 9,99 \xE2\x82\xAC\t\r\n", -1, 0, 0},
        {"caf\xC3\xA9 \xC5\x93uvre \xE2\x80\x93 l\xE2\x80\x99" "a\xC2\xAD", -1, 0, 0},
        {"x\xCE\xA9y \xE5\x90\x8D", -1, 0, 0},   // Greek Omega, Chinese: system fonts have them
        {"x\xF0\x9F\xA7\x80y", 1, 4, 1},         // a colour emoji only: no outline font has it
        {"\xD7\xA9\xD7\x9C", 0, 2, 2},           // Hebrew: right to left, not laid out
        {"9\xE2\x80\xAF\xE2\x80\x89\xE3\x80\x80", -1, 0, 0},  // narrow no-break, thin, ideographic space
        {"\xC3\x28", 0, 1, 1},                   // broken by '(' which is fine
        {"\xC0\xAF", 0, 1, 2},                   // overlong: two bad bytes
        {"\xE0\x80\xAF", 0, 3, 1},               // overlong 3-byte form
        {"\xED\xA0\x80", 0, 3, 1},               // surrogate
        {"\xF4\x90\x80\x80", 0, 4, 1},           // above U+10FFFF
        {"\xF5\x80", 0, 1, 2},                   // bad lead, stray continuation
        {"ab\xE2\x82", 2, 2, 1},                 // cut short by the end
        {"\xE2\x80\x98q\xE2\x80\x9C", -1, 0, 0},  // U+2018, U+201C from a system font
        {"\x01", 0, 1, 1},                       // control character
    };
    for (const Case &c : cases) {
        int32_t len = -7;
        const char *bad = lbl_text_first_bad(c.text, &len);
        if (c.at < 0) {
            EXPECT_EQ(bad, nullptr) << c.text;
        } else {
            EXPECT_EQ(bad, c.text + c.at) << c.text;
            EXPECT_EQ(len, c.len) << c.text;
        }
        EXPECT_EQ(lbl_text_bad_glyphs(c.text), c.count) << c.text;
        EXPECT_EQ(lbl_text_first_bad(c.text, nullptr), bad);
    }
    EXPECT_EQ(lbl_text_first_bad(nullptr, nullptr), nullptr);
    EXPECT_EQ(lbl_text_bad_glyphs(nullptr), 0);
}

TEST(FontText, Width) {
    EXPECT_EQ(lbl_text_width("A", 10), 6);
    EXPECT_EQ(lbl_text_width("A\nA", 10), 12);
    EXPECT_EQ(lbl_text_width("A\r\nA", 10), 12);
    EXPECT_EQ(lbl_text_width("A\tA", 10), 16);
    EXPECT_EQ(lbl_text_width("\xC2\xAD", 10), 0);
    EXPECT_EQ(lbl_text_width("\xC0\xAF", 10), 8);  // two question marks
    EXPECT_EQ(lbl_text_width("\xF0\x9F\xA7\x80", 10), 4);  // no font has it: the question mark
    EXPECT_EQ(lbl_text_width("AAA", 11), 18);       // nearest size 10
    EXPECT_EQ(lbl_text_width(nullptr, 10), 0);
    EXPECT_EQ(lbl_text_width("", 10), 0);
}

TEST(FontDraw, LineBreaksAndReplacements) {
    calls.clear();
    lbl_text_draw_to(record_sink, nullptr, 5, 20, 11, "A\nA\t\xF0\x9F\xA7\x80\xC2\xAD" "B", true);
    const std::vector<Call> want = {
        {'A', 5, 20, 11, true},  {'A', 11, 20, 11, true},  {'?', 17, 20, 11, true},
        {'?', 21, 20, 11, true}, {0xAD, 25, 20, 11, true}, {'B', 25, 20, 11, true},
    };
    EXPECT_EQ(calls, want);
    calls.clear();
    lbl_text_draw_to(nullptr, nullptr, 0, 0, 10, "A", false);
    lbl_text_draw_to(record_sink, nullptr, 0, 0, 10, nullptr, false);
    EXPECT_TRUE(calls.empty());

    // On a bitmap the second A lands 6 dots after the first, as measured.
    OwnedCanvas both(30, 12), first(30, 12);
    lbl_text_draw(&both.c, 2, 10, 10, "A\nA", false);
    lbl_text_draw(&first.c, 2, 10, 10, "A", false);
    lbl_text_draw(&first.c, 8, 10, 10, "A", false);
    EXPECT_EQ(bytes(both.c.bitmap), bytes(first.c.bitmap));
    EXPECT_GT(lbl_bitmap_ink(&both.c.bitmap), 0);
    lbl_text_draw(nullptr, 0, 0, 10, "A", false);
}

TEST(FontDraw, GlyphDots) {
    // Every dot of the glyph's rows and nothing else, at an unaligned pen.
    const GlyphRecord &g = rec(24, 0x20AC);
    OwnedCanvas c(40, 30);
    lbl_text_dots_sink(&c.c, 24, 0x20AC, 5, 22, false);
    const int row_bytes = (g.width + 7) / 8;
    int64_t want_ink = 0;
    for (int j = 0; j < g.height; j++)
        for (int k = 0; k < g.width; k++) {
            bool ink = lbl_glyph_bits[g.offset + j * row_bytes + k / 8] & (0x80 >> (k % 8));
            want_ink += ink;
            EXPECT_EQ(lbl_bitmap_get(&c.c.bitmap, 5 + g.x_offset + k, 22 + g.y_offset + j), ink ? 1 : 0);
        }
    EXPECT_EQ(lbl_bitmap_ink(&c.c.bitmap), want_ink);

    // A glyph whose left column falls at x = -3 loses exactly three columns.
    OwnedCanvas whole(40, 30), cut(40, 30);
    lbl_text_dots_sink(&whole.c, 24, 'W', 10, 22, false);
    const GlyphRecord &w = rec(24, 'W');
    lbl_text_dots_sink(&cut.c, 24, 'W', -3 - w.x_offset, 22, false);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            int from_whole = lbl_bitmap_get(&whole.c.bitmap, x + 13 + w.x_offset, y);
            EXPECT_EQ(lbl_bitmap_get(&cut.c.bitmap, x, y), x + 3 < w.width ? from_whole : 0) << x << "," << y;
        }

    // Space and soft hyphen draw nothing; a null canvas is ignored.
    OwnedCanvas blank(20, 20);
    lbl_text_draw(&blank.c, 2, 15, 10, " \xC2\xAD \xC2\xA0", true);
    EXPECT_EQ(lbl_bitmap_ink(&blank.c.bitmap), 0);
    lbl_text_dots_sink(nullptr, 10, 'A', 0, 0, false);
}

TEST(FontDraw, DoubleStrikeI) {
    OwnedCanvas plain(10, 12), bold(10, 12);
    lbl_text_draw(&plain.c, 2, 10, 10, "I", false);
    lbl_text_draw(&bold.c, 2, 10, 10, "I", true);
    EXPECT_EQ(inked_columns(plain.c.bitmap), std::vector<int>({3}));
    EXPECT_EQ(inked_columns(bold.c.bitmap), std::vector<int>({3, 4}));
    EXPECT_EQ(lbl_bitmap_ink(&plain.c.bitmap), 6);
    OwnedCanvas two(12, 12), two_bold(12, 12);
    lbl_text_draw(&two.c, 2, 10, 10, "II", false);
    lbl_text_draw(&two_bold.c, 2, 10, 10, "II", true);
    EXPECT_EQ(inked_columns(two.c.bitmap), std::vector<int>({3, 5}));
    EXPECT_EQ(inked_columns(two_bold.c.bitmap), std::vector<int>({3, 4, 5, 6}));
}

TEST(FontWrap, Lines) {
    int32_t n = 0;
    // "Hello" measures 20 at 10 px and a space 2: four words per 100 dots.
    const char *text = "Hello Hello Hello Hello Hello Hello Hello Hello Hello Hello";
    ASSERT_EQ(lbl_text_width("Hello Hello Hello Hello", 10), 86);
    const std::string four = "Hello Hello Hello Hello";
    EXPECT_EQ(wrapped_lines(10, 100, text, 2, &n), std::vector<std::string>({four, four}));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(wrapped_lines(10, 100, text, 10, &n), std::vector<std::string>({four, four, "Hello Hello"}));
    EXPECT_EQ(n, 3);
    // A space that overflows moves the word before it to the next line.
    ASSERT_EQ(lbl_text_width("Hello Hello", 10), 42);
    // The last line ends with the text, so no space overflows there.
    EXPECT_EQ(wrapped_lines(10, 42, "Hello Hello Hello", 5), std::vector<std::string>({"Hello", "Hello Hello"}));
    EXPECT_EQ(wrapped_lines(10, 43, "Hello Hello Hello Hello", 5),
              std::vector<std::string>({"Hello", "Hello", "Hello Hello"}));
    EXPECT_EQ(wrapped_lines(10, 44, "Hello Hello   Hello", 5), std::vector<std::string>({"Hello Hello", "Hello"}));
    // A word wider than the box is broken after the last character that fits,
    // and the first character is drawn even when it alone is too wide.
    ASSERT_EQ(lbl_text_width("Hell", 10), 15);
    EXPECT_EQ(wrapped_lines(10, 15, "Hello", 5), std::vector<std::string>({"Hell", "o"}));
    EXPECT_EQ(wrapped_lines(10, 14, "Hello", 5), std::vector<std::string>({"Hel", "lo"}));
    EXPECT_EQ(wrapped_lines(10, 1, "WM", 5), std::vector<std::string>({"W", "M"}));
    // Nothing to do.
    EXPECT_TRUE(wrapped_lines(10, 100, "", 3, &n).empty());
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(wrapped_lines(10, 100, "Hello", 0, &n).empty());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(lbl_text_draw_wrapped_to(record_sink, nullptr, 0, 0, 10, 100, nullptr, false, 3), 0);
    // Line feeds don't start lines; they just take no room.
    EXPECT_EQ(wrapped_lines(10, 100, "Hello\nHello", 3), std::vector<std::string>({"HelloHello"}));
}

TEST(FontWrap, LongLinesStopAt255Bytes) {
    std::string text(600, 'i');
    int32_t n = 0;
    std::vector<std::string> lines = wrapped_lines(10, 1000000, text.c_str(), 5, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1].size(), 255u);
    EXPECT_EQ(lines[2].size(), 90u);
    // A 2-byte character never splits over the limit.
    std::string accents;
    for (int i = 0; i < 200; i++) accents += "\xC3\xA9";
    lines = wrapped_lines(10, 1000000, accents.c_str(), 5, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(lines[0].size(), 254u);
    EXPECT_EQ(lines[1].size(), 146u);
}

TEST(FontWrap, DrawsOnBitmap) {
    OwnedCanvas c(100, 40);
    EXPECT_EQ(lbl_text_draw_wrapped(&c.c, 0, 9, 10, 40, "Hello Hello Hello", false, 2), 2);
    OwnedCanvas want(100, 40);
    lbl_text_draw(&want.c, 0, 9, 10, "Hello", false);
    lbl_text_draw(&want.c, 0, 20, 10, "Hello", false);
    EXPECT_EQ(bytes(c.c.bitmap), bytes(want.c.bitmap));
}

TEST(FontUtf, EightToSixteen) {
    uint16_t out[8];
    EXPECT_EQ(lbl_utf8_to_utf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", out, 8), 5);
    const uint16_t want[] = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
    for (int i = 0; i < 6; i++) EXPECT_EQ(out[i], want[i]);
    EXPECT_EQ(lbl_utf8_to_utf16("abc", out, 4), 3);
    EXPECT_EQ(lbl_utf8_to_utf16("abc", out, 3), -1);  // no room for the 0
    EXPECT_EQ(lbl_utf8_to_utf16("\xF0\x9F\x98\x80", out, 2), -1);
    EXPECT_EQ(lbl_utf8_to_utf16("", out, 1), 0);
    EXPECT_EQ(out[0], 0);
    for (const char *bad : {"\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "a\xE2\x82", "\x80"})
        EXPECT_EQ(lbl_utf8_to_utf16(bad, out, 8), -1) << bad;
    EXPECT_EQ(lbl_utf8_to_utf16(nullptr, out, 8), -1);
    EXPECT_EQ(lbl_utf8_to_utf16("a", nullptr, 8), -1);
    EXPECT_EQ(lbl_utf8_to_utf16("a", out, 0), -1);
}

TEST(FontUtf, SixteenToEight) {
    char out[16];
    const uint16_t text[] = {0x41, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0x7FF, 0x800, 0};
    EXPECT_EQ(lbl_utf16_to_utf8(text, out, 16), 15);
    EXPECT_EQ(std::string(out), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xDF\xBF\xE0\xA0\x80");
    EXPECT_EQ(lbl_utf16_to_utf8(text, out, 15), -1);
    const uint16_t lone_high[] = {0x41, 0xD800, 0x41, 0};
    const uint16_t high_at_end[] = {0xDBFF, 0};
    const uint16_t lone_low[] = {0xDC00, 0};
    EXPECT_EQ(lbl_utf16_to_utf8(lone_high, out, 16), -1);
    EXPECT_EQ(lbl_utf16_to_utf8(high_at_end, out, 16), -1);
    EXPECT_EQ(lbl_utf16_to_utf8(lone_low, out, 16), -1);
    EXPECT_EQ(lbl_utf16_to_utf8(nullptr, out, 16), -1);
    EXPECT_EQ(lbl_utf16_to_utf8(text, out, 0), -1);
    // Round trip of every scalar value through both conversions.
    for (uint32_t cp = 1; cp < 0x110000; cp += (cp < 0x3000 ? 1 : 97)) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        uint16_t u[3] = {0, 0, 0};
        if (cp > 0xFFFF) {
            u[0] = (uint16_t)(0xD800 + ((cp - 0x10000) >> 10));
            u[1] = (uint16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            u[0] = (uint16_t)cp;
        }
        char b[8];
        uint16_t back[4];
        int32_t n = lbl_utf16_to_utf8(u, b, 8);
        ASSERT_EQ(n, cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4) << cp;
        ASSERT_EQ(lbl_utf8_to_utf16(b, back, 4), cp > 0xFFFF ? 2 : 1) << cp;
        ASSERT_EQ(back[0], u[0]);
        ASSERT_EQ(back[1], u[1]);
    }
}

// Every glyph is drawn from rows pre-shifted for its bit offset; the dots
// must be those of the glyph table, ORed over what the bitmap held, cut to
// the clip rectangle and the bitmap, at every offset, near both edges, and
// with the bitmap's spare bits past its width left alone.
TEST(FontDraw, PreShiftedGlyphsMatchTheirTableDots) {
    const uint32_t cps[] = {'W', 'g', 0x20AC, '.'};
    for (int row = 0; row < lbl_font_size_count; row++) {
        for (uint32_t cp : cps) {
            const int slot = font_slot(cp);
            const GlyphRecord &g = lbl_glyph_records[row * lbl_font_slot_count + slot];
            const int row_bytes = (g.width + 7) / 8;
            const int32_t w = g.width + 29, h = g.height + 6;  // width not a multiple of 8
            struct Clip {
                int64_t x0, y0, x1, y1;
            } clips[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                         {5, 4, w - 9, h - 1},
                         {13, -2, 14, h},
                         {0, 3, w, 3}};
            const int64_t xs[] = {-g.width + 1, -9, -3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 11, w - g.width - 1, w - g.width, w - 2};
            for (const Clip &c : clips) {
                for (int64_t x : xs) {
                    Bitmap bm{};
                    ASSERT_EQ(lbl_bitmap_init(&bm, w, h), st_ok);
                    uint32_t seed = 2166136261u ^ (uint32_t)(row * 131 + cp + x * 7);
                    const size_t size = (size_t)bm.stride * bm.height;
                    std::vector<uint8_t> before(size);
                    for (size_t i = 0; i < size; i++) {
                        seed = seed * 1664525u + 1013904223u;
                        before[i] = bm.bits[i] = (uint8_t)((seed >> 24) & (seed >> 16));  // sparse ink
                    }
                    const int64_t y = 2;
                    font_or_glyph(&bm, row, slot, x, y, c.x0, c.y0, c.x1, c.y1);
                    std::vector<uint8_t> want = before;
                    for (int i = 0; i < g.height; i++)
                        for (int k = 0; k < g.width; k++) {
                            const int64_t dx = x + k, dy = y + i;
                            if (dx < 0 || dx >= w || dy < 0 || dy >= h || dx < c.x0 || dx >= c.x1 || dy < c.y0 ||
                                dy >= c.y1)
                                continue;
                            if (lbl_glyph_bits[g.offset + i * row_bytes + k / 8] & (0x80 >> (k % 8)))
                                want[(size_t)dy * bm.stride + dx / 8] |= (uint8_t)(0x80 >> (dx % 8));
                        }
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), bm.bits))
                        << "size row " << row << " cp " << cp << " x " << x << " clip " << c.x0 << "," << c.y0;
                    lbl_bitmap_free(&bm);
                }
            }
        }
    }
}

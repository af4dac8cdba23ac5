// The TrueType text path on coverage canvases, and the embedded font.
#include "render/render_internal.h"
#include "render/truetype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "render/font.h"

namespace {

struct Plane {
    int32_t w, h;
    std::vector<uint8_t> px;
    Plane(int32_t w_, int32_t h_) : w(w_), h(h_), px((size_t)w_ * h_, 0) {}
    uint8_t at(int32_t x, int32_t y) const { return px[(size_t)y * w + x]; }
    long sum() const {
        long s = 0;
        for (uint8_t v : px) s += v;
        return s;
    }
    // Ink-weighted mean column.
    double centroid_x() const {
        double num = 0, den = 0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) num += (double)x * at(x, y), den += at(x, y);
        return num / den;
    }
};

void outline(Plane &p, uint32_t cp, float size, float x, float y) {
    lbl_outline_glyph(p.px.data(), p.w, p.h, cp, size, x, y);
}

Plane max_of(const Plane &a, const Plane &b) {
    Plane m = a;
    for (size_t i = 0; i < m.px.size(); i++) m.px[i] = std::max(a.px[i], b.px[i]);
    return m;
}

struct CoverageCanvas {
    Canvas c{};
    CoverageCanvas(int32_t w, int32_t h, float scale) { EXPECT_EQ(canvas_create(&c, w, h, scale), st_ok); }
    ~CoverageCanvas() { std::free(c.coverage); }
    Plane plane() const {
        Plane p(c.coverage_width, c.coverage_height);
        p.px.assign(c.coverage, c.coverage + p.px.size());
        return p;
    }
};

}  // namespace

TEST(TrueType, EmbeddedFont) {
    // The program's font is the committed subset, byte for byte.
    std::ifstream in(std::string(TAGMINT_SOURCE_DIR) + "/assets/Inter-Medium-subset.ttf", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), lbl_font_ttf_size);
    EXPECT_EQ(file, std::string((const char *)lbl_font_ttf, lbl_font_ttf_size));
    std::ifstream licence(std::string(TAGMINT_SOURCE_DIR) + "/assets/Inter-LICENSE.txt");
    std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
    EXPECT_NE(text.find("The Inter Project Authors"), std::string::npos);

    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, lbl_font_ttf, 0));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    EXPECT_EQ(ascent, 1984);
    EXPECT_EQ(descent, -494);
    EXPECT_EQ(gap, 0);
    EXPECT_EQ(std::string((const char *)lbl_font_ttf, 4), std::string("\0\1\0\0", 4));  // sfnt 1.0
    for (uint32_t cp = 0; cp < 0x2100; cp++) {
        if (!lbl_text_has_glyph(cp)) continue;
        EXPECT_EQ(stbtt_FindGlyphIndex(&info, (int)cp) != 0, cp != 0xAD) << cp;
    }
}

TEST(TrueType, TablesComeFromTheseOutlines) {
    // Thresholding the outline at whole pixels gives the built-in glyph dots.
    for (int px : {10, 24, 60}) {
        for (int slot = 0; slot < lbl_font_slot_count; slot++) {
            uint32_t cp = slot < 95 ? 0x20 + slot : slot < 191 ? 0xA0 + slot - 95 : 0;
            if (!cp) continue;
            Plane p(px * 2 + 20, px * 2);
            outline(p, cp, (float)px, 10.0f, (float)px * 1.5f);
            Canvas c{};
            ASSERT_EQ(canvas_create(&c, p.w, p.h, 0.0f), st_ok);
            lbl_text_dots_sink(&c, px, cp, 10, (int32_t)(px * 1.5f), false);
            for (int32_t y = 0; y < p.h; y++)
                for (int32_t x = 0; x < p.w; x++)
                    ASSERT_EQ(p.at(x, y) >= 112, lbl_bitmap_get(&c.bitmap, x, y) == 1)
                        << "U+" << std::hex << cp << std::dec << " at " << px << " px, dot " << x << "," << y;
            lbl_bitmap_free(&c.bitmap);
        }
    }
}

TEST(TrueType, ScaledTextUsesTableAdvances) {
    // Scale 2, 10 px: rasterised at 20 px, the second A 12 pixels after the first.
    CoverageCanvas c(40, 20, 2.0f);
    lbl_text_draw_to(canvas_draw_glyph, &c.c, 1, 12, 10, "AA", false);
    Plane want(80, 40), second(80, 40);
    outline(want, 'A', 20.0f, 2.0f, 24.0f);
    outline(second, 'A', 20.0f, 14.0f, 24.0f);
    EXPECT_EQ(c.plane().px, max_of(want, second).px);
    EXPECT_GT(want.sum(), 0);
}

TEST(TrueType, SubPixelPosition) {
    Plane at3(40, 40), at35(40, 40), at4(40, 40);
    outline(at3, 'H', 24.0f, 3.0f, 30.0f);
    outline(at35, 'H', 24.0f, 3.5f, 30.0f);
    outline(at4, 'H', 24.0f, 4.0f, 30.0f);
    EXPECT_NE(at35.px, at3.px);
    EXPECT_NE(at35.px, at4.px);
    EXPECT_NEAR(at35.centroid_x() - at3.centroid_x(), 0.5, 0.05);
    EXPECT_NEAR(at4.centroid_x() - at3.centroid_x(), 1.0, 0.05);
}

TEST(TrueType, EmptyAndUnsupportedDrawNothing) {
    Plane p(40, 40);
    for (uint32_t cp : {0x20u, 0xA0u, 0xADu, 0x3A9u, 0x2018u, 0x1F600u}) outline(p, cp, 24.0f, 5.0f, 30.0f);
    outline(p, 'A', 0.0f, 5.0f, 30.0f);
    outline(p, 'A', -3.0f, 5.0f, 30.0f);
    outline(p, 'A', NAN, 5.0f, 30.0f);
    outline(p, 'A', 24.0f, NAN, 30.0f);
    outline(p, 'A', 24.0f, 5.0f, 1e30f);
    EXPECT_EQ(p.sum(), 0);
    lbl_outline_glyph(nullptr, 40, 40, 'A', 24.0f, 5.0f, 30.0f);
    lbl_outline_glyph(p.px.data(), 0, 40, 'A', 24.0f, 5.0f, 30.0f);
    canvas_draw_glyph(nullptr, 10, 'A', 0, 0, false);
}

TEST(TrueType, RedrawKeepsPlaneAndEdgesClip) {
    Plane once(40, 40), twice(40, 40);
    outline(once, 0xC5, 30.0f, 4.25f, 32.0f);
    outline(twice, 0xC5, 30.0f, 4.25f, 32.0f);
    outline(twice, 0xC5, 30.0f, 4.25f, 32.0f);
    EXPECT_EQ(once.px, twice.px);

    // Cut at all four edges: what remains equals the matching part of a whole one.
    Plane whole(60, 60);
    outline(whole, 'W', 40.0f, 10.0f, 45.0f);
    for (auto [dx, dy] : {std::pair{-20, 0}, {20, 0}, {0, -25}, {0, 25}}) {
        Plane part(60, 60);
        outline(part, 'W', 40.0f, 10.0f + (float)dx, 45.0f + (float)dy);
        long inside = 0;
        for (int32_t y = 0; y < 60; y++)
            for (int32_t x = 0; x < 60; x++) {
                int32_t sx = x - dx, sy = y - dy;
                uint8_t want = sx >= 0 && sx < 60 && sy >= 0 && sy < 60 ? whole.at(sx, sy) : 0;
                ASSERT_EQ(part.at(x, y), want) << dx << "," << dy << " at " << x << "," << y;
                inside += part.at(x, y);
            }
        EXPECT_GT(inside, 0);
    }
}

TEST(TrueType, DoubleStrikeOnCoverage) {
    CoverageCanvas c(20, 20, 0.5f);
    canvas_draw_glyph(&c.c, 24, 'l', 5, 30, true);
    Plane first(10, 10), second(10, 10);
    outline(first, 'l', 12.0f, 2.5f, 15.0f);
    outline(second, 'l', 12.0f, 3.0f, 15.0f);  // half a pixel to the right
    EXPECT_EQ(c.plane().px, max_of(first, second).px);
    EXPECT_NE(first.px, second.px);
}

TEST(TrueType, OneBitCanvasGetsTableGlyph) {
    Canvas a{}, b{};
    ASSERT_EQ(canvas_create(&a, 30, 30, 0.0f), st_ok);
    ASSERT_EQ(canvas_create(&b, 30, 30, 0.0f), st_ok);
    canvas_draw_glyph(&a, 20, 0x20AC, 3, 20, true);
    lbl_text_dots_sink(&b, 20, 0x20AC, 3, 20, true);
    EXPECT_EQ(0, std::memcmp(a.bitmap.bits, b.bitmap.bits, (size_t)a.bitmap.height * a.bitmap.stride));
    EXPECT_GT(lbl_bitmap_ink(&a.bitmap), 0);
    lbl_bitmap_free(&a.bitmap);
    lbl_bitmap_free(&b.bitmap);
}

TEST(TrueType, FailedFontSetupIsRetried) {
    static const uint8_t not_a_font[64] = {};
    outline_font_substitute(not_a_font);
    Plane p(40, 40);
    outline(p, 'A', 24.0f, 5.0f, 30.0f);
    outline(p, 'B', 24.0f, 5.0f, 30.0f);
    EXPECT_EQ(p.sum(), 0);
    outline_font_substitute(nullptr);  // the embedded font again, parsed on the next glyph
    outline(p, 'A', 24.0f, 5.0f, 30.0f);
    EXPECT_GT(p.sum(), 0);
}

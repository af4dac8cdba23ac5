#include "render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "render/font.h"
#include "render/template.h"
#include "support/messages.h"
#include "template_fixture.h"

namespace {

// Ink bounding box of a bitmap region; empty when x1 < x0.
struct Ink {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};

Ink ink_box(const Bitmap &bm, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = INT32_MAX,
            int32_t y1 = INT32_MAX) {
    Ink b;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, bm.height); y++)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, bm.width); x++)
            if (lbl_bitmap_get(&bm, x, y)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// A label with one object; the caller adjusts the object.
struct OneObject {
    Template t;
    TemplateObject *o;
    OneObject(int32_t kind, float w = 50.8f, float h = 25.4f, int32_t dpi = 203) {
        lbl_template_init(&t, "test", dpi, w, h);
        o = lbl_template_add(&t, kind);
    }
};

std::string explain(const Template &t, const Table *table, int32_t row, Status st) {
    char buf[320];
    EXPECT_EQ(lbl_render_explain(&t, table, row, st, buf, sizeof buf), st);
    return buf;
}

struct Rendered {
    Bitmap bm{};
    Status st;
    Rendered(const Template &t, const Table *table, int32_t row) { st = lbl_render_row(&t, table, row, &bm); }
    ~Rendered() { lbl_bitmap_free(&bm); }
};

TEST(RenderRow, NoObjectsGivesBlankLabelOfTheLabelSize) {
    Template t;
    lbl_template_init(&t, "2 x 1", 203, 50.8f, 25.4f);
    Rendered r(t, nullptr, 0);
    ASSERT_EQ(r.st, st_ok);
    EXPECT_EQ(r.bm.width, 406);
    EXPECT_EQ(r.bm.height, 203);
    EXPECT_EQ(lbl_bitmap_ink(&r.bm), 0);
}

TEST(RenderRow, NullArgumentsAndFailuresLeaveTheRecordUntouched) {
    Template t;
    lbl_template_init(&t, "x", 203, 50.8f, 25.4f);
    Bitmap bm{};
    EXPECT_EQ(lbl_render_row(nullptr, nullptr, 0, &bm), st_invalid);
    EXPECT_EQ(lbl_render_row(&t, nullptr, 0, nullptr), st_invalid);
    EXPECT_EQ(lbl_render_blank(nullptr, &bm), st_invalid);

    uint8_t sentinel = 0;
    const Bitmap marked{7, 8, 9, &sentinel};
    // Label larger than the bitmap limits: 32769 dots wide.
    lbl_template_init(&t, "huge", 254, 3276.9f, 10.0f);
    bm = marked;
    EXPECT_EQ(lbl_render_row(&t, nullptr, 0, &bm), st_range);
    EXPECT_EQ(std::memcmp(&bm, &marked, sizeof bm), 0);
    EXPECT_EQ(explain(t, nullptr, 0, st_range), lbl_status_str(st_range));
    // A failing object after a drawn one: the label is released, record untouched.
    OneObject one(kind_text);
    std::strcpy(one.o->text, "ok");
    TemplateObject *bar = lbl_template_add(&one.t, kind_barcode);
    bar->column = 2;
    bm = marked;
    EXPECT_EQ(lbl_render_row(&one.t, nullptr, 0, &bm), st_invalid);
    EXPECT_EQ(std::memcmp(&bm, &marked, sizeof bm), 0);
}

TEST(RenderRow, EmptyCellsAndRowsPastTheEnd) {
    TestTable table({"Name", "Barcode"}, {{"", "12345678"}, {"Tea", ""}});
    Template t;
    lbl_template_init(&t, "x", 203, 50.8f, 25.4f);
    TemplateObject *name = lbl_template_add(&t, kind_text);
    name->column = 0;
    {
        Rendered r(t, table.get(), 0);  // empty name: nothing drawn, no error
        ASSERT_EQ(r.st, st_ok);
        EXPECT_EQ(lbl_bitmap_ink(&r.bm), 0);
    }
    TemplateObject *bar = lbl_template_add(&t, kind_barcode);
    bar->column = 1;
    bar->size_mm = 10;
    {
        Rendered r(t, table.get(), 0);
        EXPECT_EQ(r.st, st_ok);
    }
    char want[200];
    barcode_message(sym_code128, "", want, sizeof want);
    ASSERT_NE(want[0], '\0');
    {
        Rendered r(t, table.get(), 1);  // empty barcode cell
        EXPECT_EQ(r.st, st_invalid);
        EXPECT_EQ(explain(t, table.get(), 1, r.st), want);
    }
    {
        Rendered r(t, table.get(), 5);  // past the end: text reads "", barcode fails
        EXPECT_EQ(r.st, st_invalid);
        EXPECT_EQ(explain(t, table.get(), 5, r.st), want);
    }
    // Only the barcode makes that row fail: without it the row renders blank.
    t.object_count = 1;
    Rendered r(t, table.get(), 5);
    EXPECT_EQ(r.st, st_ok);
    EXPECT_EQ(lbl_bitmap_ink(&r.bm), 0);
}

TEST(RenderRow, UnprintableCharactersAreNamed) {
    // What no installed font draws, the scripts written from right to left
    // (not laid out) and bytes that are not UTF-8 are refused, naming the
    // first such character; Greek and Chinese before them print.
    const struct {
        const char *value;
        const char *sentence;
    } cases[] = {
        {"K\xC3\xA4se \xCE\xA9 \xE5\x90\x8D \xF0\x9F\xA7\x80 x", "no font on this machine has \xF0\x9F\xA7\x80 (U+1F9C0)"},
        {"a\x01", "no font on this machine has \x01 (U+0001)"},
        {"Feta \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
         "Hebrew text (\"\xD7\xA9\") is not printed: Tagmint does not lay out right-to-left scripts yet"},
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
         "Arabic text (\"\xD9\x85\") is not printed: Tagmint does not lay out right-to-left scripts yet"},
        {"\xDC\xAB\xDC\xA0\xDC\xA1",
         "text in the right-to-left script Syrc (\"\xDC\xAB\") is not printed: Tagmint does not lay out right-to-left "
         "scripts yet"},
        {"bad \xC3\x28", "the text holds bytes that are not UTF-8 (0xC3)"},
    };
    std::vector<std::vector<std::string>> rows;
    for (const auto &c : cases) rows.push_back({c.value});
    TestTable table({"Name"}, rows);
    OneObject one(kind_text);
    one.o->column = 0;
    for (int row = 0; row < static_cast<int>(std::size(cases)); row++) {
        Rendered r(one.t, table.get(), row);
        EXPECT_EQ(r.st, st_glyph) << row;
        EXPECT_EQ(explain(one.t, table.get(), row, st_glyph), cases[row].sentence) << row;
    }
    // A short buffer gets a cut, terminated sentence; size 0 and null get nothing.
    char small[8] = "zzzzzzz";
    lbl_render_explain(&one.t, table.get(), 0, st_glyph, small, 0);
    EXPECT_STREQ(small, "zzzzzzz");
    lbl_render_explain(&one.t, table.get(), 0, st_glyph, small, 5);
    EXPECT_STREQ(small, "no f");
    EXPECT_EQ(lbl_render_explain(&one.t, table.get(), 0, st_glyph, nullptr, 10), st_glyph);
}

TEST(RenderRow, LongTextWrapsToTheLineLimitOrIsClipped) {
    const char *value = "Organic roasted hazelnuts with sea salt and honey";
    OneObject one(kind_text);
    std::strcpy(one.o->text, value);
    one.o->width_mm = 25.0f;  // 200 dots
    const int32_t px = lbl_font_px_snap(203 * 3.0f / 25.4f);
    const int32_t lh = lbl_text_height(px);
    ASSERT_GT(lbl_text_width(value, px), 2 * 200);

    one.o->max_lines = 2;
    Rendered two(one.t, nullptr, 0);
    ASSERT_EQ(two.st, st_ok);
    Ink b2 = ink_box(two.bm);
    EXPECT_GE(b2.y1, lh);        // a second line
    EXPECT_LT(b2.y1, 2 * lh);    // but no third
    EXPECT_LE(b2.x1, 199);       // within the box width

    // One line: the words that fit with room for the ellipsis, then "..."
    // (the font has no single-character ellipsis), drawn exactly as that
    // shorter text would be.
    const std::string text = value;
    // The longest run of whole words from `from` that fits `room` dots.
    auto words_fitting = [&](size_t from, const std::string &tail) {
        std::string kept;
        for (size_t end = text.find(' ', from); ; end = text.find(' ', end + 1)) {
            const std::string run = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (lbl_text_width((run + tail).c_str(), px) > 200) break;
            kept = run;
            if (end == std::string::npos) break;
        }
        return kept;
    };
    const std::string kept = words_fitting(0, "...");
    ASSERT_FALSE(kept.empty());
    for (int32_t align : {align_left, align_right}) {
        one.o->align = align;
        one.o->max_lines = 1;
        std::strcpy(one.o->text, value);
        Rendered one_line(one.t, nullptr, 0);
        ASSERT_EQ(one_line.st, st_ok);
        Ink b1 = ink_box(one_line.bm);
        EXPECT_LT(b1.y1, lh);
        EXPECT_LE(b1.x1, 199);
        std::strcpy(one.o->text, (kept + "...").c_str());
        Rendered expected(one.t, nullptr, 0);
        ASSERT_EQ(expected.st, st_ok);
        EXPECT_TRUE(std::equal(one_line.bm.bits, one_line.bm.bits + one_line.bm.stride * one_line.bm.height,
                               expected.bm.bits))
            << "align " << align;
    }
    // Two lines: the second ends in the ellipsis, within the box.
    one.o->align = align_left;
    one.o->max_lines = 2;
    std::strcpy(one.o->text, value);
    Rendered cut(one.t, nullptr, 0);
    ASSERT_EQ(cut.st, st_ok);
    const std::string first = words_fitting(0, "");
    const std::string second = words_fitting(first.size() + 1, "...");
    std::strcpy(one.o->text, (first + " " + second + "...").c_str());
    Rendered expected(one.t, nullptr, 0);
    EXPECT_TRUE(std::equal(cut.bm.bits, cut.bm.bits + cut.bm.stride * cut.bm.height, expected.bm.bits))
        << first << " / " << second << "...";
    EXPECT_LE(ink_box(cut.bm).x1, 199);
}

TEST(RenderRow, TextAlignmentAndTurnedBlocks) {
    OneObject one(kind_text);
    std::strcpy(one.o->text, "Tea");
    one.o->x_mm = 2.54f;  // 20 dots
    one.o->y_mm = 1.27f;  // 10 dots
    one.o->width_mm = 25.4f;  // 203 dots
    one.o->max_lines = 1;
    const int32_t px = lbl_font_px_snap(203 * 3.0f / 25.4f);
    const int32_t tw = lbl_text_width("Tea", px), lh = lbl_text_height(px);
    struct Case {
        int32_t align, rotation;
        int32_t x;  // left of the block's footprint
        bool turned;
    } cases[] = {
        {align_left, 0, 20, false},
        {align_right, 0, 20 + 203 - tw, false},
        {align_center, 0, 20 + (203 - tw) / 2, false},
        {align_center, 90, 20 + (203 - lh) / 2, true},
        {align_right, 270, 20 + 203 - lh, true},
        {align_right, 450, 20 + 203 - lh, true},  // 450 is 90
        {align_right, -90, 20 + 203 - lh, true},  // -90 is 270, as the ZPL encoder turns it
        {align_center, 180, 20 + (203 - tw) / 2, false},
    };
    for (const Case &c : cases) {
        one.o->align = c.align;
        one.o->rotation = c.rotation;
        Rendered r(one.t, nullptr, 0);
        ASSERT_EQ(r.st, st_ok);
        Ink b = ink_box(r.bm);
        const std::string what = "align " + std::to_string(c.align) + " rotation " + std::to_string(c.rotation);
        if (c.turned) {
            // The block is lh wide: its ink lies within [x, x + lh), rows from y.
            EXPECT_GE(b.x0, c.x) << what;
            EXPECT_LT(b.x1, c.x + lh) << what;
            EXPECT_GE(b.y0, 10) << what;
            EXPECT_LT(b.y1, 10 + 203) << what;
        } else {
            EXPECT_GE(b.x0, c.x) << what;
            EXPECT_LE(b.x0, c.x + 3) << what;
            EXPECT_GE(b.y0, 10) << what;
            EXPECT_LT(b.y1, 10 + lh) << what;
        }
    }
}

// A centred or right-aligned text that wraps aligns every line on its own
// (as the ZPL field block does), also its shortened last line; drawn on the
// label directly and turned through a box of its own alike.
TEST(RenderRow, WrappedLinesAlignEachOnItsOwn) {
    OneObject one(kind_text);
    std::strcpy(one.o->text, "Green tea with mint and lemon grass from the hills");
    one.o->x_mm = 2.54f;      // 20 dots
    one.o->y_mm = 1.27f;      // 10 dots
    one.o->width_mm = 25.4f;  // 203 dots
    one.o->max_lines = 2;
    const int32_t px = lbl_font_px_snap(203 * 3.0f / 25.4f), lh = lbl_text_height(px);
    const struct {
        int32_t align, rotation;
    } cases[] = {{align_center, 0}, {align_center, 180}, {align_right, 0}};
    for (const auto &c : cases) {
        one.o->align = c.align;
        one.o->rotation = c.rotation;
        Rendered r(one.t, nullptr, 0);
        ASSERT_EQ(r.st, st_ok);
        const std::string what = "align " + std::to_string(c.align) + " rotation " + std::to_string(c.rotation);
        for (int line = 0; line < 2; ++line) {
            const Ink b = ink_box(r.bm, 0, 10 + line * lh, INT32_MAX, 10 + (line + 1) * lh);
            ASSERT_FALSE(b.empty()) << what << " line " << line;
            // Room left of the line's ink and right of it, inside the box.
            const int32_t left = b.x0 - 20, right = 20 + 203 - 1 - b.x1;
            if (c.align == align_center)
                EXPECT_LE(std::abs(left - right), 4) << what << " line " << line << ": " << left << " | " << right;
            else
                EXPECT_LE(right, 3) << what << " line " << line << ": " << right;
            EXPECT_GT(left, 8) << what << " line " << line;
        }
    }
}

TEST(RenderRow, BarcodeTooLongForTheLabel) {
    OneObject one(kind_barcode, 25.4f, 50.8f);
    std::strcpy(one.o->text, "ABCDEFGHIJKLMNOPQRST");
    one.o->size_mm = 10;
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym_code128, one.o->text, &p), st_ok);
    ASSERT_EQ(p.module_count, 275);
    Rendered r(one.t, nullptr, 0);
    EXPECT_EQ(r.st, st_range);
    EXPECT_EQ(explain(one.t, nullptr, 0, st_range),
              "The Code 128 symbol for this value is 68.8 mm long; the label has room for 25.4 mm.");
    for (uint32_t lang : {1u, 2u}) {
        lbl_lang_set(lang);
        const std::string s = explain(one.t, nullptr, 0, st_range);
        EXPECT_NE(s.find("68,8"), std::string::npos) << s;
        EXPECT_NE(s.find("25,4"), std::string::npos) << s;
        EXPECT_NE(s.find("Code 128"), std::string::npos) << s;
    }
    lbl_lang_set(0);
    // Turned, the room is the label's height (50.8 mm = 406 dots): still too long.
    one.o->rotation = 90;
    EXPECT_EQ(explain(one.t, nullptr, 0, st_range),
              "The Code 128 symbol for this value is 68.8 mm long; the label has room for 50.8 mm.");
    // EAN-13 is named by its catalogue name.
    one.o->symbology = sym_ean13;
    std::strcpy(one.o->text, "4006381333931");
    one.o->module_mm = 0.5f;  // 4 dots x 113 = 452 > 406
    Rendered ean(one.t, nullptr, 0);
    EXPECT_EQ(ean.st, st_range);
    EXPECT_EQ(explain(one.t, nullptr, 0, st_range).substr(0, 16), "The EAN-13 symbo");
}

TEST(RenderRow, TurnedBarcodeMayBeAsLongAsTheLabelHeight) {
    // 1x2 portrait at 203 dpi: 203 x 406 dots. A value whose symbol at 2 dots
    // per module is between 203 and 406 dots fits turned, not unturned.
    OneObject one(kind_barcode, 25.4f, 50.8f);
    std::strcpy(one.o->text, "1234567890123456");  // 8 data symbols in C
    one.o->size_mm = 10;
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym_code128, one.o->text, &p), st_ok);
    ASSERT_GT(p.module_count * 2, 203);
    ASSERT_LE(p.module_count * 2, 406);
    Rendered flat(one.t, nullptr, 0);
    EXPECT_EQ(flat.st, st_range);
    one.o->rotation = 90;
    Rendered turned(one.t, nullptr, 0);
    ASSERT_EQ(turned.st, st_ok);
    Ink b = ink_box(turned.bm);
    EXPECT_GT(b.y1 - b.y0, 190);  // bars run down the label
    // Exactly as long as the label is allowed: 203 modules of 2 dots.
    one.t.height_mm = p.module_count * 2 * 25.4f / 203;
    Rendered exact(one.t, nullptr, 0);
    EXPECT_EQ(exact.st, st_ok);
}

TEST(RenderRow, ModuleAndBarHeightLimits) {
    OneObject one(kind_barcode);
    std::strcpy(one.o->text, "12345678");
    one.o->size_mm = 10;
    one.o->module_mm = 0.1f;  // 0.799 dots -> 1
    {
        Rendered r(one.t, nullptr, 0);
        EXPECT_EQ(r.st, st_ok);
    }
    one.o->module_mm = 0.05f;  // 0 dots
    {
        Rendered r(one.t, nullptr, 0);
        EXPECT_EQ(r.st, st_range);
        EXPECT_EQ(explain(one.t, nullptr, 0, st_range),
                  "a barcode module of 0.05 mm is less than one printer dot at 203 dpi; give --module 0.13 or more");
    }
    one.o->module_mm = 0.25f;
    one.o->size_mm = 1.5f;  // under 2 mm
    {
        Rendered r(one.t, nullptr, 0);
        EXPECT_EQ(r.st, st_range);
        EXPECT_EQ(explain(one.t, nullptr, 0, st_range), lbl_status_str(st_range));
    }
    one.o->size_mm = 2.0f;  // 16 dots: the minimum itself renders
    Rendered r(one.t, nullptr, 0);
    EXPECT_EQ(r.st, st_ok);
}

TEST(RenderRow, Ean13GuardBarsAreLongerAndTextSitsBelow) {
    OneObject one(kind_barcode);
    one.o->symbology = sym_ean13;
    std::strcpy(one.o->text, "400638133393");
    one.o->size_mm = 10;  // 80 dots
    BarcodePattern p;
    ASSERT_EQ(barcode_encode(sym_ean13, one.o->text, &p), st_ok);
    ASSERT_EQ(p.guard_count, 3);
    Rendered r(one.t, nullptr, 0);
    ASSERT_EQ(r.st, st_ok);
    const int32_t md = 2, bh = 80, ext = 3 * md;
    for (int32_t j = 0; j < p.module_count; j++) {
        bool guard = false;
        for (int g = 0; g < 3; g++) guard |= j >= p.guards[g].first && j < p.guards[g].end;
        const int32_t x = j * md;
        EXPECT_EQ(lbl_bitmap_get(&r.bm, x, 0), p.modules[j]) << j;
        EXPECT_EQ(lbl_bitmap_get(&r.bm, x + 1, bh - 1), p.modules[j]) << j;
        // Below the bars only guard bars continue, for exactly ext rows.
        if (guard) {
            EXPECT_EQ(lbl_bitmap_get(&r.bm, x, bh + ext - 1), p.modules[j]) << j;
            EXPECT_EQ(lbl_bitmap_get(&r.bm, x, bh + ext), 0) << j;
        } else if (p.modules[j]) {
            EXPECT_EQ(lbl_bitmap_get(&r.bm, x, bh), 0) << j;
        }
    }
    // Human-readable digits under the symbol: t = 24, a 24 px font.
    Ink text = ink_box(r.bm, 0, bh + ext, INT32_MAX, INT32_MAX);
    ASSERT_FALSE(text.empty());
    EXPECT_LT(text.y1, bh + ext + 24);
    // Without the text nothing lies below the guards.
    one.o->human_readable = 0;
    Rendered plain(one.t, nullptr, 0);
    EXPECT_TRUE(ink_box(plain.bm, 0, bh + ext).empty());
}

TEST(RenderRow, BarcodeCentredInItsBoxAndRulesDrawn) {
    OneObject one(kind_barcode);
    std::strcpy(one.o->text, "1234");
    one.o->size_mm = 5;  // 40 dots
    one.o->human_readable = 0;
    one.o->align = align_center;
    one.o->height_mm = 12.7f;
    BarcodePattern p;
    barcode_encode(sym_code128, "1234", &p);
    const int32_t bw = p.module_count * 2;
    Rendered r(one.t, nullptr, 0);
    ASSERT_EQ(r.st, st_ok);
    Ink b = ink_box(r.bm);
    EXPECT_EQ(b.x0, (406 - bw) / 2 + p.quiet_left * 2);
    const int32_t by = lbl_mm_dots(12.7f, 203);  // 101.5 exactly, 101 in single precision
    EXPECT_EQ(b.y0, (by - 40) / 2);
    EXPECT_EQ(b.y1, (by - 40) / 2 + 39);

    OneObject rule(kind_rule);
    rule.o->x_mm = 2.54f;
    rule.o->y_mm = 2.54f;
    rule.o->size_mm = 0;     // 0.2 mm -> 2 dots
    rule.o->width_mm = 0;    // label width
    rule.o->rotation = 90;   // never turned
    Rendered rr(rule.t, nullptr, 0);
    ASSERT_EQ(rr.st, st_ok);
    Ink rb = ink_box(rr.bm);
    EXPECT_EQ(rb.x0, 20);
    EXPECT_EQ(rb.x1, 405);
    EXPECT_EQ(rb.y0, 20);
    EXPECT_EQ(rb.y1, 21);
    rule.o->size_mm = 0.01f;  // rounds to 0 dots, drawn as 1
    Rendered thin(rule.t, nullptr, 0);
    EXPECT_EQ(ink_box(thin.bm).y1, 20);
}

TEST(RenderRow, LayoutsRenderEveryRowOfAFixtureOnEverySize) {
    TestTable table({"Name", "Price", "EAN"},
                    {{"Hazelnut spread with cocoa, 400 g jar", "4.99", "4006381333931"}, {"Tea", "0.50", "0036000291452"}});
    for (int s = 0; s < lbl_sizes_count(); s++) {
        const LabelSize *size = lbl_size_at(s);
        // The price tags and address labels; fit_test sweeps every size.
        if (size->kind != size_kind_tag) continue;
        for (int32_t dpi : {203, 300}) {
            for (int l = 0; l < lbl_layouts_count(); l++) {
                Template t;
                lbl_template_init(&t, size->description, dpi, size->width_mm, size->height_mm);
                ASSERT_EQ(lbl_template_apply(&t, lbl_layout_id_at(l), table.get()), 0);
                for (int32_t row = 0; row < 2; row++) {
                    Rendered r(t, table.get(), row);
                    // The EAN-13 symbol does not fit the jewelry tail; everything else renders.
                    if (r.st != st_ok) {
                        EXPECT_EQ(r.st, st_range) << size->id << " " << lbl_layout_id_at(l);
                        EXPECT_NE(explain(t, table.get(), row, r.st).find("symbol for this value"), std::string::npos) << explain(t, table.get(), row, r.st) << size->id << lbl_layout_id_at(l) << dpi;
                        continue;
                    }
                    EXPECT_EQ(r.bm.width, lbl_template_width_dots(&t));
                    EXPECT_EQ(r.bm.height, lbl_template_height_dots(&t));
                    EXPECT_GT(lbl_bitmap_ink(&r.bm), 0);
                }
            }
        }
    }
}

TEST(RenderRow, ConcurrentRendersMatchOneAtATime) {
    TestTable table({"Name", "Price", "Barcode"}, {{"Oat milk", "1.99", "OAT-001"}, {"Rye bread", "3.20", "RYE-77"}});
    const LabelSize *size = lbl_size_find("2x1");
    Template t;
    lbl_template_init(&t, size->description, 300, size->width_mm, size->height_mm);
    ASSERT_EQ(lbl_template_apply(&t, "price-barcode", table.get()), 0);
    Rendered want0(t, table.get(), 0), want1(t, table.get(), 1);
    ASSERT_EQ(want0.st, st_ok);
    ASSERT_EQ(want1.st, st_ok);
    const size_t n = (size_t)want0.bm.height * want0.bm.stride;
    bool same[2] = {true, true};
    auto work = [&](int row, const Bitmap &want) {
        for (int i = 0; i < 30; i++) {
            Rendered r(t, table.get(), row);
            same[row] = same[row] && r.st == st_ok && std::memcmp(r.bm.bits, want.bits, n) == 0;
        }
    };
    std::thread a(work, 0, std::cref(want0.bm)), b(work, 1, std::cref(want1.bm));
    a.join();
    b.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

TEST(RenderPreview, GreyImageOfTheRequestedWidth) {
    TestTable table({"Name", "Price", "Barcode"}, {{"Oat milk", "1.99", "OAT-001"}});
    const LabelSize *size = lbl_size_find("2x1");
    Template t;
    lbl_template_init(&t, size->description, 203, size->width_mm, size->height_mm);
    ASSERT_EQ(lbl_template_apply(&t, "price-barcode", table.get()), 0);
    PreviewImage img{};
    EXPECT_EQ(lbl_render_preview(&t, table.get(), 0, 0, &img), st_invalid);
    EXPECT_EQ(lbl_render_preview(nullptr, table.get(), 0, 100, &img), st_invalid);
    EXPECT_EQ(lbl_render_preview(&t, table.get(), 0, 100, nullptr), st_invalid);
    for (int32_t width : {203, 406, 1000}) {
        ASSERT_EQ(lbl_render_preview(&t, table.get(), 0, width, &img), st_ok) << width;
        EXPECT_EQ(img.width, width);
        EXPECT_EQ(img.height, (width + 1) / 2);
        int counts[3] = {0, 0, 0};  // ink, grey, paper
        for (int32_t i = 0; i < img.width * img.height; i++)
            counts[img.pixels[i] == 0 ? 0 : img.pixels[i] == 255 ? 2 : 1]++;
        EXPECT_GT(counts[0], 0) << width;
        EXPECT_GT(counts[1], 0) << width;  // anti-aliased text edges
        EXPECT_GT(counts[2], counts[0]) << width;
        // The corner is paper.
        EXPECT_EQ(img.pixels[0], 255);
        lbl_preview_free(&img);
        EXPECT_EQ(img.pixels, nullptr);
        EXPECT_EQ(img.width, 0);
    }
    lbl_preview_free(nullptr);
    // Failures leave a cleared record: a character no font has, a plane over 16384 pixels.
    TestTable unprintable({"Name", "Price", "Barcode"}, {{"\xF0\x9F\xA7\x80", "1", "A"}});
    img.width = 5;
    EXPECT_EQ(lbl_render_preview(&t, unprintable.get(), 0, 400, &img), st_glyph);
    EXPECT_EQ(img.pixels, nullptr);
    EXPECT_EQ(img.width, 0);
    EXPECT_EQ(lbl_render_preview(&t, table.get(), 0, 20000, &img), st_range);
    // A label 0 dots wide.
    Template none;
    lbl_template_init(&none, "none", 203, 0.0f, 25.4f);
    EXPECT_EQ(lbl_render_preview(&none, table.get(), 0, 100, &img), st_invalid);
}

TEST(RenderPreview, MatchesTheBitmapRenderAtOnePixelPerDot) {
    // Bars are whole rectangles at scale 1: the preview's black bar pixels
    // are exactly the bitmap's inked bar dots.
    OneObject one(kind_barcode);
    std::strcpy(one.o->text, "TAGMINT-42");
    one.o->size_mm = 8;
    one.o->human_readable = 0;
    Rendered r(one.t, nullptr, 0);
    ASSERT_EQ(r.st, st_ok);
    PreviewImage img{};
    ASSERT_EQ(lbl_render_preview(&one.t, nullptr, 0, r.bm.width, &img), st_ok);
    ASSERT_EQ(img.height, r.bm.height);
    int32_t differ = 0;
    for (int32_t y = 0; y < img.height; y++)
        for (int32_t x = 0; x < img.width; x++)
            differ += (img.pixels[y * img.width + x] == 0) != (lbl_bitmap_get(&r.bm, x, y) == 1);
    EXPECT_EQ(differ, 0);
    lbl_preview_free(&img);
}

}  // namespace

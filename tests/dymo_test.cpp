// DYMO LabelWriter raster encoder: header, label length, skips, dot tabs,
// line widths, raw and run-length lines, copies, refusals, and a parse of
// whole jobs back into the renderer's bitmaps, read by zbarimg.
#include "printer/dymo.h"

#include <gtest/gtest.h>

#include "job_parse.h"
#include "template_fixture.h"

namespace {

const std::string header = std::string(156, '\x1b') + std::string("\x1b\x51\x00\x00\x1b\x42\x00\x1b\x68\x1b\x65", 11);

// A 300 dpi label, w_mm wide and h_mm high, with one rule per entry of
// (x dots, y dots, width dots, rows) each given in dots.
struct Box {
    int32_t x, y, w, h;
};
Template boxes(float w_mm, float h_mm, std::initializer_list<Box> list) {
    Template t;
    lbl_template_init(&t, "test", 300, w_mm, h_mm);
    for (const Box &b : list) {
        TemplateObject *r = lbl_template_add(&t, kind_rule);
        // Dots back to millimetres so that lroundf(mm * 300 / 25.4) lands on
        // the dot.
        r->x_mm = static_cast<float>(b.x) * 25.4f / 300.0f;
        r->y_mm = static_cast<float>(b.y) * 25.4f / 300.0f;
        r->width_mm = static_cast<float>(b.w) * 25.4f / 300.0f;
        r->size_mm = static_cast<float>(b.h) * 25.4f / 300.0f;
    }
    return t;
}

std::string dymo(const Template &t, Table *table, const JobOptions *opts = nullptr, Status *st = nullptr) {
    ByteBuffer b{};
    const Status s = lbl_dymo_lw_write(&t, table, 0, table->rows, opts, &b);
    if (st) *st = s;
    std::string out = s == st_ok ? job_string(b) : "";
    lbl_buf_free(&b);
    return out;
}

std::string esc(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TEST(Dymo, LabelLengthSkipsDotTabsAndLineForms) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    // 80 dots (byte 10) in rows 5..6, then two bytes (16..31) in row 7.
    Template t = boxes(50.8f, 25.4f, {{80, 5, 8, 2}, {16, 7, 16, 1}});
    const std::string job = dymo(t, tbl.get());
    EXPECT_EQ(job, header + esc({0x1B, 0x4C, 0x01, 0x2C}) +      // 300 dots long
                       esc({0x1B, 0x66, 0x01, 5}) +             // five blank rows
                       esc({0x1B, 0x42, 10, 0x1B, 0x44, 1, 0x16, 0xFF}) +  // 0x87 is not shorter
                       esc({0x1B, 0x42, 10, 0x16, 0xFF}) +      // same width: no ESC D
                       esc({0x1B, 0x42, 2, 0x1B, 0x44, 2, 0x17, 0x8F}) +  // one run of 16 ink bits
                       esc({0x1B, 0x45}));                      // trailing blank rows never sent

    // 300 blank rows before the ink: 255 then 45.
    Template low = boxes(50.8f, 30.0f, {{0, 300, 8, 1}});
    EXPECT_EQ(dymo(low, tbl.get()), header + esc({0x1B, 0x4C, 0x01, 0x62}) + esc({0x1B, 0x66, 0x01, 255}) +
                                        esc({0x1B, 0x66, 0x01, 45}) + esc({0x1B, 0x42, 0, 0x1B, 0x44, 1, 0x16, 0xFF}) +
                                        esc({0x1B, 0x45}));
}

// Runs are found a 64-bit word at a time: runs that start or end on either
// side of a word edge, runs longer than 128 dots (sent in pieces), and the
// line forms on both sides of "shorter than the line".
TEST(Dymo, RunsAcrossWordEdgesAndLongRuns) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    // Row 0: ink 16..33, so three bytes from byte 2 as two runs (18 ink, 6
    // blank): 0x17 with two bytes. Row 1: bytes 2 and 4 inked, three runs in
    // three bytes: raw.
    Template forms = boxes(50.8f, 25.4f, {{16, 0, 18, 1}, {16, 1, 8, 1}, {32, 1, 8, 1}});
    EXPECT_EQ(dymo(forms, tbl.get()),
              header + esc({0x1B, 0x4C, 0x01, 0x2C}) + esc({0x1B, 0x42, 2, 0x1B, 0x44, 3, 0x17, 0x91, 0x05}) +
                  esc({0x1B, 0x42, 2, 0x16, 0xFF, 0x00, 0xFF}) + esc({0x1B, 0x45}));

    // Ink 0..299 (128 + 128 + 44), then runs around the word edges at dots
    // 320, 384 and 448 (bit 0, 64 and 128 of the span from byte 40 on).
    Template wide = boxes(50.8f, 25.4f,
                          {{0, 0, 300, 1}, {319, 0, 2, 1}, {383, 0, 1, 1}, {384, 0, 63, 1}, {448, 0, 5, 1},
                           {0, 2, 600, 1}, {63, 3, 1, 1}, {64, 4, 1, 1}, {127, 5, 2, 1}});
    const std::string job = dymo(wide, tbl.get());
    EXPECT_NE(job.find(esc({0x1B, 0x42, 0, 0x1B, 0x44, 57, 0x17, 0xFF, 0xFF, 0xAB})), std::string::npos);
    std::vector<Picture> pictures;
    ASSERT_TRUE(parse_dymo(job, 600, 300, &pictures));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures[0] == rendered(wide, tbl.get(), {0})[0]);
}

TEST(Dymo, LengthRounding) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    std::vector<Picture> pictures;
    std::vector<int> lengths;
    Template t = boxes(50.8f, 28.6f, {{0, 0, 8, 1}});
    ASSERT_TRUE(parse_dymo(dymo(t, tbl.get()), 600, 338, &pictures, &lengths));
    EXPECT_EQ(lengths, std::vector<int>{338});
}

TEST(Dymo, CopiesRepeatTheWholeLabel) {
    TestTable tbl({"Qty"}, column_rows({"2", "0"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    Template t = boxes(50.8f, 25.4f, {{0, 3, 8, 1}});
    const std::string label = esc({0x1B, 0x4C, 0x01, 0x2C, 0x1B, 0x66, 0x01, 3, 0x1B, 0x42, 0, 0x1B, 0x44, 1, 0x16, 0xFF});
    EXPECT_EQ(dymo(t, tbl.get(), &opts), header + label + esc({0x1B, 0x47}) + label + esc({0x1B, 0x45}));
    TestTable zeros({"Qty"}, column_rows({"0"}));
    EXPECT_EQ(dymo(t, zeros.get(), &opts), header);
}

TEST(Dymo, Refusals) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    Status st = st_ok;
    Template t203 = boxes(50.8f, 25.4f, {{0, 0, 8, 1}});
    t203.dpi = 203;
    ByteBuffer b{};
    EXPECT_EQ(lbl_dymo_lw_write(&t203, tbl.get(), 0, 1, nullptr, &b), st_range);
    EXPECT_EQ(b.length, 0u);  // refused before anything is written
    Template t = boxes(50.8f, 25.4f, {{0, 0, 8, 1}});
    EXPECT_EQ(lbl_dymo_lw_write(&t, tbl.get(), -1, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_dymo_lw_write(&t, tbl.get(), 0, -1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_dymo_lw_write(nullptr, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_dymo_lw_write(&t, nullptr, 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_dymo_lw_write(&t, tbl.get(), 0, 1, nullptr, nullptr), st_invalid);
    JobOptions opts{};
    opts.dymo_line_bytes = 157;
    dymo(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_range);
    Template tall = boxes(50.8f, 5600.0f, {{0, 0, 8, 1}});  // 66142 dots
    dymo(tall, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    Template flat = boxes(50.8f, 0.04f, {});
    dymo(flat, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    // Ink in byte 84 of a 96-byte row with the 84-byte default.
    Template wide = boxes(96.0f * 8.0f * 25.4f / 300.0f, 25.4f, {{84 * 8, 0, 8, 1}});
    dymo(wide, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    opts = JobOptions{};
    opts.dymo_line_bytes = 85;
    EXPECT_NE(dymo(wide, tbl.get(), &opts, &st), "");
    opts = JobOptions{};
    opts.copies = 501;
    dymo(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_invalid);
}

TEST(Dymo, RoundTripThroughTheRenderer) {
    TestTable tbl({"Name", "Price", "Barcode", "Qty"}, {{"Green tea, 20 bags", "3.49", "4006381333931", "2"},
                                                         {"Espresso beans 250 g", "7.90", "ABC-123", "1"},
                                                         {"Olive oil", "9.99", "5901234123457", "0"},
                                                         {"M\xC3\xBCsli with berries", "5.15", "8712345678906", "1"}});
    for (const char *layout : {"price-barcode", "price", "barcode", "name"}) {
        Template t;
        lbl_template_init(&t, "2x1", 300, 50.8f, 25.4f);
        ASSERT_EQ(lbl_template_apply(&t, layout, tbl.get()), 0);
        JobOptions opts{};
        opts.quantity_column = "Qty";
        const std::string job = dymo(t, tbl.get(), &opts);
        std::vector<Picture> pictures;
        ASSERT_TRUE(parse_dymo(job, lbl_template_width_dots(&t), lbl_template_height_dots(&t), &pictures)) << layout;
        const std::vector<Picture> expected = rendered(t, tbl.get(), {0, 1, 3}, {2, 1, 1});
        ASSERT_EQ(pictures.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(pictures[i] == expected[i]) << layout << " " << i;
        if (std::string(layout) == "price-barcode") {
            EXPECT_EQ(zbar_read(pictures[0], "dymo0"), "4006381333931");
            EXPECT_EQ(zbar_read(pictures[2], "dymo1"), "ABC-123");
        }
    }
}

}  // namespace

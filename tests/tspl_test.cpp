// TSPL encoder: the set-up lines, inverted bitmap rows, PRINT counts, and a
// parse of whole jobs back into the row renderer's bitmaps, read by zbarimg.
#include "printer/tspl.h"

#include <gtest/gtest.h>

#include "job_parse.h"
#include "template_fixture.h"

namespace {

// A label with one rule across the top, so every picture has some ink.
Template ruled(float w_mm, float h_mm, float gap_mm, int32_t dpi = 203) {
    Template t;
    lbl_template_init(&t, "test", dpi, w_mm, h_mm);
    t.gap_mm = gap_mm;
    TemplateObject *r = lbl_template_add(&t, kind_rule);
    r->size_mm = 0.5f;
    return t;
}

std::string tspl(const Template &t, Table *table, const JobOptions *opts = nullptr, Status *st = nullptr) {
    ByteBuffer b{};
    const Status s = lbl_tspl_write(&t, table, 0, table->rows, opts, &b);
    if (st) *st = s;
    std::string out = s == st_ok ? job_string(b) : "";
    lbl_buf_free(&b);
    return out;
}

TEST(Tspl, SetUpLinesBitmapCommandAndPrintCount) {
    Template t = ruled(50.8f, 25.4f, 3.0f);
    TestTable tbl({"Qty"}, column_rows({"4", "0"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    const std::string job = tspl(t, tbl.get(), &opts);
    const std::string head =
        "SIZE 50.80 mm,25.40 mm\nGAP 3.00 mm,0 mm\nDIRECTION 1\nREFERENCE 0,0\nCLS\nBITMAP 0,0,51,203,0,";
    ASSERT_EQ(job.compare(0, head.size(), head), 0) << job.substr(0, 120);
    // 406 dots in 51 bytes: the 2 spare bits of each row's last byte are sent
    // as 1; the rule's rows are 0 (ink) up to them, blank rows all 0xFF.
    const size_t raster = head.size();
    EXPECT_EQ(static_cast<uint8_t>(job[raster]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(job[raster + 50]), 0x03);
    const size_t blank_row = raster + 51 * 100;
    EXPECT_EQ(job.substr(blank_row, 51), std::string(51, '\xff'));
    // The row of quantity 0 sends nothing.
    EXPECT_EQ(job.size(), head.size() + 51 * 203 + std::string("\r\nPRINT 4,1\n").size());
    EXPECT_EQ(job.substr(job.size() - 13), "\xff\r\nPRINT 4,1\n");

    t.gap_mm = 0.0f;
    EXPECT_EQ(tspl(t, tbl.get(), &opts).find("SIZE 50.80 mm,25.40 mm\nGAP 0,0\nDIRECTION"), 0u);
}

TEST(Tspl, WidthOfWholeBytesIsThePlainInverse) {
    Template t;
    lbl_template_init(&t, "test", 254, 6.4f, 1.0f);  // 64 x 10 dots
    TemplateObject *r = lbl_template_add(&t, kind_rule);
    r->size_mm = 0.1f;  // one dot high
    r->width_mm = 0.1f; // one dot wide: the top-left corner
    TestTable tbl({"Name"}, column_rows({"x"}));
    const std::string job = tspl(t, tbl.get());
    const size_t at = job.find("BITMAP 0,0,8,10,0,") + 18;
    EXPECT_EQ(job.substr(at, 8), "\x7f" + std::string(7, '\xff'));
    EXPECT_EQ(job.substr(at + 8, 72), std::string(72, '\xff'));
    EXPECT_EQ(job.substr(at + 80), "\r\nPRINT 1,1\n");
}

TEST(Tspl, Refusals) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    Status st = st_ok;
    Template narrow = ruled(0.05f, 25.4f, 0.0f);
    tspl(narrow, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    Template t = ruled(50.8f, 25.4f, 0.0f);
    JobOptions opts{};
    opts.copies = 501;
    tspl(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_invalid);
    // Text no font can draw: the renderer's status.
    TemplateObject *o = lbl_template_add(&t, kind_text);
    std::snprintf(o->text, sizeof o->text, "%s", "\xF0\x9F\xA7\x80");
    tspl(t, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_glyph);
    ByteBuffer b{};
    EXPECT_EQ(lbl_tspl_write(nullptr, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_tspl_write(&t, nullptr, 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_tspl_write(&t, tbl.get(), 0, 1, nullptr, nullptr), st_invalid);
}

// Whole price-barcode jobs at both resolutions parse back into exactly the
// renderer's pictures, and their barcodes read.
TEST(Tspl, RoundTripThroughTheRenderer) {
    TestTable tbl({"Name", "Price", "Barcode", "Qty"}, {{"Green tea, 20 bags", "3.49", "4006381333931", "2"},
                                                         {"Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "4.25", "ABC-123", "1"},
                                                         {"Olive oil", "9.99", "5901234123457", "0"},
                                                         {"M\xC3\xBCsli", "5.15", "1234567", "3"}});
    for (int32_t dpi : {203, 300}) {
        Template t;
        lbl_template_init(&t, "2x1", dpi, 50.8f, 25.4f);
        t.gap_mm = 3.0f;
        ASSERT_EQ(lbl_template_apply(&t, "price-barcode", tbl.get()), 0);
        JobOptions opts{};
        opts.quantity_column = "Qty";
        Status st = st_unknown;
        const std::string job = tspl(t, tbl.get(), &opts, &st);
        ASSERT_EQ(st, st_ok);
        std::vector<Picture> pictures;
        std::string setup;
        ASSERT_TRUE(parse_tspl(job, lbl_template_width_dots(&t), &pictures, &setup));
        const std::vector<Picture> expected = rendered(t, tbl.get(), {0, 1, 3}, {2, 1, 3});
        ASSERT_EQ(pictures.size(), expected.size());
        EXPECT_TRUE(pictures == expected) << dpi;
        EXPECT_EQ(zbar_read(pictures[0], "tspl0"), "4006381333931") << dpi;
        EXPECT_EQ(zbar_read(pictures[2], "tspl1"), "ABC-123") << dpi;
        EXPECT_EQ(zbar_read(pictures[3], "tspl3"), "1234567") << dpi;
    }
}

}  // namespace

// Brother QL raster encoder: header, print information, media rules, page
// order, mirroring, and a parse of whole jobs back into the renderer's
// bitmaps, read by zbarimg.
#include "printer/brother_ql.h"

#include <gtest/gtest.h>

#include "job_parse.h"
#include "template_fixture.h"

namespace {

const std::string header("\x1b\x40\x1b\x69\x61\x01\x1b\x69\x61\x01", 10);

// A label of w x h dots at 254 dpi (10 dots per mm) with one ink dot at
// (dot_x, 0).
Template dotted(int32_t w, int32_t h, int32_t dot_x) {
    Template t;
    lbl_template_init(&t, "test", 254, static_cast<float>(w) / 10.0f, static_cast<float>(h) / 10.0f);
    TemplateObject *r = lbl_template_add(&t, kind_rule);
    r->x_mm = static_cast<float>(dot_x) / 10.0f;
    r->size_mm = 0.1f;
    r->width_mm = 0.1f;
    return t;
}

std::string brother(const Template &t, Table *table, const JobOptions *opts = nullptr, Status *st = nullptr) {
    ByteBuffer b{};
    const Status s = lbl_brother_ql_write(&t, table, 0, table->rows, opts, &b);
    if (st) *st = s;
    std::string out = s == st_ok ? job_string(b) : "";
    lbl_buf_free(&b);
    return out;
}

std::vector<BrotherPage> pages(const std::string &job, int32_t width, int line_bytes = 90) {
    std::vector<BrotherPage> out;
    EXPECT_TRUE(parse_brother(job, width, line_bytes, &out));
    return out;
}

TEST(BrotherQl, PagesCopiesAndTrailer) {
    Template t = dotted(696, 20, 0);
    TestTable tbl({"Qty"}, column_rows({"2", "0", "1"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    const std::string job = brother(t, tbl.get(), &opts);
    ASSERT_EQ(job.compare(0, header.size(), header), 0);
    const std::string first_page = std::string("\x1b\x69\x53\x1b\x69\x7a\xce\x0a\x3e\x00\x14\x00\x00\x00\x00\x00"
                                                "\x1b\x69\x4d\x40\x1b\x69\x41\x01\x1b\x69\x4b\x08\x1b\x69\x64\x23\x00",
                                                33);
    EXPECT_EQ(job.substr(10, 33), first_page);
    // Dot x = 0 of a 696-dot picture is bit 695: byte 86, value 0x01.
    const std::string first_line = job.substr(43, 93);
    EXPECT_EQ(first_line.substr(0, 3), std::string("\x67\x00\x5a", 3));
    EXPECT_EQ(first_line.substr(3), std::string(86, '\0') + "\x01" + std::string(3, '\0'));
    const size_t page = 33 + 20 * 93;
    ASSERT_EQ(job.size(), 10 + 3 * page + 2 + 1);
    // Later pages, copies included: a leading 0x0C and page byte 1.
    EXPECT_EQ(job[10 + page], '\x0c');
    EXPECT_EQ(job.substr(11 + page + 6, 10), std::string("\xce\x0a\x3e\x00\x14\x00\x00\x00\x01\x00", 10));
    EXPECT_EQ(job.substr(11 + page + 33, 20 * 93), job.substr(43, 20 * 93));
    EXPECT_EQ(job.back(), '\x1a');
    EXPECT_EQ(job.find('\x1a'), job.size() - 1);

    // No row prints: the header alone.
    TestTable zeros({"Qty"}, column_rows({"0"}));
    EXPECT_EQ(brother(t, zeros.get(), &opts), header);
    ByteBuffer b{};
    ASSERT_EQ(lbl_brother_ql_write(&t, tbl.get(), 0, 0, &opts, &b), st_ok);
    EXPECT_EQ(job_string(b), header);
    lbl_buf_free(&b);
}

TEST(BrotherQl, MediaRules) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    struct Case {
        float height_mm, gap_mm;
        JobOptions opts;
        uint8_t type, width, length;
        int line_bytes;
    } cases[] = {
        {2.0f, 0.0f, {}, 0x0A, 62, 0, 90},
        {90.3f, 3.0f, {}, 0x0B, 62, 90, 90},
        {2.0f, 0.0f, {0, nullptr, 0, 100, 0, 0, 0, 0, nullptr}, 0x0B, 62, 100, 90},
        {2.0f, 0.0f, {0, nullptr, 0, 0, 162, 0, 0, 0, nullptr}, 0x0A, 102, 0, 162},
        {2.0f, 0.0f, {0, nullptr, 0, 0, 100, 0, 0, 0, nullptr}, 0x0A, 62, 0, 100},
        {2.0f, 0.0f, {0, nullptr, 29, 0, 0, 40, 0, 0, nullptr}, 0x0A, 29, 0, 90},
    };
    for (const Case &c : cases) {
        Template t = dotted(100, 20, 0);
        t.height_mm = c.height_mm;
        t.gap_mm = c.gap_mm;
        const std::string job = brother(t, tbl.get(), &c.opts);
        const std::vector<BrotherPage> p = pages(job, 100, c.line_bytes);
        ASSERT_EQ(p.size(), 1u) << c.height_mm;
        EXPECT_EQ(p[0].info[0], 0xCE);
        EXPECT_EQ(p[0].info[1], c.type) << c.height_mm;
        EXPECT_EQ(p[0].info[2], c.width) << c.height_mm;
        EXPECT_EQ(p[0].info[3], c.length) << c.height_mm;
        const int margin = c.opts.brother_margin_dots ? c.opts.brother_margin_dots : 35;
        EXPECT_NE(job.find(std::string("\x1b\x69\x64", 3) + static_cast<char>(margin) + '\0'), std::string::npos);
    }
}

TEST(BrotherQl, Refusals) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    Status st = st_ok;
    JobOptions opts{};
    opts.brother_line_bytes = 163;
    Template t = dotted(720, 10, 0);
    brother(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_range);
    opts = JobOptions{};
    opts.media_width_mm = 256;
    brother(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_range);
    opts = JobOptions{};
    opts.media_length_mm = 256;
    brother(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_range);
    Template long_label = dotted(720, 10, 0);
    long_label.height_mm = 255.6f;
    long_label.gap_mm = 3.0f;
    brother(long_label, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    // 720 dots fit the 90-byte head; 721 do not.
    EXPECT_EQ(pages(brother(t, tbl.get(), nullptr, &st), 720).size(), 1u);
    Template wide = dotted(721, 10, 0);
    brother(wide, tbl.get(), nullptr, &st);
    EXPECT_EQ(st, st_range);
    opts = JobOptions{};
    opts.copies = 501;
    brother(t, tbl.get(), &opts, &st);
    EXPECT_EQ(st, st_invalid);
    ByteBuffer b{};
    EXPECT_EQ(lbl_brother_ql_write(nullptr, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_brother_ql_write(&t, nullptr, 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(lbl_brother_ql_write(&t, tbl.get(), 0, 1, nullptr, nullptr), st_invalid);
}

TEST(BrotherQl, MirroringAtEveryBitOffset) {
    TestTable tbl({"Name"}, column_rows({"x"}));
    for (int32_t w : {8, 13, 600, 696, 701}) {
        for (int32_t x : {0, 1, 5, 7}) {
            Template t = dotted(w, 1, x);
            const std::vector<BrotherPage> p = pages(brother(t, tbl.get()), w);
            ASSERT_EQ(p.size(), 1u);
            EXPECT_TRUE(p[0].picture == rendered(t, tbl.get(), {0})[0]) << w << " " << x;
        }
    }
}

TEST(BrotherQl, RoundTripThroughTheRenderer) {
    TestTable tbl({"Name", "Price", "Barcode", "Qty"}, {{"Green tea, 20 bags", "3.49", "4006381333931", "2"},
                                                         {"Espresso beans 250 g", "7.90", "ABC-123", "1"},
                                                         {"Olive oil", "9.99", "5901234123457", "0"}});
    Template t;
    lbl_template_init(&t, "2x1", 300, 50.8f, 25.4f);
    t.gap_mm = 3.0f;
    ASSERT_EQ(lbl_template_apply(&t, "price-barcode", tbl.get()), 0);
    JobOptions opts{};
    opts.quantity_column = "Qty";
    const std::vector<BrotherPage> p = pages(brother(t, tbl.get(), &opts), lbl_template_width_dots(&t));
    const std::vector<Picture> expected = rendered(t, tbl.get(), {0, 1}, {2, 1});
    ASSERT_EQ(p.size(), expected.size());
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_TRUE(p[i].picture == expected[i]) << i;
        EXPECT_EQ(p[i].info[8], i == 0 ? 0 : 1);
        EXPECT_EQ(p[i].info[3], 25);  // die-cut: lroundf(25.4)
    }
    EXPECT_EQ(zbar_read(p[0].picture, "ql0"), "4006381333931");
    EXPECT_EQ(zbar_read(p[2].picture, "ql1"), "ABC-123");
}

}  // namespace

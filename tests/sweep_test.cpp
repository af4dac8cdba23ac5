// Every built-in size and layout at 203 and 300 dpi, for every protocol, with
// rows built to be hard: prices too wide for their box in several currencies,
// names longer than their lines, every symbology, values at each limit. For
// each row, what `check` decides (the job's set-up and the row's verdict) must
// equal whether the job builds; for each row that passes, the raster jobs read
// back equal the label bitmap, zbarimg reads every barcode from it, and every
// object's own ink (the object drawn alone, measured on the bitmap) stays on
// the label, meets no other object's ink, and leaves the barcodes' quiet
// zones clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "job_parse.h"
#include "label_ink.h"
#include "printer/job.h"
#include "render/bitmap.h"
#include "render/font.h"
#include "render/render.h"
#include "render/render_internal.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

const std::vector<std::string> names = {
    "Tea",
    "Organic whole milk, extra creamy family pack of two litres in a returnable glass bottle",
    "Supercalifragilisticexpialidocious-Extraordinaire",
    "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x93 Spezialit\xC3\xA4t",
    "",
    "Milk 1 L",
};
const std::vector<std::string> prices = {
    "CHF 1249.00", "$1,249.00", "1.249,00 \xE2\x82\xAC", "\xE2\x82\xAC 12.999,95", "9.99", "", "CHF 1'249'999.00",
};
const std::map<Symbology, std::vector<std::string>> codes = {
    {sym_code128, {"A", "12345678", "ABC-123", "Tag~mint_^", "ABCDEFGHIJKLMNOP", "0123456789012345678901234567890"}},
    {sym_ean13, {"400638133393", "4006381333931", "0000000000000", "5901234123457"}},
    {sym_upca, {"03600029145", "036000291452", "012345678905"}},
};
constexpr int row_count = 14;

std::vector<std::vector<std::string>> hard_rows(Symbology sym) {
    const std::vector<std::string> &c = codes.at(sym);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < row_count; ++i)
        rows.push_back({names[i % names.size()], prices[i % prices.size()], c[i % c.size()]});
    return rows;
}

const char *proto_ids[] = {"zpl", "tspl", "brother-ql", "dymo-lw"};

// The labels that a raster job holds, read back; false when it does not parse.
bool read_back(Protocol proto, const std::string &job, int32_t w, int32_t h, std::vector<Picture> *out) {
    if (proto == proto_tspl) return parse_tspl(job, w, out);
    if (proto == proto_dymo_lw) {
        if (!parse_dymo(job, w, h, out)) return false;
        return true;
    }
    std::vector<BrotherPage> pages;
    if (!parse_brother(job, w, 90, &pages)) return false;
    for (BrotherPage &p : pages) out->push_back(p.picture);
    return true;
}

}  // namespace

TEST(Sweep, CheckEqualsJobAndPrintedLabelsKeepTheirPromise) {
    const std::string dir = testing::TempDir() + "sweep_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(run_program("/bin/mkdir", {"-p", dir}).status, 0);
    std::vector<ZbarExpect> zbar;
    int printable = 0, refused = 0, shortened = 0, stepped = 0;

    for (uint32_t si = 0; si < static_cast<uint32_t>(lbl_sizes_count()); ++si) {
        const LabelSize *size = lbl_size_at(si);
        // The stock the hard rows were written for; every other size is
        // swept for fit in fit_test.
        if (size->kind != size_kind_tag) continue;
        for (const char *layout : {"price", "price-barcode", "barcode", "name", "plain"}) {
            const bool has_barcode = std::strstr(layout, "barcode") != nullptr;
            for (Symbology sym : {sym_code128, sym_ean13, sym_upca}) {
                if (!has_barcode && sym != sym_code128) continue;
                TestTable tbl({"Name", "Price", "Barcode"}, hard_rows(sym));
                for (int32_t dpi : {203, 300}) {
                    Template t;
                    lbl_template_init(&t, size->description, dpi, size->width_mm, size->height_mm);
                    t.gap_mm = size->gap_mm;
                    ASSERT_EQ(lbl_template_apply(&t, layout, tbl.get()), 0);
                    for (int i = 0; i < t.object_count; ++i)
                        if (t.objects[i].kind == kind_barcode) t.objects[i].symbology = sym;
                    const int32_t W = lbl_template_width_dots(&t), H = lbl_template_height_dots(&t);
                    const std::string where = std::string(size->id) + " " + layout + " " + std::to_string(dpi) +
                                              " dpi " + lbl_sym_name(sym);

                    for (int p = 0; p < 4; ++p) {
                        Protocol proto;
                        ASSERT_TRUE(lbl_proto_parse(proto_ids[p], &proto));
                        char why[480];
                        const bool setup_ok = lbl_job_setup_verdict(proto, &t, nullptr, why, sizeof why) == st_ok;
                        bool all_ok = setup_ok;
                        std::vector<int> good_rows;
                        for (int32_t row = 0; row < row_count; ++row) {
                            const bool verdict =
                                setup_ok && lbl_job_row_verdict(proto, &t, tbl.get(), row, nullptr, why, sizeof why) == st_ok;
                            uint8_t *data = nullptr;
                            size_t length = 0;
                            const bool built =
                                lbl_write_job_bytes_ex(proto, &t, tbl.get(), row, 1, nullptr, &data, &length) == st_ok;
                            std::free(data);
                            EXPECT_EQ(verdict, built) << where << " " << proto_ids[p] << " row " << row << ": " << why;
                            if (!verdict) {
                                EXPECT_GT(std::strlen(why), 0u);
                                ++refused;
                            } else {
                                good_rows.push_back(row);
                            }
                            all_ok = all_ok && verdict;
                        }
                        uint8_t *data = nullptr;
                        size_t length = 0;
                        const Status whole =
                            lbl_write_job_bytes_ex(proto, &t, tbl.get(), 0, row_count, nullptr, &data, &length);
                        EXPECT_EQ(whole == st_ok, all_ok) << where << " " << proto_ids[p];
                        std::free(data);

                        // The rows that pass, as one raster job, read back as
                        // the label bitmaps.
                        if (proto == proto_zpl || good_rows.empty()) continue;
                        for (int row : good_rows) {
                            ASSERT_EQ(lbl_write_job_bytes_ex(proto, &t, tbl.get(), row, 1, nullptr, &data, &length),
                                      st_ok);
                            std::vector<Picture> back;
                            const std::string one(reinterpret_cast<const char *>(data), length);
                            std::free(data);
                            ASSERT_TRUE(read_back(proto, one, W, H, &back)) << where << " " << proto_ids[p];
                            const std::vector<Picture> expected = rendered(t, tbl.get(), {row});
                            ASSERT_EQ(back.size(), 1u);
                            EXPECT_TRUE(back[0] == expected[0]) << where << " " << proto_ids[p] << " row " << row;
                        }
                    }

                    // The label itself, for every row that renders.
                    for (int32_t row = 0; row < row_count; ++row) {
                        Bitmap label;
                        if (lbl_render_row(&t, tbl.get(), row, &label) != st_ok) continue;
                        ++printable;
                        const std::string at = where + " row " + std::to_string(row);
                        std::vector<Ink> alone(size_t(t.object_count));
                        for (int i = 0; i < t.object_count; ++i)
                            ASSERT_TRUE(render_alone(t, i, tbl.get(), row, &alone[size_t(i)])) << at;
                        for (int i = 0; i < t.object_count; ++i) {
                            const Ink &a = alone[size_t(i)];
                            const Box b = box_of(a);
                            // On the label.
                            EXPECT_TRUE(b.empty() || (b.x1 < W && b.y1 < H)) << at << " object " << i << " ink to ("
                                                                           << b.x1 << "," << b.y1 << ") on " << W << "x"
                                                                           << H;
                            // Not touching another object's ink (one dot apart at least).
                            for (int j = i + 1; j < t.object_count; ++j) {
                                const Ink &c = alone[size_t(j)];
                                bool meet = false;
                                for (int32_t y = std::max(b.y0 - 1, 0); !b.empty() && y <= b.y1 + 1 && !meet; ++y)
                                    for (int32_t x = std::max(b.x0 - 1, 0); x <= b.x1 + 1 && !meet; ++x)
                                        if (c.at(x, y) && (a.at(x, y) || a.at(x - 1, y) || a.at(x + 1, y) ||
                                                           a.at(x, y - 1) || a.at(x, y + 1)))
                                            meet = true;
                                EXPECT_FALSE(meet) << at << " objects " << i << " and " << j << " meet";
                            }
                            const TemplateObject &o = t.objects[i];
                            const char *value = lbl_object_text(&o, tbl.get(), row);
                            if (o.kind == kind_text && o.fit == fit_whole && value[0]) {
                                // The price whole: one line, and every dot of
                                // its glyphs drawn (none cut at its box).
                                Template plain = t;
                                plain.objects[i].bold = 0;
                                Ink glyphs;
                                ASSERT_TRUE(render_alone(plain, i, tbl.get(), row, &glyphs)) << at;
                                TextLayout lay;
                                ASSERT_EQ(lbl_text_layout(&t, &o, value, &lay), st_ok) << at;
                                if (lay.px != lbl_font_px_snap(dpi * o.size_mm / 25.4f)) ++stepped;
                                EXPECT_LE(b.y1 - b.y0 + 1, lbl_text_height(lay.px)) << at << " price on one line";
                                Canvas free_text;
                                ASSERT_EQ(canvas_create(&free_text, 4000, 400, 0.0f), st_ok);
                                lbl_text_draw(&free_text, 10, 200, lay.px, value, false);
                                EXPECT_EQ(glyphs.count(), ink_of(free_text.bitmap).count())
                                    << at << " price cut: " << value;
                                lbl_bitmap_free(&free_text.bitmap);
                            }
                            if (o.kind == kind_text && o.fit == fit_wrap && value[0]) {
                                TextLayout lay;
                                ASSERT_EQ(lbl_text_layout(&t, &o, value, &lay), st_ok) << at;
                                shortened += lay.shortened;
                            }
                            if (o.kind != kind_barcode) continue;
                            // Quiet zones: clear of every other object and on the label.
                            Ink bars;
                            ASSERT_TRUE(render_alone(t, i, tbl.get(), row, &bars, true)) << at;
                            const Box q = box_of(bars);
                            const int32_t md = lbl_mm_dots(o.module_mm, dpi);
                            int before = 0, after = 0;
                            quiet_zones(static_cast<Symbology>(o.symbology), &before, &after);
                            const int32_t rot = lbl_rotation_normal(o.rotation);
                            Box zone[2];
                            if (rot == 90 || rot == 270) {
                                const bool down = rot == 90;  // module 0 on top
                                zone[0] = {q.x0, q.y0 - (down ? before : after) * md, q.x1, q.y0 - 1};
                                zone[1] = {q.x0, q.y1 + 1, q.x1, q.y1 + (down ? after : before) * md};
                            } else {
                                const bool right = rot == 0;
                                zone[0] = {q.x0 - (right ? before : after) * md, q.y0, q.x0 - 1, q.y1};
                                zone[1] = {q.x1 + 1, q.y0, q.x1 + (right ? after : before) * md, q.y1};
                            }
                            for (const Box &z : zone) {
                                EXPECT_TRUE(z.x0 >= 0 && z.y0 >= 0 && z.x1 < W && z.y1 < H)
                                    << at << " quiet zone off the label";
                                for (int j = 0; j < t.object_count; ++j) {
                                    if (j == i) continue;
                                    bool ink = false;
                                    for (int32_t y = z.y0; y <= z.y1 && !ink; ++y)
                                        for (int32_t x = z.x0; x <= z.x1 && !ink; ++x) ink = alone[size_t(j)].at(x, y);
                                    EXPECT_FALSE(ink) << at << " object " << j << " in the quiet zone";
                                }
                            }
                            // zbarimg reads the symbol from the label.
                            BarcodePattern pat;
                            ASSERT_EQ(barcode_encode(static_cast<Symbology>(o.symbology), value, &pat), st_ok);
                            const std::string path = dir + std::to_string(zbar.size()) + ".pgm";
                            write_pgm(label, path);
                            // An EAN-13 starting with 0 is a UPC-A, and zbarimg says so.
                            std::string expected = sym == sym_code128 ? std::string(value) : std::string(pat.text);
                            if (sym == sym_ean13 && expected[0] == '0') expected.erase(0, 1);
                            zbar.push_back({path, expected, at});
                        }
                        lbl_bitmap_free(&label);
                    }
                }
            }
        }
    }

    std::vector<std::string> files;
    for (const ZbarExpect &z : zbar) files.push_back(z.path);
    const auto read = zbar_batch(files);
    for (const ZbarExpect &z : zbar) {
        const auto it = read.find(z.path);
        EXPECT_TRUE(it != read.end() && it->second == std::vector<std::string>{z.value})
            << z.what << ": expected " << z.value << ", read "
            << (it == read.end() ? std::string("nothing") : it->second.front());
        std::remove(z.path.c_str());
    }
    run_program("/bin/rmdir", {dir});
    // The rows are hard enough to exercise every path.
    EXPECT_GT(printable, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(shortened, 0);
    EXPECT_GT(stepped, 0);
    std::printf("%d labels checked, %d refusals, %d names shortened, %d prices stepped down, %zu barcodes read\n",
                printable, refused, shortened, stepped, zbar.size());
}

// The verdicts in their own words, and the ZPL job drawing a stepped-down
// price at the preview's size.
TEST(RowVerdict, SentencesAndTheZplSizeOfAPriceThatStepsDown) {
    TestTable tbl({"Name", "Price"}, {{"Tea", "CHF 1249.00"}, {"Rice", "9.99"}, {"Oats", "CHF 1'249'999'999'999.00"}});
    Template t;
    lbl_template_init(&t, "2x1", 203, 50.8f, 25.4f);
    ASSERT_EQ(lbl_template_apply(&t, "price", tbl.get()), 0);
    char why[480];

    // DYMO LabelWriters take 300 dpi only: refused before any row.
    EXPECT_EQ(lbl_job_setup_verdict(proto_dymo_lw, &t, nullptr, why, sizeof why), st_range);
    EXPECT_NE(std::string(why).find("DYMO LabelWriters print at 300 dpi"), std::string::npos) << why;
    EXPECT_EQ(lbl_job_setup_verdict(proto_zpl, &t, nullptr, why, sizeof why), st_ok);

    EXPECT_EQ(lbl_job_row_verdict(proto_zpl, &t, tbl.get(), 0, nullptr, why, sizeof why), st_ok);
    EXPECT_EQ(lbl_job_row_verdict(proto_zpl, &t, tbl.get(), 2, nullptr, why, sizeof why), st_range);
    EXPECT_EQ(std::string(why), "\"CHF 1'249'999'999'999.00\" does not fit on one line of its box, not even in smaller "
                                "type; choose a larger label (--size) or a shorter price");

    // The price's size is 60 px; "CHF 1249.00" is 310 dots wide there, the
    // box 183, and the first smaller size it fits is 34 px (176 dots). "9.99"
    // keeps 60 px.
    ASSERT_EQ(lbl_font_px_snap(203 * t.objects[1].size_mm / 25.4f), 60);
    ASSERT_EQ(lbl_mm_dots(t.objects[1].width_mm, 203), 183);
    uint8_t *data = nullptr;
    size_t length = 0;
    ASSERT_EQ(lbl_write_job_bytes_ex(proto_zpl, &t, tbl.get(), 0, 2, nullptr, &data, &length), st_ok);
    const std::string zpl(reinterpret_cast<char *>(data), length);
    std::free(data);
    const size_t second = zpl.find("^XA", 1);
    EXPECT_NE(zpl.substr(0, second).find("^A0N,34,18^FB183,2,0,R^FH_^FDCHF 1249.00^FS"), std::string::npos) << zpl;
    EXPECT_NE(zpl.substr(second).find("^A0N,60,33^FB183,2,0,R^FH_^FD9.99^FS"), std::string::npos) << zpl;
    // The preview draws it on one line of the 34 px font.
    Template price = t;
    price.object_count = 1;
    price.objects[0] = t.objects[1];
    Bitmap bm;
    ASSERT_EQ(lbl_render_row(&price, tbl.get(), 0, &bm), st_ok);
    const Ink ink = ink_of(bm);
    lbl_bitmap_free(&bm);
    const Box b = box_of(ink);
    Canvas free_text;
    ASSERT_EQ(canvas_create(&free_text, 1000, 200, 0.0f), st_ok);
    lbl_text_draw(&free_text, 10, 100, 34, "CHF 1249.00", true);
    const Box f = box_of(ink_of(free_text.bitmap));
    lbl_bitmap_free(&free_text.bitmap);
    EXPECT_EQ(b.y1 - b.y0, f.y1 - f.y0);
    EXPECT_EQ(b.x1 - b.x0, f.x1 - f.x0);
}

// A barcode turned -90 degrees, or with a module below one dot: the printer
// and the preview agree because both take lbl_barcode_geometry.
TEST(RowVerdict, ZplBarcodeFieldStartsWhereThePreviewDrawsTheBars) {
    TestTable tbl({"Code"}, {{"ABC-123"}});
    for (int32_t rotation : {0, 90, -90, 270, 180}) {
        Template t;
        lbl_template_init(&t, "test", 203, 50.8f, 50.8f);
        TemplateObject *o = lbl_template_add(&t, kind_barcode);
        o->symbology = sym_code128;
        o->x_mm = 3.0f;
        o->y_mm = 2.0f;
        o->size_mm = 10.0f;
        o->human_readable = 0;
        o->column = 0;
        o->rotation = rotation;
        Bitmap bm;
        ASSERT_EQ(lbl_render_row(&t, tbl.get(), 0, &bm), st_ok) << rotation;
        const Box bars = box_of(ink_of(bm));
        lbl_bitmap_free(&bm);
        uint8_t *data = nullptr;
        size_t length = 0;
        ASSERT_EQ(lbl_write_job_bytes_ex(proto_zpl, &t, tbl.get(), 0, 1, nullptr, &data, &length), st_ok);
        const std::string zpl(reinterpret_cast<char *>(data), length);
        std::free(data);
        int x = -1, y = -1;
        const size_t at = zpl.find("^FO");
        ASSERT_EQ(std::sscanf(zpl.c_str() + at, "^FO%d,%d^BY2,", &x, &y), 2) << zpl;
        EXPECT_EQ(x, bars.x0) << rotation;
        EXPECT_EQ(y, bars.y0) << rotation;
        const char letter = lbl_rotation_normal(rotation) == 90    ? 'R'
                            : lbl_rotation_normal(rotation) == 180 ? 'I'
                            : lbl_rotation_normal(rotation) == 270 ? 'B'
                                                                    : 'N';
        EXPECT_NE(zpl.find(std::string("^BC") + letter + ","), std::string::npos) << zpl;

        // A module of 0.01 mm is no dot at all: both refuse.
        o->module_mm = 0.01f;
        EXPECT_EQ(lbl_render_row(&t, tbl.get(), 0, &bm), st_range);
        EXPECT_EQ(lbl_write_job_bytes_ex(proto_zpl, &t, tbl.get(), 0, 1, nullptr, &data, &length), st_range);
    }
}

// Every layout on every named size and on a sweep of written-out sizes
// either fits its label or is refused for it with a sentence that says what
// it needs. A layout that fits is measured on the label bitmap: every
// object's own ink (the object drawn alone) stays on the label and a dot
// clear of every other object's, each barcode's quiet zones are clear and on
// the label, zbarimg reads every barcode from the preview image, and a price
// prints whole. A refused layout fits at the size its sentence names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "barcode/barcode.h"
#include "catalog/catalog.h"
#include "label_ink.h"
#include "printer/job.h"
#include "render/bitmap.h"
#include "render/font.h"
#include "render/render.h"
#include "render/render_internal.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

const char *const layout_ids[] = {"price", "price-barcode", "barcode", "name", "plain"};

// Rows a shop prints every day: a short and a long name (the long one is
// shortened on most labels), prices of up to four digits, EAN-13 codes, and
// a Code 128 value shorter than an EAN-13 for the second pass.
const std::vector<std::vector<std::string>> rows = {
    {"Green tea, 20 bags", "3.49", "4006381333931", "A-12"},
    {"Organic whole milk, extra creamy family pack in a returnable glass bottle", "12.99", "5901234123457",
     "A1"},
};

struct Case {
    std::string what;
    float w, h;
    int32_t dpi;
};

struct Tally {
    int fitted = 0, refused = 0, labels = 0;
};

// The sentence names the size the layout needs; the layout fits there.
void check_refusal(const Template &t, const std::string &why, const std::string &at) {
    const std::string head = std::string("the ") + t.layout + " layout ";
    ASSERT_EQ(why.rfind(head, 0), 0u) << at << ": " << why;
    float need = 0, need2 = 0;
    Template bigger = t;
    const char *rest = why.c_str() + head.size();
    const bool wide = why.find(" mm wide; ") != std::string::npos, longer = why.find(" mm long; ") != std::string::npos;
    if (std::sscanf(rest, "needs a label at least %f mm", &need) == 1 && (wide || longer)) {
        (wide ? bigger.width_mm : bigger.height_mm) = need;
    } else if (std::sscanf(rest, "needs a label of at least %f \u00d7 %f mm", &need, &need2) == 2) {
        bigger.width_mm = need;
        bigger.height_mm = need2;
    } else {
        ADD_FAILURE() << at << ": no size in " << why;
        return;
    }
    ASSERT_EQ(lbl_template_apply(&bigger, t.layout, nullptr), 0);
    EXPECT_EQ(lbl_template_layout_fit(&bigger, nullptr, 0), st_ok) << at << ": " << why;
}

// The objects' ink, quiet zones and prices on one rendered label.
void measure(const Template &t, Table *table, int32_t row, const Bitmap &label, const std::string &at) {
    const int32_t W = label.width, H = label.height;
    std::vector<Ink> alone(size_t(t.object_count));
    for (int i = 0; i < t.object_count; ++i)
        ASSERT_TRUE(render_alone(t, i, table, row, &alone[size_t(i)])) << at;
    for (int i = 0; i < t.object_count; ++i) {
        const Ink &a = alone[size_t(i)];
        const Box b = box_of(a);
        EXPECT_TRUE(b.empty() || (b.x1 < W && b.y1 < H)) << at << " object " << i << " leaves the label";
        for (int j = i + 1; j < t.object_count; ++j) {
            const Ink &c = alone[size_t(j)];
            bool meet = false;
            for (int32_t y = std::max(b.y0 - 1, 0); !b.empty() && y <= b.y1 + 1 && !meet; ++y)
                for (int32_t x = std::max(b.x0 - 1, 0); x <= b.x1 + 1 && !meet; ++x)
                    meet = c.at(x, y) && (a.at(x, y) || a.at(x - 1, y) || a.at(x + 1, y) || a.at(x, y - 1) ||
                                          a.at(x, y + 1));
            EXPECT_FALSE(meet) << at << " objects " << i << " and " << j << " meet";
        }
        const TemplateObject &o = t.objects[i];
        const char *value = lbl_object_text(&o, table, row);
        if (o.kind == kind_text && o.fit == fit_whole) {
            // Every dot of the price's glyphs drawn: none cut at its box.
            Template plain = t;
            plain.objects[i].bold = 0;
            Ink glyphs;
            ASSERT_TRUE(render_alone(plain, i, table, row, &glyphs)) << at;
            TextLayout lay;
            ASSERT_EQ(lbl_text_layout(&t, &o, value, &lay), st_ok) << at;
            Canvas free_text;
            ASSERT_EQ(canvas_create(&free_text, 2000, 300, 0.0f), st_ok);
            lbl_text_draw(&free_text, 10, 150, lay.px, value, false);
            EXPECT_EQ(glyphs.count(), ink_of(free_text.bitmap).count()) << at << " price cut: " << value;
            lbl_bitmap_free(&free_text.bitmap);
        }
        if (o.kind != kind_barcode) continue;
        Ink bars;
        ASSERT_TRUE(render_alone(t, i, table, row, &bars, true)) << at;
        const Box q = box_of(bars);
        const int32_t md = lbl_mm_dots(o.module_mm, t.dpi);
        int before = 0, after = 0;
        quiet_zones(static_cast<Symbology>(o.symbology), &before, &after);
        Box zone[2];
        if (lbl_rotation_normal(o.rotation) == 90) {
            zone[0] = {q.x0, q.y0 - before * md, q.x1, q.y0 - 1};
            zone[1] = {q.x0, q.y1 + 1, q.x1, q.y1 + after * md};
        } else {
            zone[0] = {q.x0 - before * md, q.y0, q.x0 - 1, q.y1};
            zone[1] = {q.x1 + 1, q.y0, q.x1 + after * md, q.y1};
        }
        for (const Box &z : zone) {
            EXPECT_TRUE(z.x0 >= 0 && z.y0 >= 0 && z.x1 < W && z.y1 < H) << at << " quiet zone off the label";
            for (int j = 0; j < t.object_count; ++j) {
                bool ink = false;
                for (int32_t y = z.y0; j != i && y <= z.y1 && !ink; ++y)
                    for (int32_t x = z.x0; x <= z.x1 && !ink; ++x) ink = alone[size_t(j)].at(x, y);
                EXPECT_FALSE(ink) << at << " object " << j << " in the quiet zone";
            }
        }
    }
}

}  // namespace

TEST(LayoutFit, EveryLayoutFitsEverySizeOrSaysWhatItNeeds) {
    std::vector<Case> cases;
    for (uint32_t i = 0; i < static_cast<uint32_t>(lbl_sizes_count()); ++i) {
        const LabelSize *s = lbl_size_at(i);
        for (int32_t dpi : {203, 300}) cases.push_back({s->id, s->width_mm, s->height_mm, dpi});
    }
    // Written-out sizes from 15 x 15 mm to 104 x 150 mm, both ways round,
    // at 203 dpi (the named sizes above are also swept at 300).
    const float sides[] = {15, 18, 22, 26, 30, 38, 50, 62, 76, 90, 104, 125, 150};
    for (float w : sides)
        for (float h : sides)
            if (w <= 104) cases.push_back({"custom", w, h, 203});

    const std::string dir = testing::TempDir() + "fit_" + std::to_string(getpid()) + "/";
    ASSERT_EQ(run_program("/bin/mkdir", {"-p", dir}).status, 0);
    std::vector<ZbarExpect> zbar;
    Tally tally;
    TestTable ean({"Name", "Price", "EAN"}, rows);
    std::vector<std::vector<std::string>> short_codes;
    for (const auto &r : rows) short_codes.push_back({r[0], r[1], r[3]});
    TestTable code({"Name", "Price", "Barcode"}, short_codes);

    for (const Case &c : cases) {
        for (const char *layout : layout_ids) {
            for (TestTable *table : {&ean, &code}) {
                const bool barcode_layout = std::strstr(layout, "barcode") != nullptr;
                if (table == &code && !barcode_layout) continue;
                Template t;
                float h = c.h;
                if (h <= 0) h = lbl_layout_length(layout, c.w);
                lbl_template_init(&t, "fit", c.dpi, c.w, h);
                ASSERT_EQ(lbl_template_apply(&t, layout, table->get()), 0);
                char at_text[160];
                std::snprintf(at_text, sizeof at_text, "%s %.2f x %.2f mm %s %d dpi%s", c.what.c_str(),
                              static_cast<double>(c.w), static_cast<double>(h), layout, c.dpi,
                              table == &code ? " Code 128" : "");
                const std::string at = at_text;
                char why[480];
                if (lbl_template_layout_fit(&t, why, sizeof why) != st_ok) {
                    // A continuous roll grows until the layout fits (as the
                    // command's set-up does); any other size is refused.
                    if (c.h <= 0) continue;
                    ++tally.refused;
                    check_refusal(t, why, at);
                    // The job refuses it with the same sentence.
                    EXPECT_EQ(lbl_job_setup_verdict(proto_zpl, &t, nullptr, why, sizeof why), st_range) << at;
                    continue;
                }
                ++tally.fitted;
                for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row) {
                    const std::string at_row = at + " row " + std::to_string(row);
                    Bitmap label;
                    if (lbl_render_row(&t, table->get(), row, &label) != st_ok) {
                        ADD_FAILURE() << at_row << " does not render";
                        continue;
                    }
                    ++tally.labels;
                    measure(t, table->get(), row, label, at_row);
                    // One preview image per layout and size for zbarimg: the
                    // first row's (the second row's symbol is as long and
                    // stands in the same place), to keep the run short.
                    for (int i = 0; row == 0 && i < t.object_count; ++i) {
                        const TemplateObject &o = t.objects[i];
                        if (o.kind != kind_barcode) continue;
                        const std::string path = dir + std::to_string(zbar.size()) + ".png";
                        ASSERT_EQ(lbl_bitmap_write_png_scaled(&label, path.c_str(), label.width < 400 ? 2 : 1),
                                  st_ok);
                        std::string expected = lbl_object_text(&o, table->get(), row);
                        if (o.symbology == sym_upca) expected = expected.substr(1);
                        zbar.push_back({path, expected, at_row});
                    }
                    lbl_bitmap_free(&label);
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
    EXPECT_GT(tally.fitted, 0);
    EXPECT_GT(tally.refused, 0);
    std::printf("%zu sizes: %d layouts fit (%d labels measured, %zu barcodes read), %d refused\n", cases.size(),
                tally.fitted, tally.labels, zbar.size(), tally.refused);
}

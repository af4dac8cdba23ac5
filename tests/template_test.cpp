/*
 * Pins down how labels are laid out and how their objects get their text. Layout cases pass a
 * label size through init and apply, then compare millimetre boxes and dot counts with fixed
 * numbers. Column cases add a header, so that an object ends up either with a column index and
 * empty text or with column -1 and a placeholder in braces. The remaining cases cover the bare
 * template record, screen density and window placement. A template must be initialised before a
 * layout is applied or objects are added, and no state passes from one test to another.
 */
#include "render/template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "catalog/catalog.h"
#include "template_fixture.h"

namespace {

// Geometry checked to three decimals, as the layouts are specified.
constexpr float eps = 0.0006f;

// All values are in millimetres. A size of 0 means that the size is not compared.
struct Box {
    float x, y, width, size;
};

// Height is not part of the box, so tests that care about a barcode's height check it separately.
// The label in what tells apart the boxes of one test when a comparison fails.
void expect_box(const TemplateObject &o, Box b, const char *what) {
    EXPECT_NEAR(o.x_mm, b.x, eps) << what;
    EXPECT_NEAR(o.y_mm, b.y, eps) << what;
    EXPECT_NEAR(o.width_mm, b.width, eps) << what;
    if (b.size > 0) {
        EXPECT_NEAR(o.size_mm, b.size, eps) << what;
    }
}

// The size id must be a known one, because the lookup result is used directly. Failure is reported
// with EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
Template laid_out(const char *size_id, int32_t dpi, const char *layout,
                  const Table *table = nullptr) {
    const LabelSize *size = lbl_size_find(size_id);
    Template t;
    lbl_template_init(&t, size->description, dpi, size->width_mm, size->height_mm);
    EXPECT_EQ(lbl_template_apply(&t, layout, table), 0) << layout;
    return t;
}

// Rounding is needed because the stored millimetres rarely convert back to a whole number exactly:
// 3.003 mm at 203 dpi gives about 24.0 and must count as 24 dots.
int32_t px(const Template &t, const TemplateObject &o) {
    return static_cast<int32_t>(std::lround(o.size_mm * static_cast<float>(t.dpi) / 25.4f));
}

TEST(TemplateLayout, Price2x1At203) {
    Template t = laid_out("2x1", 203, "price");
    ASSERT_EQ(t.object_count, 2);
    const TemplateObject &name = t.objects[0], &price = t.objects[1];
    expect_box(name, {1.524f, 11.136f, 24.831f, 3.003f}, "name");
    EXPECT_EQ(px(t, name), 24);
    EXPECT_EQ(name.kind, kind_text);
    EXPECT_EQ(name.max_lines, 2);
    EXPECT_EQ(name.align, align_left);
    EXPECT_EQ(name.bold, 0);
    EXPECT_EQ(name.height_mm, 0.0f);
    expect_box(price, {26.416f, 8.821f, 22.860f, 7.507f}, "price");
    EXPECT_EQ(px(t, price), 60);
    EXPECT_EQ(price.bold, 1);
    EXPECT_EQ(price.align, align_right);
    EXPECT_EQ(price.max_lines, 0);
    // Every created object carries the common defaults.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.objects[i].module_mm, 0.25f);
        EXPECT_EQ(t.objects[i].human_readable, 1);
        EXPECT_EQ(t.objects[i].rotation, 0);
    }
    // The price's top is exactly 70.5 dots in exact arithmetic; single
    // precision lands on the half and rounds away from zero.
    EXPECT_EQ(lbl_mm_dots(price.y_mm, 203), 71);
}

// Here the name gets 0.56 of the inner width and the price starts at 0.58 of the label width. Both
// begin 0.8 of a margin from the top, 1.219 mm.
TEST(TemplateLayout, PriceBarcode2x1At203) {
    Template t = laid_out("2x1", 203, "price-barcode");
    ASSERT_EQ(t.object_count, 3);
    expect_box(t.objects[0], {1.524f, 1.219f, 26.741f, 2.502f}, "name");
    EXPECT_EQ(px(t, t.objects[0]), 20);
    EXPECT_EQ(t.objects[0].max_lines, 2);
    expect_box(t.objects[1], {29.464f, 1.219f, 19.812f, 5.130f}, "price");
    EXPECT_EQ(px(t, t.objects[1]), 41);
    const TemplateObject &bc = t.objects[2];
    expect_box(bc, {1.524f, 7.236f, 47.752f, 10.0f}, "barcode");
    EXPECT_EQ(bc.kind, kind_barcode);
    // Top plus height is 7.236 + 16.944 = 24.180 mm, so the bars end 0.8 of a margin above the
    // lower edge of the 25.4 mm label.
    EXPECT_NEAR(bc.height_mm, 16.944f, eps);
    EXPECT_EQ(bc.rotation, 0);
    EXPECT_EQ(bc.align, align_center);
    EXPECT_EQ(bc.symbology, sym_code128);
    EXPECT_EQ(bc.module_mm, 0.25f);
    EXPECT_EQ(bc.human_readable, 1);
}

// Without a price the name takes the whole inner width. The barcode moves up to 5.985 mm but keeps
// the same lower end, which makes it 18.196 mm high.
TEST(TemplateLayout, Barcode2x1At203) {
    Template t = laid_out("2x1", 203, "barcode");
    ASSERT_EQ(t.object_count, 2);
    expect_box(t.objects[0], {1.524f, 1.219f, 47.752f, 2.502f}, "name");
    expect_box(t.objects[1], {1.524f, 5.985f, 47.752f, 10.0f}, "barcode");
    EXPECT_NEAR(t.objects[1].height_mm, 18.196f, eps);
}

// The two layouts differ in line limits as well as in position: the lone name may wrap to 2 lines,
// while the plain name has max_lines 0.
TEST(TemplateLayout, NameAndPlain2x1At203) {
    Template t = laid_out("2x1", 203, "name");
    ASSERT_EQ(t.object_count, 1);
    expect_box(t.objects[0], {1.524f, 10.510f, 47.752f, 4.254f}, "name");
    EXPECT_EQ(px(t, t.objects[0]), 34);
    EXPECT_EQ(t.objects[0].align, align_center);
    EXPECT_EQ(t.objects[0].max_lines, 2);

    t = laid_out("2x1", 203, "plain");
    ASSERT_EQ(t.object_count, 2);
    // The name's box ends half a margin before the price's box begins.
    expect_box(t.objects[0], {1.524f, 1.219f, 27.178f, 2.502f}, "name");
    EXPECT_EQ(t.objects[0].max_lines, 0);
    expect_box(t.objects[1], {29.464f, 1.219f, 19.812f, 4.254f}, "price");
    EXPECT_EQ(t.objects[1].bold, 1);
    EXPECT_EQ(t.objects[1].align, align_right);
    EXPECT_EQ(t.objects[1].max_lines, 0);
}

// On a label taller than wide, name and price are stacked at the full inner width, 25.4 - 2 x
// 1.524 = 22.352 mm. The turned barcode has narrower side gaps of 0.6 of a margin, 0.914 mm. Text
// sizes are passed as 0 and so are not compared here.
TEST(TemplateLayout, PortraitPriceBarcode1x2At203) {
    Template t = laid_out("1x2", 203, "price-barcode");
    ASSERT_EQ(t.object_count, 3);
    expect_box(t.objects[0], {1.524f, 1.219f, 22.352f, 0}, "name");
    expect_box(t.objects[1], {1.524f, 6.932f, 22.352f, 0}, "price");
    expect_box(t.objects[2], {0.914f, 13.101f, 23.571f, 10.0f}, "barcode");
    EXPECT_NEAR(t.objects[2].height_mm, 36.480f, eps);
    EXPECT_EQ(t.objects[2].rotation, 90);
}

TEST(TemplateLayout, PortraitPriceAndBarcode1x2) {
    // price: name at the top, price near the bottom, both the inner width.
    Template t = laid_out("1x2", 203, "price");
    float m = 1.524f;
    // Position depends on the line height, not the font size. The 62 dots are 7.758 mm, so the
    // price below is expected at 50.8 - 1.524 - 1.05 x 7.758 = 41.13 mm.
    float lh = 62.0f * 25.4f / 203.0f; // 60 px price, line height 62
    expect_box(t.objects[0], {m, 0.8f * m, 22.352f, 3.003f}, "name");
    expect_box(t.objects[1], {m, 50.8f - m - 1.05f * lh, 22.352f, 7.507f}, "price");
    // barcode: turned, starting 0.6 m from the left, 1.2 m narrower than the label.
    t = laid_out("1x2", 203, "barcode");
    expect_box(t.objects[1], {0.6f * m, 5.985f, 25.4f - 1.2f * m, 10.0f}, "barcode");
    EXPECT_EQ(t.objects[1].rotation, 90);
}

// Equal sides are the boundary between the two arrangements. The margin is 0.06 x 30 = 1.8 mm, and
// x equals that full margin; the portrait form would put the barcode at 0.6 x 1.8 = 1.08 mm and
// turn it by 90 degrees.
TEST(TemplateLayout, SquareLabelIsLandscape) {
    Template t;
    lbl_template_init(&t, "square", 203, 30.0f, 30.0f);
    ASSERT_EQ(lbl_template_apply(&t, "barcode", nullptr), 0);
    EXPECT_EQ(t.objects[1].rotation, 0);
    EXPECT_NEAR(t.objects[1].x_mm, 1.8f, eps);
}

TEST(TemplateLayout, JewelryTail) {
    Template t = laid_out("jewelry-tail", 300, "price");
    // 0.06 x 12.7 is below 1, so the margin is 1; the name wants 2.2 mm =
    // 25.98 px and snaps to 24 px.
    EXPECT_NEAR(t.objects[0].x_mm, 1.0f, eps);
    EXPECT_NEAR(t.objects[0].y_mm, 0.8f, eps);
    EXPECT_NEAR(t.objects[0].width_mm, 10.7f, eps);
    EXPECT_NEAR(t.objects[0].size_mm, 2.032f, eps);
    EXPECT_EQ(px(t, t.objects[0]), 24);
    EXPECT_EQ(lbl_template_width_dots(&t), 150);
    EXPECT_EQ(lbl_template_height_dots(&t), 600);
    // At 203 dpi the width is 101.5 dots in exact arithmetic but just below
    // the half in single precision.
    t = laid_out("jewelry-tail", 203, "price");
    EXPECT_EQ(lbl_template_width_dots(&t), 101);
    EXPECT_EQ(lbl_template_height_dots(&t), 406);
}

TEST(TemplateLayout, LargeMarginIsCappedAt3) {
    Template t;
    lbl_template_init(&t, "big", 203, 100.0f, 80.0f); // 0.06 x 80 = 4.8
    ASSERT_EQ(lbl_template_apply(&t, "plain", nullptr), 0);
    EXPECT_NEAR(t.objects[0].x_mm, 3.0f, eps);
    // The price starts at 0.58 x 100 = 58 mm and stops at the capped margin, 97 mm, which leaves
    // 39 mm.
    EXPECT_NEAR(t.objects[1].width_mm, 42.0f - 3.0f, eps);
}

TEST(TemplateLayout, SinglePrecisionFontSnap) {
    // price-barcode name on a 25.4 mm short side at 300 dpi wants 31.5 px:
    // 32 in single precision, so 34 px (double would give 31 and 29 px).
    for (const char *size : {"2x1", "1x2"}) {
        Template t = laid_out(size, 300, "price-barcode");
        EXPECT_EQ(px(t, t.objects[0]), 34) << size;
        EXPECT_NEAR(t.objects[0].size_mm, 34.0f * 25.4f / 300.0f, 1e-6f) << size;
    }
}

// The loop bounds are fixed at five sizes and five layouts, so a newly added entry is covered only
// once they are raised. Vertically only the top of each object is checked, not its lower end.
TEST(TemplateLayout, EveryLayoutEverySizeStaysOnTheLabel) {
    for (int32_t dpi : {203, 300}) {
        for (uint32_t s = 0; s < 5; ++s) {
            const LabelSize *size = lbl_size_at(s);
            for (uint32_t l = 0; l < 5; ++l) {
                Template t;
                lbl_template_init(&t, size->description, dpi, size->width_mm, size->height_mm);
                ASSERT_EQ(lbl_template_apply(&t, lbl_layout_id_at(l), nullptr), 0);
                for (int i = 0; i < t.object_count; ++i) {
                    const TemplateObject &o = t.objects[i];
                    std::string what = std::string(size->id) + " " + lbl_layout_id_at(l);
                    EXPECT_GE(o.x_mm, 0.0f) << what;
                    // The tolerance is needed because right-hand boxes are computed to end exactly
                    // at a margin, and the sum can be off by a rounding step.
                    EXPECT_LE(o.x_mm + o.width_mm, size->width_mm + eps) << what;
                    EXPECT_GE(o.y_mm, 0.0f) << what;
                    EXPECT_LT(o.y_mm, size->height_mm) << what;
                    // Text sizes are exact built-in font sizes.
                    if (o.kind == kind_text) {
                        // Converting to whole dots and back gives the same size only if the size
                        // was a whole number of dots to begin with.
                        EXPECT_FLOAT_EQ(o.size_mm, static_cast<float>(px(t, o)) * 25.4f /
                                                       static_cast<float>(dpi))
                            << what;
                    }
                }
            }
        }
    }
}

// A bound object holds the column index and an empty text. The cases fix the order of matching:
// exact header first, then case-folded, then loose. Within one step the synonym list decides
// before the position in the header.
TEST(TemplateColumns, SynonymsAndSymbology) {
    TestTable de({"Artikel", "VK", "EAN"});
    Template t = laid_out("2x1", 203, "price-barcode", de.get());
    EXPECT_EQ(t.objects[0].column, 0);
    EXPECT_EQ(t.objects[1].column, 1);
    EXPECT_EQ(t.objects[2].column, 2);
    EXPECT_EQ(t.objects[2].symbology, sym_ean13);
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(t.objects[i].text, "");

    struct {
        std::vector<std::string> header;
        int32_t name, price, barcode;
        int32_t symbology;
    } cases[] = {
        // exact "name" beats the case-folded "Name" to its left
        {{"Name", "name", "Price", "UPC-A"}, 1, 2, 3, sym_upca},
        // "product" precedes "title" in the synonyms wherever it stands
        {{"Title", "Product", "Preis", "upc"}, 1, 2, 3, sym_upca},
        {{"Product", "Title", "PRICE", "Barcode"}, 0, 2, 3, sym_code128},
        // among case-folded matches the leftmost wins
        {{"NAME", "Name", "price", "EANs"}, 0, 2, -1, sym_code128},
        // no exact match: "Preis (EUR)" and " price" both match loosely,
        // and "preis" comes later in the list than "price"
        {{"名称", "Preis (EUR)", " price", "GTIN"}, 0, 2, 3, sym_code128},
        {{"名称", "Preis (EUR)", "Cost", "GTIN"}, 0, 1, 3, sym_code128},
        // "barcode" precedes "ean" in the synonyms; the symbology follows
        // the chosen column's header
        {{"EAN", "Barcode", "Bezeichnung", "Prix"}, 2, 3, 1, sym_code128},
    };
    for (auto &c : cases) {
        TestTable tbl(c.header);
        Template lt = laid_out("2x1", 203, "price-barcode", tbl.get());
        EXPECT_EQ(lt.objects[0].column, c.name);
        EXPECT_EQ(lt.objects[1].column, c.price);
        EXPECT_EQ(lt.objects[2].column, c.barcode);
        EXPECT_EQ(lt.objects[2].symbology, c.symbology);
        if (c.price < 0) {
            EXPECT_STREQ(lt.objects[1].text, "{Price}");
        }
        // This applies to the header "EANs", which is not accepted as a barcode column: the object
        // keeps its placeholder and the default Code 128.
        if (c.barcode < 0) {
            EXPECT_STREQ(lt.objects[2].text, "{Barcode}");
        }
    }
}

// Without a table each object must still show what belongs in it, and the name comes first in all
// five layouts.
TEST(TemplateColumns, NoTablePlaceholdersEverywhere) {
    for (uint32_t l = 0; l < 5; ++l) {
        Template t = laid_out("2x1", 203, lbl_layout_id_at(l));
        ASSERT_GT(t.object_count, 0);
        for (int i = 0; i < t.object_count; ++i) {
            const TemplateObject &o = t.objects[i];
            EXPECT_EQ(o.column, -1);
            EXPECT_EQ(o.text[0], '{');
            if (o.kind == kind_barcode) {
                EXPECT_STREQ(o.text, "{Barcode}");
                EXPECT_EQ(o.symbology, sym_code128);
            }
        }
        EXPECT_STREQ(t.objects[0].text, "{Name}");
    }
    Template t = laid_out("2x1", 203, "price");
    EXPECT_STREQ(t.objects[1].text, "{Price}");
}

TEST(TemplateRecord, InitApplyAdd) {
    Template t;
    // Filling the record with garbage first proves that init clears it by itself, down to the last
    // object slot checked below.
    std::memset(&t, 0x5A, sizeof t);
    lbl_template_init(&t, "x", 0, 40.0f, 20.0f);
    EXPECT_STREQ(t.description, "x");
    // A resolution of 0 falls back to 203 dpi.
    EXPECT_EQ(t.dpi, 203);
    EXPECT_EQ(t.gap_mm, 0.0f);
    EXPECT_EQ(t.object_count, 0);
    EXPECT_EQ(t.objects[23].column, 0);
    lbl_template_init(nullptr, "x", 300, 1, 1);

    ASSERT_EQ(lbl_template_apply(&t, "price", nullptr), 0);
    // A null id is refused without touching the template.
    EXPECT_EQ(lbl_template_apply(&t, nullptr, nullptr), 1);
    EXPECT_EQ(t.object_count, 2);
    EXPECT_STREQ(t.objects[1].text, "{Price}");
    // Layout ids are case-sensitive. Unlike a null id, an unknown one empties the template before
    // the call reports failure, so the two errors leave different states behind.
    EXPECT_EQ(lbl_template_apply(&t, "Price", nullptr), 1);
    EXPECT_EQ(t.object_count, 0);
    EXPECT_EQ(t.objects[0].kind, 0);
    EXPECT_EQ(t.objects[0].x_mm, 0.0f);
    EXPECT_EQ(lbl_template_apply(nullptr, "price", nullptr), 1);

    EXPECT_EQ(lbl_template_add(nullptr, kind_rule), nullptr);
    // The unknown id above left the template empty, so the objects fill slots 0 to 23 in order.
    // The returned pointer refers to the slot itself, not to a copy.
    for (int i = 0; i < 24; ++i) {
        TemplateObject *o = lbl_template_add(&t, kind_rule);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o, &t.objects[i]);
        EXPECT_EQ(o->kind, kind_rule);
        EXPECT_EQ(o->size_mm, 3.0f);
        EXPECT_EQ(o->module_mm, 0.25f);
        EXPECT_EQ(o->human_readable, 1);
        EXPECT_EQ(o->column, -1);
        EXPECT_EQ(o->align, align_left);
        EXPECT_STREQ(o->text, "");
    }
    // All 24 slots are taken; a further add returns null and leaves the count alone.
    EXPECT_EQ(lbl_template_add(&t, kind_text), nullptr);
    EXPECT_EQ(t.object_count, 24);
    EXPECT_EQ(lbl_template_width_dots(nullptr), 0);
    EXPECT_EQ(lbl_template_height_dots(nullptr), 0);
    // 40 mm is 319.7 dots at 203 dpi and rounds to 320; 20 mm is 159.8 and rounds to 160.
    EXPECT_EQ(lbl_template_width_dots(&t), 320);
    EXPECT_EQ(lbl_template_height_dots(&t), 160);
}

// The layout supplies objects 0 to 2, so the fixed text becomes object 3 and {SKU} object 4. The
// search returns the index of the first placeholder at or after the start index and copies its
// name without braces.
TEST(TemplateRecord, UnmappedAndBind) {
    Template t;
    lbl_template_init(&t, "x", 203, 50.8f, 25.4f);
    ASSERT_EQ(lbl_template_apply(&t, "price-barcode", nullptr), 0);
    TemplateObject *fixed = lbl_template_add(&t, kind_text);
    std::strcpy(fixed->text, "{}"); // too short to be a placeholder
    TemplateObject *sku = lbl_template_add(&t, kind_text);
    std::strcpy(sku->text, "{SKU}");

    char name[48];
    // A negative start index counts as 0.
    EXPECT_EQ(lbl_template_unmapped(&t, -5, name, sizeof name), 0);
    EXPECT_STREQ(name, "Name");
    EXPECT_EQ(lbl_template_unmapped(&t, 1, name, sizeof name), 1);
    EXPECT_STREQ(name, "Price");
    char small[4];
    // The name is cut to fit and still terminated: four bytes hold "Bar" and the NUL.
    EXPECT_EQ(lbl_template_unmapped(&t, 2, small, sizeof small), 2);
    EXPECT_STREQ(small, "Bar");
    // The name buffer may be left out. Object 3 is skipped because "{}" contains no name.
    EXPECT_EQ(lbl_template_unmapped(&t, 3, nullptr, 0), 4);
    EXPECT_EQ(lbl_template_unmapped(&t, 5, name, sizeof name), -1);
    EXPECT_EQ(lbl_template_unmapped(nullptr, 0, name, sizeof name), -1);

    TestTable tbl({"sku", "Barcode"});
    // The result is 0 as soon as something was bound, even though {Name} and {Price} find no
    // column and stay as they are.
    EXPECT_EQ(lbl_template_bind_placeholders(&t, tbl.get()), 0);
    EXPECT_EQ(t.objects[2].column, 1);
    EXPECT_STREQ(t.objects[2].text, "");
    EXPECT_EQ(t.objects[4].column, 0); // {SKU} by case folding
    EXPECT_EQ(t.objects[0].column, -1);
    EXPECT_STREQ(t.objects[0].text, "{Name}");
    EXPECT_EQ(lbl_template_unmapped(&t, 2, name, sizeof name), -1);
    EXPECT_EQ(lbl_template_bind_placeholders(&t, tbl.get()), 1); // nothing left to bind
    EXPECT_EQ(lbl_template_bind_placeholders(&t, nullptr), 1);
    EXPECT_EQ(lbl_template_bind_placeholders(nullptr, tbl.get()), 1);
}

// The column decides the source: -1 gives the object's own text, any other index reads the table.
TEST(TemplateRecord, ObjectText) {
    TestTable tbl({"Name"}, {{"Tea"}});
    TemplateObject o{};
    std::strcpy(o.text, "fixed");
    o.column = -1;
    EXPECT_STREQ(lbl_object_text(&o, tbl.get(), 0), "fixed");
    o.column = 0;
    EXPECT_STREQ(lbl_object_text(&o, tbl.get(), 0), "Tea");
    EXPECT_STREQ(lbl_object_text(&o, tbl.get(), 1), "");
    // With a column set, a missing table gives an empty string and not the "fixed" still held in
    // the object.
    EXPECT_STREQ(lbl_object_text(&o, nullptr, 0), "");
    o.column = 3;
    EXPECT_STREQ(lbl_object_text(&o, tbl.get(), 0), "");
}

TEST(TemplateDisplay, ScaleAndPixels) {
    EXPECT_FLOAT_EQ(lbl_dpi_scale(192.0f), 2.0f);
    EXPECT_FLOAT_EQ(lbl_dpi_scale(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(lbl_dpi_scale(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(lbl_mm_to_px(25.4f, 96.0f), 96.0f);
    EXPECT_FLOAT_EQ(lbl_points_per_inch(220.0f, 2.0f), 110.0f);
    // A scale or density of 0 cannot be used for the division, so the result falls back to 96.
    EXPECT_FLOAT_EQ(lbl_points_per_inch(220.0f, 0.0f), 96.0f);
    EXPECT_FLOAT_EQ(lbl_points_per_inch(0.0f, 2.0f), 96.0f);
}

TEST(TemplateDisplay, EdidPpi) {
    uint8_t e[128] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    e[54] = 0x02; // pixel clock of the first descriptor
    // The width in millimetres is split over two bytes: 527 is 0x20F, so byte 66 holds 0x0F and
    // the upper half of byte 68 holds 2. The result is 1920 / (527 / 25.4) = 92.54.
    e[66] = 527 & 0xFF;
    e[68] = (527 >> 8) << 4;
    EXPECT_NEAR(lbl_edid_ppi(e, 128, 1920), 92.54f, 0.01f);
    EXPECT_EQ(lbl_edid_ppi(e, 127, 1920), -1.0f);
    EXPECT_EQ(lbl_edid_ppi(nullptr, 128, 1920), -1.0f);
    EXPECT_EQ(lbl_edid_ppi(e, 128, 0), -1.0f);
    // A width of 2 mm gives an implausible density, which is refused. The centimetre fields are
    // still zero at this point.
    e[66] = 2;
    e[68] = 0;
    EXPECT_EQ(lbl_edid_ppi(e, 128, 1920), -1.0f); // 24384 ppi
    // No descriptor width: the maximum image size in cm.
    e[66] = 0;
    e[21] = 53;
    e[22] = 30;
    EXPECT_NEAR(lbl_edid_ppi(e, 128, 1920), 1920.0f / (530.0f / 25.4f), 0.01f);
    e[54] = 0;
    // If it were used, 200 mm would give about 243.8 ppi instead of 92.0.
    e[66] = 200; // ignored without a pixel clock
    EXPECT_NEAR(lbl_edid_ppi(e, 256, 1920), 1920.0f / (530.0f / 25.4f), 0.01f);
    // The width of 53 cm is still present, but a zero height makes the pair unusable.
    e[22] = 0;
    EXPECT_EQ(lbl_edid_ppi(e, 128, 1920), -1.0f);
    e[0] = 0x01;
    // The height is restored so that the damaged header byte is the only reason left for refusal.
    e[22] = 30;
    EXPECT_EQ(lbl_edid_ppi(e, 128, 1920), -1.0f);
}

TEST(TemplateDisplay, WindowFitAndPlace) {
    int32_t mw, mh, sw, sh;
    // The frame is taken off the screen before dividing by the scale: (1440 - 40) / 2 = 700 and
    // (900 - 100) / 2 = 400. The requested sizes are only capped by this, not scaled themselves.
    lbl_window_fit(1440, 900, 40, 100, 2000, 500, 2.0f, 800, 600, &mw, &mh, &sw, &sh);
    EXPECT_EQ(mw, 700);
    EXPECT_EQ(mh, 400);
    EXPECT_EQ(sw, 700);
    EXPECT_EQ(sh, 400);
    // A scale of 0 acts as 1. Each dimension is capped on its own: the width of 300 fits and
    // stays, while the height of 5000 drops to 900.
    lbl_window_fit(1441, 900, 0, 0, 2000, 2000, 0.0f, 300, 5000, &mw, &mh, &sw, &sh);
    EXPECT_EQ(mw, 1441);
    EXPECT_EQ(sw, 300);
    EXPECT_EQ(sh, 900);
    lbl_window_fit(100, 100, 300, 300, 50, 50, 3.0f, 10, 10, &mw, &mh, &sw, &sh);
    EXPECT_EQ(mw, 1); // never below one pixel
    EXPECT_EQ(mh, 1);
    EXPECT_EQ(sw, 1);
    lbl_window_fit(1000, 1000, 0, 0, 5000, 5000, 3.0f, 5000, 5000, &mw, &mh, &sw, &sh);
    EXPECT_EQ(mw, 333); // rounded down

    int32_t x, y, w, h;
    lbl_window_place(0, 25, 1440, 875, 100, 100, 800, 600, 1, &x, &y, &w, &h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The right edge would be at 700 + 800 = 1500, beyond 1440, so the saved position is dropped
    // and the window centred: (1440 - 800) / 2 = 320.
    lbl_window_place(0, 25, 1440, 875, 700, 100, 800, 600, 1, &x, &y, &w, &h);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 25 + 137);
    // The same position that was kept above is ignored when the flag is 0.
    lbl_window_place(0, 25, 1440, 875, 100, 100, 800, 600, 0, &x, &y, &w, &h);
    EXPECT_EQ(x, 320);
    // A window larger than the area is reduced to it first, and then the saved corner fits
    // exactly, also with a negative origin.
    lbl_window_place(-1920, 0, 1920, 1080, -1920, 0, 3000, 2000, 1, &x, &y, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_EQ(x, -1920);
    EXPECT_EQ(y, 0);
    lbl_window_place(-1920, 0, 1920, 1080, 0, 0, 801, 600, 1, &x, &y, &w, &h);
    // The half is cut off before the origin is added: 1119 / 2 gives 559, hence -1361. Truncating
    // the finished sum of -1360.5 would give -1360.
    EXPECT_EQ(x, -1920 + 559); // truncated toward zero
    EXPECT_EQ(y, 240);
}

} // namespace

#include "cli/setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/cli.h"
#include "printer/job_options.h"
#include "render/render.h"
#include "render/template.h"
#include "template_fixture.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

CliOptions defaults() {
    CliOptions o{};
    o.size_id = "2x1";
    o.layout_id = "price";
    return o;
}

// Runs setup_label and returns what it wrote to standard error.
std::string setup(const CliOptions &o, Template *t, Protocol *proto, int *ok,
                  const Table *table = nullptr) {
    CaptureStderr();
    *ok = setup_label(&o, t, table, proto);
    return GetCapturedStderr();
}

TEST(SetupLabel, PrinterResolutionAndProtocol) {
    struct {
        const char *printer;
        int32_t dpi;
        const char *proto;
        int32_t want_dpi;
        Protocol want_proto;
    } cases[] = {
        {nullptr, 0, nullptr, 203, proto_zpl},
        {"zebra-zd230", 0, nullptr, 203, proto_zpl},
        {"zebra-zd230", 300, nullptr, 300, proto_zpl},
        {"zebra-zd230", -5, nullptr, 203, proto_zpl},
        {"zebra-zd230", 0, "tspl", 203, proto_tspl},
        {"brother-ql-800", 0, nullptr, 300, proto_brother_ql},
        {"dymo-lw-450", 0, "brother", 300, proto_brother_ql},
        {nullptr, 300, "dymo", 300, proto_dymo_lw},
        {"zebra-zd421-300", 0, "dymo-lw", 300, proto_dymo_lw},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        o.printer_id = c.printer;
        o.dpi = c.dpi;
        o.proto_id = c.proto;
        Template t;
        Protocol p = static_cast<Protocol>(9);
        int ok = 0;
        EXPECT_EQ(setup(o, &t, &p, &ok), "");
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(t.dpi, c.want_dpi);
        EXPECT_EQ(p, c.want_proto);
        EXPECT_STREQ(t.description, "2 × 1 in, landscape price tag");
        EXPECT_FLOAT_EQ(t.width_mm, 50.8f);
        EXPECT_FLOAT_EQ(t.height_mm, 25.4f);
        EXPECT_FLOAT_EQ(t.gap_mm, 1.0f);
        EXPECT_EQ(t.object_count, 2);
    }
}

TEST(SetupLabel, Refusals) {
    struct {
        const char *size, *printer, *proto, *layout, *sym;
        const char *message;
    } cases[] = {
        {"2X1", nullptr, nullptr, "price", nullptr,
         "tagmint: unknown size 2X1 (see: tagmint sizes)\n"},
        {"2x1", "dymo-lw-999", nullptr, "price", nullptr,
         "tagmint: unknown printer dymo-lw-999 (see: tagmint printers)\n"},
        {"2x1", "dymo-lw-550", nullptr, "price", nullptr,
         "tagmint: The DYMO LabelWriter 550 series is not supported: it prints only on DYMO "
         "labels with an RFID chip. The LabelWriter 400, 450, 450 Turbo and 4XL are supported.\n"},
        {"2x1", "zebra-zd230", "ZPL", "price", nullptr, "tagmint: unknown protocol ZPL\n"},
        {"2x1", nullptr, nullptr, "Price", nullptr,
         "tagmint: unknown layout Price (see: tagmint layouts)\n"},
        {"2x1", nullptr, nullptr, "barcode", "EAN13", "tagmint: unknown symbology EAN13\n"},
        {"2x1", nullptr, nullptr, "price-barcode", "code39", "tagmint: unknown symbology code39\n"},
        // The size is checked before the printer, the printer before the protocol.
        {"big", "nope", "nope", "price", nullptr, "tagmint: unknown size big (see: tagmint sizes)\n"},
        {"2x1", "nope", "nope", "nope", nullptr,
         "tagmint: unknown printer nope (see: tagmint printers)\n"},
        {"2x1", nullptr, "nope", "nope", nullptr, "tagmint: unknown protocol nope\n"},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        o.size_id = c.size;
        o.printer_id = c.printer;
        o.proto_id = c.proto;
        o.layout_id = c.layout;
        o.sym_id = c.sym;
        Template t;
        Protocol p = proto_tspl;
        int ok = 1;
        EXPECT_EQ(setup(o, &t, &p, &ok), c.message);
        EXPECT_EQ(ok, 0) << c.message;
        EXPECT_EQ(p, proto_tspl); // untouched on failure
    }
    // An unknown --sym is refused on a layout without barcodes too; a known
    // one changes nothing there.
    CliOptions o = defaults();
    o.sym_id = "code39";
    Template t;
    Protocol p;
    int ok = 1;
    EXPECT_EQ(setup(o, &t, &p, &ok), "tagmint: unknown symbology code39\n");
    EXPECT_EQ(ok, 0);
    o.sym_id = "ean13";
    EXPECT_EQ(setup(o, &t, &p, &ok), "");
    EXPECT_EQ(ok, 1);
}

// A DK roll sets the Brother media itself: a --media that says another is
// refused with a sentence naming both, the DK roll's own media is not.
TEST(SetupLabel, MediaAgainstADkRoll) {
    struct {
        const char *size, *media;
        bool refused;
    } cases[] = {
        {"DK-11209", "62x0", true}, {"DK-11209", "29x90", true}, {"DK-22205", "62x100", true},
        {"DK-11209", "62x29", false}, {"DK-11209", "62", false}, {"DK-22205", "62x0", false},
        {"58x29mm", "62x0", false},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        o.printer_id = "brother-ql-800";
        o.size_id = c.size;
        o.media = c.media;
        Template t;
        Protocol p;
        int ok = 0;
        const std::string err = setup(o, &t, &p, &ok);
        const std::string what = std::string(c.size) + " " + c.media;
        EXPECT_EQ(ok, c.refused ? 0 : 1) << what;
        if (c.refused)
            EXPECT_EQ(err, "tagmint: --media " + std::string(c.media) + " and --size " + c.size + " disagree: " +
                               c.size + " is a Brother DK roll, which sets the media itself; leave out --media, or "
                               "give a --size that is not a DK roll.\n") << what;
        else
            EXPECT_EQ(err.find("disagree"), std::string::npos) << what << ": " << err;
    }
}

// A column headed only "Barcode" (or GTIN, Strichcode, 条码, ...) lets
// each value choose its symbology; a header naming one, a fallback column
// (SKU) and --sym keep one symbology for the column.
TEST(SetupLabel, GenericBarcodeHeaders) {
    struct {
        const char *header, *sym;
        int by_value;
        Symbology want;
    } cases[] = {
        {"Barcode", nullptr, 1, sym_code128},  {"GTIN", nullptr, 1, sym_code128},
        {"Code-barres", nullptr, 1, sym_code128}, {"Strichcode", nullptr, 1, sym_code128},
        {"\u6761\u7801", nullptr, 1, sym_code128}, {"GTIN, UPC, EAN, or ISBN", nullptr, 1, sym_code128},
        {"Variant Barcode", nullptr, 1, sym_code128}, {"EAN/UPC", nullptr, 1, sym_code128},
        {"EAN", nullptr, 0, sym_ean13},        {"UPC", nullptr, 0, sym_upca},
        {"Case GTIN-14", nullptr, 0, sym_itf14}, {"Outer case code", nullptr, 0, sym_itf14},
        {"SKU", nullptr, 0, sym_code128},      {"Barcode", "code128", 0, sym_code128},
        {"Barcode", "ean13", 0, sym_ean13},
    };
    for (auto c : cases) {
        TestTable tbl({"Name", "Price", c.header});
        CliOptions o = defaults();
        o.layout_id = "price-barcode";
        o.sym_id = c.sym;
        Template t;
        Protocol p;
        int ok = 0;
        EXPECT_EQ(setup(o, &t, &p, &ok, tbl.get()), "") << c.header;
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(t.objects[2].column, 2) << c.header;
        EXPECT_EQ(t.objects[2].by_value, c.by_value) << c.header << " " << (c.sym ? c.sym : "");
        EXPECT_EQ(t.objects[2].symbology, static_cast<int32_t>(c.want)) << c.header;
    }
}

TEST(SetupLabel, BarcodeOverrides) {
    TestTable tbl({"Name", "Price", "UPC"});
    struct {
        float module;
        const char *sym;
        float want_module;
        Symbology want_sym;
    } cases[] = {
        {0.0f, nullptr, 0.25f, sym_upca}, // symbology from the header
        {0.3f, nullptr, 0.3f, sym_upca},
        {-1.0f, "ean13", 0.25f, sym_ean13},
        {0.5f, "code128", 0.5f, sym_code128},
        {0.0f, "upca", 0.25f, sym_upca},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        o.layout_id = "price-barcode";
        o.module_mm = c.module;
        o.sym_id = c.sym;
        Template t;
        Protocol p;
        int ok = 0;
        EXPECT_EQ(setup(o, &t, &p, &ok, tbl.get()), "");
        ASSERT_EQ(ok, 1);
        EXPECT_FLOAT_EQ(t.objects[2].module_mm, c.want_module);
        EXPECT_EQ(t.objects[2].symbology, static_cast<int32_t>(c.want_sym));
        // Text objects keep their defaults.
        EXPECT_FLOAT_EQ(t.objects[0].module_mm, 0.25f);
        EXPECT_EQ(t.objects[0].symbology, 0);
    }
}

TEST(SetupLabel, SizesWithinEveryPrinter) {
    // The widest catalogue label (57.15 mm) fits every catalogue printer.
    for (uint32_t p = 0; p < 10; ++p) {
        for (uint32_t s = 0; s < 5; ++s) {
            CliOptions o = defaults();
            o.size_id = lbl_size_at(s)->id;
            o.printer_id = lbl_printer_at(p)->id;
            Template t;
            Protocol proto;
            int ok = 0;
            EXPECT_EQ(setup(o, &t, &proto, &ok), "");
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(proto, lbl_printer_at(p)->protocol);
        }
    }
}

// --size written out, --gap and --length, and the continuous DK rolls whose
// label is as long as the layout needs.
TEST(SetupLabel, SizesWrittenOutGapsAndRolls) {
    struct {
        const char *size, *layout, *printer;
        float gap, length;
        bool gap_given;
        float want_w, want_h, want_gap;
        const char *err;
    } cases[] = {
        {"62x29mm", "price", nullptr, 0, 0, false, 62.0f, 29.0f, 3.0f, ""},
        {"4x6in", "price-barcode", nullptr, 0, 0, true, 101.6f, 152.4f, 0.0f, ""},
        {"2.25x1.25in", "plain", nullptr, 2.5f, 0, true, 57.15f, 31.75f, 2.5f, ""},
        {"2x1", "price", nullptr, 2.0f, 0, true, 50.8f, 25.4f, 2.0f, ""},
        {"DK-11209", "price", "brother-ql-800", 0, 0, false, 58.928f, 22.945f, 3.0f, ""},
        {"DK-22205", "price", "brother-ql-800", 0, 40, false, 58.928f, 40.0f, 0.0f, ""},
        {"DK-22205", "price", "brother-ql-800", 0, 0, false, 58.928f, 29.464f, 0.0f, ""},
        // 29 mm wide: the barcode turns along the roll, which grows to hold it.
        {"DK-22210", "price-barcode", "brother-ql-800", 0, 0, false, 25.908f, 44.0f, 0.0f, ""},
        {"DK-11209", "price", nullptr, 0, 40, false, 0, 0, 0,
         "tagmint: --length is for a continuous roll (DK-22205, DK-22210, DK-22223); DK-11209 labels are 22.9 mm "
         "long\n"},
        {"DK-22205", "price", nullptr, 3.0f, 0, true, 0, 0, 0,
         "tagmint: --gap is for die-cut labels; DK-22205 is a continuous roll\n"},
        {"9x20mm", "price", nullptr, 0, 0, false, 0, 0, 0,
         "tagmint: a label must be at least 10 mm on each side; 9x20mm is 9 \u00d7 20 mm\n"},
        {"100x320mm", "price", nullptr, 0, 0, false, 0, 0, 0,
         "tagmint: a label can be at most 300 mm long; 100x320mm is 320 mm long\n"},
        {"62x29", "price", nullptr, 0, 0, false, 0, 0, 0, "tagmint: unknown size 62x29 (see: tagmint sizes)\n"},
        {"120x50mm", "price", nullptr, 0, 0, false, 0, 0, 0,
         "tagmint: 120.0 mm label is wider than the 104 mm this printer takes\n"},
        {"62x29mm", "price", "brother-ql-800", 0, 0, false, 0, 0, 0,
         "tagmint: 62.0 mm label is wider than the 60.9 mm this printer takes\n"},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        o.size_id = c.size;
        o.layout_id = c.layout;
        o.printer_id = c.printer;
        o.gap_mm = c.gap;
        o.gap_given = c.gap_given;
        o.length_mm = c.length;
        Template t;
        Protocol p;
        int ok = 0;
        const std::string what = std::string(c.size) + " " + c.layout;
        EXPECT_EQ(setup(o, &t, &p, &ok), c.err) << what;
        EXPECT_EQ(ok, c.err[0] ? 0 : 1) << what;
        if (!ok) continue;
        EXPECT_NEAR(t.width_mm, c.want_w, 0.001f) << what;
        EXPECT_NEAR(t.height_mm, c.want_h, 0.001f) << what;
        EXPECT_EQ(t.gap_mm, c.want_gap) << what;
        EXPECT_EQ(lbl_template_layout_fit(&t, nullptr, 0), st_ok) << what;
    }
    // The roll grew to the first whole millimetre at which the layout fits:
    // a millimetre less is refused, naming that length.
    CliOptions o = defaults();
    o.size_id = "DK-22210";
    o.layout_id = "price-barcode";
    o.printer_id = "brother-ql-800";
    o.length_mm = 43.0f;
    Template t;
    Protocol p;
    int ok = 0;
    EXPECT_EQ(setup(o, &t, &p, &ok), "");
    char why[200];
    EXPECT_EQ(lbl_template_layout_fit(&t, why, sizeof why), st_range);
    EXPECT_STREQ(why, "the price-barcode layout needs a label at least 44 mm long; this one is 43 mm");
}

TEST(ReportUnmapped, OneLinePerPlaceholder) {
    TestTable no_price({"Produkt", "Menge"});
    CliOptions o = defaults();
    Template t;
    Protocol p;
    int ok = 0;
    setup(o, &t, &p, &ok, no_price.get());
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(t.objects[0].column, 0); // the name still maps
    CaptureStderr();
    EXPECT_EQ(report_unmapped(&t, no_price.get()), 1);
    EXPECT_EQ(GetCapturedStderr(),
              "tagmint: no column for the price; the file's columns are: Produkt, Menge; pick one with "
              "--price-column\n");

    o.layout_id = "price-barcode";
    setup(o, &t, &p, &ok, nullptr);
    CaptureStderr();
    EXPECT_EQ(report_unmapped(&t), 3);
    EXPECT_EQ(GetCapturedStderr(),
              "tagmint: no column for the name; pick one with --name-column\n"
              "tagmint: no column for the price; pick one with --price-column\n"
              "tagmint: no column for the barcode; pick one with --barcode-column\n");

    TestTable full({"Produkt", "VK-Preis"});
    o.layout_id = "price";
    setup(o, &t, &p, &ok, full.get());
    CaptureStderr();
    EXPECT_EQ(report_unmapped(&t), 0);
    EXPECT_EQ(GetCapturedStderr(), "");
}

std::string columns_report(const CliOptions &o, const Table *table) {
    Template t;
    Protocol p;
    int ok = 0;
    setup(o, &t, &p, &ok, table);
    EXPECT_EQ(ok, 1);
    CaptureStdout();
    report_columns(&o, &t, table);
    return GetCapturedStdout();
}

TEST(ReportColumns, NamesTheFeedingHeaders) {
    TestTable de({"Produkt", "VK-Preis"});
    CliOptions o = defaults();
    EXPECT_EQ(columns_report(o, de.get()), "  Name     <- Produkt\n  Price    <- VK-Preis\n");

    TestTable partial({"Title", "Qty", "EAN-13"});
    o.layout_id = "price-barcode";
    EXPECT_EQ(columns_report(o, partial.get()),
              "  Name     <- Title\n"
              "  Price    <- no column; the file's columns are: Title, Qty, EAN-13; pick one with --price-column\n"
              "  Barcode  <- EAN-13\n");

    // A failing set-up or a different object count prints nothing.
    Template t;
    Protocol p;
    int ok = 0;
    setup(o, &t, &p, &ok, partial.get());
    CliOptions other = o;
    other.layout_id = "name";
    CaptureStdout();
    report_columns(&other, &t, partial.get());
    EXPECT_EQ(GetCapturedStdout(), "");
    other.layout_id = "nope";
    CaptureStdout();
    CaptureStderr();
    report_columns(&other, &t, partial.get());
    GetCapturedStderr();
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(FillJobOptions, CopiesPrinterAndMedia) {
    struct {
        const char *printer;
        const char *media;
        int32_t width, length, brother, dymo;
        const char *size = nullptr;
    } cases[] = {
        {"brother-ql-800", "62x0", 62, 0, 90, 0},
        {nullptr, "102x152", 102, 152, 162, 0},
        {nullptr, "62", 62, 0, 90, 0},
        {nullptr, "63x29", 63, 29, 162, 0},
        {"brother-ql-1100", "29x90", 29, 90, 162, 0},
        {"dymo-lw-4xl", nullptr, 0, 0, 0, 156},
        {"dymo-lw-450", "62x0", 62, 0, 90, 84},
        {"zebra-zd230", "x62", 0, 0, 0, 0},
        {nullptr, "wide", 0, 0, 0, 0},
        {nullptr, nullptr, 0, 0, 0, 0},
        // A Brother DK roll gives its own media; --media still wins.
        {"brother-ql-800", nullptr, 62, 29, 90, 0, "DK-11209"},
        {"brother-ql-800", nullptr, 62, 0, 90, 0, "DK-22205"},
        {nullptr, nullptr, 29, 90, 90, 0, "DK-11201"},
        {"brother-ql-1110nwb", nullptr, 62, 100, 162, 0, "DK-11202"},
        {"brother-ql-800", "62x0", 62, 0, 90, 0, "DK-11209"},
        {"zebra-zd230", nullptr, 0, 0, 0, 0, "4x6"},
    };
    for (auto c : cases) {
        CliOptions o = defaults();
        if (c.size) o.size_id = c.size;
        o.printer_id = c.printer;
        o.media = c.media;
        o.copies = 4;
        o.quantity_column = "Menge";
        JobOptions jo;
        std::memset(&jo, 0x55, sizeof jo);
        fill_job_options(&o, &jo);
        std::string what = std::string(c.printer ? c.printer : "-") + " " + (c.media ? c.media : "-") + " " + o.size_id;
        EXPECT_EQ(jo.copies, 4) << what;
        EXPECT_STREQ(jo.quantity_column, "Menge") << what;
        EXPECT_EQ(jo.media_width_mm, c.width) << what;
        EXPECT_EQ(jo.media_length_mm, c.length) << what;
        EXPECT_EQ(jo.brother_line_bytes, c.brother) << what;
        EXPECT_EQ(jo.dymo_line_bytes, c.dymo) << what;
        EXPECT_EQ(jo.brother_margin_dots, 0) << what;
    }
}

} // namespace

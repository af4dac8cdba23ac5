#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "printer/driver.h"
#include "support/messages.h"

namespace {

class Catalog : public ::testing::Test {
protected:
    void TearDown() override { lbl_lang_set(lang_en); }
};

TEST_F(Catalog, LabelSizes) {
    ASSERT_EQ(lbl_sizes_count(), 32);
    const char *ids[] = {"2x1", "2.25x1.25", "1x2", "1.25x2.25", "jewelry-tail"};
    const float dims[][2] = {{50.8f, 25.4f}, {57.15f, 31.75f}, {25.4f, 50.8f}, {31.75f, 57.15f}, {12.7f, 50.8f}};
    const char *names[] = {"2 \u00d7 1 in, landscape price tag", "2.25 \u00d7 1.25 in, landscape price tag",
                           "1 \u00d7 2 in, portrait (address)", "1.25 \u00d7 2.25 in, portrait (address)",
                           "Jewelry tail, 0.5 \u00d7 2 in, portrait"};
    for (uint32_t i = 0; i < 5; ++i) {
        const LabelSize *s = lbl_size_at(i);
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->id, ids[i]);
        EXPECT_EQ(s->width_mm, dims[i][0]);
        EXPECT_EQ(s->height_mm, dims[i][1]);
        EXPECT_EQ(s->gap_mm, 1.0f);
        EXPECT_EQ(s->name_message, msg_size_2x1 + i);
        EXPECT_EQ(s->kind, size_kind_tag);
        EXPECT_EQ(s->media_width_mm, 0);
        EXPECT_STREQ(s->description, names[i]);
        EXPECT_EQ(lbl_size_find(ids[i]), s);
        EXPECT_STREQ(lbl_size_name(s), names[i]);
    }
    EXPECT_STREQ(lbl_size_at(0)->description, "2 \u00d7 1 in, landscape price tag");
    EXPECT_EQ(lbl_size_at(32), nullptr);
    EXPECT_EQ(lbl_size_at(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(lbl_size_find("2X1"), nullptr);
    EXPECT_EQ(lbl_size_find("2x1 "), nullptr);
    EXPECT_EQ(lbl_size_find(""), nullptr);
    EXPECT_EQ(lbl_size_find(nullptr), nullptr);

    lbl_lang_set(lang_de);
    EXPECT_STREQ(lbl_size_name(lbl_size_at(2)), "1 \u00d7 2 Zoll, hochkant (Adresse)");
    const LabelSize custom = {"custom", "My own stock", 40.0f, 30.0f, 2.0f, msg_size_2x1, size_kind_custom, 0, 0};
    EXPECT_STREQ(lbl_size_name(&custom), "My own stock");
    const LabelSize copy = *lbl_size_at(0);
    EXPECT_STREQ(lbl_size_name(&copy), copy.description);
    EXPECT_EQ(lbl_size_name(nullptr), nullptr);
}

// The stock shops buy most, each figure as its maker gives it. Across the
// head first, then along the feed, in mm; Brother DK rolls as the area the
// printer prints (dots at 300 dpi), with the roll's own size for the media
// bytes.
TEST_F(Catalog, NamedStockAsTheMakersMeasureIt) {
    constexpr float in = 25.4f, pt = 25.4f / 72.0f, dot = 25.4f / 300.0f;
    struct Row {
        const char *id;
        float width, height;
        int32_t kind, media_width, media_length;
        const char *source;
    };
    const Row rows[] = {
        {"4x6", 4 * in, 6 * in, size_kind_roll, 0, 0, "Zebra/TSC 4 x 6 in direct thermal roll, nominal inches"},
        {"4x4", 4 * in, 4 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"4x3", 4 * in, 3 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"4x2", 4 * in, 2 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"3x2", 3 * in, 2 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"3x1", 3 * in, 1 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"1.25x1", 1.25f * in, 1 * in, size_kind_roll, 0, 0, "nominal inches"},
        {"barbell", 2.25f * in, 0.5f * in, size_kind_roll, 0, 0, "barbell jewelry tag 2.25 x 0.5 in, nominal"},
        // Brother QL raster command reference (QL-700/800/1100 series), media
        // table: print area in dots; the same figures as brother_ql's label
        // list (github.com/pklaus/brother_ql, "29x90 306 x 991").
        {"DK-11201", 306 * dot, 991 * dot, size_kind_brother_dk, 29, 90, "29 x 90 mm, print area 306 x 991 dots"},
        {"DK-11208", 413 * dot, 991 * dot, size_kind_brother_dk, 38, 90, "38 x 90 mm, print area 413 x 991 dots"},
        {"DK-11209", 696 * dot, 271 * dot, size_kind_brother_dk, 62, 29, "62 x 29 mm, print area 696 x 271 dots"},
        {"DK-11202", 696 * dot, 1109 * dot, size_kind_brother_dk, 62, 100, "62 x 100 mm, print area 696 x 1109 dots"},
        {"DK-11204", 165 * dot, 566 * dot, size_kind_brother_dk, 17, 54, "17 x 54 mm, print area 165 x 566 dots"},
        {"DK-11203", 165 * dot, 956 * dot, size_kind_brother_dk, 17, 87, "17 x 87 mm, print area 165 x 956 dots"},
        {"DK-11221", 202 * dot, 202 * dot, size_kind_brother_dk, 23, 23, "23 x 23 mm, print area 202 x 202 dots"},
        {"DK-22205", 696 * dot, 0, size_kind_brother_dk, 62, 0, "62 mm continuous, print width 696 dots"},
        {"DK-22210", 306 * dot, 0, size_kind_brother_dk, 29, 0, "29 mm continuous, print width 306 dots"},
        {"DK-22223", 554 * dot, 0, size_kind_brother_dk, 50, 0, "50 mm continuous, print width 554 dots"},
        // DYMO's LabelWriter CUPS driver (printer-driver-dymo, lw450.ppd),
        // *PaperDimension in points.
        {"30252", 78.96f * pt, 252 * pt, size_kind_dymo, 0, 0, "30252 Address: 78.96 x 252 pt (28 x 89 mm)"},
        {"30321", 101.28f * pt, 251.04f * pt, size_kind_dymo, 0, 0, "30321 Large Address: 101.28 x 251.04 pt"},
        {"30256", 166.56f * pt, 288 * pt, size_kind_dymo, 0, 0, "30256 Shipping: 166.56 x 288 pt (59 x 102 mm)"},
        {"30323", 153.12f * pt, 285.84f * pt, size_kind_dymo, 0, 0, "30323 Shipping: 153.12 x 285.84 pt"},
        {"30334", 162 * pt, 90 * pt, size_kind_dymo, 0, 0, "30334 2-1/4 in x 1-1/4 in: 162 x 90 pt"},
        {"30336", 72 * pt, 153.12f * pt, size_kind_dymo, 0, 0, "30336 1 in x 2-1/8 in: 72 x 153.12 pt"},
        {"30330", 54 * pt, 144 * pt, size_kind_dymo, 0, 0, "30330 Return Address: 54 x 144 pt"},
        {"30332", 72 * pt, 72 * pt, size_kind_dymo, 0, 0, "30332 1 in x 1 in: 72 x 72 pt"},
        {"30373", 70.32f * pt, 144 * pt, size_kind_dymo, 0, 0, "30373 Price Tag Label: 70.32 x 144 pt"},
    };
    uint32_t index = 5;
    for (const Row &r : rows) {
        const LabelSize *s = lbl_size_at(index);
        ASSERT_NE(s, nullptr) << r.id;
        EXPECT_STREQ(s->id, r.id) << r.source;
        EXPECT_NEAR(s->width_mm, r.width, 0.001f) << r.id << ": " << r.source;
        EXPECT_NEAR(s->height_mm, r.height, 0.001f) << r.id << ": " << r.source;
        EXPECT_EQ(s->kind, r.kind) << r.id;
        EXPECT_EQ(s->media_width_mm, r.media_width) << r.id;
        EXPECT_EQ(s->media_length_mm, r.media_length) << r.id;
        EXPECT_EQ(s->gap_mm, r.height > 0 ? 3.0f : 0.0f) << r.id;
        EXPECT_EQ(s->name_message, static_cast<MessageId>(msg_size_4x6 + (index - 5))) << r.id;
        // Texts in the three languages, each naming the part or the inches.
        for (uint32_t lang : {lang_en, lang_de, lang_fr}) {
            const std::string name = lbl_text_in(lang, s->name_message);
            EXPECT_FALSE(name.empty()) << r.id << " " << lang;
        }
        EXPECT_STREQ(lbl_text_in(lang_en, s->name_message), s->description) << r.id;
        EXPECT_EQ(lbl_size_find(r.id), s);
        ++index;
    }
    // Ids are exact: the box's spelling of a Brother roll, not a variant.
    EXPECT_EQ(lbl_size_find("dk-11209"), nullptr);
    EXPECT_EQ(lbl_size_find("DK11209"), nullptr);
}

// A size written out with its unit; refusals are one sentence.
TEST_F(Catalog, SizeWrittenOut) {
    struct Case {
        const char *text;
        int result;
        float width, height;
        const char *text_or_why;
    };
    const Case cases[] = {
        {"62x29mm", st_ok, 62.0f, 29.0f, "62 \u00d7 29 mm label"},
        {"4x6in", st_ok, 101.6f, 152.4f, "101.6 \u00d7 152.4 mm label"},
        {"2.25x1.25in", st_ok, 57.15f, 31.75f, "57.15 \u00d7 31.75 mm label"},
        {"10x300mm", st_ok, 10.0f, 300.0f, "10 \u00d7 300 mm label"},
        {"9.9x20mm", st_range, 0, 0, "a label must be at least 10 mm on each side; 9.9x20mm is 9.9 \u00d7 20 mm"},
        {"50x9mm", st_range, 0, 0, "a label must be at least 10 mm on each side; 50x9mm is 50 \u00d7 9 mm"},
        {"50x300.5mm", st_range, 0, 0, "a label can be at most 300 mm long; 50x300.5mm is 300.5 mm long"},
        {"4x12in", st_range, 0, 0, "a label can be at most 300 mm long; 4x12in is 304.8 mm long"},
        // Not a written-out size at all: the caller says "unknown size".
        {"62x29", st_format, 0, 0, ""},
        {"62x29cm", st_format, 0, 0, ""},
        {"62X29mm", st_format, 0, 0, ""},
        {"62x29 mm", st_format, 0, 0, ""},
        {"x29mm", st_format, 0, 0, ""},
        {"6.2.1x29mm", st_format, 0, 0, ""},
        {"-62x29mm", st_format, 0, 0, ""},
        {"", st_format, 0, 0, ""},
    };
    for (const Case &c : cases) {
        LabelSize out{};
        char text[64] = "", why[160] = "x";
        EXPECT_EQ(lbl_size_parse(c.text, &out, text, sizeof text, why, sizeof why), c.result) << c.text;
        if (c.result == st_ok) {
            EXPECT_NEAR(out.width_mm, c.width, 0.0001f) << c.text;
            EXPECT_NEAR(out.height_mm, c.height, 0.0001f) << c.text;
            EXPECT_STREQ(out.description, c.text_or_why) << c.text;
            EXPECT_EQ(out.description, text);
            EXPECT_EQ(out.kind, size_kind_custom);
            EXPECT_EQ(out.gap_mm, lbl_size_default_gap_mm);
            EXPECT_STREQ(lbl_size_name(&out), text);
        } else {
            EXPECT_STREQ(why, c.text_or_why) << c.text;
        }
    }
}

TEST_F(Catalog, PrinterModels) {
    ASSERT_EQ(lbl_printers_count(), 29);
    struct Row {
        const char *id;
        int dpi;
        Protocol protocol;
        const char *width;
        int line_bytes;
    };
    const Row rows[] = {
        {"zebra-zd230", 203, proto_zpl, "104", 0},
        {"zebra-zd421-300", 300, proto_zpl, "108", 0},
        {"tsc-da210", 203, proto_tspl, "104", 0},
        {"tsc-da310", 300, proto_tspl, "104", 0},
        {"brother-ql-800", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-820nwb", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-1100", 300, proto_brother_ql, "103", 162},
        // DYMO's driver (lw450.ppd) gives the 450 the 58.76 mm wide 30256.
        {"dymo-lw-450", 300, proto_dymo_lw, "58.8", 84},
        {"dymo-lw-450-turbo", 300, proto_dymo_lw, "58.8", 84},
        {"dymo-lw-4xl", 300, proto_dymo_lw, "105.6", 156},
        // Data sheets, maximum print width: ZD220, ZD420, ZD421, ZD621,
        // GK420d and GX420d 4.09 in (104 mm) at 203 dpi; ZD410 2.19 in (56 mm)
        // at 203 dpi and 2.13 in (54 mm) at 300 dpi.
        {"zebra-zd220", 203, proto_zpl, "104", 0},
        {"zebra-zd410", 203, proto_zpl, "56", 0},
        {"zebra-zd410-300", 300, proto_zpl, "54", 0},
        {"zebra-zd420", 203, proto_zpl, "104", 0},
        {"zebra-zd421", 203, proto_zpl, "104", 0},
        {"zebra-zd621", 203, proto_zpl, "104", 0},
        {"zebra-gk420d", 203, proto_zpl, "104", 0},
        {"zebra-gx420d", 203, proto_zpl, "104", 0},
        // TSC data sheets: TE200 and TE210 108 mm at 203 dpi, TE310 106 mm
        // at 300 dpi.
        {"tsc-te200", 203, proto_tspl, "108", 0},
        {"tsc-te210", 203, proto_tspl, "108", 0},
        {"tsc-te310", 300, proto_tspl, "106", 0},
        // Brother data sheets: 62 mm rolls, 720-pin head (90-byte lines),
        // maximum print width 2.4 in; QL-1110NWB 103.6 mm rolls, 1296 pins.
        {"brother-ql-700", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-710w", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-720nw", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-810w", 300, proto_brother_ql, "60.9", 90},
        {"brother-ql-1110nwb", 300, proto_brother_ql, "103", 162},
        // DYMO's driver: lw400.ppd, lw450dl.ppd (the label side of the Duo)
        // and lw450tt.ppd all take the 30256; 672-dot head at 300 dpi.
        {"dymo-lw-400", 300, proto_dymo_lw, "58.8", 84},
        {"dymo-lw-450-duo", 300, proto_dymo_lw, "58.8", 84},
        {"dymo-lw-450-twin-turbo", 300, proto_dymo_lw, "58.8", 84},
    };
    for (uint32_t i = 0; i < 29; ++i) {
        const PrinterModel *p = lbl_printer_at(i);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->id, rows[i].id);
        EXPECT_EQ(p->dpi, rows[i].dpi);
        EXPECT_EQ(p->protocol, rows[i].protocol);
        char width[32];
        std::snprintf(width, sizeof width, "%g", static_cast<double>(p->max_width_mm));
        EXPECT_STREQ(width, rows[i].width);
        EXPECT_EQ(p->line_bytes, rows[i].line_bytes);
        EXPECT_EQ(lbl_printer_find(rows[i].id), p);
    }
    EXPECT_EQ(lbl_printer_at(29), nullptr);
    EXPECT_EQ(lbl_printer_find("Zebra-ZD230"), nullptr);
    EXPECT_EQ(lbl_printer_find(nullptr), nullptr);
}

TEST_F(Catalog, PrinterRefusal) {
    const char *dymo = lbl_text(msg_dymo_550);
    EXPECT_EQ(lbl_printer_find("dymo-lw-550"), nullptr);
    EXPECT_EQ(lbl_printer_refusal("dymo-lw-550"), dymo);
    EXPECT_EQ(lbl_printer_refusal("DYMO-LW-5500"), dymo);
    EXPECT_EQ(lbl_printer_refusal("55-Dymo"), dymo);
    EXPECT_EQ(lbl_printer_refusal("dymo-lw-400"), nullptr);
    EXPECT_EQ(lbl_printer_refusal("zebra-550"), nullptr);
    EXPECT_EQ(lbl_printer_refusal(""), nullptr);
    EXPECT_EQ(lbl_printer_refusal(nullptr), nullptr);
    // Only the first 63 bytes are looked at.
    const std::string far = std::string(60, 'x') + "dymo-55";
    EXPECT_EQ(lbl_printer_refusal(far.c_str()), nullptr);
    const std::string near = std::string(57, 'x') + "dymo55";
    EXPECT_EQ(lbl_printer_refusal(near.c_str()), dymo);
    lbl_lang_set(lang_fr);
    EXPECT_EQ(lbl_printer_refusal("dymo-550"), lbl_text_in(lang_fr, msg_dymo_550));
}

TEST_F(Catalog, Layouts) {
    ASSERT_EQ(lbl_layouts_count(), 7);
    const char *ids[] = {"price", "price-barcode", "barcode", "name", "plain", "qr", "price-qr"};
    const char *names[] = {"Price", "Price + barcode", "Barcode", "Name only", "Name and price, one line",
                           "QR code and name", "Price + QR code"};
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(lbl_layout_id_at(i), ids[i]);
        EXPECT_STREQ(lbl_layout_name_at(i), names[i]);
    }
    EXPECT_EQ(lbl_layout_id_at(7), nullptr);
    EXPECT_EQ(lbl_layout_name_at(7), nullptr);
    lbl_lang_set(lang_de);
    EXPECT_STREQ(lbl_layout_name_at(1), "Preis + Strichcode");
    EXPECT_STREQ(lbl_layout_name_at(6), "Preis + QR-Code");
}

TEST_F(Catalog, ProtocolsAndSymbologies) {
    EXPECT_STREQ(lbl_proto_name(proto_zpl), "zpl");
    EXPECT_STREQ(lbl_proto_name(proto_tspl), "tspl");
    EXPECT_STREQ(lbl_proto_name(proto_brother_ql), "brother-ql");
    EXPECT_STREQ(lbl_proto_name(proto_dymo_lw), "dymo-lw");
    EXPECT_STREQ(lbl_proto_name(4), "?");
    EXPECT_STREQ(lbl_proto_name(0xFFFFFFFFu), "?");

    struct ParseCase {
        const char *name;
        int ok;
        Protocol protocol;
    };
    const ParseCase cases[] = {
        {"zpl", 1, proto_zpl},          {"tspl", 1, proto_tspl},       {"brother-ql", 1, proto_brother_ql},
        {"brother", 1, proto_brother_ql}, {"dymo", 1, proto_dymo_lw},    {"dymo-lw", 1, proto_dymo_lw},
        {"ZPL", 0, proto_zpl},          {"brother-QL", 0, proto_zpl},  {"", 0, proto_zpl},
        {"zpl ", 0, proto_zpl},         {"?", 0, proto_zpl},
    };
    for (const ParseCase &c : cases) {
        Protocol out = static_cast<Protocol>(77);
        EXPECT_EQ(lbl_proto_parse(c.name, &out), c.ok) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(out), c.ok ? static_cast<uint32_t>(c.protocol) : 77u) << c.name;
    }
    Protocol out = proto_tspl;
    EXPECT_EQ(lbl_proto_parse(nullptr, &out), 0);
    EXPECT_EQ(out, proto_tspl);
    EXPECT_EQ(lbl_proto_parse("zpl", nullptr), 0);

    EXPECT_STREQ(lbl_sym_name(sym_code128), "Code128");
    EXPECT_STREQ(lbl_sym_name(sym_ean13), "EAN-13");
    EXPECT_STREQ(lbl_sym_name(sym_upca), "UPC-A");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_code128), "^BC");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_ean13), "^BE");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_upca), "^BU");
    // The newer symbologies follow, with the ZPL command that prints each.
    const struct {
        Symbology sym;
        const char *id, *name, *zpl;
    } newer[] = {
        {sym_qr, "qr", "QR", "^BQ"},       {sym_datamatrix, "datamatrix", "DataMatrix", "^BX"},
        {sym_ean8, "ean8", "EAN-8", "^B8"}, {sym_upce, "upce", "UPC-E", "^B9"},
        {sym_itf14, "itf14", "ITF-14", "^B2"},
    };
    for (const auto &n : newer) {
        EXPECT_STREQ(lbl_sym_name(n.sym), n.name);
        EXPECT_STREQ(lbl_sym_zpl_cmd(n.sym), n.zpl);
        Symbology parsed = sym_code128;
        EXPECT_EQ(lbl_sym_parse(n.id, &parsed), st_ok) << n.id;
        EXPECT_EQ(parsed, n.sym);
    }
    EXPECT_STREQ(lbl_sym_name(lbl_sym_count), "?");
    EXPECT_STREQ(lbl_sym_zpl_cmd(lbl_sym_count), "");
    Symbology parsed = sym_ean8;
    for (const char *bad : {"QR", "ean-8", "qr ", "code39"}) EXPECT_EQ(lbl_sym_parse(bad, &parsed), st_invalid) << bad;
    EXPECT_EQ(parsed, sym_ean8);
    EXPECT_STREQ(lbl_sym_ids(), "code128|ean13|upca|qr|datamatrix|ean8|upce|itf14");
}

// The headers that choose the newer symbologies; the older rules still hold
// for the rest.
TEST_F(Catalog, NewerSymbologiesFromHeaderWords) {
    struct Case {
        const char *header;
        int symbology;
    };
    const Case cases[] = {
        {"EAN-8", sym_ean8},       {"ean8", sym_ean8},        {"EAN 8", sym_ean8},      {"UPC-E", sym_upce},
        {"upc_e", sym_upce},       {"ITF-14", sym_itf14},     {"GTIN-14", sym_itf14},   {"gtin14", sym_itf14},
        {"QR", sym_qr},            {"QR-Code", sym_qr},       {"qr code", sym_qr},      {"URL", sym_qr},
        {"Link", sym_qr},          {"Website", sym_qr},       {"Webseite", sym_qr},     {"Lien", sym_qr},
        {"Product URL", sym_qr},   {"Lien produit", sym_qr},  {" url", sym_qr},
        {"EAN-13", sym_ean13},     {"EAN", sym_ean13},        {"UPC-A", sym_upca},      {"GTIN-12", sym_upca},
        {"Linked item", -1},       {"Curl", -1},              {"EAN-88", sym_ean13},    {"Barcode", -1},
        // the code of a shipping case
        {"Case GTIN-14", sym_itf14}, {"Case GTIN", sym_itf14}, {"Outer case code", sym_itf14},
        // a header naming several symbologies names none
        {"EAN/UPC", -1},           {"UPC / EAN", -1},         {"GTIN, UPC, EAN, or ISBN", -1},
        {"Barcode (EAN)", sym_ean13}, {"GTIN-13 (EAN)", sym_ean13},
    };
    for (const Case &c : cases) EXPECT_EQ(lbl_sym_for_header_words(c.header), c.symbology) << c.header;
    // The prefix rule alone is unchanged: EAN-8 begins with EAN.
    EXPECT_EQ(lbl_sym_for_header("EAN-8"), sym_ean13);
}

TEST_F(Catalog, SymbologyFromHeader) {
    struct Case {
        const char *header;
        int symbology;
    };
    const Case cases[] = {
        {"EAN", sym_ean13},     {"ean13", sym_ean13},  {"EAN-13", sym_ean13}, {"Ean code", sym_ean13},
        {"ean\xc3\xa9", sym_ean13}, {"UPC", sym_upca}, {"upca", sym_upca},    {"UPC-A", sym_upca},
        {"UPC-A Code", sym_upca}, {"uPcA2", sym_upca}, {"upcab", -1},          {"EANs", -1},
        {"Barcode", -1},        {"GTIN", -1},          {"", -1},              {"ea", -1},
        {"up", -1},             {" ean", -1},          {"e\xc3\xa1n", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(lbl_sym_for_header(c.header), c.symbology) << c.header;
    EXPECT_EQ(lbl_sym_for_header(nullptr), -1);
}

// The ids --sym takes, for the commands that build a template and for
// `barcode` alike: exact and case-sensitive, never the display names.
TEST_F(Catalog, SymbologyFromId) {
    struct Case {
        const char *id;
        Status status;
        uint32_t symbology;
    };
    const Case cases[] = {
        {"code128", st_ok, sym_code128}, {"ean13", st_ok, sym_ean13}, {"upca", st_ok, sym_upca},
        {"EAN13", st_invalid, 77},       {"EAN-13", st_invalid, 77},  {"Code128", st_invalid, 77},
        {"upc", st_invalid, 77},         {"ean13 ", st_invalid, 77},  {"", st_invalid, 77},
    };
    for (const Case &c : cases) {
        Symbology out = static_cast<Symbology>(77);
        EXPECT_EQ(lbl_sym_parse(c.id, &out), c.status) << c.id;
        EXPECT_EQ(static_cast<uint32_t>(out), c.symbology) << c.id;
    }
    Symbology out = sym_upca;
    EXPECT_EQ(lbl_sym_parse(nullptr, &out), st_invalid);
    EXPECT_EQ(out, sym_upca);
}

TEST_F(Catalog, HeaderSynonyms) {
    EXPECT_EQ(std::size(name_synonyms), 51u);
    EXPECT_EQ(std::size(price_synonyms), 51u);
    EXPECT_EQ(std::size(barcode_synonyms), 68u);
    EXPECT_EQ(std::size(link_synonyms), 12u);
    EXPECT_STREQ(name_synonyms[0], "name");
    EXPECT_STREQ(name_synonyms[7], "\u540d\u79f0");
    EXPECT_STREQ(name_synonyms[21], "d\u00e9signation");
    EXPECT_STREQ(name_synonyms[28], "produit");
    EXPECT_STREQ(price_synonyms[0], "price");
    EXPECT_STREQ(price_synonyms[16], "vk-preis");
    EXPECT_STREQ(price_synonyms[24], "pvc");
    EXPECT_STREQ(barcode_synonyms[0], "barcode");
    EXPECT_STREQ(barcode_synonyms[17], "\u6761\u578b\u7801");
    // The fallbacks close the lists: a description is no name, and a SKU
    // or an internal code no barcode, while the file offers anything better.
    EXPECT_STREQ(name_synonyms[name_synonyms_fallback], "description");
    EXPECT_EQ(name_synonyms_fallback, name_synonyms_count - 1);
    EXPECT_STREQ(barcode_synonyms[barcode_synonyms_fallback], "sku");
    EXPECT_STREQ(barcode_synonyms[barcode_synonyms_count - 1], "\u8d27\u53f7");
    auto lower = [](const char *s) {
        for (; *s; ++s) {
            if (*s >= 'A' && *s <= 'Z') return false;
        }
        return true;
    };
    for (const char *s : name_synonyms) EXPECT_TRUE(lower(s)) << s;
    for (const char *s : price_synonyms) EXPECT_TRUE(lower(s)) << s;
    for (const char *s : barcode_synonyms) EXPECT_TRUE(lower(s)) << s;
}

}  // namespace

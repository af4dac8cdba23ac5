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
    ASSERT_EQ(lbl_sizes_count(), 5);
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
        EXPECT_STREQ(s->description, names[i]);
        EXPECT_EQ(lbl_size_find(ids[i]), s);
        EXPECT_STREQ(lbl_size_name(s), names[i]);
    }
    EXPECT_STREQ(lbl_size_at(0)->description, "2 \u00d7 1 in, landscape price tag");
    EXPECT_EQ(lbl_size_at(5), nullptr);
    EXPECT_EQ(lbl_size_at(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(lbl_size_find("2X1"), nullptr);
    EXPECT_EQ(lbl_size_find("2x1 "), nullptr);
    EXPECT_EQ(lbl_size_find(""), nullptr);
    EXPECT_EQ(lbl_size_find(nullptr), nullptr);

    lbl_lang_set(lang_de);
    EXPECT_STREQ(lbl_size_name(lbl_size_at(2)), "1 \u00d7 2 Zoll, hochkant (Adresse)");
    const LabelSize custom = {"custom", "My own stock", 40.0f, 30.0f, 2.0f, msg_size_2x1};
    EXPECT_STREQ(lbl_size_name(&custom), "My own stock");
    const LabelSize copy = *lbl_size_at(0);
    EXPECT_STREQ(lbl_size_name(&copy), copy.description);
    EXPECT_EQ(lbl_size_name(nullptr), nullptr);
}

TEST_F(Catalog, PrinterModels) {
    ASSERT_EQ(lbl_printers_count(), 10);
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
        {"dymo-lw-450", 300, proto_dymo_lw, "58", 84},
        {"dymo-lw-450-turbo", 300, proto_dymo_lw, "58", 84},
        {"dymo-lw-4xl", 300, proto_dymo_lw, "105.6", 156},
    };
    for (uint32_t i = 0; i < 10; ++i) {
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
    EXPECT_EQ(lbl_printer_at(10), nullptr);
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
    ASSERT_EQ(lbl_layouts_count(), 5);
    const char *ids[] = {"price", "price-barcode", "barcode", "name", "plain"};
    const char *names[] = {"Price", "Price + barcode", "Barcode", "Name only", "Name and price, one line"};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(lbl_layout_id_at(i), ids[i]);
        EXPECT_STREQ(lbl_layout_name_at(i), names[i]);
    }
    EXPECT_EQ(lbl_layout_id_at(5), nullptr);
    EXPECT_EQ(lbl_layout_name_at(5), nullptr);
    lbl_lang_set(lang_de);
    EXPECT_STREQ(lbl_layout_name_at(1), "Preis + Strichcode");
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
    EXPECT_STREQ(lbl_sym_name(3), "?");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_code128), "^BC");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_ean13), "^BE");
    EXPECT_STREQ(lbl_sym_zpl_cmd(sym_upca), "^BU");
    EXPECT_STREQ(lbl_sym_zpl_cmd(3), "");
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
    EXPECT_EQ(std::size(barcode_synonyms), 54u);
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

#include "catalog/catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cupsd_harness.h"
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
        EXPECT_TRUE(lbl_sym_parse(n.id, &parsed)) << n.id;
        EXPECT_EQ(parsed, n.sym);
    }
    EXPECT_STREQ(lbl_sym_name(lbl_sym_count), "?");
    EXPECT_STREQ(lbl_sym_zpl_cmd(lbl_sym_count), "");
    Symbology parsed = sym_ean8;
    for (const char *bad : {"QR", "ean-8", "", "qr ", "code39"}) EXPECT_FALSE(lbl_sym_parse(bad, &parsed)) << bad;
    EXPECT_FALSE(lbl_sym_parse(nullptr, &parsed));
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

TEST_F(Catalog, HeaderSynonyms) {
    EXPECT_EQ(std::size(name_synonyms), 51u);
    EXPECT_EQ(std::size(price_synonyms), 51u);
    EXPECT_EQ(std::size(barcode_synonyms), 62u);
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

class Queues : public Catalog {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the private cupsd needs root";
    }
};

TEST_F(Queues, ListsDestinationsInLibcupsOrderUpToTheSlots) {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "q%02d", i);
        names.push_back(name);
    }
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, names)) << why;

    static char slots[41][lbl_queue_name_size];
    std::memset(slots, 'Z', sizeof slots);
    EXPECT_EQ(lbl_print_list_queues(slots, 0), 0);
    EXPECT_EQ(slots[0][0], 'Z');
    EXPECT_EQ(lbl_print_list_queues(slots, 32), 32);
    for (int i = 0; i < 32; ++i) EXPECT_STREQ(slots[i], names[i].c_str());
    EXPECT_EQ(slots[32][0], 'Z');
    EXPECT_EQ(lbl_print_list_queues(slots, 41), 40);
    EXPECT_STREQ(slots[39], "q40");
}

TEST_F(Queues, LongNameIsCutTo127Bytes) {
    const std::string long_name = std::string(150, 'a') + std::string(50, 'b');
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {long_name, "zebra"})) << why;
    char slots[3][lbl_queue_name_size];
    std::memset(slots, 'Z', sizeof slots);
    ASSERT_EQ(lbl_print_list_queues(slots, 3), 2);
    EXPECT_EQ(std::string(slots[0]), long_name.substr(0, 127));
    EXPECT_STREQ(slots[1], "zebra");
}

TEST_F(Queues, NoSchedulerGivesNoNames) {
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why)) << why;
    char slots[4][lbl_queue_name_size];
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 0);
    ASSERT_TRUE(cups.add_queue("only", &why)) << why;
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 1);
    EXPECT_STREQ(slots[0], "only");
    cups.stop_daemon();
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 0);
}

}  // namespace

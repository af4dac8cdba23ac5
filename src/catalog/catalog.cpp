// The built-in catalogues as constant tables: label sizes, printer models,
// layout names, symbology names with their ZPL
// commands, the header words that imply a symbology, and the column header
// synonyms in the order that decides between two matching headers.
#include "catalog/catalog.h"
#include "support/text.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const LabelSize size_table[] = {
    {"2x1", "2 \u00d7 1 in, landscape price tag", 50.8f, 25.4f, 1.0f, msg_size_2x1},
    {"2.25x1.25", "2.25 \u00d7 1.25 in, landscape price tag", 57.15f, 31.75f, 1.0f, msg_size_2_25x1_25},
    {"1x2", "1 \u00d7 2 in, portrait (address)", 25.4f, 50.8f, 1.0f, msg_size_1x2},
    {"1.25x2.25", "1.25 \u00d7 2.25 in, portrait (address)", 31.75f, 57.15f, 1.0f, msg_size_1_25x2_25},
    {"jewelry-tail", "Jewelry tail, 0.5 \u00d7 2 in, portrait", 12.7f, 50.8f, 1.0f, msg_size_jewelry_tail},
};

const PrinterModel printer_table[] = {
    {"zebra-zd230", "Zebra ZD230 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-zd421-300", "Zebra ZD421 (300 dpi, ZPL)", 300, proto_zpl, 108.0f, 0},
    {"tsc-da210", "TSC DA210 (203 dpi, TSPL)", 203, proto_tspl, 104.0f, 0},
    {"tsc-da310", "TSC DA310 (300 dpi, TSPL)", 300, proto_tspl, 104.0f, 0},
    {"brother-ql-800", "Brother QL-800 (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-820nwb", "Brother QL-820NWB (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-1100", "Brother QL-1100 (300 dpi, 4 in)", 300, proto_brother_ql, 103.0f, 162},
    {"dymo-lw-450", "DYMO LabelWriter 450 (300 dpi)", 300, proto_dymo_lw, 58.0f, 84},
    {"dymo-lw-450-turbo", "DYMO LabelWriter 450 Turbo (300 dpi)", 300, proto_dymo_lw, 58.0f, 84},
    {"dymo-lw-4xl", "DYMO LabelWriter 4XL (300 dpi, 4 in)", 300, proto_dymo_lw, 105.6f, 156},
};

const LayoutEntry layout_table[] = {
    {"price", msg_layout_price},
    {"price-barcode", msg_layout_price_barcode},
    {"barcode", msg_layout_barcode},
    {"name", msg_layout_name},
    {"plain", msg_layout_plain},
};

const char *const sym_names[] = {"Code128", "EAN-13", "UPC-A"};
const char *const sym_zpl_cmds[] = {"^BC", "^BE", "^BU"};
const char *const sym_ids[] = {"code128", "ean13", "upca"};  // as --sym takes them

struct HeaderPrefix {
    const char *prefix;  // lower case
    Symbology symbology;
};
const HeaderPrefix header_prefixes[] = {
    {"ean", sym_ean13},
    {"upca", sym_upca},
    {"upc", sym_upca},
};

template <typename Row, size_t N>
const Row *find_by_id(const Row (&table)[N], const char *id) {
    if (!id) return nullptr;
    for (const Row &row : table) {
        if (std::strcmp(row.id, id) == 0) return &row;
    }
    return nullptr;
}

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Within each list the order decides between two headers that both match:
// real exports carry several candidate columns at once ("Product Name" next
// to "Description", "SKU" next to "EAN-Code"), so the headers that hold what
// a label shows come first and the last few are fallbacks only: a
// description is often a long text rather than a name, and a SKU or an
// internal code is not a scannable barcode, though either still serves when
// the file has nothing better.
const char *const name_synonyms[name_synonyms_count] = {
    "name", "product", "item", "title", "item name", "variant", "sku name",
    "名称", "品名", "商品名", "商品名称", "商品", "产品", "产品名", "名字",
    "bezeichnung", "artikelbezeichnung", "artikelname", "artikel", "produkt", "produktname",
    "désignation", "designation", "libellé", "libelle", "nom", "nom du produit", "article", "produit",
    // added from real exports
    "product name", "product title", "item title", "article name", "short name", "display name",
    "kurzbezeichnung", "produktbezeichnung", "warenbezeichnung", "artikeltext",
    "nom de l'article", "nom de l\u2019article", "nom article", "nom produit", "libellé article",
    "désignation article", "intitulé", "产品名称", "货品名称", "商品标题", "品名规格",
    // fallback
    "description",
};

const char *const price_synonyms[price_synonyms_count] = {
    "price", "variant price", "retail", "amount", "unit price", "sell price", "msrp",
    "价格", "售价", "单价", "价钱", "零售价", "定价", "金额",
    "preis", "verkaufspreis", "vk-preis", "vk preis", "vk", "einzelpreis",
    "prix", "prix de vente", "prix ttc", "prix unitaire", "pvc",
    // added from real exports; a gross or regular price before a sale
    // price, which is often empty outside a sale
    "retail price", "regular price", "selling price", "sales price", "list price", "gross price",
    "price incl. vat", "price incl vat", "vk brutto", "vk-preis brutto", "verkaufspreis brutto",
    "preis brutto", "bruttopreis", "ladenpreis", "stückpreis", "endpreis", "uvp",
    "prix de vente ttc", "prix public", "prix public ttc", "prix unitaire ttc", "pvp",
    "零售价格", "销售价", "销售价格", "sale price",
};

const char *const barcode_synonyms[barcode_synonyms_count] = {
    "barcode", "variant barcode", "ean", "ean-13", "ean13", "upc", "upc-a", "upca", "gtin",
    "strichcode", "code-barres", "code barre", "code-barre", "gencod", "isbn",
    "条码", "条形码", "条型码",
    // added from real exports
    "ean-code", "ean code", "ean 13", "ean-nummer", "ean nummer", "ean-nr", "ean nr",
    "gtin-13", "gtin13", "gtin 13", "gtin-12", "gtin12", "gtin 12", "upc code", "upc-code",
    "barcode number", "bar code", "code ean", "code upc", "code-barres ean", "code barres",
    "gencode", "商品条码", "条码号", "国际条码", "barcode (ean)", "barcode (ean-13)", "barcode (upc)",
    "ean barcode", "upc barcode",
    // fallbacks: codes that are not barcodes, printed as Code 128
    "sku", "variant sku", "code", "编码", "商品编码", "货号",
};

int lbl_sizes_count() { return static_cast<int>(std::size(size_table)); }

const LabelSize *lbl_size_at(uint32_t index) {
    return index < std::size(size_table) ? &size_table[index] : nullptr;
}

const LabelSize *lbl_size_find(const char *id) { return find_by_id(size_table, id); }

const char *lbl_size_name(const LabelSize *size) {
    if (!size) return nullptr;
    for (const LabelSize &row : size_table) {
        if (&row == size) return lbl_text(row.name_message);
    }
    return size->description;
}

int lbl_printers_count() { return static_cast<int>(std::size(printer_table)); }

const PrinterModel *lbl_printer_at(uint32_t index) {
    return index < std::size(printer_table) ? &printer_table[index] : nullptr;
}

const PrinterModel *lbl_printer_find(const char *id) { return find_by_id(printer_table, id); }

const char *lbl_printer_refusal(const char *id) {
    if (!id) return nullptr;
    char copy[64];
    size_t n = 0;
    for (; n < sizeof copy - 1 && id[n]; ++n) copy[n] = ascii_lower(id[n]);
    copy[n] = '\0';
    if (std::strstr(copy, "dymo") && std::strstr(copy, "55")) return lbl_text(msg_dymo_550);
    return nullptr;
}

int lbl_layouts_count() { return static_cast<int>(std::size(layout_table)); }

const char *lbl_layout_id_at(uint32_t index) {
    return index < std::size(layout_table) ? layout_table[index].id : nullptr;
}

const char *lbl_layout_name_at(uint32_t index) {
    return index < std::size(layout_table) ? lbl_text(layout_table[index].name_message) : nullptr;
}

const char *lbl_sym_name(uint32_t symbology) {
    return symbology < std::size(sym_names) ? sym_names[symbology] : "?";
}

const char *lbl_sym_zpl_cmd(uint32_t symbology) {
    return symbology < std::size(sym_zpl_cmds) ? sym_zpl_cmds[symbology] : "";
}

Status lbl_sym_parse(const char *id, Symbology *out) {
    if (!id) return st_invalid;
    for (size_t i = 0; i < std::size(sym_ids); ++i) {
        if (std::strcmp(id, sym_ids[i]) == 0) {
            *out = static_cast<Symbology>(i);
            return st_ok;
        }
    }
    return st_invalid;
}

int lbl_sym_for_header(const char *header) {
    if (!header) return -1;
    const auto *h = reinterpret_cast<const unsigned char *>(header);
    for (const HeaderPrefix &p : header_prefixes) {
        const size_t len = std::strlen(p.prefix);
        size_t i = 0;
        // The NUL terminator folds to itself and never equals a prefix letter,
        // so a short header stops the comparison before reading past it.
        while (i < len && ascii_lower(h[i]) == static_cast<unsigned char>(p.prefix[i])) ++i;
        if (i == len && !is_letter(h[len])) return static_cast<int>(p.symbology);
    }
    return -1;
}

int lbl_sym_for_header_words(const char *header) {
    if (!header) return -1;
    while (*header == ' ') ++header;
    int sym = lbl_sym_for_header(header);
    if (sym >= 0) return sym;
    static const HeaderPrefix words[] = {
        {"ean", sym_ean13}, {"ean13", sym_ean13}, {"gtin13", sym_ean13}, {"jan", sym_ean13},
        {"upc", sym_upca},  {"upca", sym_upca},   {"gtin12", sym_upca},
    };
    // Words are runs of ASCII letters and digits, folded to lower case; a
    // number right after "gtin" joins it ("GTIN-13" reads as gtin13).
    char previous[16] = "";
    const auto *p = reinterpret_cast<const unsigned char *>(header);
    while (*p) {
        while (*p && !is_letter(*p) && !(*p >= '0' && *p <= '9')) ++p;
        char word[16];
        size_t n = 0;
        bool long_word = false;
        while (is_letter(*p) || (*p >= '0' && *p <= '9')) {
            if (n < 8) word[n++] = static_cast<char>(ascii_lower(*p));
            else long_word = true;
            ++p;
        }
        if (n == 0) break;
        word[n] = '\0';
        if (long_word) {
            previous[0] = '\0';
            continue;
        }
        char joined[16] = "";
        bool number = word[0] >= '0' && word[0] <= '9';
        if (number && std::strcmp(previous, "gtin") == 0) std::strcpy(joined, "gtin");
        std::strcat(joined, word);
        for (const HeaderPrefix &w : words)
            if (std::strcmp(joined, w.prefix) == 0) return static_cast<int>(w.symbology);
        std::strcpy(previous, word);
    }
    return -1;
}

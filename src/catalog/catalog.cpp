// The built-in catalogues as constant tables: label sizes, printer models,
// layout names, symbology names with their ZPL
// commands, the header words that imply a symbology, and the column header
// synonyms in the order that decides between two matching headers.
#include "catalog/catalog.h"
#include "support/text.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const LabelSize size_table[] = {
    {"2x1", "2 \u00d7 1 in, landscape price tag", 50.8f, 25.4f, 1.0f, msg_size_2x1, size_kind_tag, 0, 0},
    {"2.25x1.25", "2.25 \u00d7 1.25 in, landscape price tag", 57.15f, 31.75f, 1.0f, msg_size_2_25x1_25,
     size_kind_tag, 0, 0},
    {"1x2", "1 \u00d7 2 in, portrait (address)", 25.4f, 50.8f, 1.0f, msg_size_1x2, size_kind_tag, 0, 0},
    {"1.25x2.25", "1.25 \u00d7 2.25 in, portrait (address)", 31.75f, 57.15f, 1.0f, msg_size_1_25x2_25,
     size_kind_tag, 0, 0},
    {"jewelry-tail", "Jewelry tail, 0.5 \u00d7 2 in, portrait", 12.7f, 50.8f, 1.0f, msg_size_jewelry_tail,
     size_kind_tag, 0, 0},
    // Thermal rolls for Zebra and TSC printers, in whole inches across the
    // head and along the feed.
    {"4x6", "4 \u00d7 6 in shipping label", 101.6f, 152.4f, 3.0f, msg_size_4x6, size_kind_roll, 0, 0},
    {"4x4", "4 \u00d7 4 in label", 101.6f, 101.6f, 3.0f, msg_size_4x4, size_kind_roll, 0, 0},
    {"4x3", "4 \u00d7 3 in label", 101.6f, 76.2f, 3.0f, msg_size_4x3, size_kind_roll, 0, 0},
    {"4x2", "4 \u00d7 2 in label", 101.6f, 50.8f, 3.0f, msg_size_4x2, size_kind_roll, 0, 0},
    {"3x2", "3 \u00d7 2 in label", 76.2f, 50.8f, 3.0f, msg_size_3x2, size_kind_roll, 0, 0},
    {"3x1", "3 \u00d7 1 in label", 76.2f, 25.4f, 3.0f, msg_size_3x1, size_kind_roll, 0, 0},
    {"1.25x1", "1.25 \u00d7 1 in price tag", 31.75f, 25.4f, 3.0f, msg_size_1_25x1, size_kind_roll, 0, 0},
    {"barbell", "Barbell jewelry tag, 2.25 \u00d7 0.5 in", 57.15f, 12.7f, 3.0f, msg_size_barbell, size_kind_roll, 0, 0},
    // Brother DK rolls: the area a QL printer prints at 300 dpi (its raster
    // reference gives it in dots: 306 x 991 for the 29 x 90 mm label), and
    // the roll's own width and length for the media bytes of the job.
    {"DK-11201", "DK-11201 address, 29 \u00d7 90 mm", 25.908f, 83.9047f, 3.0f, msg_size_dk_11201, size_kind_brother_dk, 29, 90},
    {"DK-11208", "DK-11208 address, 38 \u00d7 90 mm", 34.9673f, 83.9047f, 3.0f, msg_size_dk_11208, size_kind_brother_dk, 38, 90},
    {"DK-11209", "DK-11209 address, 62 \u00d7 29 mm", 58.928f, 22.9447f, 3.0f, msg_size_dk_11209, size_kind_brother_dk, 62, 29},
    {"DK-11202", "DK-11202 shipping, 62 \u00d7 100 mm", 58.928f, 93.8953f, 3.0f, msg_size_dk_11202, size_kind_brother_dk, 62, 100},
    {"DK-11204", "DK-11204 multi-purpose, 17 \u00d7 54 mm", 13.97f, 47.9213f, 3.0f, msg_size_dk_11204, size_kind_brother_dk, 17, 54},
    {"DK-11203", "DK-11203 file folder, 17 \u00d7 87 mm", 13.97f, 80.9413f, 3.0f, msg_size_dk_11203, size_kind_brother_dk, 17, 87},
    {"DK-11221", "DK-11221 square, 23 \u00d7 23 mm", 17.1027f, 17.1027f, 3.0f, msg_size_dk_11221, size_kind_brother_dk, 23, 23},
    {"DK-22205", "DK-22205 continuous, 62 mm", 58.928f, 0.0f, 0.0f, msg_size_dk_22205, size_kind_brother_dk, 62, 0},
    {"DK-22210", "DK-22210 continuous, 29 mm", 25.908f, 0.0f, 0.0f, msg_size_dk_22210, size_kind_brother_dk, 29, 0},
    {"DK-22223", "DK-22223 continuous, 50 mm", 46.9053f, 0.0f, 0.0f, msg_size_dk_22223, size_kind_brother_dk, 50, 0},
    // DYMO LabelWriter labels by part number, as DYMO's LabelWriter driver
    // measures them (78.96 x 252 points for the 30252).
    {"30252", "30252 address, 28 \u00d7 89 mm", 27.8553f, 88.9f, 3.0f, msg_size_dymo_30252, size_kind_dymo, 0, 0},
    {"30321", "30321 large address, 36 \u00d7 89 mm", 35.7293f, 88.5613f, 3.0f, msg_size_dymo_30321, size_kind_dymo, 0, 0},
    {"30256", "30256 shipping, 59 \u00d7 102 mm", 58.7587f, 101.6f, 3.0f, msg_size_dymo_30256, size_kind_dymo, 0, 0},
    {"30323", "30323 shipping, 54 \u00d7 101 mm", 54.0173f, 100.838f, 3.0f, msg_size_dymo_30323, size_kind_dymo, 0, 0},
    {"30334", "30334 multi-purpose, 57 \u00d7 32 mm", 57.15f, 31.75f, 3.0f, msg_size_dymo_30334, size_kind_dymo, 0, 0},
    {"30336", "30336 multi-purpose, 25 \u00d7 54 mm", 25.4f, 54.0173f, 3.0f, msg_size_dymo_30336, size_kind_dymo, 0, 0},
    {"30330", "30330 return address, 19 \u00d7 51 mm", 19.05f, 50.8f, 3.0f, msg_size_dymo_30330, size_kind_dymo, 0, 0},
    {"30332", "30332 square, 25 \u00d7 25 mm", 25.4f, 25.4f, 3.0f, msg_size_dymo_30332, size_kind_dymo, 0, 0},
    {"30373", "30373 price tag, 25 \u00d7 51 mm", 24.8073f, 50.8f, 3.0f, msg_size_dymo_30373, size_kind_dymo, 0, 0},
};

const PrinterModel printer_table[] = {
    {"zebra-zd230", "Zebra ZD230 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-zd421-300", "Zebra ZD421 (300 dpi, ZPL)", 300, proto_zpl, 108.0f, 0},
    {"tsc-da210", "TSC DA210 (203 dpi, TSPL)", 203, proto_tspl, 104.0f, 0},
    {"tsc-da310", "TSC DA310 (300 dpi, TSPL)", 300, proto_tspl, 104.0f, 0},
    {"brother-ql-800", "Brother QL-800 (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-820nwb", "Brother QL-820NWB (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-1100", "Brother QL-1100 (300 dpi, 4 in)", 300, proto_brother_ql, 103.0f, 162},
    // DYMO's own driver gives the 450 the 30256 label, 58.76 mm wide.
    {"dymo-lw-450", "DYMO LabelWriter 450 (300 dpi)", 300, proto_dymo_lw, 58.8f, 84},
    {"dymo-lw-450-turbo", "DYMO LabelWriter 450 Turbo (300 dpi)", 300, proto_dymo_lw, 58.8f, 84},
    {"dymo-lw-4xl", "DYMO LabelWriter 4XL (300 dpi, 4 in)", 300, proto_dymo_lw, 105.6f, 156},
    {"zebra-zd220", "Zebra ZD220 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-zd410", "Zebra ZD410 (203 dpi, ZPL, 2 in)", 203, proto_zpl, 56.0f, 0},
    {"zebra-zd410-300", "Zebra ZD410 (300 dpi, ZPL, 2 in)", 300, proto_zpl, 54.0f, 0},
    {"zebra-zd420", "Zebra ZD420 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-zd421", "Zebra ZD421 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-zd621", "Zebra ZD621 (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-gk420d", "Zebra GK420d (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"zebra-gx420d", "Zebra GX420d (203 dpi, ZPL)", 203, proto_zpl, 104.0f, 0},
    {"tsc-te200", "TSC TE200 (203 dpi, TSPL)", 203, proto_tspl, 108.0f, 0},
    {"tsc-te210", "TSC TE210 (203 dpi, TSPL)", 203, proto_tspl, 108.0f, 0},
    {"tsc-te310", "TSC TE310 (300 dpi, TSPL)", 300, proto_tspl, 106.0f, 0},
    {"brother-ql-700", "Brother QL-700 (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-710w", "Brother QL-710W (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-720nw", "Brother QL-720NW (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-810w", "Brother QL-810W (300 dpi)", 300, proto_brother_ql, 60.9f, 90},
    {"brother-ql-1110nwb", "Brother QL-1110NWB (300 dpi, 4 in)", 300, proto_brother_ql, 103.0f, 162},
    {"dymo-lw-400", "DYMO LabelWriter 400 (300 dpi)", 300, proto_dymo_lw, 58.8f, 84},
    {"dymo-lw-450-duo", "DYMO LabelWriter 450 Duo, label side (300 dpi)", 300, proto_dymo_lw, 58.8f, 84},
    {"dymo-lw-450-twin-turbo", "DYMO LabelWriter 450 Twin Turbo (300 dpi)", 300, proto_dymo_lw, 58.8f, 84},
};

const LayoutEntry layout_table[] = {
    {"price", msg_layout_price},
    {"price-barcode", msg_layout_price_barcode},
    {"barcode", msg_layout_barcode},
    {"name", msg_layout_name},
    {"plain", msg_layout_plain},
    {"qr", msg_layout_qr},
    {"price-qr", msg_layout_price_qr},
};

const char *const sym_names[] = {"Code128", "EAN-13", "UPC-A", "QR", "DataMatrix", "EAN-8", "UPC-E", "ITF-14"};
const char *const sym_zpl_cmds[] = {"^BC", "^BE", "^BU", "^BQ", "^BX", "^B8", "^B9", "^B2"};
// As --sym takes them, in the order of the enumeration.
const char *const sym_ids[] = {"code128", "ean13", "upca", "qr", "datamatrix", "ean8", "upce", "itf14"};
static_assert(std::size(sym_names) == lbl_sym_count && std::size(sym_zpl_cmds) == lbl_sym_count &&
              std::size(sym_ids) == lbl_sym_count);

struct HeaderPrefix {
    const char *prefix;  // lower case
    Symbology symbology;
};
const HeaderPrefix header_prefixes[] = {
    {"ean", sym_ean13},
    {"upca", sym_upca},
    {"upc", sym_upca},
};

// Headers (folded to lower case, without spaces, '-' and '_') that name one
// of the newer symbologies outright; the qr words also count as a word of a
// longer header.
const HeaderPrefix header_names[] = {
    {"ean8", sym_ean8},     {"upce", sym_upce},       {"itf14", sym_itf14},     {"gtin14", sym_itf14},
    {"qrcode", sym_qr},     {"qr", sym_qr},           {"url", sym_qr},          {"link", sym_qr},
    {"website", sym_qr},    {"webseite", sym_qr},     {"lien", sym_qr},
    // the code of a shipping case
    {"casegtin14", sym_itf14}, {"casegtin", sym_itf14}, {"outercasecode", sym_itf14}, {"casecode", sym_itf14},
};
constexpr size_t header_qr_words_from = 4;
constexpr size_t header_qr_words_end = 11;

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
    "ean barcode", "upc barcode", "gtin, upc, ean, or isbn",
    "ean/upc", "upc/ean",
    // the newer symbologies by name
    "ean-8", "ean8", "upc-e", "upce", "itf-14", "itf14", "gtin-14", "gtin14",
    "case gtin-14", "case gtin", "outer case code",
    // fallbacks: codes that are not barcodes, printed as Code 128
    "sku", "variant sku", "code", "编码", "商品编码", "货号",
};

const char *const link_synonyms[link_synonyms_count] = {
    "qr", "qr-code", "qr code", "qrcode", "url", "link", "website", "webseite", "lien",
    "product url", "product link", "site web",
};

const char *const link_guess_words[link_guess_words_count] = {
    "page", "web page", "webpage", "produktseite", "page produit",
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

const char *lbl_size_kind_heading(int32_t kind) {
    switch (kind) {
    case size_kind_tag: return "Price tags and address labels";
    case size_kind_roll: return "Thermal rolls for Zebra and TSC printers";
    case size_kind_brother_dk: return "Brother DK rolls (printable area; sets the Brother media itself)";
    case size_kind_dymo: return "DYMO LabelWriter labels";
    default: return "";
    }
}

namespace {

// A decimal number of digits with at most one point; advances *p past it.
bool read_length(const char **p, float *out) {
    const char *s = *p;
    int digits = 0, points = 0;
    double v = 0, scale = 1;
    for (; (*s >= '0' && *s <= '9') || *s == '.'; ++s) {
        if (*s == '.') {
            ++points;
            continue;
        }
        ++digits;
        if (points) {
            scale /= 10;
            v += (*s - '0') * scale;
        } else if (v < 1e6) {
            v = v * 10 + (*s - '0');
        }
    }
    if (digits == 0 || points > 1) return false;
    *p = s;
    *out = static_cast<float>(v);
    return true;
}

// "%g" of a length to at most two decimals: 62, 57.15, 101.6.
void put_length(char *out, size_t size, float mm) {
    std::snprintf(out, size, "%.2f", static_cast<double>(mm));
    char *dot = std::strchr(out, '.');
    if (!dot) return;
    char *end = out + std::strlen(out);
    while (end > dot + 1 && end[-1] == '0') *--end = '\0';
    if (end == dot + 1) *dot = '\0';
}

}  // namespace

Status lbl_size_parse(const char *text, LabelSize *out, char *description, size_t description_size,
                   char *why, size_t why_size) {
    if (why && why_size) why[0] = '\0';
    assert(text && out && description && description_size > 0);
    const char *p = text;
    float w = 0, h = 0;
    if (!read_length(&p, &w) || *p++ != 'x' || !read_length(&p, &h)) return st_format;
    float unit = 0;
    if (std::strcmp(p, "mm") == 0) unit = 1.0f;
    else if (std::strcmp(p, "in") == 0) unit = 25.4f;
    if (unit == 0) return st_format;
    const float width = w * unit, height = h * unit;
    char shown_w[32], shown_h[32];
    put_length(shown_w, sizeof shown_w, width);
    put_length(shown_h, sizeof shown_h, height);
    if (width < lbl_size_min_mm || height < lbl_size_min_mm) {
        if (why && why_size)
            std::snprintf(why, why_size, "a label must be at least %g mm on each side; %s is %s \u00d7 %s mm",
                          static_cast<double>(lbl_size_min_mm), text, shown_w, shown_h);
        return st_range;
    }
    if (height > lbl_size_max_length_mm) {
        if (why && why_size)
            std::snprintf(why, why_size, "a label can be at most %g mm long; %s is %s mm long",
                          static_cast<double>(lbl_size_max_length_mm), text, shown_h);
        return st_range;
    }
    std::snprintf(description, description_size, "%s \u00d7 %s mm label", shown_w, shown_h);
    *out = LabelSize{text, description, width, height, lbl_size_default_gap_mm, msg_size_2x1, size_kind_custom, 0, 0};
    return st_ok;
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

const char *lbl_sym_ids() { return "code128|ean13|upca|qr|datamatrix|ean8|upce|itf14"; }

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

namespace {

// The header's letters and digits, folded, without spaces, '-' and '_';
// false when anything else is in it or it is too long to be a name.
bool squeezed(const char *header, char *out, size_t size) {
    size_t n = 0;
    for (const auto *p = reinterpret_cast<const unsigned char *>(header); *p; ++p) {
        if (*p == ' ' || *p == '-' || *p == '_') continue;
        if (!is_letter(*p) && !(*p >= '0' && *p <= '9')) return false;
        if (n + 1 >= size) return false;
        out[n++] = static_cast<char>(ascii_lower(*p));
    }
    out[n] = '\0';
    return n > 0;
}

// The symbology one of the newer symbologies' header names, or -1.
int newer_symbology(const char *header) {
    char name[16];
    if (squeezed(header, name, sizeof name)) {
        for (const HeaderPrefix &h : header_names)
            if (std::strcmp(name, h.prefix) == 0) return static_cast<int>(h.symbology);
    }
    // A qr word among the header's words ("Product URL", "Lien produit").
    const auto *p = reinterpret_cast<const unsigned char *>(header);
    while (*p) {
        while (*p && !is_letter(*p)) ++p;
        char word[16];
        size_t n = 0;
        bool long_word = false;
        while (is_letter(*p)) {
            if (n + 1 < sizeof word) word[n++] = static_cast<char>(ascii_lower(*p));
            else long_word = true;
            ++p;
        }
        word[n] = '\0';
        if (n == 0 || long_word) continue;
        for (size_t i = header_qr_words_from; i < header_qr_words_end; ++i)
            if (std::strcmp(word, header_names[i].prefix) == 0) return static_cast<int>(sym_qr);
    }
    return -1;
}

}  // namespace

namespace {

// The symbology the first of the header's words that names one names, or
// -1; *several tells whether a later word names another.
int header_word_symbology(const char *header, bool *several) {
    *several = false;
    static const HeaderPrefix words[] = {
        {"ean", sym_ean13}, {"ean13", sym_ean13}, {"gtin13", sym_ean13}, {"jan", sym_ean13},
        {"upc", sym_upca},  {"upca", sym_upca},   {"gtin12", sym_upca},  {"gtin14", sym_itf14},
        {"ean8", sym_ean8}, {"itf14", sym_itf14}, {"upce", sym_upce},
    };
    int found = -1;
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
        for (const HeaderPrefix &w : words) {
            if (std::strcmp(joined, w.prefix) != 0) continue;
            if (found < 0) found = static_cast<int>(w.symbology);
            else if (found != static_cast<int>(w.symbology)) *several = true;
            break;
        }
        std::strcpy(previous, word);
    }
    return found;
}

}  // namespace

bool lbl_header_names_several_codes(const char *header) {
    if (!header) return false;
    bool several = false;
    header_word_symbology(header, &several);
    return several;
}

int lbl_sym_for_header_words(const char *header) {
    if (!header) return -1;
    while (*header == ' ') ++header;
    int sym = newer_symbology(header);
    if (sym >= 0) return sym;
    bool several = false;
    const int by_word = header_word_symbology(header, &several);
    // "EAN/UPC", "GTIN, UPC, EAN, or ISBN": a column of either kind.
    if (several) return -1;
    sym = lbl_sym_for_header(header);
    if (sym >= 0) return sym;
    // The older rule reads only EAN and UPC codes from the words.
    return by_word == sym_ean13 || by_word == sym_upca ? by_word : -1;
}

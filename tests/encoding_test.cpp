// The text encoding of delimited files: byte-order marks, the guess between
// GB18030 and Windows-1252 for text that is not UTF-8, encodings named by
// the caller, and the cells that come out. The fixtures were written by
// Python's codecs (as Excel saves) and by LibreOffice (its own exports), see
// tests/data/encodings/make_fixtures.sh; texts made here are encoded with
// glibc's iconv(3).
#include "sheet/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet/delimited.h"
#include "sheet/load.h"
#include "sheet/table.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

Grid grid_of(const Table &t) {
    Grid g;
    g.emplace_back();
    for (int32_t c = 0; c < t.columns; c++) g.back().push_back(t.header[c]);
    for (int32_t r = 0; r < t.rows; r++) {
        g.emplace_back();
        for (int32_t c = 0; c < t.columns; c++) g.back().push_back(lbl_table_cell(&t, r, c));
    }
    return g;
}

std::string fixture(const std::string &name) {
    std::ifstream in(std::string(TAGMINT_TEST_DATA) + "/encodings/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-8 text in another encoding, through iconv(3).
std::string encode(const std::string &utf8, const char *code) {
    iconv_t cd = iconv_open(code, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << code;
    std::string out(utf8.size() * 4 + 8, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t in_left = utf8.size();
    char *o = out.data();
    size_t o_left = out.size();
    EXPECT_NE(iconv(cd, &in, &in_left, &o, &o_left), static_cast<size_t>(-1)) << utf8 << " in " << code;
    iconv_close(cd);
    out.resize(out.size() - o_left);
    return out;
}

struct Read {
    Status status;
    Grid grid;
    TextEncoding encoding;
    std::string message;
};

Read read_text(const std::string &bytes, const char *name = nullptr, int32_t header_row = 0) {
    Table t{};
    ReadOptions options{};
    options.encoding = name;
    options.header_row = header_row;
    char msg[320] = "junk";
    // Exactly the bytes, with nothing readable past them.
    std::vector<char> copy(bytes.begin(), bytes.end());
    Read r;
    r.status = lbl_table_load_csv_string_ex(&t, copy.data() ? copy.data() : "", copy.size(), &options, &r.encoding,
                                            msg, sizeof msg);
    r.grid = grid_of(t);
    r.message = msg;
    lbl_table_free(&t);
    return r;
}

std::string shown(const TextEncoding &e) {
    char out[64];
    lbl_text_encoding_describe(&e, out, sizeof out);
    return out;
}

const Grid german = {{"Name", "Preis", "EAN"},
                     {"Früchtebrot 400 g", "4,99 €", "4006381333931"},
                     {"Crème brûlée", "3,49 €", "4012345678901"}};
const Grid chinese = {{"名称", "价格", "条码"},
                      {"手工水饺", "￥12.50", "6901234567892"},
                      {"龙井茶 250g", "￥88.00", "6902890022558"}};

}  // namespace

// Every fixture reads to the cells its program was given, and says how it
// was read; an upload (the app) reads the same as the file.
TEST(Encoding, FilesAsTheProgramsWriteThem) {
    const Grid chinese_english_header = {{"Name", "Price", "Barcode"},
                                         {"手工水饺", "￥12.50", "6901234567892"},
                                         {"龙井茶", "￥88.00", "6902890022558"}};
    const Grid german_1252 = {{"Artikel", "Preis", "EAN"},
                              {"Käse", "2,49 €", "4012345678901"},
                              {"Größe M Brötchen", "0,59 €", "4006381333931"}};
    const struct {
        const char *file;
        const char *shown;
        const Grid &grid;
    } cases[] = {
        {"excel_unicode_text.txt", "UTF-16 LE (BOM)", german},
        {"utf16be_bom.txt", "UTF-16 BE (BOM)", german},
        {"libreoffice_zh_unicode.txt", "UTF-16 LE (BOM)", chinese},
        {"excel_zh_gbk.csv", "GB18030 (guessed)", chinese},
        {"libreoffice_zh_gbk.csv", "GB18030 (guessed)", chinese},
        {"excel_zh_gbk_english_header.csv", "GB18030 (guessed)", chinese_english_header},
        {"excel_de_1252.csv", "Windows-1252 (guessed)", german_1252},
    };
    for (const auto &c : cases) {
        const std::string bytes = fixture(c.file);
        const Read r = read_text(bytes);
        EXPECT_EQ(r.status, st_ok) << c.file << ": " << r.message;
        EXPECT_EQ(shown(r.encoding), c.shown) << c.file;
        EXPECT_EQ(r.grid, c.grid) << c.file;

        Table t{};
        SheetInfo info{};
        char msg[256];
        ASSERT_EQ(lbl_table_load_bytes_ex(&t, c.file, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                          nullptr, &info, msg, sizeof msg),
                  st_ok)
            << c.file << ": " << msg;
        EXPECT_EQ(grid_of(t), c.grid) << c.file;
        EXPECT_EQ(shown(info.text), c.shown) << c.file;
        lbl_table_free(&t);
    }
    // The yuan price keeps its sign: U+FFE5, not the pound and currency
    // signs that A3 A4 are in Windows-1252.
    EXPECT_EQ(read_text(fixture("excel_zh_gbk.csv")).grid[1][1], "\xEF\xBF\xA5" "12.50");
}

// The guess for text that is not UTF-8: Latin text in Windows-1252 must stay
// Windows-1252 even where its bytes happen to form GB18030 sequences (an
// accented letter before a letter, two accented letters in a row); Chinese
// text in GBK reads as GB18030, by its column names or by its characters.
TEST(Encoding, GuessBetweenWindows1252AndGb18030) {
    const char *latin[] = {
        "Käse;2,49 €",
        "GRÖßE XL;12,00 €",
        "Crème brûlée créée;3,50 €",
        "Weißbier Öko-Qualität;1,19 €",
        "Año nuevo: piñata;5,00 €",
        "Pâté forêt;«4,20 €»",
        "ÄÖÜ äöü ß;0,99 €",
        "Ærøskøbing smørrebrød;39 kr",
        "Œuvre – Straße;„7“",
    };
    for (const char *row : latin) {
        const std::string text = std::string("Name;Preis\r\n") + row + "\r\n";
        const Read r = read_text(encode(text, "WINDOWS-1252"));
        EXPECT_EQ(r.encoding.how, text_read_cp1252_guess) << row;
        ASSERT_EQ(r.grid.size(), 2u) << row;
        EXPECT_EQ(r.grid[1][0] + ";" + r.grid[1][1], row);
    }
    const struct {
        const char *text;
        const char *first_cell;
    } zh[] = {
        // Column names of the catalogue, the products in characters beyond
        // GB2312 (traditional forms GBK also holds).
        {"名称,价格\r\n臺灣烏龍茶,120元\r\n", "臺灣烏龍茶"},
        // English column names: the products tell.
        {"Name,Price\r\n有机大米 5公斤,￥59.90\r\n", "有机大米 5公斤"},
        {"Artikel\tPreis\r\n饺子\t12\r\n", "饺子"},
    };
    for (const auto &c : zh) {
        const Read r = read_text(encode(c.text, "GBK"));
        EXPECT_EQ(r.encoding.how, text_read_gb18030_guess) << c.text;
        ASSERT_EQ(r.grid.size(), 2u) << c.text;
        EXPECT_EQ(r.grid[1][0], c.first_cell);
    }
    // UTF-8, with or without its mark, is never guessed at.
    EXPECT_EQ(shown(read_text("名称,价格\n饺子,12\n").encoding), "UTF-8");
    EXPECT_EQ(shown(read_text("\xEF\xBB\xBFName\nKäse\n").encoding), "UTF-8 (BOM)");
    const Read utf8 = read_text("Name\nKäse\n");
    EXPECT_EQ(lbl_text_encoding_note(&utf8.encoding), nullptr);
}

TEST(Encoding, NamedEncodings) {
    const Grid taiwan = {{"品名", "價格", "條碼"}, {"手工水餃", "NT$120", "4710088412345"}};
    const Grid polish = {{"Nazwa", "Cena"}, {"Żółć łódź", "4,50 zł"}};
    const Grid japanese = {{"商品名", "価格"}, {"お茶", "120円"}};
    const Grid two_utf16 = {{"Name", "Price"}, {"Käse", "2,49 €"}};
    const std::string utf16_text = "Name\tPrice\r\nKäse\t2,49 €\r\n";
    const struct {
        std::string bytes;
        const char *name;
        const char *shown;
        const Grid &grid;
    } cases[] = {
        {fixture("excel_tw_big5.csv"), "big5", "BIG5 (named)", taiwan},
        {fixture("excel_zh_gbk.csv"), "GBK", "GBK (named)", chinese},
        {fixture("excel_zh_gbk.csv"), "gb18030", "GB18030 (named)", chinese},
        {fixture("excel_unicode_text.txt"), "utf-16", "UTF-16 LE (named)", german},
        {fixture("excel_unicode_text.txt"), "UTF-16LE", "UTF-16 LE (named)", german},
        {fixture("utf16be_bom.txt"), "utf_16", "UTF-16 BE (named)", german},
        // No byte-order mark: the order from where the zero bytes fall.
        {encode(utf16_text, "UTF-16LE"), "utf-16", "UTF-16 LE (named)", two_utf16},
        {encode(utf16_text, "UTF-16BE"), "utf-16", "UTF-16 BE (named)", two_utf16},
        {encode("Nazwa;Cena\r\nŻółć łódź;4,50 zł\r\n", "ISO-8859-2"), "iso-8859-2", "ISO-8859-2 (named)", polish},
        {encode("商品名,価格\r\nお茶,120円\r\n", "SHIFT_JIS"), "shift_jis", "SHIFT_JIS (named)", japanese},
    };
    for (const auto &c : cases) {
        const Read r = read_text(c.bytes, c.name);
        EXPECT_EQ(r.status, st_ok) << c.name << ": " << r.message;
        EXPECT_EQ(shown(r.encoding), c.shown) << c.name;
        EXPECT_EQ(r.grid, c.grid) << c.name;
    }
    // The reader's own Windows-1252 under any of its names: the same cells
    // as the guess.
    const std::string de = fixture("excel_de_1252.csv");
    for (const char *name : {"windows-1252", "CP1252", "Windows_1252"}) {
        const Read r = read_text(de, name);
        EXPECT_EQ(shown(r.encoding), "Windows-1252 (named)") << name;
        EXPECT_EQ(r.grid, read_text(de).grid) << name;
    }
}

// Bytes that are not text of the encoding refuse the file naming the line
// and the bytes; an unknown name lists a few known ones.
TEST(Encoding, Refusals) {
    std::string lone_surrogate = encode("Name\tPrice\r\n", "UTF-16LE") + std::string("K\0\x00\xD8", 4) +
                                 encode("\t1\r\n", "UTF-16LE");
    const struct {
        std::string bytes;
        const char *name;
        const char *message;
    } cases[] = {
        {fixture("excel_zh_gbk.csv"), "utf-8",
         "line 1 is not valid UTF-8 text (bytes C3 FB B3 C6); --encoding names the encoding of the file"},
        {"Name\nOK\nK\xE4se\n", "ascii",
         "line 3 is not valid ASCII text (bytes E4 73 65 0A); --encoding names the encoding of the file"},
        {"\xFF\xFE" + lone_surrogate, nullptr,
         "line 2 is not valid UTF-16 LE text (bytes 00 D8 09 00); --encoding names the encoding of the file"},
        // Cut off in the middle of a character.
        {fixture("excel_unicode_text.txt").substr(0, 7), nullptr,
         "line 1 is not valid UTF-16 LE text (bytes 6D); --encoding names the encoding of the file"},
        {"Name\n", "klingon",
         "unknown encoding \"klingon\"; give one such as utf-8, utf-16, windows-1252, gb18030, gbk, big5, "
         "shift_jis or iso-8859-2 (iconv -l lists them all)"},
        {"Name\n", "utf-8//IGNORE",
         "unknown encoding \"utf-8//IGNORE\"; give one such as utf-8, utf-16, windows-1252, gb18030, gbk, big5, "
         "shift_jis or iso-8859-2 (iconv -l lists them all)"},
    };
    for (const auto &c : cases) {
        const Read r = read_text(c.bytes, c.name);
        EXPECT_EQ(r.status, st_format) << c.message;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.encoding.how, text_read_none) << c.message;
        EXPECT_TRUE(r.grid.size() == 1 && r.grid[0].empty()) << c.message;
    }
    EXPECT_TRUE(lbl_text_encoding_known("Big5", nullptr, 0));
    EXPECT_FALSE(lbl_text_encoding_known("", nullptr, 0));
}

// The header row counts records of the decoded text: in UTF-16 every line
// break is two bytes.
TEST(Encoding, HeaderRowBelowATitle) {
    const Grid want = {{"Name", "Preis"}, {"Käse", "2,49 €"}};
    const std::string text = "Preisliste Dezember\t\r\n\t\r\nName\tPreis\r\nKäse\t2,49 €\r\n";
    const struct {
        std::string bytes;
        const char *name;
        const char *shown;
    } cases[] = {
        {"\xFF\xFE" + encode(text, "UTF-16LE"), nullptr, "UTF-16 LE (BOM)"},
        {"\xFE\xFF" + encode(text, "UTF-16BE"), nullptr, "UTF-16 BE (BOM)"},
        {encode(text, "UTF-16LE"), "utf-16le", "UTF-16 LE (named)"},
        {encode(text, "WINDOWS-1252"), nullptr, "Windows-1252 (guessed)"},
        {"\xEF\xBB\xBF" + text, nullptr, "UTF-8 (BOM)"},
    };
    for (const auto &c : cases) {
        const Read r = read_text(c.bytes, c.name, 3);
        EXPECT_EQ(r.status, st_ok) << c.shown << ": " << r.message;
        EXPECT_EQ(r.grid, want) << c.shown;
        EXPECT_EQ(shown(r.encoding), c.shown);
        const Read past = read_text(c.bytes, c.name, 9);
        EXPECT_EQ(past.status, st_format) << c.shown;
        EXPECT_EQ(past.message, "the file has no row 9 (--header-row)");
    }
}

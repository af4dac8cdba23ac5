// Real shop files: the column mapping (loose matches, fallbacks, column
// options), the choice of sheet and header row, and numbers as the
// spreadsheet shows them, checked against text LibreOffice Calc wrote.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli/cli.h"
#include "cli_run.h"
#include "scratch_files.h"
#include "render/template.h"
#include "sheet/load.h"
#include "sheet/sheet_internal.h"
#include "sheet/table.h"
#include "template_fixture.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

const std::string shop = TAGMINT_TEST_DATA "/xlsx/shop/";

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("shop_files_", name, text);
}

struct Loaded {
    Table table{};
    SheetInfo info{};
    Status status = st_unknown;
    char message[1024] = "";
    Loaded(const std::string &path, ReadOptions options = {}) {
        status = lbl_table_load_file_ex(&table, path.c_str(), &options, &info, message, sizeof message);
    }
    ~Loaded() { lbl_table_free(&table); }
    std::string cell(int32_t row, int32_t column) const { return lbl_table_cell(&table, row, column); }
};

// ---------------------------------------------------------------------------
// Column mapping

TEST(ShopColumns, SynonymsLooseMatchesAndFallbacks) {
    struct {
        std::vector<std::string> header;
        int32_t name, price, barcode;
        int32_t name_source, price_source, barcode_source;
        int32_t symbology;
    } cases[] = {
        // a real name beats a description, a real barcode a SKU
        {{"Product Name", "Description", "Retail Price", "SKU", "EAN-Code"}, 0, 2, 4,
         column_exact, column_exact, column_exact, sym_ean13},
        // trailing space, a unit in brackets; GTIN-13 reads as EAN-13
        {{"Artikelname ", "VK brutto (\u20ac)", "GTIN-13"}, 0, 1, 2, column_loose, column_loose,
         column_exact, sym_ean13},
        {{"D\u00e9signation", "Prix TTC (\u20ac)", "Code EAN"}, 0, 1, 2, column_exact, column_loose,
         column_exact, sym_ean13},
        // Latin-1 capitals, an accent written as a combining mark, brackets
        // of several kinds
        {{"D\u00c9SIGNATION", "PRIX TTC [EUR]", "UPC Code"}, 0, 1, 2, column_loose, column_loose,
         column_exact, sym_upca},
        {{"Libelle\u0301", "Price USD", "GTIN-12"}, 0, 1, 2, column_loose, column_loose,
         column_exact, sym_upca},
        {{"\u54c1\u540d", "\u552e\u4ef7\uff08\u5143\uff09", "\u6761\u5f62\u7801"}, 0, 1, 2,
         column_exact, column_loose, column_exact, sym_code128},
        // only fallbacks: still used, and said so
        {{"Description", "Price", "SKU"}, 0, 1, 2, column_fallback, column_exact,
         column_fallback, sym_code128},
        // an exact match wins over a loose one to its left; among loose
        // matches the synonym order decides, then the leftmost header
        {{"Preis (\u20ac)", "price"}, -1, 1, -1, column_none, column_exact, column_none,
         sym_code128},
        {{"Preis (\u20ac)", "Price [EUR]"}, -1, 1, -1, column_none, column_loose, column_none,
         sym_code128},
        // a bracket that is not a unit keeps the header apart
        {{"Price (old)", "Preis (alt)", "Price (\u20ac)"}, -1, 2, -1, column_none, column_loose,
         column_none, sym_code128},
        // a regular price before a sale price, which is often empty
        {{"Sale Price", "Regular Price"}, -1, 1, -1, column_none, column_exact, column_none,
         sym_code128},
        {{"product_name", "sale-price"}, 0, 1, -1, column_loose, column_loose, column_none,
         sym_code128},
        {{"Name", "SKU", "Barcode (EAN)"}, 0, -1, 2, column_exact, column_none, column_exact,
         sym_ean13},
    };
    for (auto &c : cases) {
        TestTable tbl(c.header);
        ColumnMapping map;
        lbl_column_mapping(tbl.get(), &map);
        const std::string what = c.header[0] + " | " + c.header[1];
        EXPECT_EQ(map.name.column, c.name) << what;
        EXPECT_EQ(map.price.column, c.price) << what;
        EXPECT_EQ(map.barcode.column, c.barcode) << what;
        EXPECT_EQ(map.name.source, c.name_source) << what;
        EXPECT_EQ(map.price.source, c.price_source) << what;
        EXPECT_EQ(map.barcode.source, c.barcode_source) << what;
        EXPECT_EQ(map.symbology, c.symbology) << what;
        // lbl_template_apply maps the same way
        Template t;
        lbl_template_init(&t, "t", 203, 50.8f, 25.4f);
        ASSERT_EQ(lbl_template_apply(&t, "price-barcode", tbl.get()), 0);
        EXPECT_EQ(t.objects[0].column, c.name) << what;
        EXPECT_EQ(t.objects[1].column, c.price) << what;
        EXPECT_EQ(t.objects[2].column, c.barcode) << what;
        EXPECT_EQ(t.objects[2].symbology, c.symbology) << what;
    }
}

TEST(ShopColumns, NamedColumnsAndLetters) {
    TestTable tbl({"A", "Name", "Preis (\u20ac)"});
    int32_t by_letter = -1;
    // a header that reads like a letter wins over the letter
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "A", &by_letter), 0);
    EXPECT_EQ(by_letter, 0);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "a", &by_letter), 0);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "B", &by_letter), 1);
    EXPECT_EQ(by_letter, 1);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "c", &by_letter), 2);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "preis", &by_letter), 2);
    EXPECT_EQ(by_letter, 0);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "D", nullptr), -1);
    EXPECT_EQ(lbl_table_column_named(tbl.get(), "Price", nullptr), -1);

    const struct {
        const char *text;
        int32_t index;
    } letters[] = {{"A", 0}, {"z", 25}, {"AA", 26}, {"AZ", 51}, {"BA", 52}, {"ZZZ", 18277},
                   {"AAAA", -1}, {"A1", -1}, {"", -1}, {"\u00c4", -1}};
    for (const auto &l : letters) {
        EXPECT_EQ(lbl_column_letter_index(l.text), l.index) << l.text;
        if (l.index < 0) continue;
        char back[8];
        lbl_column_letter(l.index, back, sizeof back);
        std::string upper = l.text;
        for (char &ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(back, upper);
    }
}

TEST(ShopColumns, CommandsTakeTheOptionsAndListTheHeaders) {
    const std::string csv =
        write_file("odd.csv", "Artikel,VK brutto,EAN-Code,Menge\nTee,3.49,4006381333931,2\n");
    const std::string blank = write_file("blank.csv", "Foo,Bar,Baz\nTee,3.49,4006381333931\n");
    RunResult r = tagmint({"check", "--csv", blank, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("  Price    <- no column; the file's columns are: Foo, Bar, Baz; pick one with "
                         "--price-column\n"),
              std::string::npos)
        << r.out;

    const std::string out = testing::TempDir() + "shop_files_" + std::to_string(getpid()) + ".zpl";
    scratch_files().push_back(out);
    r = tagmint({"job", "--csv", blank, "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "tagmint: no column for the name; the file's columns are: Foo, Bar, Baz; pick one with "
              "--name-column\n"
              "tagmint: no column for the price; the file's columns are: Foo, Bar, Baz; pick one with "
              "--price-column\n"
              "note: if the column names are not in the first row, --header-row N names their row\n");
    // One column found: the header row is right, no note.
    const std::string half = write_file("half.csv", "Name,Bar\nTee,3.49\n");
    r = tagmint({"job", "--csv", half, "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: no column for the price; the file's columns are: Name, Bar; pick one with "
                     "--price-column\n");

    r = tagmint({"check", "--csv", blank, "--layout", "price-barcode", "--name-column", "a",
                 "--price-column", "Bar", "--barcode-column", "C"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Name     <- Foo (column A, --name-column)\n"
                         "  Price    <- Bar (--price-column)\n"
                         "  Barcode  <- Baz (column C, --barcode-column)\n"),
              std::string::npos)
        << r.out;

    for (const char *command : {"preview", "job", "print", "check"}) {
        r = tagmint({command, "--csv", blank, "--price-column", "D", "--dry-run", out});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "tagmint: --price-column D: the file has 3 columns (A to C): Foo, Bar, Baz\n");
        r = tagmint({command, "--csv", blank, "--name-column", "Preis", "--dry-run", out});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "tagmint: --name-column \"Preis\": no such column; the file's columns are: Foo, Bar, "
                         "Baz\n");
    }

    // An option overrides the synonyms; the quantity column takes a letter.
    r = tagmint({"check", "--csv", csv, "--layout", "price-barcode", "--name-column", "VK brutto",
                 "--quantity-column", "D"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("  Name     <- VK brutto (--name-column)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  quantity: 2 labels from 1 rows\n"), std::string::npos) << r.out;

    // check says when a column came loosely or as a fallback
    const std::string loose = write_file("loose.csv", "Description,Preis (\u20ac),SKU\nTee,3.49,T1\n");
    r = tagmint({"check", "--csv", loose, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("  Name     <- Description (fallback: no header reads as name; --name-column picks "
                         "another)\n"
                         "  Price    <- Preis (\u20ac) (loose match; --price-column picks another)\n"
                         "  Barcode  <- SKU (fallback: no header reads as barcode; --barcode-column picks "
                         "another)\n"),
              std::string::npos)
        << r.out;
}

TEST(ShopColumns, OptionsParse) {
    // The two flags take no value, even as the last argument; the others
    // take the next argument whatever it looks like.
    std::vector<std::string> words = {"tagmint", "check", "--as-shown", "--sheet", "2", "--name-column",
                                      "-x", "--header-row", " 3", "--price-column", "B",
                                      "--barcode-column", "EAN", "--decimal-comma"};
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    CliOptions o;
    ASSERT_EQ(cli_parse(static_cast<int>(argv.size()), argv.data(), &o), -1);
    EXPECT_EQ(o.as_shown, 1);
    EXPECT_EQ(o.decimal_comma, 1);
    EXPECT_STREQ(o.sheet, "2");
    EXPECT_STREQ(o.name_column, "-x");
    EXPECT_EQ(o.header_row, 3);
    EXPECT_STREQ(o.price_column, "B");
    EXPECT_STREQ(o.barcode_column, "EAN");
    std::vector<std::string> bare = {"tagmint", "check", "--sheet"};
    std::vector<char *> bare_argv;
    for (std::string &w : bare) bare_argv.push_back(w.data());
    CaptureStderr();
    EXPECT_EQ(cli_parse(3, bare_argv.data(), &o), 2);
    EXPECT_EQ(GetCapturedStderr(), std::string("tagmint: --sheet needs a value\n") + cli_usage());
    // The row number is a number, like every numeric option.
    std::vector<std::string> ordinal = {"tagmint", "check", "--header-row", "3rd"};
    std::vector<char *> ordinal_argv;
    for (std::string &w : ordinal) ordinal_argv.push_back(w.data());
    CaptureStderr();
    EXPECT_EQ(cli_parse(4, ordinal_argv.data(), &o), 2);
    EXPECT_EQ(GetCapturedStderr(),
              "tagmint: --header-row \"3rd\" is not a row number from 1 to 1048576, as the spreadsheet numbers it\n");
}

// ---------------------------------------------------------------------------
// Sheets and the header row

TEST(ShopSheets, ChoosingASheet) {
    const std::string two = shop + "two_sheets.xlsx";
    {
        Loaded l(two);
        ASSERT_EQ(l.status, st_ok) << l.message;
        EXPECT_EQ(l.cell(0, 1), "3.19");  // the first sheet, as ever
        EXPECT_EQ(l.info.count, 2);
        EXPECT_EQ(l.info.index, 0);
        EXPECT_EQ(l.info.active, 1);
        EXPECT_STREQ(l.info.name, "Old prices");
        EXPECT_STREQ(l.info.active_name, "New prices");
    }
    for (const char *choice : {"New prices", "new PRICES", "2"}) {
        Loaded l(two, ReadOptions{choice, 0, 0, 0, nullptr});
        ASSERT_EQ(l.status, st_ok) << choice << l.message;
        EXPECT_EQ(l.cell(0, 1), "3.49") << choice;
        EXPECT_EQ(l.info.index, 1);
    }
    const struct {
        const char *choice;
        const char *message;
    } refused[] = {
        {"3", "the workbook has 2 sheets, so there is no sheet 3: \"Old prices\", \"New prices\""},
        {"0", "the workbook has 2 sheets, so there is no sheet 0: \"Old prices\", \"New prices\""},
        {"Neu", "no sheet \"Neu\" in this workbook; its sheets are: \"Old prices\", \"New prices\""},
    };
    for (const auto &r : refused) {
        Loaded l(two, ReadOptions{r.choice, 0, 0, 0, nullptr});
        EXPECT_EQ(l.status, st_format);
        EXPECT_STREQ(l.message, r.message);
        EXPECT_EQ(l.table.columns, 0);
    }
    Loaded hidden(shop + "hidden_first.xlsx");
    ASSERT_EQ(hidden.status, st_ok);
    EXPECT_EQ(hidden.cell(0, 0), "Old tea");
    EXPECT_EQ(hidden.info.read_hidden, 1);
    EXPECT_STREQ(hidden.info.active_name, "Prices");
}

TEST(ShopSheets, NotesAppearOnlyWhenASheetWasChosenSilently) {
    const std::string out = testing::TempDir() + "shop_files_note_" + std::to_string(getpid()) + ".zpl";
    scratch_files().push_back(out);
    const std::string two = shop + "two_sheets.xlsx";
    const std::string note =
        "note: read sheet \"Old prices\" (1 of 2); the workbook opens on \"New prices\"; --sheet picks another\n";
    for (const char *command : {"preview", "job", "print", "check"}) {
        RunResult r = tagmint({command, "--csv", two, "--out", out, "--dry-run", out});
        EXPECT_EQ(r.status, 0) << command << r.err;
        EXPECT_EQ(r.err.find(note), 0u) << command << r.err;
        r = tagmint({command, "--csv", two, "--sheet", "2", "--out", out, "--dry-run", out});
        EXPECT_EQ(r.status, 0) << command << r.err;
        EXPECT_EQ(r.err.find("note: read sheet"), std::string::npos) << command << r.err;
    }
    RunResult r = tagmint({"check", "--csv", shop + "hidden_first.xlsx"});
    EXPECT_EQ(r.err, "note: read sheet \"Archive\" (1 of 2), which is hidden; the workbook opens on "
                     "\"Prices\"; --sheet picks another\n");
    // one sheet: nothing to say
    r = tagmint({"check", "--csv", shop + "formats.xlsx"});
    EXPECT_EQ(r.err, "");
    r = tagmint({"check", "--csv", shop + "two_sheets.xlsx", "--sheet", "Neu"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: " + two +
                         ": no sheet \"Neu\" in this workbook; its sheets are: \"Old prices\", \"New prices\"\n");
}

TEST(ShopSheets, HeaderRowBelowATitle) {
    const std::string titled = shop + "title_row.xlsx";
    {
        // by default the merged title is the header, as ever, and refused
        Loaded l(titled);
        EXPECT_EQ(l.status, st_format);
    }
    {
        Loaded l(titled, ReadOptions{nullptr, 3, 0, 0, nullptr});
        ASSERT_EQ(l.status, st_ok) << l.message;
        ASSERT_EQ(l.table.columns, 3);
        EXPECT_STREQ(l.table.header[1], "VK brutto (\u20ac)");
        EXPECT_EQ(l.table.rows, 2);
        EXPECT_EQ(l.cell(1, 0), "Schwarzer Tee");
        EXPECT_EQ(l.cell(0, 1), "3.49");
    }
    {
        Loaded l(titled, ReadOptions{nullptr, 3, 1, 0, nullptr});
        EXPECT_EQ(l.cell(0, 1), "3,49");
        EXPECT_EQ(l.cell(0, 2), "4006381333931");  // text cells keep their points and digits
    }
    for (int32_t row : {2, 9}) {
        Loaded l(titled, ReadOptions{nullptr, row, 0, 0, nullptr});
        EXPECT_EQ(l.status, st_format);
        EXPECT_EQ(std::string(l.message),
                  "row " + std::to_string(row) + " is empty, so it holds no column names (--header-row)");
    }

    // Delimited text: records as a spreadsheet numbers them, a quoted line
    // break inside a title included; the delimiter comes from the header.
    const std::string csv = write_file("titled.csv",
                                       "\"Preisliste\nDezember\"\n\nArtikel;VK\nTee;3.49\n");
    {
        Loaded l(csv, ReadOptions{nullptr, 3, 1, 0, nullptr});
        ASSERT_EQ(l.status, st_ok) << l.message;
        ASSERT_EQ(l.table.columns, 2);
        EXPECT_STREQ(l.table.header[0], "Artikel");
        EXPECT_EQ(l.cell(0, 1), "3.49");  // delimited text is printed as written
        EXPECT_EQ(l.info.count, 0);
    }
    {
        Loaded l(csv, ReadOptions{nullptr, 6, 0, 0, nullptr});
        EXPECT_EQ(l.status, st_format);
        EXPECT_STREQ(l.message, "the file has no row 6 (--header-row)");
        Loaded s(csv, ReadOptions{"1", 0, 0, 0, nullptr});
        EXPECT_EQ(s.status, st_format);
        EXPECT_STREQ(s.message, "--sheet chooses a sheet of a workbook; this file is delimited text");
    }
    const char text[] = "a,\"b\r\nc\"\r\nd,e\n";
    EXPECT_EQ(delimited_record_offset(text, sizeof text - 1, 0), 0);
    EXPECT_EQ(delimited_record_offset(text, sizeof text - 1, 1), 10);
    EXPECT_EQ(delimited_record_offset(text, sizeof text - 1, 2), -1);

    RunResult r = tagmint({"check", "--csv", titled, "--header-row", "3", "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// Numbers as shown, against LibreOffice Calc's own CSV export of the cells

std::vector<std::string> oracle_prices(const std::string &csv) {
    Table t{};
    char msg[256];
    EXPECT_EQ(lbl_table_load_file(&t, csv.c_str(), msg, sizeof msg), st_ok) << msg;
    std::vector<std::string> prices;
    for (int32_t r = 0; r < t.rows; ++r) prices.push_back(lbl_table_cell(&t, r, 1));
    lbl_table_free(&t);
    return prices;
}

TEST(ShopNumbers, AsShownMatchesCalc) {
    const std::string book = shop + "formats.xlsx";
    const struct {
        const char *oracle;
        int32_t decimal_comma;
    } locales[] = {{"formats.en.csv", 0}, {"formats.de.csv", 1}};
    for (const auto &loc : locales) {
        std::vector<std::string> expected = oracle_prices(shop + loc.oracle);
        Loaded l(book, ReadOptions{nullptr, 0, loc.decimal_comma, 1, nullptr});
        ASSERT_EQ(l.status, st_ok) << l.message;
        ASSERT_EQ(static_cast<size_t>(l.table.rows), expected.size());
        ASSERT_GE(expected.size(), 30u);
        for (int32_t r = 0; r < l.table.rows; ++r)
            EXPECT_EQ(l.cell(r, 1), expected[static_cast<size_t>(r)])
                << loc.oracle << ": format " << l.cell(r, 0);
    }
    // Without --as-shown the plain text stays, with or without the comma.
    Loaded plain(book);
    Loaded comma(book, ReadOptions{nullptr, 0, 1, 0, nullptr});
    const struct {
        int32_t row;
        const char *plain, *comma;
    } rows[] = {{0, "3.49", "3,49"}, {3, "1234.50", "1234,50"}, {6, "3.49", "3,49"},
                {18, "0.125", "0,125"}, {31, "004711", "004711"}};
    for (const auto &r : rows) {
        EXPECT_EQ(plain.cell(r.row, 1), r.plain) << plain.cell(r.row, 0);
        EXPECT_EQ(comma.cell(r.row, 1), r.comma) << plain.cell(r.row, 0);
    }
}

// Prices computed by formulas (=B*C) whose stored value lies a hair below the
// half it shows: 10.50 * 1.19 is stored as 12.495 by Calc and xlsxwriter and
// as 12.494999999999999 by Excel, 4.50 * 1.19 as 5.355 by Calc and
// 5.3549999999999995 by xlsxwriter. Both workbooks must print what Calc shows
// for its own result of the same formulas, with and without --as-shown: the
// fixed-decimals rule and the format both round the 15-digit decimal text,
// halves away from zero.
TEST(ShopNumbers, FormulaPricesRoundAsCalcShows) {
    Table shown{};
    char msg[256];
    ASSERT_EQ(lbl_table_load_file(&shown, (shop + "prices_calc.en.csv").c_str(), msg, sizeof msg), st_ok) << msg;
    ASSERT_EQ(shown.rows, 15);
    // The rows the complaint was about, as a person reads them in Calc.
    EXPECT_STREQ(lbl_table_cell(&shown, 0, 3), "12.50");
    EXPECT_STREQ(lbl_table_cell(&shown, 1, 3), "5.36");
    EXPECT_STREQ(lbl_table_cell(&shown, 2, 3), "2.98");
    for (const char *book : {"prices_calc.xlsx", "prices_xlsxwriter.xlsx"}) {
        Loaded plain(shop + book);
        Loaded as_shown(shop + book, ReadOptions{nullptr, 0, 0, 1});
        ASSERT_EQ(plain.status, st_ok) << plain.message;
        ASSERT_EQ(as_shown.status, st_ok) << as_shown.message;
        ASSERT_EQ(plain.table.rows, shown.rows) << book;
        for (int32_t r = 0; r < shown.rows; ++r) {
            EXPECT_EQ(plain.cell(r, 3), lbl_table_cell(&shown, r, 3)) << book << ": " << plain.cell(r, 0);
            EXPECT_EQ(as_shown.cell(r, 3), lbl_table_cell(&shown, r, 3)) << book << ": " << plain.cell(r, 0);
            EXPECT_EQ(as_shown.cell(r, 4), lbl_table_cell(&shown, r, 4)) << book << ": " << plain.cell(r, 0);
        }
    }
    lbl_table_free(&shown);
}

// The printed label carries the shown price: the job's ZPL field and check's
// verdict agree with Calc on the first row (12.50, not 12.49).
TEST(ShopNumbers, FormulaPriceReachesTheJob) {
    const std::string out = testing::TempDir() + "shop_files_price_" + std::to_string(getpid()) + ".zpl";
    for (const char *book : {"prices_calc.xlsx", "prices_xlsxwriter.xlsx"}) {
        for (const bool as_shown : {false, true}) {
            std::vector<std::string> args = {"job", "--csv", shop + book, "--price-column", "Price", "--rows", "0:3",
                                             "--proto", "zpl", "--out", out};
            if (as_shown) args.push_back("--as-shown");
            RunResult r = tagmint(args);
            ASSERT_EQ(r.status, 0) << book << r.err;
            std::ifstream in(out, std::ios::binary);
            const std::string zpl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char *price : {"^FD12.50^FS", "^FD5.36^FS", "^FD2.98^FS"})
                EXPECT_NE(zpl.find(price), std::string::npos) << book << " " << price << "\n" << zpl;
            for (const char *price : {"12.49", "5.35", "2.97"})
                EXPECT_EQ(zpl.find(price), std::string::npos) << book << " " << price;
        }
    }
    std::remove(out.c_str());
}

} // namespace

// Workbooks as shops keep them: column names below a title, products on a
// sheet other than the first, rows hidden by hand or by a filter, and
// headers that name their column inside a longer text. The fixtures are
// written by openpyxl, xlsxwriter and LibreOffice Calc
// (data/xlsx/make_header_workbooks.py); which rows a workbook hides is asked
// of openpyxl, not of our reader.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app_session.h"
#include "cli_run.h"
#include "render/template.h"
#include "scratch_files.h"
#include "sheet/load.h"
#include "sheet/table.h"
#include "support/messages.h"
#include "template_fixture.h"

namespace {

const std::string books = TAGMINT_TEST_DATA "/xlsx/headers/";

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int count_of(const std::string &text, const std::string &what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The names (column A) of the data rows openpyxl sees as shown and as
// hidden, each list joined by '|'.
struct Visibility {
    std::string shown, hidden;
};
Visibility rows_by_openpyxl(const std::string &book) {
    RunResult r = run_program("/usr/bin/python3",
                              {"-c",
                               "import sys, openpyxl\n"
                               "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                               "shown, hidden = [], []\n"
                               "for r in range(2, ws.max_row + 1):\n"
                               "    v = ws.cell(r, 1).value\n"
                               "    if v is None: continue\n"
                               "    (hidden if ws.row_dimensions[r].hidden else shown).append(str(v))\n"
                               "print('|'.join(shown)); print('|'.join(hidden))\n",
                               book});
    EXPECT_EQ(r.status, 0) << r.err;
    Visibility v;
    std::istringstream lines(r.out);
    std::getline(lines, v.shown);
    std::getline(lines, v.hidden);
    return v;
}

std::vector<std::string> split(const std::string &text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string p; std::getline(in, p, '|');) parts.push_back(p);
    return parts;
}

std::string job_of(const std::vector<std::string> &args, RunResult *run) {
    const std::string out = scratch_name("sheet_search_", "job.zpl");
    scratch_files().push_back(out);
    std::remove(out.c_str());
    std::vector<std::string> all = {"job"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--out");
    all.push_back(out);
    *run = tagmint(all);
    return slurp(out);
}

const char title_note[] = "note: header read from sheet row 4; the rows above look like a title\n";

// ---------------------------------------------------------------------------
// Column names below a title

TEST(HeaderRow, ReadBelowATitleInEveryCommand) {
    for (const char *book : {"merged_title.xlsx", "calc_merged_title.xlsx"}) {
        const std::string path = books + book;
        for (const char *command : {"check", "preview"}) {
            const std::string png = scratch_name("sheet_search_", "row.png");
            scratch_files().push_back(png);
            RunResult r = tagmint({command, "--csv", path, "--layout", "price-barcode", "--out", png});
            EXPECT_EQ(r.status, 0) << book << command << r.err;
            EXPECT_EQ(r.err, title_note) << book << command;
        }
        RunResult r;
        const std::string job = job_of({"--csv", path, "--layout", "price-barcode"}, &r);
        EXPECT_EQ(r.status, 0) << book << r.err;
        EXPECT_EQ(r.err, title_note) << book;
        EXPECT_EQ(count_of(job, "^XA"), 3) << book;
        // (ZPL carries an EAN-13 without its check digit: the printer adds it)
        for (const char *field : {"Green tea", "Mint tea", "^FD400638133393^FS", "^FD978020137962^FS"})
            EXPECT_NE(job.find(field), std::string::npos) << book << field;
        EXPECT_EQ(job.find("Preisliste"), std::string::npos) << book;
        EXPECT_EQ(job.find("Artikel"), std::string::npos) << book;

        // --header-row still decides: the title row is the header and its
        // merged cells are refused; the names' own row says nothing.
        r = tagmint({"check", "--csv", path, "--header-row", "1"});
        EXPECT_EQ(r.status, 2) << book;
        EXPECT_EQ(r.err, "tagmint: " + path + ": merged cells A1:C1: unmerge them in Excel first\n");
        r = tagmint({"check", "--csv", path, "--header-row", "4"});
        EXPECT_EQ(r.status, 0) << book << r.err;
        EXPECT_EQ(r.err, "") << book;
    }
    // A merged cell among the rows read is refused as before.
    const std::string both = books + "merged_title_and_row.xlsx";
    RunResult r = tagmint({"check", "--csv", both});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: " + both + ": merged cells A6:B6: unmerge them in Excel first\n");
}

TEST(HeaderRow, OnlyARowThatFeedsTheWholeLayoutReplacesTheFirst) {
    const std::string path = books + "merged_title.xlsx";
    // A row must feed every column the job reads: with a price column no
    // row names, the title stays the header (and is refused).
    RunResult r = tagmint({"check", "--csv", path, "--price-column", "Cost"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("merged cells A1:C1"), std::string::npos) << r.err;
    // A column option names a header of the row that is looked for.
    r = tagmint({"check", "--csv", path, "--name-column", "Artikel", "--price-column", "Preis"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, title_note);
    // Without the search (no judge of rows given) the reader keeps the first row.
    Table t{};
    char message[256] = "";
    EXPECT_EQ(lbl_table_load_file_ex(&t, path.c_str(), nullptr, nullptr, message, sizeof message), st_format);
    EXPECT_STREQ(message, "merged cells A1:C1: unmerge them in Excel first");

    const struct {
        std::vector<std::string> header;
        const char *layout;
        int fit;
    } rows[] = {
        {{"Preisliste Herbst 2026"}, "price", 0},
        {{"Stand: Oktober"}, "price-barcode", 0},
        {{"Artikel", "Preis", "EAN"}, "price-barcode", 2},
        {{"Artikel", "Preis"}, "price-barcode", 1},
        {{"Artikel", "Preis"}, "price", 2},
        {{"Name", "Price"}, "no-such-layout", 0},
    };
    for (const auto &c : rows) {
        TestTable h(c.header);
        EXPECT_EQ(lbl_layout_header_fit(c.layout, h.get(), nullptr), c.fit) << c.header[0] << " " << c.layout;
    }
    // A letter names a column of any row, so it does not make a row the names' row.
    TestTable stand({"Stand: Oktober", "x"});
    const char *const by_letter[3] = {"A", "B", nullptr};
    EXPECT_EQ(lbl_layout_header_fit("price", stand.get(), by_letter), 0);
    TestTable names({"Artikel", "VK"});
    const char *const by_header[3] = {nullptr, "VK", nullptr};
    EXPECT_EQ(lbl_layout_header_fit("price", names.get(), by_header), 2);
}

// ---------------------------------------------------------------------------
// The sheet with the products

TEST(SheetChoice, TheSheetTheWorkbookOpensOnElseTheFirstVisibleWithNames) {
    const struct {
        const char *book;
        const char *note;
        int32_t rows;
        const char *first_name;
    } cases[] = {
        // the first sheet is a read-me; the workbook opens on the products,
        // which wins over an earlier sheet with names
        {"active_tab.xlsx", "note: read sheet \"Products\" (3 of 3); --sheet picks another\n", 3, "Green tea"},
        // opens on a cover: the first visible sheet with names, not the
        // hidden one before it
        {"first_with_names.xlsx",
         "note: read sheet \"Items\" (3 of 3); the workbook opens on \"Cover\"; --sheet picks another\n", 3,
         "Green tea"},
    };
    for (const auto &c : cases) {
        const std::string path = books + c.book;
        RunResult r = tagmint({"check", "--csv", path});
        EXPECT_EQ(r.status, 0) << c.book << r.err;
        EXPECT_EQ(r.err, c.note) << c.book;
        EXPECT_NE(r.out.find(": 2 columns, " + std::to_string(c.rows) + " rows"), std::string::npos) << r.out;
        RunResult j;
        const std::string job = job_of({"--csv", path}, &j);
        EXPECT_EQ(j.status, 0) << c.book << j.err;
        EXPECT_NE(job.find(c.first_name), std::string::npos) << c.book;
        // A sheet the user names is read as it is.
        r = tagmint({"check", "--csv", path, "--sheet", "1"});
        EXPECT_EQ(r.status, 3) << c.book;
        EXPECT_NE(r.out.find("  Name     <- no column; "), std::string::npos) << r.out;
    }
}

TEST(SheetChoice, AChartFirstGivesWayToTheTable) {
    const std::string path = books + "chart_first.xlsx";
    RunResult r = tagmint({"check", "--csv", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "note: read sheet \"Data\" (2 of 2); the workbook opens on \"Chart\"; --sheet picks another\n");
    // Chosen, the chart is refused as ever.
    r = tagmint({"check", "--csv", path, "--sheet", "Chart"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: " + path + ": the first sheet is a chart, not a table\n");
}

TEST(SheetChoice, AHiddenSheetChosenByNumberIsSaidToBeHidden) {
    const std::string path = books + "hidden_sheet.xlsx";
    const struct {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        {{"--sheet", "2"}, "note: read sheet \"Last year\" (2 of 2) (hidden)\n"},
        {{"--sheet", "Last year"}, ""},  // named: the user knows which
        {{"--sheet", "1"}, ""},
        {{}, "note: read sheet \"Prices\" (1 of 2); --sheet picks another\n"},  // as before
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"check", "--csv", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = tagmint(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err) << (c.args.empty() ? "" : c.args[1]);
    }
}

// ---------------------------------------------------------------------------
// Hidden rows

TEST(HiddenRows, PrintWithANoteAndAreLeftOutWhenAsked) {
    for (const char *book : {"filtered.xlsx", "calc_filtered.xlsx", "hidden_by_hand.xlsx"}) {
        const std::string path = books + book;
        const Visibility v = rows_by_openpyxl(path);
        const std::vector<std::string> shown = split(v.shown), hidden = split(v.hidden);
        ASSERT_FALSE(hidden.empty()) << book;
        const size_t all = shown.size() + hidden.size();
        const std::string n = std::to_string(hidden.size());
        const std::string kept_note =
            hidden.size() == 1 ? "note: 1 row is hidden in the workbook; it prints too (--skip-hidden-rows leaves it out)\n"
                               : "note: " + n + " rows are hidden in the workbook; they print too "
                                 "(--skip-hidden-rows leaves them out)\n";
        const std::string left_note = hidden.size() == 1 ? "note: 1 hidden row left out (--skip-hidden-rows)\n"
                                                         : "note: " + n + " hidden rows left out (--skip-hidden-rows)\n";

        RunResult r;
        std::string job = job_of({"--csv", path}, &r);
        EXPECT_EQ(r.status, 0) << book << r.err;
        // (a hidden row without a value is a blank row, said as ever)
        EXPECT_EQ(r.err.find(kept_note), 0u) << book << r.err;
        EXPECT_EQ(count_of(job, "^XA"), static_cast<int>(all)) << book;
        for (const std::string &name : hidden) EXPECT_NE(job.find(name), std::string::npos) << book << name;

        job = job_of({"--csv", path, "--skip-hidden-rows"}, &r);
        EXPECT_EQ(r.status, 0) << book << r.err;
        EXPECT_EQ(r.err.find(left_note), 0u) << book << r.err;
        EXPECT_EQ(count_of(job, "^XA"), static_cast<int>(shown.size())) << book;
        for (const std::string &name : shown) EXPECT_NE(job.find(name), std::string::npos) << book << name;
        for (const std::string &name : hidden) EXPECT_EQ(job.find(name), std::string::npos) << book << name;

        r = tagmint({"check", "--csv", path, "--skip-hidden-rows"});
        EXPECT_EQ(r.status, 0) << book << r.err;
        EXPECT_EQ(r.err.find(left_note), 0u) << book << r.err;
    }
    // A workbook without hidden rows says nothing, with or without the option.
    for (const char *option : {"--sheet", "--skip-hidden-rows"}) {
        std::vector<std::string> args = {"check", "--csv", books + "hidden_sheet.xlsx", option};
        if (std::string(option) == "--sheet") args.push_back("Prices");
        RunResult r = tagmint(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("hidden"), std::string::npos) << r.err;
    }
    // Delimited text has no hidden rows: the option changes nothing.
    const std::string csv = scratch_write("sheet_search_", "plain.csv", "Name,Price\nTea,3.49\n");
    RunResult r = tagmint({"check", "--csv", csv, "--skip-hidden-rows"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

// ---------------------------------------------------------------------------
// A synonym inside a longer header

TEST(HeaderGuess, TheOneHeaderHoldingASynonymAsAWord) {
    const ColumnMatch none{-1, column_none};
    const struct {
        std::vector<std::string> header;
        ColumnMatch name, price, barcode, link;
    } cases[] = {
        {{"Article", "Unit Price (incl. VAT)", "EAN"}, {0, column_exact}, {1, column_guess}, {2, column_exact}, none},
        // two headers hold it: no guess
        {{"Article", "Unit Price (incl. VAT)", "Unit Price (excl. VAT)"}, {0, column_exact}, none, none, none},
        // a word, not a part of one
        {{"Name", "Priceless", "Pricing"}, {0, column_exact}, none, none, none},
        // a page of links is no name; the name comes from its own column
        {{"Name", "Price", "Product page"}, {0, column_exact}, {1, column_exact}, none, {2, column_guess}},
        {{"Product page", "Price"}, none, {1, column_exact}, none, {0, column_guess}},
        {{"Item", "Selling price per unit", "Barcode (box)"}, {0, column_exact}, {1, column_guess},
         {2, column_guess}, none},
        // found by a synonym or a fallback: never replaced by a guess
        {{"Description", "Price", "SKU", "Product name (short)", "Barcode (box)"}, {0, column_fallback},
         {1, column_exact}, {2, column_fallback}, none},
        {{"Name", "Price", "Barcode", "Website"}, {0, column_exact}, {1, column_exact}, {2, column_exact},
         {3, column_exact}},
    };
    for (const auto &c : cases) {
        TestTable t(c.header);
        ColumnMapping map;
        lbl_column_mapping(t.get(), &map);
        const std::string what = c.header[0] + " | " + c.header[1];
        const std::pair<ColumnMatch, ColumnMatch> pairs[] = {
            {map.name, c.name}, {map.price, c.price}, {map.barcode, c.barcode}, {map.link, c.link}};
        for (const auto &[got, want] : pairs) {
            EXPECT_EQ(got.column, want.column) << what;
            EXPECT_EQ(got.source, want.source) << what;
        }
    }

    // check shows the guess; job prints from it.
    const std::string csv = scratch_write("sheet_search_", "guess.csv",
                                          "Artikel,Unit Price (incl. VAT),EAN\nGreen tea,3.49,4006381333931\n");
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  Price    <- Unit Price (incl. VAT) (guess; --price-column picks another)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  Name     <- Artikel\n"), std::string::npos) << r.out;
    RunResult j;
    const std::string job = job_of({"--csv", csv}, &j);
    EXPECT_EQ(j.status, 0) << j.err;
    EXPECT_NE(job.find("3.49"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The app opens files the same way

std::string field(const std::string &json, const std::string &key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    size_t depth = 0, i = from;
    for (; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            if (depth == 0) break;
            if (--depth == 0) {
                ++i;
                break;
            }
        } else if (c == ',' && depth == 0) break;
    }
    return json.substr(from, i - from);
}

TEST(AppOpen, TitleSheetAndHiddenRowsAsTheCommandsReadThem) {
    const struct {
        const char *book;
        const char *headers;
        const char *notes;
        int32_t labels;
    } cases[] = {
        {"merged_title.xlsx", "[\"Artikel\",\"Preis\",\"EAN\"]",
         "[\"header read from sheet row 4; the rows above look like a title\"]", 3},
        {"active_tab.xlsx", "[\"Name\",\"Price\"]", "[\"read sheet \\\"Products\\\" (3 of 3)\"]", 3},
        {"filtered.xlsx", "[\"Name\",\"Price\",\"Barcode\"]",
         "[\"2 rows are hidden in the workbook; they print too\"]", 5},
        {"hidden_sheet.xlsx", "[\"Name\",\"Price\"]", "[]", 1},
    };
    for (const auto &c : cases) {
        app::Session session("");
        std::string why;
        ASSERT_TRUE(session.open_bytes(c.book, slurp(books + c.book), &why)) << c.book << why;
        const std::string state = session.state_json();
        EXPECT_EQ(field(state, "headers"), c.headers) << c.book;
        EXPECT_EQ(field(state, "notes"), c.notes) << c.book;
        std::string bytes, name;
        int32_t labels = 0;
        for (int tries = 0; tries < 200 && field(session.state_json(), "checked") != "true"; ++tries) usleep(10000);
        ASSERT_TRUE(session.job_bytes(false, &bytes, &name, &labels, &why)) << c.book << why;
        EXPECT_EQ(labels, c.labels) << c.book;
    }
}

}  // namespace

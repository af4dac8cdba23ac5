// Where each data row is in its file: delimited text names the line a
// record starts on, a workbook the sheet row, and every sentence that names
// a row gives the number --row takes followed by that place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_run.h"
#include "scratch_files.h"
#include "sheet/delimited.h"
#include "sheet/load.h"
#include "sheet/table.h"
#include "support/messages.h"

namespace {

std::vector<std::string> names_of(const Table &t) {
    std::vector<std::string> names;
    char buf[lbl_row_name_size];
    for (int32_t r = 0; r < t.rows; r++) names.push_back(lbl_table_row_name(&t, r, buf, sizeof buf));
    return names;
}

std::vector<std::string> text_names(const std::string &text) {
    Table t{};
    char msg[256] = "";
    EXPECT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), msg, sizeof msg), st_ok) << msg;
    std::vector<std::string> names = names_of(t);
    lbl_table_free(&t);
    return names;
}

std::string python_output(const std::string &script) {
    const RunResult r = run_program("/usr/bin/python3", {"-c", script});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

}  // namespace

TEST(RowNames, DelimitedRowsAreNamedByTheLineTheyStartOn) {
    const struct {
        const char *what;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"plain", "Name,Price\nTea,1\nRice,2\n", {"row 0 (line 2)", "row 1 (line 3)"}},
        {"value over two CR LF lines", "Name,Price\r\n\"two\r\nlines\",1\r\nRice,2\r\n", {"row 0 (line 2)", "row 1 (line 4)"}},
        {"header over two lines", "\"Na\nme\",Price\nTea,1\n", {"row 0 (line 3)"}},
        {"blank line is a blank row", "Name\n\nTea\n", {"row 0 (line 2)", "row 1 (line 3)"}},
        {"CR alone ends a line", "Name\rTea\r\"a\rb\"\rRice", {"row 0 (line 2)", "row 1 (line 3)", "row 2 (line 5)"}},
        {"byte order mark", "\xEF\xBB\xBFName\nTea\n", {"row 0 (line 2)"}},
        {"Windows-1252", "Name\n\"K\xE4se\nalt\"\nTea\n", {"row 0 (line 2)", "row 1 (line 4)"}},
        {"blank last line is no row", "Name\nTea\n\n", {"row 0 (line 2)"}},
    };
    for (const auto &c : cases) EXPECT_EQ(text_names(c.text), c.names) << c.what;
}

// Python's csv reader counts the lines it has read (line_num): a record
// starts on the line after the one the record before it ended on. Values
// with line breaks of every kind and blank lines, written by Python.
TEST(RowNames, DelimitedLinesAgreeWithPythonsCsvReader) {
    const std::string path = scratch_path("row_names_", "lines.csv");
    const std::string script =
        "import csv, random\n"
        "random.seed(21)\n"
        "bits = ['Tee', 'two\\r\\nlines', 'lf\\nonly', 'cr\\ronly', '', 'a,b', 'x']\n"
        "with open('" + path + "', 'w', newline='', encoding='utf-8') as f:\n"
        "    w = csv.writer(f)\n"
        "    w.writerow(['Name', 'Price'])\n"
        "    for i in range(80):\n"
        "        if i % 9 == 4: f.write('\\r\\n')\n"
        "        else: w.writerow([random.choice(bits) + random.choice(bits), str(i)])\n"
        "r = csv.reader(open('" + path + "', newline='', encoding='utf-8'))\n"
        "next(r)\n"
        "end = r.line_num\n"
        "starts = []\n"
        "for rec in r:\n"
        "    starts.append(end + 1)\n"
        "    end = r.line_num\n"
        "print(' '.join(map(str, starts)), end='')\n";
    const std::string want = python_output(script);
    ASSERT_FALSE(want.empty());
    Table t{};
    ASSERT_EQ(lbl_table_load_file(&t, path.c_str(), nullptr, 0), st_ok);
    ASSERT_EQ(t.source_kind, table_source_lines);
    std::string got;
    for (int32_t r = 0; r < t.rows; r++) got += (r ? " " : "") + std::to_string(t.source_rows[r]);
    EXPECT_EQ(got, want);
    lbl_table_free(&t);
}

// Records above --header-row are left out of the table, not out of the
// count: the line numbers stay the file's.
TEST(RowNames, HeaderRowOfDelimitedTextKeepsTheFilesLines) {
    const std::string path = scratch_write("row_names_", "titled.csv",
                                           "Price list\r\n\"spring\r\n2026\"\r\n\r\nName,Price\r\nTea,1\r\nRice,2\r\n");
    ReadOptions options{};
    options.header_row = 4;  // the fourth record: the title, its two-line note, the blank line
    Table t{};
    char msg[256] = "";
    ASSERT_EQ(lbl_table_load_file_ex(&t, path.c_str(), &options, nullptr, msg, sizeof msg), st_ok) << msg;
    ASSERT_EQ(t.columns, 2);
    EXPECT_STREQ(t.header[0], "Name");
    EXPECT_EQ(names_of(t), (std::vector<std::string>{"row 0 (line 6)", "row 1 (line 7)"}));
    lbl_table_free(&t);
}

// openpyxl places each value at the sheet row it is given: a title above
// the header, an empty row among the data.
TEST(RowNames, WorkbookRowsAreNamedByTheirSheetRow) {
    const std::string book = scratch_path("row_names_", "rows.xlsx");
    const std::string script =
        "import openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws['A1'] = 'Spring prices'\n"
        "for col, v in enumerate(['Name', 'Price'], 1): ws.cell(row=3, column=col, value=v)\n"
        "for row, name in [(4, 'Tea'), (5, 'Rice'), (7, 'Oats')]:\n"
        "    ws.cell(row=row, column=1, value=name)\n"
        "    ws.cell(row=row, column=2, value=1.5)\n"
        "wb.save('" + book + "')\n";
    python_output(script);
    ReadOptions options{};
    options.header_row = 3;
    Table t{};
    char msg[256] = "";
    ASSERT_EQ(lbl_table_load_file_ex(&t, book.c_str(), &options, nullptr, msg, sizeof msg), st_ok) << msg;
    EXPECT_EQ(names_of(t), (std::vector<std::string>{"row 0 (sheet row 4)", "row 1 (sheet row 5)",
                                                     "row 2 (sheet row 6)", "row 3 (sheet row 7)"}));
    EXPECT_TRUE(lbl_table_row_blank(&t, 2));
    lbl_table_free(&t);
}

// Rows a workbook hides and --skip-hidden-rows leaves out take no name:
// the rows after them keep their own sheet rows, and with no header row
// given the names are found below a title.
TEST(RowNames, RowsAfterLeftOutHiddenRowsKeepTheirSheetRow) {
    const std::string book = scratch_path("row_names_", "hidden.xlsx");
    const std::string script =
        "import openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws['A1'] = 'Spring prices'\n"
        "for col, v in enumerate(['Name', 'Price'], 1): ws.cell(row=2, column=col, value=v)\n"
        "for row, name in [(3, 'Tea'), (4, 'Rice'), (5, 'Oats'), (6, 'Mint')]:\n"
        "    ws.cell(row=row, column=1, value=name)\n"
        "    ws.cell(row=row, column=2, value=1.5)\n"
        "ws.row_dimensions[4].hidden = True\n"
        "wb.save('" + book + "')\n";
    python_output(script);
    for (const int skip : {0, 1}) {
        ReadOptions options{};
        options.header_row = 2;
        options.skip_hidden_rows = skip;
        Table t{};
        char msg[256] = "";
        ASSERT_EQ(lbl_table_load_file_ex(&t, book.c_str(), &options, nullptr, msg, sizeof msg), st_ok) << msg;
        const std::vector<std::string> want =
            skip ? std::vector<std::string>{"row 0 (sheet row 3)", "row 1 (sheet row 5)", "row 2 (sheet row 6)"}
                 : std::vector<std::string>{"row 0 (sheet row 3)", "row 1 (sheet row 4)", "row 2 (sheet row 5)",
                                            "row 3 (sheet row 6)"};
        EXPECT_EQ(names_of(t), want) << skip;
        lbl_table_free(&t);
    }
}

// A shop export loses its image-only rows; the rows kept keep their lines.
TEST(RowNames, ReshapedShopRowsKeepTheirSourceLines) {
    const char *csv =
        "Handle,Title,Variant Price,Image Src\n"
        "tea,Green tea,3.49,\n"
        "tea,,,http://example.com/tea.jpg\n"
        "tea,,,http://example.com/tea2.jpg\n"
        "mug,Mug,5.00,\n";
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, csv, std::strlen(csv), nullptr, 0), st_ok);
    lbl_table_shopify_rows(&t);
    EXPECT_EQ(t.dropped_rows, 2);
    EXPECT_EQ(names_of(t), (std::vector<std::string>{"row 0 (line 2)", "row 1 (line 5)"}));
    lbl_table_free(&t);
}

TEST(RowNames, TablesWithoutAFileAndOtherLanguages) {
    Table t{};
    const char *header[] = {"Name"};
    const char *cells[] = {"Tea", "Rice"};
    ASSERT_EQ(lbl_table_from_cells(&t, 1, 2, header, cells), st_ok);
    char buf[lbl_row_name_size];
    EXPECT_STREQ(lbl_table_row_name(&t, 1, buf, sizeof buf), "row 1");
    EXPECT_STREQ(lbl_table_row_name(nullptr, 7, buf, sizeof buf), "row 7");
    char said[64];
    EXPECT_STREQ(lbl_table_row_say(&t, 0, "no price", said, sizeof said), "row 0: no price");
    lbl_table_free(&t);

    const std::string text = "Name\nTea\n";
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    lbl_lang_set(lang_de);
    EXPECT_STREQ(lbl_table_row_name(&t, 0, buf, sizeof buf), "Zeile 0 (Dateizeile 2)");
    lbl_lang_set(lang_fr);
    EXPECT_STREQ(lbl_table_row_say(&t, 0, "x", said, sizeof said), "ligne 0 (ligne 2 du fichier)\u00a0: x");
    lbl_lang_set(lang_en);
    // Cut to the buffer like snprintf.
    char small[6];
    EXPECT_STREQ(lbl_table_row_name(&t, 0, small, sizeof small), "row 0");
    lbl_table_free(&t);
}

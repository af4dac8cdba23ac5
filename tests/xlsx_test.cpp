// Whole workbook reads: workbooks written by real spreadsheet writers
// (openpyxl and xlsxwriter generated here, ExcelJS's streaming writer and
// SheetJS committed as fixtures) must load to the table a person reading
// the sheet expects, and the refusals must name what is wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet/table.h"
#include "sheet/xlsx.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// header_and_rows is filled only when status is st_ok. After a refusal it stays empty and message
// is the part to compare.
struct Loaded {
    Status status = st_ok;
    std::string message;
    Rows header_and_rows;  // row 0 is the header
};

// A file that cannot be opened gives an empty vector, not an error, so the callers check for
// emptiness themselves.
std::vector<uint8_t> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs one load and copies everything into plain strings, so the tests never touch a live Table.
// Each refused load also has to leave the table empty, and that is checked here for every test
// that comes this way.
Loaded load_bytes(const std::vector<uint8_t> &bytes) {
    Loaded out;
    Table table;
    std::memset(&table, 0x5A, sizeof table);  // the read empties whatever it gets
    char message[256];
    out.status = lbl_table_load_xlsx_bytes(&table, bytes.data(), bytes.size(), message, sizeof message);
    // Copied on success too, so the load must leave a terminated string in the buffer whatever the
    // outcome.
    out.message = message;
    if (out.status == st_ok) {
        // The range from header to header + columns becomes a vector of std::string, which copies
        // the text before the table is freed below.
        out.header_and_rows.emplace_back(table.header, table.header + table.columns);
        for (int32_t r = 0; r < table.rows; r++) {
            std::vector<std::string> row;
            for (int32_t c = 0; c < table.columns; c++) row.push_back(lbl_table_cell(&table, r, c));
            out.header_and_rows.push_back(row);
        }
    } else {
        // Junk bytes filled the table before the call, so zeros and null pointers here prove that
        // the load reset it before refusing.
        EXPECT_EQ(table.columns, 0);
        EXPECT_EQ(table.rows, 0);
        EXPECT_EQ(table.header, nullptr);
        EXPECT_EQ(table.cells, nullptr);
    }
    // Runs after a refusal as well, which works on the null pointers checked above.
    lbl_table_free(&table);
    return out;
}

// The workbooks are generated once for the whole suite, because starting Python for each test
// would be slow. The directory is static since the suite hooks are static and run outside any test
// object.
class Xlsx : public ::testing::Test {
protected:
    static std::string dir;
    static void SetUpTestSuite() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tagmint_xlsx_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::string cmd = std::string("/usr/bin/python3 ") + TAGMINT_TEST_DATA + "/xlsx/make_workbooks.py " + dir;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    // Loads a workbook that the script generated. The emptiness check tells a missing file apart
    // from a refusal by the reader.
    static Loaded load(const std::string &name) {
        auto bytes = read_file(dir + "/" + name);
        EXPECT_FALSE(bytes.empty()) << name;
        return load_bytes(bytes);
    }
    // Same as load, but for workbooks committed in the test data directory instead of the
    // temporary one.
    static Loaded fixture(const std::string &name) {
        auto bytes = read_file(std::string(TAGMINT_TEST_DATA) + "/xlsx/" + name);
        EXPECT_FALSE(bytes.empty()) << name;
        return load_bytes(bytes);
    }
};
std::string Xlsx::dir;

TEST_F(Xlsx, OpenpyxlInlineStringsAndHiddenFirstSheet) {
    Loaded t = load("openpyxl_hidden_first.xlsx");
    ASSERT_EQ(t.status, st_ok) << t.message;
    // Cells come back as a sheet displays them: 9.50 keeps its last zero and 00042 its leading
    // ones. The second row has no note, yet it still gets an empty sixth cell, so every row is as
    // wide as the header.
    EXPECT_EQ(t.header_and_rows, (Rows{{"Name", "Price", "Code", "Date", "Active", "Note"},
                                       {"Tea", "9.50", "00042", "2024-03-01", "TRUE", "A & B"},
                                       {"Mug", "10.00", "00007", "2023-03-15 12:00:00", "FALSE", ""}}));
}

TEST_F(Xlsx, XlsxwriterSharedStringsFormatsAndFormulaResults) {
    Loaded t = load("xlsxwriter_formats.xlsx");
    ASSERT_EQ(t.status, st_ok) << t.message;
    // Total holds a number in one row and text in the next, so a formula result keeps its own
    // type. The thirteen-digit barcode must not turn into exponent form.
    EXPECT_EQ(t.header_and_rows, (Rows{{"Name", "Price", "Code", "Date", "Active", "Total", "Barcode"},
                                       {"Caf\xC3\xA9 cr\xC3\xA8me", "9.50", "00042", "2024-03-01", "TRUE", "19.00", "4006381333931"},
                                       {"Mug", "9.50", "00123", "2023-03-15", "FALSE", "Mug", "0.1"}}));
}

TEST_F(Xlsx, ExceljsStreamingWriterWithDataDescriptors) {
    Loaded t = fixture("exceljs_stream.xlsx");
    ASSERT_EQ(t.status, st_ok) << t.message;
    EXPECT_EQ(t.header_and_rows, (Rows{{"Name", "Price", "Code", "Date", "Active", "Total"},
                                       {"Tea", "9.50", "00042", "2024-03-01", "TRUE", "19"},
                                       {"Caf\xC3\xA9", "10.00", "00123", "2023-03-15", "FALSE", "20"}}));
}

TEST_F(Xlsx, SheetjsStoredEntries) {
    Loaded t = fixture("sheetjs_stored.xlsx");
    ASSERT_EQ(t.status, st_ok) << t.message;
    // The Total column gives 19 and then TRUE: a cell is converted by itself, with no type shared
    // down the column.
    EXPECT_EQ(t.header_and_rows, (Rows{{"Name", "Price", "Code", "Date", "Total"},
                                       {"Tea & Co", "9.50", "00042", "2024-03-01", "19"},
                                       {"Mug", "10.00", "00007", "2023-03-15", "TRUE"}}));
}

TEST_F(Xlsx, MergedTitleAboveTheHeaderBecomesTheHeader) {
    // The title is the first value, so its row is the header row and the merge touches it.
    Loaded t = load("openpyxl_merged_title.xlsx");
    EXPECT_EQ(t.status, st_format);
    EXPECT_EQ(t.message, "merged cells A1:C1: unmerge them in Excel first");
}

TEST_F(Xlsx, PartTargetsAndOptionalParts) {
    for (const char *name : {"absolute_target.xlsx", "relative_target.xlsx"}) {
        Loaded t = load(name);
        ASSERT_EQ(t.status, st_ok) << name << ": " << t.message;
        EXPECT_EQ(t.header_and_rows, (Rows{{"Name", "Price"}, {"Tea", "9.50"}})) << name;
    }
    // The price reads 9.5 here and 9.50 in the two files above, so the second decimal comes from
    // the number format and not from the stored value.
    Loaded plain = load("no_styles.xlsx");
    ASSERT_EQ(plain.status, st_ok) << plain.message;
    EXPECT_EQ(plain.header_and_rows, (Rows{{"Name", "Price"}, {"Tea", "9.5"}}));
}

TEST_F(Xlsx, Refusals) {
    struct Case {
        const char *file, *message;
    } cases[] = {
        {"openpyxl_formula.xlsx", "cell C2 holds a formula with no stored value: open the file in Excel and save it again"},
        {"openpyxl_merged_header.xlsx", "merged cells A1:B1: unmerge them in Excel first"},
        {"xlsxwriter_chart_first.xlsx", "the first sheet is a chart, not a table"},
        {"xlsxwriter_error.xlsx", "cell B2 holds an error (#DIV/0!)"},
        {"macros.xlsx", "macro workbook (.xlsm): save it as .xlsx first"},
        {"no_relationship.xlsx", "the workbook has no sheet"},
        {"missing_sheet_part.xlsx", "not an Excel workbook: xl/worksheets/nowhere.xml is missing"},
    };
    // Messages are compared whole, so the cell address, merged range or part name inside them is
    // part of what callers can count on.
    for (auto &c : cases) {
        Loaded t = load(c.file);
        EXPECT_EQ(t.status, st_format) << c.file;
        EXPECT_EQ(t.message, c.message) << c.file;
    }
}

TEST(XlsxBytes, OldFormatsSizeAndArguments) {
    std::vector<uint8_t> cfb = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // At 20 bytes this is shorter than any zip can be, so the signature has to be looked at before
    // the length.
    cfb.resize(20, 0);
    EXPECT_EQ(load_bytes(cfb).message, "old Excel format (.xls): save it as .xlsx first");
    std::vector<uint8_t> encrypted = cfb;
    encrypted.resize(600, 0);
    const char *name = "EncryptedPackage";
    // Writes the name as UTF-16LE: letters go to bytes 301, 303 and so on up to 331, with the
    // zeros from resize as high bytes. The odd start means that a search in steps of two from the
    // beginning would miss it.
    for (int i = 0; i < 16; i++) encrypted[301 + 2 * i] = (uint8_t)name[i];
    Loaded e = load_bytes(encrypted);
    EXPECT_EQ(e.status, st_format);
    EXPECT_EQ(e.message, "password-protected workbook");

    // One byte more than 64 * 1024 * 1024. The content is all zeros and no zip either, so the size
    // message shows that the size is tested first.
    std::vector<uint8_t> big(67108865, 0);
    EXPECT_EQ(load_bytes(big).message, "file is larger than 64 MB");

    std::vector<uint8_t> text = {'a', 'b', 'c'};
    Loaded t = load_bytes(text);
    EXPECT_EQ(t.status, st_format);
    EXPECT_EQ(t.message, "damaged file: too short to be a zip");

    Table table{};
    // Missing arguments give st_invalid, while bytes that are present but wrong give st_format.
    EXPECT_EQ(lbl_table_load_xlsx_bytes(nullptr, text.data(), text.size(), nullptr, 0), st_invalid);
    EXPECT_EQ(lbl_table_load_xlsx_bytes(&table, nullptr, 0, nullptr, 0), st_invalid);
    // Without a message buffer the status is the same.
    EXPECT_EQ(lbl_table_load_xlsx_bytes(&table, text.data(), text.size(), nullptr, 0), st_format);
}

}  // namespace

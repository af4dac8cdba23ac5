// Sheet reader: cell values to label text, table shape, limits and the
// sentences that name the cell. Sheets are given as XML text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sheet/sheet_reader.h"
#include "sheet/table.h"
#include "sheet/workbook.h"
#include "sheet/xml.h"

namespace {

struct Loaded {
    Status status = st_ok;
    std::string message;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Reads styles, shared strings and the sheet, then finishes the table.
Loaded load(const std::string &sheet, const std::string &styles = "", const std::string &strings = "",
            bool date1904 = false) {
    Loaded out;
    char message[256];
    MessageSink sink;
    message_sink_init(&sink, message, sizeof message);
    WorkbookState wb;
    workbook_state_init(&wb, &sink);
    wb.date1904 = date1904;
    SheetState st;
    sheet_state_init(&st, &sink, &wb);
    auto read = [&](const XmlHandlers &h, void *user, const std::string &xml) {
        XmlReader r;
        xml_reader_init(&r, &h, user, &sink);
        Status result = xml_feed(&r, xml.data(), xml.size());
        if (result == st_ok) result = xml_tokenize(&r, true);
        xml_reader_free(&r);
        return result;
    };
    Table table{};
    if (read(styles_handlers, &wb, styles) != st_ok || read(shared_string_handlers, &wb, strings) != st_ok ||
        read(sheet_handlers, &st, sheet) != st_ok) {
        out.status = st_format;
    } else {
        out.status = finish_sheet(&st, &table);
    }
    out.message = message;
    for (int32_t c = 0; c < table.columns; c++) out.header.push_back(table.header[c]);
    for (int32_t r = 0; r < table.rows; r++) {
        std::vector<std::string> row;
        for (int32_t c = 0; c < table.columns; c++) row.push_back(lbl_table_cell(&table, r, c));
        out.rows.push_back(row);
    }
    lbl_table_free(&table);
    sheet_state_free(&st);
    workbook_state_free(&wb);
    return out;
}

std::string sheet(const std::string &data, const std::string &after = "") {
    return "<worksheet><sheetData>" + data + "</sheetData>" + after + "</worksheet>";
}

std::string fmt(const char *value, NumberFormatClass cls, bool date1904 = false) {
    char out[512];
    size_t n = format_number(value, std::strlen(value), cls, date1904, out, sizeof out);
    return std::string(out, n);
}

TEST(SheetReader, GeneralNumbers) {
    const NumberFormatClass g = nf_class(nf_general);
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"9.50", "9.5"},
        {"10.0", "10"},
        {"4006381333931", "4006381333931"},
        {"0.1000000000000000055511", "0.1"},
        {"1.5E-7", "0.00000015"},
        {"1E+20", "100000000000000000000"},
        {"+5", "5"},
        {" 42 ", "42"},
        {"   ", ""},
        {"00042", "00042"},
        {"-0.50", "-0.5"},
        {".50", ".5"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"abc", "abc"},
        {"1e999", "1e999"},
        {"nan", "nan"},
        {"-1.25e-3", "-0.00125"},
        {"1.23456789012345678", "1.23456789012346"},
    };
    for (auto &c : cases) EXPECT_EQ(fmt(c.in, g), c.out) << c.in;
    std::string long_text(70, '7');
    EXPECT_EQ(fmt(long_text.c_str(), nf_class(nf_fixed, 2)), long_text);
}

TEST(SheetReader, FixedAndZeroPadded) {
    const NumberFormatClass f2 = nf_class(nf_fixed, 2), z5 = nf_class(nf_zero_padded, 5);
    EXPECT_EQ(fmt("9.5", f2), "9.50");
    EXPECT_EQ(fmt("9.499", f2), "9.50");
    EXPECT_EQ(fmt("10", f2), "10.00");
    EXPECT_EQ(fmt("-3", f2), "-3.00");
    EXPECT_EQ(fmt("0.005", f2), "0.01");  // printf rounding of the double 0.005000000000000000104
    EXPECT_EQ(fmt("1.5E-7", nf_class(nf_fixed, 3)), "0.000");
    EXPECT_EQ(fmt("123", z5), "00123");
    EXPECT_EQ(fmt("42", z5), "00042");
    EXPECT_EQ(fmt("123456", z5), "123456");
    EXPECT_EQ(fmt("-12", z5), "-12");
    EXPECT_EQ(fmt("1.5", z5), "1.5");
}

// A fixed-decimals format rounds the value's decimal text of at most 15
// significant digits (what a spreadsheet shows and exports), halves away from
// zero, not the binary value: the stored texts are those Excel (17 digits)
// and xlsxwriter (shortest round trip) write for the formulas.
TEST(SheetReader, FixedRoundsTheShownDigits) {
    struct Case {
        const char *stored;
        int decimals;
        const char *shown;
    } cases[] = {
        {"12.494999999999999", 2, "12.50"},   // =10.50*1.19 as Excel stores it
        {"12.495", 2, "12.50"},               // the same double, shortest form
        {"5.3549999999999995", 2, "5.36"},    // =4.50*1.19
        {"2.9749999999999996", 2, "2.98"},    // =2.50*1.19
        {"3.4499999999999997", 1, "3.5"},     // =1.15*3: 3.45 to one decimal
        {"1.005", 2, "1.01"},
        {"0.125", 2, "0.13"},                 // an exact binary half
        {"-2.675", 2, "-2.68"},
        {"-5.3549999999999995", 2, "-5.36"},
        {"9.995", 2, "10.00"},                // the carry reaches the integer
        {"-0.001", 2, "-0.00"},
        {"0.0049999999999999", 2, "0.00"},    // 14 digits: below the half
        {"1.23456789012345E-3", 4, "0.0012"},
        {"12345678.125", 2, "12345678.13"},
        {"1.0005", 3, "1.001"},
        {"2.34", 2, "2.34"},                  // fewer decimals: padded as before
        {"7", 3, "7.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fmt(c.stored, nf_class(nf_fixed, static_cast<uint8_t>(c.decimals))), c.shown) << c.stored;
}

TEST(SheetReader, DatesAndTimes) {
    const NumberFormatClass d = nf_class(nf_date), t = nf_class(nf_time);
    struct Case {
        const char *in;
        NumberFormatClass cls;
        bool date1904;
        const char *out;
    } cases[] = {
        {"45000", d, false, "2023-03-15"},
        {"45000.5", d, false, "2023-03-15 12:00:00"},
        {"60", d, false, "1900-02-29"},
        {"61", d, false, "1900-03-01"},
        {"59", d, false, "1900-02-28"},
        {"1", d, false, "1900-01-01"},
        {"0.5", d, false, "0.5"},
        {"45352", d, false, "2024-03-01"},
        {"2958465", d, false, "9999-12-31"},
        {"2958466", d, false, "2958466"},
        {"-1", d, false, "-1"},
        {"43538", d, true, "2023-03-15"},
        {"0", d, true, "1904-01-01"},
        {"0.5", t, false, "12:00:00"},
        {"1.5", t, false, "36:00:00"},
        {"0.99998", t, false, "23:59:58"},
        {"0.00001", t, false, "00:00:01"},
    };
    for (auto &c : cases) EXPECT_EQ(fmt(c.in, c.cls, c.date1904), c.out) << c.in;
}

TEST(SheetReader, CellTypes) {
    Loaded t = load(sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
                          "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"str\"><v>Flag</v></c>"
                          "<c r=\"D1\" t=\"inlineStr\"><is><r><t>Da</t></r><rPh><t>x</t></rPh><r><t>te</t></r></is></c></row>"
                          "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"b\"><v>0</v></c>"
                          "<c r=\"C2\" t=\"b\"><v>false</v></c><c r=\"D2\" t=\"d\"><v>2024-01-05T00:00:00</v></c></row>"
                          "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>A_x0026_B</t></is></c>"
                          "<c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"C3\"><f>1+1</f><v>2</v></c>"
                          "<c r=\"D3\" t=\"d\"><v>2024-01-05T13:00:00</v></c></row>"),
                    "", "<sst><si><t>Price</t></si><si><t>caf\xC3\xA9</t></si></sst>");
    ASSERT_EQ(t.status, st_ok) << t.message;
    EXPECT_EQ(t.header, (std::vector<std::string>{"Name", "Price", "Flag", "Date"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"TRUE", "FALSE", "FALSE", "2024-01-05"}));
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"A&B", "caf\xC3\xA9", "2", "2024-01-05T13:00:00"}));
}

TEST(SheetReader, StylesDriveNumbers) {
    const std::string styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"00000\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    Loaded t = load(sheet("<row r=\"1\"><c t=\"inlineStr\"><is><t>p</t></is></c><c t=\"inlineStr\"><is><t>c</t></is></c>"
                          "<c t=\"inlineStr\"><is><t>d</t></is></c><c t=\"inlineStr\"><is><t>g</t></is></c></row>"
                          "<row><c s=\"1\"><v>9.5</v></c><c s=\"2\"><v>42</v></c><c s=\"3\"><v>45352</v></c>"
                          "<c s=\"9\"><v>9.50</v></c></row>"),
                    styles);
    ASSERT_EQ(t.status, st_ok) << t.message;
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"9.50", "00042", "2024-03-01", "9.5"}));
}

TEST(SheetReader, FormulaWithoutStoredValue) {
    struct Case {
        const char *cell;
        const char *message;  // empty: loads, with the cell empty
    } cases[] = {
        {"<c r=\"B2\"><f>A2*2</f></c>", "cell B2 holds a formula with no stored value: open the file in Excel and save it again"},
        {"<c r=\"B2\"><f>A2*2</f><v/></c>", "cell B2 holds a formula with no stored value: open the file in Excel and save it again"},
        {"<c r=\"B2\"><f>A2*2</f><v></v></c>", "cell B2 holds a formula with no stored value: open the file in Excel and save it again"},
        {"<c r=\"B2\" t=\"n\"><f>A2*2</f><v></v></c>", "cell B2 holds a formula with no stored value: open the file in Excel and save it again"},
        {"<c r=\"B2\" t=\"str\"><f>A2&amp;\"\"</f><v></v></c>", ""},
        {"<c r=\"B2\" t=\"str\"><f>A2&amp;\"\"</f><v/></c>", ""},
        {"<c r=\"B2\"><v></v></c>", ""},
    };
    for (auto &c : cases) {
        Loaded t = load(sheet(std::string("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\" t=\"str\"><v>b</v></c></row>"
                                          "<row r=\"2\"><c r=\"A2\"><v>1</v></c>") +
                              c.cell + "</row>"));
        EXPECT_EQ(t.message, c.message) << c.cell;
        if (*c.message == 0) {
            ASSERT_EQ(t.status, st_ok) << c.cell;
            EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"1", ""}})) << c.cell;
        } else {
            EXPECT_EQ(t.status, st_format);
        }
    }
}

TEST(SheetReader, Refusals) {
    const std::string head = "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"B1\" t=\"str\"><v>b</v></c><c r=\"C1\" t=\"str\"><v>c</v></c></row>";
    struct Case {
        std::string xml;
        const char *message;
    } cases[] = {
        {sheet(head + "<row r=\"3\"><c r=\"B3\" t=\"e\"><v>#N/A</v></c></row>"), "cell B3 holds an error (#N/A)"},
        {sheet(head + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c></row>"), "damaged file: cell A2 points at a shared string that is not there"},
        {sheet(head + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>x</v></c></row>"), "damaged file: cell A2 points at a shared string that is not there"},
        {sheet("<row r=\"0\"/>"), "damaged file: a row number is out of range"},
        {sheet("<row r=\"1048577\"/>"), "damaged file: a row number is out of range"},
        {sheet("<row><c r=\"AAAA1\"/></row>"), "damaged file: a cell address is unreadable"},
        {sheet("<row><c r=\"A123456789\"/></row>"), "damaged file: a cell address is unreadable"},
        {sheet("<row><c r=\"A$1\"/></row>"), "damaged file: a cell address is unreadable"},
        {sheet("<row><c r=\"XFE1\"/></row>"), "damaged file: a cell address is unreadable"},
        {sheet("<c><v>1</v></c>"), "damaged file: a cell has no row"},
        {sheet(head, "<mergeCells><mergeCell ref=\"A1:\"/></mergeCells>"), "damaged file: a merged range is unreadable"},
        {sheet(head, "<mergeCells><mergeCell/></mergeCells>"), "damaged file: a merged range is unreadable"},
        {sheet(head + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>", "<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells>"),
         "merged cells A1:B1: unmerge them in Excel first"},
        {sheet(head + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>", "<mergeCells><mergeCell ref=\"C2\"/></mergeCells>"),
         "merged cell C2: unmerge it in Excel first"},
        {sheet(head + "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
         "damaged file: the sheet's rows are out of order"},
        {sheet("<row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
         "damaged file: the sheet's rows are out of order"},
        {sheet("<row r=\"1\"><c r=\"IW1\"><v>1</v></c></row>"), "more than 256 columns in the header"},
        {sheet(""), "no rows"},
        {sheet("<row r=\"1\"><c r=\"A1\"/><c r=\"B1\"><v> </v></c></row>"), "no rows"},
        {sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(1048576, 'x') + "</t></is></c></row>"),
         "a cell holds more than 1 MB of text"},
    };
    for (auto &c : cases) {
        Loaded t = load(c.xml);
        EXPECT_EQ(t.status, st_format) << c.message;
        EXPECT_EQ(t.message, c.message);
        EXPECT_TRUE(t.header.empty());
    }
}

TEST(SheetReader, TableShape) {
    // Empty rows above the header; a title above the header becomes the header.
    Loaded a = load(sheet("<row r=\"3\"><c r=\"A3\" t=\"str\"><v>h</v></c></row><row r=\"4\"><c r=\"A4\"><v>1</v></c></row>"));
    ASSERT_EQ(a.status, st_ok);
    EXPECT_EQ(a.header, (std::vector<std::string>{"h"}));
    EXPECT_EQ(a.rows.size(), 1u);

    // Header A1:C1, D2 ignored; rows 2 and 5 give 4 data rows; trailing empty rows do not count.
    Loaded b = load(sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>a</v></c><c r=\"C1\" t=\"str\"><v>c</v></c></row>"
                          "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"D2\" t=\"e\"><v>#REF!</v></c></row>"
                          "<row r=\"5\"><c r=\"C5\"><v>3</v></c></row><row r=\"9\"><c r=\"A9\"><v></v></c></row>",
                          "<mergeCells><mergeCell ref=\"E1:F9\"/><mergeCell ref=\"A6:C7\"/></mergeCells>"));
    ASSERT_EQ(b.status, st_ok) << b.message;
    EXPECT_EQ(b.header, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(b.rows, (std::vector<std::vector<std::string>>{{"1", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", "3"}}));

    // Cells without references follow each other; a later value replaces an earlier one.
    Loaded c = load(sheet("<row><c t=\"str\"><v>x</v></c><c t=\"str\"><v>y</v></c></row>"
                          "<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row><row r=\"2\"><c r=\"B2\"><v>5</v></c></row>"));
    ASSERT_EQ(c.status, st_ok) << c.message;
    EXPECT_EQ(c.rows, (std::vector<std::vector<std::string>>{{"1", "5"}}));

    // Header only: no data rows, no message.
    Loaded d = load(sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>h</v></c></row>", "<mergeCells><mergeCell ref=\"A3:B3\"/></mergeCells>"));
    EXPECT_EQ(d.status, st_ok);
    EXPECT_EQ(d.message, "");
    EXPECT_EQ(d.header.size(), 1u);
    EXPECT_TRUE(d.rows.empty());
}

TEST(SheetReader, RowAndCellLimits) {
    auto rows = [](int n, int columns) {
        std::string s = "<row r=\"1\">";
        for (int c = 0; c < columns; c++) s += "<c t=\"str\"><v>h</v></c>";
        s += "</row><row r=\"" + std::to_string(n + 1) + "\"><c r=\"A" + std::to_string(n + 1) + "\"><v>1</v></c></row>";
        return sheet(s);
    };
    Loaded ok = load(rows(100000, 1));
    EXPECT_EQ(ok.status, st_ok);
    EXPECT_EQ(ok.rows.size(), 100000u);
    EXPECT_EQ(load(rows(100001, 1)).message, "more than 100000 rows");
    EXPECT_EQ(load(rows(7812, 256)).status, st_ok);
    EXPECT_EQ(load(rows(7813, 256)).message, "more than 2000000 cells");
}

TEST(SheetReader, CellReferencesAndNames) {
    int32_t row = -1, column = -1;
    EXPECT_NE(parse_cell_reference("xfd1048576", &row, &column), nullptr);
    EXPECT_EQ(row, 1048575);
    EXPECT_EQ(column, 16383);
    const char *rest = parse_cell_reference("AB12:C3", &row, &column);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, ":C3");
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "$A1"}) EXPECT_EQ(parse_cell_reference(bad, &row, &column), nullptr) << bad;
    char name[24];
    cell_name(name, sizeof name, 6, 1);
    EXPECT_STREQ(name, "B7");
    cell_name(name, sizeof name, 0, 26);
    EXPECT_STREQ(name, "AA1");
    cell_name(name, sizeof name, 0, 16383);
    EXPECT_STREQ(name, "XFD1");
}

// The <dimension> before the data only sizes the grid: one that claims
// fewer or more rows than the sheet holds, or none at all, or one that is
// not a cell range, reads the very same table. 1500 rows of 3 columns pass
// the grid's first 1024 entries, so a wrong size would have to grow.
TEST(SheetReader, DimensionIsOnlyAHint) {
    std::string data = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>n</t></is></c>"
                       "<c r=\"B1\" t=\"inlineStr\"><is><t>p</t></is></c>"
                       "<c r=\"C1\" t=\"inlineStr\"><is><t>q</t></is></c></row>";
    for (int r = 2; r <= 1501; ++r) {
        const std::string n = std::to_string(r);
        data += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>";
        if (r % 7 != 0) data += "<c r=\"C" + n + "\"><v>" + std::to_string(r * 3) + "</v></c>";
        data += "</row>";
    }
    const std::string body = "<sheetData>" + data + "</sheetData></worksheet>";
    const Loaded plain = load("<worksheet>" + body);
    ASSERT_EQ(plain.status, st_ok) << plain.message;
    ASSERT_EQ(plain.rows.size(), 1500u);
    EXPECT_EQ(plain.rows[1498], (std::vector<std::string>{"1500", "", "4500"}));
    EXPECT_EQ(plain.rows[5], (std::vector<std::string>{"7", "", ""}));
    for (const char *ref : {"A1:C1501", "A1", "A1:C10", "A1:C1048576", "B3:C2000", "nonsense",
                            "A1:", "A0:C5", ""}) {
        SCOPED_TRACE(ref);
        const Loaded got = load("<worksheet><dimension ref=\"" + std::string(ref) + "\"/>" + body);
        ASSERT_EQ(got.status, st_ok) << got.message;
        EXPECT_EQ(got.header, plain.header);
        EXPECT_EQ(got.rows, plain.rows);
    }
}

}  // namespace

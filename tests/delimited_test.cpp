#include "sheet/delimited.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scratch_files.h"
#include "sheet/sheet_internal.h"
#include "support/platform.h"
#include "support/support_internal.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

// The header followed by the data rows, as plain strings.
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

Grid load_text(const std::string &text, Status want = st_ok) {
    Table t{};
    char msg[256] = "junk";
    // Exactly the bytes of the text, with nothing readable past them.
    std::vector<char> bytes(text.begin(), text.end());
    Status st = lbl_table_load_csv_string(&t, bytes.data() ? bytes.data() : "", bytes.size(), msg, sizeof msg);
    EXPECT_EQ(st, want) << msg;
    Grid g = grid_of(t);
    lbl_table_free(&t);
    return g;
}

}  // namespace

TEST(Delimited, DelimiterComesFromTheFirstLineOutsideQuotes) {
    struct {
        const char *text;
        Grid want;
    } cases[] = {
        // Two commas and two semicolons: ties go to comma.
        {"a,b,c;d;e\n", {{"a", "b", "c;d;e"}}},
        {"a,b;c;d\n", {{"a,b", "c", "d"}}},
        {"a,b\tc\n", {{"a", "b\tc"}}},
        {"a\tb\tc;d;e,f\n", {{"a", "b", "c;d;e,f"}}},
        {"a\tb;c\n", {{"a", "b;c"}}},
        {"just one column\n", {{"just one column"}}},
        // Semicolons only inside quotes; the one comma outside decides.
        {"\"a;b;c\",d\n1,2\n", {{"a;b;c", "d"}, {"1", "2"}}},
        // An inch mark opens a quote that never closes: the rest of the
        // line is not counted, so comma wins over the two semicolons.
        {"a,Len 5\";b;c\n", {{"a", "Len 5\";b;c"}}},
        // Only the first line counts.
        {"a,b\nc;d;e;f\n", {{"a", "b"}, {"c;d;e;f", ""}}},
        // A first line that is empty gives comma.
        {"\na;b\n", {{""}, {"a;b"}}},
    };
    for (const auto &c : cases) EXPECT_EQ(load_text(c.text), c.want) << c.text;
}

TEST(Delimited, QuotingRules) {
    struct {
        const char *text;
        Grid want;
    } cases[] = {
        {"h1,h2\n\"x,\r\n\"\"y\"\"\",z\n", {{"h1", "h2"}, {"x,\r\n\"y\"", "z"}}},
        {"a,b\n\"x\"  ,y\n", {{"a", "b"}, {"x", "y"}}},
        {"a,b\n\"x\" \t\n", {{"a", "b"}, {"x", ""}}},
        {"a\tb\n\"x\"\ty\n", {{"a", "b"}, {"x", "y"}}},
        {"a\tb\n\"x\" \ty\n", {{"a", "b"}, {"x", "y"}}},
        // A quote in the middle of an unquoted field is an ordinary byte,
        // and a space before an opening quote makes the field unquoted.
        {"a,b\"c\n", {{"a", "b\"c"}}},
        {"h, \"x,y\",z\n", {{"h", " \"x", "y\"", "z"}}},
        // Never closed: the field runs to the end of the text.
        {"h\n\"abc\ndef,g\n", {{"h"}, {"abc\ndef,g\n"}}},
        {"\"\"\n\"\"\"\"\n", {{""}, {"\""}}},
        {"a,b\n\"\",\"\"\n", {{"a", "b"}, {"", ""}}},
        // Text after a closing quote is kept after the quoted value.
        {"a,b\n\"x\"y,z\n", {{"a", "b"}, {"xy", "z"}}},
        {"a,b\n\"x\" y \"w,z\n", {{"a", "b"}, {"x y \"w", "z"}}},
    };
    for (const auto &c : cases) EXPECT_EQ(load_text(c.text), c.want) << c.text;
}

TEST(Delimited, RowsLineBreaksAndRaggedRows) {
    const Grid two_rows = {{"name", "price"}, {"Tea", "1.50"}, {"Cake", "2"}};
    for (const char *text : {"name,price\nTea,1.50\nCake,2\n", "name,price\r\nTea,1.50\r\nCake,2\r\n",
                             "name,price\rTea,1.50\rCake,2\r", "name,price\nTea,1.50\nCake,2"})
        EXPECT_EQ(load_text(text), two_rows) << text;

    struct {
        const char *text;
        Grid want;
    } cases[] = {
        {"a,b\n1,", {{"a", "b"}, {"1", ""}}},
        {"a,", {{"a", ""}}},
        {"a,b\n1,2,", {{"a", "b"}, {"1", "2"}}},
        {"h\nd\n", {{"h"}, {"d"}}},
        {"h\nd\n\n", {{"h"}, {"d"}}},
        {"h\nd\n\n\n", {{"h"}, {"d"}, {""}}},
        {"h,i\n1,2\n\n3,4\n", {{"h", "i"}, {"1", "2"}, {"", ""}, {"3", "4"}}},
        {"a,b,c\n1\n1,2,3,4,5\n", {{"a", "b", "c"}, {"1", "", ""}, {"1", "2", "3"}}},
        {"h\n", {{"h"}}},
        {"\n", {{""}}},
        {"\n\n", {{""}}},
        {"", {{""}}},
        {"a,b\n\n", {{"a", "b"}}},
    };
    for (const auto &c : cases) EXPECT_EQ(load_text(c.text), c.want) << c.text;
}

TEST(Delimited, HeaderOnlyHasNoCellArray) {
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, "a,b\n", 4, nullptr, 0), st_ok);
    EXPECT_EQ(t.columns, 2);
    EXPECT_EQ(t.rows, 0);
    EXPECT_EQ(t.cells, nullptr);
    lbl_table_free(&t);
}

TEST(Delimited, EncodingUtf8KeptElseWindows1252) {
    struct {
        std::string text;
        std::string want_cell;
    } cases[] = {
        {"n\nCaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"n\nCaf\xE9\n", "Caf\xC3\xA9"},
        {"n\n\x80 5\n", "\xE2\x82\xAC 5"},
        {"n\n\x81\x8D\x8F\x90\x9D\n", std::string(5, 'x')},  // filled below
        {"n\n\x9F\xA0\xFF\n", "\xC5\xB8\xC2\xA0\xC3\xBF"},
        // Each of these is not UTF-8, so the whole text is Windows-1252.
        {"n\n\xC0\x80\n", "\xC3\x80\xE2\x82\xAC"},                  // overlong
        {"n\n\xED\xA0\x80\n", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},      // surrogate
        {"n\n\xF4\x90\x80\x80\n", "\xC3\xB4\xEF\xBF\xBD\xE2\x82\xAC\xE2\x82\xAC"},  // above U+10FFFF
        {"n\n\xE2\x82", "\xC3\xA2\xE2\x80\x9A"},                      // cut short at the end
    };
    std::string fffd;
    for (int i = 0; i < 5; i++) fffd += "\xEF\xBF\xBD";
    cases[3].want_cell = fffd;
    for (const auto &c : cases) {
        Grid g = load_text(c.text);
        ASSERT_EQ(g.size(), 2u) << c.text;
        EXPECT_EQ(g[1][0], c.want_cell) << c.text;
    }
}

TEST(Delimited, ByteOrderMark) {
    EXPECT_EQ(load_text("\xEF\xBB\xBFname;price\nTea;1\n"), (Grid{{"name", "price"}, {"Tea", "1"}}));
    // One byte that is not UTF-8 anywhere makes the mark three characters.
    EXPECT_EQ(load_text("\xEF\xBB\xBFname\nCaf\xE9\n"),
              (Grid{{"\xC3\xAF\xC2\xBB\xC2\xBFname"}, {"Caf\xC3\xA9"}}));
    EXPECT_EQ(load_text("\xEF\xBB\xBF"), (Grid{{""}}));
    EXPECT_EQ(load_text("\xEF\xBB"), (Grid{{"\xC3\xAF\xC2\xBB"}}));
}

TEST(Delimited, Utf8Validity) {
    struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii text longer than eight bytes", true},
        {"\xC2\x80", true},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xED\x9F\xBF", true},
        {"\xEE\x80\x80", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\x80", false},
        {"\xC1\xBF", false},
        {"\xC2", false},
        {"\xC2\x41", false},
        {"\xE0\x9F\xBF", false},
        {"\xED\xA0\x80", false},
        {"\xED\xBF\xBF", false},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"abcdefgh\xE2\x82", false},
    };
    for (const auto &c : cases) {
        std::vector<char> b(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(utf8_valid(b.data(), b.size()), c.valid) << testing::PrintToString(c.bytes);
    }
}

TEST(Delimited, Refusals) {
    Table t{};
    char msg[64] = "junk";
    EXPECT_EQ(lbl_table_load_csv_string(nullptr, "a", 1, msg, sizeof msg), st_invalid);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(lbl_table_load_csv_string(&t, nullptr, 1, msg, sizeof msg), st_invalid);
    EXPECT_EQ(lbl_table_load_csv(&t, nullptr, msg, sizeof msg), st_invalid);
    EXPECT_EQ(lbl_table_load_csv(nullptr, "x.csv", msg, sizeof msg), st_invalid);

    std::string missing = scratch_path("delimited_", "missing.csv");
    EXPECT_EQ(lbl_table_load_csv(&t, missing.c_str(), msg, sizeof msg), st_io);
    EXPECT_EQ(std::string(msg), "cannot open " + missing.substr(0, sizeof msg - 13));
    // The status does not depend on the buffer, and a short one is cut.
    EXPECT_EQ(lbl_table_load_csv(&t, missing.c_str(), nullptr, 0), st_io);
    char tiny[5] = "junk";
    EXPECT_EQ(lbl_table_load_csv(&t, missing.c_str(), tiny, sizeof tiny), st_io);
    EXPECT_STREQ(tiny, "cann");
    EXPECT_EQ(t.columns, 0);
}

TEST(Delimited, ShortRowsUnderAWideHeaderAreBounded) {
    // 3,001 columns over 1,000 blank-ish rows would be three million padded
    // cells from 5 kB of text.
    std::string text(3000, ',');
    text += "\n";
    for (int i = 0; i < 1000; i++) text += "x\n";
    Table t{};
    char msg[64];
    EXPECT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), msg, sizeof msg), st_format);
    EXPECT_STREQ(msg, "more than 2000000 cells");
    EXPECT_EQ(t.columns, 0);
    EXPECT_EQ(t.header, nullptr);
    // A narrower header over the same rows is fine.
    text = std::string(1000, ',') + "\n";
    for (int i = 0; i < 1000; i++) text += "x\n";
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), msg, sizeof msg), st_ok);
    EXPECT_EQ(t.rows, 1000);
    EXPECT_EQ(t.columns, 1001);
    EXPECT_STREQ(lbl_table_cell(&t, 999, 0), "x");
    EXPECT_STREQ(lbl_table_cell(&t, 999, 1000), "");
    lbl_table_free(&t);
}

TEST(Delimited, FileSizeLimit) {
    // Sparse files: 64 MiB of zero bytes is valid UTF-8, one header cell.
    std::string path = scratch_path("delimited_", "limit.csv");
    for (long size : {67108864L, 67108865L}) {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), size), 0);
        std::fclose(f);
        Table t{};
        char msg[64];
        Status st = lbl_table_load_csv(&t, path.c_str(), msg, sizeof msg);
        if (size == 67108864L) {
            EXPECT_EQ(st, st_ok) << msg;
            EXPECT_EQ(t.columns, 1);
            EXPECT_EQ(t.rows, 0);
        } else {
            EXPECT_EQ(st, st_io);
            EXPECT_STREQ(msg, "unusable file size");
            EXPECT_EQ(t.columns, 0);
        }
        lbl_table_free(&t);
    }
    std::remove(path.c_str());
}

TEST(Delimited, FileIsOpenedThroughTheWrapper) {
    static int opens = 0;
    opens = 0;
    fopen_substitute([](const char *p, const char *mode) -> FILE * {
        opens++;
        EXPECT_STREQ(mode, "rb");
        return std::fopen(p, mode);
    });
    std::string path = scratch_path("delimited_", "wrapped.csv");
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a;b\n1;2\n", f);
    std::fclose(f);
    Table t{};
    EXPECT_EQ(lbl_table_load_csv(&t, path.c_str(), nullptr, 0), st_ok);
    fopen_substitute(nullptr);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(grid_of(t), (Grid{{"a", "b"}, {"1", "2"}}));
    lbl_table_free(&t);
    std::remove(path.c_str());
}

namespace {

// Runs a Python script and returns what it printed; the script's process
// ends before pclose returns.
std::string python_output(const std::string &script) {
    std::string cmd = "/usr/bin/python3 -c '" + script + "'";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    return out;
}

// Rows separated by 0x1E, fields by 0x1F, as the Python side prints them.
Grid split_records(const std::string &s) {
    Grid g;
    size_t row_start = 0;
    while (row_start < s.size()) {
        size_t row_end = s.find('\x1e', row_start);
        if (row_end == std::string::npos) row_end = s.size();
        g.emplace_back();
        std::string row = s.substr(row_start, row_end - row_start);
        size_t f = 0;
        for (;;) {
            size_t e = row.find('\x1f', f);
            g.back().push_back(row.substr(f, e == std::string::npos ? std::string::npos : e - f));
            if (e == std::string::npos) break;
            f = e + 1;
        }
        row_start = row_end + 1;
    }
    return g;
}

}  // namespace

// Python's csv module writes files in the dialects people meet (Excel comma,
// Excel tab, semicolon with CR LF) with values that need quoting; reading
// them back must give Python's values.
TEST(Delimited, ReadsWhatPythonsCsvWriterWrote) {
    const char *dialects[][2] = {{"excel", "x.csv"}, {"excel-tab", "x.tsv"}, {"semi", "x.txt"}};
    for (const auto &d : dialects) {
        std::string path = scratch_path("delimited_", d[1]);
        std::string script =
            "import csv, random\n"
            "random.seed(7)\n"
            "csv.register_dialect(\"semi\", delimiter=\";\", lineterminator=\"\\r\\n\")\n"
            "bits = [\"Tee\", \"9,50\", \"say \\\"hi\\\"\", \"a;b\", \"t\\tab\", \"two\\r\\nlines\", \"\", \" pad \", "
            "\"K\\u00e4se\", \"\\u20ac 3\", \"\\U0001F600\", \"cr\\ronly\", \"\\\"\"]\n"
            "rows = [[\"Name\", \"Price\", \"Barcode\", \"Note\"]]\n"
            "for i in range(60):\n"
            "    rows.append([random.choice(bits) + random.choice(bits) for c in range(4)])\n"
            "rows.append([\"last\", \"\", \"\", \"\"])\n"
            "with open(\"" + path + "\", \"w\", newline=\"\", encoding=\"utf-8\") as f:\n"
            "    csv.writer(f, dialect=\"" + d[0] + "\").writerows(rows)\n"
            "print(\"\\x1e\".join(\"\\x1f\".join(r) for r in rows), end=\"\")\n";
        Grid want = split_records(python_output(script));
        ASSERT_EQ(want.size(), 62u) << d[0];
        Table t{};
        char msg[256];
        ASSERT_EQ(lbl_table_load_csv(&t, path.c_str(), msg, sizeof msg), st_ok) << msg;
        EXPECT_EQ(grid_of(t), want) << d[0];
        lbl_table_free(&t);
        std::remove(path.c_str());
    }
}

TEST(Delimited, ShopifyFixtureMatchesPythonsCsvReader) {
    std::string script =
        "import csv\n"
        "rows = list(csv.reader(open(\"" TAGMINT_TEST_DATA "/shopify_products.csv\", newline=\"\", encoding=\"utf-8\")))\n"
        "print(\"\\x1e\".join(\"\\x1f\".join(r) for r in rows), end=\"\")\n";
    Grid want = split_records(python_output(script));
    Table t{};
    ASSERT_EQ(lbl_table_load_csv(&t, TAGMINT_TEST_DATA "/shopify_products.csv", nullptr, 0), st_ok);
    EXPECT_EQ(t.rows, 9);
    EXPECT_EQ(grid_of(t), want);
    lbl_table_free(&t);
}

// A row longer than the header keeps only the header's width; when the
// fields it loses hold text the table records the row and its field count,
// since that nearly always means a delimiter inside an unquoted value.
// A NUL byte in a value is recorded with its row and column wherever it
// stands: unquoted, quoted, in the first field, past the header's width, on
// the last line; the header row is not a data row.
TEST(Delimited, ValuesHoldingANulByteAreRecorded) {
    using namespace std::string_literals;
    const std::string text = "Name,Pri\0ce,Code\n"s +
                             "Tea,1\0" "9.99,T\n"s +          // 0: price cut at the NUL
                             "\"Cup\0 large\",2.50,C\n"s +   // 1: quoted
                             "Mug,3.00,M\n"s +                 // 2: none
                             "Jar,1,J,\0x\n"s +               // 3: past the header's width
                             "Pot,1\0,P\0\n"s +                // 4: two: the first is named
                             "\0\n"s +                         // 5: a line of one NUL is no blank row
                             "Bag,1,B\0"s;                     // 6: the last byte
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.rows, 7);
    EXPECT_STREQ(lbl_table_cell(&t, 0, 1), "1");
    const struct {
        int32_t row, fields, nul_column;
    } expected[] = {{0, 0, 1}, {1, 0, 0}, {3, 4, -1}, {4, 0, 1}, {5, 0, 0}, {6, 0, 2}};
    ASSERT_EQ(t.long_row_count, 6);
    for (int32_t i = 0; i < 6; i++) {
        EXPECT_EQ(t.long_rows[i].row, expected[i].row) << i;
        EXPECT_EQ(t.long_rows[i].fields, expected[i].fields) << i;
        EXPECT_EQ(t.long_rows[i].nul_column, expected[i].nul_column) << i;
        EXPECT_FALSE(lbl_table_row_prints(&t, expected[i].row, nullptr, 0)) << i;
        EXPECT_FALSE(lbl_table_row_blank(&t, expected[i].row)) << i;
    }
    EXPECT_TRUE(lbl_table_row_prints(&t, 2, nullptr, 0));
    char why[200];
    lbl_table_row_prints(&t, 0, why, sizeof why);
    EXPECT_STREQ(why, "the Pri column holds a NUL byte");  // the header as the table holds it
    lbl_table_row_prints(&t, 1, why, sizeof why);
    EXPECT_STREQ(why, "the Name column holds a NUL byte");
    lbl_table_free(&t);

    // Windows-1252 text keeps the record through its conversion.
    const std::string latin = "Name,Price\nCaf\xE9,1\0" "9.99\n"s;
    ASSERT_EQ(lbl_table_load_csv_string(&t, latin.data(), latin.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.long_row_count, 1);
    EXPECT_EQ(t.long_rows[0].nul_column, 1);
    lbl_table_free(&t);
}

TEST(Delimited, RowsThatLoseTextPastTheHeaderAreRecorded) {
    const std::string text =
        "Name,Price,Barcode\r\n"
        "Tea,4.50,ABC-1,,\r\n"             // trailing delimiters: dropped silently
        "Laptop,$1,249.00,LAP-1\r\n"       // unquoted delimiter: text lost
        "Mug,3.00,MUG-1, \t\r\n"            // only white space lost
        "\"Cable, long\",\"$1,249.00\",C1\r\n"  // quoted: fits
        "Lamp,9,L-1,,,x\r\n"               // text in a later surplus field
        "Bag,1,B-1\r\n";
    Table t{};
    ASSERT_EQ(lbl_table_load_csv_string(&t, text.data(), text.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.rows, 6);
    EXPECT_STREQ(lbl_table_cell(&t, 1, 1), "$1");
    ASSERT_EQ(t.long_row_count, 2);
    EXPECT_EQ(t.long_rows[0].row, 1);
    EXPECT_EQ(t.long_rows[0].fields, 4);
    EXPECT_EQ(t.long_rows[1].row, 4);
    EXPECT_EQ(t.long_rows[1].fields, 6);
    EXPECT_EQ(t.long_rows[1].nul_column, -1);
    char why[400] = "junk";
    const bool prints[] = {true, false, true, true, false, true};
    for (int32_t r = 0; r < 6; r++) {
        EXPECT_EQ(lbl_table_row_prints(&t, r, why, sizeof why), prints[r]) << r;
        if (prints[r]) {
            EXPECT_STREQ(why, "") << r;
        }
    }
    lbl_table_row_prints(&t, 1, why, sizeof why);
    EXPECT_STREQ(why, "the header has 3 fields and this row has 4: the extra fields hold text, which usually means "
                      "that a value holds the delimiter without quotes around it (such as $1,249.00 read as $1)");
    EXPECT_TRUE(lbl_table_row_prints(&t, -1, why, sizeof why));
    EXPECT_TRUE(lbl_table_row_prints(&t, 6, why, sizeof why));
    EXPECT_TRUE(lbl_table_row_prints(nullptr, 0, nullptr, 0));
    lbl_table_free(&t);
    EXPECT_EQ(t.long_rows, nullptr);
    EXPECT_EQ(t.long_row_count, 0);

    // Semicolon files the same way; a file whose rows fit records nothing.
    const std::string semi = "Name;Price\nTee;1,50;x\n";
    ASSERT_EQ(lbl_table_load_csv_string(&t, semi.data(), semi.size(), nullptr, 0), st_ok);
    ASSERT_EQ(t.long_row_count, 1);
    EXPECT_FALSE(lbl_table_row_prints(&t, 0, nullptr, 0));
    lbl_table_free(&t);
    const std::string fits = "a,b\n1,2\n3\n4,5,,\n";
    ASSERT_EQ(lbl_table_load_csv_string(&t, fits.data(), fits.size(), nullptr, 0), st_ok);
    EXPECT_EQ(t.long_row_count, 0);
    EXPECT_EQ(t.long_rows, nullptr);
    lbl_table_free(&t);
}

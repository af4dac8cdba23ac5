// The encoding of a delimited file as the commands show it (check's report
// line, the note after a guess, --encoding and its refusal), and a job that
// would print no label refused by job, print and check alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "scratch_files.h"

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string data(const std::string &name) { return std::string(TAGMINT_TEST_DATA) + "/encodings/" + name; }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("encoding_cmd_", name, text);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// The first lines of check's report, up to the mapping.
std::string head_lines(const std::string &out, int lines) {
    size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) at = out.find('\n', at + 1);
    return out.substr(0, at == std::string::npos ? out.size() : at + 1);
}

const std::string guessed_gb18030 =
    "note: the file is not UTF-8 and reads as Chinese, so it was read as GB18030; --encoding NAME reads it in "
    "another encoding\n";
const std::string guessed_1252 =
    "note: the file is not UTF-8, so it was read as Windows-1252; --encoding NAME reads it in another encoding\n";

}  // namespace

// check names the encoding on the line after the file's size; a guess is a
// note on standard error, a byte-order mark or a name is not.
TEST(EncodingCommand, CheckSaysHowTheFileWasRead) {
    const struct {
        std::string file;
        std::vector<std::string> options;
        std::string head;  // the report's first four lines, after the path
        std::string err;
    } cases[] = {
        {data("excel_unicode_text.txt"), {},
         ": 3 columns, 2 rows\n  encoding: UTF-16 LE (BOM)\n  Name     <- Name\n  Price    <- Preis\n", ""},
        {data("utf16be_bom.txt"), {},
         ": 3 columns, 2 rows\n  encoding: UTF-16 BE (BOM)\n  Name     <- Name\n  Price    <- Preis\n", ""},
        {data("excel_zh_gbk.csv"), {},
         ": 3 columns, 2 rows\n  encoding: GB18030 (guessed)\n  Name     <- 名称\n  Price    <- 价格\n",
         guessed_gb18030},
        {data("excel_zh_gbk.csv"), {"--encoding", "gbk"},
         ": 3 columns, 2 rows\n  encoding: GBK (named)\n  Name     <- 名称\n  Price    <- 价格\n", ""},
        {data("excel_tw_big5.csv"), {"--encoding", "big5"},
         // The catalogue knows the simplified 价格 only; the hint lists the
         // traditional names as they were written.
         ": 3 columns, 1 rows\n  encoding: BIG5 (named)\n  Name     <- 品名\n"
         "  Price    <- no column; the file's columns are: 品名, 價格, 條碼; pick one with --price-column\n",
         ""},
        {data("excel_de_1252.csv"), {},
         ": 3 columns, 2 rows\n  encoding: Windows-1252 (guessed)\n  Name     <- Artikel\n  Price    <- Preis\n",
         guessed_1252},
        {write_file("plain.csv", "Name,Price\nTea,1.00\n"), {},
         ": 2 columns, 1 rows\n  encoding: UTF-8\n  Name     <- Name\n  Price    <- Price\n", ""},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"check", "--csv", c.file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = tagmint(args);
        EXPECT_EQ(head_lines(r.out, 4), c.file + c.head) << r.out;
        EXPECT_EQ(r.err, c.err) << c.file;
    }
}

// The Excel "Unicode Text" and Windows-1252 files print what their UTF-8
// twins print, byte for byte.
TEST(EncodingCommand, JobsFromOtherEncodingsMatchTheirUtf8Twins) {
    const struct {
        std::string file;
        std::string utf8;
    } cases[] = {
        {data("excel_unicode_text.txt"),
         "Name\tPreis\tEAN\r\nFrüchtebrot 400 g\t4,99 €\t4006381333931\r\nCrème brûlée\t3,49 €\t4012345678901\r\n"},
        {data("excel_de_1252.csv"),
         "Artikel;Preis;EAN\r\nKäse;2,49 €;4012345678901\r\nGröße M Brötchen;0,59 €;4006381333931\r\n"},
    };
    for (const auto &c : cases) {
        for (const char *proto : {"zpl", "tspl"}) {
            const std::string twin = write_file("twin.csv", c.utf8);
            const std::string out = scratch_path("encoding_cmd_", "other.job");
            const std::string want = scratch_path("encoding_cmd_", "twin.job");
            const std::vector<std::string> common = {"--layout", "price-barcode", "--proto", proto};
            std::vector<std::string> a = {"job", "--csv", c.file, "--out", out};
            std::vector<std::string> b = {"job", "--csv", twin, "--out", want};
            a.insert(a.end(), common.begin(), common.end());
            b.insert(b.end(), common.begin(), common.end());
            const RunResult ra = tagmint(a), rb = tagmint(b);
            EXPECT_EQ(ra.status, 0) << c.file << ra.err;
            EXPECT_EQ(rb.status, 0) << rb.err;
            const std::string summary = std::string(proto) + " job: 2 labels, ";
            EXPECT_EQ(ra.out.substr(0, summary.size()), summary) << ra.out;
            EXPECT_FALSE(read_file(want).empty());
            EXPECT_EQ(read_file(out), read_file(want)) << c.file << " " << proto;
        }
    }
}

TEST(EncodingCommand, TheEncodingOption) {
    const std::string list = "give one such as utf-8, utf-16, windows-1252, gb18030, gbk, big5, shift_jis or "
                             "iso-8859-2 (iconv -l lists them all)\n";
    const std::string csv = data("excel_zh_gbk.csv");
    for (const char *command : {"check", "job", "preview"}) {
        const std::string out = scratch_path("encoding_cmd_", "refused.out");
        const RunResult r = tagmint({command, "--csv", csv, "--encoding", "latin-9000", "--out", out});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "tagmint: unknown encoding \"latin-9000\"; " + list) << command;
        EXPECT_FALSE(exists(out));
    }
    // Text that is not of the encoding named.
    RunResult r = tagmint({"check", "--csv", csv, "--encoding", "utf-8"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: " + csv +
                         ": line 1 is not valid UTF-8 text (bytes C3 FB B3 C6); --encoding names the encoding of "
                         "the file\n");
    // A workbook has no text encoding to name.
    const std::string book = scratch_path("encoding_cmd_", "book.xlsx");
    const std::string script = "import openpyxl\nwb = openpyxl.Workbook()\nwb.active.append(['Name', 'Price'])\n"
                               "wb.active.append(['Tea', '1.00'])\nwb.save('" + book + "')\n";
    ASSERT_EQ(run_program("/usr/bin/python3", {"-c", script}).status, 0);
    r = tagmint({"check", "--csv", book, "--encoding", "gbk"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "note: --encoding is for delimited text; ignored for a workbook\n");
    EXPECT_EQ(r.out.find("encoding:"), std::string::npos) << r.out;
    // The usage lists it.
    r = tagmint({"check", "--help"});
    EXPECT_NE(r.out.find("  --encoding NAME  the encoding of a .csv, .tsv or .txt file, as iconv\n"), std::string::npos) << r.out;
}

// A job that would print no label is refused with why every row was left
// out, and writes no file; check says the same. (A --rows range that holds
// no row at all is refused before anything is read; see cli_test.)
TEST(EncodingCommand, NothingToPrint) {
    const std::string ten = write_file("ten.csv", [] {
        std::string csv = "Name,Price,Qty\n";
        for (int i = 0; i < 10; ++i) csv += "Item " + std::to_string(i) + ",1.00," + (i % 2 ? "0" : "1") + "\n";
        return csv;
    }());
    const struct {
        std::string csv;
        std::vector<std::string> options;
        std::string sentence;
    } cases[] = {
        {write_file("zero.csv", "Name,Price,Qty\nTea,1.00,0\nCake,2.00,0\nMilk,0.99,0\n"),
         {"--quantity-column", "Qty"},
         "nothing to print: all 3 rows were skipped (quantity 0)"},
        {write_file("blank.csv", "Name,Price\n,\n \t, \n"), {}, "nothing to print: all 2 rows were skipped (blank)"},
        {write_file("mixed.csv", "Name,Price,Qty\nTea,1.00,0\n,,\nMilk,0.99,0\n"),
         {"--quantity-column", "Qty"},
         "nothing to print: all 3 rows were skipped (quantity 0 or blank)"},
        {write_file("one.csv", "Name,Price,Qty\nTea,1.00,0\n"), {"--quantity-column", "Qty"},
         "nothing to print: the only row was skipped (quantity 0)"},
        {ten, {"--quantity-column", "Qty", "--rows", "1:1"}, "nothing to print: the only row was skipped (quantity 0)"},
    };
    for (const auto &c : cases) {
        for (const char *command : {"job", "print"}) {
            const std::string out = scratch_path("encoding_cmd_", "nothing.zpl");
            std::vector<std::string> args = {command, "--csv", c.csv};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.insert(args.end(), {std::string(command) == "job" ? "--out" : "--dry-run", out});
            const RunResult r = tagmint(args);
            EXPECT_EQ(r.status, 3) << command << " " << c.sentence;
            EXPECT_EQ(r.err, "tagmint: " + c.sentence + "\n") << command;
            EXPECT_EQ(r.out, "") << command;
            EXPECT_FALSE(exists(out)) << command << " " << c.sentence;
        }
        // check reads every row: --rows plays no part there.
        bool ranged = false;
        for (const std::string &o : c.options) ranged = ranged || o == "--rows";
        if (ranged) continue;
        std::vector<std::string> args = {"check", "--csv", c.csv};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = tagmint(args);
        EXPECT_EQ(r.status, 3) << c.sentence;
        EXPECT_NE(r.out.find("\n" + c.sentence + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("render"), std::string::npos) << r.out;
    }
    // One label is enough.
    const std::string out = scratch_path("encoding_cmd_", "one.zpl");
    const RunResult r = tagmint({"job", "--csv", ten, "--quantity-column", "Qty", "--rows", "1:2", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 19), "zpl job: 1 labels, ");
}

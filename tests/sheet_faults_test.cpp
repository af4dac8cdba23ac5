// Spreadsheet data that must not print as if it were fine: barcode numbers a
// spreadsheet wrote in scientific notation, UPC-A codes in an EAN-13 column,
// rows of delimited text that lose text past the header, and blank rows.
// check, job, print and preview must agree on each, through the real program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "scratch_files.h"

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string fixture(const std::string &name) { return std::string(TAGMINT_TEST_DATA) + "/sheet_faults/" + name; }

std::string temp_path(const std::string &name) { return scratch_path("sheet_faults_", name); }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("sheet_faults_", name, text);
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// What zbarimg reads from an image, one symbol per line.
std::string zbar(const std::string &image) {
    return run_program("/usr/bin/zbarimg", {"--nodbus", "--raw", "-q", "-Supca.enable", image}).out;
}

const std::string scientific_sentence =
    "EAN-13 cannot use 4.00638E+12: the spreadsheet wrote a long number in scientific notation, and its last "
    "digits are lost. Format the column as text before saving, so that every digit is kept.";

TEST(SheetFaults, ScientificNotationIsRefusedByCheckJobPrintAndPreview) {
    const std::string csv = fixture("excel_scientific.csv");
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.out, "  row 0 (line 2): " + scientific_sentence + "\n1 of 2 rows cannot print as laid out\n")) << r.out;

    const std::string out = temp_path("sci.zpl");
    r = tagmint({"job", "--csv", csv, "--layout", "price-barcode", "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: row 0 (line 2): " + scientific_sentence + "\n");
    r = tagmint({"print", "--csv", csv, "--layout", "price-barcode", "--proto", "tspl", "--dry-run", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: tspl: row 0 (line 2): " + scientific_sentence + "\n");
    r = tagmint({"preview", "--csv", csv, "--layout", "price-barcode", "--out", temp_path("sci.png")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: cannot render row 0 (line 2): " + scientific_sentence + "\n");

    // Code 128 would print the damaged text itself: refused the same way.
    r = tagmint({"check", "--csv", csv, "--layout", "price-barcode", "--sym", "code128"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.out, "  row 0 (line 2): Code 128 cannot use 4.00638E+12: the spreadsheet wrote")) << r.out;
    // The row that kept its digits prints.
    r = tagmint({"job", "--csv", csv, "--layout", "price-barcode", "--rows", "1:1", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The workbook itself keeps every digit of a long number stored as a float,
// whatever its cell shows: it prints, which is what the sentence's advice
// relies on. Its cell text "4.00638E+12" (a CSV saved back as a workbook) is
// refused like the CSV.
TEST(SheetFaults, WorkbookKeepsTheDigitsItsCsvExportLost) {
    const std::string book = temp_path("long_number.xlsx");
    const char *script =
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws.append(['Name', 'Price', 'EAN'])\n"
        "ws.append(['Earl Grey', 4.5, 4006381333931.0])\n"
        "ws.append(['Rooibos', 3.9, '4.00638E+12'])\n"
        "wb.save(sys.argv[1])\n";
    ASSERT_EQ(run_program("/usr/bin/python3", {"-c", script, book}).status, 0);
    const std::string out = temp_path("book.zpl");
    RunResult r = tagmint({"job", "--csv", book, "--layout", "price-barcode", "--rows", "0:1", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(read_file(out), "^BEN,")) << read_file(out);
    EXPECT_TRUE(has(read_file(out), "^FH_^FD400638133393^FS")) << read_file(out);
    const std::string png = temp_path("book.png");
    ASSERT_EQ(tagmint({"preview", "--csv", book, "--layout", "price-barcode", "--out", png}).status, 0);
    EXPECT_EQ(zbar(png), "4006381333931\n");

    r = tagmint({"check", "--csv", book, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.out, "  row 1 (sheet row 3): EAN-13 cannot use 4.00638E+12:")) << r.out;
    EXPECT_FALSE(has(r.out, "row 0 (")) << r.out;
}

TEST(SheetFaults, UpcACodeInAnEanColumnIsRefusedAndTrimmedDigitsPrint) {
    const std::string csv = fixture("upc_in_ean_column.csv");
    const std::string ambiguous =
        "036000291452 has 12 digits and ends in a valid UPC-A check digit, so it is most likely a UPC-A code; as "
        "EAN-13 it would become the code of another product. Write it as the 13 digits 0036000291452, or head the "
        "column UPC.";
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.out, "  row 0 (line 2): " + ambiguous + "\n1 of 3 rows cannot print as laid out\n")) << r.out;
    const std::string out = temp_path("upc.zpl");
    r = tagmint({"job", "--csv", csv, "--layout", "price-barcode", "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: row 0 (line 2): " + ambiguous + "\n");

    // 400638133393 is no UPC-A and gets its check digit; " 4006381333931 "
    // loses its spaces. Printer and preview carry the same digits.
    r = tagmint({"job", "--csv", csv, "--layout", "price-barcode", "--rows", "1:2", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string zpl = read_file(out);
    const size_t first = zpl.find("^FD400638133393^FS");
    ASSERT_NE(first, std::string::npos) << zpl;
    EXPECT_NE(zpl.find("^FD400638133393^FS", first + 1), std::string::npos) << zpl;
    for (const char *row : {"1", "2"}) {
        const std::string png = temp_path(std::string("ean") + row + ".png");
        ASSERT_EQ(tagmint({"preview", "--csv", csv, "--layout", "price-barcode", "--row", row, "--out", png}).status, 0);
        EXPECT_EQ(zbar(png), "4006381333931\n") << row;
    }

    // Both ways out the sentence names are taken, and read as that UPC-A.
    const std::string upc = write_file("upc.csv", "Name,Price,UPC\nCola 330ml,1.99,036000291452\n");
    const std::string ean = write_file("ean13.csv", "Name,Price,EAN\nCola 330ml,1.99,0036000291452\n");
    for (const std::string &file : {upc, ean}) {
        r = tagmint({"check", "--csv", file, "--layout", "price-barcode"});
        EXPECT_EQ(r.status, 0) << r.out;
        const std::string png = temp_path("cola.png");
        ASSERT_EQ(tagmint({"preview", "--csv", file, "--layout", "price-barcode", "--out", png}).status, 0);
        EXPECT_EQ(zbar(png), "036000291452\n") << file;
    }
}

TEST(SheetFaults, RowsThatLoseTextPastTheHeaderAreRefused) {
    const std::string csv = fixture("long_rows.csv");
    const std::string cut =
        "the header has 3 fields and this row has 4: the extra fields hold text, which usually means that a value "
        "holds the delimiter without quotes around it (such as $1,249.00 read as $1)";
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    // Rows 0 and 2 only drop empty trailing fields: no word about them.
    EXPECT_TRUE(has(r.out, "  Barcode  <- Barcode\n  row 1 (line 3): " + cut + "\n1 of 3 rows cannot print as laid out\n"))
        << r.out;

    // Every encoder's row walk refuses the row; job and print name it.
    const std::string out = temp_path("long.bin");
    for (const char *proto : {"zpl", "tspl", "brother-ql"}) {
        r = tagmint({"job", "--csv", csv, "--layout", "price", "--proto", proto, "--out", out});
        EXPECT_EQ(r.status, 3) << proto;
        EXPECT_EQ(r.err, std::string("tagmint: ") + proto + ": row 1 (line 3): " + cut + "\n");
    }
    r = tagmint({"print", "--csv", csv, "--dry-run", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: row 1 (line 3): " + cut + "\n");
    r = tagmint({"preview", "--csv", csv, "--row", "1", "--out", temp_path("long.png")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: cannot render row 1 (line 3): " + cut + "\n");

    // Outside the row range the row is not in the job.
    r = tagmint({"job", "--csv", csv, "--rows", "2:1", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zpl job: 1 labels, " + std::to_string(read_file(out).size()) + " bytes -> " + out + "\n");
    EXPECT_EQ(tagmint({"preview", "--csv", csv, "--row", "0", "--out", temp_path("lamp.png")}).status, 0);
}

// A NUL byte inside a value would end the cell's text there ("1\09.99" read
// as the price 1): the row is refused naming the column, in check, job,
// print and preview, and the other rows print.
TEST(SheetFaults, ValuesHoldingANulByteAreRefused) {
    const std::string csv = fixture("nul_bytes.csv");
    RunResult r = tagmint({"check", "--csv", csv});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.out, "  row 1 (line 3): the Price column holds a NUL byte\n"
                           "  row 2 (line 4): the Name column holds a NUL byte\n"
                           "2 of 3 rows cannot print as laid out\n"))
        << r.out;

    const std::string out = temp_path("nul.bin");
    for (const char *proto : {"zpl", "tspl", "brother-ql"}) {
        r = tagmint({"job", "--csv", csv, "--proto", proto, "--out", out});
        EXPECT_EQ(r.status, 3) << proto;
        EXPECT_EQ(r.err, std::string("tagmint: ") + proto + ": row 1 (line 3): the Price column holds a NUL byte\n");
    }
    r = tagmint({"print", "--csv", csv, "--rows", "2:1", "--dry-run", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: row 2 (line 4): the Name column holds a NUL byte\n");
    for (const char *row : {"1", "2"}) {
        r = tagmint({"preview", "--csv", csv, "--row", row, "--out", temp_path("nul.png")});
        EXPECT_EQ(r.status, 3) << row;
        EXPECT_TRUE(has(r.err, std::string("tagmint: cannot render row ") + row + " (line ")) << r.err;
        EXPECT_TRUE(has(r.err, " column holds a NUL byte\n")) << r.err;
    }

    // The row without one prints as ever.
    r = tagmint({"job", "--csv", csv, "--rows", "0:1", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(read_file(out), "^FD9.99^FS"));
    EXPECT_EQ(tagmint({"preview", "--csv", csv, "--row", "0", "--out", temp_path("lamp.png")}).status, 0);
}

// Blank rows make no label in any protocol or layout: the job is exactly the
// job of the same file without them, with a note that counts them.
TEST(SheetFaults, BlankRowsAreSkippedWithANote) {
    const std::string csv = fixture("blank_rows.csv");
    const std::string compact = write_file(
        "compact.csv",
        "Name,Price,EAN\r\nEarl Grey,4.50,4006381333931\r\nRooibos,3.90,5901234123457\r\nAssam,5.20,9780201379624\r\n");
    const std::vector<std::vector<std::string>> printers = {
        {"--proto", "zpl"}, {"--proto", "tspl"}, {"--proto", "brother-ql"}, {"--proto", "dymo-lw", "--dpi", "300"}};
    for (const char *layout : {"price", "price-barcode"}) {
        for (const auto &printer : printers) {
            const std::string with = temp_path("with.job"), without = temp_path("without.job");
            std::vector<std::string> args = {"job", "--layout", layout, "--csv"};
            for (const std::string &a : printer) args.push_back(a);
            std::vector<std::string> a1 = args, a2 = args;
            a1.insert(a1.begin() + 4, csv);
            a1.insert(a1.end(), {"--out", with});
            a2.insert(a2.begin() + 4, compact);
            a2.insert(a2.end(), {"--out", without});
            RunResult r1 = tagmint(a1), r2 = tagmint(a2);
            ASSERT_EQ(r1.status, 0) << layout << " " << printer[1] << ": " << r1.err;
            ASSERT_EQ(r2.status, 0) << r2.err;
            EXPECT_EQ(r1.err, "note: 2 blank rows skipped\n");
            EXPECT_EQ(r2.err, "");
            EXPECT_TRUE(has(r1.out, " job: 3 labels, ")) << r1.out;
            EXPECT_EQ(read_file(with), read_file(without)) << layout << " " << printer[1];
        }
    }
    const std::string out = temp_path("blank.zpl");
    RunResult r = tagmint({"job", "--csv", csv, "--rows", "0:3", "--out", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "note: 1 blank row skipped\n");
    EXPECT_EQ(r.out, "zpl job: 2 labels, " + std::to_string(read_file(out).size()) + " bytes -> " + out + "\n");
    r = tagmint({"print", "--csv", csv, "--layout", "price-barcode", "--dry-run", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "note: 2 blank rows skipped\n");

    r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, csv + ": 3 columns, 5 rows\n  encoding: UTF-8\n  2 blank rows skipped\n  Name     <- Name\n  Price    <- Price\n"
                           "  Barcode  <- EAN\nall 5 rows render\n");
    r = tagmint({"preview", "--csv", csv, "--row", "1", "--out", temp_path("blank.png")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: row 1 (line 3) is blank: it makes no label, and job and print skip it\n");

    // With a quantity column a blank row is still no label, not one printed
    // once for its empty quantity.
    const std::string qty = write_file("qty.csv", "Name,Price,Qty\nTea,1.00,2\n,,\nMug,2.00,\n");
    r = tagmint({"job", "--csv", qty, "--quantity-column", "Qty", "--out", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "note: 1 row printed once (no quantity)\nnote: 1 blank row skipped\n");
    EXPECT_TRUE(has(r.out, "zpl job: 3 labels")) << r.out;
    r = tagmint({"check", "--csv", qty, "--quantity-column", "Qty"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "  1 blank row skipped\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  quantity: 3 labels from 3 rows, 1 printed once\n")) << r.out;
}

}  // namespace

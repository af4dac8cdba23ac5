// The check command: the report lines, the quantity count and the verdict.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "scratch_files.h"
#include "support/messages.h"

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("check_cmd_", name, text);
}

// The refusals of the names in rows 3 and 7 below.
const std::string hebrew_refused =
    "Hebrew text (\"\xD7\xA2\") is not printed: Tagmint does not lay out right-to-left scripts yet";
const std::string cheese_refused = "no font on this machine has \xF0\x9F\xA7\x80 (U+1F9C0)";

// Twelve rows; rows 3 and 7 (from 0) hold names that can't print (Hebrew,
// written from right to left, and a character no font has); the quantity column
// has 0 in rows 2 and 5, a blank in row 9, and `bad` in row 10.
std::string twelve_rows(const std::string &bad) {
    std::string csv = "Name,Price,Qty\n";
    for (int i = 0; i < 12; i++) {
        std::string name = "Item " + std::to_string(i);
        if (i == 3) name = "\xD7\xA2\xD7\x93\xD7\xA9\xD7\x99\xD7\x9D";  // Hebrew "lentils"
        if (i == 7) name = "Feta \xF0\x9F\xA7\x80";                     // Latin, then the cheese emoji
        std::string qty = std::to_string(i % 4 + 1);
        if (i == 2 || i == 5) qty = "0";
        if (i == 9) qty = "";
        if (i == 10) qty = bad;
        csv += name + "," + std::to_string(i) + ".50," + qty + "\n";
    }
    return csv;
}

// Labels of twelve_rows("2") less those of row `left_out`: i % 4 + 1 for
// every row but the zeros (2, 5) and the blank (9, once).
int labels_without(int left_out) {
    int labels = 0;
    for (int i = 0; i < 12; i++)
        if (i != left_out) labels += i == 2 || i == 5 ? 0 : i == 9 ? 1 : i == 10 ? 2 : i % 4 + 1;
    return labels;
}

TEST(CheckCommand, UnprintableRowsAndAnUnusableQuantity) {
    const std::string csv = write_file("unprintable.csv", twelve_rows("abc"));
    RunResult r = tagmint({"check", "--csv", csv, "--quantity-column", "Qty"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, csv + ": 3 columns, 12 rows\n"
                     "  encoding: UTF-8\n"
                     "  Name     <- Name\n"
                     "  Price    <- Price\n"
                     "  row 3 (line 5): " + hebrew_refused + "\n"
                     "  row 7 (line 9): " + cheese_refused + "\n"
                     "  row 10 (line 12): quantity \"abc\" is not a number\n"
                     "  quantity: " + std::to_string(labels_without(10)) + " labels from 12 rows, 2 skipped, 1 printed once\n"
                     "3 of 12 rows cannot print as laid out\n");
}

TEST(CheckCommand, QuantitySkippedAndPrintedOnce) {
    const std::string csv = write_file("qty.csv", twelve_rows("2"));
    // Labels: i % 4 + 1 for every row but the zeros (2, 5) and the blank (9, once).
    int labels = 0;
    for (int i = 0; i < 12; i++) labels += i == 2 || i == 5 ? 0 : i == 9 ? 1 : i == 10 ? 2 : i % 4 + 1;
    RunResult r = tagmint({"check", "--csv", csv, "--quantity-column", "Qty", "--rows", "0:2"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, csv + ": 3 columns, 12 rows\n"
                     "  encoding: UTF-8\n"
                     "  Name     <- Name\n"
                     "  Price    <- Price\n"
                     "  row 3 (line 5): " + hebrew_refused + "\n"
                     "  row 7 (line 9): " + cheese_refused + "\n"
                     "  quantity: " + std::to_string(labels) + " labels from 12 rows, 2 skipped, 1 printed once\n"
                     "2 of 12 rows cannot print as laid out\n");
}

TEST(CheckCommand, EverythingRendersAndQuantityForms) {
    const std::string csv = write_file("ok.csv", "Name,Price,Barcode,Qty\nTea,1.00,4006381333931,3\nRice,2.00,RICE-5,1\n");
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, csv + ": 4 columns, 2 rows\n"
                     "  encoding: UTF-8\n"
                     "  Name     <- Name\n"
                     "  Price    <- Price\n"
                     "  Barcode  <- Barcode\n"
                     "all 2 rows render\n");
    r = tagmint({"check", "--csv", csv, "--quantity-column", "Qty"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  quantity: 4 labels from 2 rows\nall 2 rows render\n"), std::string::npos) << r.out;
    // A quantity column that does not exist refuses the job as a whole,
    // in the job's own sentence.
    r = tagmint({"check", "--csv", csv, "--quantity-column", "Menge"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("  Price    <- Price\nno column is named \"Menge\"\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("rows cannot print"), std::string::npos) << r.out;
}

TEST(CheckCommand, BarcodeRowsExplainTheirFault) {
    const std::string csv = write_file("codes.csv",
                                       "Name,Price,EAN\n"
                                       "Tea,1.00,4006381333931\n"
                                       "Rice,2.00,\n"
                                       "Oats,3.00,4006381333932\n");
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("  Barcode  <- EAN\n  row 1 (line 3): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  row 2 (line 4): The EAN-13 check digit is wrong"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 of 3 rows cannot print as laid out\n"), std::string::npos) << r.out;
}

TEST(CheckCommand, PlaceholderStopsBeforeAnyRow) {
    const std::string csv = write_file("noprice.csv", "Name,Barcode\n\xCE\xA9,1\n");
    RunResult r = tagmint({"check", "--csv", csv});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, csv + ": 2 columns, 1 rows\n"
                     "  encoding: UTF-8\n"
                     "  Name     <- Name\n"
                     "  Price    <- no column; the file's columns are: Name, Barcode; pick one with --price-column\n"
                     "cannot print: a label would show the field name in braces\n");
}

TEST(CheckCommand, DroppedShopRows) {
    const std::string one = write_file("shop1.csv",
                                       "Handle,Title,Variant Price,Image Src\n"
                                       "tea,Green tea,3.49,\n"
                                       "tea,,,http://example.com/tea.jpg\n");
    RunResult r = tagmint({"check", "--csv", one});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(": 4 columns, 1 rows\n  encoding: UTF-8\n  1 row skipped: no price, SKU or barcode\n"),
              std::string::npos)
        << r.out;
    const std::string two = write_file("shop2.csv",
                                       "Handle,Title,Variant Price,Image Src\n"
                                       "tea,Green tea,3.49,\n"
                                       "tea,,,http://example.com/tea.jpg\n"
                                       "tea,,,http://example.com/tea2.jpg\n");
    r = tagmint({"check", "--csv", two});
    EXPECT_NE(r.out.find("  2 rows skipped: no price, SKU or barcode\n"), std::string::npos) << r.out;
}

TEST(CheckCommand, UnusableInputs) {
    RunResult r = tagmint({"check"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: --csv is required\n");
    const std::string csv = write_file("layout.csv", "Name,Price\nTea,1\n");
    r = tagmint({"check", "--csv", csv, "--layout", "fancy"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: unknown layout fancy (see: tagmint layouts)\n");
    EXPECT_EQ(r.out, "");
    const std::string missing = testing::TempDir() + "check_cmd_" + std::to_string(getpid()) + "_missing.csv";
    r = tagmint({"check", "--csv", missing});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("tagmint: " + missing + ": ", 0), 0u) << r.err;
}

}  // namespace

// A label the row cannot fill is refused, never printed without it: an
// empty (or blank) price on a layout with a price, an empty code on a
// layout with a code; the name alone may be empty. check and job name the
// same row.
TEST(CheckCommand, EmptyPriceOrCodeIsRefused) {
    const std::string csv = write_file("empty.csv", "Name,Price,Barcode,URL\n"
                                                    "Tea,1.00,4006381333931,https://shop.example/t\n"
                                                    "Rice,  ,4006381333931,https://shop.example/r\n"
                                                    ",2.00,,\n");
    const std::string out = write_file("empty.job", "");
    const struct {
        const char *layout;
        std::vector<std::string> lines; // check's refusals
    } cases[] = {
        {"price", {"  row 1 (line 3): no price"}},
        {"price-barcode", {"  row 1 (line 3): no price", "  row 2 (line 4): no barcode"}},
        {"barcode", {"  row 2 (line 4): no barcode"}},
        {"price-qr", {"  row 1 (line 3): no price", "  row 2 (line 4): no barcode"}},
        {"qr", {"  row 2 (line 4): no barcode"}},
        {"name", {}},
    };
    for (const auto &c : cases) {
        const RunResult rc = tagmint({"check", "--csv", csv, "--layout", c.layout, "--size", "2.25x1.25"});
        const RunResult rj = tagmint({"job", "--csv", csv, "--layout", c.layout, "--size", "2.25x1.25", "--out", out});
        std::vector<std::string> lines;
        for (size_t at = rc.out.find("  row "); at != std::string::npos; at = rc.out.find("  row ", at + 1))
            lines.push_back(rc.out.substr(at, rc.out.find('\n', at) - at));
        EXPECT_EQ(lines, c.lines) << c.layout << "\n" << rc.out;
        EXPECT_EQ(rc.status, c.lines.empty() ? 0 : 3) << c.layout;
        EXPECT_EQ(rj.status, c.lines.empty() ? 0 : 3) << c.layout << rj.err;
        if (c.lines.empty()) continue;
        // The job names the first of them.
        const std::string first = c.lines[0];
        EXPECT_NE(rj.err.find(": " + first.substr(2) + "\n"), std::string::npos)
            << c.layout << rj.err;
    }
}

// A column headed "Barcode" takes each value as the code it is; a wrong
// check digit is refused with the remedy, and the remedy prints.
TEST(CheckCommand, GenericBarcodeColumnRefusesAWrongCheckDigit) {
    const std::string csv = write_file("generic.csv", "Name,Price,Barcode\n"
                                                      "Tea,1.00,4006381333931\n"
                                                      "Rice,2.00,4006381333932\n"
                                                      "Oats,3.00,AB-1\n");
    RunResult r = tagmint({"check", "--csv", csv, "--layout", "price-barcode"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("\n  row 1 (line 3): 4006381333932 looks like an EAN-13 whose check digit is wrong: the last "
                         "digit should be 1; fix it, or give --sym code128 to print it as written.\n1 of 3 rows"),
              std::string::npos)
        << r.out;
    r = tagmint({"check", "--csv", csv, "--layout", "price-barcode", "--sym", "code128"});
    EXPECT_EQ(r.status, 0) << r.out;
}

// What check passes, job builds; what check refuses, job refuses with the
// same sentence for the first refused row.
TEST(CheckCommand, PassesExactlyWhatTheJobBuilds) {
    const std::string long_name = "Organic whole milk, extra creamy family pack of two litres in a glass bottle";
    const std::string csv = write_file("promise.csv", "Name,Price,Barcode\n"
                                                      "Tea,9.99,ABC-123\n\"" +
                                                          long_name + "\",\"CHF 1249.00\",1234567\n"
                                                          "Rice,\"CHF 1'249'999'999'999.00\",X1\n");
    const std::string out = write_file("promise.job", "");
    const struct {
        std::vector<std::string> options;
        int status;          // check's and job's exit status
        std::string refusal; // the first refused row's line in check, "" when all pass
    } cases[] = {
        {{}, 3, "  row 2 (line 4): \"CHF 1'249'999'999'999.00\" does not fit on one line of its box, not even in smaller type; "
                "choose a larger label (--size) or a shorter price"},
        {{"--size", "2.25x1.25", "--layout", "name"}, 0, ""},
        {{"--layout", "price-barcode", "--module", "0.05"}, 3,
         "  row 0 (line 2): a barcode module of 0.05 mm is less than one printer dot at 203 dpi; give --module 0.13 or more"},
        {{"--layout", "price-barcode", "--module", "0.05", "--proto", "tspl"}, 3,
         "  row 0 (line 2): a barcode module of 0.05 mm is less than one printer dot at 203 dpi; give --module 0.13 or more"},
        {{"--layout", "barcode", "--size", "1.25x2.25", "--proto", "dymo-lw", "--dpi", "300"}, 0, ""},
        {{"--layout", "barcode", "--size", "1x2", "--module", "0.6"}, 3,
         "  row 0 (line 2): The Code 128 symbol for this value is 82.6 mm long; the label has room for 44.8 mm."},
    };
    for (const auto &c : cases) {
        std::vector<std::string> check = {"check", "--csv", csv}, job = {"job", "--csv", csv, "--out", out};
        check.insert(check.end(), c.options.begin(), c.options.end());
        job.insert(job.end(), c.options.begin(), c.options.end());
        const RunResult rc = tagmint(check), rj = tagmint(job);
        std::string what;
        for (const std::string &o : c.options) what += o + " ";
        EXPECT_EQ(rc.status, c.status) << what << rc.out;
        EXPECT_EQ(rj.status, c.status) << what << rj.err;
        if (c.refusal.empty()) {
            EXPECT_NE(rc.out.find("all 3 rows render\n"), std::string::npos) << what << rc.out;
            continue;
        }
        size_t at = rc.out.find("  row ");
        while (at != std::string::npos && rc.out.compare(rc.out.find(':', at), 8, ": note: ") == 0)
            at = rc.out.find("  row ", at + 1);
        ASSERT_NE(at, std::string::npos) << what << rc.out;
        EXPECT_EQ(rc.out.substr(at, rc.out.find('\n', at) - at), c.refusal) << what;
        // The same sentence, naming the row the same way, after the protocol in job.
        EXPECT_NE(rj.err.find(": " + c.refusal.substr(2) + "\n"), std::string::npos) << what << rj.err;
    }
}

// A name cut at its line limit is a note, not a refusal; the ZPL job gets
// the lines the preview shows, ending in the ellipsis.
TEST(CheckCommand, ShortenedNamesAreNotedAndPrintAsShown) {
    const std::string csv =
        write_file("names.csv", "Name,Price\n"
                                "Tea,1.00\n"
                                "\"Organic whole milk, extra creamy family pack of two litres in a glass bottle\",2.00\n");
    const RunResult r = tagmint({"check", "--csv", csv});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  row 1 (line 3): note: Name shortened to fit the label: \"Organic whole milk, extra creamy...\"\n"
                         "all 2 rows render\n"),
              std::string::npos)
        << r.out;
    const std::string out = write_file("names.zpl", "");
    ASSERT_EQ(tagmint({"job", "--csv", csv, "--out", out}).status, 0);
    std::ifstream f(out, std::ios::binary);
    const std::string zpl((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(zpl.find("^FH_^FDOrganic whole milk,\\&extra creamy...^FS\n"), std::string::npos) << zpl;
    EXPECT_NE(zpl.find("^FH_^FDTea^FS\n"), std::string::npos) << zpl;
}

// A row the job leaves out (quantity 0) cannot fail the check either.
TEST(CheckCommand, RowsTheJobSkipsAreNotChecked) {
    const std::string csv = write_file("skipped.csv", "Name,Price,Qty\nTea,1.00,1\n\xD7\x90\xD7\x91,2.00,0\n");
    const RunResult r = tagmint({"check", "--csv", csv, "--quantity-column", "Qty"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("  quantity: 1 labels from 2 rows, 1 skipped\nall 2 rows render\n"), std::string::npos) << r.out;
    const std::string out = write_file("skipped.zpl", "");
    EXPECT_EQ(tagmint({"job", "--csv", csv, "--quantity-column", "Qty", "--out", out}).status, 0);
    // Printed, the same row is refused by both.
    const RunResult all = tagmint({"check", "--csv", csv});
    EXPECT_EQ(all.status, 3);
    const RunResult job = tagmint({"job", "--csv", csv, "--out", out});
    EXPECT_EQ(job.status, 3);
    EXPECT_NE(job.err.find("row 1 (line 3): "), std::string::npos) << job.err;
}

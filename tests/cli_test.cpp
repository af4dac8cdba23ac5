// The tagmint command line, run as a program: standard output, standard
// error and exit status compared exactly.
#include "cli/cli.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"

#include "cli_run.h"
#include "cupsd_harness.h"
#include "fake_printer.h"
#include "printer/driver.h"

namespace {

std::string usage() { return cupsd_harness::read_file(TAGMINT_TEST_DATA "/cli/usage.txt"); }

// The version line with the commit id git gives for the checkout the
// binary was built from (the build reads it from git as well).
std::string expected_version() {
    const RunResult g = run_program("/usr/bin/git", {"-C", TAGMINT_SOURCE_DIR, "rev-parse", "--short", "HEAD"});
    std::string id = g.status == 0 ? g.out : "";
    if (!id.empty() && id.back() == '\n') id.pop_back();
    return "tagmint 0.9.0-beta.6 (2026-12-01, " + id + ")\n";
}

TEST(Cli, VersionNamesTheCommitGitReports) {
    const std::string v = expected_version();
    // git answered with a short hex id, so the comparison below is real.
    ASSERT_TRUE(v.find(", )") == std::string::npos) << "git rev-parse failed";
    const RunResult r = run_program(TAGMINT_BIN, {"version"});
    EXPECT_EQ(r.out, v);
    EXPECT_EQ(std::string(lbl_version()), v.substr(8, v.size() - 9));
}

const char kSizes[] =
    "Price tags and address labels:\n"
    "2x1            2 \u00d7 1 in, landscape price tag 50.80 x 25.40 mm\n"
    "2.25x1.25      2.25 \u00d7 1.25 in, landscape price tag 57.15 x 31.75 mm\n"
    "1x2            1 \u00d7 2 in, portrait (address) 25.40 x 50.80 mm\n"
    "1.25x2.25      1.25 \u00d7 2.25 in, portrait (address) 31.75 x 57.15 mm\n"
    "jewelry-tail   Jewelry tail, 0.5 \u00d7 2 in, portrait 12.70 x 50.80 mm\n"
    "\n"
    "Thermal rolls for Zebra and TSC printers:\n"
    "4x6            4 \u00d7 6 in shipping label     101.60 x 152.40 mm\n"
    "4x4            4 \u00d7 4 in label              101.60 x 101.60 mm\n"
    "4x3            4 \u00d7 3 in label              101.60 x 76.20 mm\n"
    "4x2            4 \u00d7 2 in label              101.60 x 50.80 mm\n"
    "3x2            3 \u00d7 2 in label              76.20 x 50.80 mm\n"
    "3x1            3 \u00d7 1 in label              76.20 x 25.40 mm\n"
    "1.25x1         1.25 \u00d7 1 in price tag       31.75 x 25.40 mm\n"
    "barbell        Barbell jewelry tag, 2.25 \u00d7 0.5 in 57.15 x 12.70 mm\n"
    "\n"
    "Brother DK rolls (printable area; sets the Brother media itself):\n"
    "DK-11201       DK-11201 address, 29 \u00d7 90 mm 25.91 x 83.90 mm\n"
    "DK-11208       DK-11208 address, 38 \u00d7 90 mm 34.97 x 83.90 mm\n"
    "DK-11209       DK-11209 address, 62 \u00d7 29 mm 58.93 x 22.94 mm\n"
    "DK-11202       DK-11202 shipping, 62 \u00d7 100 mm 58.93 x 93.90 mm\n"
    "DK-11204       DK-11204 multi-purpose, 17 \u00d7 54 mm 13.97 x 47.92 mm\n"
    "DK-11203       DK-11203 file folder, 17 \u00d7 87 mm 13.97 x 80.94 mm\n"
    "DK-11221       DK-11221 square, 23 \u00d7 23 mm 17.10 x 17.10 mm\n"
    "DK-22205       DK-22205 continuous, 62 mm   58.93 mm, continuous\n"
    "DK-22210       DK-22210 continuous, 29 mm   25.91 mm, continuous\n"
    "DK-22223       DK-22223 continuous, 50 mm   46.91 mm, continuous\n"
    "\n"
    "DYMO LabelWriter labels:\n"
    "30252          30252 address, 28 \u00d7 89 mm   27.86 x 88.90 mm\n"
    "30321          30321 large address, 36 \u00d7 89 mm 35.73 x 88.56 mm\n"
    "30256          30256 shipping, 59 \u00d7 102 mm 58.76 x 101.60 mm\n"
    "30323          30323 shipping, 54 \u00d7 101 mm 54.02 x 100.84 mm\n"
    "30334          30334 multi-purpose, 57 \u00d7 32 mm 57.15 x 31.75 mm\n"
    "30336          30336 multi-purpose, 25 \u00d7 54 mm 25.40 x 54.02 mm\n"
    "30330          30330 return address, 19 \u00d7 51 mm 19.05 x 50.80 mm\n"
    "30332          30332 square, 25 \u00d7 25 mm    25.40 x 25.40 mm\n"
    "30373          30373 price tag, 25 \u00d7 51 mm 24.81 x 50.80 mm\n"
    "\n"
    "Any other die-cut label: --size WxH with mm or in, such as 62x29mm or 4x6in.\n";

const char kLayouts[] =
    "price      Price\n"
    "price-barcode Price + barcode\n"
    "barcode    Barcode\n"
    "name       Name only\n"
    "plain      Name and price, one line\n"
    "qr         QR code and name\n"
    "price-qr   Price + QR code\n";

const char kPrinters[] =
    "zebra-zd230          Zebra ZD230 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-zd421-300      Zebra ZD421 (300 dpi, ZPL)         300 dpi, zpl, up to 108 mm\n"
    "tsc-da210            TSC DA210 (203 dpi, TSPL)          203 dpi, tspl, up to 104 mm\n"
    "tsc-da310            TSC DA310 (300 dpi, TSPL)          300 dpi, tspl, up to 104 mm\n"
    "brother-ql-800       Brother QL-800 (300 dpi)           300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-820nwb    Brother QL-820NWB (300 dpi)        300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-1100      Brother QL-1100 (300 dpi, 4 in)    300 dpi, brother-ql, up to 103 mm\n"
    "dymo-lw-450          DYMO LabelWriter 450 (300 dpi)     300 dpi, dymo-lw, up to 58.8 mm\n"
    "dymo-lw-450-turbo    DYMO LabelWriter 450 Turbo (300 dpi) 300 dpi, dymo-lw, up to 58.8 mm\n"
    "dymo-lw-4xl          DYMO LabelWriter 4XL (300 dpi, 4 in) 300 dpi, dymo-lw, up to 105.6 mm\n"
    "zebra-zd220          Zebra ZD220 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-zd410          Zebra ZD410 (203 dpi, ZPL, 2 in)   203 dpi, zpl, up to 56 mm\n"
    "zebra-zd410-300      Zebra ZD410 (300 dpi, ZPL, 2 in)   300 dpi, zpl, up to 54 mm\n"
    "zebra-zd420          Zebra ZD420 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-zd421          Zebra ZD421 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-zd621          Zebra ZD621 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-gk420d         Zebra GK420d (203 dpi, ZPL)        203 dpi, zpl, up to 104 mm\n"
    "zebra-gx420d         Zebra GX420d (203 dpi, ZPL)        203 dpi, zpl, up to 104 mm\n"
    "tsc-te200            TSC TE200 (203 dpi, TSPL)          203 dpi, tspl, up to 108 mm\n"
    "tsc-te210            TSC TE210 (203 dpi, TSPL)          203 dpi, tspl, up to 108 mm\n"
    "tsc-te310            TSC TE310 (300 dpi, TSPL)          300 dpi, tspl, up to 106 mm\n"
    "brother-ql-700       Brother QL-700 (300 dpi)           300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-710w      Brother QL-710W (300 dpi)          300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-720nw     Brother QL-720NW (300 dpi)         300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-810w      Brother QL-810W (300 dpi)          300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-1110nwb   Brother QL-1110NWB (300 dpi, 4 in) 300 dpi, brother-ql, up to 103 mm\n"
    "dymo-lw-400          DYMO LabelWriter 400 (300 dpi)     300 dpi, dymo-lw, up to 58.8 mm\n"
    "dymo-lw-450-duo      DYMO LabelWriter 450 Duo, label side (300 dpi) 300 dpi, dymo-lw, up to 58.8 mm\n"
    "dymo-lw-450-twin-turbo DYMO LabelWriter 450 Twin Turbo (300 dpi) 300 dpi, dymo-lw, up to 58.8 mm\n"
    "\n"
    "queues on this machine:\n";

struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

// Names of this process alone: other builds may run the same tests at once.
std::string temp(const std::string &name) {
    return testing::TempDir() + "cli_" + std::to_string(getpid()) + "_" + name;
}

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void expect_runs(const Case &c) {
    std::string name;
    for (const std::string &a : c.args) name += "[" + a + "]";
    const RunResult r = run_program(TAGMINT_BIN, c.args);
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(r.out, c.out) << name;
    EXPECT_EQ(r.err, c.err) << name;
}

TEST(Cli, RunsAsAProgram) {
    const std::string u = usage();
    const std::string kVersion = expected_version();
    ASSERT_EQ(u.size(), 3964u);  // the usage file itself is intact
    const Case cases[] = {
        {{}, 2, "", u},
        {{"--help"}, 0, u, ""},
        {{"--help", "--bogus"}, 0, u, ""},
        {{"-h"}, 0, u, ""},
        {{"-V", "--junk", "x"}, 0, kVersion, ""},
        {{"version"}, 0, kVersion, ""},
        {{"--version"}, 0, kVersion, ""},
        {{"sizes"}, 0, kSizes, ""},
        {{"layouts"}, 0, kLayouts, ""},
        {{"layouts", "--size", "9x9", "--layout", "nope", "extra"}, 0, kLayouts, ""},
        {{"sizes", "--rows", "2:3"}, 0, kSizes, ""},
        {{"sizes", "--rows", " 2 : 3 "}, 0, kSizes, ""},
        {{"sizes", "--proto", "--csv"}, 0, kSizes, ""},
        {{"sizes", "a", "b", "c", "d"}, 0, kSizes, ""},
        {{"sizes", "a", "b", "c", "d", "e"}, 2, "", u},
        {{"barcode", "1", "2", "3", "4", "5"}, 2, "", u},
        {{"barcode", "--sym", "ean13"}, 2, "", "tagmint: barcode needs a value\n"},
        {{"barcode"}, 2, "", "tagmint: barcode needs a value\n"},
        // An option with no value after it.
        {{"sizes", "--csv"}, 2, "", "tagmint: --csv needs a value\n" + u},
        {{"sizes", "--dry-run"}, 2, "", "tagmint: --dry-run needs a value\n" + u},
    };
    for (const Case &c : cases) expect_runs(c);
}

// The usage text and the parser read one table, and the command lines at
// the top are written by hand: every option the text names must be one the
// parser takes (named twice, so a flag and a value-taking option both end
// up parsed rather than short of a value).
TEST(Cli, EveryOptionInTheUsageIsParsed) {
    const std::string text = cli_usage();
    EXPECT_EQ(text, usage());
    std::vector<std::string> named;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
        if (end > at + 2) named.push_back(text.substr(at, end - at));
    }
    ASSERT_GE(named.size(), 25u);
    for (const std::string &option : named) {
        std::string word = option;
        char cmd[] = "tagmint", sub[] = "sizes";
        char *argv[] = {cmd, sub, word.data(), word.data()};
        CliOptions opts;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        cli_parse(4, argv, &opts);
        const std::string err = testing::internal::GetCapturedStderr();
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(err.find("unknown option"), std::string::npos) << option;
    }
}

// An unknown word names itself, with the closest known one when it is
// close: an option in one line that points to --help (the usage would push
// the suggestion off the screen), a command followed by the usage; COMMAND
// --help is the help.
TEST(Cli, UnknownWordsAndHelpAfterACommand) {
    const std::string u = usage();
    const Case cases[] = {
        {{"job", "--cvs", "x.csv"}, 2, "", "tagmint: unknown option --cvs (did you mean --csv?); see: tagmint --help\n"},
        {{"job", "--CSV", "x.csv"}, 2, "", "tagmint: unknown option --CSV (did you mean --csv?); see: tagmint --help\n"},
        {{"job", "-csv", "x.csv"}, 2, "", "tagmint: unknown option -csv (did you mean --csv?); see: tagmint --help\n"},
        {{"print", "--copy", "3"}, 2, "", "tagmint: unknown option --copy (did you mean --copies?); see: tagmint --help\n"},
        {{"job", "--quantity", "Qty"}, 2, "", "tagmint: unknown option --quantity (did you mean --quantity-column?); see: tagmint --help\n"},
        {{"job", "--rowz", "1:2"}, 2, "", "tagmint: unknown option --rowz (did you mean --rows?); see: tagmint --help\n"},
        {{"job", "--verbose"}, 2, "", "tagmint: unknown option --verbose; see: tagmint --help\n"},
        {{"job", "-x"}, 2, "", "tagmint: unknown option -x; see: tagmint --help\n"},
        {{"frobnicate"}, 2, "", "tagmint: unknown command frobnicate\n" + u},
        {{"previw", "--csv", "x"}, 2, "", "tagmint: unknown command previw (did you mean preview?)\n" + u},
        {{"Sizes"}, 2, "", "tagmint: unknown command Sizes (did you mean sizes?)\n" + u},
        {{"-help"}, 2, "", "tagmint: unknown command -help (did you mean --help?)\n" + u},
        {{"", "--csv", "x"}, 2, "", "tagmint: unknown command \"\"\n" + u},
        // The command word is checked before its options.
        {{"jobs", "--cvs", "x"}, 2, "", "tagmint: unknown command jobs (did you mean job?)\n" + u},
        {{"sizes", "--help"}, 0, u, ""},
        {{"job", "--csv", "/nonexistent.csv", "-h"}, 0, u, ""},
        {{"barcode", "--sym", "ean13", "--help"}, 0, u, ""},
        // Options are read in order: a bad one before --help is the answer.
        {{"job", "--copies", "0", "--help"}, 2, "", "tagmint: --copies \"0\" is not a whole number from 1 to 500\n"},
    };
    for (const Case &c : cases) expect_runs(c);
}

// Every number option takes a number in its range or is refused with one
// sentence naming it and the value, before any file is read or written.
TEST(Cli, NumberOptionsOutsideTheirRangeAreRefused) {
    const std::string csv = temp("numbers.csv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\n"));
    const std::string out = temp("numbers.zpl");
    const std::string copies = " is not a whole number from 1 to 500\n";
    const std::string dpi = " is not a whole number of dots per inch from 100 to 600\n";
    const std::string row = " is not a whole number (data rows count from 0)\n";
    const std::string rows = " is not FIRST:COUNT, two whole numbers of 0 or more such as 0:10\n";
    const std::string module = " is not a bar width in millimetres from 0.05 to 1\n";
    const std::string media =
        " is not W or WxL in whole millimetres, such as 62 or 62x29 (62x0 for continuous tape)\n";
    const std::string gap = " is not a gap in millimetres from 0 to 20\n";
    const std::string length = " is not a label length in millimetres from 10 to 300\n";
    const struct {
        const char *option, *value;
        const std::string &takes;
    } cases[] = {
        {"--copies", "abc", copies}, {"--copies", "0", copies},     {"--copies", "-2", copies},
        {"--copies", "2.5", copies}, {"--copies", "501", copies},   {"--copies", "", copies},
        {"--copies", "3x", copies},  {"--copies", "99999999999999999999", copies},
        {"--dpi", "abc", dpi},       {"--dpi", "300dpi", dpi},      {"--dpi", "99", dpi},
        {"--dpi", "601", dpi},       {"--dpi", "0", dpi},           {"--dpi", "0x12C", dpi},
        {"--row", "abc", row},       {"--row", "1.5", row},         {"--row", "1e3", row},
        {"--row", "- 5", row},
        {"--rows", "2", rows},       {"--rows", "x:3", rows},       {"--rows", "2:", rows},
        {"--rows", "2:3x", rows},    {"--rows", "-1:4", rows},      {"--rows", "0:-2", rows},
        {"--rows", "1:2:3", rows},   {"--rows", "3000000000:1", rows},
        {"--module", "0.01", module}, {"--module", "0", module},    {"--module", "-0.3", module},
        {"--module", "1.5", module}, {"--module", "0.35mm", module}, {"--module", "1,5", module},
        {"--module", ".", module},   {"--module", "0.3.1", module}, {"--module", "inf", module},
        {"--module", "nan", module}, {"--module", "2e-1", module},
        {"--media", "62.5", media},  {"--media", "62x", media},     {"--media", "x29", media},
        {"--media", "0", media},     {"--media", "0x29", media},    {"--media", "256", media},
        {"--media", "62x256", media}, {"--media", "62X29", media},  {"--media", "62x29x1", media},
        {"--media", "-62", media},   {"--media", " 62", media},     {"--media", "62mm", media},
        {"--media", "wide", media},
        {"--gap", "20.5", gap},      {"--gap", "-1", gap},          {"--gap", "3mm", gap},
        {"--length", "9.9", length}, {"--length", "301", length},   {"--length", "40 mm", length},
    };
    // Each option's first value goes through every command that reads a
    // spreadsheet; the rest through job.
    std::string last_option;
    for (const auto &c : cases) {
        std::vector<const char *> commands = {"job"};
        if (c.option != last_option) commands = {"job", "print", "check", "preview"};
        last_option = c.option;
        for (const char *command : commands) {
            std::remove(out.c_str());
            const std::vector<std::string> args = {command, "--csv", csv, c.option, c.value, "--out", out};
            const RunResult r = run_program(TAGMINT_BIN, args);
            const std::string said = std::string(command) + " " + c.option + " [" + c.value + "]";
            EXPECT_EQ(r.status, 2) << said;
            EXPECT_EQ(r.out, "") << said;
            EXPECT_EQ(r.err, std::string("tagmint: ") + c.option + " \"" + c.value + "\"" + c.takes) << said;
            EXPECT_NE(access(out.c_str(), F_OK), 0) << said;
        }
    }
    std::remove(csv.c_str());
}

// Commands whose work is elsewhere still get their options parsed first.
TEST(Cli, HandlersAreReachedOnlyAfterGoodOptions) {
    for (const char *command : {"preview", "job", "print", "check"}) {
        RunResult r = run_program(TAGMINT_BIN, {command, "--rows", "5"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, "tagmint: --rows \"5\" is not FIRST:COUNT, two whole numbers of 0 or more such as 0:10\n")
            << command;
        r = run_program(TAGMINT_BIN, {command, "--csv", "/nonexistent/none.csv", "--out", "/nonexistent/x"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_EQ(r.err.rfind("tagmint: ", 0), 0u) << command << ": " << r.err;
        EXPECT_NE(r.err, usage()) << command;
    }
}

class CliParse : public ::testing::Test {
protected:
    // Parses "tagmint job" followed by args; returns cli_parse's result.
    int parse(std::vector<std::string> args) {
        args.insert(args.begin(), {"tagmint", "job"});
        storage_ = args;
        argv_.clear();
        for (std::string &a : storage_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        return cli_parse(static_cast<int>(storage_.size()), argv_.data(), &opts_);
    }
    CliOptions opts_{};
    std::vector<std::string> storage_;
    std::vector<char *> argv_;
};

TEST_F(CliParse, DefaultsAndTextOptions) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_STREQ(opts_.size_id, "2x1");
    EXPECT_STREQ(opts_.layout_id, "price");
    EXPECT_EQ(opts_.csv_path, nullptr);
    EXPECT_EQ(opts_.out_path, nullptr);
    EXPECT_EQ(opts_.rows_given, 0);
    EXPECT_EQ(opts_.dry_run, 0);
    EXPECT_EQ(opts_.value_count, 0);
    EXPECT_EQ(opts_.module_mm, 0.0f);
    EXPECT_EQ(opts_.copies, 0);
    EXPECT_EQ(opts_.dpi, 0);

    ASSERT_EQ(parse({"--csv", "a.csv", "--queue", "q", "--size", "1x2", "--layout", "plain", "--printer",
                     "tsc-da210", "--proto", "-zpl", "--media", "62x0", "--sym", "upca", "--quantity-column",
                     "Qty", "--csv", "b.csv"}),
              -1);
    EXPECT_STREQ(opts_.csv_path, "b.csv");
    EXPECT_STREQ(opts_.queue, "q");
    EXPECT_STREQ(opts_.size_id, "1x2");
    EXPECT_STREQ(opts_.layout_id, "plain");
    EXPECT_STREQ(opts_.printer_id, "tsc-da210");
    EXPECT_STREQ(opts_.proto_id, "-zpl");
    EXPECT_STREQ(opts_.media, "62x0");
    EXPECT_STREQ(opts_.sym_id, "upca");
    EXPECT_STREQ(opts_.quantity_column, "Qty");
}

TEST_F(CliParse, DryRunAndOutShareThePath) {
    ASSERT_EQ(parse({"--dry-run", "job.zpl"}), -1);
    EXPECT_EQ(opts_.dry_run, 1);
    EXPECT_STREQ(opts_.out_path, "job.zpl");
    ASSERT_EQ(parse({"--dry-run", "a", "--out", "b"}), -1);
    EXPECT_EQ(opts_.dry_run, 1);
    EXPECT_STREQ(opts_.out_path, "b");
    ASSERT_EQ(parse({"--out", "b", "--dry-run", "a"}), -1);
    EXPECT_STREQ(opts_.out_path, "a");
}

// --force is the one option without a value, so it may come last.
TEST_F(CliParse, ToAndForce) {
    ASSERT_EQ(parse({}), -1);
    EXPECT_EQ(opts_.to, nullptr);
    EXPECT_EQ(opts_.force, 0);
    ASSERT_EQ(parse({"--to", "socket://zebra", "--force"}), -1);
    EXPECT_STREQ(opts_.to, "socket://zebra");
    EXPECT_EQ(opts_.force, 1);
    ASSERT_EQ(parse({"--force", "--to", "/dev/usb/lp0", "x"}), -1);
    EXPECT_STREQ(opts_.to, "/dev/usb/lp0");
    EXPECT_EQ(opts_.force, 1);
    EXPECT_EQ(opts_.value_count, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({"--to"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tagmint: --to needs a value\n" + usage());
}

// The ends of every range are taken; white space around a number is too.
TEST_F(CliParse, NumbersInTheirRanges) {
    const struct {
        const char *option, *text;
        int32_t CliOptions::*field;
        int32_t value;
    } ints[] = {
        {"--copies", "1", &CliOptions::copies, 1},    {"--copies", "500", &CliOptions::copies, 500},
        {"--copies", " 7 ", &CliOptions::copies, 7},  {"--copies", "+12", &CliOptions::copies, 12},
        {"--copies", "007", &CliOptions::copies, 7},  {"--dpi", "100", &CliOptions::dpi, 100},
        {"--dpi", "600", &CliOptions::dpi, 600},      {"--dpi", "203", &CliOptions::dpi, 203},
        {"--row", "0", &CliOptions::row, 0},          {"--row", "41", &CliOptions::row, 41},
        // A negative row is a number; preview says it lies outside the rows.
        {"--row", "-1", &CliOptions::row, -1},
    };
    for (const auto &c : ints) {
        ASSERT_EQ(parse({c.option, c.text}), -1) << c.option << " " << c.text;
        EXPECT_EQ(opts_.*(c.field), c.value) << c.option << " " << c.text;
    }
    const struct {
        const char *text;
        float value;
    } floats[] = {{"0.05", 0.05f}, {"1", 1.0f}, {".3", 0.3f}, {"0.35", 0.35f}, {"1.", 1.0f}};
    for (const auto &c : floats) {
        ASSERT_EQ(parse({"--module", c.text}), -1) << c.text;
        EXPECT_EQ(opts_.module_mm, c.value) << c.text;
    }
    // --gap 0 is a gap given (none between labels); --length is a length.
    ASSERT_EQ(parse({"--gap", "0"}), -1);
    EXPECT_EQ(opts_.gap_given, 1);
    EXPECT_EQ(opts_.gap_mm, 0.0f);
    EXPECT_EQ(opts_.length_mm, 0.0f);
    ASSERT_EQ(parse({"--gap", "2.5", "--length", "40"}), -1);
    EXPECT_EQ(opts_.gap_mm, 2.5f);
    EXPECT_EQ(opts_.length_mm, 40.0f);
    EXPECT_EQ(opts_.module_mm, 0.0f);
    ASSERT_EQ(parse({"--rows", "0:0"}), -1);
    EXPECT_EQ(opts_.rows_given, 1);
    EXPECT_EQ(opts_.rows_first, 0);
    EXPECT_EQ(opts_.rows_count, 0);
    ASSERT_EQ(parse({"--rows", "2147483647:40"}), -1);
    EXPECT_EQ(opts_.rows_first, INT32_MAX);
    EXPECT_EQ(opts_.rows_count, 40);
}

TEST(CliMedia, WidthAndLength) {
    const struct {
        const char *text;
        bool ok;
        int32_t width, length;
    } cases[] = {
        {"62", true, 62, -1},    {"62x0", true, 62, 0},     {"62x29", true, 62, 29}, {"1x0", true, 1, 0},
        {"255x255", true, 255, 255}, {"062x029", true, 62, 29}, {"0", false, 0, 0},  {"256", false, 0, 0},
        {"62x", false, 0, 0},    {"62x1000", false, 0, 0},  {"1234", false, 0, 0},   {"", false, 0, 0},
    };
    for (const auto &c : cases) {
        int32_t w = 7, l = 7;
        EXPECT_EQ(cli_parse_media(c.text, &w, &l) == st_ok, c.ok) << c.text;
        EXPECT_EQ(w, c.ok ? c.width : 7) << c.text;
        EXPECT_EQ(l, c.ok ? c.length : 7) << c.text;
    }
    EXPECT_EQ(cli_parse_media(nullptr, nullptr, nullptr), st_invalid);
}

TEST_F(CliParse, PositionalValues) {
    ASSERT_EQ(parse({"w", "--sym", "ean13", "x", "y", "z"}), -1);
    ASSERT_EQ(opts_.value_count, 4);
    EXPECT_STREQ(opts_.values[0], "w");
    EXPECT_STREQ(opts_.values[3], "z");
    EXPECT_STREQ(opts_.sym_id, "ean13");

    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({"v", "w", "x", "y", "z"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), usage());
}

// A file that cannot be written: the system's reason, no summary, status
// 2, and no file where there was none, for every command that writes one.
TEST(CliOutput, UnwritablePathsLeaveNothing) {
    const std::string csv = temp("write.csv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\nMilk,2.50\n"));
    const std::string folder = temp("write_folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A regular file stands where a folder should be: even root cannot
    // write beneath it.
    const struct {
        std::string path;
        int error;
    } paths[] = {
        {folder + "/missing/out.bin", ENOENT},
        {csv + "/out.bin", ENOTDIR},
        {folder, EISDIR},
        {"", ENOENT},
    };
    for (const auto &p : paths) {
        const std::string reason = std::string("tagmint: cannot write ") + p.path + ": " + std::strerror(p.error) + "\n";
        const Case cases[] = {
            {{"job", "--csv", csv, "--out", p.path}, 2, "", reason},
            {{"print", "--csv", csv, "--queue", "none", "--dry-run", p.path}, 2, "", reason},
            {{"preview", "--csv", csv, "--out", p.path}, 2, "", reason},
            // Nothing was made: no summary line either.
            {{"barcode", "TAG-1", "--out", p.path}, 2, "", reason},
        };
        for (const Case &c : cases) expect_runs(c);
    }
    EXPECT_EQ(entries(folder), std::vector<std::string>{});
    rmdir(folder.c_str());
    std::remove(csv.c_str());
}

// A write that fails half way (a file size limit of 512 bytes): the old
// file keeps its bytes, a new name gets no file, and no temporary file is
// left in the folder.
TEST(CliOutput, AFailedWriteKeepsTheOldFile) {
    const std::string folder = temp("partial");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string csv = folder + "/p.csv";
    std::string rows = "Name,Price\n";
    for (int i = 0; i < 40; ++i) rows += "Item " + std::to_string(i) + ",1." + std::to_string(10 + i) + "\n";
    ASSERT_TRUE(cupsd_harness::write_file(csv, rows));
    const std::string old_file = folder + "/old.out", new_file = folder + "/new.out";
    ASSERT_TRUE(cupsd_harness::write_file(old_file, "old bytes\n"));
    const std::string too_large = std::strerror(EFBIG);
    for (const std::string &path : {old_file, new_file}) {
        const std::vector<std::vector<std::string>> commands = {
            {"job", "--csv", csv, "--out", path},
            {"print", "--csv", csv, "--dry-run", path},
            {"preview", "--csv", csv, "--out", path},
            {"barcode", "A-LONG-VALUE-FOR-A-WIDE-PICTURE", "--out", path},
        };
        for (const auto &args : commands) {
            std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", TAGMINT_BIN};
            shell.insert(shell.end(), args.begin(), args.end());
            const RunResult r = run_program("/bin/sh", shell);
            EXPECT_EQ(r.status, 2) << args[0] << " " << path << "\n" << r.err;
            EXPECT_EQ(r.err, "tagmint: cannot write " + path + ": " + too_large + "\n") << args[0];
            if (args[0] != "barcode") {
                EXPECT_EQ(r.out, "") << args[0];
            }
        }
    }
    EXPECT_EQ(cupsd_harness::read_file(old_file), "old bytes\n");
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"old.out", "p.csv"}));
    std::remove(old_file.c_str());
    std::remove(csv.c_str());
    rmdir(folder.c_str());
}

// A device or a named pipe is written in place: it stays what it was and
// gets the bytes. A link leads to the file that is replaced.
TEST(CliOutput, DevicesPipesAndLinks) {
    const std::string folder = temp("devices");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string csv = folder + "/p.csv";
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\nMilk,2.50\n"));
    const std::string reference = folder + "/job.zpl";
    RunResult r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--out", reference});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string job = cupsd_harness::read_file(reference);
    ASSERT_FALSE(job.empty());

    r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--out", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zpl job: 2 labels, " + std::to_string(job.size()) + " bytes -> /dev/null\n");
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // The reading end is opened first, so the writer never waits; the job
    // fits in the pipe.
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    r = run_program(TAGMINT_BIN, {"print", "--csv", csv, "--dry-run", fifo});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    close(reader);
    EXPECT_EQ(got, job);
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Through a link: the link stays, the file it names gets the job and
    // keeps its permission bits.
    const std::string target = folder + "/target.zpl", link = folder + "/link.zpl";
    ASSERT_TRUE(cupsd_harness::write_file(target, "old\n", 0640));
    ASSERT_EQ(symlink("target.zpl", link.c_str()), 0);
    r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--out", link});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(cupsd_harness::read_file(target), job);
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"job.zpl", "link.zpl", "p.csv", "pipe", "target.zpl"}));
    for (const std::string &name : entries(folder)) std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

// The print information (ESC i z) of a Brother job. Expected bytes from
// Brother's QL raster command reference: n2 media type 0Ah continuous length
// tape, 0Bh die-cut labels; n3 width and n4 length in mm (its examples:
// 62 x 100 mm is 3Eh 64h, 102 x 152 mm is 66h 98h).
TEST(CliMedia, BrotherPrintInformation) {
    const std::string csv = temp("media.csv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\n"));
    const std::string out = temp("media.bin");
    const struct {
        const char *printer, *media;
        uint8_t type, width, length;
    } cases[] = {
        {"brother-ql-800", "62x0", 0x0A, 0x3E, 0x00},
        {"brother-ql-800", "62x100", 0x0B, 0x3E, 0x64},
        {"brother-ql-1100", "102x152", 0x0B, 0x66, 0x98},
        {"brother-ql-1100", "102x0", 0x0A, 0x66, 0x00},
        {"brother-ql-800", "29x0", 0x0A, 0x1D, 0x00},
        // The width alone: the label stock's length (25.4 mm rounds to 25), die-cut.
        {"brother-ql-800", "62", 0x0B, 0x3E, 0x19},
    };
    for (const auto &c : cases) {
        const RunResult r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--printer", c.printer, "--media", c.media,
                                                      "--out", out});
        ASSERT_EQ(r.status, 0) << c.media << r.err;
        EXPECT_EQ(r.err, "") << c.media;
        const std::string job = cupsd_harness::read_file(out);
        const size_t at = job.find("\x1b\x69\x7a");
        ASSERT_NE(at, std::string::npos) << c.media;
        ASSERT_GE(job.size(), at + 7);
        EXPECT_EQ(static_cast<uint8_t>(job[at + 4]), c.type) << c.media;
        EXPECT_EQ(static_cast<uint8_t>(job[at + 5]), c.width) << c.media;
        EXPECT_EQ(static_cast<uint8_t>(job[at + 6]), c.length) << c.media;
    }
    // Other languages have no media setting: a note, once, and the job as
    // without --media.
    for (const char *printer : {"zebra-zd230", "tsc-da210", "dymo-lw-450"}) {
        RunResult r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--printer", printer, "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string plain = cupsd_harness::read_file(out);
        r = run_program(TAGMINT_BIN, {"job", "--csv", csv, "--printer", printer, "--media", "62x0", "--out", out});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string proto = lbl_proto_name(lbl_printer_find(printer)->protocol);
        EXPECT_EQ(r.err, "note: --media is for Brother QL printers; ignored for " + proto + "\n");
        EXPECT_EQ(cupsd_harness::read_file(out), plain) << printer;
        r = run_program(TAGMINT_BIN, {"check", "--csv", csv, "--printer", printer, "--media", "62"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "note: --media is for Brother QL printers; ignored for " + proto + "\n");
    }
    std::remove(out.c_str());
    std::remove(csv.c_str());
}

// LabelWriters print at 300 dpi: any other resolution is explained by every
// command that sets up a label, before anything is written.
TEST(CliDymo, ThreeHundredDpi) {
    const std::string csv = temp("dymo.csv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\n"));
    const std::string out = temp("dymo.bin");
    const std::string no_dpi =
        "tagmint: DYMO LabelWriters print at 300 dpi: add --dpi 300 or name the printer with --printer (see: tagmint "
        "printers)\n";
    const std::string zebra =
        "tagmint: DYMO LabelWriters print at 300 dpi, not the 203 dpi of zebra-zd230: add --dpi 300 or name the DYMO "
        "printer with --printer (see: tagmint printers)\n";
    const std::string given = "tagmint: DYMO LabelWriters print at 300 dpi, not 203: use --dpi 300\n";
    const struct {
        std::vector<std::string> options;
        const std::string &err;
    } cases[] = {
        {{"--proto", "dymo-lw"}, no_dpi},
        {{"--proto", "dymo"}, no_dpi},
        {{"--printer", "zebra-zd230", "--proto", "dymo-lw"}, zebra},
        {{"--printer", "dymo-lw-450", "--dpi", "203"}, given},
        {{"--proto", "dymo-lw", "--dpi", "203"}, given},
    };
    for (const auto &c : cases) {
        for (const char *command : {"job", "check", "preview", "print"}) {
            std::vector<std::string> args = {command, "--csv", csv, "--out", out};
            if (std::string(command) == "print") args.back() = out, args[3] = "--dry-run";
            args.insert(args.end(), c.options.begin(), c.options.end());
            std::remove(out.c_str());
            const RunResult r = run_program(TAGMINT_BIN, args);
            EXPECT_EQ(r.status, 2) << command << " " << c.options[1];
            EXPECT_EQ(r.out, "") << command;
            EXPECT_EQ(r.err, c.err) << command;
            EXPECT_NE(access(out.c_str(), F_OK), 0) << command;
        }
    }
    // At 300 dpi the same job goes through.
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{"--proto", "dymo-lw", "--dpi", "300"}, {"--printer", "dymo-lw-450"}}) {
        std::vector<std::string> args = {"job", "--csv", csv, "--out", out};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult r = run_program(TAGMINT_BIN, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 22), "dymo-lw job: 1 labels,");
    }
    std::remove(out.c_str());
    std::remove(csv.c_str());
}

TEST(CliPrinters, ListsTheQueuesOfARealScheduler) {
    if (geteuid() != 0) GTEST_SKIP() << "the private cupsd needs root";
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why)) << why;

    RunResult r = run_program(TAGMINT_BIN, {"printers"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kPrinters) + "  (none)\n");
    EXPECT_EQ(r.err, "");

    ASSERT_TRUE(cups.add_queue("Zebra_Front", &why)) << why;
    ASSERT_TRUE(cups.add_queue("brother-back", &why)) << why;
    r = run_program(TAGMINT_BIN, {"printers", "--csv", "ignored.csv"});
    EXPECT_EQ(r.status, 0);
    // Beside each queue, the language its name suggests.
    EXPECT_EQ(r.out, std::string(kPrinters) +
                         "  brother-back             unknown\n"
                         "  Zebra_Front              zpl\n")
        << cups.error_log();
    ASSERT_TRUE(cups.add_queue("Rollo_Wireless_Printer_Upstairs", &why)) << why;
    ASSERT_TRUE(cups.add_queue("TAGMINT", &why)) << why;
    r = run_program(TAGMINT_BIN, {"printers"});
    EXPECT_EQ(r.out, std::string(kPrinters) +
                         "  brother-back             unknown\n"
                         "  Rollo_Wireless_Printer_Upstairs zpl or tspl\n"
                         "  TAGMINT                  any\n"
                         "  Zebra_Front              zpl\n")
        << cups.error_log();
    EXPECT_EQ(r.err, "");
}

// With the scheduler gone, the listing still ends "  (none)" and exits 0.
TEST(CliPrinters, NoSchedulerMeansNoQueues) {
    if (geteuid() != 0) GTEST_SKIP() << "the private cupsd needs root";
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {"gone"})) << why;
    cups.stop_daemon();
    const RunResult r = run_program(TAGMINT_BIN, {"printers"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kPrinters) + "  (none)\n");
    EXPECT_EQ(r.err, "");
}

// The spreadsheet commands take the file as their one plain argument as
// well as after --csv, and "-" reads standard input: delimited text or a
// workbook, told apart by content, with the same reading options.
TEST(CliInput, TheFileAsAnArgumentOrFromStandardInput) {
    const std::string csv = temp("input.csv"), tsv = temp("input.tsv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price,Barcode\nTea,1.99,4006381333931\nMilk,0.89,\n"));
    ASSERT_TRUE(cupsd_harness::write_file(tsv, "Name\tPrice\nTea\t1.99\n"));
    // Written by openpyxl (make_shop_workbooks.py): two sheets.
    const std::string xlsx = TAGMINT_TEST_DATA "/xlsx/shop/two_sheets.xlsx";
    const std::string a = temp("input_a.bin"), b = temp("input_b.bin");
    const struct {
        std::string file;
        std::vector<std::string> rest;
    } files[] = {
        {csv, {}}, {tsv, {}}, {xlsx, {}}, {xlsx, {"--sheet", "2"}}, {csv, {"--header-row", "1"}},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file + (f.rest.empty() ? "" : " " + f.rest[0]));
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.end(), f.rest.begin(), f.rest.end());
            return args;
        };
        const RunResult by_option = run_program(TAGMINT_BIN, with({"check", "--csv", f.file}));
        ASSERT_EQ(by_option.status, 0) << by_option.err;
        for (const std::vector<std::string> &args :
             {with({"check", f.file}), with({"check", "-"}), with({"check", "--csv", "-"})}) {
            const bool piped = std::find(args.begin(), args.end(), "-") != args.end();
            const RunResult r = run_program(TAGMINT_BIN, args, piped ? f.file : "/dev/null");
            std::string expected = by_option.out;
            if (piped) expected.replace(0, f.file.size(), "standard input");
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, expected);
            EXPECT_EQ(r.err, by_option.err);
        }
        // The job made from standard input is the job made from the file.
        std::remove(a.c_str());
        std::remove(b.c_str());
        ASSERT_EQ(run_program(TAGMINT_BIN, with({"job", "--csv", f.file, "--out", a})).status, 0);
        ASSERT_EQ(run_program(TAGMINT_BIN, with({"job", "-", "--out", b}), f.file).status, 0);
        EXPECT_EQ(cupsd_harness::read_file(a), cupsd_harness::read_file(b));
        std::remove(b.c_str());
        ASSERT_EQ(run_program(TAGMINT_BIN, with({"print", f.file, "--dry-run", b})).status, 0);
        EXPECT_EQ(cupsd_harness::read_file(a), cupsd_harness::read_file(b));
    }
    // /dev/stdin is standard input by another name, whatever it is.
    const RunResult r = run_program(TAGMINT_BIN, {"check", "/dev/stdin"}, csv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("/dev/stdin: 3 columns, 2 rows\n", 0), 0u) << r.out;
    // Standard input that holds nothing is the empty file it is.
    const Case empty = {{"check", "-"}, 2, "",
                        "tagmint: standard input: the file is empty: Tagmint needs a header row and at least one "
                        "row of data\n"};
    expect_runs(empty);
    for (const std::string &p : {csv, tsv, a, b}) std::remove(p.c_str());
}

// A FIFO nobody writes to, a folder or a device is refused at once with a
// sentence, and one file is all a command reads.
TEST(CliInput, OnlyARegularFileOrStandardInputIsRead) {
    const std::string csv = temp("one.csv"), fifo = temp("fifo.csv"), folder = temp("folder.csv");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\n"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string refusal = ": not a regular file: give a spreadsheet file, or --csv - for standard input\n";
    for (const std::string &path : {fifo, folder, std::string("/dev/zero")}) {
        for (const char *command : {"check", "job", "preview"}) {
            const Case c = {{command, "--csv", path, "--out", temp("never.bin")}, 2, "", "tagmint: " + path + refusal};
            expect_runs(c);
        }
    }
    EXPECT_NE(access(temp("never.bin").c_str(), F_OK), 0);
    const std::string twice = "tagmint: unexpected argument other.csv: the file to read is already " + csv + "\n";
    const Case cases[] = {
        {{"check", csv, "other.csv"}, 2, "", twice},
        {{"check", "--csv", csv, "other.csv"}, 2, "", twice},
        {{"job", "other.csv", "--csv", csv, "--out", temp("never.bin")}, 2, "",
         "tagmint: unexpected argument other.csv: the file to read is already " + csv + "\n"},
        {{"check"}, 2, "", "tagmint: --csv is required\n"},
    };
    for (const Case &c : cases) expect_runs(c);
    unlink(fifo.c_str());
    rmdir(folder.c_str());
    std::remove(csv.c_str());
}

// A --rows range that holds no data row is refused with the rows the file
// has, before a job file is made or a printer is opened.
TEST(CliInput, ARangeThatSelectsNoRowIsRefusedFirst) {
    const std::string three = temp("three.csv"), one = temp("one_row.csv"), out = temp("range.zpl");
    ASSERT_TRUE(cupsd_harness::write_file(three, "Name,Price\nTea,1.99\nMilk,0.89\nBread,2.49\n"));
    ASSERT_TRUE(cupsd_harness::write_file(one, "Name,Price\nTea,1.99\n"));
    const struct {
        std::string file, rows, why;
    } cases[] = {
        {three, "100:5", "--rows 100:5 selects no row: the file has 3 data rows (0 to 2)"},
        {three, "3:1", "--rows 3:1 selects no row: the file has 3 data rows (0 to 2)"},
        {three, "1:0", "--rows 1:0 selects no row: the file has 3 data rows (0 to 2)"},
        {one, "1:1", "--rows 1:1 selects no row: the file has 1 data row (row 0)"},
    };
    for (const auto &c : cases) {
        FakePrinter printer({});
        const std::vector<std::vector<std::string>> runs = {
            {"job", c.file, "--out", out, "--rows", c.rows},
            {"print", c.file, "--dry-run", out, "--rows", c.rows},
            {"print", c.file, "--to", printer.address(), "--rows", c.rows},
        };
        for (const auto &args : runs) {
            const Case run = {args, 2, "", "tagmint: " + c.why + "\n"};
            expect_runs(run);
            EXPECT_NE(access(out.c_str(), F_OK), 0) << c.rows;
        }
        printer.stop();
        EXPECT_TRUE(printer.connections().empty()) << c.rows;
    }
    // A range that runs past the end prints the rows it holds.
    const RunResult r = run_program(TAGMINT_BIN, {"job", three, "--out", out, "--rows", "2:10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zpl job: 1 labels, " + std::to_string(cupsd_harness::read_file(out).size()) + " bytes -> " +
                         out + "\n");
    for (const std::string &p : {three, one, out}) std::remove(p.c_str());
}

// What a command writes to standard output must arrive: a full device is
// an error with its reason, for every command.
TEST(CliOutput, AFailedWriteToStandardOutputIsAnError) {
    const std::string csv = temp("full.csv"), out = temp("full.zpl");
    ASSERT_TRUE(cupsd_harness::write_file(csv, "Name,Price\nTea,1.99\n"));
    const std::string full = "tagmint: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"check", csv}, 2, full},
        {{"sizes"}, 2, full},
        {{"layouts"}, 2, full},
        {{"version"}, 2, full},
        {{"--help"}, 2, full},
        {{"job", csv, "--out", out}, 2, full},
        // A refusal keeps its own status.
        {{"check", csv, "--size", "DK-22205", "--layout", "barcode"}, 3, ""},
    };
    for (const auto &c : cases) {
        const RunResult r = run_program(TAGMINT_BIN, c.args, "/dev/null", "/dev/full");
        EXPECT_EQ(r.status, c.status) << c.args[0];
        if (!c.err.empty()) {
            EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.err.size())), c.err) << c.args[0];
        }
    }
    for (const std::string &p : {csv, out}) std::remove(p.c_str());
}

}  // namespace

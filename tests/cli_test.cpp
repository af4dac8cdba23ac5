// The tagmint command line, run as a program: standard output, standard
// error and exit status compared exactly.
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "cupsd_harness.h"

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
    "2x1            2 \u00d7 1 in, landscape price tag 50.80 x 25.40 mm\n"
    "2.25x1.25      2.25 \u00d7 1.25 in, landscape price tag 57.15 x 31.75 mm\n"
    "1x2            1 \u00d7 2 in, portrait (address) 25.40 x 50.80 mm\n"
    "1.25x2.25      1.25 \u00d7 2.25 in, portrait (address) 31.75 x 57.15 mm\n"
    "jewelry-tail   Jewelry tail, 0.5 \u00d7 2 in, portrait 12.70 x 50.80 mm\n";

const char kLayouts[] =
    "price      Price\n"
    "price-barcode Price + barcode\n"
    "barcode    Barcode\n"
    "name       Name only\n"
    "plain      Name and price, one line\n";

const char kPrinters[] =
    "zebra-zd230          Zebra ZD230 (203 dpi, ZPL)         203 dpi, zpl, up to 104 mm\n"
    "zebra-zd421-300      Zebra ZD421 (300 dpi, ZPL)         300 dpi, zpl, up to 108 mm\n"
    "tsc-da210            TSC DA210 (203 dpi, TSPL)          203 dpi, tspl, up to 104 mm\n"
    "tsc-da310            TSC DA310 (300 dpi, TSPL)          300 dpi, tspl, up to 104 mm\n"
    "brother-ql-800       Brother QL-800 (300 dpi)           300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-820nwb    Brother QL-820NWB (300 dpi)        300 dpi, brother-ql, up to 60.9 mm\n"
    "brother-ql-1100      Brother QL-1100 (300 dpi, 4 in)    300 dpi, brother-ql, up to 103 mm\n"
    "dymo-lw-450          DYMO LabelWriter 450 (300 dpi)     300 dpi, dymo-lw, up to 58 mm\n"
    "dymo-lw-450-turbo    DYMO LabelWriter 450 Turbo (300 dpi) 300 dpi, dymo-lw, up to 58 mm\n"
    "dymo-lw-4xl          DYMO LabelWriter 4XL (300 dpi, 4 in) 300 dpi, dymo-lw, up to 105.6 mm\n"
    "\n"
    "queues on this machine:\n";

struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

TEST(Cli, RunsAsAProgram) {
    const std::string u = usage();
    const std::string kVersion = expected_version();
    ASSERT_EQ(u.size(), 1384u);  // the usage file itself is intact
    const Case cases[] = {
        {{}, 2, "", u},
        {{"--help"}, 0, u, ""},
        {{"--help", "--bogus"}, 0, u, ""},
        {{"-h"}, 0, u, ""},
        {{"-help"}, 2, "", u},
        {{"-V", "--junk", "x"}, 0, kVersion, ""},
        {{"version"}, 0, kVersion, ""},
        {{"--version"}, 0, kVersion, ""},
        {{"sizes"}, 0, kSizes, ""},
        {{"layouts"}, 0, kLayouts, ""},
        {{"layouts", "--size", "9x9", "--layout", "nope", "extra"}, 0, kLayouts, ""},
        {{"sizes", "--csv"}, 2, "", u},
        {{"sizes", "--dry-run"}, 2, "", u},
        {{"sizes", "--help"}, 2, "", u},
        {{"sizes", "--rows", "5"}, 2, "", u},
        {{"sizes", "--rows", "x:3"}, 2, "", u},
        {{"sizes", "--rows", "2:"}, 2, "", u},
        {{"sizes", "--rows", "2 :3"}, 2, "", u},
        {{"sizes", "--rows", "2:3x"}, 0, kSizes, ""},
        {{"sizes", "--rows", " -1: +4"}, 0, kSizes, ""},
        {{"sizes", "--dpi", "300dpi"}, 0, kSizes, ""},
        {{"sizes", "--proto", "--csv"}, 0, kSizes, ""},
        {{"sizes", "a", "b", "c", "d"}, 0, kSizes, ""},
        {{"sizes", "a", "b", "c", "d", "e"}, 2, "", u},
        {{"barcode", "1", "2", "3", "4", "5"}, 2, "", u},
        {{"barcode", "--sym", "ean13"}, 2, "", "tagmint: barcode needs a value\n"},
        {{"barcode"}, 2, "", "tagmint: barcode needs a value\n"},
        {{"frobnicate"}, 2, "", u},
        {{"Sizes"}, 2, "", u},
        {{"", "--csv", "x"}, 2, "", u},
    };
    for (const Case &c : cases) {
        std::string name;
        for (const std::string &a : c.args) name += "[" + a + "]";
        const RunResult r = run_program(TAGMINT_BIN, c.args);
        EXPECT_EQ(r.status, c.status) << name;
        EXPECT_EQ(r.out, c.out) << name;
        EXPECT_EQ(r.err, c.err) << name;
    }
}

// Commands whose work is elsewhere still get their options parsed first.
TEST(Cli, HandlersAreReachedOnlyAfterGoodOptions) {
    for (const char *command : {"preview", "job", "print", "check"}) {
        RunResult r = run_program(TAGMINT_BIN, {command, "--rows", "5"});
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, usage()) << command;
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

TEST_F(CliParse, LenientNumbers) {
    struct NumberCase {
        const char *text;
        int32_t value;
    };
    const NumberCase ints[] = {
        {"300dpi", 300}, {"dpi", 0}, {"", 0}, {"  -7x", -7}, {"+12", 12}, {"0x1F", 0},
        {"1e3", 1}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"- 5", 0},
    };
    for (const NumberCase &c : ints) {
        ASSERT_EQ(parse({"--dpi", c.text, "--row", c.text, "--copies", c.text}), -1) << c.text;
        EXPECT_EQ(opts_.dpi, c.value) << c.text;
        EXPECT_EQ(opts_.row, c.value) << c.text;
        EXPECT_EQ(opts_.copies, c.value) << c.text;
    }
    struct FloatCase {
        const char *text;
        float value;
    };
    const FloatCase floats[] = {
        {"0.35mm", 0.35f}, {"mm", 0.0f}, {" .5", 0.5f}, {"-1", -1.0f}, {"2e-1x", 0.2f}, {"1,5", 1.0f},
    };
    for (const FloatCase &c : floats) {
        ASSERT_EQ(parse({"--module", c.text}), -1) << c.text;
        EXPECT_EQ(opts_.module_mm, c.value) << c.text;
    }
}

TEST_F(CliParse, RowsAndPositionalValues) {
    ASSERT_EQ(parse({"--rows", "2:3x"}), -1);
    EXPECT_EQ(opts_.rows_given, 1);
    EXPECT_EQ(opts_.rows_first, 2);
    EXPECT_EQ(opts_.rows_count, 3);
    ASSERT_EQ(parse({"--rows", " -1:\t+40"}), -1);
    EXPECT_EQ(opts_.rows_first, -1);
    EXPECT_EQ(opts_.rows_count, 40);

    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({"--rows", "5"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), usage());

    ASSERT_EQ(parse({"w", "--sym", "ean13", "x", "y", "z"}), -1);
    ASSERT_EQ(opts_.value_count, 4);
    EXPECT_STREQ(opts_.values[0], "w");
    EXPECT_STREQ(opts_.values[3], "z");
    EXPECT_STREQ(opts_.sym_id, "ean13");

    testing::internal::CaptureStderr();
    EXPECT_EQ(parse({"v", "w", "x", "y", "z"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), usage());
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
    EXPECT_EQ(r.out, std::string(kPrinters) + "  brother-back\n  Zebra_Front\n") << cups.error_log();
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

}  // namespace

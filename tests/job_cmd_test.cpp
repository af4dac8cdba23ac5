// The job and print commands run as a program: summaries, notes, refusals
// and exit statuses, no job file after a refusal, and print --queue handing a
// private cupsd exactly the bytes job --out writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_run.h"
#include "cupsd_harness.h"

namespace {

using cupsd_harness::read_file;
using cupsd_harness::write_file;

RunResult tagmint(std::vector<std::string> args) { return run_program(TAGMINT_BIN, args); }

// Names of this process alone: other builds may run the same tests at once.
std::string temp(const std::string &name) {
    return testing::TempDir() + "job_cmd_" + std::to_string(getpid()) + "_" + name;
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// A spreadsheet of n products; quantities from qty (cycled), empty for none.
std::string products(const std::string &name, int n, std::vector<std::string> qty = {},
                     const std::string &third_barcode = "") {
    std::string csv = "Name,Price,Barcode,Qty\n";
    for (int i = 0; i < n; ++i) {
        const std::string code = i == 2 && !third_barcode.empty() ? third_barcode : "400638133393" + std::to_string(1);
        csv += "Item " + std::to_string(i) + "," + std::to_string(i + 1) + ".99," + code + "," +
               "\"" + (qty.empty() ? "" : qty[static_cast<size_t>(i) % qty.size()]) + "\"\n";
    }
    const std::string path = temp(name + ".csv");
    EXPECT_TRUE(write_file(path, csv));
    return path;
}

TEST(JobCommand, RangesSummariesAndNotes) {
    const std::string csv = products("ten", 10, {"1", "0", "", "2"});
    const std::string out = temp("ten.zpl");
    // Rows 2, 3, 4: quantities "", 2, 1.
    RunResult r = tagmint({"job", "--csv", csv, "--quantity-column", "Qty", "--rows", "2:3", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string job = read_file(out);
    EXPECT_EQ(r.out, "zpl job: 4 labels, " + std::to_string(job.size()) + " bytes -> " + out + "\n");
    EXPECT_EQ(r.err, "note: 1 row printed once (no quantity)\n");
    EXPECT_NE(job.find("^FDItem 2^FS"), std::string::npos);
    EXPECT_NE(job.find("^PQ2\n"), std::string::npos);
    EXPECT_NE(job.find("^FDItem 4^FS"), std::string::npos);
    EXPECT_EQ(job.find("^FDItem 5^FS"), std::string::npos);
    EXPECT_NE(job.find("^PW406\n"), std::string::npos);  // ZPL at 203 dpi by default

    r = tagmint({"job", "--csv", csv, "--quantity-column", "Qty", "--out", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "note: 3 rows skipped (quantity 0)\nnote: 2 rows printed once (no quantity)\n");
    EXPECT_EQ(r.out.substr(0, 19), "zpl job: 9 labels, ");

    // 8:5 prints rows 8 and 9; 20:5 and 0:0 select no row: refused, and the
    // job file keeps the last job.
    r = tagmint({"job", "--csv", csv, "--rows", "8:5", "--out", out});
    EXPECT_EQ(r.out.substr(0, 19), "zpl job: 2 labels, ");
    const std::string last = read_file(out);
    for (const char *range : {"20:5", "0:0"}) {
        r = tagmint({"job", "--csv", csv, "--rows", range, "--out", out});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("tagmint: --rows ") + range + " selects no row: the file has 10 data rows (0 to 9)\n");
        EXPECT_EQ(read_file(out), last);
    }
}

TEST(JobCommand, RefusalsLeaveNoJobFile) {
    const std::string ok = products("plain", 3);
    const std::string bad_code = products("badcode", 4, {}, "40063813339");  // 11 digits for EAN-13
    std::string big = "Name,Price,Barcode,Qty\n";
    for (int i = 0; i < 11; ++i) big += "Item,1.00,4006381333931,500\n";
    const std::string eleven = temp("eleven.csv");
    ASSERT_TRUE(write_file(eleven, big));
    const std::string out = temp("refused.bin");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"job", "--out", out}, 2, "tagmint: --csv is required\n"},
        {{"job", "--csv", ok}, 2, "tagmint: --out is required\n"},
        {{"job", "--csv", temp("missing.csv"), "--out", out}, 2, ""},
        // Refused while the options are read, before the file is loaded.
        {{"job", "--csv", ok, "--rows", "-1:2", "--out", out}, 2,
         "tagmint: --rows \"-1:2\" is not FIRST:COUNT, two whole numbers of 0 or more such as 0:10\n"},
        {{"job", "--csv", ok, "--rows", "0:-2", "--out", out}, 2,
         "tagmint: --rows \"0:-2\" is not FIRST:COUNT, two whole numbers of 0 or more such as 0:10\n"},
        {{"job", "--csv", ok, "--copies", "501", "--out", out}, 2,
         "tagmint: --copies \"501\" is not a whole number from 1 to 500\n"},
        {{"job", "--csv", ok, "--quantity-column", "Count", "--out", out}, 3, "tagmint: no column is named \"Count\"\n"},
        {{"job", "--csv", eleven, "--quantity-column", "Qty", "--out", out}, 3,
         "tagmint: this job would print 5500 labels; 5000 is the limit - split it with --rows FIRST:COUNT\n"},
        {{"job", "--csv", bad_code, "--layout", "price-barcode", "--sym", "ean13", "--out", out}, 3, "tagmint: zpl: row 2 (line 4): "},
        {{"job", "--csv", bad_code, "--layout", "price-barcode", "--sym", "ean13", "--proto", "dymo-lw", "--dpi", "300",
          "--out", out},
         3, "tagmint: dymo-lw: row 2 (line 4): "},
        // Beyond what a language can express.
        {{"job", "--csv", ok, "--proto", "dymo-lw", "--dpi", "203", "--out", out}, 2,
         "tagmint: DYMO LabelWriters print at 300 dpi, not 203: use --dpi 300\n"},
        {{"job", "--csv", ok, "--proto", "brother-ql", "--dpi", "600", "--out", out}, 3, "tagmint: brother-ql: "},
        {{"print", "--csv", ok}, 2, "tagmint: --queue is required unless you pass --dry-run\n"},
    };
    for (const auto &c : cases) {
        std::remove(out.c_str());
        const RunResult r = tagmint(c.args);
        const std::string said = c.args.back() + " " + c.args[2];
        EXPECT_EQ(r.status, c.status) << said << "\n" << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << said;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "") << said;
        }
        EXPECT_FALSE(exists(out)) << said;
    }
    // Every quantity form of a bad cell: its sentence, status 3, no file.
    const struct {
        const char *cell;
        const char *err;
    } cells[] = {
        {"2.5", "tagmint: row 1 (line 3): quantity \"2.5\" is not a whole number\n"},
        {"1,5", "tagmint: row 1 (line 3): quantity \"1,5\" is not a whole number\n"},
        {"+3", "tagmint: row 1 (line 3): quantity \"+3\" is not a number\n"},
        {"three", "tagmint: row 1 (line 3): quantity \"three\" is not a number\n"},
        {"-", "tagmint: row 1 (line 3): quantity \"-\" is not a number\n"},
        {"-2", "tagmint: row 1 (line 3): quantity \"-2\" cannot be printed\n"},
        {"-0", "tagmint: row 1 (line 3): quantity \"-0\" cannot be printed\n"},
        {"501", "tagmint: row 1 (line 3): quantity 501 is more than 500 of one label\n"},
        {"99999999", "tagmint: row 1 (line 3): quantity 9999999 is more than 500 of one label\n"},
    };
    for (const auto &c : cells) {
        const std::string csv = products("qty", 3, {"1", c.cell, "1"});
        std::remove(out.c_str());
        const RunResult r = tagmint({"job", "--csv", csv, "--quantity-column", "Qty", "--out", out});
        EXPECT_EQ(r.status, 3) << c.cell;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(exists(out)) << c.cell;
    }
    // A whole number written with decimals counts: 1 + 2 + 2 labels.
    {
        const std::string csv = products("qty", 3, {"1", "2.0", "2,00"});
        const RunResult r = tagmint({"job", "--csv", csv, "--quantity-column", "Qty", "--out", out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.find("zpl job: 5 labels, ") == 0) << r.out;
    }
    // 10 rows of 500 make exactly the limit.
    std::string ten = "Name,Price,Barcode,Qty\n";
    for (int i = 0; i < 10; ++i) ten += "Item,1.00,4006381333931,500\n";
    ASSERT_TRUE(write_file(eleven, ten));
    const RunResult r = tagmint({"job", "--csv", eleven, "--quantity-column", "Qty", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 22), "zpl job: 5000 labels, ");
    std::remove(out.c_str());
}

TEST(JobCommand, UnwritableOutputIsStatusTwo) {
    const std::string csv = products("unwritable", 2);
    const std::string out = temp("no/such/dir/job.zpl");
    const RunResult r = tagmint({"job", "--csv", csv, "--out", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tagmint: cannot write " + out + ": No such file or directory\n");
}

TEST(PrintCommand, DryRunWritesTheFileAndSendsNothing) {
    const std::string csv = products("dry", 3);
    const std::string out = temp("dry.tspl");
    const RunResult r = tagmint({"print", "--csv", csv, "--printer", "tsc-da310", "--queue", "nowhere", "--dry-run", out});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string job = read_file(out);
    EXPECT_EQ(r.out, "tspl job: 3 labels, " + std::to_string(job.size()) + " bytes -> " + out +
                         " (dry run, nothing sent to a printer)\n");
    EXPECT_EQ(job.substr(0, 5), "SIZE ");
    std::remove(out.c_str());
}

// print --queue delivers to a real scheduler exactly what job --out writes,
// for every protocol; jobs carry NUL, ESC and 0x0C bytes.
TEST(PrintCommand, QueueGetsExactlyTheJobBytes) {
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {"labels"})) << why;
    const std::string csv = products("print", 3, {"2", "1", "0"});
    const struct {
        const char *printer;
        const char *proto;
    } cases[] = {{"zebra-zd230", "zpl"}, {"tsc-da210", "tspl"}, {"brother-ql-800", "brother-ql"}, {"dymo-lw-450", "dymo-lw"}};
    int job_id = 0;
    for (const auto &c : cases) {
        const std::string out = temp(std::string("print.") + c.proto);
        const std::vector<std::string> common = {"--csv", csv, "--printer", c.printer, "--layout", "price-barcode",
                                                 "--quantity-column", "Qty"};
        std::vector<std::string> job_args = {"job", "--out", out};
        job_args.insert(job_args.end(), common.begin(), common.end());
        ASSERT_EQ(tagmint(job_args).status, 0);
        const std::string bytes = read_file(out);
        std::vector<std::string> print_args = {"print", "--queue", "labels"};
        print_args.insert(print_args.end(), common.begin(), common.end());
        const RunResult r = tagmint(print_args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "sent 3 labels (" + std::to_string(bytes.size()) + " bytes of " + c.proto + ") to labels\n");
        std::string received;
        ASSERT_TRUE(cups.job_bytes(++job_id, &received)) << cups.error_log();
        EXPECT_TRUE(received == bytes) << c.proto << ": " << received.size() << " bytes received of " << bytes.size();
        if (std::string(c.proto) != "zpl") {
            EXPECT_NE(bytes.find('\0'), std::string::npos) << c.proto;
        }
        if (std::string(c.proto) == "brother-ql") {
            EXPECT_NE(bytes.find('\x1b'), std::string::npos);
            EXPECT_NE(bytes.find('\x0c'), std::string::npos);
        }
        EXPECT_NE(cups.job_info(job_id).find("title=Tagmint label"), std::string::npos);
        std::remove(out.c_str());
    }

    // A queue of another case is not there; nothing reaches the scheduler.
    RunResult r = tagmint({"print", "--csv", csv, "--queue", "Labels"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tagmint: print failed: no CUPS queue named Labels\n");
    EXPECT_EQ(r.out, "");

    // With the scheduler gone the command fails at once with status 2.
    cups.stop_daemon();
    r = tagmint({"print", "--csv", csv, "--queue", "labels"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, 23), "tagmint: print failed: ") << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(cups.received_jobs().size(), 4u);
}

// print --queue reaches the scheduler however CUPS_SERVER names it, and says
// when the queue's name suggests a printer of another language (the job is
// still sent: the name is only a guess).
TEST(PrintCommand, QueueOnTheServerAsNamedAndLanguageNote) {
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {"labels", "Brother_QL_800", "Zebra_ZD230"})) << why;
    const std::string csv = products("named", 2);
    const std::string out = temp("named.zpl");
    ASSERT_EQ(tagmint({"job", "--csv", csv, "--out", out}).status, 0);
    const std::string zpl = read_file(out);
    std::remove(out.c_str());

    const std::string port = cups.server().substr(cups.server().rfind(':') + 1);
    const std::string names[] = {cups.dir() + "/cups.sock", "localhost:" + port, "127.0.0.1:" + port};
    const struct {
        const char *queue;
        std::string err;
    } queues[] = {
        {"labels", ""},
        {"Zebra_ZD230", ""},
        {"Brother_QL_800", "note: queue Brother_QL_800 looks like a Brother QL printer; this job is ZPL\n"},
    };
    int job_id = 0;
    for (const std::string &server : names) {
        setenv("CUPS_SERVER", server.c_str(), 1);
        for (const auto &q : queues) {
            SCOPED_TRACE(server + " " + q.queue);
            const RunResult r = tagmint({"print", "--csv", csv, "--queue", q.queue});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, q.err);
            EXPECT_EQ(r.out, "sent 2 labels (" + std::to_string(zpl.size()) + " bytes of zpl) to " + q.queue + "\n");
            std::string received;
            ASSERT_TRUE(cups.job_bytes(++job_id, &received)) << cups.error_log();
            EXPECT_EQ(received, zpl);
            EXPECT_NE(cups.job_info(job_id).find(std::string("queue=") + q.queue + "\n"), std::string::npos);
        }
    }
    // A Brother job to the Brother queue says nothing more.
    const RunResult r = tagmint({"print", "--csv", csv, "--printer", "brother-ql-800", "--queue", "Brother_QL_800"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

}  // namespace

// A layout that does not fit its label is refused by every command with the
// same sentence, saying what the layout needs; the job leaves no file.
TEST(JobCommand, LayoutThatDoesNotFitItsLabelIsRefusedEverywhere) {
    const std::string csv = products("fit", 2);
    const std::string out = temp("fit.zpl"), png = temp("fit.png");
    const std::string why = "the barcode layout needs a label at least 30 mm wide; this one is 25.4 mm";
    const std::vector<std::string> label = {"--csv", csv, "--size", "30332", "--layout", "barcode"};
    auto with = [&](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), label.begin(), label.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    RunResult r = tagmint(with({"preview"}, {"--out", png}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: " + why + "\n");
    EXPECT_FALSE(exists(png));
    r = tagmint(with({"check"}, {}));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("  every row: " + why + "\n2 of 2 rows cannot print as laid out\n"), std::string::npos)
        << r.out;
    r = tagmint(with({"job"}, {"--out", out}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: " + why + "\n");
    EXPECT_FALSE(exists(out));
    r = tagmint(with({"print"}, {"--dry-run", out}));
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: " + why + "\n");
    EXPECT_FALSE(exists(out));
    // A wider written-out label of the same length takes it.
    r = tagmint({"job", "--csv", csv, "--size", "30x25.4mm", "--layout", "barcode", "--sym", "ean13", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
    std::remove(out.c_str());
    std::remove(csv.c_str());
}

// A Brother DK roll names its media in the job: die-cut 62 x 29 mm, or a
// continuous 62 mm roll, without --media.
TEST(JobCommand, BrotherDkRollsSetTheirOwnMedia) {
    const std::string csv = products("dk", 1);
    const std::string out = temp("dk.bin");
    const struct {
        const char *size;
        std::string info;  // ESC i z, valid flags, media type, width, length
    } cases[] = {
        {"DK-11209", std::string("\x1b\x69\x7a\xce\x0b\x3e\x1d", 7)},
        {"DK-11201", std::string("\x1b\x69\x7a\xce\x0b\x1d\x5a", 7)},
        {"DK-22205", std::string("\x1b\x69\x7a\xce\x0a\x3e\x00", 7)},
    };
    for (const auto &c : cases) {
        const RunResult r = tagmint({"job", "--csv", csv, "--size", c.size, "--printer", "brother-ql-800", "--out", out});
        ASSERT_EQ(r.status, 0) << c.size << r.err;
        const std::string job = cupsd_harness::read_file(out);
        EXPECT_NE(job.find(c.info), std::string::npos) << c.size;
    }
    std::remove(out.c_str());
    std::remove(csv.c_str());
}

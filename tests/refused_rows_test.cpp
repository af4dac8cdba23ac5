// Refused rows across the commands: one name for a row in check, job,
// print and preview; --skip-refused printing the rest; and check giving the
// job's own refusals of its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "scratch_files.h"
#include "support/messages.h"

namespace {

RunResult tagmint(const std::vector<std::string> &args) { return run_program(TAGMINT_BIN, args); }

std::string write_file(const std::string &name, const std::string &text) {
    return scratch_write("refused_rows_", name, text);
}

std::string temp(const std::string &name) { return scratch_path("refused_rows_", name); }

std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

const char *const greek = "\xF0\x9F\xA7\x80";  // a cheese, which no font of the machine draws

// The last line of a text that ends in a line feed.
std::string last_line(const std::string &text) {
    if (text.empty()) return "";
    const size_t end = text.size() - 1;
    const size_t from = text.rfind('\n', end - 1);
    return text.substr(from == std::string::npos ? 0 : from + 1, end - (from == std::string::npos ? 0 : from + 1));
}

}  // namespace

// The row that check lists is the row job, print and preview name, by the
// number --row takes and by where the file has it: in a workbook with a
// title above its header, and in delimited text with a value over two lines.
TEST(RowNaming, EveryCommandNamesTheRowAlike) {
    const std::string book = temp("titled.xlsx");
    const std::string script =
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws['A1'] = 'Price list'\n"
        "rows = [['Name', 'Price', 'Qty'], ['Tea', 1.5, 1], ['" + std::string(greek) + "', 2.5, 1], ['Oats', 3.5, 'x']]\n"
        "for i, r in enumerate(rows):\n"
        "    for j, v in enumerate(r): ws.cell(row=3 + i, column=1 + j, value=v)\n"
        "wb.save(sys.argv[1])\n";
    ASSERT_EQ(run_program("/usr/bin/python3", {"-c", script, book}).status, 0);
    const std::string csv =
        write_file("two_lines.csv", std::string("Name,Price,Qty\r\n\"Tea\r\nloose\",1.50,1\r\n") + greek +
                                        ",2.50,1\r\nOats,3.50,x\r\n");
    const struct {
        std::string file;
        std::vector<std::string> read;  // options that find the header
        std::string bad;                // the Greek row's name
        std::string quantity;           // the bad quantity's row name
    } cases[] = {
        {book, {"--header-row", "3"}, "row 1 (sheet row 5)", "row 2 (sheet row 6)"},
        {csv, {}, "row 1 (line 4)", "row 2 (line 5)"},
    };
    const std::string why = "no font on this machine has \xF0\x9F\xA7\x80 (U+1F9C0)";
    const std::string out = temp("named.bin");
    for (const auto &c : cases) {
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin() + 1, {"--csv", c.file});
            args.insert(args.end(), c.read.begin(), c.read.end());
            return tagmint(args);
        };
        RunResult r = run({"check", "--quantity-column", "Qty"});
        EXPECT_EQ(r.status, 3) << c.file;
        EXPECT_TRUE(has(r.out, "  " + c.bad + ": " + why + "\n  " + c.quantity + ": quantity \"x\" is not a number\n"))
            << r.out;
        // job stops at its first refusal: the quantity, counted first.
        r = run({"job", "--quantity-column", "Qty", "--out", out});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tagmint: " + c.quantity + ": quantity \"x\" is not a number\n");
        r = run({"job", "--out", out});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tagmint: zpl: " + c.bad + ": " + why + "\n");
        r = run({"print", "--proto", "tspl", "--dry-run", out});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tagmint: tspl: " + c.bad + ": " + why + "\n");
        r = run({"preview", "--row", "1", "--out", temp("named.png")});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "tagmint: cannot render " + c.bad + ": " + why + "\n");
    }
}

// With --skip-refused the job holds the labels of exactly the rows check
// passes: the same bytes as a job of a file without the refused rows. Each
// refused row is listed with its reason and the count ends standard error.
TEST(SkipRefused, PrintsTheRowsCheckPasses) {
    const std::string mixed = write_file("mixed.csv", std::string("Name,Price,Qty\n"
                                                                  "Tea,1.00,2\n") +
                                                          greek + ",2.00,1\n"
                                                                  "Rice,3.00,many\n"
                                                                  "Oats,4.00,1\n");
    const std::string good = write_file("good.csv", "Name,Price,Qty\nTea,1.00,2\nOats,4.00,1\n");
    const std::string why = "no font on this machine has \xF0\x9F\xA7\x80 (U+1F9C0)";
    for (const char *proto : {"zpl", "tspl", "brother-ql", "dymo-lw"}) {
        std::vector<std::string> common = {"--quantity-column", "Qty", "--proto", proto};
        if (std::string(proto) == "dymo-lw") common.insert(common.end(), {"--dpi", "300", "--size", "1.25x2.25"});
        const std::string skipped = temp(std::string("skipped.") + proto), whole = temp(std::string("good.") + proto);
        std::vector<std::string> a = {"job", "--csv", mixed, "--skip-refused", "--out", skipped};
        std::vector<std::string> b = {"job", "--csv", good, "--out", whole};
        a.insert(a.end(), common.begin(), common.end());
        b.insert(b.end(), common.begin(), common.end());
        const RunResult r = tagmint(a);
        ASSERT_EQ(r.status, 0) << proto << ": " << r.err;
        EXPECT_EQ(r.err, "tagmint: " + std::string(proto) + ": row 1 (line 3): " + why + "\n"
                         "tagmint: " + proto + ": row 2 (line 4): quantity \"many\" is not a number\n"
                         "2 rows not printed\n");
        EXPECT_TRUE(has(r.out, " job: 3 labels, ")) << r.out;
        ASSERT_EQ(tagmint(b).status, 0) << proto;
        EXPECT_EQ(read_file(skipped), read_file(whole)) << proto;
    }
    // Without the option nothing changes: the first refusal stops the job.
    const std::string out = temp("plain.zpl");
    RunResult r = tagmint({"job", "--csv", mixed, "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "tagmint: zpl: row 1 (line 3): " + why + "\n");

    // print --dry-run the same; a range lists only its own refusals.
    r = tagmint({"print", "--csv", mixed, "--skip-refused", "--rows", "1:3", "--dry-run", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "tagmint: zpl: row 1 (line 3): " + why + "\n1 row not printed\n");
    EXPECT_EQ(count_of(read_file(out), "^XA"), 2u);  // Rice and Oats, once each without the quantity column
    EXPECT_TRUE(has(r.out, "zpl job: 2 labels, ")) << r.out;
}

TEST(SkipRefused, NoLabelLeftIsAnError) {
    const std::string bad = write_file("all_bad.csv", std::string("Name,Price\n") + greek + ",1.00\n" + greek + ",2.00\n");
    const std::string out = temp("none.zpl");
    const RunResult r = tagmint({"job", "--csv", bad, "--skip-refused", "--out", out});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(last_line(r.err), "tagmint: no label was made: no row of the job can print");
    EXPECT_EQ(count_of(r.err, ": row "), 2u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(out), "");
    std::ifstream probe(out);
    EXPECT_FALSE(probe.good());
    // A refusal of the whole job is not skipped.
    const std::string ok = write_file("ok.csv", "Name,Price\nTea,1.00\n");
    const RunResult whole = tagmint({"job", "--csv", ok, "--skip-refused", "--quantity-column", "Anzahl", "--out", out});
    EXPECT_EQ(whole.status, 3);
    EXPECT_EQ(whole.err, "tagmint: no column is named \"Anzahl\"\n");
}

// check gives every refusal job gives, the job's limits included, in the
// job's words and with its exit status.
TEST(CheckLimits, CheckRefusesWhatTheJobRefusesAsAWhole) {
    auto rows = [](int n, const std::string &qty) {
        std::string csv = "Name,Price,Qty\n";
        for (int i = 0; i < n; i++) csv += "Item " + std::to_string(i) + ",1.00," + qty + "\n";
        return csv;
    };
    const std::string many = write_file("many.csv", rows(5001, "1"));
    const std::string limit = write_file("limit.csv", rows(5000, "1"));
    const std::string qty = write_file("qty.csv", rows(11, "500"));
    const std::string one_greek = write_file("greek.csv", rows(5000, "1") + greek + ",1.00,1\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string refusal;  // the job's sentence, after "tagmint: "; "" when it prints
    } cases[] = {
        {{"--csv", many}, 3, "this job would print 5001 labels; 5000 is the limit - split it with --rows FIRST:COUNT"},
        {{"--csv", limit}, 0, ""},
        {{"--csv", limit, "--copies", "2"}, 3,
         "this job would print 10000 labels; 5000 is the limit - split it with --rows FIRST:COUNT"},
        {{"--csv", qty, "--quantity-column", "Qty"}, 3,
         "this job would print 5500 labels; 5000 is the limit - split it with --rows FIRST:COUNT"},
        {{"--csv", limit, "--quantity-column", "Menge"}, 3, "no column is named \"Menge\""},
        // A refused row counts towards the limit unless it is left out.
        {{"--csv", one_greek}, 3, "this job would print 5001 labels; 5000 is the limit - split it with --rows FIRST:COUNT"},
    };
    const std::string out = temp("limit.zpl");
    for (const auto &c : cases) {
        std::vector<std::string> check = {"check"}, job = {"job", "--out", out};
        check.insert(check.end(), c.args.begin(), c.args.end());
        job.insert(job.end(), c.args.begin(), c.args.end());
        const RunResult rc = tagmint(check), rj = tagmint(job);
        const std::string what = c.args.back();
        EXPECT_EQ(rc.status, c.status) << what << "\n" << rc.out;
        EXPECT_EQ(rj.status, c.status) << what << "\n" << rj.err;
        if (c.refusal.empty()) {
            EXPECT_EQ(last_line(rc.out), "all 5000 rows render") << what;
            continue;
        }
        EXPECT_EQ(last_line(rc.out), c.refusal) << what;
        EXPECT_EQ(rj.err, "tagmint: " + c.refusal + "\n") << what;
    }
    // Leaving the refused row out brings the job within its limit; check,
    // told the same, still lists the row and no longer the limit.
    RunResult rj = tagmint({"job", "--csv", one_greek, "--skip-refused", "--out", out});
    EXPECT_EQ(rj.status, 0) << rj.err;
    EXPECT_EQ(last_line(rj.err), "1 row not printed");
    RunResult rc = tagmint({"check", "--csv", one_greek, "--skip-refused"});
    EXPECT_EQ(rc.status, 3);
    EXPECT_EQ(last_line(rc.out), "1 of 5001 rows cannot print as laid out");
    EXPECT_TRUE(has(rc.out, "  row 5000 (line 5002): ")) << rc.out;
}

#include "queue/events.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/utsname.h>

#include "render/template.h"
#include "support/platform.h"
#include "support/support_internal.h"
#include "template_fixture.h"

// The event log stamps events with time(); this executable's own time()
// lets a test choose the moment. -1 reads the real clock.
namespace {
time_t g_now = -1;
}
extern "C" time_t time(time_t *out) noexcept {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t v = g_now != -1 ? g_now : ts.tv_sec;
    if (out) *out = v;
    return v;
}

namespace {

class Events : public ::testing::Test {
  protected:
    void SetUp() override { lbl_events_clear(); }
    void TearDown() override {
        g_now = -1;
        lbl_events_clear();
        fopen_substitute(nullptr);
    }
    static std::string text() {
        static char buf[8192];
        size_t n = lbl_events_text(buf, sizeof buf);
        EXPECT_EQ(n, std::strlen(buf));
        return buf;
    }
};

TEST_F(Events, RingKeepsTheLastTwentyOldestFirst) {
    g_now = 86400 + 3661;  // 1970-01-02 01:01:01
    for (int i = 1; i <= 21; ++i) lbl_events_add("event %d", i);
    std::string expected;
    for (int i = 2; i <= 21; ++i) expected += "1970-01-02 01:01:01Z event " + std::to_string(i) + "\n";
    EXPECT_EQ(text(), expected);

    for (int i = 22; i <= 45; ++i) lbl_events_add("event %d", i);  // wraps more than once
    std::string tail = text();
    EXPECT_EQ(tail.substr(0, 30), "1970-01-02 01:01:01Z event 26\n");
    EXPECT_EQ(tail.substr(tail.size() - 9), "event 45\n");

    lbl_events_clear();
    char buf[16] = "junk";
    EXPECT_EQ(lbl_events_text(buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(lbl_events_text(nullptr, 10), 0u);
}

TEST_F(Events, StampsAreUtc) {
    struct Case {
        time_t t;
        const char *line;
    } cases[] = {
        {0, "1970-01-01 00:00:00Z x\n"},
        {951782400, "2000-02-29 00:00:00Z x\n"},
        {LLONG_MAX, " x\n"},  // beyond any calendar: an empty stamp
    };
    for (const Case &c : cases) {
        lbl_events_clear();
        g_now = c.t;
        lbl_events_add("x");
        EXPECT_EQ(text(), c.line);
    }
    // A real clock gives a stamp of the expected shape.
    lbl_events_clear();
    g_now = -1;
    lbl_events_add("now");
    EXPECT_EQ(text().size(), std::strlen("YYYY-MM-DD HH:MM:SSZ now\n"));
}

TEST_F(Events, TextIsCutAndFlattened) {
    g_now = 0;
    lbl_events_add("%s", std::string(200, 'a').c_str());
    lbl_events_add("two\nlines\r\n");
    lbl_events_add(nullptr);
    EXPECT_EQ(text(), "1970-01-01 00:00:00Z " + std::string(159, 'a') +
                          "\n1970-01-01 00:00:00Z two lines  \n1970-01-01 00:00:00Z \n");
}

TEST_F(Events, OnlyWholeLinesFit) {
    g_now = 0;
    lbl_events_add("first");
    lbl_events_add("second");
    const std::string first = "1970-01-01 00:00:00Z first\n";
    char buf[64];
    for (size_t size : {first.size() + 1, first.size() + 10}) {
        std::memset(buf, 'z', sizeof buf);
        EXPECT_EQ(lbl_events_text(buf, size), first.size());
        EXPECT_EQ(std::string(buf), first);
    }
    // Not even the first line fits.
    EXPECT_EQ(lbl_events_text(buf, first.size()), 0u);
    EXPECT_STREQ(buf, "");
}

const char *g_os_release = nullptr;
FILE *fake_os_release(const char *path, const char *mode) {
    if (std::strcmp(path, "/etc/os-release") != 0) return std::fopen(path, mode);
    if (!g_os_release) return nullptr;
    return fmemopen(const_cast<char *>(g_os_release), std::strlen(g_os_release), "r");
}

TEST_F(Events, SystemDescription) {
    char buf[256];
    lbl_os_version(buf, sizeof buf);
#if defined(__APPLE__)
    EXPECT_EQ(std::string(buf).substr(0, 5), "macOS");
#else
    EXPECT_EQ(std::string(buf).substr(0, 5), "Linux");
    fopen_substitute(fake_os_release);
    struct Case {
        const char *file;
        const char *expected;
    } cases[] = {
        {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Linux Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'\n", "Linux Arch Linux"},
        {"PRETTY_NAME=Gentoo\n", "Linux Gentoo"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Linux Say \"hi\""},
    };
    for (const Case &c : cases) {
        g_os_release = c.file;
        lbl_os_version(buf, sizeof buf);
        EXPECT_STREQ(buf, c.expected);
    }
    // No pretty name, or no file: the kernel release.
    struct utsname uts;
    ASSERT_EQ(uname(&uts), 0);
    for (const char *file : {"NAME=x\nPRETTY_NAME=\"\"\n", static_cast<const char *>(nullptr)}) {
        g_os_release = file;
        lbl_os_version(buf, sizeof buf);
        EXPECT_EQ(std::string(buf), std::string("Linux ") + uts.release);
    }
#endif
    char small[4];
    lbl_os_version(small, sizeof small);
    EXPECT_EQ(std::strlen(small), 3u);
    lbl_os_version(nullptr, 10);
    small[0] = 'q';
    lbl_os_version(small, 0);
    EXPECT_EQ(small[0], 'q');
}

std::string slurp(const std::string &path) {
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

size_t count_of(const std::string &hay, const std::string &needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

class Report : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tagmint-report-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 120; ++i) rows.push_back({"Item " + std::to_string(i), "1.99"});
        table_ = std::make_unique<TestTable>(std::vector<std::string>{"Name", "Price"}, rows);
        lbl_template_init(&tpl_, "2x1", 203, 50.8f, 25.4f);
        ASSERT_EQ(lbl_template_apply(&tpl_, "price", table_->get()), 0);
        info_ = {"Zebra ZD230", "2x1 in", "Price", "0.9.0", "/data/stock.csv",
                 "Linux Test", nullptr, 120};
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    Status write(Protocol proto, int32_t limit) {
        return lbl_report_write(area_, dir_.c_str(), &info_, proto, &tpl_, table_->get(), limit);
    }
    std::string text() const { return area_ + lbl_report_text_at; }

    std::string dir_;
    std::unique_ptr<TestTable> table_;
    Template tpl_{};
    ReportInfo info_{};
    char area_[lbl_report_area_size];
};

TEST_F(Report, FirstRowsOnly) {
    info_.events = "2024-01-01 10:00:00Z sent 3 labels\n";
    ASSERT_EQ(write(proto_zpl, 50), st_ok);
    const std::string job = dir_ + "/tagmint-job.zpl";
    EXPECT_EQ(std::string(area_ + lbl_report_job_path_at), job);
    EXPECT_EQ(std::string(area_ + lbl_report_report_path_at), dir_ + "/tagmint-report.txt");
    EXPECT_STREQ(area_ + lbl_report_subject_at,
                 "Tagmint 0.9.0: a label came out wrong (Zebra ZD230)");
    const std::string expected =
        "Tagmint 0.9.0 - a label came out wrong\n\n"
        "Printer:  Zebra ZD230\nStock:    2x1 in\nTemplate: Price\n"
        "Labels:   50 of 120 (the first rows only)\n"
        "File:     /data/stock.csv\nSystem:   Linux Test\n\n"
        "Attach this printer job to the message. It holds the text and barcodes of those "
        "labels:\n" + job + "\n"
        "\nLast print events:\n2024-01-01 10:00:00Z sent 3 labels\n"
        "\nNothing has been sent. This text leaves your machine only when you press Send in\n"
        "your mail client.\n";
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(slurp(dir_ + "/tagmint-report.txt"), expected);
    std::string zpl = slurp(job);
    EXPECT_EQ(count_of(zpl, "^XA"), 50u);
    EXPECT_NE(zpl.find("Item 49"), std::string::npos);
    EXPECT_EQ(zpl.find("Item 50"), std::string::npos);

    ASSERT_EQ(write(proto_zpl, 0), st_ok);
    EXPECT_NE(text().find("\nLabels:   120\n"), std::string::npos);
    EXPECT_EQ(count_of(slurp(job), "^XA"), 120u);
    ASSERT_EQ(write(proto_zpl, 500), st_ok);  // a limit beyond the table
    EXPECT_NE(text().find("\nLabels:   120\n"), std::string::npos);
}

TEST_F(Report, JobFileNamedByProtocol) {
    struct Case {
        int proto;
        const char *name;
    } cases[] = {{proto_zpl, "tagmint-job.zpl"},
                 {proto_tspl, "tagmint-job.tspl"},
                 {proto_brother_ql, "tagmint-job.bin"},
                 {proto_dymo_lw, "tagmint-job.dymo"}};
    lbl_template_init(&tpl_, "2x1", 300, 50.8f, 25.4f);  // the raster printers' resolution
    ASSERT_EQ(lbl_template_apply(&tpl_, "price", table_->get()), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(write(static_cast<Protocol>(c.proto), 2), st_ok);
        EXPECT_EQ(std::string(area_ + lbl_report_job_path_at), dir_ + "/" + c.name);
        EXPECT_FALSE(slurp(dir_ + "/" + c.name).empty());
    }
    // An unknown protocol has no encoder: nothing is written.
    std::string cmd = "rm -f '" + dir_ + "'/*";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(write(static_cast<Protocol>(7), 2), st_invalid);
    EXPECT_EQ(slurp(dir_ + "/tagmint-report.txt"), "");
}

TEST_F(Report, MissingTextsAndWhatDoesNotFit) {
    info_.file = "";
    info_.system = nullptr;
    info_.events = "";
    ASSERT_EQ(write(proto_zpl, 1), st_ok);
    EXPECT_NE(text().find("\nFile:     (none)\nSystem:   (unknown)\n"), std::string::npos);
    EXPECT_EQ(text().find("Last print events"), std::string::npos);
    EXPECT_NE(text().find("Labels:   1 of 120 (the first rows only)"), std::string::npos);

    // Events that do not fit whole are left out; the closing sentence stays.
    std::string events(3800, 'e');
    info_.events = events.c_str();
    ASSERT_EQ(write(proto_zpl, 1), st_ok);
    EXPECT_EQ(text().find("Last print events"), std::string::npos);
    EXPECT_NE(text().find("your mail client.\n"), std::string::npos);

    // A text beyond its part is cut; so is the subject.
    std::string stock(5000, 's');
    info_.stock = stock.c_str();
    std::string printer(300, 'p');
    info_.printer = printer.c_str();
    ASSERT_EQ(write(proto_zpl, 1), st_ok);
    EXPECT_EQ(text().size(), 4095u);
    EXPECT_EQ(std::strlen(area_ + lbl_report_subject_at), 255u);
    EXPECT_EQ(slurp(dir_ + "/tagmint-report.txt"), text());
}

TEST_F(Report, Refusals) {
    EXPECT_EQ(lbl_report_write(nullptr, dir_.c_str(), &info_, proto_zpl, &tpl_, table_->get(), 0),
              st_invalid);
    EXPECT_EQ(lbl_report_write(area_, "", &info_, proto_zpl, &tpl_, table_->get(), 0), st_invalid);
    EXPECT_EQ(lbl_report_write(area_, dir_.c_str(), nullptr, proto_zpl, &tpl_, table_->get(), 0),
              st_invalid);
    EXPECT_EQ(lbl_report_write(area_, dir_.c_str(), &info_, proto_zpl, nullptr, table_->get(), 0),
              st_invalid);
    EXPECT_EQ(lbl_report_write(area_, dir_.c_str(), &info_, proto_zpl, &tpl_, nullptr, 0),
              st_invalid);
    // A folder path whose file names would be cut names no file at all.
    std::string deep = dir_ + "/" + std::string(1000, 'd');
    EXPECT_EQ(lbl_report_write(area_, deep.c_str(), &info_, proto_zpl, &tpl_, table_->get(), 0),
              st_invalid);
    // A folder that does not exist.
    std::string missing = dir_ + "/missing";
    EXPECT_EQ(lbl_report_write(area_, missing.c_str(), &info_, proto_zpl, &tpl_, table_->get(), 0),
              st_io);
}

}  // namespace

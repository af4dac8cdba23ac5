#include "support/events.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/utsname.h>

#include "support/platform.h"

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
        lbl_fopen_substitute(nullptr);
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
    lbl_fopen_substitute(fake_os_release);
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

}  // namespace

#include "queue/cups_submit.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cupsd_harness.h"

namespace {

using cupsd_harness::Cupsd;

// Jobs of the queue that CUPS still holds (pending, held or processing).
int unfinished_jobs(const char *queue) {
    cups_job_t *jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}

TEST(CupsSubmit, ArgumentsAndListPositionsNeedNoServer) {
    char msg[64] = "junk";
    EXPECT_EQ(lbl_print_raw(nullptr, "x", 1, msg, sizeof msg), st_invalid);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(lbl_print_raw("q", nullptr, 1, msg, sizeof msg), st_invalid);
    EXPECT_STREQ(msg, "");

    char slots[2][lbl_queue_name_size] = {"a", "b"};
    for (int index : {-1, 2}) {
        std::strcpy(msg, "junk");
        EXPECT_EQ(lbl_print_selected(slots, 2, index, "x", 1, msg, sizeof msg), st_invalid);
        EXPECT_STREQ(msg, "no printer chosen");
    }
    EXPECT_EQ(lbl_print_selected(slots, 0, 0, "x", 1, nullptr, 0), st_invalid);
}

class CupsSubmitServer : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(cups_.start(&why, {"zebra", "Brother_QL_820NWB"})) << why;
    }
    Cupsd cups_;
};

TEST_F(CupsSubmitServer, DeliversEveryByteUnchanged) {
    std::string data = "^XA\x1b@\x0c";
    data.push_back('\0');
    for (int i = 0; i < 256; ++i) data.push_back(static_cast<char>(i));
    data += std::string(200000, '\0');  // a long raster run of zero bytes
    data += "^XZ";

    char msg[256] = "junk";
    ASSERT_EQ(lbl_print_raw("zebra", data.data(), data.size(), msg, sizeof msg), st_ok) << msg;
    EXPECT_STREQ(msg, "");
    std::string got;
    ASSERT_TRUE(cups_.job_bytes(1, &got)) << cups_.error_log();
    EXPECT_TRUE(got == data) << "received " << got.size() << " of " << data.size() << " bytes";
    EXPECT_NE(cups_.job_info(1).find("title=Tagmint label\n"), std::string::npos)
        << cups_.job_info(1);

    // By list position, to the second queue.
    char slots[2][lbl_queue_name_size] = {"zebra", "Brother_QL_820NWB"};
    ASSERT_EQ(lbl_print_selected(slots, 2, 1, "\x1b\x69\x61\x01", 4, msg, sizeof msg), st_ok)
        << msg;
    ASSERT_TRUE(cups_.job_bytes(2, &got));
    EXPECT_EQ(got, "\x1b\x69\x61\x01");
    EXPECT_NE(cups_.job_info(2).find("queue=Brother_QL_820NWB\n"), std::string::npos);
}

TEST_F(CupsSubmitServer, UnknownQueuesAreNamed) {
    char msg[256];
    for (const char *name : {"ghost", "ZEBRA", "zebr", ""}) {
        EXPECT_EQ(lbl_print_raw(name, "x", 1, msg, sizeof msg), st_io) << name;
        EXPECT_EQ(std::string(msg), std::string("no CUPS queue named ") + name);
    }
    char cut[8];
    EXPECT_EQ(lbl_print_raw("ghost", "x", 1, cut, sizeof cut), st_io);
    EXPECT_STREQ(cut, "no CUPS");
    EXPECT_EQ(lbl_print_raw("ghost", "x", 1, nullptr, 0), st_io);
    EXPECT_TRUE(cups_.received_jobs().empty());
}

TEST_F(CupsSubmitServer, AnEmptyJobLeavesNothingHeld) {
    char msg[256];
    Status st = lbl_print_raw("zebra", nullptr, 0, msg, sizeof msg);
    if (st == st_ok) {
        EXPECT_STREQ(msg, "");
    } else {
        // CUPS refuses a document without data; the job it created is cancelled.
        EXPECT_EQ(st, st_io);
        EXPECT_EQ(std::string(msg).rfind("cupsFinishDocument failed: ", 0), 0u) << msg;
        EXPECT_EQ(unfinished_jobs("zebra"), 0);
    }
    // The error CUPS reported does not spoil the next send on this thread.
    ASSERT_EQ(lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg), st_ok) << msg;
    EXPECT_TRUE(cups_.job_bytes(st == st_ok ? 2 : 2, nullptr)) << cups_.error_log();
}

bool something_listens_on(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool yes = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    close(fd);
    return yes;
}

TEST_F(CupsSubmitServer, AServerThatCannotBeReachedIsNoConnection) {
    // Asked over its Unix socket, the scheduler names its printers
    // ipp://localhost/printers/..., port 631, where nothing listens here:
    // cupsConnectDest hands back a connection object without a socket.
    if (something_listens_on(631)) GTEST_SKIP() << "a scheduler listens on port 631";
    setenv("CUPS_SERVER", (cups_.dir() + "/cups.sock").c_str(), 1);
    cupsSetServer(nullptr);
    char msg[256];
    EXPECT_EQ(lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg), st_io);
    EXPECT_STREQ(msg, "cannot connect to zebra");
    EXPECT_TRUE(cups_.received_jobs().empty());
}

TEST_F(CupsSubmitServer, AStoppedServerIsReported) {
    cups_.stop_daemon();
    char msg[256];
    EXPECT_EQ(lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg), st_io);
    std::string m = msg;
    EXPECT_TRUE(m == "no CUPS queue named zebra" || m == "cannot connect to zebra") << m;
}

}  // namespace

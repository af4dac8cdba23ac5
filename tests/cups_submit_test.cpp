#include "queue/cups_submit.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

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
    // CUPS refuses a document without data at cupsFinishDocument; the job it
    // created is cancelled, so nothing stays held and nothing printed.
    char msg[256];
    EXPECT_EQ(lbl_print_raw("zebra", nullptr, 0, msg, sizeof msg), st_io);
    EXPECT_EQ(std::string(msg).rfind("cupsFinishDocument failed: ", 0), 0u) << msg;
    EXPECT_EQ(unfinished_jobs("zebra"), 0);
    // The error CUPS reported does not spoil the next send on this thread.
    ASSERT_EQ(lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg), st_ok) << msg;
    EXPECT_TRUE(cups_.job_bytes(2, nullptr)) << cups_.error_log();
    EXPECT_EQ(cups_.received_jobs(), std::vector<int>{2});
}

TEST_F(CupsSubmitServer, AServerThatCannotBeReachedIsNoConnection) {
    // Asked over its Unix socket, the scheduler names its printers
    // ipp://localhost/printers/..., that is port 631, its built-in local
    // port. A child process in a network namespace of its own still reaches
    // the scheduler through the socket file, while nothing listens on 631
    // (or anywhere) in that namespace, whatever runs on this machine:
    // cupsConnectDest hands back a connection object without a socket.
    setenv("CUPS_SERVER", (cups_.dir() + "/cups.sock").c_str(), 1);
    cupsSetServer(nullptr);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        if (unshare(CLONE_NEWNET) != 0) _exit(100);
        char msg[256] = "";
        const Status st = lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg);
        const ssize_t wrote = write(fds[1], msg, std::strlen(msg));
        _exit(wrote < 0 ? 101 : static_cast<int>(st));
    }
    close(fds[1]);
    std::string msg;
    char chunk[256];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) msg.append(chunk, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "no network namespace could be made";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(st_io));
    EXPECT_EQ(msg, "cannot connect to zebra");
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

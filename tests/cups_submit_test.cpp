#include "queue/cups_submit.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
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

// lp submits on the server the user named, whichever way it is named; so
// does a raw job. The scheduler calls itself localhost in its printer URIs,
// so a connection that followed the URI instead would miss it (a socket path
// names no host; 127.0.0.1 is not the name "localhost").
TEST_F(CupsSubmitServer, DeliversOnTheServerHoweverItIsNamed) {
    const std::string port = cups_.server().substr(cups_.server().rfind(':') + 1);
    const std::string names[] = {cups_.dir() + "/cups.sock", "localhost:" + port, "127.0.0.1:" + port};
    int job_id = 0;
    for (const std::string &server : names) {
        SCOPED_TRACE(server);
        setenv("CUPS_SERVER", server.c_str(), 1);
        cupsSetServer(nullptr);
        const std::string data = "^XA^FD" + server + "^FS^XZ";
        char msg[256] = "junk";
        ASSERT_EQ(lbl_print_raw("zebra", data.data(), data.size(), msg, sizeof msg), st_ok) << msg;
        EXPECT_STREQ(msg, "");
        std::string got;
        ASSERT_TRUE(cups_.job_bytes(++job_id, &got)) << cups_.error_log();
        EXPECT_EQ(got, data);
        // The queue name is still matched exactly on that server.
        EXPECT_EQ(lbl_print_raw("Zebra", "x", 1, msg, sizeof msg), st_io);
        EXPECT_STREQ(msg, "no CUPS queue named Zebra");
    }
    EXPECT_EQ(cups_.received_jobs().size(), 3u);
}

TEST_F(CupsSubmitServer, AStoppedServerIsReported) {
    cups_.stop_daemon();
    char msg[256];
    EXPECT_EQ(lbl_print_raw("zebra", "^XA^XZ", 6, msg, sizeof msg), st_io);
    std::string m = msg;
    EXPECT_TRUE(m == "no CUPS queue named zebra" || m == "cannot connect to zebra") << m;
}

// The bytes of the request cupsd is receiving now: the numbered file in
// its spool folder (it becomes the job's document once whole).
size_t spooling_bytes(const std::string &spool) {
    size_t most = 0;
    if (DIR *d = opendir(spool.c_str())) {
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
            struct stat st {};
            if (stat((spool + "/" + name).c_str(), &st) == 0) most = std::max(most, static_cast<size_t>(st.st_size));
        }
        closedir(d);
    }
    return most;
}

// A server that dies while it takes the job cannot cancel the job it has
// created, and holds it once it is back: the sentence names the job and the
// command that cancels it then.
TEST_F(CupsSubmitServer, AServerThatDiesMidJobNamesTheJobToCancel) {
    const std::string data(96u << 20, 'A');
    char msg[512] = "";
    Status sent = st_ok;
    std::thread send([&] { sent = lbl_print_raw("zebra", data.data(), data.size(), msg, sizeof msg); });
    bool receiving = false;
    for (int waited = 0; waited < 30000 && !receiving; ++waited) {
        receiving = spooling_bytes(cups_.dir() + "/spool") > (1u << 20);
        if (!receiving) usleep(1000);
    }
    if (receiving) kill(cups_.pid(), SIGKILL);
    send.join();
    ASSERT_TRUE(receiving) << "cupsd never received the document";
    EXPECT_EQ(sent, st_io);
    const std::string m = msg;
    const std::string tail = "; job 1 may be left queued; cancel it with: cancel zebra-1";
    ASSERT_GT(m.size(), tail.size()) << m;
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
    // The reason is the broken connection, not libcups' "Success".
    EXPECT_EQ(m.find("Success"), std::string::npos) << m;
}

class Queues : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the private cupsd needs root";
    }
};

TEST_F(Queues, ListsDestinationsInLibcupsOrderUpToTheSlots) {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "q%02d", i);
        names.push_back(name);
    }
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, names)) << why;

    static char slots[41][lbl_queue_name_size];
    std::memset(slots, 'Z', sizeof slots);
    EXPECT_EQ(lbl_print_list_queues(slots, 0), 0);
    EXPECT_EQ(slots[0][0], 'Z');
    EXPECT_EQ(lbl_print_list_queues(slots, 32), 32);
    for (int i = 0; i < 32; ++i) EXPECT_STREQ(slots[i], names[i].c_str());
    EXPECT_EQ(slots[32][0], 'Z');
    EXPECT_EQ(lbl_print_list_queues(slots, 41), 40);
    EXPECT_STREQ(slots[39], "q40");
}

TEST_F(Queues, LongNameIsCutTo127Bytes) {
    const std::string long_name = std::string(150, 'a') + std::string(50, 'b');
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {long_name, "zebra"})) << why;
    char slots[3][lbl_queue_name_size];
    std::memset(slots, 'Z', sizeof slots);
    ASSERT_EQ(lbl_print_list_queues(slots, 3), 2);
    EXPECT_EQ(std::string(slots[0]), long_name.substr(0, 127));
    EXPECT_STREQ(slots[1], "zebra");
}

TEST_F(Queues, NoSchedulerGivesNoNames) {
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why)) << why;
    char slots[4][lbl_queue_name_size];
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 0);
    ASSERT_TRUE(cups.add_queue("only", &why)) << why;
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 1);
    EXPECT_STREQ(slots[0], "only");
    cups.stop_daemon();
    EXPECT_EQ(lbl_print_list_queues(slots, 4), 0);
}

}  // namespace

// The print worker's modes, its thread fallback and a real send.
//
// tools/test.sh also runs these tests under ThreadSanitizer (build/tsan).
#include "queue/worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "cupsd_harness.h"

namespace {

struct Names {
    char slots[2][128] = {"Zebra_ZD230", "TSC_DA210"};
};

// Polls until the send is over; false when it takes more than a minute.
bool wait_done(const SendJob *job) {
    for (int i = 0; i < 6000; ++i) {
        if (lbl_send_done(job)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Worker : public ::testing::Test {
  protected:
    void TearDown() override {
        lbl_send_emulate(0);
        lbl_send_emulate_wait(3000);
    }
    Names names_;
    const char job_[5] = {'^', 'X', 'A', '\0', 'Z'};
};

TEST_F(Worker, QuickModesReportTheirFixedOutcome) {
    struct Case {
        int32_t mode;
        Status result;
        const char *message;
    } cases[] = {{1, st_ok, ""}, {3, st_io, "cannot connect"}, {7, st_ok, ""}, {-1, st_ok, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        lbl_send_emulate(c.mode);
        char msg[64] = "junk";
        SendJob *job = lbl_send_start(names_.slots, 2, 1, job_, sizeof job_, msg, sizeof msg);
        ASSERT_NE(job, nullptr);
        EXPECT_STREQ(msg, "");
        EXPECT_STREQ(job->queue, "TSC_DA210");
        EXPECT_EQ(job->length, sizeof job_);
        EXPECT_NE(static_cast<const void *>(job->data), static_cast<const void *>(job_));
        EXPECT_TRUE(wait_done(job));
        std::strcpy(msg, "junk");
        EXPECT_EQ(lbl_send_finish(job, msg, sizeof msg), c.result);
        EXPECT_STREQ(msg, c.message);
    }
}

TEST_F(Worker, ModeTwoWaitsAndModeAndWaitAreFixedAtStart) {
    // A: mode 2 with a long wait. B, started after A with no wait, must end
    // first; C, started after a switch to mode 3, fails while A still
    // succeeds. Only the order of the ends is asserted, never a duration.
    lbl_send_emulate(2);
    lbl_send_emulate_wait(1500);
    SendJob *a = lbl_send_start(names_.slots, 2, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(a, nullptr);
    lbl_send_emulate_wait(0);  // later sends only
    SendJob *b = lbl_send_start(names_.slots, 2, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(b, nullptr);
    lbl_send_emulate(3);  // later sends only
    SendJob *c = lbl_send_start(names_.slots, 2, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(wait_done(b));
    EXPECT_TRUE(wait_done(c));
    EXPECT_FALSE(lbl_send_done(a));  // still in its wait
    char msg[32] = "junk";
    EXPECT_EQ(lbl_send_finish(b, msg, sizeof msg), st_ok);
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(lbl_send_finish(c, msg, sizeof msg), st_io);
    EXPECT_STREQ(msg, "cannot connect");
    std::strcpy(msg, "junk");
    EXPECT_EQ(lbl_send_finish(a, msg, sizeof msg), st_ok);  // blocks until the wait is over
    EXPECT_STREQ(msg, "");
}

TEST_F(Worker, BadStartsAndNullJobs) {
    lbl_send_emulate(1);
    char msg[64];
    for (int index : {-1, 2}) {
        std::strcpy(msg, "junk");
        EXPECT_EQ(lbl_send_start(names_.slots, 2, index, job_, sizeof job_, msg, sizeof msg),
                  nullptr);
        EXPECT_STREQ(msg, "no printer chosen");
    }
    EXPECT_EQ(lbl_send_start(nullptr, 0, 0, job_, sizeof job_, nullptr, 0), nullptr);
    char cut[4];
    EXPECT_EQ(lbl_send_start(names_.slots, 0, 0, job_, 1, cut, sizeof cut), nullptr);
    EXPECT_STREQ(cut, "no ");

    EXPECT_FALSE(lbl_send_done(nullptr));
    std::strcpy(msg, "junk");
    EXPECT_EQ(lbl_send_finish(nullptr, msg, sizeof msg), st_invalid);
    EXPECT_STREQ(msg, "junk");  // nothing written
}

TEST_F(Worker, LongQueueNamesAreCut) {
    lbl_send_emulate(1);
    char slots[1][128];
    std::memset(slots[0], 'q', 127);
    slots[0][127] = '\0';
    SendJob *job = lbl_send_start(slots, 1, 0, job_, sizeof job_, nullptr, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(std::strlen(job->queue), 127u);
    EXPECT_EQ(lbl_send_finish(job, nullptr, 0), st_ok);
}

TEST_F(Worker, WithoutAThreadTheSendRunsBeforeStartReturns) {
    // Make every new thread ask for a stack far larger than any machine has.
    pthread_attr_t saved, huge;
    ASSERT_EQ(pthread_getattr_default_np(&saved), 0);
    ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);

    lbl_send_emulate(3);
    SendJob *job = lbl_send_start(names_.slots, 2, 0, job_, sizeof job_, nullptr, 0);
    bool done_at_once = job && lbl_send_done(job);
    bool started = job && job->thread_started;

    ASSERT_EQ(pthread_setattr_default_np(&saved), 0);
    pthread_attr_destroy(&saved);
    pthread_attr_destroy(&huge);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(started);
    EXPECT_TRUE(done_at_once);
    char msg[32];
    EXPECT_EQ(lbl_send_finish(job, msg, sizeof msg), st_io);
    EXPECT_STREQ(msg, "cannot connect");
}

TEST_F(Worker, ModeZeroSendsThroughCups) {
    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {"Zebra_ZD230"})) << why;
    lbl_send_emulate(0);

    std::string data("^XA\0\x1b\x0c^XZ", 9);
    SendJob *job = lbl_send_start(names_.slots, 2, 0, data.data(), data.size(), nullptr, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(wait_done(job));
    char msg[256] = "junk";
    EXPECT_EQ(lbl_send_finish(job, msg, sizeof msg), st_ok) << msg;
    EXPECT_STREQ(msg, "");
    std::string got;
    ASSERT_TRUE(cups.job_bytes(1, &got)) << cups.error_log();
    EXPECT_TRUE(got == data);

    // An empty job sends an empty document, which CUPS refuses.
    job = lbl_send_start(names_.slots, 2, 0, nullptr, 0, nullptr, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(lbl_send_finish(job, msg, sizeof msg), st_io);
    EXPECT_EQ(std::string(msg).rfind("cupsFinishDocument failed: ", 0), 0u) << msg;

    // A queue the scheduler does not have.
    job = lbl_send_start(names_.slots, 2, 1, data.data(), data.size(), nullptr, 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(lbl_send_finish(job, msg, sizeof msg), st_io);
    EXPECT_STREQ(msg, "no CUPS queue named TSC_DA210");
}

}  // namespace

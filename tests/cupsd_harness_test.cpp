// The private cupsd harness itself: a port taken between free_port() and
// cupsd's bind makes it start again elsewhere.
#include "cupsd_harness.h"

#include <gtest/gtest.h>

namespace {

TEST(CupsdHarness, StartsOnAnotherPortWhenItsPortIsTaken) {
    // A listener of our own holds the port the harness tries first.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    const int taken = ntohs(addr.sin_port);

    cupsd_harness::Cupsd cups;
    std::string why;
    ASSERT_TRUE(cups.start(&why, {"zebra"}, taken)) << why;
    EXPECT_NE(cups.server(), "localhost:" + std::to_string(taken));
    std::string out;
    EXPECT_EQ(cupsd_harness::run_quietly({"lpstat", "-h", cups.server(), "-p", "zebra"}, &out), 0) << out;
    cups.stop();
    close(fd);
}

}  // namespace

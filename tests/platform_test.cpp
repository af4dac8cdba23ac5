#include "support/platform.h"
#include "support/support_internal.h"

#include <gtest/gtest.h>

namespace {
int g_calls = 0;
FILE *counting_open(const char *, const char *) {
    g_calls++;
    return nullptr;
}
}  // namespace

TEST(Platform, FopenSubstituteIsUsedAndRemoved) {
    fopen_substitute(counting_open);
    EXPECT_EQ(lbl_fopen("/dev/null", "rb"), nullptr);
    EXPECT_EQ(g_calls, 1);
    fopen_substitute(nullptr);
    FILE *f = lbl_fopen("/dev/null", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(g_calls, 1);
}

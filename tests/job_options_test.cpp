#include "printer/job_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"

namespace {

// Frees the buffer at scope exit.
struct Buf {
    ByteBuffer b{};
    ~Buf() { lbl_buf_free(&b); }
    std::string str() const { return std::string(reinterpret_cast<const char *>(b.data), b.length); }
};

TEST(ByteBuffer, GrowthRule) {
    std::vector<uint8_t> bytes(200000, 0xAB);
    {
        Buf x;
        EXPECT_TRUE(lbl_buf_put(&x.b, bytes.data(), 0));
        EXPECT_EQ(x.b.data, nullptr);
        EXPECT_EQ(x.b.capacity, 0u);
        EXPECT_TRUE(lbl_buf_put(&x.b, nullptr, 0));
        EXPECT_TRUE(lbl_buf_put(&x.b, bytes.data(), 1));
        EXPECT_EQ(x.b.capacity, 65536u);
        EXPECT_EQ(x.b.length, 1u);
        EXPECT_TRUE(lbl_buf_put(&x.b, bytes.data(), 65535));
        EXPECT_EQ(x.b.capacity, 65536u); // exactly full
        EXPECT_TRUE(lbl_buf_u8(&x.b, 1));
        EXPECT_EQ(x.b.capacity, 131072u);
        EXPECT_EQ(x.b.length, 65537u);
    }
    struct {
        size_t count;
        size_t capacity;
    } cases[] = {{70000, 131072}, {131072, 131072}, {131073, 262144}, {200000, 262144}};
    for (auto c : cases) {
        Buf x;
        ASSERT_TRUE(lbl_buf_put(&x.b, bytes.data(), c.count));
        EXPECT_EQ(x.b.capacity, c.capacity) << c.count;
        EXPECT_EQ(x.b.length, c.count);
        EXPECT_EQ(std::memcmp(x.b.data, bytes.data(), c.count), 0);
    }
}

TEST(ByteBuffer, InitFreeAndFailures) {
    EXPECT_FALSE(lbl_buf_init(nullptr));
    lbl_buf_free(nullptr);
    ByteBuffer b;
    std::memset(&b, 0x77, sizeof b);
    ASSERT_TRUE(lbl_buf_init(&b));
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.length, 0u);
    EXPECT_EQ(b.capacity, 0u);
    ASSERT_TRUE(lbl_buf_put(&b, "abc", 3));
    // A request that cannot be met leaves the buffer exactly as it was.
    uint8_t *data = b.data;
    EXPECT_FALSE(lbl_buf_put(&b, "x", SIZE_MAX));
    EXPECT_FALSE(lbl_buf_put(&b, "x", SIZE_MAX / 2 + 1));
    EXPECT_FALSE(lbl_buf_put(&b, nullptr, 1));
    EXPECT_FALSE(lbl_buf_put(nullptr, "x", 1));
    EXPECT_EQ(b.data, data);
    EXPECT_EQ(b.length, 3u);
    EXPECT_EQ(b.capacity, 65536u);
    lbl_buf_free(&b);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.length, 0u);
    EXPECT_EQ(b.capacity, 0u);
    lbl_buf_free(&b);
}

TEST(ByteBuffer, IntegerByteOrder) {
    Buf x;
    ASSERT_TRUE(lbl_buf_u8(&x.b, 0x1CE));
    ASSERT_TRUE(lbl_buf_le16(&x.b, 0x1234));
    ASSERT_TRUE(lbl_buf_be16(&x.b, 0x1234));
    ASSERT_TRUE(lbl_buf_le16(&x.b, 0xABCDE)); // low 16 bits only
    ASSERT_TRUE(lbl_buf_le32(&x.b, 0x12345678));
    ASSERT_TRUE(lbl_buf_le32(&x.b, -2));
    const uint8_t want[] = {0xCE, 0x34, 0x12, 0x12, 0x34, 0xDE, 0xBC, 0x78,
                            0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(x.b.length, sizeof want);
    EXPECT_EQ(std::memcmp(x.b.data, want, sizeof want), 0);
}

TEST(ByteBuffer, Printf) {
    Buf x;
    ASSERT_TRUE(lbl_buf_printf(&x.b, "^FO%d,%d", 12, 34));
    EXPECT_EQ(x.str(), "^FO12,34"); // no NUL appended
    for (size_t n : {254u, 255u, 256u, 300u, 5000u}) {
        Buf y;
        std::string s(n, 'z');
        ASSERT_TRUE(lbl_buf_printf(&y.b, "%s", s.c_str())) << n;
        EXPECT_EQ(y.str(), s) << n;
    }
    Buf z;
    ASSERT_TRUE(lbl_buf_printf(&z.b, "%s", ""));
    EXPECT_EQ(z.b.length, 0u);
    EXPECT_FALSE(lbl_buf_printf(nullptr, "x"));
}

TEST(JobOptions, FromPrinter) {
    struct {
        const char *printer;
        int32_t brother, dymo;
    } cases[] = {
        {"brother-ql-1100", 162, 7},
        {"brother-ql-800", 90, 7},
        {"dymo-lw-4xl", 5, 156},
        {"dymo-lw-450", 5, 84},
        {"zebra-zd230", 5, 7},
        {"tsc-da310", 5, 7},
    };
    for (auto c : cases) {
        JobOptions o{};
        o.brother_line_bytes = 5;
        o.dymo_line_bytes = 7;
        lbl_job_opts_printer(&o, lbl_printer_find(c.printer));
        EXPECT_EQ(o.brother_line_bytes, c.brother) << c.printer;
        EXPECT_EQ(o.dymo_line_bytes, c.dymo) << c.printer;
    }
    JobOptions o{};
    lbl_job_opts_printer(&o, nullptr);
    lbl_job_opts_printer(nullptr, lbl_printer_find("brother-ql-800"));
    EXPECT_EQ(o.brother_line_bytes, 0);
}

} // namespace

// Job entry points: dispatch by protocol, the heap block with its NUL, empty
// jobs, streams and files.
#include "printer/job.h"
#include "printer/printer_internal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/template.h"
#include "support/platform.h"
#include "template_fixture.h"

namespace {

Template ruled(int32_t dpi = 300) {
    Template t;
    lbl_template_init(&t, "test", dpi, 50.8f, 25.4f);
    lbl_template_add(&t, kind_rule);
    return t;
}

std::string read_all(const std::string &path) {
    std::string s;
    FILE *f = lbl_fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

TEST(Job, DispatchAndTheTrailingNul) {
    Template t = ruled();
    TestTable tbl({"Name"}, column_rows({"a", "b"}));
    const struct {
        Protocol proto;
        const char *start;
        const char *extension;
    } cases[] = {{proto_zpl, "^XA\n", "zpl"},
                 {proto_tspl, "SIZE ", "tspl"},
                 {proto_brother_ql, "\x1b\x40", "bin"},
                 {proto_dymo_lw, "\x1b\x1b", "dymo"}};
    for (const auto &c : cases) {
        uint8_t *data = nullptr;
        size_t length = 0;
        ASSERT_EQ(lbl_write_job_bytes(c.proto, &t, tbl.get(), 0, 2, &data, &length), st_ok);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(data), std::strlen(c.start)), c.start);
        EXPECT_EQ(data[length], 0);  // not counted in the length
        // The same bytes through a buffer, a stream and the options form.
        ByteBuffer b{};
        ASSERT_EQ(encode_job(c.proto, &t, tbl.get(), 0, 2, nullptr, &b), st_ok);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(b.data), b.length),
                  std::string(reinterpret_cast<char *>(data), length));
        const std::string path = testing::TempDir() + std::to_string(getpid()) + "_job_test_stream";
        FILE *f = lbl_fopen(path.c_str(), "wb");
        ASSERT_EQ(lbl_write_job(c.proto, &t, tbl.get(), 0, 2, f), st_ok);
        std::fclose(f);
        EXPECT_EQ(read_all(path), std::string(reinterpret_cast<char *>(data), length));
        std::remove(path.c_str());
        EXPECT_STREQ(lbl_job_extension(c.proto), c.extension);
        lbl_buf_free(&b);
        std::free(data);
    }
    EXPECT_STREQ(lbl_job_extension(static_cast<Protocol>(4)), "bin");
}

TEST(Job, EmptyJobsAndRanges) {
    Template t = ruled();
    TestTable tbl({"Qty"}, column_rows({"0", "0"}));
    JobOptions opts{};
    opts.quantity_column = "Qty";
    uint8_t *data = reinterpret_cast<uint8_t *>(1);
    size_t length = 99;
    // Text jobs with nothing to print are empty: no block at all.
    for (Protocol p : {proto_zpl, proto_tspl}) {
        ASSERT_EQ(lbl_write_job_bytes_ex(p, &t, tbl.get(), 0, 2, &opts, &data, &length), st_ok);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0u);
        // A range past the last row: empty too, not an error.
        ASSERT_EQ(lbl_write_job_bytes(p, &t, tbl.get(), 5, 3, &data, &length), st_ok);
        EXPECT_EQ(data, nullptr);
    }
    // Raster jobs always carry their header.
    for (Protocol p : {proto_brother_ql, proto_dymo_lw}) {
        ASSERT_EQ(lbl_write_job_bytes_ex(p, &t, tbl.get(), 0, 2, &opts, &data, &length), st_ok);
        EXPECT_GT(length, 0u);
        std::free(data);
    }
    ByteBuffer b{};
    EXPECT_EQ(encode_job(static_cast<Protocol>(4), &t, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(encode_job(proto_zpl, &t, tbl.get(), -1, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(encode_job(proto_zpl, &t, tbl.get(), 0, -1, nullptr, &b), st_invalid);
    EXPECT_EQ(encode_job(proto_zpl, nullptr, tbl.get(), 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(encode_job(proto_zpl, &t, nullptr, 0, 1, nullptr, &b), st_invalid);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(lbl_write_job_bytes(proto_zpl, &t, tbl.get(), 0, 1, nullptr, &length), st_invalid);
    EXPECT_EQ(lbl_write_job_bytes(proto_zpl, &t, tbl.get(), 0, 1, &data, nullptr), st_invalid);
    EXPECT_EQ(lbl_write_job(proto_zpl, &t, tbl.get(), 0, 1, nullptr), st_invalid);
}

TEST(Job, FailuresHandNothingOutAndWriteNothing) {
    Template t = ruled(203);  // DYMO refuses 203 dpi
    TestTable tbl({"Name"}, column_rows({"a"}));
    uint8_t *data = reinterpret_cast<uint8_t *>(1);
    size_t length = 7;
    EXPECT_EQ(lbl_write_job_bytes(proto_dymo_lw, &t, tbl.get(), 0, 1, &data, &length), st_range);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_job_test_failed";
    FILE *f = lbl_fopen(path.c_str(), "wb");
    EXPECT_EQ(lbl_write_job_ex(proto_dymo_lw, &t, tbl.get(), 0, 1, nullptr, f), st_range);
    std::fclose(f);
    EXPECT_EQ(read_all(path), "");
    std::remove(path.c_str());
}

TEST(Job, WriteFile) {
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_job_test_file";
    const std::string bytes("a\0\x1b\x0c" "b", 5);
    ASSERT_EQ(lbl_print_write_file(path.c_str(), bytes.data(), bytes.size()), st_ok);
    EXPECT_EQ(read_all(path), bytes);
    // Length 0 truncates to an empty file, with or without data.
    ASSERT_EQ(lbl_print_write_file(path.c_str(), nullptr, 0), st_ok);
    EXPECT_EQ(read_all(path), "");
    std::remove(path.c_str());
    EXPECT_EQ(lbl_print_write_file(nullptr, "x", 1), st_invalid);
    EXPECT_EQ(lbl_print_write_file(path.c_str(), nullptr, 1), st_invalid);
    EXPECT_EQ(read_all(path), "<missing>");
    EXPECT_EQ(lbl_print_write_file((testing::TempDir() + "no/such/dir/x").c_str(), "x", 1), st_io);
    // A full device: the close or the write fails.
    EXPECT_EQ(lbl_print_write_file("/dev/full", bytes.data(), bytes.size()), st_io);
}

}  // namespace

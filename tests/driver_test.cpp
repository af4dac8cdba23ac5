// The printer language table: every row reachable by its id and by each of
// its spellings, queue words written the way names are compared, and the
// option checks a row points to.
#include "printer/driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(Drivers, RowsAreFoundByIdAndEverySpelling) {
    std::set<std::string> spellings, extensions;
    for (uint32_t p = 0; p < lbl_driver_count; ++p) {
        const Driver *d = lbl_driver(p);
        ASSERT_NE(d, nullptr) << p;
        EXPECT_EQ(static_cast<uint32_t>(d->id), p);
        ASSERT_NE(d->spellings[0], nullptr) << p;
        EXPECT_STREQ(lbl_proto_name(p), d->spellings[0]);
        for (const char *s : d->spellings) {
            if (!s) continue;
            EXPECT_TRUE(spellings.insert(s).second) << "spelling used twice: " << s;
            Protocol out = static_cast<Protocol>(77);
            EXPECT_EQ(lbl_proto_parse(s, &out), 1) << s;
            EXPECT_EQ(out, d->id) << s;
        }
        ASSERT_NE(d->encode, nullptr) << p;
        ASSERT_NE(d->extension, nullptr) << p;
        EXPECT_GT(d->default_dpi, 0) << p;
        EXPECT_TRUE(d->only_dpi == 0 || d->only_dpi == d->default_dpi) << p;
        ASSERT_NE(d->printer_kind, nullptr) << p;
        ASSERT_NE(d->job_kind, nullptr) << p;
    }
    EXPECT_EQ(lbl_driver(lbl_driver_count), nullptr);
    EXPECT_EQ(lbl_driver(0xFFFFFFFFu), nullptr);
}

// Queue names are folded to lower case with "_" as a space before they are
// compared, so a word with a capital or an underscore could never match.
TEST(Drivers, QueueWordsAreWrittenAsNamesAreCompared) {
    for (uint32_t p = 0; p < lbl_driver_count; ++p) {
        const Driver *d = lbl_driver(p);
        ASSERT_NE(d->queue_words[0], nullptr) << p;
        for (const char *w : d->queue_words) {
            if (!w) continue;
            EXPECT_NE(w[0], '\0') << p;
            for (const char *c = w; *c; ++c) {
                EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << w;
                EXPECT_NE(*c, '_') << w;
            }
        }
    }
}

TEST(Drivers, OnlyDymoRefusesAResolution) {
    struct Case {
        Protocol proto;
        DriverSetup setup;
        Status status;
        const char *why;
    } cases[] = {
        {proto_dymo_lw, {300, true, nullptr}, st_ok, ""},
        {proto_dymo_lw, {203, true, "dymo-lw-450"}, st_range,
         "DYMO LabelWriters print at 300 dpi, not 203: use --dpi 300"},
        {proto_dymo_lw, {600, false, "zebra-zd230"}, st_range,
         "DYMO LabelWriters print at 300 dpi, not the 600 dpi of zebra-zd230: add --dpi 300 or name the "
         "DYMO printer with --printer (see: tagmint printers)"},
        {proto_dymo_lw, {203, false, nullptr}, st_range,
         "DYMO LabelWriters print at 300 dpi: add --dpi 300 or name the printer with --printer (see: "
         "tagmint printers)"},
        {proto_zpl, {150, true, nullptr}, st_ok, ""},
        {proto_tspl, {600, true, nullptr}, st_ok, ""},
        {proto_brother_ql, {203, false, nullptr}, st_ok, ""},
    };
    for (const Case &c : cases) {
        const Driver *d = lbl_driver(c.proto);
        char why[256] = "";
        const Status st = d->check_setup ? d->check_setup(&c.setup, why, sizeof why) : st_ok;
        EXPECT_EQ(st, c.status) << c.why;
        EXPECT_STREQ(why, c.why);
    }
}

}  // namespace

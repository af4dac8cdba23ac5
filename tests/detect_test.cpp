/*
 * Checks how a print queue's name is matched to printer languages, using fixed tables of names and
 * expected answers. The same keyword match is seen from three sides: a yes or no for one protocol,
 * the choice of a queue from a list, and the text that describes a guess or warns of a mismatch.
 * No printer or spooler is involved, since the queue lists are plain arrays built in the tests.
 * Null, empty and out-of-range inputs are covered beside the ordinary names.
 */
#include "queue/detect.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr Protocol zpl = proto_zpl, tspl = proto_tspl, brother_ql = proto_brother_ql,
                   dymo_lw = proto_dymo_lw;

TEST(QueueDetect, KeywordsByProtocol) {
    struct Case {
        const char *name;
        // The four answers are independent, so one name may suit several languages: Rollo_Printer
        // is expected to match both ZPL and TSPL. BrotherQL800 matches none because nothing
        // separates the two words.
        bool zpl, tspl, brother, dymo;
    } cases[] = {
        {"Brother_QL_820NWB", false, false, true, false},
        {"BrotherQL800", false, false, false, false},
        {"Zebra_Technologies_ZTC_ZD421", true, false, false, false},
        {"ZDesigner GK420d", true, false, false, false},
        {"Rollo_Printer", true, true, false, false},
        {"DYMO_LabelWriter_450", false, false, false, true},
        {"TSC_DA210", false, true, false, false},
        {"Generic_Text_Only", true, true, false, false},
        {"tAgMiNt", true, true, true, true},
        {"my_TAGMINT_queue", true, true, true, true},
        {"Office_Laser", false, false, false, false},
        {"", false, false, false, false},
        {"zebr", false, false, false, false},    // a keyword cut at the name's end
        {"zzebra", true, false, false, false},   // found after a false start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lbl_queue_is_label_printer(c.name, zpl), c.zpl);
        EXPECT_EQ(lbl_queue_is_label_printer(c.name, tspl), c.tspl);
        EXPECT_EQ(lbl_queue_is_label_printer(c.name, brother_ql), c.brother);
        EXPECT_EQ(lbl_queue_is_label_printer(c.name, dymo_lw), c.dymo);
        // 4 lies outside the four protocols above, and even a name that matches all of them, such
        // as tAgMiNt, must be refused for it.
        EXPECT_FALSE(lbl_queue_is_label_printer(c.name, static_cast<Protocol>(4)));
    }
    EXPECT_FALSE(lbl_queue_is_label_printer(nullptr, zpl));
    // Only "_" stands for a space; other separators do not.
    EXPECT_FALSE(lbl_queue_is_label_printer("BROTHER-QL", brother_ql));
    EXPECT_TRUE(lbl_queue_is_label_printer("BROTHER QL", brother_ql));
}

// The caller provides at least n slots, and each name must fit in 127 characters plus its
// terminator because the copy is unbounded.
void fill(char (*slots)[128], const char *const *names, int n) {
    std::memset(slots, 0, 128 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) std::strcpy(slots[i], names[i]);
}

TEST(QueueDetect, PickByListOrderAndPreferredName) {
    const char *names[] = {"Office_Laser", "Zebra_ZD230", "TSC_DA210"};
    char slots[3][128];
    fill(slots, names, 3);
    EXPECT_EQ(lbl_queue_pick(slots, 3, nullptr, zpl), 1);
    EXPECT_EQ(lbl_queue_pick(slots, 3, nullptr, tspl), 2);
    EXPECT_EQ(lbl_queue_pick(slots, 3, nullptr, dymo_lw), -1);
    // An exact preferred name wins before any keyword is tried, so slot 0 is returned even though
    // Office_Laser matches no language and protocol 4 is out of range.
    for (uint32_t p = 0; p < 5; ++p)
        EXPECT_EQ(lbl_queue_pick(slots, 3, "Office_Laser", static_cast<Protocol>(p)), 0);
    // Not in the list, or empty, or differing in case: the keyword rule decides.
    EXPECT_EQ(lbl_queue_pick(slots, 3, "Kitchen", zpl), 1);
    EXPECT_EQ(lbl_queue_pick(slots, 3, "", tspl), 2);
    EXPECT_EQ(lbl_queue_pick(slots, 3, "office_laser", dymo_lw), -1);
    // A count of 0 gives -1 even when a preferred name is passed.
    EXPECT_EQ(lbl_queue_pick(slots, 0, "Office_Laser", zpl), -1);
    EXPECT_EQ(lbl_queue_pick(nullptr, 3, nullptr, zpl), -1);

    // The list order decides between matching queues, not the keyword order.
    const char *both[] = {"Rollo_X1038", "Zebra_GK420"};
    fill(slots, both, 2);
    // Both names match ZPL, so the earlier slot is expected. The count of 2 keeps the third slot,
    // still filled from before, out of the search.
    EXPECT_EQ(lbl_queue_pick(slots, 2, nullptr, zpl), 0);
}

// The words shown beside a queue in `tagmint printers`, and the note print
// --queue writes when the queue's name suggests another printer language.
TEST(QueueDetect, GuessTextAndMismatchNote) {
    struct Case {
        const char *name;
        const char *guess;
        // An empty note also stands for an expected return of false. Rollo_Printer has none for
        // ZPL because ZPL is one of its two guesses.
        const char *zpl_note;  // the note for a ZPL job; "" for none
        const char *brother_note;
    } cases[] = {
        {"Brother_QL_800", "brother-ql", "queue Brother_QL_800 looks like a Brother QL printer; this job is ZPL", ""},
        {"Zebra_ZD230", "zpl", "", "queue Zebra_ZD230 looks like a ZPL printer; this job is Brother QL raster"},
        {"Rollo_Printer", "zpl or tspl", "",
         "queue Rollo_Printer looks like a ZPL or TSPL printer; this job is Brother QL raster"},
        {"DYMO_LabelWriter_450", "dymo-lw",
         "queue DYMO_LabelWriter_450 looks like a DYMO LabelWriter printer; this job is ZPL",
         "queue DYMO_LabelWriter_450 looks like a DYMO LabelWriter printer; this job is Brother QL raster"},
        {"tagmint_test", "any", "", ""},
        {"Office_Laser", "unknown", "", ""},
        {"", "unknown", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from junk shows that the call overwrites the buffer.
        char text[160] = "junk";
        lbl_queue_guess_text(c.name, text, sizeof text);
        EXPECT_STREQ(text, c.guess);
        // Junk again, so a call that finds no mismatch must itself empty the text to pass.
        std::strcpy(text, "junk");
        EXPECT_EQ(lbl_queue_mismatch(c.name, zpl, text, sizeof text), c.zpl_note[0] != '\0');
        EXPECT_STREQ(text, c.zpl_note);
        EXPECT_EQ(lbl_queue_mismatch(c.name, brother_ql, text, sizeof text), c.brother_note[0] != '\0');
        EXPECT_STREQ(text, c.brother_note);
    }
    EXPECT_EQ(lbl_queue_guess(nullptr), 0u);
    // With no mismatch to report, a null buffer of size 0 is accepted.
    EXPECT_FALSE(lbl_queue_mismatch(nullptr, zpl, nullptr, 0));
    EXPECT_FALSE(lbl_queue_mismatch("Brother_QL_800", static_cast<Protocol>(4), nullptr, 0));
    char cut[12];
    EXPECT_TRUE(lbl_queue_mismatch("Brother_QL_800", tspl, cut, sizeof cut));
    // 12 bytes hold 11 characters and the terminator; the cut note still counts as a mismatch.
    EXPECT_STREQ(cut, "queue Broth");
}

}  // namespace
